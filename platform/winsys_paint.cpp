// Update regions, device contexts on window surfaces, the default painting of frames and
// backgrounds, and the composition of the screen.
#include <algorithm>

#include "platform/gdi.h"
#include "platform/rtlconsts.h"
#include "platform/theme.h"
#include "platform/winsys_internal.h"

namespace winsys {

namespace {

// The size comes from W.Rect, but its corner does not: a child's place on the root's surface is
// the one WindowOriginInRoot works out.
TRect WindowRectInRoot(const TWindowRecord& W) {
    const TPoint o = WindowOriginInRoot(W);
    return Bounds(o.X, o.Y, W.Rect.Width(), W.Rect.Height());
}

// ClientRectInWindow counts from the window's own corner, so the window's origin in the root is
// added to reach surface coordinates.
TRect ClientRectInRoot(const TWindowRecord& W) {
    const TPoint o = WindowOriginInRoot(W);
    return OffsetRect(ClientRectInWindow(W), o.X, o.Y);
}

// The part of W that shows in its root's surface (root coordinates): inside its ancestors'
// client areas, outside the siblings above it at every level and outside its own visible children.
TRegionData VisibleRegion(const TWindowRecord& W, bool ClientOnly) {
    // A window that does not show gets an empty region, so a device context made for it can draw
    // nothing.
    if (!IsShowing(W)) return {};
    TRect area = ClientOnly ? ClientRectInRoot(W) : WindowRectInRoot(W);
    // A child may reach beyond its parent, so its area is cut by the client area of every ancestor
    // up to the root.
    for (const TWindowRecord* p = W.Parent ? FindWindow(W.Parent) : nullptr; p;
         p = p->Parent ? FindWindow(p->Parent) : nullptr)
        area = IntersectRect(area, ClientRectInRoot(*p));
    TRegionData region(area);
    if (region.IsEmpty()) return region;
    // Children are listed topmost first, so the siblings before cur lie above it and the walk
    // stops at cur itself. The outer loop repeats this for each ancestor, since a window above the
    // parent covers W too. It ends at the root: top-level windows have surfaces of their own and
    // overlap only in ComposeScreen.
    for (const TWindowRecord* cur = &W; cur->Parent; cur = &Linked(cur->Parent)) {
        for (HWND sibling : Linked(cur->Parent).Children) {
            if (sibling == cur->Handle) break;
            const TWindowRecord& s = Linked(sibling);
            if (s.Style & WS_VISIBLE) region.Subtract(WindowRectInRoot(s));
        }
    }
    // The window's own visible children are cut out as well, so painting a parent cannot wipe out
    // what its children have drawn.
    for (HWND child : W.Children) {
        const TWindowRecord& c = Linked(child);
        if (c.Style & WS_VISIBLE) region.Subtract(WindowRectInRoot(c));
    }
    return region;
}

// Both client and window contexts draw on the root's surface and differ only in origin and clip.
// The clip is computed here once, so a context kept for long does not follow later moves. Limit
// must be in root coordinates, as VisibleRegion's result is.
HDC MakeDC(TWindowRecord& W, bool ClientOnly, const TRegionData* Limit) {
    TWindowRecord& root = Root(W);
    TRegionData clip = VisibleRegion(W, ClientOnly);
    if (Limit) clip.Intersect(*Limit);
    const TPoint origin = ClientOnly ? ClientRectInRoot(W).TopLeft() : WindowOriginInRoot(W);
    const HDC dc = CreateSurfaceDC(root.Surface, origin, clip);
    // This entry ties the context to its window: ReleaseDC, ReleaseDCsOf and WindowFromDC find it
    // here, while WatchDC notes the area in which pixels may change.
    State().DCs.emplace(dc, W.Handle);
    WatchDC(dc, root, clip.Bounds());
    return dc;
}

// The caption font, made once and kept for the run.
HFONT CaptionFont() {
    static HFONT font = [] {
        TLogFont lf = ThemeLogFont();
        lf.lfWeight = FW_BOLD;
        const HFONT f = CreateFontIndirect(lf);
        MakeStockObject(f);
        return f;
    }();
    return font;
}


void FillWith(HDC DC, const TRect& R, TColorRef Color) {
    const HBRUSH brush = CreateSolidBrush(Color);
    FillRect(DC, R, brush);
    DeleteObject(brush);
}

void FrameWith(HDC DC, const TRect& R, TColorRef Color) {
    const HBRUSH brush = CreateSolidBrush(Color);
    FrameRect(DC, R, brush);
    DeleteObject(brush);
}

// Sends WM_PAINT now when the window has something to paint; what the procedure leaves unpainted
// counts as painted, so that nothing asks for it for ever.
void PaintNow(HWND Wnd) {
    // A hidden window keeps its mark in NeedPaint and its update region, so it is painted once it
    // shows.
    TWindowRecord* w = FindWindow(Wnd);
    if (!w || !State().NeedPaint.count(Wnd) || !IsShowing(*w)) return;
    // BeginPaint raises PaintCount, so the count tells whether the procedure really painted. With
    // 4 before and 4 after, everything pending is dropped below; with 5, BeginPaint has taken the
    // old region, and whatever is pending now was added during painting and must stay. The record
    // is looked up again because the procedure may have destroyed the window.
    const Integer before = w->PaintCount;
    SendMessage(Wnd, WM_PAINT);
    if (TWindowRecord* after = FindWindow(Wnd); after && after->PaintCount == before) {
        after->Update.Clear();
        after->FramePending = after->ErasePending = after->InternalPaint = false;
        State().NeedPaint.erase(Wnd);
    }
}

// Gathers handles, not records, so that PaintNow can pass over a window destroyed by the painting
// of an earlier one. A hidden window ends the walk for its whole subtree.
void CollectShowingTree(TWindowRecord& W, std::vector<HWND>& Out) {
    if (!IsShowing(W)) return;
    Out.push_back(W.Handle);
    // Children beneath first, so that the window above paints last.
    for (auto it = W.Children.rbegin(); it != W.Children.rend(); ++it) CollectShowingTree(Linked(*it), Out);
}

// RootArea is in root coordinates, null meaning everything, while each window's Update is kept in
// its own client coordinates. An area {100,100,200,200} over a client area that starts at
// (150,120) and reaches past the area's far corner adds {0,0,50,80} to that window.
void InvalidateTree(TWindowRecord& W, const TRect* RootArea, bool Erase, bool Frame) {
    // Children show only inside their parent, so a window outside the area has nothing there.
    if (RootArea && IsRectEmpty(IntersectRect(*RootArea, WindowRectInRoot(W)))) return;
    const TRect client = ClientRectInRoot(W);
    const TRect area = RootArea ? IntersectRect(*RootArea, client) : client;
    if (!IsRectEmpty(area)) W.Update.Union(OffsetRect(area, -client.Left, -client.Top));
    W.ErasePending |= Erase;
    // A window whose client area fills it has no frame to paint. Otherwise the frame is marked
    // only if the area reaches outside the client area, so a change wholly inside it causes no
    // WM_NCPAINT.
    if (Frame && !(ClientRectInWindow(W) == TRect{0, 0, W.Rect.Width(), W.Rect.Height()})) {
        const TRect whole = WindowRectInRoot(W);
        TRegionData frame(RootArea ? IntersectRect(*RootArea, whole) : whole);
        frame.Subtract(client);
        if (!frame.IsEmpty()) W.FramePending = true;
    }
    MarkNeedPaint(W);
    for (HWND c : W.Children) InvalidateTree(Linked(c), RootArea, Erase, Frame);
}

}  // namespace

// Keeps NeedPaint in step with the record, so it must follow every change to Update, FramePending
// or InternalPaint. ErasePending alone is no reason to paint: the background is erased only as
// part of BeginPaint.
void MarkNeedPaint(TWindowRecord& W) {
    if (!W.Update.IsEmpty() || W.FramePending || W.InternalPaint)
        State().NeedPaint.insert(W.Handle);
    else
        State().NeedPaint.erase(W.Handle);
}

void InvalidateRootArea(TWindowRecord& RootWindow, const TRect& Area) {
    InvalidateTree(RootWindow, &Area, true, true);
}

// The region is replaced, not joined, as the whole client area covers whatever was pending. Unlike
// InvalidateTree, this leaves the children alone.
void InvalidateWhole(TWindowRecord& W, bool Frame) {
    const TRect client = ClientRectInWindow(W);
    W.Update = TRegionData(TRect{0, 0, client.Width(), client.Height()});
    W.ErasePending = true;
    if (Frame && !(client == TRect{0, 0, W.Rect.Width(), W.Rect.Height()})) W.FramePending = true;
    MarkNeedPaint(W);
}

// A window of zero width or height still gets a surface of at least one pixel each way;
// ResizeSurfaceOf keeps to the same minimum. An existing surface is kept.
void CreateSurfaceFor(TWindowRecord& W) {
    if (!W.Surface) W.Surface = CreateSurface(std::max(W.Rect.Width(), 1), std::max(W.Rect.Height(), 1));
}

void FreeSurfaceOf(TWindowRecord& W) {
    if (W.Surface) FreeSurface(std::exchange(W.Surface, nullptr));
}

void ResizeSurfaceOf(TWindowRecord& W) {
    if (W.Surface) ResizeSurface(W.Surface, std::max(W.Rect.Width(), 1), std::max(W.Rect.Height(), 1));
}

// UnwatchDC comes along with each deletion so that what was drawn still counts as a screen change.
// A later ReleaseDC of such a context finds no entry and returns 0.
void ReleaseDCsOf(HWND Wnd) {
    auto& dcs = State().DCs;
    for (auto it = dcs.begin(); it != dcs.end();) {
        if (it->second == Wnd) {
            UnwatchDC(it->first);
            DeleteDC(it->first);
            it = dcs.erase(it);
        } else {
            ++it;
        }
    }
}

// Contexts on the screen are those stored with owner 0 by GetDC. They are never watched, so they
// are only deleted, and this happens before the surface they draw on is freed.
void FreeScreen() {
    auto& s = State();
    for (auto it = s.DCs.begin(); it != s.DCs.end();) {
        if (it->second == 0) {
            DeleteDC(it->first);
            it = s.DCs.erase(it);
        } else {
            ++it;
        }
    }
    if (s.Screen) FreeSurface(std::exchange(s.Screen, nullptr));
}

namespace {
// A box's sign in the caption, with the pen selected: a cross, a window (two when maximised, for
// restoring), a bar at the bottom, a question mark.
void PaintCaptionBox(HDC DC, const TCaptionBox& Box, bool Maximized) {
    const TRect& b = Box.Rect;
    // The sign keeps a third of the box's height clear on every side: a box {100,0,130,30} gives
    // an inset of 10 and the sign {110,10,120,20}.
    const Integer inset = b.Height() / 3;
    const TRect sign{b.Left + inset, b.Top + inset, b.Right - inset, b.Bottom - inset};
    switch (Box.Hit) {
        case HTCLOSE:
            // LineTo leaves out its end point, as in GDI, so both strokes aim one pixel beyond the
            // sign. For {110,10,120,20} the first runs from (110,10) to (119,19), the second from
            // (119,10) to (110,19), which makes the cross symmetrical.
            MoveToEx(DC, sign.Left, sign.Top);
            LineTo(DC, sign.Right, sign.Bottom);
            MoveToEx(DC, sign.Right - 1, sign.Top);
            LineTo(DC, sign.Left - 1, sign.Bottom);
            break;
        case HTMAXBUTTON:
            if (Maximized) {
                Rectangle(DC, sign.Left + 2, sign.Top, sign.Right, sign.Bottom - 2);
                Rectangle(DC, sign.Left, sign.Top + 2, sign.Right - 2, sign.Bottom);
            } else {
                Rectangle(DC, sign.Left, sign.Top, sign.Right, sign.Bottom);
            }
            break;
        case HTMINBUTTON:
            MoveToEx(DC, sign.Left, sign.Bottom - 1);
            LineTo(DC, sign.Right, sign.Bottom - 1);
            break;
        case HTHELP: {
            TRect r = b;
            DrawText(DC, "?", r, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
            break;
        }
        default: break;
    }
}
}  // namespace

// Paints from the back forward: face colour over everything, then border, client edge, scroll bars
// and caption. Later steps draw over earlier ones, so the order matters. A window without a frame
// returns before a context is made.
void PaintFrame(TWindowRecord& W) {
    const TRect whole{0, 0, W.Rect.Width(), W.Rect.Height()};
    const TRect client = ClientRectInWindow(W);
    if (client == whole) return;
    const HWND h = W.Handle;
    const HDC dc = GetWindowDC(h);
    // The fill below covers the whole window, so the client area has to be taken out of the clip
    // first or its contents would be lost.
    ExcludeClipRect(dc, client.Left, client.Top, client.Right, client.Bottom);
    const bool active = !W.Parent && State().Active == W.Handle;  // a child's frame never takes the accent
    FillWith(dc, whole, GetSysColor(COLOR_BTNFACE));
    if (W.Style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) FrameWith(dc, whole, active ? Theme().Accent : Theme().Border);
    if (W.ExStyle & WS_EX_CLIENTEDGE) {
        // The scroll bars lie between the client area and the edge, so the edge is widened to
        // enclose them. With an edge of 2, a vertical bar of 16 and the client area {2,2,100,80},
        // it becomes {0,0,118,82}.
        TRect edge = InflateRect(client, ClientEdgeWidth(), ClientEdgeWidth());
        if (W.Style & WS_VSCROLL) edge.Right += ScrollBarWidth();
        if (W.Style & WS_HSCROLL) edge.Bottom += ScrollBarWidth();
        FrameWith(dc, edge, GetSysColor(COLOR_BTNSHADOW));
        FrameWith(dc, InflateRect(edge, -1, -1), GetSysColor(COLOR_3DLIGHT));
    }
    for (Integer bar : {SB_HORZ, SB_VERT})
        if (const TRect r = ScrollBarRect(W, bar); !IsRectEmpty(r)) PaintScrollBar(dc, r, bar == SB_VERT, W.Scroll[bar]);
    if (const TRect caption = CaptionRect(W); !IsRectEmpty(caption)) {
        FillWith(dc, caption, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        const TColorRef textColor = GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, textColor);
        const HGDIOBJ oldFont = SelectObject(dc, CaptionFont());
        const std::vector<TCaptionBox> boxes = CaptionBoxes(W);
        TRect text = caption;
        text.Left += 6;
        // The last box is taken as the leftmost one, so a long title is shortened with an ellipsis
        // before it runs under the boxes.
        if (!boxes.empty()) text.Right = boxes.back().Rect.Left;
        DrawText(dc, W.Text, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        const HPEN pen = CreatePen(PS_SOLID, 1, textColor);
        const HGDIOBJ oldPen = SelectObject(dc, pen);
        const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        for (const TCaptionBox& box : boxes) PaintCaptionBox(dc, box, (W.Style & WS_MAXIMIZE) != 0);
        // The former objects go back in before the pen is deleted, because a pen must not be
        // deleted while a context has it selected.
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldFont);
        DeleteObject(pen);
    }
    ReleaseDC(h, dc);
}

// Expects a context with its origin at the client area, hence the rectangle from 0,0. Given
// BeginPaint's context, the clip confines the fill to the part being updated.
void EraseBackground(TWindowRecord& W, HDC DC) {
    const TRect client = ClientRectInWindow(W);
    FillWith(DC, TRect{0, 0, client.Width(), client.Height()}, W.Class->Class.Background);
}

}  // namespace winsys

using namespace winsys;

// ---------------------------------------------------------------------------------------------
// Update regions

bool InvalidateRect(HWND Wnd, const TRect* Rect, bool Erase) {
    TWindowRecord& w = Window(Wnd);
    const TRect client = GetClientRect(Wnd);
    const TRect r = Rect ? IntersectRect(*Rect, client) : client;
    if (!IsRectEmpty(r)) w.Update.Union(r);
    // An earlier request to erase stays in force even if this call passes false; only painting or
    // validating takes it back.
    w.ErasePending |= Erase;
    MarkNeedPaint(w);
    return true;
}

bool InvalidateRgn(HWND Wnd, const TRegionData& Region, bool Erase) {
    TWindowRecord& w = Window(Wnd);
    // Works on a copy because Intersect changes the region in place and the caller's must stay as
    // it is.
    TRegionData r = Region;
    r.Intersect(GetClientRect(Wnd));
    w.Update.Union(r);
    w.ErasePending |= Erase;
    MarkNeedPaint(w);
    return true;
}

bool ValidateRect(HWND Wnd, const TRect* Rect) {
    TWindowRecord& w = Window(Wnd);
    if (Rect)
        w.Update.Subtract(*Rect);
    else
        w.Update.Clear();
    // The request to erase goes only when no area is left to erase. A pending frame is untouched,
    // so the window may still be marked for painting.
    if (w.Update.IsEmpty()) w.ErasePending = false;
    MarkNeedPaint(w);
    return true;
}

bool GetUpdateRect(HWND Wnd, TRect& Rect, bool) {
    TWindowRecord& w = Window(Wnd);
    // The bounding box can take in parts that need no painting: {0,0,10,10} and {50,50,60,60} give
    // {0,0,60,60}. GetUpdateRegion returns the exact region.
    Rect = w.Update.Bounds();
    return !w.Update.IsEmpty();
}

TRegionData GetUpdateRegion(HWND Wnd) {
    return Window(Wnd).Update;
}

bool UpdateWindow(HWND Wnd) {
    Window(Wnd);
    PaintNow(Wnd);
    return true;
}

// The flags are handled in a fixed order: invalidate, validate, then paint, so painting at once
// already sees the new region.
bool RedrawWindow(HWND Wnd, const TRect* Update, Cardinal Flags) {
    TWindowRecord& w = Window(Wnd);
    const bool children = (Flags & RDW_ALLCHILDREN) != 0;
    if (Flags & RDW_INVALIDATE) {
        const TPoint origin = WindowOriginInRoot(w);
        const TRect client = ClientRectInWindow(w);
        // Update is in client coordinates and InvalidateTree wants root coordinates. With the
        // window at (100,50) and its client area at (4,24) inside it, {0,0,10,10} becomes
        // {104,74,114,84}. Without Update the whole window is meant, frame included, so that the
        // frame can be marked too.
        const TRect area = Update ? OffsetRect(*Update, origin.X + client.Left, origin.Y + client.Top)
                                  : TRect{origin.X, origin.Y, origin.X + w.Rect.Width(), origin.Y + w.Rect.Height()};
        const bool erase = (Flags & RDW_ERASE) != 0;
        const bool frame = (Flags & RDW_FRAME) != 0;
        if (children) {
            InvalidateTree(w, &area, erase, frame);
        } else {
            InvalidateRect(Wnd, Update, erase);
            if (frame) {
                // Here the frame is marked whatever Update covers, whereas InvalidateTree marks it
                // only where the area touches it.
                w.FramePending = !(client == TRect{0, 0, w.Rect.Width(), w.Rect.Height()});
                MarkNeedPaint(w);
            }
        }
    }
    if (Flags & RDW_VALIDATE) ValidateRect(Wnd, Update);
    if (Flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        std::vector<HWND> tree;
        if (children)
            CollectShowingTree(w, tree);
        else
            tree.push_back(Wnd);
        for (HWND h : tree) PaintNow(h);
    }
    return true;
}

// The top-level list runs from the top down and is walked backwards, so lower windows paint first.
// The order is collected before any painting because window procedures may change the lists.
void UpdateAllWindows() {
    CheckThread();
    auto& s = State();
    std::vector<HWND> order;
    for (auto it = s.TopLevel.rbegin(); it != s.TopLevel.rend(); ++it) CollectShowingTree(Linked(*it), order);
    for (HWND h : order) PaintNow(h);
}

// ---------------------------------------------------------------------------------------------
// Painting and device contexts

HDC BeginPaint(HWND Wnd, TPaintStruct& Paint) {
    TWindowRecord& w = Window(Wnd);
    // Counted before anything is sent, since PaintNow relies on it to see that the procedure came
    // here.
    w.PaintCount++;
    if (w.FramePending) {
        // Cleared before the message goes out, so that a frame invalidated again while it is
        // handled stays pending.
        w.FramePending = false;
        SendMessage(Wnd, WM_NCPAINT, 1);
    }
    // The handler of WM_NCPAINT may have destroyed the window, so w is not used after it.
    TWindowRecord* alive = FindWindow(Wnd);
    if (!alive) throw EWindowError(Fmt(rtl::SStaleWindowHandle, {IntToHex(Wnd, 8)}));
    // The pending state is taken out before WM_ERASEBKGND is sent. Whatever the handlers
    // invalidate from here on gathers in a fresh region and leads to another WM_PAINT.
    const TRegionData update = std::exchange(alive->Update, TRegionData());
    const bool erase = std::exchange(alive->ErasePending, false);
    alive->InternalPaint = false;
    MarkNeedPaint(*alive);
    TRegionData limit = update;
    const TRect client = ClientRectInRoot(*alive);
    limit.Offset(client.Left, client.Top);
    Paint = {};
    Paint.hdc = MakeDC(*alive, true, &limit);
    Paint.rcPaint = update.Bounds();
    // A result of 0 means the handler did not erase, and fErase passes that task on to the
    // painter. With no erase pending it stays false.
    if (erase) Paint.fErase = SendMessage(Wnd, WM_ERASEBKGND, static_cast<WPARAM>(Paint.hdc)) == 0;
    return Paint.hdc;
}

bool EndPaint(HWND Wnd, const TPaintStruct& Paint) {
    // Only the context is given back. The update region was emptied in BeginPaint, so anything
    // invalidated since then remains pending.
    return ReleaseDC(Wnd, Paint.hdc) != 0;
}

HDC GetDC(HWND Wnd) {
    if (!Wnd) {
        CheckThread();
        auto& s = State();
        // The screen surface is made on first need. What is drawn through this context lasts only
        // until the next ComposeScreen, which fills the whole surface anew.
        if (!s.Screen) ComposeScreen();
        const HDC dc = CreateSurfaceDC(s.Screen, {0, 0}, TRegionData(TRect{0, 0, s.ScreenSize.cx, s.ScreenSize.cy}));
        s.DCs.emplace(dc, 0);
        return dc;
    }
    return MakeDC(Window(Wnd), true, nullptr);
}

HDC GetWindowDC(HWND Wnd) {
    if (!Wnd) return GetDC(0);
    return MakeDC(Window(Wnd), false, nullptr);
}

Integer ReleaseDC(HWND Wnd, HDC DC) {
    CheckThread();
    auto& dcs = State().DCs;
    // Wnd must be the window the context was made for, or 0 for one on the screen; a mismatch
    // leaves the context alone.
    auto it = dcs.find(DC);
    // A DC that was released already (its window went first) is no error: canvases release late.
    if (it == dcs.end() || it->second != Wnd) return 0;
    UnwatchDC(DC);
    DeleteDC(DC);
    dcs.erase(it);
    return 1;
}

HWND WindowFromDC(HDC DC) noexcept {
    auto& dcs = State().DCs;
    auto it = dcs.find(DC);
    // The result 0 stands both for a context on the screen and for one that is not known here.
    return it == dcs.end() ? 0 : it->second;
}

// ---------------------------------------------------------------------------------------------
// The screen

void SetScreenSize(Integer Width, Integer Height) {
    CheckThread();
    // Checked before anything is stored, so a refused size leaves the old one in force.
    if (Width <= 0 || Height <= 0 || Width > MaxSurfaceSide || Height > MaxSurfaceSide)
        throw EWindowError(Fmt(rtl::SBadScreenSize, {IntToStr(Width), IntToStr(Height)}));
    auto& s = State();
    s.ScreenSize = {Width, Height};
    if (s.Screen) ResizeSurface(s.Screen, Width, Height);
}

TSize GetScreenSize() noexcept {
    return State().ScreenSize;
}

TSurface* GetWindowSurface(HWND Wnd) {
    return Root(Window(Wnd)).Surface;
}

namespace winsys {
// Where the caret shows on the screen: over its owner's visible part, under the windows above.
static TRegionData CaretScreenArea() {
    // The caret's place is turned from client to root and then to screen coordinates. With the
    // root at (200,100), the client area at (4,24), the caret at (10,5) and a size of 1 by 16, it
    // is {14,29,15,45} in the root and {214,129,215,145} on the screen. Windows before the root in
    // TopLevel lie above it and are cut out.
    auto& s = State();
    TWindowRecord* owner = FindWindow(s.CaretOwner);
    if (!owner || !IsCaretShown()) return {};
    TWindowRecord& root = Root(*owner);
    const TRect client = ClientRectInRoot(*owner);
    TRegionData area = VisibleRegion(*owner, true);
    area.Intersect(Bounds(client.Left + s.CaretPos.X, client.Top + s.CaretPos.Y, s.CaretSize.cx, s.CaretSize.cy));
    area.Offset(root.Rect.Left, root.Rect.Top);
    for (auto it = s.TopLevel.begin(); it != s.TopLevel.end() && *it != root.Handle; ++it)
        if (const TWindowRecord& above = Linked(*it); IsShowing(above)) area.Subtract(above.Rect);
    return area;
}

TRect CaretScreenRect() { return CaretScreenArea().Bounds(); }
}  // namespace winsys

// Builds the picture anew from the bottom window to the top one, then adds the caret and last the
// drag image, which lies over all. It sends no paint messages, so pending updates do not show
// until they have been painted. The surface returned belongs to the window system and is reused by
// the next call.
const TSurface* ComposeScreen() {
    CheckThread();
    auto& s = State();
    if (!s.Screen) s.Screen = CreateSurface(s.ScreenSize.cx, s.ScreenSize.cy);
    FillSurface(s.Screen, TRect{0, 0, s.ScreenSize.cx, s.ScreenSize.cy}, GetSysColor(COLOR_BACKGROUND));
    for (auto it = s.TopLevel.rbegin(); it != s.TopLevel.rend(); ++it) {
        TWindowRecord& w = Linked(*it);
        if (!IsShowing(w)) continue;
        CopySurface(s.Screen, w.Rect.TopLeft(), w.Surface, TRect{0, 0, w.Rect.Width(), w.Rect.Height()});
    }
    const TRegionData caret = CaretScreenArea();
    for (const TRect& r : caret.Rects()) FillSurface(s.Screen, r, 0);
    ComposeDragImage(s.Screen);
    return s.Screen;
}

std::string ScreenToPNG() {
    return SurfaceToPNG(ComposeScreen());
}

std::string ScreenToPNG(const TRect& Part) {
    const TSurface* screen = ComposeScreen();
    // A part that reaches over the border is cut: on a screen of 800 by 600, {700,500,900,700}
    // gives {700,500,800,600}. Only a part with nothing left is an error.
    const TRect part = IntersectRect(Part, TRect{0, 0, State().ScreenSize.cx, State().ScreenSize.cy});
    if (IsRectEmpty(part))
        throw EWindowError(Fmt(rtl::SScreenPartOutside, {IntToStr(Part.Left), IntToStr(Part.Top), IntToStr(Part.Right),
                                                         IntToStr(Part.Bottom)}));
    return SurfaceToPNG(screen, &part);
}

void SaveScreenToPNG(const String& FileName) {
    SaveSurfaceToPNG(ComposeScreen(), FileName);
}

// ---------------------------------------------------------------------------------------------
// Scroll bars

// The track, the two arrow squares with their arrows, and the box.
void PaintScrollBar(HDC DC, const TRect& Bar, bool Vertical, const TScrollInfo& Info, bool Enabled) {
    if (IsRectEmpty(Bar)) return;
    const TScrollParts parts = ScrollBarLayout(Bar, Vertical, Info);
    // Without a box, or when disabled, the bar keeps its track and arrows, but the arrows turn
    // grey.
    const bool box = Enabled && !IsRectEmpty(parts.Box);
    FillWith(DC, Bar, GetSysColor(COLOR_SCROLLBAR));
    const TColorRef arrowColor = box ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT);
    const HBRUSH brush = CreateSolidBrush(arrowColor);
    const HPEN pen = CreatePen(PS_SOLID, 1, arrowColor);
    const HGDIOBJ oldBrush = SelectObject(DC, brush);
    const HGDIOBJ oldPen = SelectObject(DC, pen);
    for (const bool first : {true, false}) {
        const TRect a = first ? parts.LineUp : parts.LineDown;
        FillWith(DC, a, GetSysColor(COLOR_BTNFACE));
        // The arrow is sized by a fifth of the square's longer side. A square {0,0,20,20} gives
        // the centre (10,10) and d = 4, so the upward arrow has the corners (10,6), (6,12) and
        // (14,12), and the downward one (10,14), (6,8) and (14,8).
        const Integer cx = (a.Left + a.Right) / 2, cy = (a.Top + a.Bottom) / 2, d = std::max(a.Width(), a.Height()) / 5;
        TPoint tri[3];
        if (Vertical)
            tri[0] = {cx, first ? cy - d : cy + d}, tri[1] = {cx - d, first ? cy + d / 2 : cy - d / 2},
            tri[2] = {cx + d, first ? cy + d / 2 : cy - d / 2};
        else
            tri[0] = {first ? cx - d : cx + d, cy}, tri[1] = {first ? cx + d / 2 : cx - d / 2, cy - d},
            tri[2] = {first ? cx + d / 2 : cx - d / 2, cy + d};
        Polygon(DC, tri, 3);
    }
    SelectObject(DC, oldPen);
    SelectObject(DC, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    // The box is drawn 2 pixels narrower on each side across the bar but at full length along it,
    // so its ends still show the exact scroll position.
    if (box) FillWith(DC, InflateRect(parts.Box, Vertical ? -2 : 0, Vertical ? 0 : -2), GetSysColor(COLOR_BTNSHADOW));
}
