// What the tests of controls share: a fixture with a fresh window system and a root windowed
// control that owns and parents what a test adds, a counter of changes, and keystroke steps
// replayed through the input API.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/controls.h"
#include "platform/input.h"
#include "platform/winsys.h"

template <class TRoot = TWinControl>
class RootedControlsTest : public ::testing::Test {
protected:
    // A fixture's SetUp calls it after ResetWindowSystem and whatever must precede the root (the
    // screen's size, the clock). The root is in the face colour unless Face is false.
    void MakeRoot(const TRect& Bounds, bool Face = true) {
        Root = new TRoot(nullptr);
        Root->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
        if (Face) Root->SetColor(clBtnFace);
        Root->HandleNeeded();
    }
    void TearDown() override {
        Root->Free();
        ResetWindowSystem();
    }
    // A control of class T owned by the root, placed at Bounds in Parent (the root by default).
    template <class T>
    T* Add(TRect Bounds, TWinControl* Parent = nullptr) {
        auto* C = new T(Root);
        C->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
        C->SetParent(Parent ? Parent : Root);
        return C;
    }
    TRoot* Root = nullptr;
};

class TChangeCounter : public TObject {
    ZEL_CLASS(TChangeCounter, TObject)
public:
    Integer Changes = 0;
    void Changed(TObject*) { ++Changes; }
};

// One thing a person does: types a text, or presses a key with modifiers.
struct TStep {
    const char* Typed = nullptr;
    Word Key = 0;
    TInputModifiers Modifiers = 0;
};
inline TStep Type(const char* Text) { return {Text}; }
inline TStep Press(Word Key, TInputModifiers Modifiers = 0) { return {nullptr, Key, Modifiers}; }

// The steps, one after another, to the window with the input focus.
inline void Replay(const std::vector<TStep>& Steps) {
    for (const auto& S : Steps) {
        if (S.Typed)
            InputTypeText(S.Typed);
        else
            InputKeyPress(S.Key, S.Modifiers);
    }
}
