/*
 * Builds and releases the member descriptions and cuts descriptor text into tokens. Each
 * description moves its parameter vector into a TzelArgumentList, whose destructor deletes the
 * objects, so a caller must drop its own claim once construction succeeds. The tokenizer works on
 * its own copy of the text and only moves forward, so what a token means depends on the order of
 * the NextToken calls.
 */
#include "core/zelfeatures.h"

#include <limits>

#include "platform/lists.h"

TzelFeature::TzelFeature(TzelClassInfo* AAdapter, const String& AName) : FAdapter(AAdapter), FName(AName) {}

TzelParameterInfo::TzelParameterInfo(TzelClassInfo* AAdapter, const String& AName) : TzelFeature(AAdapter, AName) {}

// ---------------------------------------------------------------------------------------------

TzelArgumentList::~TzelArgumentList() {
    for (TzelParameterInfo* Item : FItems) delete Item;
}

// Get compares the index as unsigned, so -1 becomes a huge value and is rejected here too.
void TzelArgumentList::IndexError(Integer Index) {
    TList::Error(rtl::SListIndexError, Index);
}

TzelParameterInfo* TzelArgumentList::Find(std::string_view Name) const {
    // Parameter lists are a handful long and searched when a binding is made, not per call.
    for (TzelParameterInfo* Item : FItems)
        if (Item && Item->GetName() == Name) return Item;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

TzelPropertyInfo::TzelPropertyInfo(TzelClassInfo* AAdapter, const String& AName, TzelPropertyStyle AStyle,
                                   TzelPropertyVisibility AVisibility, TzelArguments AIndexes)
    : TzelFeature(AAdapter, AName), FStyle(AStyle), FVisibility(AVisibility), FIndexes(std::move(AIndexes)) {}

TzelMethodInfo::TzelMethodInfo(TzelClassInfo* AAdapter, const String& AName, TzelArguments AArgs,
                               TzelMethodStyle AStyle)
    : TzelFeature(AAdapter, AName), FStyle(AStyle), FArgs(std::move(AArgs)) {}

TzelConstructorInfo::TzelConstructorInfo(TzelClassInfo* AAdapter, const String& AName, TzelArguments AArgs)
    : TzelFeature(AAdapter, AName), FArgs(std::move(AArgs)) {}

TzelEventInfo::TzelEventInfo(TzelClassInfo* AAdapter, const String& AName, TzelArguments AArgs,
                             TzelPropertyVisibility AVisibility)
    : TzelFeature(AAdapter, AName), FArgs(std::move(AArgs)), FVisibility(AVisibility) {}

// ---------------------------------------------------------------------------------------------

TStringTokenizer::TStringTokenizer(std::string_view AText, std::string_view ADelimiter)
    : FText(AText), FDelimiter(ADelimiter) {
    // NextToken reads both delimiter characters without checking the length again.
    if (FDelimiter.size() != 2)
        throw EInvalidOperation("A tokenizer delimiter must be two characters long, not \"" + FDelimiter + "\"");
    // The position can reach length + 1, which must still fit in an Integer.
    if (FText.size() >= static_cast<std::size_t>(std::numeric_limits<Integer>::max()))
        throw EInvalidOperation("Text too long for a tokenizer");
}

String TStringTokenizer::NextToken() {
    const auto Length = static_cast<Integer>(FText.size());
    const Integer Start = FPosition;
    while (FPosition <= Length) {
        const char C = FText[static_cast<std::size_t>(FPosition - 1)];
        if (C == FDelimiter[0]) {
            // Stops the look-ahead below from reading past the last character.
            if (FPosition == Length) {  // a lone first delimiter character at the very end
                ++FPosition;
                break;
            }
            if (FText[static_cast<std::size_t>(FPosition)] == FDelimiter[1]) {
                FPosition += 2;
                // With "ab::cd" the match is at position 3, the position moves to 5, and 5 - 2 - 1
                // = 2 characters give "ab".
                return FText.substr(static_cast<std::size_t>(Start - 1), static_cast<std::size_t>(FPosition - 2 - Start));
            }
        }
        ++FPosition;
    }
    // Past the end, Start is length + 1, so this is a valid empty substring.
    return FText.substr(static_cast<std::size_t>(Start - 1), static_cast<std::size_t>(FPosition - Start));
}
