// Shortcuts: a key and its modifiers in one Word, and their text ("Ctrl+Shift+S", "F5", "Del").
// The action and menu units share them; the modifier keys come from the window system.
#pragma once

#include "platform/stringlist.h"
#include "platform/sysutils.h"

enum TShiftStateItem : Byte { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem, Byte>;

// The virtual-key code in the low byte, the modifiers in the high bits.
using TShortCut = Word;
inline constexpr TShortCut scNone = 0;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

TShortCut ShortCut(Word Key, TShiftState Shift) noexcept;
void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift) noexcept;

// "Shift+Ctrl+Alt+<key>" with the key's name; "" for scNone and for a key that has no name.
String ShortCutToText(TShortCut ShortCut);
// The modifiers (in any order, any case) and one key name. "" (or blanks) is scNone; any other
// text that names no key raises EConvertError saying so.
TShortCut TextToShortCut(const String& Text);
bool TryTextToShortCut(const String& Text, TShortCut& ShortCut);

// The modifiers held while a key message arrives. Alt is bit 29 of the message's key data; Shift
// and Ctrl are the keyboard's state, which the window system reports through KeyboardShiftState
// once it runs (until then none is held).
using TKeyboardShiftState = TShiftState (*)();
inline TKeyboardShiftState KeyboardShiftState = nullptr;
TShiftState KeyDataToShiftState(Integer KeyData) noexcept;

// Shortcut texts: every line must be one (TextToShortCut), checked before the list changes, so a
// text that does not parse raises and leaves the list as it was.
class TShortCutList : public TStringList {
    ZEL_CLASS(TShortCutList, TStringList)
public:
    TShortCutList() = default;

    TShortCut GetShortCuts(Integer Index);
    // The first line that stands for ShortCut, or -1.
    Integer IndexOfShortCut(TShortCut ShortCut);

    void Assign(TPersistent* Source) override;
    void AddStrings(TStrings* Strings) override;

protected:
    void InsertItem(Integer Index, const String& S, TObject* AObject) override;
    void Put(Integer Index, const String& S) override;
    void AssignLines(const std::vector<String>& Lines) override;

private:
    static void CheckLines(TStrings* Strings);
};
