/*
 * Builds TInputEvent records for simulated mouse and keyboard actions and passes them to
 * QueueInput in the order a person would cause them. Window overloads turn the client point into a
 * screen point first and then call their screen overload, while clicks, drags and typed text are
 * composed from the single press, move and release calls. Nothing is remembered between calls
 * here, so a caller that sends a lone press must send the matching release itself. InputFocus is
 * the exception to queueing: it acts on the window directly.
 */
#include "platform/input.h"

#include "platform/rtlconsts.h"

namespace {

void Queue(TInputKind Kind, TPoint Pos, TInputButton Button = TInputButton::Left, Word Key = 0, Integer Delta = 0) {
    TInputEvent e;
    e.Kind = Kind;
    e.Pos = Pos;
    e.Button = Button;
    e.Key = Key;
    e.Delta = Delta;
    QueueInput(e);
}

// Key events carry the cursor position read at the moment of queueing, not at the moment the event
// is handled.
void QueueKey(TInputKind Kind, Word Key, bool TextApart = false) {
    TInputEvent e;
    e.Kind = Kind;
    e.Pos = GetCursorPosition();
    e.Key = Key;
    e.TextApart = TextApart;
    QueueInput(e);
}

// Throws before the caller has queued anything, so a hidden or minimized window never leaves half
// a gesture, such as a press without its release, in the queue.
TPoint OnScreen(HWND Wnd, TPoint ClientPos) {
    if (!IsWindowVisible(Wnd) || IsIconic(Wnd)) throw EWindowError(Fmt(rtl::SBadInputWindow, {IntToHex(Wnd, 8)}));
    return ClientToScreen(Wnd, ClientPos);
}

// The index is the bit number in TInputModifiers: bit 0 is imShift (1), bit 1 imCtrl (2), bit 2
// imAlt (4). Reordering this array or those constants alone would press the wrong keys.
constexpr Word ModifierKeys[] = {VK_SHIFT, VK_CONTROL, VK_MENU};

void PressModifiers(TInputModifiers Modifiers) {
    for (int i = 0; i < 3; ++i)
        if (Modifiers & (1u << i)) QueueKey(TInputKind::KeyDown, ModifierKeys[i]);
}

// Releases in the reverse order of PressModifiers, so the keys nest: Shift, Ctrl down, then Ctrl,
// Shift up.
void ReleaseModifiers(TInputModifiers Modifiers) {
    for (int i = 2; i >= 0; --i)
        if (Modifiers & (1u << i)) QueueKey(TInputKind::KeyUp, ModifierKeys[i]);
}

}  // namespace

void InputMouseMove(TPoint ScreenPos) {
    Queue(TInputKind::MouseMove, ScreenPos);
}

void InputMouseMove(HWND Wnd, TPoint ClientPos) {
    InputMouseMove(OnScreen(Wnd, ClientPos));
}

void InputMouseDown(TPoint ScreenPos, TInputButton Button) {
    Queue(TInputKind::ButtonDown, ScreenPos, Button);
}

void InputMouseDown(HWND Wnd, TPoint ClientPos, TInputButton Button) {
    InputMouseDown(OnScreen(Wnd, ClientPos), Button);
}

void InputMouseDoubleDown(TPoint ScreenPos, TInputButton Button) {
    TInputEvent e;
    e.Kind = TInputKind::ButtonDown;
    e.Pos = ScreenPos;
    e.Button = Button;
    e.Double = true;
    QueueInput(e);
}

void InputMouseUp(TPoint ScreenPos, TInputButton Button) {
    Queue(TInputKind::ButtonUp, ScreenPos, Button);
}

void InputMouseUp(HWND Wnd, TPoint ClientPos, TInputButton Button) {
    InputMouseUp(OnScreen(Wnd, ClientPos), Button);
}

void InputClick(TPoint ScreenPos, TInputButton Button, TInputModifiers Modifiers) {
    PressModifiers(Modifiers);
    InputMouseMove(ScreenPos);
    InputMouseDown(ScreenPos, Button);
    InputMouseUp(ScreenPos, Button);
    ReleaseModifiers(Modifiers);
}

void InputClick(HWND Wnd, TPoint ClientPos, TInputButton Button, TInputModifiers Modifiers) {
    InputClick(OnScreen(Wnd, ClientPos), Button, Modifiers);
}

void InputDoubleClick(TPoint ScreenPos, TInputButton Button) {
    InputClick(ScreenPos, Button);
    InputMouseDown(ScreenPos, Button);
    InputMouseUp(ScreenPos, Button);
}

void InputDoubleClick(HWND Wnd, TPoint ClientPos, TInputButton Button) {
    InputDoubleClick(OnScreen(Wnd, ClientPos), Button);
}

void InputDrag(TPoint From, TPoint To, Integer Steps, TInputButton Button) {
    // A step count of zero or less would skip the moves or divide by zero, so at least one move is
    // made.
    Steps = std::max(Steps, 1);
    InputMouseMove(From);
    InputMouseDown(From, Button);
    // Multiplying before dividing keeps the integer fractions: from X 10 to 20 in 4 steps gives
    // 12, 15, 17, 20. At i == Steps the result is exactly To, where the button is then released.
    for (Integer i = 1; i <= Steps; ++i)
        InputMouseMove({From.X + (To.X - From.X) * i / Steps, From.Y + (To.Y - From.Y) * i / Steps});
    InputMouseUp(To, Button);
}

void InputWheel(TPoint ScreenPos, Integer Delta) {
    Queue(TInputKind::Wheel, ScreenPos, TInputButton::Left, 0, Delta);
}

void InputKeyDown(Word Key) {
    QueueKey(TInputKind::KeyDown, Key);
}

void InputKeyUp(Word Key) {
    QueueKey(TInputKind::KeyUp, Key);
}

void InputKeyPress(Word Key, TInputModifiers Modifiers) {
    PressModifiers(Modifiers);
    InputKeyDown(Key);
    InputKeyUp(Key);
    ReleaseModifiers(Modifiers);
}

namespace {

// Each character by its key (with Shift where it needs it) when PressKeys, else, and for a byte
// no key types, as a character alone; a line break is Enter's "\r".
void TypeText(std::string_view Text, bool PressKeys) {
    for (char ch : Text) {
        if (ch == '\n') ch = '\r';
        // VkKeyScan gives the key in the low byte and the shift state above it, or -1 when no key
        // types the character.
        const SmallInt scan = PressKeys ? VkKeyScan(ch) : SmallInt(-1);
        if (scan < 0) {
            // The cast through Byte stops a byte of 0x80 or more from being sign-extended into a
            // wrong Word.
            QueueKey(TInputKind::Char, static_cast<Byte>(ch));
            continue;
        }
        // A negative GetAsyncKeyState means Shift is already down. It is then not pressed again,
        // since the release that follows would also let go of the caller's own Shift.
        const bool shift = (scan & 0x100) && GetAsyncKeyState(VK_SHIFT) >= 0;
        InputKeyPress(static_cast<Word>(scan & 0xFF), shift ? imShift : 0);
    }
}

}  // namespace

void InputTypeText(std::string_view Text) { TypeText(Text, true); }

void InputText(std::string_view Text) { TypeText(Text, false); }

void InputKeyDownTextApart(Word Key) { QueueKey(TInputKind::KeyDown, Key, true); }

void InputFocus(HWND Wnd) {
    SetFocus(Wnd);
}
