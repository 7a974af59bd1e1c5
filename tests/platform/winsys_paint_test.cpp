// Update regions, painting on window surfaces, device contexts and the composition of the screen.
#include "winsys_test_support.h"

#include "platform/gdi.h"
#include "platform/theme.h"
#include "golden.h"

namespace {
constexpr TColorRef Red = RGB(255, 0, 0);
constexpr TColorRef Blue = RGB(0, 0, 255);
constexpr TColorRef Green = RGB(0, 160, 0);

// Sets just a background and a name; the rest of the class keeps its defaults. A window of it
// therefore shows one flat colour, and a single pixel tells which window is visible at a point.
void RegisterPlainClass(const char* Name, TColorRef Background) {
    TWndClass c;
    c.Background = Background;
    c.lpszClassName = Name;
    RegisterClass(c);
}

// The parent picks the kind of window: with one it is a child placed in the parent's client area,
// without one a popup placed on the screen. Style replaces the default instead of adding to it, so
// 0 gives a hidden window and a caller adding WS_BORDER must repeat WS_VISIBLE.
HWND Plain(const char* ClassName, const TRect& R, HWND Parent = 0, Cardinal Style = WS_VISIBLE) {
    return CreateWindowEx(0, ClassName, "", Style | (Parent ? WS_CHILD : WS_POPUP), R.Left, R.Top, R.Width(),
                          R.Height(), Parent);
}

// Composes the screen anew for each call, so it sees a change of stacking, visibility or caret at
// once. It does not run pending paints; call UpdateAllWindows first where window contents have
// changed.
TColorRef ScreenPixel(TPoint P) {
    return SurfacePixel(ComposeScreen(), P.X, P.Y);
}
}  // namespace

class WinsysPaintTest : public WinsysTest {
protected:
    void SetUp() override {
        // The base class comes first, then the classes. One test calls SetUp a second time after
        // ResetWindowSystem, so this must also work in the middle of a test.
        WinsysTest::SetUp();
        RegisterPlainClass("Red", Red);
        RegisterPlainClass("Blue", Blue);
        RegisterPlainClass("Green", Green);
    }
};

TEST_F(WinsysPaintTest, InvalidationBuildsTheUpdateRegionThatBeginPaintHandsOver) {
    const HWND w = Top(Bounds(0, 0, 100, 100));
    // Handles the first paint, so that the update region below holds nothing but what the test
    // invalidates.
    Pump();
    EXPECT_FALSE(HasPendingMessages());
    // The first two overlap in 20..30 both ways, so the region must be a true union and not a sum.
    // The third reaches past the 100 by 100 client area, and only its corner 90..100 may count.
    const TRect a = Rect(10, 10, 30, 30), b = Rect(20, 20, 50, 40), outside = Rect(90, 90, 200, 200);
    InvalidateRect(w, &a, false);
    // The one call of the three that asks for erasing. The request has to outlast the next call,
    // which passes false, and shows up as fErase in BeginPaint.
    InvalidateRect(w, &b, true);
    InvalidateRect(w, &outside, false);
    TRegionData expected(a);
    expected.Union(b);
    expected.Union(Rect(90, 90, 100, 100));
    EXPECT_TRUE(GetUpdateRegion(w).SameArea(expected));
    TRect bounds;
    EXPECT_TRUE(GetUpdateRect(w, bounds, false));
    // The bounding box takes its left and top from the first rectangle and its right and bottom
    // from the clipped corner, so it also spans area that is not invalid.
    EXPECT_EQ(bounds, Rect(10, 10, 100, 100));
    const TRect part = Rect(90, 90, 100, 100);
    // Takes the corner out again, which is why rcPaint below ends at 50, 40 and not at 100, 100.
    ValidateRect(w, &part);
    expected.Subtract(part);
    EXPECT_TRUE(GetUpdateRegion(w).SameArea(expected));

    // WM_PAINT comes only when nothing else waits.
    PostMessage(w, WM_USER);
    TMsg m;
    ASSERT_TRUE(PeekMessage(m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER);
    ASSERT_TRUE(PeekMessage(m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_PAINT);
    TPaintStruct ps;
    Log.On[WM_ERASEBKGND] = [](HWND, TMessage& e) { e.Result = 0; };  // leaves the erasing to the painter
    // BeginPaint sends the erase message itself, without the queue. Clearing the log just before
    // leaves only what that call causes.
    Log.Clear();
    BeginPaint(w, ps);
    EXPECT_EQ(Log.Names(w), (std::vector<std::string>{"ERASEBKGND"}));
    EXPECT_TRUE(ps.fErase);
    EXPECT_EQ(ps.rcPaint, Rect(10, 10, 50, 40));
    // The region is emptied by BeginPaint already, not by EndPaint.
    EXPECT_TRUE(GetUpdateRegion(w).IsEmpty());
    EndPaint(w, ps);
    EXPECT_FALSE(HasPendingMessages());

    // A procedure that ignores WM_PAINT does not get it for ever.
    Log.On[WM_PAINT] = [](HWND, TMessage&) {};
    InvalidateRect(w, nullptr, false);
    // The handler never calls BeginPaint, so nothing in it empties the region. Pump must still
    // come to an end after a single message.
    EXPECT_EQ(Pump(), 1);
}

TEST_F(WinsysPaintTest, OnlyTheInvalidPartIsRepainted) {
    TColorRef paintWith = Red;
    std::vector<TRect> painted;
    // Captures by reference, so changing paintWith between two pumps changes the colour of the
    // next paint. The handler is set before the window is created so that the first, full paint is
    // recorded too.
    Log.On[WM_PAINT] = [&](HWND h, TMessage&) {
        TPaintStruct ps;
        BeginPaint(h, ps);
        painted.push_back(ps.rcPaint);
        const HBRUSH brush = CreateSolidBrush(paintWith);
        FillRect(ps.hdc, GetClientRect(h), brush);  // the whole client area: the DC clips
        DeleteObject(brush);
        EndPaint(h, ps);
    };
    const HWND w = Top(Bounds(0, 0, 60, 40));
    Pump();
    paintWith = Blue;
    const TRect part = Rect(10, 10, 20, 20);
    InvalidateRect(w, &part, false);
    Pump();
    EXPECT_EQ(painted, (std::vector<TRect>{Rect(0, 0, 60, 40), part}));
    const TSurface* s = GetWindowSurface(w);
    EXPECT_EQ(SurfacePixel(s, 15, 15), Blue);
    // The right edge of a rectangle is exclusive: 10..20 covers columns 10 to 19, so columns 9 and
    // 20 are the nearest ones that must keep the first colour.
    EXPECT_EQ(SurfacePixel(s, 9, 15), Red);
    EXPECT_EQ(SurfacePixel(s, 20, 15), Red);
    EXPECT_EQ(SurfacePixel(s, 50, 30), Red);
}

TEST_F(WinsysPaintTest, DeviceContextsAreClippedToTheVisiblePart) {
    const HWND top = Plain("Red", Bounds(0, 0, 100, 100));
    const HWND lower = Plain("Blue", Bounds(10, 10, 40, 40), top);
    const HWND upper = Plain("Green", Bounds(30, 30, 40, 40), top);  // above lower
    UpdateAllWindows();
    // The children draw on their top-level window's surface, so this one pointer serves for all
    // three windows. The top window sits at 0, 0 without a frame, so its client coordinates are
    // also surface coordinates.
    const TSurface* s = GetWindowSurface(top);
    EXPECT_EQ(SurfacePixel(s, 5, 5), Red);
    EXPECT_EQ(SurfacePixel(s, 15, 15), Blue);
    EXPECT_EQ(SurfacePixel(s, 45, 45), Green);  // where they overlap, the upper one shows
    EXPECT_EQ(SurfacePixel(s, 65, 65), Green);

    // Drawing on the lower window's DC leaves its visible children and siblings above alone;
    // drawing on the parent's leaves the children alone.
    const HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    HDC dc = GetDC(lower);
    // In the lower window's coordinates this reaches from 10 to 110 on the surface, far past its
    // 40 by 40 area, so only the DC's clipping protects the pixels around it.
    FillRect(dc, Rect(0, 0, 100, 100), white);
    ReleaseDC(lower, dc);
    EXPECT_EQ(SurfacePixel(s, 15, 15), RGB(255, 255, 255));
    EXPECT_EQ(SurfacePixel(s, 45, 45), Green);
    EXPECT_EQ(SurfacePixel(s, 5, 5), Red);
    dc = GetDC(top);
    FillRect(dc, Rect(0, 0, 100, 100), white);
    EXPECT_EQ(ReleaseDC(top, dc), 1);
    EXPECT_EQ(ReleaseDC(top, dc), 0);  // released already
    EXPECT_EQ(SurfacePixel(s, 5, 5), RGB(255, 255, 255));
    EXPECT_EQ(SurfacePixel(s, 65, 65), Green);

    // Moving a child repaints what it uncovered and the child at its new place.
    MoveWindow(upper, 60, 60, 40, 40);
    UpdateAllWindows();
    // The upper window covered 30..70 and now covers 60..100. Point 45, 45 falls back to the lower
    // window, which covers 10..50; 35, 55 lies below that one and falls back to the parent, whose
    // white fill is replaced by its class background.
    EXPECT_EQ(SurfacePixel(s, 45, 45), Blue);
    EXPECT_EQ(SurfacePixel(s, 35, 55), Red);
    EXPECT_EQ(SurfacePixel(s, 75, 75), Green);

    // A destroyed window's DCs go with it.
    dc = GetWindowDC(lower);
    DestroyWindow(lower);
    EXPECT_FALSE(IsLiveHandle(dc));
    UpdateAllWindows();
    EXPECT_EQ(SurfacePixel(s, 15, 15), Red);
}

TEST_F(WinsysPaintTest, TheScreenComposesTopLevelWindowsInZOrder) {
    // A function, because the same windows must be built in the same order a second time at the
    // end. Red covers 10..110 by 10..90 and blue 60..160 by 40..120, so 70, 50 lies in both.
    auto scene = [] {
        const HWND a = Plain("Red", Bounds(10, 10, 100, 80));
        const HWND b = Plain("Blue", Bounds(60, 40, 100, 80));
        UpdateAllWindows();
        return std::pair{a, b};
    };
    SetScreenSize(200, 150);
    const auto [a, b] = scene();
    const TColorRef desktop = GetSysColor(COLOR_BACKGROUND);
    struct Case {
        TPoint P;
        TColorRef Color;
    };
    for (const Case& c : {Case{{20, 20}, Red}, Case{{70, 50}, Blue}, Case{{150, 100}, Blue}, Case{{5, 5}, desktop},
                          Case{{199, 149}, desktop}}) {
        SCOPED_TRACE(std::to_string(c.P.X) + "," + std::to_string(c.P.Y));
        EXPECT_EQ(ScreenPixel(c.P), c.Color);
    }
    const std::string first = ScreenToPNG();
    // The PNG signature has its three letters after one leading byte, hence the offset of 1.
    EXPECT_EQ(first.substr(1, 3), "PNG");

    BringWindowToTop(a);
    EXPECT_EQ(ScreenPixel({70, 50}), Red);
    ShowWindow(a, SW_HIDE);
    EXPECT_EQ(ScreenPixel({20, 20}), desktop);
    EXPECT_EQ(ScreenPixel({70, 50}), Blue);
    MoveWindow(b, 0, 0, 100, 80);  // a top-level window keeps its pixels when it moves
    EXPECT_EQ(ScreenPixel({5, 5}), Blue);

    // The same windows give the same bytes.
    ResetWindowSystem();
    // Registers the classes again for the new windows. The handles a and b belong to the old
    // window system and must not be used from here on.
    SetUp();
    SetScreenSize(200, 150);
    scene();
    EXPECT_EQ(ScreenToPNG(), first);
}

TEST_F(WinsysPaintTest, FramesCaptionsAndTheCaretShowOnTheScreen) {
    const HWND w = CreateWindowEx(0, "Red", "Title", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 20, 20, 200, 100, 0);
    // Style 0 keeps this window hidden, so the first one stays active until ShowWindow below. At x
    // 400 it is clear of the first, which ends at 220, and cannot cover the pixels checked.
    const HWND other = Plain("Blue", Bounds(400, 20, 50, 50), 0, 0);
    UpdateAllWindows();
    // Asking for the client origin keeps the caption's height out of the test; 3 pixels above it
    // is still caption.
    const TPoint client = ClientToScreen(w, {0, 0});
    EXPECT_EQ(ScreenPixel({client.X + 100, client.Y - 3}), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(ScreenPixel({20, 60}), Theme().Accent);  // the active window's frame
    EXPECT_EQ(ScreenPixel({client.X + 5, client.Y + 5}), Red);

    // Deactivation repaints the frame.
    ShowWindow(other, SW_SHOW);
    UpdateAllWindows();
    EXPECT_EQ(ScreenPixel({client.X + 100, client.Y - 3}), GetSysColor(COLOR_INACTIVECAPTION));

    CreateCaret(w, 0, 2, 10);
    // The caret is 2 by 10, so it covers columns 30 and 31 and rows 5 to 14. Column 32 is the
    // first one beside it.
    SetCaretPos(30, 5);
    EXPECT_EQ(ScreenPixel({client.X + 30, client.Y + 8}), Red);  // hidden until shown
    ShowCaret(w);
    EXPECT_EQ(ScreenPixel({client.X + 30, client.Y + 8}), RGB(0, 0, 0));
    EXPECT_EQ(ScreenPixel({client.X + 32, client.Y + 8}), Red);
    HideCaret(w);
    EXPECT_EQ(ScreenPixel({client.X + 30, client.Y + 8}), Red);
}

TEST_F(WinsysPaintTest, RedrawWindowReachesTheChildrenWhenAsked) {
    const HWND top = Top(Bounds(0, 0, 100, 100));
    const HWND child = Child(top, Bounds(10, 10, 20, 20));
    Pump();
    Log.Clear();
    // RDW_UPDATENOW paints before the call returns, so the log can be read without pumping.
    RedrawWindow(top, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(Log.Names(child).empty());
    EXPECT_EQ(Log.Of(WM_PAINT).size(), 1u);
    Log.Clear();
    RedrawWindow(top, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // No erase message is expected, as RDW_ERASE is not among the flags.
    EXPECT_EQ(Log.Names(child), (std::vector<std::string>{"PAINT"}));
}

TEST_F(WinsysPaintTest, TwoOverlappingFormsMatchTheirGoldenPicture) {
    SetScreenSize(320, 200);
    const Cardinal form = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    const HWND back = CreateWindowEx(0, "Red", "Back", form, 10, 10, 180, 120, 0);
    Plain("Green", Bounds(10, 10, 60, 30), back);
    const HWND front = CreateWindowEx(WS_EX_CLIENTEDGE, "Blue", "Front window", form | WS_VSCROLL, 110, 60, 190, 120, 0);
    Plain("Green", Bounds(100, 50, 60, 30), front, WS_VISIBLE | WS_BORDER);
    TScrollInfo si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = 99;
    si.nPage = 25;
    si.nPos = 50;
    SetScrollInfo(front, SB_VERT, si);
    // Comes after SetScrollInfo, so that the scroll bar is painted with its final range and
    // position.
    UpdateAllWindows();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "winsys_overlap"));
}

TEST_F(WinsysPaintTest, ScrollingAWindowMovesItsChildrenAndRepaintsIt) {
    const HWND top = Plain("Red", Bounds(0, 0, 100, 100));
    const HWND child = Plain("Blue", Bounds(10, 10, 20, 20), top);
    UpdateAllWindows();
    ScrollWindow(top, 0, 30);
    EXPECT_EQ(GetWindowRect(child), Bounds(10, 40, 20, 20));
    UpdateAllWindows();
    const TSurface* s = GetWindowSurface(top);
    EXPECT_EQ(SurfacePixel(s, 15, 15), Red);
    EXPECT_EQ(SurfacePixel(s, 15, 45), Blue);
}

TEST_F(WinsysPaintTest, TheScreensChangesNameWhatWasDrawnMovedOrCoveredSinceLastAsked) {
    // Joins the rectangles into one region, so the test does not depend on how a change is split
    // up. Each call also uses up the changes, so every check starts from the one before and their
    // order matters.
    auto Area = [] {
        TRegionData A;
        for (const TRect& R : TakeScreenChanges()) A.Union(R);
        return A;
    };
    const HWND a = Plain("Red", Bounds(10, 10, 50, 40));
    const HWND b = Plain("Blue", Bounds(200, 100, 60, 30));
    UpdateAllWindows();
    const TSize Size = GetScreenSize();
    EXPECT_TRUE(Area().SameArea(TRegionData(TRect{0, 0, Size.cx, Size.cy}))) << "the first call: the whole screen";
    EXPECT_TRUE(TakeScreenChanges().empty());

    // Drawing through a DC: its visible part when it is given back; while it is still out (a canvas
    // keeps one), where its pixels differ from what was seen last, so an idle screen stays quiet.
    HDC dc = GetDC(b);
    EXPECT_TRUE(Area().SameArea(TRegionData(Bounds(200, 100, 60, 30))));
    EXPECT_TRUE(TakeScreenChanges().empty()) << "nothing drawn since";
    const HBRUSH brush = CreateSolidBrush(Green);
    const TRect Spot = Bounds(5, 5, 10, 10);
    FillRect(dc, Spot, brush);
    // The fill is only 10 by 10, yet the whole visible part of the DC is reported, not the pixels
    // that differ.
    EXPECT_TRUE(Area().SameArea(TRegionData(Bounds(200, 100, 60, 30))));
    ReleaseDC(b, dc);
    EXPECT_TRUE(TakeScreenChanges().empty()) << "given back as it was last seen";
    dc = GetDC(b);
    FillRect(dc, Spot, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(b, dc);
    EXPECT_TRUE(Area().SameArea(TRegionData(Bounds(200, 100, 60, 30))));
    DeleteObject(brush);
    EXPECT_TRUE(TakeScreenChanges().empty());

    // A move: where the window was and is.
    SetWindowPos(a, 0, 100, 10, 50, 40, SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateAllWindows();
    TRegionData Moved(Bounds(10, 10, 50, 40));
    Moved.Union(Bounds(100, 10, 50, 40));
    EXPECT_TRUE(Area().SameArea(Moved));

    // Hiding, and the caret coming and going.
    ShowWindow(b, SW_HIDE);
    EXPECT_TRUE(Area().SameArea(TRegionData(Bounds(200, 100, 60, 30))));
    CreateCaret(a, 0, 2, 10);
    SetCaretPos(4, 5);
    ShowCaret(a);
    // The window is now at 100, 10, so a caret at 4, 5 in it lies at 104, 15 on the screen.
    // Removing it must report the same rectangle.
    EXPECT_TRUE(Area().SameArea(TRegionData(Bounds(104, 15, 2, 10))));
    DestroyCaret();
    EXPECT_TRUE(Area().SameArea(TRegionData(Bounds(104, 15, 2, 10))));

    // A part of the screen as PNG; one outside it is refused.
    TSurface* Part = SurfaceFromPNG(ScreenToPNG(Bounds(100, 10, 20, 20)));
    EXPECT_EQ(SurfaceSize(Part).cx, 20);
    // Pixel 5, 5 of the part is 105, 15 on the screen, which the caret covered a moment ago, so
    // this relies on DestroyCaret above.
    EXPECT_EQ(SurfacePixel(Part, 5, 5), Red);
    FreeSurface(Part);
    EXPECT_THROW(ScreenToPNG(Bounds(-50, -50, 10, 10)), EWindowError);
}

TEST_F(WinsysPaintTest, AScrollBarLaidOutAnywhereMapsItsBoxToPositionsAndBack) {
    TScrollInfo Info;
    Info.nMin = 0;
    Info.nMax = 99;
    Info.nPage = 10;
    const TRect Bar = Bounds(5, 20, 16, 200);  // a vertical bar of a scroll bar control
    for (const Integer Pos : {0, 45, 90}) {
        SCOPED_TRACE(Pos);
        Info.nPos = Pos;
        const TScrollParts Parts = ScrollBarLayout(Bar, true, Info);
        EXPECT_EQ(Parts.LineUp, Bounds(5, 20, 16, 16));
        EXPECT_EQ(Parts.LineDown, Bounds(5, 204, 16, 16));
        // Two arrows of 16 leave 168 of the 200 pixels, from 36 to 204. The box takes the page's
        // share of the 100 positions: 168 * 10 / 100 is 16 in whole numbers.
        EXPECT_EQ(Parts.Track, Bounds(5, 36, 16, 168));
        EXPECT_EQ(Parts.Box.Height(), 168 * 10 / 100);
        // The box can travel 168 - 16 = 152 pixels for 90 steps, enough for each position to have
        // a top of its own, so the way back can be exact.
        EXPECT_EQ(ScrollPosAt(Bar, true, Info, Parts.Box.Top), Pos) << "the box where it is stands for the position";
    }
    EXPECT_EQ(ScrollPosAt(Bar, true, Info, -500), 0);
    // Points beyond the track are held to the ends. The last position is 99 - 10 + 1 = 90, where
    // the page shows 90 to 99.
    EXPECT_EQ(ScrollPosAt(Bar, true, Info, 5000), 90) << "the last position a page leaves";
    Info.nPage = 100;
    EXPECT_TRUE(IsRectEmpty(ScrollBarLayout(Bar, true, Info).Box)) << "nothing to scroll";

    // Disabled, the same bar has grey arrows and no box.
    Info.nPage = 10;
    Info.nPos = 0;
    TSurface* Surface = CreateSurface(30, 240);
    const HDC DC = CreateSurfaceDC(Surface, {0, 0}, TRegionData(TRect{0, 0, 30, 240}));
    PaintScrollBar(DC, Bar, true, Info, true);
    // Taken from the enabled layout and used for both paints: the same point must show the box
    // first and then the bare track, so the second paint has to cover the first.
    const TRect Box = ScrollBarLayout(Bar, true, Info).Box;
    const TPoint InBox{Box.Left + 8, Box.Top + 4};
    EXPECT_EQ(SurfacePixel(Surface, InBox.X, InBox.Y), GetSysColor(COLOR_BTNSHADOW));
    PaintScrollBar(DC, Bar, true, Info, false);
    EXPECT_EQ(SurfacePixel(Surface, InBox.X, InBox.Y), GetSysColor(COLOR_SCROLLBAR));
    // The DC draws on the surface, so it is deleted before the surface is freed.
    DeleteDC(DC);
    FreeSurface(Surface);
}
