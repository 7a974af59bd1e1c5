// The track bar: its range and position, the thumb's geometry, the mouse and the keys, and its
// picture (channel, selection, ticks, thumb) from the theme.
#include <algorithm>

#include "platform/comctrls_trackbar.h"
#include "platform/rtlconsts.h"
#include "platform/stdctrls.h"
#include "platform/theme.h"

namespace {

// Error texts name the control by this; one without a name yet is told by its class.
String ControlName(const TComponent* C) { return C->GetName().empty() ? String(C->ClassName()) : C->GetName(); }

constexpr Integer ChannelThickness = 4;
constexpr Integer TickLength = 3;
constexpr Integer TickGap = 2;  // between the thumb and its ticks
constexpr Integer TickRoom = TickLength + TickGap;

}  // namespace

// Equal bounds pass: a range of one position is valid, and the geometry below handles it without
// dividing by zero.
void CheckRangeOrder(const TComponent* Control, Integer Min, Integer Max) {
    if (Max < Min) throw EInvalidOperation(Fmt(rtl::SRangeMaxBelowMin, {IntToStr(Max), ControlName(Control), IntToStr(Min)}));
}

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner) {
    FControlStyle = FControlStyle - TControlStyle{csSetCaption, csDoubleClicks};
    FTabStop = true;
    SetBounds(0, 0, 150, 45);
}

void TTrackBar::Publish(TClassBuilder<TTrackBar>& c) {
    // Asking for the arrow keys makes them reach KeyDown; otherwise dialog navigation would use
    // them to move the focus. WM_TIMER drives the repeated paging while the mouse is held.
    c.Message<WM_GETDLGCODE, &TTrackBar::WMGetDlgCode>();
    c.Message<WM_TIMER, &TTrackBar::WMTimer>();
    PublishInherited(c, igAlign | igCtl3D | igTabStop | igFocusEvents | igKeyEvents | igNoBiDi);
    c.Property<&TTrackBar::GetBorderWidth, &TTrackBar::SetBorderWidth>("BorderWidth").Default(0);
    c.Property<&TTrackBar::GetLineSize, &TTrackBar::SetLineSize>("LineSize").Default(1);
    c.Property<&TTrackBar::GetMax, &TTrackBar::SetMax>("Max").Default(10);
    c.Property<&TTrackBar::GetMin, &TTrackBar::SetMin>("Min").Default(0);
    c.Property<&TTrackBar::GetOrientation, &TTrackBar::SetOrientation>("Orientation").Default(trHorizontal);
    c.Property<&TTrackBar::GetPageSize, &TTrackBar::SetPageSize>("PageSize").Default(2);
    c.Property<&TTrackBar::GetFrequency, &TTrackBar::SetFrequency>("Frequency").Default(1);
    c.Property<&TTrackBar::GetPosition, &TTrackBar::SetPosition>("Position").Default(0);
    c.Property<&TTrackBar::GetSliderVisible, &TTrackBar::SetSliderVisible>("SliderVisible").Default(true);
    c.Property<&TTrackBar::GetSelEnd, &TTrackBar::SetSelEnd>("SelEnd").Default(0);
    c.Property<&TTrackBar::GetSelStart, &TTrackBar::SetSelStart>("SelStart").Default(0);
    c.Property<&TTrackBar::GetThumbLength, &TTrackBar::SetThumbLength>("ThumbLength").Default(20);
    c.Property<&TTrackBar::GetTickMarks, &TTrackBar::SetTickMarks>("TickMarks").Default(tmBottomRight);
    c.Property<&TTrackBar::GetTickStyle, &TTrackBar::SetTickStyle>("TickStyle").Default(tsAuto);
    c.Property<&TTrackBar::GetOnChange, &TTrackBar::SetOnChange>("OnChange");
}

// Range and position change together. The order of the bounds is checked before a field is
// touched, so a throw leaves the bar as it was. The position is then pulled into the new range: at
// position 8 in 0..10, SetParams(8, 0, 5) stores 5 and fires OnChange, because the position moved.
void TTrackBar::SetParams(Integer APosition, Integer AMin, Integer AMax) {
    // A form gives Min, Max and Position one by one: they are checked together in Loaded.
    if (FComponentState.Contains(csLoading)) {
        // Stored raw, with no check, clamp, repaint or OnChange. A range of -20 to -5 would
        // otherwise fail as soon as Max -5 met the initial Min 0.
        FPosition = APosition;
        FMin = AMin;
        FMax = AMax;
        return;
    }
    CheckRangeOrder(this, AMin, AMax);
    APosition = std::clamp(APosition, AMin, AMax);
    const bool Moved = APosition != FPosition;
    if (!Moved && AMin == FMin && AMax == FMax) return;
    // All three fields are stored before Changed runs, so a handler reads a consistent state. If
    // it sets the same values again, the test above returns and the calls end there.
    FMin = AMin;
    FMax = AMax;
    FPosition = APosition;
    Invalidate();
    if (Moved) Changed();
}

// Makes up for the checks SetParams skipped while loading: a reversed range throws, and a position
// outside the range is clamped without firing OnChange.
void TTrackBar::Loaded() {
    TWinControl::Loaded();
    CheckRangeOrder(this, FMin, FMax);
    FPosition = std::clamp(FPosition, FMin, FMax);
}

// A value outside the range or already in the list is silently ignored. The list shows under
// tsManual only, and is not pruned when the range changes later; TickPositions filters it instead.
void TTrackBar::SetTick(Integer Value) {
    if (Value < FMin || Value > FMax || std::find(FTicks.begin(), FTicks.end(), Value) != FTicks.end()) return;
    FTicks.push_back(Value);
    Invalidate();
}

// Zero or a negative value is accepted: TickPositions then gives just the two end ticks under
// tsAuto.
void TTrackBar::SetFrequency(Integer Value) {
    if (Value == FFrequency) return;
    FFrequency = Value;
    Invalidate();
}

void TTrackBar::SetOrientation(TTrackBarOrientation Value) {
    if (Value == FOrientation) return;
    FOrientation = Value;
    // Width and height change places, so a 150 x 45 bar becomes 45 x 150. Not while loading: the
    // form's own size already suits its orientation, and swapping would spoil it.
    if (!FComponentState.Contains(csLoading)) SetBounds(FLeft, FTop, FHeight, FWidth);
    Invalidate();
}

void TTrackBar::SetTickMarks(TTickMark Value) {
    if (Value == FTickMarks) return;
    FTickMarks = Value;
    Invalidate();
}

void TTrackBar::SetTickStyle(TTickStyle Value) {
    if (Value == FTickStyle) return;
    FTickStyle = Value;
    Invalidate();
}

// Not clamped to the range here; PositionToPixel does that when painting. The selection shows only
// while SelEnd is greater than SelStart.
void TTrackBar::SetSelStart(Integer Value) {
    if (Value == FSelStart) return;
    FSelStart = Value;
    Invalidate();
}

void TTrackBar::SetSelEnd(Integer Value) {
    if (Value == FSelEnd) return;
    FSelEnd = Value;
    Invalidate();
}

void TTrackBar::SetThumbLength(Integer Value) {
    // Raised to the minimum before the comparison, so asking for 3 when the length is already 8
    // changes and repaints nothing.
    Value = std::max(Value, 8);
    if (Value == FThumbLength) return;
    FThumbLength = Value;
    Invalidate();
}

void TTrackBar::SetSliderVisible(bool Value) {
    if (Value == FSliderVisible) return;
    FSliderVisible = Value;
    Invalidate();
}

void TTrackBar::Changed() { Fire(FOnChange, this); }

// ---------------------------------------------------------------------------------------------
// Geometry: everything is worked out for a horizontal bar and turned for a vertical one.

namespace {
// Swaps the two axes for a vertical bar. Applied twice it gives the rectangle back, so the same
// function turns a result for the caller and turns it back for further sums.
TRect Turned(const TRect& R, bool Horizontal) { return Horizontal ? R : Rect(R.Top, R.Left, R.Bottom, R.Right); }
}  // namespace

// The thumb and the tick room beside it are centred across the bar, and the channel runs through
// the thumb's middle. With 45 pixels across, a thumb of 20 and ticks below: Before 0, After 5,
// ThumbTop (45 - 25) / 2 = 10, Centre 20, channel 18 to 22.
TRect TTrackBar::ChannelRect() {
    const TRect Client = GetClientRect();
    const Integer Along = Horizontal() ? Client.Width() : Client.Height();
    const Integer Across = Horizontal() ? Client.Height() : Client.Width();
    const Integer Before = FTickMarks != tmBottomRight && FTickStyle != tsNone ? TickRoom : 0;
    const Integer After = FTickMarks != tmTopLeft && FTickStyle != tsNone ? TickRoom : 0;
    const Integer ThumbTop = std::max((Across - (Before + FThumbLength + After)) / 2, 0) + Before;
    const Integer Centre = ThumbTop + FThumbLength / 2;
    // Half a thumb and four pixels more at each end, so the thumb stays inside the client area at
    // Min and Max. On a bar too short for that, the channel is kept one pixel long.
    const Integer Margin = ThumbAlong() / 2 + 4;
    return Turned(Rect(Margin, Centre - ChannelThickness / 2, std::max(Along - Margin, Margin + 1),
                       Centre + ChannelThickness / 2),
                  Horizontal());
}

Integer TTrackBar::PositionToPixel(Integer Value) {
    const TRect Channel = Turned(ChannelRect(), Horizontal());
    // One less than the width, so that Max falls on the channel's last pixel and not beyond it.
    const Integer Length = Channel.Width() - 1;
    if (FMax <= FMin) return Channel.Left;
    // Widened to Int64 before subtracting, as Max - Min can exceed an Integer. With Left 10,
    // Length 100 and range 0..10, value 3 gives 10 + 3 * 100 / 10 = 40.
    return Channel.Left + static_cast<Integer>((Int64(std::clamp(Value, FMin, FMax)) - FMin) * Length / (Int64(FMax) - FMin));
}

Integer TTrackBar::PixelToPosition(Integer Along) {
    const TRect Channel = Turned(ChannelRect(), Horizontal());
    const Integer Length = Channel.Width() - 1;
    if (Length <= 0 || FMax <= FMin) return FMin;
    // A mouse dragged beyond the channel counts as being at its nearer end.
    const Int64 Offset = std::clamp<Int64>(Along - Channel.Left, 0, Length);
    // The nearest position: round half up.
    return FMin + static_cast<Integer>((Offset * (Int64(FMax) - FMin) * 2 + Length) / (2 * Int64(Length)));
}

// Worked back from the channel, so it agrees with the place ChannelRect reserved. The far edge is
// the near edge plus the full ThumbAlong, which keeps an odd width whole.
TRect TTrackBar::ThumbRect() {
    const TRect Channel = Turned(ChannelRect(), Horizontal());
    const Integer Centre = PositionToPixel(FPosition);
    const Integer Mid = (Channel.Top + Channel.Bottom) / 2;
    const Integer Top = Mid - FThumbLength / 2;
    return Turned(Rect(Centre - ThumbAlong() / 2, Top, Centre - ThumbAlong() / 2 + ThumbAlong(), Top + FThumbLength),
                  Horizontal());
}

// The ticks in ascending order, both ends included whatever the frequency or manual list; a range
// of one position gives a single tick.
std::vector<Integer> TTrackBar::TickPositions() {
    std::vector<Integer> Ticks;
    if (FTickStyle == tsNone) return Ticks;
    Ticks.push_back(FMin);
    if (FTickStyle == tsAuto && FFrequency > 0) {
        // No more ticks than the channel has pixels.
        const Int64 Length = std::max(Turned(ChannelRect(), Horizontal()).Width(), 1);
        // Over 0..100000 with frequency 1 and a channel of 100 pixels, the step grows to 1000. The
        // Int64 counter cannot wrap when Max is near the Integer limit.
        const Int64 Step = std::max<Int64>(FFrequency, (Int64(FMax) - FMin) / Length);
        for (Int64 P = Int64(FMin) + Step; P < FMax; P += Step) Ticks.push_back(static_cast<Integer>(P));
    } else if (FTickStyle == tsManual) {
        // The ends are added separately, and ticks left over from an earlier, wider range are
        // passed over.
        for (Integer T : FTicks)
            if (T > FMin && T < FMax) Ticks.push_back(T);
    }
    if (FMax != FMin) Ticks.push_back(FMax);
    std::sort(Ticks.begin(), Ticks.end());
    Ticks.erase(std::unique(Ticks.begin(), Ticks.end()), Ticks.end());
    return Ticks;
}

// ---------------------------------------------------------------------------------------------
// The mouse and the keys

void TTrackBar::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

// A press on the visible thumb starts a drag; one elsewhere starts paging. With the slider hidden,
// a press where the thumb would be pages too.
void TTrackBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (Button == mbLeft) {
        if (CanFocus() && !Focused()) SetFocus();
        const Integer Along = Horizontal() ? X : Y;
        const TRect Thumb = ThumbRect();
        const Integer Centre = PositionToPixel(FPosition);
        if (FSliderVisible && PtInRect(Thumb, Point(X, Y))) {
            FDragging = true;
            // How far from the thumb's centre it was taken. MouseMove subtracts it, so a thumb
            // grabbed 3 pixels off centre does not jump by 3 at the first move.
            FGrab = Along - Centre;
        } else if (Along != Centre) {
            // A page towards the press at once, then more on the clock while it is held.
            FPageDirection = Along < Centre ? -1 : 1;
            FPageMouse = Along;
            // The repeat timer needs a window; without one the press moves a single page.
            if (HandleAllocated()) FPageRepeat.Start(GetHandle());
            SetPosition(FPosition + FPageDirection * FPageSize);
        }
    }
    TWinControl::MouseDown(Button, Shift, X, Y);
}

void TTrackBar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    if (FDragging) SetPosition(PixelToPosition((Horizontal() ? X : Y) - FGrab));
    // Just noted here: PageTowardsMouse compares it with the thumb at the next tick.
    if (FPageRepeat.Active()) FPageMouse = Horizontal() ? X : Y;
    TWinControl::MouseMove(Shift, X, Y);
}

void TTrackBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (Button == mbLeft) {
        FDragging = false;
        FPageRepeat.Stop();
    }
    TWinControl::MouseUp(Button, Shift, X, Y);
}

void TTrackBar::WMTimer(TMessage& Message) {
    if (FPageRepeat.Tick(GetHandle(), Message)) PageTowardsMouse();
}

void TTrackBar::PageTowardsMouse() {
    // The thumb has reached the mouse once the mouse lies on it or behind it; it waits there
    // (the mouse may still move on while held).
    const TRect Thumb = Turned(ThumbRect(), Horizontal());
    // The direction stays as the press set it, so paging never turns back. Right is exclusive:
    // with a thumb from 40 to 50, a mouse at 49 lies on it and one at 50 asks for another page.
    const bool Past = FPageDirection < 0 ? FPageMouse < Thumb.Left : FPageMouse >= Thumb.Right;
    if (Past) SetPosition(FPosition + FPageDirection * FPageSize);
}

void TTrackBar::KeyDown(Word& Key, TShiftState Shift) {
    // The inherited handling comes first, so a handler that sets Key to 0 keeps the bar from
    // moving.
    TWinControl::KeyDown(Key, Shift);
    switch (Key) {
        case VK_LEFT:
        // Up lowers the position because a vertical bar has Min at its top: the thumb follows the
        // arrow.
        case VK_UP: SetPosition(FPosition - FLineSize); break;
        case VK_RIGHT:
        case VK_DOWN: SetPosition(FPosition + FLineSize); break;
        case VK_PRIOR: SetPosition(FPosition - FPageSize); break;
        case VK_NEXT: SetPosition(FPosition + FPageSize); break;
        case VK_HOME: SetPosition(FMin); break;
        case VK_END: SetPosition(FMax); break;
        default: return;
    }
    // Marks the key as used; keys the switch does not know leave above with their value intact.
    Key = 0;
}

bool TTrackBar::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
    // The line step is taken only when the inherited call has not dealt with the wheel. The answer
    // is true either way, even at the end of the range.
    if (!TWinControl::DoMouseWheelDown(Shift, MousePos)) SetPosition(FPosition + FLineSize);
    return true;
}

bool TTrackBar::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
    if (!TWinControl::DoMouseWheelUp(Shift, MousePos)) SetPosition(FPosition - FLineSize);
    return true;
}

void TTrackBar::DoEnter() {
    // Focus changes the thumb's frame colour and the focus rectangle, so the bar repaints.
    Invalidate();
    TWinControl::DoEnter();
}

void TTrackBar::DoExit() {
    // Losing the focus ends a drag or paging as a button release does, so neither carries on
    // without it.
    FDragging = false;
    FPageRepeat.Stop();
    Invalidate();
    TWinControl::DoExit();
}

// ---------------------------------------------------------------------------------------------
// Painting

void TTrackBar::PaintWindow(HDC DC) {
    TCanvas Canvas;
    Canvas.SetHandle(DC);
    const bool H = Horizontal();
    const TRect Client = GetClientRect();
    Canvas.GetBrush()->SetColor(FColor);
    Canvas.FillRect(Client);

    // The channel: a sunken groove, the selection in the accent inside it.
    const TRect Channel = ChannelRect();
    Canvas.GetBrush()->SetColor(clWindow);
    Canvas.FillRect(Channel);
    Canvas.GetBrush()->SetColor(static_cast<TColor>(Theme().Border));
    Canvas.FrameRect(Channel);
    // Back in horizontal terms, so the selection and ticks are worked out once and turned as they
    // are drawn.
    const TRect Along = Turned(Channel, H);
    if (FSelEnd > FSelStart) {
        const Integer From = PositionToPixel(FSelStart), To = PositionToPixel(FSelEnd);
        Canvas.GetBrush()->SetColor(static_cast<TColor>(Theme().Accent));
        // Inset by a pixel on each side to leave the channel's frame visible; To + 1 includes the
        // pixel of SelEnd itself.
        Canvas.FillRect(Turned(Rect(From, Along.Top + 1, To + 1, Along.Bottom - 1), H));
    }

    // The ticks beside the thumb; the selection's ends are longer ticks in the accent.
    const TRect Thumb = Turned(ThumbRect(), H);
    const Integer ThumbTop = (Along.Top + Along.Bottom) / 2 - FThumbLength / 2;
    // Draws one tick, a pixel wide, on each side the tick marks call for: the two tests both pass
    // when marks are wanted on both sides.
    auto Tick = [&](Integer At, Integer Length, TColor Color) {
        Canvas.GetBrush()->SetColor(Color);
        if (FTickMarks != tmTopLeft)
            Canvas.FillRect(Turned(Rect(At, ThumbTop + FThumbLength + TickGap, At + 1, ThumbTop + FThumbLength + TickGap + Length), H));
        if (FTickMarks != tmBottomRight)
            Canvas.FillRect(Turned(Rect(At, ThumbTop - TickGap - Length, At + 1, ThumbTop - TickGap), H));
    };
    if (FTickStyle != tsNone) {
        for (Integer T : TickPositions()) Tick(PositionToPixel(T), TickLength, clGrayText);
        // Drawn after the ordinary ticks, so the accent covers a grey one at the same position.
        if (FSelEnd > FSelStart) {
            Tick(PositionToPixel(FSelStart), TickLength, static_cast<TColor>(Theme().Accent));
            Tick(PositionToPixel(FSelEnd), TickLength, static_cast<TColor>(Theme().Accent));
        }
    }

    // The thumb: a button face in a frame (the accent's while dragged or focused), pointing to its
    // ticks when they lie on one side only.
    if (FSliderVisible) {
        // Right and bottom are exclusive, but the polygon's outline runs through its points, hence
        // the - 1.
        const Integer L = Thumb.Left, T = Thumb.Top, R = Thumb.Right - 1, B = Thumb.Bottom - 1, Mid = (L + R) / 2;
        // The tip is as deep as half the thumb's width, which gives it slopes of about 45 degrees.
        const Integer Point = ThumbAlong() / 2;
        std::vector<TPoint> Shape;
        if (FTickMarks == tmBottomRight)
            Shape = {{L, T}, {R, T}, {R, B - Point}, {Mid, B}, {L, B - Point}};
        else if (FTickMarks == tmTopLeft)
            Shape = {{Mid, T}, {R, T + Point}, {R, B}, {L, B}, {L, T + Point}};
        else
            Shape = {{L, T}, {R, T}, {R, B}, {L, B}};
        // Swapping the coordinates turns the shape as Turned does a rectangle: a tip pointing down
        // now points right.
        if (!H)
            for (TPoint& P : Shape) std::swap(P.X, P.Y);
        // A disabled parent greys the thumb too, not just the bar's own state.
        Canvas.GetBrush()->SetColor(IsEnabledInParents() ? clBtnFace : clBtnShadow);
        Canvas.GetPen()->SetColor(static_cast<TColor>(FDragging || Focused() ? Theme().Accent : Theme().BorderHot));
        Canvas.Polygon(Shape);
    }
    if (Focused()) Canvas.DrawFocusRect(Rect(Client.Left + 1, Client.Top + 1, Client.Right - 1, Client.Bottom - 1));
    // The DC belongs to the caller, so the canvas lets go of it before being destroyed.
    Canvas.SetHandle(0);
}
