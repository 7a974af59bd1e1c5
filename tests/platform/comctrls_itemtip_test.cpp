// Item tips of the list and tree views, driven by the mouse and the virtual clock: the tip waits
// the hover time, shows the text the view gives (a cut label whole, or the list view's
// OnInfoTip) in a window of its own over the item, lets the mouse through, and goes when the
// mouse leaves the item or the view, on a key, a click or scrolling.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/comctrls.h"
#include "platform/input.h"
#include "platform/visualunits.h"

namespace {

// The tip showing now: the topmost window, when it is a visible hint window.
THintWindow* ShownTip() {
    const HWND Top = GetTopWindow(0);
    auto* Tip = dynamic_cast<THintWindow*>(FindControl(Top));
    return Tip && IsWindowVisible(Top) ? Tip : nullptr;
}
String TipText() {
    THintWindow* Tip = ShownTip();
    return Tip ? Tip->GetCaption() : String("(none)");
}

void Pass(Cardinal Ms) {
    GetVirtualClock()->Advance(Ms);
    ProcessPendingMessages();
}

class TTipLog : public TObject {
    ZEL_CLASS(TTipLog, TObject)
public:
    String Replace = "-";  // what OnInfoTip makes of the text; "-" leaves it
    String Offered;        // what the view offered last
    void InfoTip(TObject*, TListItem*, String& Tip) {
        Offered = Tip;
        if (Replace != "-") Tip = Replace;
    }
};

class ItemTipTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        Root = new TWinControl(nullptr);
        Root->SetBounds(0, 0, 420, 300);
        Root->HandleNeeded();
    }
    void TearDown() override {
        Root->Free();
        ResetWindowSystem();
    }
    // A report whose one narrow column cuts the long captions.
    TListView* AddReport() {
        auto* V = new TListView(Root);
        V->SetBounds(10, 10, 200, 120);
        V->SetParent(Root);
        V->SetViewStyle(vsReport);
        V->GetColumns()->Add()->SetWidth(90);
        for (const char* C : {"Fig", "A caption far too long for its column", "Kiwi", "Another long caption here"})
            V->GetItems()->Add()->SetCaption(C);
        for (Integer I = 0; I < 20; ++I) V->GetItems()->Add()->SetCaption("Row " + std::to_string(I));
        V->SetHoverTime(300);
        return V;
    }
    static TPoint OnLabel(TListItem* Item) {
        const TRect R = Item->DisplayRect(drLabel);
        return {R.Left + 6, (R.Top + R.Bottom) / 2};
    }
    static void Hover(TWinControl* V, TPoint P) {
        InputMouseMove(V->GetHandle(), P);
        ProcessPendingMessages();
    }
    TWinControl* Root = nullptr;
    TTipLog Log;
};

TEST_F(ItemTipTest, ACutCaptionShowsWholeAfterTheHoverTimeOverItsLabel) {
    TListView* V = AddReport();
    TListItem* Long = V->GetItems()->GetItem(1);
    Hover(V, OnLabel(Long));
    Pass(299);
    EXPECT_EQ(TipText(), "(none)") << "not before the hover time";
    Pass(1);
    ASSERT_EQ(TipText(), Long->GetCaption());
    // Over the label, its text where the label's stands, and wider than the column.
    const TRect Tip = ShownTip()->GetBoundsRect();
    const TRect Label = Long->DisplayRect(drLabel);
    const TPoint LabelOnScreen = V->ClientToScreen({Label.Left, Label.Top});
    EXPECT_LE(std::abs(Tip.Left - LabelOnScreen.X), 4);
    EXPECT_LE(Tip.Top, LabelOnScreen.Y + Label.Height() / 2);
    EXPECT_GE(Tip.Bottom, LabelOnScreen.Y + Label.Height() / 2);
    EXPECT_GT(Tip.Width(), Label.Width());
    EXPECT_EQ(V->GetHint(), "") << "the tip is no hint of the view";
    // The tip lets the mouse through: moving on the label keeps it, the view still answers.
    EXPECT_EQ(WindowFromPoint(V->ClientToScreen(OnLabel(Long))), V->GetHandle());
    Hover(V, {OnLabel(Long).X + 10, OnLabel(Long).Y});
    EXPECT_EQ(TipText(), Long->GetCaption());
    // Another item: the tip goes; a caption that fits has none.
    Hover(V, OnLabel(V->GetItems()->GetItem(2)));
    EXPECT_EQ(TipText(), "(none)");
    Pass(1000);
    EXPECT_EQ(TipText(), "(none)") << "Kiwi fits its column";
}

TEST_F(ItemTipTest, OnInfoTipGetsTheTextOfferedAndMayChangeOrEmptyIt) {
    TListView* V = AddReport();
    V->SetOnInfoTip(TLVInfoTipEvent::Bind<&TTipLog::InfoTip>(&Log));
    struct TCase {
        Integer Item;
        const char* Replace;
        const char* Offered;
        const char* Shown;
    };
    const TCase Cases[] = {
        {0, "About figs", "", "About figs"},   // a caption that fits offers nothing
        {1, "-", "A caption far too long for its column", "A caption far too long for its column"},
        {3, "", "Another long caption here", "(none)"},  // an empty text shows none
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Item);
        Log.Replace = C.Replace;
        Hover(V, OnLabel(V->GetItems()->GetItem(C.Item)));
        Pass(300);
        EXPECT_EQ(Log.Offered, C.Offered);
        EXPECT_EQ(TipText(), C.Shown);
    }
}

TEST_F(ItemTipTest, TheTipGoesOnAKeyAClickScrollingOrTheMouseLeaving) {
    TListView* V = AddReport();
    TListItem* Long = V->GetItems()->GetItem(1);
    const struct {
        const char* Name;
        std::function<void()> Do;
    } Cases[] = {
        {"a key", [&] { InputFocus(V->GetHandle()); InputKeyPress(VK_DOWN); }},
        {"a click", [&] { InputClick(V->GetHandle(), OnLabel(Long)); }},
        {"scrolling", [&] { V->Scroll(0, V->RowHeight()); }},
        {"leaving", [&] { InputMouseMove(Root->GetHandle(), {300, 250}); }},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        V->Scroll(0, -1000);
        InputMouseMove(Root->GetHandle(), {300, 250});
        Hover(V, OnLabel(Long));
        Pass(300);
        ASSERT_EQ(TipText(), Long->GetCaption());
        C.Do();
        ProcessPendingMessages();
        EXPECT_EQ(TipText(), "(none)");
        Pass(1000);
        EXPECT_EQ(TipText(), "(none)") << "it comes back only for another item";
    }
    // Items that go take their tip with them.
    Hover(V, OnLabel(V->GetItems()->GetItem(3)));
    Pass(300);
    ASSERT_EQ(TipText(), "Another long caption here");
    V->GetItems()->Delete(3);
    EXPECT_EQ(TipText(), "(none)");
}

TEST_F(ItemTipTest, TheTreeShowsTheWholeLabelOfANodeItsClientAreaCuts) {
    auto* Tree = new TTreeView(Root);
    Tree->SetBounds(10, 10, 120, 120);
    Tree->SetParent(Root);
    TTreeNode* Long = Tree->GetItems()->Add(nullptr, "A node whose label is too long to show");
    TTreeNode* Short = Tree->GetItems()->Add(nullptr, "Short");
    auto Middle = [](TTreeNode* N) {
        const TRect R = N->DisplayRect(true);
        return TPoint{R.Left + 8, (R.Top + R.Bottom) / 2};
    };
    Hover(Tree, Middle(Long));
    Pass(GetDoubleClickTime() - 1);
    EXPECT_EQ(TipText(), "(none)");
    Pass(1);
    ASSERT_EQ(TipText(), Long->GetText());
    EXPECT_EQ(WindowFromPoint(Tree->ClientToScreen(Middle(Long))), Tree->GetHandle()) << "the mouse passes through";
    Hover(Tree, Middle(Short));
    EXPECT_EQ(TipText(), "(none)");
    Pass(GetDoubleClickTime());
    EXPECT_EQ(TipText(), "(none)") << "a label that fits has none";
    // A key dismisses it; the node going takes it along.
    Hover(Tree, Middle(Long));
    Pass(GetDoubleClickTime());
    ASSERT_EQ(TipText(), Long->GetText());
    InputFocus(Tree->GetHandle());
    InputKeyPress(VK_DOWN);
    ProcessPendingMessages();
    EXPECT_EQ(TipText(), "(none)");
    Hover(Tree, Middle(Short));
    Hover(Tree, Middle(Long));
    Pass(GetDoubleClickTime());
    ASSERT_EQ(TipText(), Long->GetText());
    Long->Delete();
    EXPECT_EQ(TipText(), "(none)");
}

}  // namespace
