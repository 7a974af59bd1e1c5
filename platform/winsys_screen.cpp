// What changed on the screen since its watcher last asked, and the drag image over the windows.
//
// A window's pixels change only through device contexts on its root's surface, so every DC handed
// out is noted with the bounds it may draw in; when it is given back that area counts as changed.
// A DC still out when the watcher asks (a canvas keeps one between uses) counts where its pixels
// differ from what the watcher saw last, so an idle screen stays quiet. The rest is compared with
// what the watcher saw last: the showing top-level windows (place and z-order), the caret, the drag
// image and the screen size.
#include <algorithm>
#include <string>

#include "platform/gdi.h"
#include "platform/winsys_internal.h"

namespace winsys {

namespace {

// The pixels of a DC's area on its root's surface, row after row.
std::string PixelsOf(const TWindowRecord& Root, const TRect& Area) {
    std::string pixels;
    if (!Root.Surface) return pixels;
    const TSize size = SurfaceSize(Root.Surface);
    const TRect r = IntersectRect(Area, TRect{0, 0, size.cx, size.cy});
    if (IsRectEmpty(r)) return pixels;
    pixels.reserve(static_cast<std::size_t>(r.Width()) * 4 * static_cast<std::size_t>(r.Height()));
    for (Integer y = r.Top; y < r.Bottom; ++y) {
        const auto* row = reinterpret_cast<const char*>(SurfaceRow(static_cast<const TSurface*>(Root.Surface), y));
        pixels.append(row + r.Left * 4, static_cast<std::size_t>(r.Width()) * 4);
    }
    return pixels;
}

// A DC's area counts as changed unless its pixels are still what the watcher saw while it was out.
void NoteDrawArea(TState::TDrawArea& A, TRegionData& Changed) {
    TWindowRecord* root = FindWindow(A.Root);
    if (!root || IsRectEmpty(A.Area)) return;
    std::string now = PixelsOf(*root, A.Area);
    if (!A.Seen.empty() && now == A.Seen) return;
    A.Seen = std::move(now);
    Changed.Union(OffsetRect(A.Area, root->Rect.Left, root->Rect.Top));
}

std::vector<TState::TShownWindow> ShownWindows() {
    std::vector<TState::TShownWindow> shown;
    const auto& s = State();
    for (auto it = s.TopLevel.rbegin(); it != s.TopLevel.rend(); ++it)
        if (const TWindowRecord& w = Linked(*it); IsShowing(w)) shown.push_back({w.Handle, w.Rect});
    return shown;
}

TRect DragImageRect() {
    const auto& s = State();
    if (!s.DragImage) return {};
    const TSize size = SurfaceSize(s.DragImage);
    return Bounds(s.DragImagePos.X - s.DragImageHotSpot.X, s.DragImagePos.Y - s.DragImageHotSpot.Y, size.cx, size.cy);
}

}  // namespace

void WatchDC(HDC DC, const TWindowRecord& Root, const TRect& Area) { State().Watch.Drawing[DC] = {Root.Handle, Area, {}}; }

void UnwatchDC(HDC DC) {
    auto& drawing = State().Watch.Drawing;
    auto it = drawing.find(DC);
    if (it == drawing.end()) return;
    NoteDrawArea(it->second, State().Watch.Changed);
    drawing.erase(it);
}

void ComposeDragImage(TSurface* Screen) {
    auto& s = State();
    if (!s.DragImage) return;
    const TRect r = DragImageRect();
    const HDC dc = CreateSurfaceDC(Screen, {0, 0}, TRegionData(TRect{0, 0, s.ScreenSize.cx, s.ScreenSize.cy}));
    AlphaDrawSurface(dc, r, s.DragImage, TRect{0, 0, r.Width(), r.Height()});
    DeleteDC(dc);
}

void ResetScreenWatch() {
    auto& s = State();
    if (s.DragImage) FreeSurface(std::exchange(s.DragImage, nullptr));
    s.DragImageHotSpot = s.DragImagePos = {};
    s.Watch = {};
}

}  // namespace winsys

using namespace winsys;

std::vector<TRect> TakeScreenChanges() {
    CheckThread();
    auto& s = State();
    auto& watch = s.Watch;
    const TRect screen{0, 0, s.ScreenSize.cx, s.ScreenSize.cy};
    TRegionData changed = std::exchange(watch.Changed, TRegionData());
    if (watch.Size != s.ScreenSize) changed.Union(screen);
    watch.Size = s.ScreenSize;
    // A DC still out may have drawn already.
    for (auto& [dc, area] : watch.Drawing) NoteDrawArea(area, changed);

    // A window that moved, came, went or changed its place in the z-order: where it was and is.
    // (A few top-level windows: looking them up one by one is cheap.)
    std::vector<TState::TShownWindow> shown = ShownWindows();
    if (shown != watch.Shown) {
        auto find = [](const std::vector<TState::TShownWindow>& In, HWND Wnd) {
            return std::find_if(In.begin(), In.end(), [Wnd](const TState::TShownWindow& W) { return W.Wnd == Wnd; });
        };
        std::vector<HWND> oldOrder, newOrder;  // the windows in both, bottom to top
        for (const auto& w : watch.Shown) {
            auto now = find(shown, w.Wnd);
            if (now == shown.end() || !(now->Rect == w.Rect)) {
                changed.Union(w.Rect);
                if (now != shown.end()) changed.Union(now->Rect);
            }
            if (now != shown.end()) oldOrder.push_back(w.Wnd);
        }
        for (const auto& w : shown) {
            if (find(watch.Shown, w.Wnd) == watch.Shown.end())
                changed.Union(w.Rect);
            else
                newOrder.push_back(w.Wnd);
        }
        for (std::size_t i = 0; i < newOrder.size(); ++i)
            if (newOrder[i] != oldOrder[i]) changed.Union(find(shown, newOrder[i])->Rect);
        watch.Shown = std::move(shown);
    }
    for (auto [seen, now] : {std::pair{&watch.Caret, CaretScreenRect()}, std::pair{&watch.DragImage, DragImageRect()}}) {
        if (*seen == now) continue;
        changed.Union(*seen);
        changed.Union(now);
        *seen = now;
    }
    changed.Intersect(screen);
    return changed.Rects();
}

void SetScreenDragImage(const TSurface* Image, TPoint HotSpot) {
    CheckThread();
    auto& s = State();
    if (s.DragImage) FreeSurface(std::exchange(s.DragImage, nullptr));
    if (!Image) return;
    const TSize size = SurfaceSize(Image);
    s.DragImage = CreateSurface(size.cx, size.cy);
    const Integer rowBytes = size.cx * 4;
    for (Integer y = 0; y < size.cy; ++y) std::copy_n(SurfaceRow(Image, y), rowBytes, SurfaceRow(s.DragImage, y));
    SurfaceChanged(s.DragImage);
    s.DragImageHotSpot = HotSpot;
}

void MoveScreenDragImage(TPoint ScreenPos) {
    CheckThread();
    State().DragImagePos = ScreenPos;
}

bool HasScreenDragImage() noexcept { return State().DragImage != nullptr; }
