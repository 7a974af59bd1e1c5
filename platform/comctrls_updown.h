// Up-down controls: two arrow buttons that step a position between Min and Max by Increment,
// up and down or (horizontal) left and right, beside an associated control whose text follows the
// position. A press steps at once and again on the clock while held; the arrow keys in the
// associate step too (ArrowKeys). Each step asks OnChanging and OnChangingEx, which may refuse,
// then moves the position and fires the up-down's own OnClick with the button.
#pragma once

#include "platform/comctrls_autorepeat.h"
#include "platform/comctrls_common.h"

ZEL_ENUM(TUDAlignButton, Byte, udLeft, udRight)
ZEL_ENUM(TUDOrientation, Byte, udHorizontal, udVertical)
ZEL_ENUM(TUDBtnType, Byte, btNext, btPrev)
ZEL_ENUM(TUpDownDirection, Byte, updNone, updUp, updDown)

using TUDClickEvent = TClosure<void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = TClosure<void(TObject* Sender, bool& AllowChange)>;
using TUDChangingEventEx =
    TClosure<void(TObject* Sender, bool& AllowChange, SmallInt NewValue, TUpDownDirection Direction)>;

// The thousands separator of the associate's text.
inline constexpr char UpDownThousandSeparator = ',';

class TCustomUpDown : public TWinControl {
    ZEL_CLASS(TCustomUpDown, TWinControl)
public:
    explicit TCustomUpDown(TComponent* AOwner);
    ~TCustomUpDown() override;
    static void Publish(TClassBuilder<TCustomUpDown>& c);

    // Protected in the library's sense (the ready class publishes them).
    TUDAlignButton GetAlignButton() const noexcept { return FAlignButton; }
    void SetAlignButton(TUDAlignButton Value);
    bool GetArrowKeys() const noexcept { return FArrowKeys; }
    void SetArrowKeys(bool Value) noexcept { FArrowKeys = Value; }
    // The control beside which the up-down stands and whose text shows the position; it is
    // watched, so one that is destroyed leaves nil here. The up-down itself, or a control that
    // holds it, is refused with EInvalidOperation.
    TWinControl* GetAssociate() const noexcept { return FAssociate; }
    void SetAssociate(TWinControl* Value);
    SmallInt GetMin() const noexcept { return FMin; }
    void SetMin(SmallInt Value);
    SmallInt GetMax() const noexcept { return FMax; }
    void SetMax(SmallInt Value);
    Integer GetIncrement() const noexcept { return FIncrement; }
    void SetIncrement(Integer Value) noexcept { FIncrement = Value; }
    TUDOrientation GetOrientation() const noexcept { return FOrientation; }
    // A new orientation turns the control: width and height change places.
    void SetOrientation(TUDOrientation Value);
    // The associate's number when its text holds one inside the range (a person may have typed
    // it), else the position last set.
    SmallInt GetPosition();
    // Kept inside Min .. Max; the associate's text follows. Fires no event.
    void SetPosition(SmallInt Value);
    bool GetThousands() const noexcept { return FThousands; }
    void SetThousands(bool Value);
    bool GetWrap() const noexcept { return FWrap; }
    void SetWrap(bool Value) noexcept { FWrap = Value; }
    TUDChangingEvent GetOnChanging() const noexcept { return FOnChanging; }
    void SetOnChanging(TUDChangingEvent Value) noexcept { FOnChanging = Value; }
    TUDChangingEventEx GetOnChangingEx() const noexcept { return FOnChangingEx; }
    void SetOnChangingEx(TUDChangingEventEx Value) noexcept { FOnChangingEx = Value; }
    // The up-down's own OnClick, with the button; the control's OnClick(Sender) stays beside it.
    TUDClickEvent GetOnClick() const noexcept { return FOnUDClick; }
    void SetOnClick(TUDClickEvent Value) noexcept { FOnUDClick = Value; }

    // The button's rectangle in client coordinates (for tests and hosts).
    TRect ButtonRect(TUDBtnType Button);
    // One step of the user's, as a press or an arrow key makes it.
    void Step(TUDBtnType Button);

protected:
    virtual bool CanChange();
    virtual bool DoCanChange(SmallInt NewVal, TUpDownDirection Direction);
    virtual void ClickButton(TUDBtnType Button);
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;
    void PaintWindow(HDC DC) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void WMGetDlgCode(TMessage& Message);
    void WMTimer(TMessage& Message);

private:
    // The associate's messages pass through here first: the arrow keys step the up-down.
    void AssociateWndProc(TMessage& Message);
    void HookAssociate();
    void UnhookAssociate();
    // The up-down stands beside the associate, as tall (or wide) as it, taking its room.
    void PlaceBesideAssociate();
    void ShowPosition();
    String PositionText(SmallInt Value) const;
    bool ArrowKeyStep(Word Key);
    TWinControl* FAssociate = nullptr;
    TWndMethod FAssociateProc;  // the associate's own procedure while it is hooked
    TUDAlignButton FAlignButton = udRight;
    TUDOrientation FOrientation = udVertical;
    bool FArrowKeys = true;
    bool FThousands = true;
    bool FWrap = false;
    SmallInt FMin = 0;
    SmallInt FMax = 100;
    SmallInt FPosition = 0;
    Integer FIncrement = 1;
    // The button held down, and whether the mouse is still over it (it repeats only then).
    bool FPressed = false;
    bool FOverPressed = false;
    TUDBtnType FPressedButton = btNext;
    TAutoRepeat FRepeat;
    TUDChangingEvent FOnChanging;
    TUDChangingEventEx FOnChangingEx;
    TUDClickEvent FOnUDClick;
};

class TUpDown : public TCustomUpDown {
    ZEL_CLASS(TUpDown, TCustomUpDown)
public:
    explicit TUpDown(TComponent* AOwner) : TCustomUpDown(AOwner) {}
    static void Publish(TClassBuilder<TUpDown>& c);
};
