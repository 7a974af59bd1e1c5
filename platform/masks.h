// The Masks unit: file-name masks. A mask is compiled once into a list of steps (a character, any
// one character, any run of characters, a set of characters); matching ignores case.
#pragma once

#include <bitset>
#include <vector>

#include "platform/system.h"

ZEL_DECLARE_EXCEPTION(EMaskException, Exception);  // a mask that is no mask

class TMask : public TObject {
    ZEL_CLASS(TMask, TObject)
public:
    TMask();  // the empty mask, which matches only the empty name
    explicit TMask(const String& MaskValue);

    // Whether FileName matches the mask: `*` any run, `?` any one character, `[a-z]` one of a set,
    // `[!a]` one not in it; letters compare without case.
    bool Matches(const String& FileName) const;

private:
    enum class TStepKind : unsigned char { Char, AnyChar, AnyText, Set };
    struct TStep {
        explicit TStep(TStepKind K, unsigned char C = 0) : Kind(K), Char(C) {}
        TStepKind Kind;
        unsigned char Char = 0;  // for Char, folded to lower case
        std::bitset<256> Set;         // for Set, holding both cases of a letter
    };
    std::vector<TStep> FSteps;
    bool StepMatches(const TStep& Step, unsigned char C) const;
};

// Whether FileName matches Mask; raises EMaskException when Mask is malformed.
bool MatchesMask(const String& FileName, const String& Mask);
