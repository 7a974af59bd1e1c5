// The progress bar: its range, its steps and its picture.
#include <algorithm>

#include "platform/comctrls_progressbar.h"
#include "platform/stdctrls.h"
#include "platform/theme.h"

namespace {
constexpr Integer BlockGap = 2;
}  // namespace

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner) {
    FControlStyle = FControlStyle - TControlStyle{csSetCaption};
    SetBounds(0, 0, 150, 16);
}

void TProgressBar::Publish(TClassBuilder<TProgressBar>& c) {
    PublishInherited(c, igAlign | igTabs | igFocusEvents | igMouseEvents | igNoBiDi);
    c.Property<&TProgressBar::GetBorderWidth, &TProgressBar::SetBorderWidth>("BorderWidth").Default(0);
    c.Property<&TProgressBar::GetMin, &TProgressBar::SetMin>("Min").Default(0);
    c.Property<&TProgressBar::GetMax, &TProgressBar::SetMax>("Max").Default(100);
    c.Property<&TProgressBar::GetOrientation, &TProgressBar::SetOrientation>("Orientation").Default(pbHorizontal);
    c.Property<&TProgressBar::GetPosition, &TProgressBar::SetPosition>("Position").Default(0);
    c.Property<&TProgressBar::GetSmooth, &TProgressBar::SetSmooth>("Smooth").Default(false);
    c.Property<&TProgressBar::GetStep, &TProgressBar::SetStep>("Step").Default(10);
}

// While loading, the values are stored unchecked, because they come one at a time and may be out
// of order in between: Min 200 can arrive while Max is still 100. Loaded checks them together.
void TProgressBar::SetParams(Integer APosition, Integer AMin, Integer AMax) {
    if (FComponentState.Contains(csLoading)) {
        FPosition = APosition;
        FMin = AMin;
        FMax = AMax;
        return;
    }
    // The order is checked before the clamp, since std::clamp requires a low bound not above the
    // high one.
    CheckRangeOrder(this, AMin, AMax);
    APosition = std::clamp(APosition, AMin, AMax);
    if (APosition == FPosition && AMin == FMin && AMax == FMax) return;
    FMin = AMin;
    FMax = AMax;
    FPosition = APosition;
    Invalidate();
}

void TProgressBar::Loaded() {
    TWinControl::Loaded();
    CheckRangeOrder(this, FMin, FMax);
    FPosition = std::clamp(FPosition, FMin, FMax);
}

// The sum is made in Int64, so a large step cannot overflow before it is wrapped. With range 0 to
// 100, position 95 and step 10, 105 becomes 5; landing exactly on 100 stays there.
void TProgressBar::StepIt() {
    const Int64 Range = Int64(FMax) - FMin;
    Int64 Next = Int64(FPosition) + FStep;
    // What went over the end starts again from the other end; a step longer than the range goes
    // round as often as it needs.
    if (Range == 0)
        Next = FMin;
    else if (Next > FMax || Next < FMin)
        Next = FMin + (((Next - FMin) % Range) + Range) % Range;
    SetPosition(static_cast<Integer>(Next));
}

// Unlike StepIt, this stops at either end instead of going round.
void TProgressBar::StepBy(Integer Delta) {
    SetPosition(static_cast<Integer>(std::clamp<Int64>(Int64(FPosition) + Delta, FMin, FMax)));
}

void TProgressBar::SetSmooth(bool Value) {
    if (Value == FSmooth) return;
    FSmooth = Value;
    Invalidate();
}

void TProgressBar::SetOrientation(TProgressBarOrientation Value) {
    if (Value == FOrientation) return;
    FOrientation = Value;
    // Width and height change places, so a bar of 150 by 16 becomes 16 by 150. During loading the
    // bounds are left alone.
    if (!FComponentState.Contains(csLoading)) SetBounds(FLeft, FTop, FHeight, FWidth);
    Invalidate();
}

TRect TProgressBar::FilledRect() {
    // Two pixels on each side keep the filling clear of the frame.
    const TRect Inner = InflateRect(GetClientRect(), -2, -2);
    const bool Across = FOrientation == pbHorizontal;
    const Integer Length = std::max(Across ? Inner.Width() : Inner.Height(), 0);
    const Integer Filled =
        FMax > FMin ? static_cast<Integer>((Int64(FPosition) - FMin) * Length / (Int64(FMax) - FMin)) : 0;
    return Across ? Rect(Inner.Left, Inner.Top, Inner.Left + Filled, Inner.Bottom)
                  : Rect(Inner.Left, Inner.Bottom - Filled, Inner.Right, Inner.Bottom);
}

void TProgressBar::PaintWindow(HDC DC) {
    TCanvas Canvas;
    Canvas.SetHandle(DC);
    const TRect Client = GetClientRect();
    Canvas.GetBrush()->SetColor(clWindow);
    Canvas.FillRect(Client);
    Canvas.GetBrush()->SetColor(static_cast<TColor>(Theme().Border));
    Canvas.FrameRect(Client);
    const TRect Filled = FilledRect();
    Canvas.GetBrush()->SetColor(static_cast<TColor>(IsEnabledInParents() ? Theme().Accent : GetSysColor(COLOR_BTNSHADOW)));
    if (FSmooth) {
        Canvas.FillRect(Filled);
    } else {
        // Blocks two thirds as long as the bar is thick, the last one cut where the filling ends.
        const bool Across = FOrientation == pbHorizontal;
        const Integer Thick = Across ? Filled.Height() : Filled.Width();
        // A filling 12 thick gives blocks of 8, one every 10 pixels; with 73 filled, the last
        // starts at 70 and is cut to 3. The minimum of 2 keeps the loops advancing when the bar is
        // too thin and Thick is zero or negative.
        const Integer Block = std::max(Thick * 2 / 3, 2);
        if (Across)
            for (Integer X = Filled.Left; X < Filled.Right; X += Block + BlockGap)
                Canvas.FillRect(Rect(X, Filled.Top, std::min(X + Block, Filled.Right), Filled.Bottom));
        else
            for (Integer Y = Filled.Bottom; Y > Filled.Top; Y -= Block + BlockGap)
                Canvas.FillRect(Rect(Filled.Left, std::max(Y - Block, Filled.Top), Filled.Right, Y));
    }
    Canvas.SetHandle(0);
}
