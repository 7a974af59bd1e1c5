// Hot-key controls: an edit-like field that shows the key combination a person types ("Ctrl +
// Shift + A") and keeps it as a shortcut (HotKey). A combination of modifiers that InvalidKeys
// names is replaced by Modifiers; Backspace or Delete alone clears the key.
#pragma once

#include "platform/comctrls_common.h"

ZEL_ENUM(THKModifier, Byte, hkShift, hkCtrl, hkAlt, hkExt)
using THKModifiers = TSet<THKModifier, Byte>;
ZEL_ENUM(THKInvalidKey, Byte, hcNone, hcShift, hcCtrl, hcAlt, hcShiftCtrl, hcShiftAlt, hcCtrlAlt, hcShiftCtrlAlt)
using THKInvalidKeys = TSet<THKInvalidKey, Byte>;

// The text of a shortcut as the field shows it: "Ctrl + Shift + A", "None" for none.
String HotKeyText(TShortCut HotKey);

class TCustomHotKey : public TWinControl {
    ZEL_CLASS(TCustomHotKey, TWinControl)
public:
    explicit TCustomHotKey(TComponent* AOwner);
    static void Publish(TClassBuilder<TCustomHotKey>& c);

    // Protected in the library's sense (the ready class publishes them).
    TShortCut GetHotKey() const noexcept { return FHotKey; }
    void SetHotKey(TShortCut Value);
    THKInvalidKeys GetInvalidKeys() const noexcept { return FInvalidKeys; }
    void SetInvalidKeys(THKInvalidKeys Value) noexcept { FInvalidKeys = Value; }
    // The modifiers that replace an invalid combination (hkExt is kept, shortcuts have no bit
    // for it).
    THKModifiers GetModifiers() const noexcept { return FModifiers; }
    void SetModifiers(THKModifiers Value) noexcept { FModifiers = Value; }

    // What the field shows now: the hot key, or the modifiers held while a key is awaited.
    String ShownText() const;

protected:
    bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
    void PaintWindow(HDC DC) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void DoEnter() override;
    void DoExit() override;
    void WMGetDlgCode(TMessage& Message);
    void CMFontChanged(TMessage& Message);

private:
    Integer RowHeight();
    void PlaceCaret();
    void ShowModifiers(TShiftState Held);
    TShortCut FHotKey = scAlt | 'A';
    THKInvalidKeys FInvalidKeys{hcNone, hcShift};
    THKModifiers FModifiers{hkAlt};
    TShortCut FHeld = 0;  // the modifiers held while no key came yet (shown as "Ctrl + ")
    Integer FRowHeight = 0;
};

class THotKey : public TCustomHotKey {
    ZEL_CLASS(THotKey, TCustomHotKey)
public:
    explicit THotKey(TComponent* AOwner) : TCustomHotKey(AOwner) {}
    static void Publish(TClassBuilder<THotKey>& c);
};
