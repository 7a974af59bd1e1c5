// Shortcut texts both ways, and the shortcut list that refuses a text naming no key.
#include <gtest/gtest.h>

#include "platform/shortcuts.h"
#include "test_support.h"

namespace {

// Each case goes from value to text, from text to value, and through a separate key and shift
// state back to the same value. The texts name the modifiers in the order Shift, Ctrl, Alt.
TEST(ShortCuts, TextsAndKeysRoundTrip) {
    struct Case {
        // A key code combined by OR with the modifier flags, so 'S' with scCtrl is one number.
        TShortCut ShortCut;
        const char* Text;
    } const cases[] = {
        {'A', "A"},
        {scCtrl | 'S', "Ctrl+S"},
        {scShift | scCtrl | '0', "Shift+Ctrl+0"},
        {scAlt | 0x73, "Alt+F4"},
        {scShift | scCtrl | scAlt | 0x87, "Shift+Ctrl+Alt+F24"},
        {0x2E, "Del"},
        {scShift | 0x2D, "Shift+Ins"},
        {0x08, "BkSp"},
        {0x0D, "Enter"},
        {0x1B, "Esc"},
        {scCtrl | 0x20, "Ctrl+Space"},
        {0x21, "PgUp"},
        {0x28, "Down"},
        {scCtrl | 0x6B, "Ctrl+Num +"},
        {0x60, "Num 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ShortCutToText(c.ShortCut), c.Text);
        EXPECT_EQ(TextToShortCut(c.Text), c.ShortCut);
        Word key = 0;
        TShiftState shift;
        ShortCutToKey(c.ShortCut, key, shift);
        EXPECT_EQ(ShortCut(key, shift), c.ShortCut);
    }
    // Modifiers in any order and any case, blanks around; nothing is scNone both ways.
    EXPECT_EQ(TextToShortCut(" alt+CTRL+del "), scCtrl | scAlt | 0x2E);
    EXPECT_EQ(TextToShortCut(""), scNone);
    EXPECT_EQ(ShortCutToText(scNone), "");
    // The modifier is not shown alone: without a key name the whole text is empty.
    EXPECT_EQ(ShortCutToText(scCtrl | 0xFF), "");  // a key without a name
    // The key code must fit in a byte; 0x100 is one past the largest, and the modifier does not
    // save it.
    EXPECT_EQ(ShortCut(0x100, TShiftState{ssCtrl}), scNone);
}

TEST(ShortCuts, TextNamingNoKeyIsRefused) {
    for (const char* text : {"Ctrl+", "Ctrl+Nope", "Ctrl+SS", "Hyper+A", "Ctrl S", "+"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(MessageOf<EConvertError>([&] { TextToShortCut(text); }),
                  "'" + String(text) + "' is not a valid shortcut");
        // The Try form reports the same bad texts by its return value, without throwing.
        TShortCut result = 99;
        EXPECT_FALSE(TryTextToShortCut(text, result));
    }
}

TEST(ShortCuts, AShortCutListKeepsOnlyShortCuts) {
    TShortCutList list;
    list.Add("Ctrl+O");
    list.Add("F3");
    EXPECT_EQ(list.IndexOfShortCut(0x72), 1);
    EXPECT_EQ(list.IndexOfShortCut(scNone), -1);
    EXPECT_EQ(list.GetShortCuts(0), scCtrl | 'O');

    // The text before the refused calls, compared again after all of them. "F5\nNope\n" begins
    // with a good entry, so a list that stored entries while still checking would be caught here.
    const String before = list.GetTextStr();
    EXPECT_THROW(list.Add("Ctrl+Nope"), EConvertError);
    EXPECT_THROW(list.Insert(0, "Nope"), EConvertError);
    EXPECT_THROW(list.SetStrings(1, "Nope"), EConvertError);
    EXPECT_THROW(list.SetTextStr("F5\nNope\n"), EConvertError);
    EXPECT_THROW(list.SetCommaText("F5,Nope"), EConvertError);
    // A plain string list takes any text, which is how a bad entry gets to Assign and AddStrings.
    TStringList foreign;
    foreign.SetTextStr("F6\nNope\n");
    EXPECT_THROW(list.Assign(&foreign), EConvertError);
    EXPECT_THROW(list.AddStrings(&foreign), EConvertError);
    EXPECT_EQ(list.GetTextStr(), before);
    // A valid text replaces the old entries, so Alt+X is at index 1 and not 3.
    list.SetCommaText("F5,Alt+X");
    EXPECT_EQ(list.IndexOfShortCut(scAlt | 'X'), 1);
}

}  // namespace
