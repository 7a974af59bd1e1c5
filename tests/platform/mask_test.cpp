// The masked edit: masks and typed keys (through the input API) against the edit text, the text
// and the caret; the errors of ValidateEdit; the mask's length and state.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "platform/classreg.h"
#include "platform/input.h"
#include "platform/mask.h"
#include "platform/streams.h"
#include "platform/typinfo.h"

namespace {

// Sets up a root window with a plain edit beside the masked one. The second edit gives the focus
// somewhere to go, which matters because leaving a masked edit triggers its check.
class MaskEditTest : public RootedControlsTest<> {
protected:
    void SetUp() override {
        ResetWindowSystem();
        MakeRoot(Bounds(10, 10, 300, 120), false);
        Other = new TEdit(Root);
        // Starts at y 60, below the masked edits that end at y 31, so the two do not overlap.
        Other->SetBounds(10, 60, 150, 21);
        Other->SetParent(Root);
    }
    // The edit is owned by Root. Tests that create one per case free it themselves so that the
    // edits do not pile up.
    TMaskEdit* NewEdit(const char* Mask) {
        auto* edit = new TMaskEdit(Root);
        edit->SetBounds(10, 10, 150, 21);
        edit->SetParent(Root);
        // Otherwise taking the focus could select the whole text, and the first key typed would
        // replace it.
        edit->SetAutoSelect(false);
        edit->SetEditMask(Mask);
        return edit;
    }
    TEdit* Other = nullptr;
};

// One input action: text when Typed is set, otherwise a single key press with its modifiers.
struct TStep {
    const char* Typed = nullptr;
    Word Key = 0;
    TInputModifiers Modifiers = 0;
};
TStep Type(const char* Text) { return {Text}; }
TStep Press(Word Key, TInputModifiers Modifiers = 0) { return {nullptr, Key, Modifiers}; }

struct TMaskCase {
    const char* Mask;
    std::vector<TStep> Steps;
    const char* EditText;
    const char* Text;
    Integer Caret;
};

TEST_F(MaskEditTest, TypingFollowsTheMask) {
    // For "(999) 000", typing 12a3 drops the a, fills 123 and carries the caret over the two
    // literals to 6. For "000-0000;0;_", the text omits the dash and turns the four blanks into
    // spaces. Backspace steps over a literal: from "12:__" it blanks the 2 and stops at 1.
    const TMaskCase cases[] = {
        {"000-0000;1;_", {Type("5551234")}, "555-1234", "555-1234", 8},
        {"000-0000;0;_", {Type("555")}, "555-____", "555    ", 4},
        {"(999) 000;1;_", {Type("12a3")}, "(123) ___", "(123)    ", 6},
        {">LL<ll;1;*", {Type("abCD")}, "ABcd", "ABcd", 4},
        {">L<>l;1;_", {Type("aB")}, "AB", "AB", 2},
        {"\\A00;1; ", {Type("12")}, "A12", "A12", 3},
        {"00_00;1;*", {Type("1234")}, "12 34", "12 34", 5},
        {"LLL", {Type("ab1c")}, "abc", "abc", 3},
        {"00/00;1;_", {Type("12345")}, "12/34", "12/34", 5},
        {"aaa;1;_", {Type("a-1")}, "a1_", "a1 ", 2},
        {"ccc;1;_", {Type("a-1")}, "a-1", "a-1", 3},
        {"###;1;_", {Type("+1x2")}, "+12", "+12", 3},
        {"00:00;1;_", {Type("123"), Press(VK_BACK)}, "12:__", "12:  ", 3},
        {"00:00;1;_", {Type("123"), Press(VK_BACK), Press(VK_BACK)}, "1_:__", "1 :  ", 1},
        {"000;1;_", {Type("123"), Press(VK_HOME), Press(VK_DELETE)}, "_23", " 23", 0},
        {"000;1;_", {Type("123"), Press(VK_HOME), Press(VK_END, imShift), Type("9")}, "9__", "9  ", 1},
        {"000;1;_", {Type("12"), Press(VK_HOME), Type("7")}, "72_", "72 ", 1},
        {"", {Type("free")}, "free", "free", 4},
    };
    for (const TMaskCase& c : cases) {
        SCOPED_TRACE(c.Mask);
        TMaskEdit* edit = NewEdit(c.Mask);
        InputFocus(edit->GetHandle());
        for (const TStep& s : c.Steps) {
            if (s.Typed) InputTypeText(s.Typed);
            else InputKeyPress(s.Key, s.Modifiers);
        }
        // The input goes through the message queue, so it is worked off before the results are
        // read.
        ProcessPendingMessages();
        EXPECT_EQ(edit->GetEditText(), c.EditText);
        EXPECT_EQ(edit->GetText(), c.Text);
        EXPECT_EQ(edit->GetSelStart(), c.Caret);
        // SelStart stands for the caret only when nothing is selected.
        EXPECT_EQ(edit->GetSelLength(), 0);
        // Several cases end with required positions blank, such as "72_". With the mask still set,
        // moving the focus would raise an error.
        edit->SetEditMask("");  // leaves without a complaint
        InputFocus(Other->GetHandle());
        ProcessPendingMessages();
        edit->Free();
    }
}

TEST_F(MaskEditTest, TheMaskGivesLengthStateAndTheTextsPlaces) {
    TMaskEdit* edit = NewEdit("000-00;0;_");
    EXPECT_TRUE(edit->GetIsMasked());
    EXPECT_TRUE(edit->GetMaskState().Contains(msMasking));
    // Five digits plus the dash: literals count towards the length.
    EXPECT_EQ(edit->GetMaxLength(), 6);
    edit->SetMaxLength(2);  // the mask's length stands
    EXPECT_EQ(edit->GetMaxLength(), 6);
    edit->SetText("12345");  // literals not saved: the characters fill the input positions
    EXPECT_EQ(edit->GetEditText(), "123-45");
    EXPECT_EQ(edit->GetText(), "12345");
    edit->SetEditMask("000-00;1;_");
    edit->SetText("98-76x");  // saved: position by position, what a position does not take blank
    // Position by position: 9 and 8 fit, the dash is no digit and leaves a blank, the 7 falls on
    // the literal and gives way to it, 6 fits and x leaves a blank.
    EXPECT_EQ(edit->GetEditText(), "98_-6_");
    edit->SetEditMask("");
    EXPECT_FALSE(edit->GetIsMasked());
    EXPECT_FALSE(edit->GetMaskState().Contains(msMasking));
    edit->SetMaxLength(3);
    EXPECT_EQ(edit->GetMaxLength(), 3);
}

// A text given past the mask (the control's own Text) is fitted into the positions at the next key.
TEST_F(MaskEditTest, ATextSetPastTheMaskIsFittedBeforeTyping) {
    TMaskEdit* edit = NewEdit("00-00;1;_");
    // The qualified call skips the masked edit's own SetText, so the 9 arrives without blanks or
    // literals.
    edit->TControl::SetText("9");
    InputFocus(edit->GetHandle());
    InputKeyPress(VK_HOME);
    InputKeyPress(VK_RIGHT);
    InputTypeText("1");
    ProcessPendingMessages();
    // The first key turns 9 into "9_-__". Home and Right put the caret at 1, the typed 1 fills
    // that place, and the caret passes the dash to 3.
    EXPECT_EQ(edit->GetEditText(), "91-__");
    EXPECT_EQ(edit->GetSelStart(), 3);
    edit->SetEditMask("");
}

TEST_F(MaskEditTest, EscapeAbandonsTheChangesSinceTheEditTookTheFocus) {
    TMaskEdit* edit = NewEdit("000;1;_");
    // Set before the edit takes the focus, so this is the text that Escape brings back.
    edit->SetText("12");
    InputFocus(edit->GetHandle());
    InputKeyPress(VK_HOME);
    InputKeyPress(VK_RIGHT);
    InputKeyPress(VK_RIGHT);
    // The caret is at 2, so this blanks the 2 at position 1, where the 9 then goes.
    InputKeyPress(VK_BACK);
    InputTypeText("9");
    ProcessPendingMessages();
    // Stops the test here if the typing had no effect, since Escape would then have nothing to
    // undo.
    ASSERT_EQ(edit->GetEditText(), "19_");
    InputKeyPress(VK_ESCAPE);
    ProcessPendingMessages();
    EXPECT_EQ(edit->GetEditText(), "12_");
    EXPECT_FALSE(edit->GetModified());
    edit->SetEditMask("");
}

TEST_F(MaskEditTest, ValidateEditNamesTheFirstWrongPosition) {
    const struct {
        const char* Mask;
        const char* EditText;
        Integer Position;  // -1: valid
    } cases[] = {
        {"000-0000;1;_", "12", 2},
        {"000-0000;1;_", "123-4567", -1},
        {"999;1;_", "", -1},
        {"LL0;1;_", "ab", 2},
        {"l0;1;_", "_5", -1},
        {"CC;1;_", "x", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Mask) + " " + c.EditText);
        TMaskEdit* edit = NewEdit(c.Mask);
        edit->SetEditText(c.EditText);
        if (c.Position < 0) {
            EXPECT_NO_THROW(edit->ValidateEdit());
        } else {
            try {
                edit->ValidateEdit();
                // Reached only when nothing was raised. The exception is caught by hand because
                // its position is checked too.
                ADD_FAILURE() << "no error";
            } catch (const EDBEditError& e) {
                EXPECT_EQ(e.Message(), "Invalid input value.  Use escape key to abandon changes");
                EXPECT_EQ(e.GetPosition(), c.Position);
                EXPECT_EQ(edit->GetSelStart(), c.Position);  // the caret goes to it
            }
        }
        edit->Free();
    }
}

TEST_F(MaskEditTest, LeavingAnIncompleteEditRaises) {
    TMaskEdit* edit = NewEdit("000;1;_");
    InputFocus(edit->GetHandle());
    InputTypeText("1");
    ProcessPendingMessages();
    // The error may come out of either call, so both are inside the checked block.
    EXPECT_THROW(
        {
            InputFocus(Other->GetHandle());
            ProcessPendingMessages();
        },
        EDBEditError);
    EXPECT_EQ(GetFocus(), edit->GetHandle()) << "the focus goes back to the edit to be mended";
    // With all three digits present the same change of focus has to succeed.
    edit->SetEditText("123");
    InputFocus(edit->GetHandle());
    ProcessPendingMessages();
    EXPECT_NO_THROW({
        InputFocus(Other->GetHandle());
        ProcessPendingMessages();
    });
}

TEST_F(MaskEditTest, CharCaseAppliesWhereTheMaskLeavesTheCaseAsTyped) {
    TMaskEdit* edit = NewEdit(">L<L<>L;1;_");  // upper, lower, then as typed
    edit->SetCharCase(ecUpperCase);
    InputFocus(edit->GetHandle());
    InputTypeText("abc");
    ProcessPendingMessages();
    // The a is raised by >, the b lowered by < in spite of ecUpperCase, and the c, left as typed
    // by <>, is raised by CharCase.
    EXPECT_EQ(edit->GetEditText(), "AbC");
}

}  // namespace

namespace {

// Collected into a set, so that two classes compare equal whatever the order of their properties.
std::set<std::string> Published(TClass Class) {
    std::set<std::string> Result;
    for (const TPropInfo* P : GetPropInfos(Class)) Result.insert(P->Name);
    return Result;
}

// The library's masked edit publishes what its edit publishes, less HideSelection, OEMConvert and
// OnContextPopup, and its EditMask.
TEST(MaskEditPublish, PublishesWhatTheLibraryPublishesForIt) {
    std::set<std::string> Expected = Published(TEdit::StaticClass());
    // erase returns 1 only if the name was there, so the test stops if the plain edit no longer
    // publishes one of the three.
    for (const char* Name : {"HideSelection", "OEMConvert", "OnContextPopup"}) ASSERT_EQ(Expected.erase(Name), 1u) << Name;
    Expected.insert("EditMask");
    // Comparing whole sets catches an extra property as well as a missing one.
    EXPECT_EQ(Published(TMaskEdit::StaticClass()), Expected);
}

// The mask is read before the text, so a stored text lands in its positions.
TEST(MaskEditPublish, MaskAndTextGoThroughAForm) {
    ResetWindowSystem();
    // Reading looks the class up by the name in the stream, so it must be registered. What was
    // registered before is remembered, so the test undoes only its own registration.
    const bool Known = GetClass("TMaskEdit") != nullptr;
    if (!Known) RegisterClass(TMaskEdit::StaticClass());
    // Created without an owner, so the test must free it, and likewise the copy it reads back.
    auto* Edit = new TMaskEdit(nullptr);
    Edit->SetName("Phone");
    Edit->SetEditMask("000-0000;0;_");
    Edit->SetText("5551234");
    TMemoryStream Binary;
    Binary.WriteComponent(Edit);
    Edit->Free();
    // Writing leaves the position at the end, so it is set back before reading.
    Binary.SetPosition(0);
    auto* Read = static_cast<TMaskEdit*>(Binary.ReadComponent(nullptr));
    EXPECT_EQ(Read->GetEditMask(), "000-0000;0;_");
    // The stored text has no dash. It reappears in its place only because the mask was already set
    // when the text arrived.
    EXPECT_EQ(Read->GetEditText(), "555-1234");
    EXPECT_EQ(Read->GetText(), "5551234");
    Read->Free();
    if (!Known) UnRegisterClass(TMaskEdit::StaticClass());
    ResetWindowSystem();
}

}  // namespace
