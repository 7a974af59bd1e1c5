// The page scroller and its two arrow buttons. The buttons are small windows of the scroller's
// own (owned by nothing, so never streamed), kept above the control so they cover its ends.
#include "platform/comctrls_pagescroller.h"

#include <algorithm>

#include "platform/comctrls_tabs.h"
#include "platform/rtlconsts.h"
#include "platform/stdctrls.h"
#include "platform/theme.h"

namespace {
constexpr Integer ScrollStep = 20;     // pixels a step moves the control, unless OnScroll says otherwise
constexpr Cardinal RepeatDelay = 100;  // milliseconds between steps while a button is held or hovered
constexpr std::uintptr_t RepeatTimer = 1;
}  // namespace

// ---------------------------------------------------------------------------------------------
// The arrow buttons

class TPageScrollerArrow : public TCustomControl {
    ZEL_CLASS(TPageScrollerArrow, TCustomControl)
public:
    // The button keeps a bare pointer back to the scroller that creates and frees it, and works
    // through that scroller's private members as its friend. It starts hidden, and Arrange shows
    // it once there is something to scroll to.
    TPageScrollerArrow(TPageScroller* Scroller, TPageScrollerButton Button)
        : TCustomControl(nullptr), FScroller(Scroller), FButton(Button) {
        FControlStyle = TControlStyle{csCaptureMouse, csOpaque};
        FVisible = false;
    }
    static void Publish(TClassBuilder<TPageScrollerArrow>& c) {
        c.Message<WM_TIMER, &TPageScrollerArrow::WMTimer>();
        c.Message<WM_MOUSELEAVE, &TPageScrollerArrow::WMMouseLeave>();
    }
    bool Pressed() const noexcept { return FPressed; }
    bool Hot() const noexcept { return FHot; }
    // Arrange calls this when it hides the button. Pressed and hot are cleared along with the
    // timer, so the button comes back in its normal state when it is next shown.
    void Stop() {
        // Without a window there can be no timer, so the handle is tested before GetHandle is
        // called.
        if (FRepeating && HandleAllocated()) KillTimer(GetHandle(), RepeatTimer);
        FRepeating = false;
        FPressed = FHot = false;
    }

protected:
    void Paint() override {
        const TRect R = GetClientRect();
        FCanvas->GetBrush()->SetColor(FPressed ? clMenuHighlight : clBtnFace);
        FCanvas->FillRect(R);
        FCanvas->GetBrush()->SetColor(static_cast<TColor>(FPressed ? Theme().Accent : FHot ? Theme().BorderHot : Theme().Border));
        FCanvas->FrameRect(R);
        const bool Horizontal = FScroller->Horizontal();
        // The first button points left or up and the last one right or down, following the
        // scroller's current orientation at each paint.
        const TArrowDirection Direction = FButton == sbFirst ? (Horizontal ? adLeft : adUp) : (Horizontal ? adRight : adDown);
        DrawScrollArrow(FCanvas, R, Direction, IsEnabledInParents());
    }
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
        TCustomControl::MouseDown(Button, Shift, X, Y);
        if (Button != mbLeft) return;
        FPressed = true;
        FShift = Shift;
        Invalidate();
        // The first step comes at once on the press, and the timer adds the later ones. This step
        // may reach the end and hide the button through Stop; the timer started below then ends
        // itself at its first tick, because FPressed is already false.
        StepAt({X, Y});
        Repeat();
    }
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override {
        TCustomControl::MouseMove(Shift, X, Y);
        FShift = Shift;
        // Only the move that makes the button hot goes further. TME_LEAVE reports a single leave,
        // so it is asked for again after WMMouseLeave has cleared FHot.
        if (FHot) return;
        FHot = true;
        TTrackMouseEvent Track;
        Track.dwFlags = TME_LEAVE;
        Track.hwndTrack = GetHandle();
        TrackMouseEvent(Track);
        Invalidate();
        // While the button is pressed, the press already has the timer running.
        if (FScroller->FAutoScroll && !FPressed) Repeat();
    }
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
        TCustomControl::MouseUp(Button, Shift, X, Y);
        if (Button != mbLeft) return;
        FPressed = false;
        // With AutoScroll the hovering mouse keeps the timer alive after the release.
        if (!(FScroller->FAutoScroll && FHot)) EndRepeat();
        Invalidate();
    }
    // A drag held over the button scrolls a step each time it moves.
    void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override {
        TCustomControl::DragOver(Source, X, Y, State, Accept);
        if (FScroller->FDragScroll && State != dsDragLeave) StepAt({X, Y});
    }

private:
    // OnScroll gets its point in the scroller's client coordinates, so the button's own point goes
    // by way of the screen. With no borders in between, X 5 on a button placed at 138 becomes 143.
    void StepAt(TPoint Pos) { FScroller->Step(FButton, FShift, FScroller->ScreenToClient(ClientToScreen(Pos))); }
    void Repeat() {
        // SetTimer with the same id would restart the interval, so a running timer is left alone
        // and keeps its rhythm.
        if (FRepeating) return;
        SetTimer(GetHandle(), RepeatTimer, RepeatDelay);
        FRepeating = true;
    }
    void EndRepeat() {
        if (FRepeating) KillTimer(GetHandle(), RepeatTimer);
        FRepeating = false;
    }
    void WMTimer(TMessage&) {
        // Held, or hovered with AutoScroll: one more step while the mouse is still on the button.
        TPoint Cursor;
        // The cursor is read afresh at each tick, as a mouse at rest sends no moves to take a
        // position from.
        GetCursorPos(Cursor);
        const bool Over = GetShowing() && PtInRect(GetClientRect(), ScreenToClient(Cursor));
        if (!Over || !(FPressed || (FScroller->FAutoScroll && FHot))) {
            // A pressed button keeps its timer while the mouse is elsewhere, so scrolling resumes
            // when the mouse comes back. Otherwise nothing is left to repeat for and the timer
            // ends.
            if (!FPressed) EndRepeat();
            return;
        }
        StepAt(ScreenToClient(Cursor));
    }
    void WMMouseLeave(TMessage&) {
        FHot = false;
        // Leaving ends the hover scrolling only; a held press leaves the decision to WMTimer.
        if (!FPressed) EndRepeat();
        Invalidate();
    }
    TPageScroller* FScroller;
    TPageScrollerButton FButton;
    TShiftState FShift;
    bool FPressed = false;
    bool FHot = false;
    bool FRepeating = false;
};

// ---------------------------------------------------------------------------------------------
// TPageScroller

TPageScroller::TPageScroller(TComponent* AOwner) : TWinControl(AOwner) {
    FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks};
    FParentColor = false;
    FColor = clBtnFace;
    FTabStop = true;
    // This runs the override below before the arrows exist, which is why SetBounds tests
    // FArrows[sbLast] before it arranges.
    SetBounds(0, 0, 150, 45);
    for (const TPageScrollerButton B : {sbFirst, sbLast}) {
        // The pointer is stored before SetParent, and sbLast comes last, so a call back into the
        // scroller from SetParent arranges only when both arrows are there.
        FArrows[B] = new TPageScrollerArrow(this, B);
        FArrows[B]->SetParent(this);
    }
}

TPageScroller::~TPageScroller() {
    Destroying();
    // The arrows have no owner to free them, so the scroller does. Each pointer is cleared, which
    // also turns off the Arrange calls in SetBounds and AlignControls.
    for (TPageScrollerArrow*& A : FArrows) {
        A->Free();
        A = nullptr;
    }
    FControl = nullptr;
}

void TPageScroller::Publish(TClassBuilder<TPageScroller>& c) {
    PublishInherited(c, igAlign | igColor | igFont | igTabStop | igDocking | igClick | igDblClick | igFocusEvents |
                            igKeyEvents | igNoBiDi);
    // The defaults for AutoScroll, ButtonSize, DragScroll, Margin, Orientation and Position repeat
    // the field initialisers in the class, so change both together.
    c.Property<&TPageScroller::GetAutoScroll, &TPageScroller::SetAutoScroll>("AutoScroll").Default(false);
    c.Property<&TPageScroller::GetBorderWidth, &TPageScroller::SetBorderWidth>("BorderWidth").Default(0);
    c.Property<&TPageScroller::GetButtonSize, &TPageScroller::SetButtonSize>("ButtonSize").Default(12);
    c.Property<&TPageScroller::GetControl, &TPageScroller::SetControl>("Control");
    c.Property<&TPageScroller::GetDragScroll, &TPageScroller::SetDragScroll>("DragScroll").Default(true);
    c.Property<&TPageScroller::GetMargin, &TPageScroller::SetMargin>("Margin").Default(0);
    c.Property<&TPageScroller::GetOrientation, &TPageScroller::SetOrientation>("Orientation").Default(soHorizontal);
    c.Property<&TPageScroller::GetPosition, &TPageScroller::SetPosition>("Position").Default(0);
    c.Property<&TPageScroller::GetOnMouseWheel, &TPageScroller::SetOnMouseWheel>("OnMouseWheel");
    c.Property<&TPageScroller::GetOnResize, &TPageScroller::SetOnResize>("OnResize");
    c.Property<&TPageScroller::GetOnScroll, &TPageScroller::SetOnScroll>("OnScroll");
}

void TPageScroller::SetButtonSize(Integer Value) {
    Value = std::max<Integer>(Value, 1);
    if (Value == FButtonSize) return;
    FButtonSize = Value;
    Arrange();
}

void TPageScroller::SetMargin(Integer Value) {
    Value = std::max<Integer>(Value, 0);
    if (Value == FMargin) return;
    FMargin = Value;
    Arrange();
}

void TPageScroller::SetOrientation(TPageScrollerOrientation Value) {
    if (Value == FOrientation) return;
    FOrientation = Value;
    // An offset along one axis means nothing along the other, so scrolling starts over. This
    // happens during loading too: a Position set before the orientation changes is lost.
    FPosition = 0;
    Arrange();
    for (TPageScrollerArrow* A : FArrows) A->Invalidate();
}

void TPageScroller::SetPosition(Integer Value) {
    if (FComponentState.Contains(csLoading)) {
        FPosition = Value;  // brought inside once the control is there
        return;
    }
    // Without a control the maximum is 0, so any value ends as 0 here. That is why loading stores
    // the value unclamped above.
    Value = std::clamp(Value, 0, GetMaxPosition());
    if (Value == FPosition) return;
    FPosition = Value;
    Arrange();
}

void TPageScroller::SetControl(TWinControl* Value) {
    if (Value == FControl) return;
    if (Value == this || (Value && Value->ContainsControl(this)))
        throw EInvalidOperation(Fmt(rtl::SPageScrollerControl, {Value->GetName(), GetName()}));
    // The new control is made a child first, while FControl still names the old one.
    if (Value && Value->GetParent() != this) Value->SetParent(this);
    // The old control stays a child of the scroller where it was; it is just no longer scrolled or
    // watched.
    if (FControl) FControl->RemoveFreeNotification(this);
    FControl = Value;
    if (FControl) FControl->FreeNotification(this);
    Arrange();
}

void TPageScroller::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    // The control can be freed by others, so the pointer is dropped here before anything can use
    // it again. Arrange then finds a maximum of 0, returns the position to 0 and hides both
    // buttons.
    if (Operation == opRemove && AComponent == FControl) {
        FControl = nullptr;
        if (!Destroying()) Arrange();
    }
}

void TPageScroller::Loaded() {
    TWinControl::Loaded();
    Arrange();
}

Integer TPageScroller::GetMaxPosition() {
    if (!FControl) return 0;
    const TRect Client = GetClientRect();
    const Integer Extent = Horizontal() ? FControl->GetWidth() : FControl->GetHeight();
    // A control 400 wide with margin 5 in a client area 150 wide gives 400 + 10 - 150 = 260. The
    // buttons take nothing off, since they lie over the control. A control that fits gives 0.
    return std::max<Integer>(0, Extent + 2 * FMargin - (Horizontal() ? Client.Width() : Client.Height()));
}

TPageScrollerButtonState TPageScroller::GetButtonState(TPageScrollerButton Button) {
    // Position 0 needs no first button and the maximum no last one; when everything fits, both are
    // 0 and neither shows. Pressed wins over hot, and bsGrayed is not returned.
    const bool Needed = Button == sbFirst ? FPosition > 0 : FPosition < GetMaxPosition();
    if (!Needed) return bsInvisible;
    const TPageScrollerArrow* A = FArrows[Button];
    return A->Pressed() ? bsDepressed : A->Hot() ? bsHot : bsNormal;
}

// In a horizontal client area of 150 by 45 with button size 12, the last button is (138, 0, 150,
// 45). Arrange reads the empty rectangle as the sign to hide the button.
TRect TPageScroller::ButtonRect(TPageScrollerButton Button) {
    if (GetButtonState(Button) == bsInvisible) return TRect{};
    const TRect Client = GetClientRect();
    if (Horizontal())
        return Button == sbFirst ? Rect(0, 0, FButtonSize, Client.Bottom)
                                 : Rect(Client.Right - FButtonSize, 0, Client.Right, Client.Bottom);
    return Button == sbFirst ? Rect(0, 0, Client.Right, FButtonSize)
                             : Rect(0, Client.Bottom - FButtonSize, Client.Right, Client.Bottom);
}

void TPageScroller::DoScroll(TShiftState Shift, Integer X, Integer Y, Integer& Delta) {
    Fire(FOnScroll, this, Shift, X, Y, FOrientation, Delta);
}

void TPageScroller::Step(TPageScrollerButton Button, TShiftState Shift, TPoint ClientPos) {
    // Timer and drag steps can arrive after the end is reached; they stop here, before OnScroll
    // fires.
    if (GetButtonState(Button) == bsInvisible) return;
    Integer Delta = ScrollStep;
    DoScroll(Shift, ClientPos.X, ClientPos.Y, Delta);
    // SetPosition cuts the step at the ends: from 250 with a maximum of 260, a step of 20 stops at
    // 260, and Arrange then hides the last button.
    SetPosition(FPosition + (Button == sbFirst ? -Delta : Delta));
}

// The control goes where the position puts it, filling the scroller's other direction within the
// margins; a button shows at each end there is more to scroll to.
void TPageScroller::Arrange() {
    // Moving the control and the buttons below can call back through ControlBoundsChanged and
    // AlignControls; FArranging turns those calls away. During loading the work waits for Loaded.
    if (FArranging || Destroying() || FComponentState.Contains(csLoading)) return;
    FArranging = true;
    try {
        // The client area, the control or the margin may have changed since the position was set,
        // so it is brought inside before anything is placed by it.
        FPosition = std::clamp(FPosition, 0, GetMaxPosition());
        const TRect Client = GetClientRect();
        if (FControl) {
            // Scrolling moves the control backwards: margin 5 and position 30 put its left edge at
            // -25. Its length along the scrolling direction is its own and stays untouched.
            if (Horizontal())
                FControl->SetBounds(FMargin - FPosition, FMargin, FControl->GetWidth(), Client.Height() - 2 * FMargin);
            else
                FControl->SetBounds(FMargin, FMargin - FPosition, Client.Width() - 2 * FMargin, FControl->GetHeight());
        }
        for (const TPageScrollerButton B : {sbFirst, sbLast}) {
            TPageScrollerArrow* A = FArrows[B];
            const TRect R = ButtonRect(B);
            const bool Show = !IsRectEmpty(R);
            if (Show) {
                A->SetBounds(R.Left, R.Top, R.Width(), R.Height());
                // The control is a child window too and would otherwise be able to cover the
                // button.
                A->BringToFront();
            } else {
                A->Stop();
            }
            A->SetVisible(Show);
        }
    } catch (...) {
        // Left set, the flag would make every later Arrange return at once.
        FArranging = false;
        throw;
    }
    FArranging = false;
    Invalidate();
}

void TPageScroller::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (FArrows[sbLast]) Arrange();
}

void TPageScroller::AlignControls(TControl* AControl, TRect& Rect) {
    TWinControl::AlignControls(AControl, Rect);
    if (FArrows[sbLast]) Arrange();
}

void TPageScroller::ControlBoundsChanged(TControl* Child) {
    // A control that changes its own size changes the maximum, and with it the buttons needed.
    if (Child == FControl && !FArranging) Arrange();
}

void TPageScroller::PaintWindow(HDC DC) {
    TCanvas Canvas;
    Canvas.SetHandle(DC);
    Canvas.GetBrush()->SetColor(FColor);
    Canvas.FillRect(GetClientRect());
    // The DC is the caller's, so the canvas lets go of it before the inherited painting uses it.
    Canvas.SetHandle(0);
    TWinControl::PaintWindow(DC);
}
