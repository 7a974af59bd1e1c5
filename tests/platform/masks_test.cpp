// File-name masks: a table of masks and names, and the masks that are refused.
#include <gtest/gtest.h>

#include "platform/masks.h"

namespace {

// One row of the table: Matches is the verdict expected when Name is tried against Mask.
struct TMatchCase {
    const char* Mask;
    const char* Name;
    bool Matches;
};

TEST(Masks, MatchesNamesAsTheTableSays) {
    const TMatchCase cases[] = {
        {"*.txt", "readme.txt", true},       {"*.txt", "README.TXT", true},
        {"*.txt", "readme.txt.bak", false},  {"*.txt", ".txt", true},
        {"*", "", true},                     {"", "", true},
        {"", "a", false},                    {"?", "", false},
        {"?", "a", true},                    {"?", "ab", false},
        {"a?c", "abc", true},                {"a?c", "ac", false},
        {"*a*b*c*", "xxaxxbxxcxx", true},    {"*a*b*c*", "xxaxxcxxbxx", false},
        {"a*b", "ab", true},                 {"a*b", "aXbXb", true},
        {"a*b", "aXbXc", false},             {"**a", "a", true},
        {"[a-c]at", "bat", true},            {"[a-c]at", "Cat", true},
        {"[a-c]at", "rat", false},           {"[A-C]at", "bat", true},
        {"[!a]x", "bx", true},               {"[!a]x", "ax", false},
        {"[!a]x", "Ax", false},              {"[!a-c]*", "d", true},
        {"[abc-]", "-", true},               {"[0-9][0-9]", "42", true},
        {"[0-9][0-9]", "4x", false},         {"file[0-9].*", "FILE7.dat", true},
        {"*.*", "noext", false},             {"*?", "", false},
    };
    for (const TMatchCase& c : cases) {
        SCOPED_TRACE(std::string(c.Mask) + " ~ " + c.Name);
        // The name goes first here and the mask second, the reverse of the row's order; both are
        // plain strings, so a swap would still compile. The free function and a TMask built from
        // the same mask must give the same verdict.
        EXPECT_EQ(MatchesMask(c.Name, c.Mask), c.Matches);
        EXPECT_EQ(TMask(c.Mask).Matches(c.Name), c.Matches);
    }
}

TEST(Masks, AMalformedMaskRaisesWithWhereItFails) {
    // Positions count from 1. An unclosed set is reported at its bracket, so 'abc[' gives 4; an
    // empty set at its closing bracket, so 'x[]' gives 3; a reversed range at its upper end, so
    // '[z-a]' gives 4.
    const std::pair<const char*, const char*> cases[] = {
        {"abc[", "'abc[' is an invalid mask at (4)"},
        {"[a-c", "'[a-c' is an invalid mask at (1)"},
        {"x[]", "'x[]' is an invalid mask at (3)"},
        {"[!]", "'[!]' is an invalid mask at (3)"},
        {"[z-a]", "'[z-a]' is an invalid mask at (4)"},
    };
    for (const auto& [mask, message] : cases) {
        SCOPED_TRACE(mask);
        try {
            (void)MatchesMask("x", mask);
            // The message is compared in the handler below, so a mask that was accepted would pass
            // unnoticed without this failure.
            ADD_FAILURE() << "no error";
        } catch (const EMaskException& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
}

// Many stars against a long name that fails at the very end stays fast (the walk goes back to
// the last star only); an exponential matcher would not finish.
TEST(Masks, ManyStarsDoNotBacktrackExponentially) {
    const String name(2000, 'a');
    EXPECT_FALSE(MatchesMask(name, "*a*a*a*a*a*a*a*a*a*a*a*a*b"));
    // One b at the end turns the same mask into a match, so the refusal above comes from the
    // missing b and not from the length.
    EXPECT_TRUE(MatchesMask(name + "b", "*a*a*a*a*a*a*a*a*a*a*a*a*b"));
}

}  // namespace
