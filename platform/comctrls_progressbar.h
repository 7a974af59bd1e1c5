// Progress bars: how far between Min and Max a task has come, drawn as a bar that fills (Smooth)
// or as blocks, across or upwards. StepIt goes on by Step and starts again from Min past Max, as
// the platform's bar does; StepBy moves by any amount within the range.
#pragma once

#include "platform/comctrls_trackbar.h"

ZEL_ENUM(TProgressBarOrientation, Byte, pbHorizontal, pbVertical)

class TProgressBar : public TWinControl {
    ZEL_CLASS(TProgressBar, TWinControl)
public:
    explicit TProgressBar(TComponent* AOwner);
    static void Publish(TClassBuilder<TProgressBar>& c);

    // The range and the position at once, the position kept inside the range; a Max below Min
    // raises EInvalidOperation and changes nothing (while a form loads, checked in Loaded).
    void SetParams(Integer APosition, Integer AMin, Integer AMax);
    // Position + Step; past Max (or below Min for a negative step) it starts again at the other
    // end with what went over.
    void StepIt();
    // Position + Delta, kept inside the range.
    void StepBy(Integer Delta);

    Integer GetMin() const noexcept { return FMin; }
    void SetMin(Integer Value) { SetParams(FPosition, Value, FMax); }
    Integer GetMax() const noexcept { return FMax; }
    void SetMax(Integer Value) { SetParams(FPosition, FMin, Value); }
    Integer GetPosition() const noexcept { return FPosition; }
    void SetPosition(Integer Value) { SetParams(Value, FMin, FMax); }
    Integer GetStep() const noexcept { return FStep; }
    void SetStep(Integer Value) noexcept { FStep = Value; }
    bool GetSmooth() const noexcept { return FSmooth; }
    void SetSmooth(bool Value);
    TProgressBarOrientation GetOrientation() const noexcept { return FOrientation; }
    // A new orientation turns the bar: width and height change places.
    void SetOrientation(TProgressBarOrientation Value);

    // The filled part, in client coordinates (for tests and hosts).
    TRect FilledRect();

protected:
    void Loaded() override;
    void PaintWindow(HDC DC) override;

private:
    Integer FMin = 0;
    Integer FMax = 100;
    Integer FPosition = 0;
    Integer FStep = 10;
    bool FSmooth = false;
    TProgressBarOrientation FOrientation = pbHorizontal;
};
