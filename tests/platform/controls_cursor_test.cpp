// The cursor the controls show (WM_SETCURSOR through the input API), Screen.Cursor over them, the
// drag cursor, and the drag image on the screen while something is dragged.
#include <gtest/gtest.h>

#include "golden.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/input.h"

namespace {

// A graphic control whose drag shows one image of its own list.
class TDragShape : public TGraphicControl {
    ZEL_CLASS(TDragShape, TGraphicControl)
public:
    explicit TDragShape(TComponent* AOwner) : TGraphicControl(AOwner), FImages(new TDragImageList(this, 16, 16)) {
        // Marks the control as one over which a drag image is shown.
        FControlStyle.Include(csDisplayDragImage);
        auto* Picture = new TBitmap();
        // A white square with red from 2 to 13 in both directions, which leaves a white frame two
        // pixels wide. The drag image test relies on both: red in the middle, see-through near the
        // corner.
        Picture->SetSize(16, 16);
        Picture->GetCanvas()->GetBrush()->SetColor(clWhite);
        Picture->GetCanvas()->FillRect(Rect(0, 0, 16, 16));
        Picture->GetCanvas()->GetBrush()->SetColor(clRed);
        Picture->GetCanvas()->FillRect(Rect(2, 2, 14, 14));  // white stays transparent
        FImages->AddMasked(Picture, clWhite);
        delete Picture;
        // Image 0 with its hot spot at (8, 8), the middle of the 16 by 16 picture.
        FImages->SetDragImage(0, 8, 8);
    }
    bool Accept = true;
    // Bound as the OnDragOver handler of the control dropped on, although it lives in the dragged
    // one. This lets a test switch the answer through Accept.
    void AcceptDrop(TObject*, TObject*, Integer, Integer, TDragState, bool& A) { A = Accept; }

protected:
    TDragImageList* GetDragImages() override { return FImages; }
    void Paint() override {
        FCanvas->GetBrush()->SetColor(clNavy);
        FCanvas->FillRect(GetClientRect());
    }

private:
    TDragImageList* FImages;
};

class ControlsCursorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        Root = new TWinControl(nullptr);
        Root->SetName("Root");
        Root->SetBounds(10, 10, 300, 200);
        Root->HandleNeeded();
        Windowed = Add<TCustomControl>("Windowed", Bounds(10, 10, 60, 40));
        Graphic = Add<TDragShape>("Graphic", Bounds(100, 10, 40, 40));
        ProcessPendingMessages();
    }
    void TearDown() override {
        // The override and the screen's cursor are globals that outlive the fixture. Left set,
        // they would decide the cursors seen by the next test.
        ScreenCursorOverride = nullptr;
        Screen->SetCursor(crDefault);
        Root->Free();
        ResetWindowSystem();
    }
    template <class T>
    T* Add(const char* Name, TRect Bounds) {
        auto* C = new T(Root);
        C->SetName(Name);
        C->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
        C->SetParent(Root);
        return C;
    }
    // The cursor shown once the mouse moved over the control's point (client coordinates).
    TCursor CursorOver(TControl* C, TPoint P = {5, 5}) {
        InputMouseMove(C->ClientToScreen(P));
        ProcessPendingMessages();
        return CursorOfHandle(GetCursor());
    }

    TWinControl* Root = nullptr;
    TCustomControl* Windowed = nullptr;
    TDragShape* Graphic = nullptr;
};

TEST_F(ControlsCursorTest, TheControlUnderTheMouseDecidesItsCursor) {
    struct TCase {
        const char* Name;
        // The first three are set on the controls, the next three are what the mouse must then
        // show over them.
        TCursor RootCursor, WindowedCursor, GraphicCursor;
        TCursor OverRoot, OverWindowed, OverGraphic;
    } Cases[] = {
        {"all default: the window class's", crDefault, crDefault, crDefault, crDefault, crDefault, crDefault},
        {"each its own", crHelp, crHandPoint, crCross, crHelp, crHandPoint, crCross},
        // A graphic control is its parent's part; a windowed child takes nothing from its parent.
        {"the parent's over its graphic child only", crHelp, crDefault, crDefault, crHelp, crDefault, crHelp},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Root->SetCursor(C.RootCursor);
        Windowed->SetCursor(C.WindowedCursor);
        Graphic->SetCursor(C.GraphicCursor);
        // The point lies clear of both children, which end at 70 and 140 across and at 50 down.
        EXPECT_EQ(CursorOver(Root, {250, 150}), C.OverRoot);
        EXPECT_EQ(CursorOver(Windowed), C.OverWindowed);
        EXPECT_EQ(CursorOver(Graphic), C.OverGraphic);
    }
    // A cursor set while the mouse is over the control shows at once; 0 means none was set.
    Graphic->SetCursor(crIBeam);
    // Read with no mouse move and no messages processed since the cursor was set.
    EXPECT_EQ(CursorOfHandle(GetCursor()), crIBeam);
    EXPECT_EQ(CursorOfHandle(0), crDefault);
    EXPECT_EQ(CursorOfHandle(CursorHandle(crSizeAll)), crSizeAll);
    // These are screen coordinates. The root starts at (10, 10), so no control lies under this
    // point.
    InputMouseMove({5, 5});  // the desktop
    ProcessPendingMessages();
    EXPECT_EQ(GetCursor(), HCURSOR(0));
}

TEST_F(ControlsCursorTest, ScreenCursorOverridesEveryControlUntilItIsDefaultAgain) {
    // The override is asked for a cursor, and crDefault from it means the control's own applies.
    // The check on Windowed below shows this before any screen cursor is set.
    ScreenCursorOverride = [] { return Screen->GetCursor(); };
    Windowed->SetCursor(crHandPoint);
    Graphic->SetCursor(crCross);
    EXPECT_EQ(CursorOver(Windowed), crHandPoint);
    Screen->SetCursor(crHourGlass);
    // The mouse has not moved since the screen's cursor changed, so the cursor has to be asked for
    // again explicitly.
    RefreshCursor();
    EXPECT_EQ(CursorOfHandle(GetCursor()), crHourGlass) << "asked again where the mouse is";
    EXPECT_EQ(CursorOver(Graphic), crHourGlass);
    EXPECT_EQ(CursorOver(Root, {250, 150}), crHourGlass);
    Screen->SetCursor(crDefault);
    EXPECT_EQ(CursorOver(Graphic), crCross);
}

TEST_F(ControlsCursorTest, TheDragCursorSaysWhetherTheTargetTakesTheDrop) {
    // Both rounds use the same controls, so a round must end its drag before the next begins.
    for (const bool Accept : {true, false}) {
        SCOPED_TRACE(Accept ? "accepted" : "refused");
        Graphic->Accept = Accept;
        Graphic->SetDragMode(dmAutomatic);
        Graphic->SetDragCursor(crMultiDrag);
        Windowed->SetCursor(crHandPoint);
        Windowed->SetOnDragOver(TDragOverEvent::Bind<&TDragShape::AcceptDrop>(Graphic));
        InputMouseMove(Graphic->ClientToScreen({5, 5}));
        InputMouseDown(Graphic->ClientToScreen({5, 5}));
        // Moves 10 pixels with the button down, still inside the control, so the automatic drag
        // gets going before the mouse heads for the target.
        InputMouseMove(Graphic->ClientToScreen({15, 5}));
        InputMouseMove(Windowed->ClientToScreen({10, 10}));
        ProcessPendingMessages();
        // Without a drag in progress the cursor checks below would say nothing, so the test stops
        // here.
        ASSERT_TRUE(Graphic->Dragging());
        EXPECT_EQ(CursorOfHandle(GetCursor()), Accept ? crMultiDrag : crNoDrop) << "over the target";
        InputMouseMove(Root->ClientToScreen({250, 150}));
        ProcessPendingMessages();
        EXPECT_EQ(CursorOfHandle(GetCursor()), crNoDrop) << "over the root, which has no handler";
        // Back over the target for the release, so the drag ends where a control has a cursor of
        // its own to show again.
        InputMouseMove(Windowed->ClientToScreen({10, 10}));
        InputMouseUp(Windowed->ClientToScreen({10, 10}));
        ProcessPendingMessages();
        EXPECT_FALSE(Graphic->Dragging());
        EXPECT_EQ(CursorOfHandle(GetCursor()), crHandPoint) << "the window under the mouse shows its own again";
    }
}

TEST_F(ControlsCursorTest, TheDragImageFollowsTheMouseOverTheScreenAndGoesAfterTheDrop) {
    Graphic->SetDragMode(dmAutomatic);
    InputMouseMove(Graphic->ClientToScreen({5, 5}));
    ProcessPendingMessages();
    // A separate copy of the screen, which stays as it was while the drag draws. The test owns it
    // and frees it at the end.
    TSurface* Before = SurfaceFromPNG(ScreenToPNG());
    // Discards the changes gathered so far, so the next call reports just those made by the drag.
    TakeScreenChanges();
    InputMouseDown(Graphic->ClientToScreen({5, 5}));
    InputMouseMove(Graphic->ClientToScreen({15, 5}));
    const TPoint Over = Windowed->ClientToScreen({30, 20});
    InputMouseMove(Over);
    ProcessPendingMessages();
    ASSERT_TRUE(HasScreenDragImage());
    // Its hot spot (8, 8) lies under the mouse; the screen's changes name where it is.
    const std::vector<TRect> Changed = TakeScreenChanges();
    // The changes may come as several rectangles, so they are joined before asking whether they
    // cover the image.
    TRegionData Area;
    for (const TRect& R : Changed) Area.Union(R);
    // With the hot spot at 8 in a picture 16 wide, the image reaches from 8 pixels before the
    // mouse to 7 after it. These are its two opposite corners.
    EXPECT_TRUE(Area.Contains({Over.X - 8, Over.Y - 8}));
    EXPECT_TRUE(Area.Contains({Over.X + 7, Over.Y + 7}));
    const TSurface* Shown = ComposeScreen();
    // The mouse is at pixel (8, 8) of the image, inside the red. Seven pixels up and to the left
    // is pixel (1, 1), in the white frame.
    EXPECT_EQ(SurfacePixel(Shown, Over.X, Over.Y), ColorToRGB(clRed));
    EXPECT_EQ(SurfacePixel(Shown, Over.X - 7, Over.Y - 7), SurfacePixel(Before, Over.X - 7, Over.Y - 7))
        << "the mask's white part lets the screen show through";
    EXPECT_TRUE(MatchesGolden(Shown, "controls_drag_image"));

    InputMouseUp(Over);
    ProcessPendingMessages();
    EXPECT_FALSE(HasScreenDragImage());
    EXPECT_FALSE(TakeScreenChanges().empty()) << "where the image was changes back";
    const TSurface* After = ComposeScreen();
    const TSize Size = SurfaceSize(After);
    Integer Differing = 0;
    // Compares the whole screen and not just the last place of the image, so a trace left anywhere
    // along the way is found too.
    for (Integer Y = 0; Y < Size.cy; ++Y)
        for (Integer X = 0; X < Size.cx; ++X) Differing += SurfacePixel(After, X, Y) != SurfacePixel(Before, X, Y);
    EXPECT_EQ(Differing, 0) << "nothing of the image stays";
    FreeSurface(Before);
}

}  // namespace
