// The ToolWin unit: tool windows, their drag-dock object and the tool dock form.
#include "platform/toolwin.h"

#include "platform/classreg.h"
#include "platform/controls_internal.h"
#include "platform/stdctrls.h"
#include "platform/theme.h"

// ---------------------------------------------------------------------------------------------
// TToolWindow

TToolWindow::TToolWindow(TComponent* AOwner) : TWinControl(AOwner) {
    SetColor(clBtnFace);  // the face of tool bars, not a window's white
    // Floated out of a dock site, a tool window lives in a tool dock form.
    SetFloatingDockSiteClass(TToolDockForm::StaticClass());
}

TToolWindow::~TToolWindow() {
    // A drag of this window ends here, while its dock object is still there.
    controls_detail::DragForget(this);
}

void TToolWindow::Publish(TClassBuilder<TToolWindow>& c) {
    c.Property<&TToolWindow::GetEdgeBorders, &TToolWindow::SetEdgeBorders>("EdgeBorders")
        .Default(TEdgeBorders{ebLeft, ebTop, ebRight, ebBottom}.Bits());
    c.Property<&TToolWindow::GetEdgeInner, &TToolWindow::SetEdgeInner>("EdgeInner").Default(esRaised);
    c.Property<&TToolWindow::GetEdgeOuter, &TToolWindow::SetEdgeOuter>("EdgeOuter").Default(esLowered);
    PublishInherited(c, igAlign | igColor | igDocking | igFont);
}

void TToolWindow::EdgesChanged() {
    Realign();
    Invalidate();
}

void TToolWindow::SetEdgeBorders(TEdgeBorders Value) {
    if (Value == FEdgeBorders) return;
    FEdgeBorders = Value;
    EdgesChanged();
}

void TToolWindow::SetEdgeInner(TEdgeStyle Value) {
    if (Value == FEdgeInner) return;
    FEdgeInner = Value;
    EdgesChanged();
}

void TToolWindow::SetEdgeOuter(TEdgeStyle Value) {
    if (Value == FEdgeOuter) return;
    FEdgeOuter = Value;
    EdgesChanged();
}

TRect TToolWindow::EdgeInsets() const noexcept {
    const Integer W = (FEdgeOuter != esNone ? 1 : 0) + (FEdgeInner != esNone ? 1 : 0);
    return {FEdgeBorders.Contains(ebLeft) ? W : 0, FEdgeBorders.Contains(ebTop) ? W : 0,
            FEdgeBorders.Contains(ebRight) ? W : 0, FEdgeBorders.Contains(ebBottom) ? W : 0};
}

void TToolWindow::AdjustClientRect(TRect& Rect) {
    TWinControl::AdjustClientRect(Rect);
    const TRect E = EdgeInsets();
    Rect = {Rect.Left + E.Left, Rect.Top + E.Top, Rect.Right - E.Right, Rect.Bottom - E.Bottom};
}

namespace {
// The theme's colours of one edge ring: {top and left, bottom and right}. A raised edge is lit
// from the top left; a lowered one the other way round. The outer ring is the stronger one.
std::pair<Integer, Integer> EdgeColors(TEdgeStyle Style, bool Outer) {
    const Integer Light = Outer ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT;
    const Integer Dark = Outer ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW;
    if (Style == esRaised) return {Light, Dark};
    return {Outer ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW, Outer ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT};
}
}  // namespace

void TToolWindow::PaintWindow(HDC DC) {
    TWinControl::PaintWindow(DC);
    // The edges lie around the client area, inside the border the window's bevels leave.
    TRect R = GetClientRect();
    R = InflateRect(R, -GetBorderWidth(), -GetBorderWidth());
    auto Ring = [&](TEdgeStyle Style, bool Outer) {
        if (Style == esNone) return;
        const auto [TopLeft, BottomRight] = EdgeColors(Style, Outer);
        if (FEdgeBorders.Contains(ebLeft)) FillRect(DC, {R.Left, R.Top, R.Left + 1, R.Bottom}, GetSysColorBrush(TopLeft));
        if (FEdgeBorders.Contains(ebTop)) FillRect(DC, {R.Left, R.Top, R.Right, R.Top + 1}, GetSysColorBrush(TopLeft));
        if (FEdgeBorders.Contains(ebRight))
            FillRect(DC, {R.Right - 1, R.Top, R.Right, R.Bottom}, GetSysColorBrush(BottomRight));
        if (FEdgeBorders.Contains(ebBottom))
            FillRect(DC, {R.Left, R.Bottom - 1, R.Right, R.Bottom}, GetSysColorBrush(BottomRight));
        R = {R.Left + (FEdgeBorders.Contains(ebLeft) ? 1 : 0), R.Top + (FEdgeBorders.Contains(ebTop) ? 1 : 0),
             R.Right - (FEdgeBorders.Contains(ebRight) ? 1 : 0), R.Bottom - (FEdgeBorders.Contains(ebBottom) ? 1 : 0)};
    };
    Ring(FEdgeOuter, true);
    Ring(FEdgeInner, false);
}

void TToolWindow::DoStartDock(TDragDockObject*& DragObject) {
    TWinControl::DoStartDock(DragObject);
    if (DragObject) return;  // the handler gave one of its own
    FDockObject = std::make_unique<TToolDockObject>(this);
    DragObject = FDockObject.get();
}

// ---------------------------------------------------------------------------------------------
// TToolDockObject

TToolDockObject::TToolDockObject(TControl* AControl) : TDragDockObject(AControl) {}

// ---------------------------------------------------------------------------------------------
// TToolDockForm

TToolDockForm::TToolDockForm(TComponent* AOwner) : TCustomDockForm(AOwner) { FBorderStyle = bsToolWindow; }

void TToolDockForm::DockDrop(TDragDockObject* Source, Integer X, Integer Y) {
    TControl* Client = Source ? Source->GetControl() : nullptr;
    const TSize Size = Client ? TSize{Client->GetWidth(), Client->GetHeight()} : TSize{};
    TCustomDockForm::DockDrop(Source, X, Y);
    // The form fits the control it holds, which keeps its size floating; measured with the
    // window's frame, so once the window is there.
    if (!Client) return;
    HandleNeeded();
    SetClientWidth(Size.cx);
    SetClientHeight(Size.cy);
}

// ---------------------------------------------------------------------------------------------
// Start-up

void ToolWinInitialization() {
    RegisterClass(TToolWindow::StaticClass());
    RegisterClass(TToolDockForm::StaticClass());
}

void ToolWinFinalization() {
    UnRegisterClass(TToolDockForm::StaticClass());
    UnRegisterClass(TToolWindow::StaticClass());
}
