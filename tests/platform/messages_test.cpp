// Names and texts from a stream, made fit for a message.
#include <gtest/gtest.h>

#include "platform/rtlconsts.h"

namespace {

// A name goes out bare only when it reads as a dotted path of identifiers, with any index filled
// in; an empty part, as in "A..B" or "W.", is enough to get it quoted. Quotes inside are doubled,
// and the codes stand between the quoted runs. The long name has 73 bytes, of which 3 + 61 are
// kept, and the dots follow the closing quote.
TEST(Messages, NamesThatAreNoIdentifiersAreQuotedWithTheirOtherBytesAsCodes) {
    const struct {
        // A view with an explicit length carries the zero byte inside "Co\0nt"; built from the
        // bare literal it would end at "Co".
        std::string_view name;
        const char* shown;
    } cases[] = {
        {"Form1", "Form1"},
        {"W.Items[2].Caption", "W.Items[2].Caption"},
        {"", "''"},
        {"it's", "'it''s'"},
        {std::string_view("Co\0nt", 5), "'Co'#0'nt'"},
        {"\x01", "#1"},
        {"1abc", "'1abc'"},
        {"A..B", "'A..B'"},
        {"Items[]", "'Items[]'"},
        {"W.", "'W.'"},
        {"Gr\xC3\xB6\xC3\x9F" "e", "'Gr'#195#182#195#159'e'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(MessageName(c.name), c.shown);
    }
    // A long one is cut after 64 bytes.
    EXPECT_EQ(MessageName("a b" + std::string(70, 'x')), "'a b" + std::string(61, 'x') + "'...");
}

// Well-formed sequences pass whole here, without quotes. A malformed one gives a code for each of
// its bytes, so E2 86, which lacks its third byte, becomes #226#134.
TEST(Messages, PrintableTextKeepsValidUtf8AndWritesEveryOtherByteAsACode) {
    const struct {
        std::string_view text;
        const char* shown;
    } cases[] = {
        {"plain text", "plain text"},
        {"tab\there\r\n", "tab#9here#13#10"},
        {std::string_view("nul\0", 4), "nul#0"},
        {"\x7F", "#127"},
        {"Gr\xC3\xB6\xC3\x9F" "e \xE2\x86\x92 \xF0\x9F\x98\x80", "Gr\xC3\xB6\xC3\x9F" "e \xE2\x86\x92 \xF0\x9F\x98\x80"},
        {"\xC3", "#195"},                          // cut short
        {"\xC0\xAF", "#192#175"},                  // overlong
        {"\xED\xA0\x80", "#237#160#128"},          // a surrogate
        {"\xF4\x90\x80\x80", "#244#144#128#128"},  // past U+10FFFF
        {"\xE2\x86", "#226#134"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(PrintableText(c.text), c.shown);
    }
}

}  // namespace
