// The page scroller: holds one control larger than itself and scrolls it, across or down as
// Orientation says, with two arrow buttons at its ends. A press on a button scrolls, and keeps
// scrolling on the clock while held; with AutoScroll the mouse resting on a button does the same,
// and with DragScroll a drag over it. Each step asks OnScroll, which may change the step.
#pragma once

#include "platform/comctrls_common.h"

ZEL_ENUM(TPageScrollerOrientation, Byte, soHorizontal, soVertical)
ZEL_ENUM(TPageScrollerButton, Byte, sbFirst, sbLast)
ZEL_ENUM(TPageScrollerButtonState, Byte, bsNormal, bsInvisible, bsGrayed, bsDepressed, bsHot)

using TPageScrollEvent = TClosure<void(TObject* Sender, TShiftState Shift, Integer X, Integer Y,
                                       TPageScrollerOrientation Orientation, Integer& Delta)>;

class TPageScrollerArrow;

class TPageScroller : public TWinControl {
    ZEL_CLASS(TPageScroller, TWinControl)
public:
    explicit TPageScroller(TComponent* AOwner);
    ~TPageScroller() override;
    static void Publish(TClassBuilder<TPageScroller>& c);
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

    // Invisible where there is nothing more to scroll to; pressed while held; hot under the mouse.
    TPageScrollerButtonState GetButtonState(TPageScrollerButton Button);
    // The button's rectangle in client coordinates (empty while it is invisible).
    TRect ButtonRect(TPageScrollerButton Button);
    // How far the control can scroll: its length and margins beyond the scroller's.
    Integer GetMaxPosition();

    bool GetAutoScroll() const noexcept { return FAutoScroll; }
    void SetAutoScroll(bool Value) noexcept { FAutoScroll = Value; }
    Integer GetButtonSize() const noexcept { return FButtonSize; }
    // At least 1.
    void SetButtonSize(Integer Value);
    TWinControl* GetControl() const noexcept { return FControl; }
    // The control becomes the scroller's child; the scroller itself or one of its parents is refused
    // (EInvalidOperation) and nothing changes.
    void SetControl(TWinControl* Value);
    bool GetDragScroll() const noexcept { return FDragScroll; }
    void SetDragScroll(bool Value) noexcept { FDragScroll = Value; }
    // Around the control; not negative.
    Integer GetMargin() const noexcept { return FMargin; }
    void SetMargin(Integer Value);
    TPageScrollerOrientation GetOrientation() const noexcept { return FOrientation; }
    void SetOrientation(TPageScrollerOrientation Value);
    // 0 to GetMaxPosition; a value outside is brought inside. By code: no OnScroll.
    Integer GetPosition() const noexcept { return FPosition; }
    void SetPosition(Integer Value);
    TPageScrollEvent GetOnScroll() const noexcept { return FOnScroll; }
    void SetOnScroll(TPageScrollEvent Value) noexcept { FOnScroll = Value; }

protected:
    // One step towards Button: OnScroll may change Delta; then Position moves by it.
    virtual void DoScroll(TShiftState Shift, Integer X, Integer Y, Integer& Delta);
    void PaintWindow(HDC DC) override;
    void AlignControls(TControl* AControl, TRect& Rect) override;
    void ControlBoundsChanged(TControl* Child) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;

private:
    friend class TPageScrollerArrow;
    void Step(TPageScrollerButton Button, TShiftState Shift, TPoint ClientPos);
    void Arrange();
    bool Horizontal() const noexcept { return FOrientation == soHorizontal; }
    TPageScrollerArrow* FArrows[2] = {nullptr, nullptr};
    TWinControl* FControl = nullptr;
    bool FAutoScroll = false;
    bool FDragScroll = true;
    bool FArranging = false;
    Integer FButtonSize = 12;
    Integer FMargin = 0;
    Integer FPosition = 0;
    TPageScrollerOrientation FOrientation = soHorizontal;
    TPageScrollEvent FOnScroll;
};
