// The hot-key field typed into: the combination shown and kept, invalid modifiers replaced by
// Modifiers, Backspace clearing it, and the modifiers shown while a key is awaited.
#include <gtest/gtest.h>

#include <functional>

#include "control_fixture.h"
#include "platform/comctrls.h"
#include "platform/input.h"

namespace {

// Types key combinations into a focused THotKey and checks both the stored shortcut and the text
// it shows. The fixture makes a fresh field for each test, and the table test resets its settings
// for each case. Further tests watch the text while only modifiers are held and the height as the
// font changes.
class HotKeyTest : public RootedControlsTest<> {
protected:
    void SetUp() override {
        ResetWindowSystem();
        MakeRoot(Bounds(10, 10, 300, 200), false);
        HotKey = new THotKey(Root);
        HotKey->SetParent(Root);
        HotKey->SetBounds(10, 10, 150, 25);
        InputFocus(HotKey->GetHandle());
    }
    THotKey* HotKey = nullptr;
};

TEST_F(HotKeyTest, TypingAKeyWithModifiersMakesTheHotKey) {
    struct TCase {
        const char* Name;
        std::function<void(THotKey*)> Setup;
        Word Key;
        TInputModifiers Modifiers;
        TShortCut HotKey;
        const char* Text;
    } Cases[] = {
        {"Ctrl+Shift+A", {}, 'A', imCtrl | imShift, scCtrl | scShift | 'A', "Ctrl + Shift + A"},
        {"Ctrl+F5", {}, (VK_F1 + 4), imCtrl, scCtrl | (VK_F1 + 4), "Ctrl + F5"},
        {"Alt+Shift+Home", {}, VK_HOME, imAlt | imShift, scAlt | scShift | VK_HOME, "Shift + Alt + Home"},
        {"a bare key takes Modifiers", {}, 'Q', 0, scAlt | 'Q', "Alt + Q"},
        {"Shift alone is invalid too", {}, 'B', imShift, scAlt | 'B', "Alt + B"},
        {"other Modifiers", [](THotKey* H) { H->SetModifiers({hkCtrl, hkShift}); }, 'C', 0, scCtrl | scShift | 'C',
         "Ctrl + Shift + C"},
        {"nothing invalid", [](THotKey* H) { H->SetInvalidKeys({}); }, 'D', 0, 'D', "D"},
        {"Ctrl+Alt invalid", [](THotKey* H) { H->SetInvalidKeys({hcCtrlAlt}); }, 'E', imCtrl | imAlt, scAlt | 'E', "Alt + E"},
        {"Backspace clears", {}, VK_BACK, 0, 0, "None"},
        {"Ctrl+Backspace is a hot key", {}, VK_BACK, imCtrl, scCtrl | VK_BACK, "Ctrl + BkSp"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Starts each case from the same rules and from Ctrl+Z, which no case expects, so a key
        // that was ignored fails the check.
        HotKey->SetInvalidKeys({hcNone, hcShift});
        HotKey->SetModifiers({hkAlt});
        HotKey->SetHotKey(scCtrl | 'Z');
        // Cases without a setup hold an empty function, and calling that would throw.
        if (C.Setup) C.Setup(HotKey);
        // An invalid combination has its modifiers replaced, not extended: Shift+B becomes Alt+B.
        // A bare Backspace clears the field instead of becoming Alt+BkSp.
        InputKeyPress(C.Key, C.Modifiers);
        ProcessPendingMessages();
        EXPECT_EQ(HotKey->GetHotKey(), C.HotKey);
        EXPECT_EQ(HotKey->ShownText(), C.Text);
    }
}

TEST_F(HotKeyTest, ModifiersHeldShowWhileTheKeyIsAwaited) {
    HotKey->SetHotKey(0);
    InputKeyDown(VK_CONTROL);
    InputKeyDown(VK_SHIFT);
    ProcessPendingMessages();
    EXPECT_EQ(HotKey->ShownText(), "Ctrl + Shift + ");
    // Held modifiers change only the shown text; the stored hot key stays 0 until a key arrives.
    EXPECT_EQ(HotKey->GetHotKey(), 0);
    InputKeyUp(VK_SHIFT);
    ProcessPendingMessages();
    EXPECT_EQ(HotKey->ShownText(), "Ctrl + ");
    InputKeyUp(VK_CONTROL);
    ProcessPendingMessages();
    EXPECT_EQ(HotKey->ShownText(), "None");
    EXPECT_EQ(HotKeyText(scShift | scCtrl | scAlt | VK_F12), "Ctrl + Shift + Alt + F12");
}

}  // namespace

namespace {

TEST_F(HotKeyTest, AutoSizeFitsTheHeightToARowOfTheFont) {
    HotKey->GetFont()->SetHeight(-12);
    const Integer Small = HotKey->GetHeight();
    HotKey->GetFont()->SetHeight(-24);
    // Relies on AutoSize being on from the start. Going from 12 to 24 pixels should add about 12
    // to the height, so more than 8 is asked.
    EXPECT_GT(HotKey->GetHeight(), Small + 8);
    HotKey->SetAutoSize(false);
    HotKey->GetFont()->SetHeight(-12);
    EXPECT_GT(HotKey->GetHeight(), Small + 8);  // kept without AutoSize
}

}  // namespace
