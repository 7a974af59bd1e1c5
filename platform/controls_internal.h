// What the files of the Controls unit share and nobody else sees.
#pragma once

#include "platform/controls.h"

namespace controls_detail {

// The control that has the mouse captured (a graphic control captures through its parent).
TControl* GetCaptureControl() noexcept;
void SetCaptureControl(TControl* Control);

// Windows to their controls.
void RegisterHandle(HWND Wnd, TWinControl* Control);
void UnregisterHandle(HWND Wnd);

// The drag in progress: mouse messages of its capture window go to it (true: consumed).
bool DragMouseMessage(TWinControl* Window, TMessage& Message);
// A control going away leaves the drag without a word.
void DragForget(TControl* Control);

inline LPARAM PointToLParam(TPoint P) noexcept {
    return static_cast<LPARAM>(static_cast<Integer>((static_cast<Cardinal>(static_cast<Word>(P.Y)) << 16) |
                                                    static_cast<Word>(P.X)));
}
inline TPoint LParamToPoint(LPARAM L) noexcept {
    return {static_cast<SmallInt>(L & 0xFFFF), static_cast<SmallInt>((L >> 16) & 0xFFFF)};
}
// The modifiers and buttons of a mouse message's key state.
TShiftState MouseShiftState(WPARAM Keys) noexcept;
// A control's name for messages: its name, else its class.
String NameOf(const TControl* Control);
String HexOf(std::uintptr_t Value);

}  // namespace controls_detail
