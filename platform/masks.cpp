/*
 * Compiles a file-name mask into a list of steps and matches names against that list. The TMask
 * constructor does the parsing and throws on a malformed set; Matches then only reads the steps.
 * Case is ignored by folding single characters to lower case on both sides and by storing both
 * cases of a letter in a set. MatchesMask compiles its mask anew on each call, so keep a TMask
 * when many names face the same one.
 */
#include "platform/masks.h"

#include "platform/rtlconsts.h"
#include "platform/sysutils.h"

namespace {

unsigned char Fold(unsigned char C) {
    return (C >= 'A' && C <= 'Z') ? static_cast<unsigned char>(C - 'A' + 'a') : C;
}

[[noreturn]] void InvalidMask(const String& Mask, std::size_t Index) {
    throw EMaskException(Fmt(rtl::SInvalidMask, {Mask, IntToStr(static_cast<Integer>(Index + 1))}));
}

}  // namespace

TMask::TMask() = default;

TMask::TMask(const String& MaskValue) {
    const std::size_t n = MaskValue.size();
    FSteps.reserve(n);  // at most one step per character
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(MaskValue[i]);
        if (c == '*') {
            // A run of stars becomes one step: "a**b" compiles to the same three steps as "a*b".
            if (FSteps.empty() || FSteps.back().Kind != TStepKind::AnyText) FSteps.emplace_back(TStepKind::AnyText);
        } else if (c == '?') {
            FSteps.emplace_back(TStepKind::AnyChar);
        } else if (c == '[') {
            const std::size_t open = i++;
            const bool negated = i < n && MaskValue[i] == '!';
            if (negated) ++i;
            TStep step(TStepKind::Set);
            bool empty = true;
            while (i < n && MaskValue[i] != ']') {
                const auto from = static_cast<unsigned char>(MaskValue[i]);
                unsigned char to = from;
                // A '-' right before the ']' is an ordinary character, so "[a-]" takes 'a' or '-'.
                // A falling range such as "[z-a]" throws.
                if (i + 2 < n && MaskValue[i + 1] == '-' && MaskValue[i + 2] != ']') {
                    to = static_cast<unsigned char>(MaskValue[i + 2]);
                    if (to < from) InvalidMask(MaskValue, i + 2);
                    i += 2;
                }
                for (unsigned k = from; k <= to; ++k) {  // a letter stands for both its cases
                    step.Set.set(k);
                    step.Set.set(Fold(static_cast<unsigned char>(k)));
                    if (k >= 'a' && k <= 'z') step.Set.set(k - 'a' + 'A');
                }
                empty = false;
                ++i;
            }
            if (i >= n) InvalidMask(MaskValue, open);  // the set is never closed
            if (empty) InvalidMask(MaskValue, i);
            // Flipped only once the set is complete with both cases, so "[!a]" refuses 'A' as
            // well.
            if (negated) step.Set.flip();
            FSteps.push_back(step);
        } else {
            FSteps.emplace_back(TStepKind::Char, Fold(c));
        }
    }
}

bool TMask::StepMatches(const TStep& Step, unsigned char C) const {
    switch (Step.Kind) {
        case TStepKind::Char: return Fold(C) == Step.Char;
        case TStepKind::AnyChar: return true;
        case TStepKind::Set: return Step.Set.test(C);
        case TStepKind::AnyText: return false;
    }
    return false;
}

// Greedy, going back only to the last `*`: an earlier `*` never needs to take more, so a name is
// matched in at most (name length x steps) comparisons, never exponentially.
bool TMask::Matches(const String& FileName) const {
    const std::size_t n = FileName.size(), m = FSteps.size();
    std::size_t s = 0, k = 0;
    // starStep equal to m means no star has been met, so a mismatch is final.
    std::size_t starStep = m, starName = 0;  // the last `*` seen and where its run ends now
    while (s < n) {
        if (k < m && FSteps[k].Kind == TStepKind::AnyText) {
            starStep = k++;
            starName = s;
        } else if (k < m && StepMatches(FSteps[k], static_cast<unsigned char>(FileName[s]))) {
            ++k;
            ++s;
        } else if (starStep < m) {
            // The last star takes one more character and the steps after it start over. For "a*bc"
            // on "abbc", 'c' fails at the second 'b', so the star takes the first 'b' and "bc"
            // then fits.
            k = starStep + 1;
            s = ++starName;
        } else {
            return false;
        }
    }
    while (k < m && FSteps[k].Kind == TStepKind::AnyText) ++k;
    return k == m;
}

bool MatchesMask(const String& FileName, const String& Mask) {
    return TMask(Mask).Matches(FileName);
}
