// What the ExtCtrls controls look like: shapes, a paint box and an image in one picture; panels,
// bevels, a radio group, a header, a splitter and a control bar in another.
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "golden.h"
#include "platform/extctrls.h"

namespace {

// Holds no state of its own, so one instance can serve any number of paints; everything it needs
// comes from the sender.
class TPainter : public TObject {
    ZEL_CLASS(TPainter, TObject)
public:
    // A face drawn with the canvas the paint box hands out.
    void Paint(TObject* Sender) {
        // The cast is unchecked, so Paint may only be bound to the event of a TPaintBox.
        auto* Box = static_cast<TPaintBox*>(Sender);
        TCanvas* C = Box->GetCanvas();
        // Clears the box with the brush the canvas arrives with, as yellow is chosen only later.
        C->FillRect(Rect(0, 0, Box->GetWidth(), Box->GetHeight()));
        C->GetPen()->SetColor(clNavy);
        C->GetPen()->SetWidth(2);
        C->GetBrush()->SetColor(clYellow);
        C->Ellipse(5, 5, 75, 75);
        C->GetBrush()->SetColor(clNavy);
        // The eyes mirror each other about the face's centre at x = 40: their own centres are at
        // 26 and 54, 14 to either side.
        C->Ellipse(22, 25, 30, 33);
        C->Ellipse(50, 25, 58, 33);
        C->Arc(20, 20, 60, 60, 20, 50, 60, 50);
        // A clear brush keeps the text from getting a navy background left over from the eyes.
        C->GetBrush()->SetStyle(bsClear);
        C->TextOut(4, 78, "OnPaint");
    }
};

class ExtCtrlsPaintTest : public RootedControlsTest<> {
protected:
    void SetUp() override {
        ResetWindowSystem();
        MakeRoot(Bounds(0, 0, 420, 260));
    }
    // The paint event keeps a pointer to this object, so it has to live until painting is over; a
    // local in a helper would not do.
    TPainter Painter;
};

TEST_F(ExtCtrlsPaintTest, ShapesAPaintBoxAndAnImage) {
    struct TShapeCase {
        TShapeType Type;
        TColor Brush;
        TColor Pen;
        Integer PenWidth;
        TBrushStyle Style;
    } Shapes[] = {
        {stRectangle, clWhite, clBlack, 1, bsSolid}, {stSquare, clRed, clMaroon, 3, bsSolid},
        {stRoundRect, clLime, clGreen, 2, bsSolid},  {stRoundSquare, clAqua, clTeal, 1, bsDiagCross},
        {stEllipse, clFuchsia, clPurple, 2, bsSolid}, {stCircle, clBlue, clNavy, 0, bsSolid},
    };
    for (Integer I = 0; I < 6; ++I) {
        const auto& S = Shapes[I];
        // Three columns 90 apart and two rows 70 apart: I = 4 gives column 1, row 1, at (100, 80).
        // The cells are wider than high, so a square or circle comes out different from a
        // rectangle or ellipse.
        auto* Shape = Add<TShape>(Bounds(10 + (I % 3) * 90, 10 + (I / 3) * 70, 80, 60));
        Shape->SetShape(S.Type);
        Shape->GetBrush()->SetColor(S.Brush);
        Shape->GetBrush()->SetStyle(S.Style);
        Shape->GetPen()->SetColor(S.Pen);
        Shape->GetPen()->SetWidth(S.PenWidth);
    }
    auto* Box = Add<TPaintBox>(Bounds(290, 10, 100, 100));
    Box->SetColor(clWhite);
    Box->SetOnPaint(TNotifyEvent::Bind<&TPainter::Paint>(&Painter));

    // An image drawn on through its canvas, shown stretched in a second image.
    auto* Drawn = Add<TImage>(Bounds(10, 160, 60, 40));
    TCanvas* C = Drawn->GetCanvas();
    C->GetBrush()->SetColor(clSilver);
    C->FillRect(Rect(0, 0, 60, 40));
    C->GetPen()->SetColor(clRed);
    C->MoveTo(0, 0);
    C->LineTo(60, 40);
    C->MoveTo(0, 40);
    C->LineTo(60, 0);
    auto* Stretched = Add<TImage>(Bounds(90, 150, 180, 90));
    // Assigned only once the drawing is finished, so the second image shows the complete cross.
    Stretched->SetPicture(Drawn->GetPicture());
    Stretched->SetStretch(true);
    // Keeps the 60 by 40 ratio inside 180 by 90: the scale is the smaller of 3 and 2.25, giving
    // 135 by 90, and centring shares the 45 spare pixels between left and right.
    Stretched->SetProportional(true);
    Stretched->SetCenter(true);
    // Lets the windows paint, which runs the OnPaint handler, before the screen is put together
    // for comparison.
    UpdateAllWindows();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "extctrls_shapes"));
}

TEST_F(ExtCtrlsPaintTest, PanelsBevelsAndTheLayoutControls) {
    struct TPanelCase {
        TPanelBevel Outer, Inner;
        Integer BevelWidth;
        TAlignment Alignment;
        const char* Caption;
    } Panels[] = {
        {bvRaised, bvNone, 1, taCenter, "Raised"},
        {bvLowered, bvNone, 1, taLeftJustify, "Lowered, left"},
        {bvRaised, bvLowered, 2, taRightJustify, "Both, right"},
    };
    for (Integer I = 0; I < 3; ++I) {
        // A step of 45 with a height of 38 leaves 7 pixels between panels; the last ends at 138,
        // clear of the radio group at 150.
        auto* P = Add<TPanel>(Bounds(10, 10 + I * 45, 150, 38));
        P->SetBevelOuter(Panels[I].Outer);
        P->SetBevelInner(Panels[I].Inner);
        P->SetBevelWidth(Panels[I].BevelWidth);
        P->SetAlignment(Panels[I].Alignment);
        P->SetCaption(Panels[I].Caption);
    }
    const TBevelShape BevelShapes[] = {bsBox, bsFrame, bsTopLine, bsLeftLine};
    for (Integer I = 0; I < 4; ++I)
        for (Integer S = 0; S < 2; ++S) {
            // One column per shape, with the lowered style in the upper row and the raised one
            // below.
            auto* B = Add<TBevel>(Bounds(170 + I * 30, 10 + S * 35, 24, 28));
            B->SetShape(BevelShapes[I]);
            B->SetStyle(S == 0 ? bsLowered : bsRaised);
        }
    auto* Group = Add<TRadioGroup>(Bounds(10, 150, 150, 100));
    Group->SetCaption("Size");
    Group->GetItems()->SetCommaText("Small,Medium,Large,Huge");
    Group->SetColumns(2);
    // Counts from zero, so this selects "Medium"; the items have to be there first.
    Group->SetItemIndex(1);

    auto* Header = Add<THeader>(Bounds(170, 90, 240, 22));
    Header->GetSections()->SetCommaText("Name,Size");
    Header->SetSectionWidth(0, 90);

    auto* Split = Add<TSplitter>(Bounds(400, 10, 6, 70));
    // Alignment moves the splitter to the root's right edge and stretches it, so of the bounds
    // above only the width of 6 still matters.
    Split->SetAlign(alRight);
    Split->SetBeveled(true);
    Split->SetColor(clBtnFace);

    auto* Bar = Add<TControlBar>(Bounds(170, 125, 240, 56));
    Add<TPanel>(Bounds(0, 0, 70, 22), Bar)->SetCaption("One");
    Add<TPanel>(Bounds(100, 0, 60, 22), Bar)->SetCaption("Two");
    Add<TPanel>(Bounds(0, 28, 90, 22), Bar)->SetCaption("Three");
    // Comes after all three panels are in the bar, so that each takes part in the arrangement.
    Bar->StickControls();
    UpdateAllWindows();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "extctrls_panels"));
}

}  // namespace
