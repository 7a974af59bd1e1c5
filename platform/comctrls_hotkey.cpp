// The hot-key field: the combination typed, the rules that replace invalid modifiers, its text
// and its edit-like picture.
#include "platform/comctrls_hotkey.h"
#include "platform/stdctrls.h"
#include "platform/theme.h"

namespace {

// Turns key presses into one stored shortcut and paints it like an edit. KeyDown either shows the
// modifiers held so far through FHeld or stores a finished combination with SetHotKey, which
// clears FHeld. ShownText picks between the two, and both PaintWindow and PlaceCaret measure or
// draw its result, so the caret stands right behind the text. The row height is measured on demand
// and cached until the font changes. The caret exists from DoEnter to DoExit.
constexpr Integer TextMargin = 3;

// The modifier names in the order the field shows them.
struct TModifierName {
    TShortCut Bit;
    const char* Name;
};
constexpr TModifierName ModifierNames[] = {{scCtrl, "Ctrl"}, {scShift, "Shift"}, {scAlt, "Alt"}};

bool IsModifierKey(Word Key) { return Key == VK_SHIFT || Key == VK_CONTROL || Key == VK_MENU; }

TShortCut ModifierBits(TShiftState Shift) {
    return static_cast<TShortCut>((Shift.Contains(ssShift) ? scShift : 0) | (Shift.Contains(ssCtrl) ? scCtrl : 0) |
                                  (Shift.Contains(ssAlt) ? scAlt : 0));
}

// Leaves a trailing " + " on purpose: a key name may follow, and held modifiers alone show as
// "Ctrl + Alt + ".
String ModifiersText(TShortCut Bits) {
    String Text;
    for (const auto& M : ModifierNames)
        if (Bits & M.Bit) Text += String(M.Name) + " + ";
    return Text;
}

}  // namespace

String HotKeyText(TShortCut HotKey) {
    // The low byte is the key alone; the modifiers are spelled by ModifiersText in the field's own
    // order. scShift | scCtrl | 'A' becomes "Ctrl + Shift + A", while modifiers without a named
    // key become "None".
    const String Key = ShortCutToText(HotKey & 0xFF);
    if (Key.empty()) return "None";
    return ModifiersText(HotKey) + Key;
}

TCustomHotKey::TCustomHotKey(TComponent* AOwner) : TWinControl(AOwner) {
    FControlStyle = FControlStyle - TControlStyle{csSetCaption, csDoubleClicks};
    FColor = clWindow;
    FParentColor = false;
    FTabStop = true;
    FAutoSize = true;
    SetBounds(0, 0, 121, 25);
}

void TCustomHotKey::Publish(TClassBuilder<TCustomHotKey>& c) {
    c.Message<WM_GETDLGCODE, &TCustomHotKey::WMGetDlgCode>();
    c.Message<CM_FONTCHANGED, &TCustomHotKey::CMFontChanged>();
}

void THotKey::Publish(TClassBuilder<THotKey>& c) {
    PublishInherited(c, igTabStop | igFocusEvents | igMouseEvents | igNoDrag);
    c.Property<&THotKey::GetAutoSize, &THotKey::SetAutoSize>("AutoSize").Default(true);
    // These defaults repeat the field initializers in the class. Change both together, or a value
    // left out of a stored form as default would load as something else.
    c.Property<&THotKey::GetHotKey, &THotKey::SetHotKey>("HotKey").Default(scAlt | 'A');
    c.Property<&THotKey::GetInvalidKeys, &THotKey::SetInvalidKeys>("InvalidKeys")
        .Default(THKInvalidKeys{hcNone, hcShift}.Bits());
    c.Property<&THotKey::GetModifiers, &THotKey::SetModifiers>("Modifiers").Default(THKModifiers{hkAlt}.Bits());
}

void TCustomHotKey::SetHotKey(TShortCut Value) {
    FHeld = 0;
    if (Value == FHotKey) return;
    FHotKey = Value;
    Invalidate();
    PlaceCaret();
}

String TCustomHotKey::ShownText() const { return FHeld ? ModifiersText(FHeld) : HotKeyText(FHotKey); }

// ---------------------------------------------------------------------------------------------
// Typing

void TCustomHotKey::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS; }

void TCustomHotKey::ShowModifiers(TShiftState Held) {
    FHeld = ModifierBits(Held);
    Invalidate();
    PlaceCaret();
}

void TCustomHotKey::KeyDown(Word& Key, TShiftState Shift) {
    TWinControl::KeyDown(Key, Shift);
    // The inherited call may have set Key to 0, which means the key is used up.
    if (Key == 0) return;
    const TShortCut Bits = ModifierBits(Shift);
    if (IsModifierKey(Key)) {
        ShowModifiers(Shift);
    } else if ((Key == VK_BACK || Key == VK_DELETE) && Bits == 0) {
        // With a modifier held, Backspace and Delete do not come here but go on to the next test
        // like other keys.
        SetHotKey(0);
    } else if (!ShortCutToText(Key).empty()) {
        // The combination of modifiers as a rule names it: bit 0 Shift, bit 1 Ctrl, bit 2 Alt.
        static constexpr THKInvalidKey Combination[] = {hcNone,  hcShift,     hcCtrl,     hcShiftCtrl,
                                                        hcAlt,   hcShiftAlt,  hcCtrlAlt,  hcShiftCtrlAlt};
        // The table is needed because the enum is not in bit order. Ctrl + Shift gives 1 | 2 = 3,
        // hcShiftCtrl; Alt alone gives 4, hcAlt.
        const Integer Index = (Bits & scShift ? 1 : 0) | (Bits & scCtrl ? 2 : 0) | (Bits & scAlt ? 4 : 0);
        TShortCut Used = Bits;
        if (FInvalidKeys.Contains(Combination[Index]))
            Used = static_cast<TShortCut>((FModifiers.Contains(hkShift) ? scShift : 0) | (FModifiers.Contains(hkCtrl) ? scCtrl : 0) |
                                          (FModifiers.Contains(hkAlt) ? scAlt : 0));
        // A rule replaces the typed modifiers, it does not add to them. With the default rules
        // Shift + B has index 1, hcShift is invalid, and Alt + B is stored.
        SetHotKey(static_cast<TShortCut>(Used | (Key & 0xFF)));
    } else {
        // Key keeps its value, so a key without a name is not swallowed.
        return;
    }
    Key = 0;
}

void TCustomHotKey::KeyUp(Word& Key, TShiftState Shift) {
    TWinControl::KeyUp(Key, Shift);
    // Once a combination is complete FHeld is 0, so letting go of Ctrl after Ctrl + A leaves the
    // stored key on show.
    if (!FHeld || !IsModifierKey(Key)) return;
    // The key going up is no longer held, whatever the state read with it says.
    Shift.Exclude(Key == VK_SHIFT ? ssShift : Key == VK_CONTROL ? ssCtrl : ssAlt);
    ShowModifiers(Shift);
}

void TCustomHotKey::KeyPress(char& Key) {
    TWinControl::KeyPress(Key);
    Key = 0;  // characters type nothing: the keys made the combination
}

void TCustomHotKey::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (Button == mbLeft && CanFocus() && !Focused()) SetFocus();
    TWinControl::MouseDown(Button, Shift, X, Y);
}

void TCustomHotKey::DoEnter() {
    // The caret must exist before PlaceCaret, which does nothing unless this window owns it.
    CreateCaret(GetHandle(), 0, 1, RowHeight());
    ShowCaret(GetHandle());
    PlaceCaret();
    Invalidate();
    TWinControl::DoEnter();
}

void TCustomHotKey::DoExit() {
    // The key up for a modifier still held will go to another window, so it is forgotten here.
    FHeld = 0;
    if (GetCaretWindow() == GetHandle()) DestroyCaret();
    Invalidate();
    TWinControl::DoExit();
}

// ---------------------------------------------------------------------------------------------
// Size and picture

Integer TCustomHotKey::RowHeight() {
    if (!FRowHeight) {
        // A one-pixel bitmap gives a canvas to measure on, so this works before the control has a
        // window.
        TBitmap Scratch;
        Scratch.SetSize(1, 1);
        Scratch.GetCanvas()->GetFont()->Assign(FFont);
        FRowHeight = Scratch.GetCanvas()->TextHeight("Xg");
    }
    return FRowHeight;
}

void TCustomHotKey::CMFontChanged(TMessage&) {
    // Zero means not measured. It is cleared before AdjustSize, so that CanAutoSize takes its
    // height from the new font.
    FRowHeight = 0;
    if (FAutoSize) AdjustSize();
    Invalidate();
}

bool TCustomHotKey::CanAutoSize(Integer&, Integer& NewHeight) {
    constexpr Integer Room = 5;  // above and below the row, inside the frame
    // A row of 15 with a border of 1 gives 15 + 5 + 2 = 22. The width is left alone.
    NewHeight = RowHeight() + Room + 2 * Theme().BorderWidth;
    return true;
}

void TCustomHotKey::PlaceCaret() {
    if (!HandleAllocated() || GetCaretWindow() != GetHandle()) return;
    TBitmap Scratch;
    Scratch.SetSize(1, 1);
    Scratch.GetCanvas()->GetFont()->Assign(FFont);
    const Integer X = TextMargin + Theme().BorderWidth + Scratch.GetCanvas()->TextWidth(ShownText());
    // The left start and this vertical centring must match the TextOut call in PaintWindow, or the
    // caret leaves the text.
    SetCaretPos(X, (GetClientRect().Height() - RowHeight()) / 2);
}

void TCustomHotKey::PaintWindow(HDC DC) {
    TCanvas Canvas;
    Canvas.SetHandle(DC);
    const TRect Client = GetClientRect();
    const bool Enabled = IsEnabledInParents();
    Canvas.GetBrush()->SetColor(Enabled ? FColor : clBtnFace);
    Canvas.FillRect(Client);
    Canvas.GetFont()->Assign(FFont);
    if (!Enabled) Canvas.GetFont()->SetColor(clGrayText);
    Canvas.GetBrush()->SetStyle(bsClear);
    Canvas.TextOut(TextMargin + Theme().BorderWidth, (Client.Height() - RowHeight()) / 2, ShownText());
    // The clear brush was for the text alone; the frame needs a solid one again.
    Canvas.GetBrush()->SetStyle(bsSolid);
    Canvas.GetBrush()->SetColor(static_cast<TColor>(Focused() ? Theme().Accent : Theme().Border));
    Canvas.FrameRect(Client);
    // The DC belongs to the caller, so the canvas lets go of it before it is destroyed.
    Canvas.SetHandle(0);
}
