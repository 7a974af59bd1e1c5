// What tab controls and page controls look like: a page control of three sheets (the middle one's
// tab hidden), tabs as buttons and as flat buttons, tabs on the left, and a single row that
// scrolls between its arrows.
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "golden.h"
#include "platform/comctrls.h"
#include "platform/stdctrls.h"

namespace {

class ComCtrlsTabsPaintTest : public RootedControlsTest<> {
protected:
    void SetUp() override {
        ResetWindowSystem();
        SetScreenSize(440, 290);
        MakeRoot(Bounds(0, 0, 440, 290));
    }
};

TEST_F(ComCtrlsTabsPaintTest, PagesButtonsSidesAndArrows) {
    auto* Pages = Add<TPageControl>(Bounds(10, 10, 250, 150));
    for (const char* Caption : {"General", "Details", "Notes"}) {
        auto* Sheet = new TTabSheet(Root);
        Sheet->SetCaption(Caption);
        Sheet->SetPageControl(Pages);
    }
    Pages->GetPages(1)->SetTabVisible(false);
    Pages->GetPages(2)->SetHighlighted(true);
    TTabSheet* General = Pages->GetPages(0);
    Add<TLabel>(Bounds(10, 14, 60, 16), General)->SetCaption("Name:");
    Add<TEdit>(Bounds(70, 10, 150, 22), General)->SetText("Ada");
    Add<TCheckBox>(Bounds(10, 44, 150, 20), General)->SetCaption("Remember me");
    Add<TButton>(Bounds(145, 80, 75, 25), General)->SetCaption("Apply");

    auto* Buttons = Add<TTabControl>(Bounds(270, 10, 160, 34));
    Buttons->GetTabs()->SetCommaText("Bold,Italic,Under");
    Buttons->SetStyle(tsButtons);
    Buttons->SetTabIndex(1);
    auto* Flat = Add<TTabControl>(Bounds(270, 50, 160, 34));
    Flat->GetTabs()->SetCommaText("Day,Week,Month");
    Flat->SetStyle(tsFlatButtons);

    auto* Side = Add<TTabControl>(Bounds(270, 95, 160, 120));
    Side->GetTabs()->SetCommaText("Files,Search,Help");
    Side->SetTabPosition(tpLeft);
    Side->SetTabIndex(1);

    auto* Row = Add<TTabControl>(Bounds(10, 170, 250, 110));
    Row->GetTabs()->SetCommaText("January,February,March,April,May,June");
    Row->SetTabPosition(tpBottom);
    Row->SetTabIndex(4);

    UpdateAllWindows();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "comctrls_tabs"));
}

}  // namespace
