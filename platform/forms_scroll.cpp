// The Forms unit: scroll bars of scrolling controls, scroll boxes and frames.
#include <algorithm>

#include "platform/forms.h"
#include "platform/rtlconsts.h"
#include "platform/theme.h"

namespace {
// An unnamed component still gets a readable word in the error text of ScrollInView, because its
// class name stands in for the empty name.
String NameOf(const TComponent* Component) {
    return Component->GetName().empty() ? Component->ClassName() : Component->GetName();
}

// The bar constant addresses one of the two bars in calls such as SetScrollInfo. The style bit
// from StyleOf answers a different question, whether the window shows that bar at the moment, and
// is tested against GWL_STYLE.
Integer BarOf(TScrollBarKind Kind) { return Kind == sbHorizontal ? SB_HORZ : SB_VERT; }
Cardinal StyleOf(TScrollBarKind Kind) { return Kind == sbHorizontal ? WS_HSCROLL : WS_VSCROLL; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// TControlScrollBar

TControlScrollBar::TControlScrollBar(TScrollingWinControl* AControl, TScrollBarKind AKind)
    : FControl(AControl), FKind(AKind) {}

// Range is offered for storing only while automatic scrolling is off (see IsRangeStored). In
// automatic mode CalcAutoRange works it out from the children again.
void TControlScrollBar::Publish(TClassBuilder<TControlScrollBar>& c) {
    c.Property<&TControlScrollBar::GetButtonSize, &TControlScrollBar::SetButtonSize>("ButtonSize").Default(0);
    c.Property<&TControlScrollBar::GetColor, &TControlScrollBar::SetColor>("Color").Default(clBtnHighlight);
    c.Property<&TControlScrollBar::GetIncrement, &TControlScrollBar::SetIncrement>("Increment")
        .Default(8)
        .Stored<&TControlScrollBar::IsIncrementStored>();
    c.Property<&TControlScrollBar::GetMargin, &TControlScrollBar::SetMargin>("Margin").Default(0);
    c.Property<&TControlScrollBar::GetParentColor, &TControlScrollBar::SetParentColor>("ParentColor").Default(true);
    c.Property<&TControlScrollBar::GetPosition, &TControlScrollBar::SetPosition>("Position").Default(0);
    c.Property<&TControlScrollBar::GetRange, &TControlScrollBar::SetRange>("Range")
        .Default(0)
        .Stored<&TControlScrollBar::IsRangeStored>();
    c.Property<&TControlScrollBar::GetSmooth, &TControlScrollBar::SetSmooth>("Smooth").Default(false);
    c.Property<&TControlScrollBar::GetSize, &TControlScrollBar::SetSize>("Size").Default(0);
    c.Property<&TControlScrollBar::GetStyle, &TControlScrollBar::SetStyle>("Style").Default(ssRegular);
    c.Property<&TControlScrollBar::GetThumbSize, &TControlScrollBar::SetThumbSize>("ThumbSize").Default(0);
    c.Property<&TControlScrollBar::GetTracking, &TControlScrollBar::SetTracking>("Tracking").Default(false);
    c.Property<&TControlScrollBar::GetVisible, &TControlScrollBar::SetVisible>("Visible").Default(true);
}

// Copies the fields directly instead of calling the setters: SetColor would clear FParentColor,
// SetRange would turn automatic scrolling off, and several setters would refit the bars halfway
// through. The auto-range count holds the refit back until all fields are in place.
void TControlScrollBar::Assign(TPersistent* Source) {
    auto* S = dynamic_cast<TControlScrollBar*>(Source);
    if (!S) return inherited::Assign(Source);
    FControl->DisableAutoRange();
    try {
        FIncrement = S->FIncrement;
        FTracking = S->FTracking;
        FSmooth = S->FSmooth;
        FMargin = S->FMargin;
        FButtonSize = S->FButtonSize;
        FSize = S->FSize;
        FThumbSize = S->FThumbSize;
        FStyle = S->FStyle;
        FColor = S->FColor;
        FParentColor = S->FParentColor;
        FVisible = S->FVisible;
        // When both controls scroll automatically the range is left alone, since the target
        // derives its own from its children. In the other cases the range is taken over as a fixed
        // one, and automatic scrolling has to go off or the next CalcAutoRange would overwrite it.
        if (!S->FControl->GetAutoScroll() || !FControl->GetAutoScroll()) {
            FRange = S->FRange;
            FControl->FAutoScroll = false;
        }
    } catch (...) {
        // The count must come down on this path too. If it stayed above zero, UpdateScrollBars
        // would return early from then on.
        FControl->EnableAutoRange();
        throw;
    }
    FControl->EnableAutoRange();
    // Comes last because MoveTo clamps to MaxPosition, which depends on the range and on the bars
    // that were just refitted.
    SetPosition(S->FPosition);
}

TPersistent* TControlScrollBar::GetOwner() { return FControl; }

bool TControlScrollBar::IsRangeStored() const { return !FControl->GetAutoScroll(); }

// With a 16 pixel bar and a client width of 200 beside a visible vertical bar, the full extent is
// 216. ControlSB then gives 200 because the bar is there now, AssumeSB alone gives 200 because it
// is taken to be there, and neither gives 216.
Integer TControlScrollBar::ControlSize(bool ControlSB, bool AssumeSB) const {
    // The client extent with neither bar, less the other bar's width when it shows (ControlSB
    // asks for the window system's present bar, AssumeSB assumes it shows).
    TScrollingWinControl* C = FControl;
    Integer Extent = FKind == sbHorizontal ? C->GetClientWidth() : C->GetClientHeight();
    const Cardinal Other = FKind == sbHorizontal ? WS_VSCROLL : WS_HSCROLL;
    // Before the window exists the style counts as 0, so no bar is taken to be present and nothing
    // is added back.
    const Cardinal Style = C->HandleAllocated() ? static_cast<Cardinal>(GetWindowLong(C->GetHandle(), GWL_STYLE)) : 0;
    if (Style & Other) Extent += Theme().ScrollBarWidth;
    if (ControlSB ? (Style & Other) != 0 : AssumeSB) Extent -= Theme().ScrollBarWidth;
    return std::max(Extent, 0);
}

// A range of 500 on a page of 200 allows positions 0 to 300. Contents that fit the page give 0.
Integer TControlScrollBar::MaxPosition() const { return std::max(FRange - ControlSize(true, false), 0); }

Integer TControlScrollBar::GetScrollPos() const { return IsScrollBarVisible() ? FPosition : 0; }

// Once there is a window its style bit decides. Before that the answer is a forecast: the bar
// counts as visible when the range exceeds the full extent, with the other bar left out of
// account.
bool TControlScrollBar::IsScrollBarVisible() const {
    if (!FVisible) return false;
    if (FControl->HandleAllocated()) return (static_cast<Cardinal>(GetWindowLong(FControl->GetHandle(), GWL_STYLE)) & StyleOf(FKind)) != 0;
    return FRange > ControlSize(false, false);
}

// Moves the contents without touching the window system's thumb. Update relies on that, as it
// hands the thumb over itself through SetScrollInfo.
void TControlScrollBar::MoveTo(Integer Value) {
    Value = std::clamp(Value, 0, MaxPosition());
    if (Value == FPosition) return;
    // Contents move against the position: going from 10 to 30 gives a delta of -20, so the
    // children shift 20 pixels left or up. FPosition is stored before ScrollBy, so code that reads
    // it meanwhile, as AdjustClientRect does, sees the new value.
    const Integer Delta = FPosition - Value;
    FPosition = Value;
    if (FKind == sbHorizontal)
        FControl->ScrollBy(Delta, 0);
    else
        FControl->ScrollBy(0, Delta);
}

void TControlScrollBar::SetPosition(Integer Value) {
    MoveTo(Value);
    if (FControl->HandleAllocated() && IsScrollBarVisible()) SetScrollPos(FControl->GetHandle(), BarOf(FKind), FPosition);
}

// A range set by hand ends automatic scrolling, otherwise CalcAutoRange would replace it. The flag
// is written directly because SetAutoScroll(false) would also reset the range of the other bar to
// 0.
void TControlScrollBar::SetRange(Integer Value) {
    if (Value < 0) throw ERangeError(Fmt(rtl::SControlScrollBarRange, {"Range", "0 or more"}));
    FControl->FAutoScroll = false;
    FRange = Value;
    FControl->UpdateScrollBars();
}

// Stores the computed range and does nothing more. It is reached from CalcAutoRange inside
// UpdateScrollBars, which goes on to fit both bars.
void TControlScrollBar::SetAutoRange(Integer Value) {
    if (Value == FRange) return;
    FRange = std::max(Value, 0);
}

void TControlScrollBar::SetIncrement(TScrollBarInc Value) {
    if (Value < 1) throw ERangeError(Fmt(rtl::SControlScrollBarRange, {"Increment", "from 1 to 32767"}));
    FIncrement = Value;
}

void TControlScrollBar::SetButtonSize(Integer Value) { FButtonSize = std::max(Value, 0); }
// The margin is part of the automatic range and widens the gap kept by ScrollInView, so the bars
// are refitted after a change.
void TControlScrollBar::SetMargin(Integer Value) {
    FMargin = std::max(Value, 0);
    FControl->UpdateScrollBars();
}
void TControlScrollBar::SetSize(Integer Value) { FSize = std::max(Value, 0); }
void TControlScrollBar::SetThumbSize(Integer Value) { FThumbSize = std::max(Value, 0); }
void TControlScrollBar::SetSmooth(bool Value) { FSmooth = Value; }
void TControlScrollBar::SetStyle(TScrollBarStyle Value) { FStyle = Value; }

// A colour of its own detaches the bar from the parent's colour. SetParentColor(true) goes the
// other way and puts clBtnHighlight back, while false keeps the present colour.
void TControlScrollBar::SetColor(TColor Value) {
    FColor = Value;
    FParentColor = false;
}

void TControlScrollBar::SetParentColor(bool Value) {
    FParentColor = Value;
    if (Value) FColor = clBtnHighlight;
}

void TControlScrollBar::SetVisible(bool Value) {
    if (Value == FVisible) return;
    FVisible = Value;
    FControl->UpdateScrollBars();
}

// Swaps the two ends of the horizontal bar. Passing FRange is enough to reach the far end, as
// MoveTo clamps it: range 500 on a page of 200 ends at 300. A position other than 0 goes back to
// 0.
void TControlScrollBar::ChangeBiDiPosition() {
    if (FKind == sbHorizontal && IsScrollBarVisible()) SetPosition(FPosition == 0 ? FRange : 0);
}

// Child coordinates are already shifted by scrolling, so the position is added back. With the
// farthest edge at 170, a position of 30 and a margin of 5, the range is 205. If no child counts,
// the range is 0 and the margin is not added.
void TControlScrollBar::CalcAutoRange() {
    // The farthest edge of the children that do not stretch along the bar, in scrolled terms.
    Integer Extent = 0;
    for (Integer I = 0; I < FControl->GetControlCount(); ++I) {
        TControl* C = FControl->GetControls(I);
        if (!C->GetVisible() || AddressOf(C) == FControl->FLeavingControl) continue;
        const TAlign A = C->GetAlign();
        if (FKind == sbHorizontal) {
            // Children aligned in other ways are laid out in the rectangle of AdjustClientRect,
            // which is as wide as the range. Counting them would let an old range hold itself up
            // after the contents have shrunk.
            if (A != alNone && A != alLeft) continue;
            Extent = std::max(Extent, C->GetLeft() + C->GetWidth());
        } else {
            if (A != alNone && A != alTop) continue;
            Extent = std::max(Extent, C->GetTop() + C->GetHeight());
        }
    }
    SetAutoRange(Extent > 0 ? Extent + FPosition + FMargin : 0);
}

// Works in a fixed order: the position is first brought inside the range, then the page step is
// set, and then the window system's bar is told. A bar that is not needed sends the contents back
// to 0, so nothing stays scrolled out of reach.
void TControlScrollBar::Update(bool ControlSB, bool AssumeSB) {
    // Shows the window system's bar when the range exceeds the page, and keeps the position in it.
    const Integer Page = ControlSize(ControlSB, AssumeSB);
    const bool Show = FVisible && FRange > Page;
    if (!Show) {
        MoveTo(0);
    } else if (FPosition > FRange - Page) {
        MoveTo(FRange - Page);
    }
    // A page step keeps a tenth of the old view in sight, 180 for a page of 200, and is at least 1
    // so that a tiny control still moves.
    FPageIncrement = std::max(Page * 9 / 10, 1);
    if (!FControl->HandleAllocated()) return;
    const HWND Wnd = FControl->GetHandle();
    TScrollInfo Info;
    Info.fMask = SIF_ALL;
    Info.nMin = 0;
    // The maximum is inclusive, hence the minus one. With range 500 and page 200 the thumb can
    // reach 499 - 200 + 1 = 300, the same limit as MaxPosition.
    Info.nMax = Show ? FRange - 1 : 0;
    Info.nPage = static_cast<Cardinal>(Show ? Page : 0);
    Info.nPos = Show ? FPosition : 0;
    const bool Shown = (static_cast<Cardinal>(GetWindowLong(Wnd, GWL_STYLE)) & StyleOf(FKind)) != 0;
    // Called on a change of visibility alone. If showing the bar resizes the client area and
    // WM_SIZE comes back here, FUpdatingScrollBars stops the nested update.
    if (Show != Shown) ShowScrollBar(Wnd, BarOf(FKind), Show);
    if (Show) SetScrollInfo(Wnd, BarOf(FKind), Info, true);
}

// The low word of WParam holds the scroll code and the high word the thumb position. Steps may run
// past either end, since SetPosition clamps them.
void TControlScrollBar::ScrollMessage(TMessage& Message) {
    const Word Code = LoWord(Message.WParam);
    const Integer Thumb = static_cast<Integer>(HiWord(Message.WParam));
    switch (Code) {
        case SB_LINEUP: SetPosition(FPosition - FIncrement); break;
        case SB_LINEDOWN: SetPosition(FPosition + FIncrement); break;
        case SB_PAGEUP: SetPosition(FPosition - FPageIncrement); break;
        case SB_PAGEDOWN: SetPosition(FPosition + FPageIncrement); break;
        case SB_THUMBPOSITION: SetPosition(Thumb); break;
        // Without tracking the contents stay still during the drag and move once SB_THUMBPOSITION
        // arrives.
        case SB_THUMBTRACK:
            if (FTracking) SetPosition(Thumb);
            break;
        case SB_TOP: SetPosition(0); break;
        case SB_BOTTOM: SetPosition(MaxPosition()); break;
        default: break;
    }
    Message.Result = 0;
}

// ---------------------------------------------------------------------------------------------
// TScrollingWinControl

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TWinControl(AOwner),
      FHorzScrollBar(new TControlScrollBar(this, sbHorizontal)),
      FVertScrollBar(new TControlScrollBar(this, sbVertical)) {
    FAutoScroll = true;
}

// The two bars belong to this control and are freed with it. They hold a plain pointer back to it,
// so they must not be used afterwards.
TScrollingWinControl::~TScrollingWinControl() {
    delete FHorzScrollBar;
    delete FVertScrollBar;
}

void TScrollingWinControl::Publish(TClassBuilder<TScrollingWinControl>& c) {
    c.Property<&TScrollingWinControl::GetHorzScrollBar, &TScrollingWinControl::SetHorzScrollBar>("HorzScrollBar");
    c.Property<&TScrollingWinControl::GetVertScrollBar, &TScrollingWinControl::SetVertScrollBar>("VertScrollBar");
    c.Message<WM_HSCROLL, &TScrollingWinControl::WMHScroll>();
    c.Message<WM_VSCROLL, &TScrollingWinControl::WMVScroll>();
    c.Message<WM_SIZE, &TScrollingWinControl::WMSize>();
    c.Message<CM_CONTROLLISTCHANGE, &TScrollingWinControl::CMControlListChange>();
}

// LParam tells an insertion from a removal. The address in FLeavingControl is compared and not
// followed, and it is cleared on both ways out, because a later control could be allocated at the
// same address and would then be left out of the range.
void TScrollingWinControl::CMControlListChange(TMessage& Message) {
    DefaultHandler(Message);
    // A child being removed is still in the list: its address is enough to leave it out.
    FLeavingControl = Message.LParam ? 0 : static_cast<std::uintptr_t>(Message.WParam);
    try {
        UpdateScrollBars();
    } catch (...) {
        FLeavingControl = 0;
        throw;
    }
    FLeavingControl = 0;
}

// Turning automatic scrolling off clears both ranges, so the bars disappear until SetRange gives
// new ones. Turning it on computes them from the children.
void TScrollingWinControl::SetAutoScroll(bool Value) {
    if (Value == FAutoScroll) return;
    FAutoScroll = Value;
    if (!Value) {
        FHorzScrollBar->FRange = 0;
        FVertScrollBar->FRange = 0;
    }
    UpdateScrollBars();
}

// A control that sizes itself to its contents has nothing to scroll, so automatic sizing wins over
// automatic scrolling.
bool TScrollingWinControl::AutoScrollEnabled() const { return FAutoScroll && !GetAutoSize(); }

// Calls nest: the matching EnableAutoRange that brings the count back to 0 does the one refit. A
// surplus EnableAutoRange is ignored.
void TScrollingWinControl::DisableAutoRange() { ++FAutoRangeCount; }

void TScrollingWinControl::EnableAutoRange() {
    if (FAutoRangeCount == 0) return;
    if (--FAutoRangeCount == 0) UpdateScrollBars();
}

// Moving contents and showing bars can lead back here through AlignControls or WMSize, so
// FUpdatingScrollBars turns nested calls away. Loading is skipped because the children may be
// incomplete, and Loaded makes up for it.
void TScrollingWinControl::UpdateScrollBars() {
    if (FAutoRangeCount > 0 || FUpdatingScrollBars || GetComponentState().Contains(csLoading) || GetComponentState().Contains(csDestroying)) return;
    FUpdatingScrollBars = true;
    try {
        if (AutoScrollEnabled()) {
            FHorzScrollBar->CalcAutoRange();
            FVertScrollBar->CalcAutoRange();
        }
        // Each bar needs the other's width when the other shows: decide the vertical bar first
        // as if the horizontal one did not show, then the horizontal one, then again.
        const bool HorzShows = FHorzScrollBar->FVisible && FHorzScrollBar->FRange > FHorzScrollBar->ControlSize(false, false);
        const bool VertShows =
            FVertScrollBar->FVisible && FVertScrollBar->FRange > FVertScrollBar->ControlSize(false, HorzShows);
        // With a client area of 200 x 100, bars of 16 and ranges of 195 and 150, the horizontal
        // bar seems unneeded at first. The vertical one shows, which leaves a width of 184, and
        // 195 no longer fits, so both bars show.
        const bool HorzFinal =
            FHorzScrollBar->FVisible && FHorzScrollBar->FRange > FHorzScrollBar->ControlSize(false, VertShows);
        FVertScrollBar->Update(false, HorzFinal);
        FHorzScrollBar->Update(false, VertShows);
    } catch (...) {
        FUpdatingScrollBars = false;
        throw;
    }
    FUpdatingScrollBars = false;
}

// Layout may have moved or resized children, which changes the automatic range, so the bars are
// fitted after it.
void TScrollingWinControl::AlignControls(TControl* AControl, TRect& Rect) {
    inherited::AlignControls(AControl, Rect);
    UpdateScrollBars();
}

// A position of 40 with range 500 in a client width of 200 gives a rectangle from -40 to 460.
// Aligned children thus move with the scrolled contents instead of sticking to the visible part.
void TScrollingWinControl::AdjustClientRect(TRect& Rect) {
    // The aligned children lie on the scrolled contents, as wide and high as the ranges.
    const Integer Width = std::max(FHorzScrollBar->FRange, Rect.Width());
    const Integer Height = std::max(FVertScrollBar->FRange, Rect.Height());
    Rect = Bounds(Rect.Left - FHorzScrollBar->FPosition, Rect.Top - FVertScrollBar->FPosition, Width, Height);
    inherited::AdjustClientRect(Rect);
}

// Until the window exists Update can set nothing but fields. This call passes range, page and
// position on to the new window's bars.
void TScrollingWinControl::CreateWnd() {
    inherited::CreateWnd();
    UpdateScrollBars();
}

// Must follow the inherited call, because UpdateScrollBars does nothing while csLoading is set.
void TScrollingWinControl::Loaded() {
    inherited::Loaded();
    UpdateScrollBars();
}

void TScrollingWinControl::WMHScroll(TMessage& Message) { FHorzScrollBar->ScrollMessage(Message); }
void TScrollingWinControl::WMVScroll(TMessage& Message) { FVertScrollBar->ScrollMessage(Message); }

void TScrollingWinControl::WMSize(TMessage& Message) {
    TWinControl::WMSize(Message);
    UpdateScrollBars();
}

// Raises an error for nil, for the control itself and for a control that is not inside it.
// AutoScrollInView tests the same conditions first and stays silent.
void TScrollingWinControl::ScrollInView(TControl* AControl) {
    if (!AControl || AControl == this || !ContainsControl(AControl))
        throw EInvalidOperation(Fmt(rtl::SNotChildControl, {AControl ? NameOf(AControl) : String("nil"), NameOf(this)}));
    // The control's rectangle in this control's client coordinates.
    TPoint Origin{AControl->GetLeft(), AControl->GetTop()};
    // Adds up the distance between the client origins of each parent and the next one out. Going
    // through screen coordinates also takes in the borders between a parent's edge and its client
    // area.
    for (TWinControl* P = AControl->GetParent(); P != this; P = P->GetParent()) {
        const TPoint Inner = P->ClientToScreen({0, 0});
        const TPoint Outer = P->GetParent()->ClientToScreen({0, 0});
        Origin.X += Inner.X - Outer.X;
        Origin.Y += Inner.Y - Outer.Y;
    }
    const TRect R = Bounds(Origin.X, Origin.Y, AControl->GetWidth(), AControl->GetHeight());
    // With position 50, page 200, margin 10 and a control from 180 to 240, the result is 50 + 240
    // - 200 + 10 = 100, which puts its far edge at 190. A control that does not fit together with
    // both margins is lined up by its near edge, and one already in view stays put.
    auto Bring = [](TControlScrollBar* Bar, Integer Low, Integer High, Integer Page) {
        const Integer Margin = Bar->FMargin;
        if (Low < 0)
            Bar->SetPosition(Bar->FPosition + Low - Margin);
        else if (High > Page)
            Bar->SetPosition(Bar->FPosition + (High - Low + 2 * Margin > Page ? Low - Margin : High - Page + Margin));
    };
    Bring(FHorzScrollBar, R.Left, R.Right, GetClientWidth());
    Bring(FVertScrollBar, R.Top, R.Bottom, GetClientHeight());
}

void TScrollingWinControl::AutoScrollInView(TControl* AControl) {
    if (AControl && AutoScrollEnabled() && !GetComponentState().Contains(csLoading) && ContainsControl(AControl) &&
        AControl != this)
        ScrollInView(AControl);
}

// ---------------------------------------------------------------------------------------------
// TScrollBox

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
    FControlStyle = FControlStyle + TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                                                  csDoubleClicks};
    SetBounds(0, 0, 185, 41);
}

void TScrollBox::Publish(TClassBuilder<TScrollBox>& c) {
    c.Property<&TScrollBox::GetAlign, &TScrollBox::SetAlign>("Align").Default(alNone);
    c.Property<&TScrollBox::GetAutoScroll, &TScrollBox::SetAutoScroll>("AutoScroll").Default(true);
    c.Property<&TScrollBox::GetBorderStyle, &TScrollBox::SetBorderStyle>("BorderStyle").Default(bsSingle);
    c.Property<&TScrollBox::GetColor, &TScrollBox::SetColor>("Color").Stored<&TScrollBox::IsColorStored>();
    c.Property<&TScrollBox::GetTabStop, &TScrollBox::SetTabStop>("TabStop").Default(false);
}

// Two of the border styles make sense for a scroll box and the others raise an error. The edge is
// applied in CreateParams, so an existing window has to be created again to show the change.
void TScrollBox::SetBorderStyle(TBorderStyle Value) {
    if (Value != bsNone && Value != bsSingle) throw EInvalidOperation(Fmt(rtl::SScrollBoxBorder, {TypeInfo<TBorderStyle>()->EnumName(Value)}));
    if (Value == FBorderStyle) return;
    FBorderStyle = Value;
    if (HandleAllocated()) RecreateWnd();
}

void TScrollBox::CreateParams(TCreateParams& Params) {
    inherited::CreateParams(Params);
    if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

// ---------------------------------------------------------------------------------------------
// Frames

TCustomFrame::TCustomFrame(TComponent* AOwner) : TScrollingWinControl(AOwner) {
    FControlStyle = FControlStyle + TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                                                  csDoubleClicks};
    SetBounds(0, 0, 320, 240);
    // A frame made with an owner is marked as inline, and one without an owner is not.
    if (AOwner) SetInline(true);
}

void TCustomFrame::Publish(TClassBuilder<TCustomFrame>&) {}

TComponent* TCustomFrame::GetChildOwner() { return this; }

TFrame::TFrame(TComponent* AOwner) : TCustomFrame(AOwner) {}

void TFrame::Publish(TClassBuilder<TFrame>& c) {
    c.Property<&TFrame::GetAlign, &TFrame::SetAlign>("Align").Default(alNone);
    c.Property<&TFrame::GetAutoScroll, &TFrame::SetAutoScroll>("AutoScroll").Default(true);
    c.Property<&TFrame::GetColor, &TFrame::SetColor>("Color").Stored<&TFrame::IsColorStored>();
    c.Property<&TFrame::GetTabStop, &TFrame::SetTabStop>("TabStop").Default(false);
}
