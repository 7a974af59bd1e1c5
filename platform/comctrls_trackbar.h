// Track bars: a thumb on a channel standing for a position between Min and Max, moved by dragging
// it, by pressing the channel (a page at a time, repeating on the clock while held until the thumb
// reaches the mouse) and by the arrow and paging keys; ticks along the channel and a selection
// range drawn in it. Every new position fires OnChange, by code too.
#pragma once

#include <vector>

#include "platform/comctrls_autorepeat.h"
#include "platform/comctrls_common.h"

ZEL_ENUM(TTrackBarOrientation, Byte, trHorizontal, trVertical)
ZEL_ENUM(TTickMark, Byte, tmBottomRight, tmTopLeft, tmBoth)
ZEL_ENUM(TTickStyle, Byte, tsNone, tsAuto, tsManual)

class TTrackBar : public TWinControl {
    ZEL_CLASS(TTrackBar, TWinControl)
public:
    explicit TTrackBar(TComponent* AOwner);
    static void Publish(TClassBuilder<TTrackBar>& c);

    // Sets the range and the position at once, the position kept inside the range; a Max below
    // Min raises EInvalidOperation and changes nothing (while a form loads, checked in Loaded).
    void SetParams(Integer APosition, Integer AMin, Integer AMax);
    // A tick of its own at Value (drawn with tsManual); a value outside the range is ignored.
    void SetTick(Integer Value);

    Integer GetMin() const noexcept { return FMin; }
    void SetMin(Integer Value) { SetParams(FPosition, Value, FMax); }
    Integer GetMax() const noexcept { return FMax; }
    void SetMax(Integer Value) { SetParams(FPosition, FMin, Value); }
    Integer GetPosition() const noexcept { return FPosition; }
    void SetPosition(Integer Value) { SetParams(Value, FMin, FMax); }
    Integer GetLineSize() const noexcept { return FLineSize; }
    void SetLineSize(Integer Value) noexcept { FLineSize = Value; }
    Integer GetPageSize() const noexcept { return FPageSize; }
    void SetPageSize(Integer Value) noexcept { FPageSize = Value; }
    Integer GetFrequency() const noexcept { return FFrequency; }
    void SetFrequency(Integer Value);
    TTrackBarOrientation GetOrientation() const noexcept { return FOrientation; }
    // A new orientation turns the bar: width and height change places.
    void SetOrientation(TTrackBarOrientation Value);
    TTickMark GetTickMarks() const noexcept { return FTickMarks; }
    void SetTickMarks(TTickMark Value);
    TTickStyle GetTickStyle() const noexcept { return FTickStyle; }
    void SetTickStyle(TTickStyle Value);
    Integer GetSelStart() const noexcept { return FSelStart; }
    void SetSelStart(Integer Value);
    Integer GetSelEnd() const noexcept { return FSelEnd; }
    void SetSelEnd(Integer Value);
    // The thumb's thickness across the channel, 8 pixels at least.
    Integer GetThumbLength() const noexcept { return FThumbLength; }
    void SetThumbLength(Integer Value);
    bool GetSliderVisible() const noexcept { return FSliderVisible; }
    void SetSliderVisible(bool Value);
    TNotifyEvent GetOnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) noexcept { FOnChange = Value; }

    // Where things are drawn, in client coordinates (for tests and hosts).
    TRect ThumbRect();
    TRect ChannelRect();
    // The client coordinate along the channel that stands for a position.
    Integer PositionToPixel(Integer Value);
    // The manual ticks, in the order they were set.
    const std::vector<Integer>& ManualTicks() const noexcept { return FTicks; }

protected:
    void Changed() override;  // fires OnChange
    void Loaded() override;
    void PaintWindow(HDC DC) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    // A notch of the wheel moves a line, down towards Max, unless a handler took it.
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    void DoEnter() override;
    void DoExit() override;
    void WMGetDlgCode(TMessage& Message);
    void WMTimer(TMessage& Message);

private:
    bool Horizontal() const noexcept { return FOrientation == trHorizontal; }
    // The position a coordinate along the channel stands for.
    Integer PixelToPosition(Integer Along);
    Integer ThumbAlong() const noexcept { return FThumbLength / 2 + 1; }
    // The ticks to draw, as positions, each once, in order.
    std::vector<Integer> TickPositions();
    // A page towards the mouse held on the channel, while it lies past the thumb that way.
    void PageTowardsMouse();
    Integer FMin = 0;
    Integer FMax = 10;
    Integer FPosition = 0;
    Integer FLineSize = 1;
    Integer FPageSize = 2;
    Integer FFrequency = 1;
    TTrackBarOrientation FOrientation = trHorizontal;
    TTickMark FTickMarks = tmBottomRight;
    TTickStyle FTickStyle = tsAuto;
    Integer FSelStart = 0;
    Integer FSelEnd = 0;
    Integer FThumbLength = 20;
    bool FSliderVisible = true;
    std::vector<Integer> FTicks;
    bool FDragging = false;
    Integer FGrab = 0;  // from the thumb's centre to the press, along the channel
    // The channel held: the way the thumb pages (-1, +1) and the mouse along the channel.
    TAutoRepeat FPageRepeat;
    Integer FPageDirection = 0;
    Integer FPageMouse = 0;
    TNotifyEvent FOnChange;
};

// Shared by the track bar and the progress bar: a Max below Min is refused, naming the control.
void CheckRangeOrder(const TComponent* Control, Integer Min, Integer Max);
