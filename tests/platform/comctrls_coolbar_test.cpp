// Cool bars: bands dragged by their grippers into other rows and sized (OnChange, the layout, the
// controls moved with their bands), maximised by a click, a freed control forgotten, controls
// refused, streaming with named controls, and the picture of two rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comctrls_bar_fixture.h"
#include "control_fixture.h"
#include "golden.h"
#include "platform/classreg.h"
#include "platform/comctrls.h"
#include "platform/extctrls.h"
#include "platform/input.h"
#include "platform/textform.h"
#include "platform/visualunits.h"

namespace {

// Each test gets a cool bar named "Cool" on a form, with Sink counting its OnChange events. Tests
// add bands with AddBand, send mouse input at GripPoint and read the result through Rows. Several
// of them expect Sink to stay at 0 after changes made by code, since only the user's changes are
// reported.
class CoolBarTest : public BarOnFormTest<TCoolBar> {
protected:
    void SetUp() override {
        MakeBar(Bounds(10, 10, 300, 160), "Cool");
        Bar->SetAutoSize(true);
        Bar->SetOnChange(TNotifyEvent::Bind<&TChangeCounter::Changed>(&Sink));
    }
    // The form owns the new control, and SetControl makes the bar its parent, so callers set no
    // parent themselves. Break decides whether the band starts a row or continues the one before
    // it.
    template <class T>
    T* AddBand(const char* Name, Integer Width, bool Break, const char* Text = "") {
        auto* C = new T(Form);
        C->SetName(Name);
        C->SetWidth(Width);
        C->SetHeight(21);
        TCoolBand* B = Bar->GetBands()->Add();
        B->SetBreak(Break);
        B->SetText(Text);
        B->SetControl(C);
        return C;
    }
    // Band is the current index, which a drag can change, and not the ID. The point is in screen
    // coordinates, as the input functions called without a window expect.
    TPoint GripPoint(Integer Band) {
        const TRect G = Bar->GripRect(Bar->GetBands()->GetItems(Band));
        return Bar->ClientToScreen({(G.Left + G.Right) / 2, (G.Top + G.Bottom) / 2});
    }
    // The rows as band indexes, from the bands' places.
    std::vector<std::vector<Integer>> Rows() {
        // A row begins wherever a band's top differs from that of the band before it, so this
        // relies on the bands being stored row by row. The lists hold IDs, which stay with a band
        // when a drag gives it another index.
        std::vector<std::vector<Integer>> R;
        // No band has a top of -1, so the first one opens a row; otherwise R.back() would be
        // called on an empty vector.
        Integer Top = -1;
        for (Integer I = 0; I < Bar->GetBands()->GetCount(); ++I) {
            TCoolBand* B = Bar->GetBands()->GetItems(I);
            if (B->GetBounds().Top != Top) R.emplace_back();
            Top = B->GetBounds().Top;
            R.back().push_back(B->GetID());
        }
        return R;
    }

    TChangeCounter Sink;
};

TEST_F(CoolBarTest, BandsDraggedByTheirGrippersMoveToOtherRowsAndSizeTheirNeighboursWithTheirControls) {
    AddBand<TEdit>("Edit0", 100, true);
    AddBand<TPanel>("Panel1", 60, false);
    AddBand<TPanel>("Panel2", 80, true);
    Form->Show();
    Pump();
    ASSERT_EQ(Rows(), (std::vector<std::vector<Integer>>{{0, 1}, {2}}));
    EXPECT_EQ(Sink.Changes, 0) << "changes by code are no user changes";
    const Integer RowHeight = 25;  // the bands' minimum height; the controls fit in it

    // The steps start from the layout the previous one left. Band 1 is dropped at the right of the
    // second row and lands after band 2, then at x = 3 and lands before it. Band 2 is then let go
    // at y = 95, below both rows, and gets a third row, and finally it joins band 0 at y = 5.
    struct TStep {
        const char* Name;
        Integer Band;  // by ID (the collection index it started with)
        TPoint To;     // in the bar's client area
        std::vector<std::vector<Integer>> Expected;
    };
    const TStep Steps[] = {
        {"into the second row, after its band", 1, {250, RowHeight + 10}, {{0}, {2, 1}}},
        {"before the band of that row", 1, {3, RowHeight + 10}, {{0}, {1, 2}}},
        {"below the last row: a row of its own", 2, {100, 3 * RowHeight + 20}, {{0}, {1}, {2}}},
        {"up into the first row", 2, {250, 5}, {{0, 2}, {1}}},
    };
    for (const TStep& S : Steps) {
        SCOPED_TRACE(S.Name);
        Sink.Changes = 0;
        // The band is found by its ID because earlier drags have reordered the collection; its
        // present index is then what GripPoint needs.
        TCoolBand* Band = static_cast<TCoolBand*>(Bar->GetBands()->FindItemID(S.Band));
        // A second passes on the virtual clock, so this press cannot pair with the previous one as
        // a double click.
        GetVirtualClock()->Advance(1000);
        InputDrag(GripPoint(Band->GetIndex()), Bar->ClientToScreen(S.To), 5);
        Pump();
        EXPECT_EQ(Rows(), S.Expected);
        EXPECT_GT(Sink.Changes, 0);
        EXPECT_EQ(Bar->RowCount(), static_cast<Integer>(S.Expected.size()));
        // The height is 25 for each row and 2 for the bar's edges, for example 77 with three rows.
        EXPECT_EQ(Bar->GetHeight(), Bar->RowCount() * RowHeight + 2) << "the bar fits its rows";
        // Every control lies inside its band, after the band's gripper.
        for (Integer I = 0; I < Bar->GetBands()->GetCount(); ++I) {
            TCoolBand* B = Bar->GetBands()->GetItems(I);
            const TRect C = B->GetControl()->GetBoundsRect(), R = B->GetBounds();
            // The 10 pixels on the left belong to the gripper, so a control may begin only after
            // them.
            EXPECT_TRUE(C.Left >= R.Left + 10 && C.Right <= R.Right && C.Top >= R.Top && C.Bottom <= R.Bottom)
                << B->GetControl()->GetName();
        }
    }

    // Sized: band 2's gripper dragged 40 pixels left narrows band 0 and moves band 2's control.
    TCoolBand* First = Bar->GetBands()->GetItems(0);
    TCoolBand* Second = Bar->GetBands()->GetItems(1);
    // The last step left band 2 beside band 0, so index 1 now means the band with ID 2. The checks
    // that follow compare these two neighbours and make no sense in any other layout.
    ASSERT_EQ(Second->GetID(), 2);
    const Integer FirstWidth = First->GetBounds().Width();
    const Integer ControlLeft = Second->GetControl()->GetLeft();
    Sink.Changes = 0;
    GetVirtualClock()->Advance(1000);
    const TPoint From = GripPoint(1);
    // The vertical position stays the same, so this drag only sizes. The 40 pixels taken from the
    // first band go to the second, whose right end stays at the edge of the bar.
    InputDrag(From, {From.X - 40, From.Y}, 4);
    Pump();
    EXPECT_EQ(First->GetBounds().Width(), FirstWidth - 40);
    EXPECT_EQ(First->GetWidth(), FirstWidth - 40);
    EXPECT_EQ(Second->GetControl()->GetLeft(), ControlLeft - 40);
    EXPECT_EQ(Second->GetBounds().Right, Bar->GetClientWidth()) << "the last band fills its row";
    EXPECT_GT(Sink.Changes, 0);

    // With a fixed order a band is sized but changes no row; a band of fixed size not even that.
    Bar->SetFixedOrder(true);
    Sink.Changes = 0;
    GetVirtualClock()->Advance(1000);
    const TPoint Grip = GripPoint(1);
    // The pointer moves straight down, which would normally give the band a row of its own. With
    // the order fixed nothing is left to do, as there is no sideways movement to size by, and so
    // no change is reported.
    InputDrag(Grip, {Grip.X, Grip.Y + 3 * RowHeight}, 4);
    Pump();
    EXPECT_EQ(Rows(), (std::vector<std::vector<Integer>>{{0, 2}, {1}}));
    EXPECT_EQ(Sink.Changes, 0);
    Bar->SetFixedOrder(false);
    // FixedOrder has been switched off again, so it is FixedSize alone that holds the band in the
    // next drag, which goes sideways as well as down.
    Second->SetFixedSize(true);
    Sink.Changes = 0;
    GetVirtualClock()->Advance(1000);
    InputDrag(GripPoint(1), Bar->ClientToScreen({100, 3 * RowHeight}), 4);
    Pump();
    EXPECT_EQ(Rows(), (std::vector<std::vector<Integer>>{{0, 2}, {1}}));
    EXPECT_EQ(Sink.Changes, 0);
}

TEST_F(CoolBarTest, ABandDeletedWhileItIsDraggedEndsTheDrag) {
    AddBand<TEdit>("Edit0", 100, true);
    AddBand<TPanel>("Panel1", 80, false);
    Form->Show();
    Pump();
    const TPoint Grip = GripPoint(1);
    // The button goes down and stays down, so the band is deleted in the middle of a drag. The
    // count asserted after the move proves that the drag had really begun.
    InputMouseDown(Grip);
    InputMouseMove({Grip.X - 20, Grip.Y});
    Pump();
    ASSERT_GT(Sink.Changes, 0);
    // Between BeginUpdate and EndUpdate the bar has not yet been told of the deletion. Repainting
    // in that gap checks that drawing does not reach for the deleted band.
    Bar->GetBands()->BeginUpdate();
    Bar->GetBands()->Delete(1);
    Bar->Repaint();  // the rows no longer hold it, before the update comes
    Bar->GetBands()->EndUpdate();
    // The count is cleared after the deletion, so the rest of the movement and the release of the
    // button must not report anything.
    Sink.Changes = 0;
    InputMouseMove({Grip.X - 40, Grip.Y});
    InputMouseUp({Grip.X - 40, Grip.Y});
    Pump();
    EXPECT_EQ(Sink.Changes, 0);
    EXPECT_EQ(Bar->RowCount(), 1);
}

TEST_F(CoolBarTest, AClickOnAGripperMaximisesItsBandAsBandMaximizeSays) {
    AddBand<TEdit>("Edit0", 100, true);
    AddBand<TPanel>("Panel1", 80, false);
    TCoolBand* First = Bar->GetBands()->GetItems(0);
    First->SetMinWidth(20);
    Bar->GetBands()->GetItems(1)->SetMinWidth(30);
    Form->Show();
    Pump();
    // A single click acts only under bmClick, and bmDblClick needs a real double click. The single
    // click under bmDblClick must leave the band as it is.
    struct TCase {
        TCoolBandMaximize Maximize;
        bool Double;
        bool Maximised;
    };
    const TCase Cases[] = {
        {bmNone, false, false}, {bmDblClick, false, false}, {bmClick, false, true}, {bmDblClick, true, true}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(Integer(C.Maximize) * 10 + C.Double);
        Bar->SetBandMaximize(C.Maximize);
        // Setting the first band back to 100 undoes what an earlier case maximised, so each case
        // starts from the same widths.
        First->SetWidth(100);
        Pump();
        Sink.Changes = 0;
        GetVirtualClock()->Advance(1000);
        if (C.Double)
            InputDoubleClick(GripPoint(1));
        else
            InputClick(GripPoint(1));
        Pump();
        TCoolBand* Second = Bar->GetBands()->GetItems(1);
        const Integer Maximum = Bar->GetClientWidth() - (10 + 20);  // the first band's gripper and minimum
        // The width is compared in both directions: a band that should not be maximised must not
        // have the maximum width either.
        EXPECT_EQ(Second->GetBounds().Width() == Maximum, C.Maximised);
        EXPECT_EQ(Sink.Changes > 0, C.Maximised);
    }
}

TEST_F(CoolBarTest, AVerticalBarLaysItsBandsDownwardsAndHidesTheHorizontalOnlyOnes) {
    AddBand<TPanel>("Panel0", 40, true);
    TPanel* Wide = AddBand<TPanel>("Panel1", 60, false);
    AddBand<TPanel>("Panel2", 50, true);
    TCoolBands* Bands = Bar->GetBands();
    // The band is marked while the bar is still horizontal, so the panel disappears only when the
    // bar turns. It leaves Panel0 alone in its column, and Panel2, which has a break, starts the
    // next one.
    Bands->GetItems(1)->SetHorizontalOnly(true);
    Bar->SetAlign(alLeft);
    Bar->SetVertical(true);
    Form->Show();
    Pump();
    EXPECT_FALSE(Wide->GetVisible()) << "a horizontal-only band hides on a vertical bar";
    const TRect First = Bands->GetItems(0)->GetBounds(), Third = Bands->GetItems(2)->GetBounds();
    EXPECT_EQ(First.Top, 2) << "below the bar's top edge";
    EXPECT_EQ(First.Bottom, Bar->GetClientHeight()) << "alone in its column, the band takes all of it";
    EXPECT_EQ(Third.Left, First.Right) << "the next column";
    EXPECT_EQ(Bar->GetWidth(), Third.Right) << "the bar fits its columns";
    const TRect Control = Bands->GetItems(0)->GetControl()->GetBoundsRect();
    EXPECT_EQ(Control.Top, First.Top + 10) << "below the gripper";
    // The panel must be visible again straight after the turn, with no messages processed in
    // between.
    Bar->SetVertical(false);
    EXPECT_TRUE(Wide->GetVisible());
    EXPECT_EQ(Sink.Changes, 0);
}

TEST_F(CoolBarTest, ABandForgetsAFreedControlAndRefusesTheBarAndAnotherBandsControl) {
    TEdit* Edit = AddBand<TEdit>("Edit0", 100, true);
    TPanel* Panel = AddBand<TPanel>("Panel1", 80, false);
    TCoolBand* First = Bar->GetBands()->GetItems(0);
    TCoolBand* Second = Bar->GetBands()->GetItems(1);
    EXPECT_EQ(Bar->GetBands()->FindBand(Panel), Second);
    EXPECT_EQ(Panel->GetParent(), Bar) << "a band's control joins the bar";
    // Three controls are refused: one that another band already holds, the bar itself, and the
    // form the bar stands on. As a band's control becomes a child of the bar, the last two would
    // make the bar its own ancestor.
    EXPECT_THROW(First->SetControl(Panel), EInvalidOperation);
    EXPECT_THROW(First->SetControl(Bar), EInvalidOperation);
    EXPECT_THROW(First->SetControl(Form), EInvalidOperation);
    EXPECT_EQ(First->GetControl(), Edit) << "a refused control changes nothing";
    Edit->Free();
    EXPECT_EQ(First->GetControl(), nullptr);
    EXPECT_EQ(Bar->GetBands()->FindBand(Edit), nullptr);
    // Moving the panel to another parent has the same effect on its band as freeing the edit had:
    // the band stays and its control becomes nullptr.
    Panel->SetParent(Form);
    EXPECT_EQ(Second->GetControl(), nullptr) << "a control taken out of the bar leaves its band";
    EXPECT_EQ(Sink.Changes, 0);
}

TEST_F(CoolBarTest, BandsStreamAsACollectionNamingTheirControls) {
    AddBand<TEdit>("Address", 120, true, "Address");
    TPanel* Panel = AddBand<TPanel>("Tools", 80, false);
    TCoolBand* Second = Bar->GetBands()->GetItems(1);
    Second->SetMinWidth(40);
    Second->SetFixedSize(true);
    Second->SetColor(clInfoBk);
    Second->SetBorderStyle(bsSingle);
    Bar->SetBandMaximize(bmDblClick);
    Bar->SetShowText(false);
    (void)Panel;
    const String Text = WriteComponentToText(Form);
    for (const char* Line : {"Control = Address", "Control = Tools", "Text = 'Address'", "Break = False",
                             "MinWidth = 40", "FixedSize = True", "Color = clInfoBk", "BorderStyle = bsSingle",
                             "BandMaximize = bmDblClick", "ShowText = False"})
        EXPECT_NE(Text.find(Line), String::npos) << Line << "\n" << Text;
    TForm Copy(nullptr);
    ReadComponentFromText(Text, &Copy);
    auto* Read = dynamic_cast<TCoolBar*>(Copy.FindComponent("Cool"));
    ASSERT_NE(Read, nullptr);
    ASSERT_EQ(Read->GetBands()->GetCount(), 2);
    // The control is written by name, and on reading the name must lead to the copy's own "Tools"
    // panel, not to the one on the original form.
    EXPECT_EQ(Read->GetBands()->GetItems(1)->GetControl(), Copy.FindComponent("Tools"));
    EXPECT_EQ(Read->GetBands()->GetItems(0)->GetWidth(), Bar->GetBands()->GetItems(0)->GetWidth());
    EXPECT_EQ(WriteComponentToText(&Copy), Text);
}

TEST_F(CoolBarTest, AFormWhoseBandHoldsTheBarItselfFailsToReadAndSaysWhy) {
    const String Text =
        "object Holder: TForm\n"
        "  object Cool: TCoolBar\n"
        "    Bands = <\n"
        "      item\n"
        "        Control = Cool\n"
        "      end>\n"
        "  end\n"
        "end\n";
    TForm Copy(nullptr);
    try {
        ReadComponentFromText(Text, &Copy);
        // FAIL returns from the test at once, so the check after the handler runs only when the
        // read has raised its error.
        FAIL() << "read";
    } catch (const Exception& E) {
        EXPECT_NE(E.Message().find("Cool cannot be a band's control of Cool"), String::npos) << E.Message();
    }
    EXPECT_EQ(Copy.FindComponent("Cool"), nullptr) << "what the read made is gone";
}

TEST_F(CoolBarTest, TwoRowsOfBandsHoldingAnEditAndAToolBarLookRight) {
    Form->SetColor(clBtnFace);
    TEdit* Edit = AddBand<TEdit>("Address", 150, true, "Address");
    Edit->SetText("http://example.org/");
    auto* Go = AddBand<TButton>("Go", 40, false);
    Go->SetCaption("Go");
    auto* Tools = new TToolBar(Form);
    Tools->SetEdgeBorders({});
    Tools->SetFlat(true);
    Tools->SetShowCaptions(true);
    Tools->SetList(true);
    Tools->SetAutoSize(true);
    for (const char* Caption : {"Back", "Forward", "Stop"}) {
        auto* B = new TToolButton(Form);
        B->SetCaption(Caption);
        B->SetAutoSize(true);
        B->SetParent(Tools);
    }
    // Index 1 is "Forward", so the picture also covers a button with a drop-down arrow between two
    // plain ones.
    Tools->GetButtons(1)->SetStyle(tbsDropDown);
    TCoolBand* ToolBand = Bar->GetBands()->Add();
    ToolBand->SetControl(Tools);
    // The break puts the tool bar in a second row, and "Links", added next without one, joins it
    // there. That makes the two rows expected below.
    ToolBand->SetBreak(true);
    auto* Links = AddBand<TPanel>("Links", 60, false, "Links");
    Links->SetCaption("");
    Links->SetBevelOuter(bvNone);
    Form->Show();
    Pump();
    EXPECT_EQ(Bar->RowCount(), 2);
    // All windows are painted before the screen is composed, so the picture does not depend on
    // paint messages still waiting.
    UpdateAllWindows();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "comctrls_coolbar_rows"));
}

}  // namespace
