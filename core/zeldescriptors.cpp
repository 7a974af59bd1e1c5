// The four descriptor parsers of TzelClassInfo. A descriptor is a run of "::"-separated records;
// a record's shape follows from its first tokens and the counts inside it.
#include <memory>

#include "core/zelclassinfo.h"

namespace {

constexpr std::string_view SRecordDelimiter = "::";
constexpr std::string_view SStyleDelimiter = "..";
constexpr std::string_view SInvalidDefineToken = "Invalid property define token!";
constexpr std::string_view SInvalidPropertyStyle = " Invalid property style property!";
constexpr std::string_view SInvalidPropertyVisibility = " Invalid property visibility property!";
constexpr std::string_view SInvalidMethodStyle = "Invalid method style property!";
constexpr std::string_view SInvalidEventVisibility = " Invalid event property visibility property!";

// A record cut short by the end of the text reads empty names for what is missing; a count that
// no text could hold is refused rather than turned into that many parameter objects.
constexpr Integer MaxMissingNames = 255;

enum class TRecordKind { Define, Override };

TRecordKind ReadRecordKind(TStringTokenizer& Tokens) {
    const String Kind = Tokens.NextToken();
    if (Kind == "Define") return TRecordKind::Define;
    if (Kind == "Override") return TRecordKind::Override;
    throw Exception(String(SInvalidDefineToken));
}

TzelPropertyStyle ReadPropertyStyle(TStringTokenizer& Tokens) {
    const String Token = Tokens.NextToken();
    TzelPropertyStyle Style;
    TStringTokenizer Members(Token, SStyleDelimiter);
    while (!Members.EndOfText()) {
        const String Member = Members.NextToken();
        if (Member == "psReadable")
            Style.Include(psReadable);
        else if (Member == "psWritable")
            Style.Include(psWritable);
        else if (Member == "psIndexed")
            Style.Include(psIndexed);
        else
            throw Exception(Token + String(SInvalidPropertyStyle));
    }
    return Style;
}

TzelPropertyVisibility ReadVisibility(TStringTokenizer& Tokens, std::string_view ErrorSuffix) {
    const String Token = Tokens.NextToken();
    if (Token == "pvProtected") return pvProtected;
    if (Token == "pvPublic") return pvPublic;
    if (Token == "pvPublished") return pvPublished;
    throw Exception(Token + String(ErrorSuffix));
}

TzelMethodStyle ReadMethodStyle(TStringTokenizer& Tokens) {
    const String Token = Tokens.NextToken();
    if (Token == "msFunction") return msFunction;
    if (Token == "msProcedure") return msProcedure;
    throw Exception(String(SInvalidMethodStyle));
}

// Parameter objects until a description takes them over.
class TPendingArguments {
public:
    TPendingArguments() = default;
    TPendingArguments(const TPendingArguments&) = delete;
    TPendingArguments& operator=(const TPendingArguments&) = delete;
    ~TPendingArguments() {
        for (TzelParameterInfo* Item : FItems) delete Item;
    }
    const TzelArguments& Items() const noexcept { return FItems; }
    void Add(TzelParameterInfo* Item) {
        std::unique_ptr<TzelParameterInfo> Guard(Item);
        FItems.push_back(Item);
        Guard.release();
    }
    // Called once the description holds its own copy of the array.
    void Handed() noexcept { FItems.clear(); }

private:
    TzelArguments FItems;
};

// A count, then that many names, each becoming a parameter of Adapter.
void ReadParameters(TStringTokenizer& Tokens, TzelClassInfo* Adapter, TPendingArguments& Args) {
    const String Token = Tokens.NextToken();
    const Integer Count = StrToInt(Token);  // its conversion error passes unchanged
    const Integer Unread = static_cast<Integer>(Tokens.GetText().size()) - Tokens.GetPosition() + 1;
    if (Count < 0 || Count > Unread + MaxMissingNames)
        throw Exception("'" + Token + "' is not a valid parameter count");
    for (Integer Index = 0; Index < Count; ++Index) Args.Add(new TzelParameterInfo(Adapter, Tokens.NextToken()));
}

// Makes the description and appends it to its list; nothing leaks if either step fails.
template <class Info, class... A>
void AppendNew(zel_detail::TzelFeatureIndex& Index, zel_detail::TzelCountedList& List, TPendingArguments& Args,
               A&&... Fields) {
    std::unique_ptr<Info> Made(new Info(std::forward<A>(Fields)...));
    Args.Handed();
    Index.Append(List, Made.get());
    Made.release();
}

}  // namespace

void TzelClassInfo::ReadZELProperties(std::string_view Descriptor) {
    TStringTokenizer Tokens(Descriptor, SRecordDelimiter);
    while (!Tokens.EndOfText()) {
        const TRecordKind Kind = ReadRecordKind(Tokens);
        const String Name = Tokens.NextToken();
        const TzelPropertyStyle Style = ReadPropertyStyle(Tokens);
        const TzelPropertyVisibility Visibility = ReadVisibility(Tokens, SInvalidPropertyVisibility);
        if (Kind == TRecordKind::Define) {
            TPendingArguments Indexes;
            ReadParameters(Tokens, this, Indexes);
            AppendNew<TzelPropertyInfo>(FPropertyIndex, FPropertyList, Indexes, this, Name, Style, Visibility,
                                        Indexes.Items());
        } else if (TzelPropertyInfo* Inherited = FindProperty(Name)) {
            // An empty style keeps the old one; a given one replaces it whole. An Override of a
            // name not listed yet changes nothing.
            if (!Style.Empty()) Inherited->SetStyle(Style);
            Inherited->SetVisibility(Visibility);
        }
    }
}

void TzelClassInfo::ReadZELMethods(std::string_view Descriptor) {
    TStringTokenizer Tokens(Descriptor, SRecordDelimiter);
    while (!Tokens.EndOfText()) {
        const String Name = Tokens.NextToken();
        const TzelMethodStyle Style = ReadMethodStyle(Tokens);
        TPendingArguments Args;
        ReadParameters(Tokens, this, Args);
        AppendNew<TzelMethodInfo>(FMethodIndex, FMethodList, Args, this, Name, Args.Items(), Style);
    }
}

void TzelClassInfo::ReadZELConstructors(std::string_view Descriptor) {
    TStringTokenizer Tokens(Descriptor, SRecordDelimiter);
    while (!Tokens.EndOfText()) {
        const String Name = Tokens.NextToken();
        TPendingArguments Args;
        ReadParameters(Tokens, this, Args);
        AppendNew<TzelConstructorInfo>(FConstructorIndex, FConstructorList, Args, this, Name, Args.Items());
    }
}

void TzelClassInfo::ReadZELEvents(std::string_view Descriptor) {
    TStringTokenizer Tokens(Descriptor, SRecordDelimiter);
    while (!Tokens.EndOfText()) {
        const TRecordKind Kind = ReadRecordKind(Tokens);
        const String Name = Tokens.NextToken();
        const TzelPropertyVisibility Visibility = ReadVisibility(Tokens, SInvalidEventVisibility);
        if (Kind == TRecordKind::Define) {
            TPendingArguments Args;
            ReadParameters(Tokens, this, Args);
            AppendNew<TzelEventInfo>(FEventIndex, FEventList, Args, this, Name, Args.Items(), Visibility);
        } else if (TzelEventInfo* Inherited = FindEvent(Name)) {
            Inherited->SetVisibility(Visibility);
        }
    }
}
