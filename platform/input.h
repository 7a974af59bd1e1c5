// The input-simulation API: the only way input enters the window system. Tests, scripts and the
// served browser page all give input here; it is queued as a desktop's hardware input is and
// becomes messages when the message loop reaches it (hit testing, capture, activation, the cursor,
// double clicks, the keyboard state), so every control reacts as to a person.
//
// Positions are screen coordinates, or a window's client coordinates in the overloads taking a
// window (which must be showing: EWindowError otherwise). Time is the window system's clock: two
// clicks count as a double click when they come within the double-click time and distance.
#pragma once

#include <string_view>

#include "platform/winsys.h"

// Modifier keys held around a click or a key press.
using TInputModifiers = Cardinal;
inline constexpr TInputModifiers imShift = 1;
inline constexpr TInputModifiers imCtrl = 2;
inline constexpr TInputModifiers imAlt = 4;

void InputMouseMove(TPoint ScreenPos);
void InputMouseMove(HWND Wnd, TPoint ClientPos);
void InputMouseDown(TPoint ScreenPos, TInputButton Button = TInputButton::Left);
void InputMouseDown(HWND Wnd, TPoint ClientPos, TInputButton Button = TInputButton::Left);
void InputMouseUp(TPoint ScreenPos, TInputButton Button = TInputButton::Left);
void InputMouseUp(HWND Wnd, TPoint ClientPos, TInputButton Button = TInputButton::Left);
// A move there, a press and a release, with the modifiers held around them.
void InputClick(TPoint ScreenPos, TInputButton Button = TInputButton::Left, TInputModifiers Modifiers = 0);
void InputClick(HWND Wnd, TPoint ClientPos, TInputButton Button = TInputButton::Left, TInputModifiers Modifiers = 0);
// The second press of a double click that the source told apart itself (the served page): a double
// click however long after the first press, when that went to the same window with the same button.
void InputMouseDoubleDown(TPoint ScreenPos, TInputButton Button = TInputButton::Left);
// Two clicks at once: the second press becomes the double-click message where the class takes them.
void InputDoubleClick(TPoint ScreenPos, TInputButton Button = TInputButton::Left);
void InputDoubleClick(HWND Wnd, TPoint ClientPos, TInputButton Button = TInputButton::Left);
// Press, moves to the end in Steps steps, release: a drag.
void InputDrag(TPoint From, TPoint To, Integer Steps = 4, TInputButton Button = TInputButton::Left);
// The wheel turned by Delta (WHEEL_DELTA a notch, positive away from the user) at a point.
void InputWheel(TPoint ScreenPos, Integer Delta);

void InputKeyDown(Word Key);
void InputKeyUp(Word Key);
// Down and up, with the modifiers held around it.
void InputKeyPress(Word Key, TInputModifiers Modifiers = 0);
// Types each character with the key (and Shift) that types it on the US layout; "\n" and "\r"
// press Enter; a character no key types (bytes of UTF-8 beyond ASCII) arrives as WM_CHAR alone.
void InputTypeText(std::string_view Text);
// Text that arrives as characters alone (WM_CHAR, no key downs or ups), as an input method or a
// paste gives it; "\n" arrives as Enter's "\r".
void InputText(std::string_view Text);
// A key down whose printable character comes apart, through InputText (as the served page sends
// them): it still types what is no text (Enter, Tab, Backspace, Escape, Ctrl+letter).
void InputKeyDownTextApart(Word Key);
// A person putting the focus on a window (as by clicking into it): at once, not queued.
void InputFocus(HWND Wnd);
