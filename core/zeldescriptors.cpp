// The four descriptor parsers of TzelClassInfo. A descriptor is a run of "::"-separated records;
// a record's shape follows from its first tokens and the counts inside it.
//
// A descriptor is tokenized once: its records are kept (by the text's address, checked against
// the text itself), and every adapter that reads the same descriptor again makes
// its descriptions from them. Parsing depends on the text alone and each record is applied on its
// own, so applying the kept records is what parsing again would do; a text with an error is not
// kept, and applies the records before the error and raises it, as parsing it does.
#include <exception>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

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

enum class TRecordKind : Byte { Define, Override };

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

// A count, then that many names.
std::vector<String> ReadParameters(TStringTokenizer& Tokens) {
    const String Token = Tokens.NextToken();
    const Integer Count = StrToInt(Token);  // its conversion error passes unchanged
    const Integer Unread = static_cast<Integer>(Tokens.GetText().size()) - Tokens.GetPosition() + 1;
    if (Count < 0 || Count > Unread + MaxMissingNames)
        throw Exception("'" + Token + "' is not a valid parameter count");
    std::vector<String> Names;
    Names.reserve(static_cast<std::size_t>(Count));
    for (Integer Index = 0; Index < Count; ++Index) Names.push_back(Tokens.NextToken());
    return Names;
}

// One record as the text gives it; the fields a kind does not have stay at their defaults.
struct TRecord {
    TRecordKind Kind = TRecordKind::Define;
    String Name;
    TzelPropertyStyle Style;
    TzelPropertyVisibility Visibility = pvPublic;
    TzelMethodStyle MethodStyle = msProcedure;
    std::vector<String> Parameters;
};

enum class TDescriptorKind : Byte { Properties, Methods, Constructors, Events };

TRecord ReadRecord(TDescriptorKind Kind, TStringTokenizer& Tokens) {
    TRecord R;
    switch (Kind) {
        case TDescriptorKind::Properties:
            R.Kind = ReadRecordKind(Tokens);
            R.Name = Tokens.NextToken();
            R.Style = ReadPropertyStyle(Tokens);
            R.Visibility = ReadVisibility(Tokens, SInvalidPropertyVisibility);
            if (R.Kind == TRecordKind::Define) R.Parameters = ReadParameters(Tokens);
            break;
        case TDescriptorKind::Methods:
            R.Name = Tokens.NextToken();
            R.MethodStyle = ReadMethodStyle(Tokens);
            R.Parameters = ReadParameters(Tokens);
            break;
        case TDescriptorKind::Constructors:
            R.Name = Tokens.NextToken();
            R.Parameters = ReadParameters(Tokens);
            break;
        case TDescriptorKind::Events:
            R.Kind = ReadRecordKind(Tokens);
            R.Name = Tokens.NextToken();
            R.Visibility = ReadVisibility(Tokens, SInvalidEventVisibility);
            if (R.Kind == TRecordKind::Define) R.Parameters = ReadParameters(Tokens);
            break;
    }
    return R;
}

// The records of a text, or those before its first error together with the error.
struct TParsed {
    std::vector<TRecord> Records;
    std::exception_ptr Error;
};

TParsed Parse(TDescriptorKind Kind, std::string_view Descriptor) {
    TParsed Result;
    try {
        TStringTokenizer Tokens(Descriptor, SRecordDelimiter);
        while (!Tokens.EndOfText()) Result.Records.push_back(ReadRecord(Kind, Tokens));
    } catch (...) {
        Result.Error = std::current_exception();
    }
    return Result;
}

// The texts read so far, by kind and address. An adapter class's descriptors live as long as the
// program, so their addresses are stable; a text found at a known address is compared before its
// records are used.
class TParsedTexts {
public:
    using TRecords = std::shared_ptr<const std::vector<TRecord>>;
    TRecords Find(TDescriptorKind Kind, std::string_view Text) {
        std::lock_guard Guard(FLock);
        const auto It = FTexts.find(Key{Kind, Text.data(), Text.size()});
        if (It == FTexts.end() || It->second.Text != Text) return nullptr;
        return It->second.Records;
    }
    TRecords Keep(TDescriptorKind Kind, std::string_view Text, std::vector<TRecord> Records) {
        auto Kept = std::make_shared<const std::vector<TRecord>>(std::move(Records));
        std::lock_guard Guard(FLock);
        // Texts made on the fly at ever new addresses are not worth keeping without end.
        if (FTexts.size() >= MaxTexts) FTexts.clear();
        FTexts[Key{Kind, Text.data(), Text.size()}] = TEntry{String(Text), Kept};
        return Kept;
    }

private:
    static constexpr std::size_t MaxTexts = 4096;
    struct Key {
        TDescriptorKind Kind;
        const char* Data;
        std::size_t Size;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& K) const noexcept {
            return std::hash<const void*>{}(K.Data) ^ (K.Size * 0x9E3779B97F4A7C15ull) ^ static_cast<std::size_t>(K.Kind);
        }
    };
    struct TEntry {
        String Text;
        TRecords Records;
    };
    std::mutex FLock;
    std::unordered_map<Key, TEntry, KeyHash> FTexts;
};

// Made once and never destroyed: adapters may still be filled while the program ends.
TParsedTexts& ParsedTexts() {
    static auto* Texts = new TParsedTexts;
    return *Texts;
}

// The parameter objects of one description, made for Adapter. The array is moved into the
// description; until the description exists the objects are also remembered here, so that a
// failure releases them.
class TPendingArguments {
public:
    TPendingArguments() = default;
    TPendingArguments(const TPendingArguments&) = delete;
    TPendingArguments& operator=(const TPendingArguments&) = delete;
    ~TPendingArguments() {
        for (std::size_t I = 0; I < FCount; ++I) delete (FSpill.capacity() != 0 ? FSpill[I] : FInline[I]);
    }
    void Make(TzelClassInfo* Adapter, const std::vector<String>& Names) {
        FItems.reserve(Names.size());
        if (Names.size() > Inline) FSpill.reserve(Names.size());
        for (const String& Name : Names) {
            std::unique_ptr<TzelParameterInfo> Item(new TzelParameterInfo(Adapter, Name));
            FItems.push_back(Item.get());  // reserved: does not allocate
            Remember(Item.release());
        }
    }
    // The array for the description's constructor.
    TzelArguments Take() noexcept { return std::move(FItems); }
    // Called once the description holds them.
    void Handed() noexcept { FCount = 0; }

private:
    static constexpr std::size_t Inline = 8;
    void Remember(TzelParameterInfo* Item) noexcept {
        if (FSpill.capacity() != 0)
            FSpill.push_back(Item);  // reserved: does not allocate
        else
            FInline[FCount] = Item;
        ++FCount;
    }
    TzelArguments FItems;
    TzelParameterInfo* FInline[Inline] = {};
    TzelArguments FSpill;
    std::size_t FCount = 0;
};

// Makes the description and appends it to its list; nothing leaks if either step fails.
template <class Info, class Make>
void AppendNew(zel_detail::TzelFeatureIndex& Index, zel_detail::TzelCountedList& List, TPendingArguments& Args,
               Make MakeInfo) {
    std::unique_ptr<Info> Made(MakeInfo());
    Args.Handed();
    Index.Append(List, Made.get());
    Made.release();
}

// The records of Descriptor (parsed now or kept from before), each applied in turn; an error in
// the text is raised after the records before it.
template <class Apply>
void ReadDescriptor(TDescriptorKind Kind, std::string_view Descriptor, Apply ApplyRecord) {
    // An empty text has no records (most class levels describe only some of the four kinds).
    if (Descriptor.empty()) return;
    TParsedTexts& Texts = ParsedTexts();
    TParsedTexts::TRecords Kept = Texts.Find(Kind, Descriptor);
    if (!Kept) {
        TParsed Parsed = Parse(Kind, Descriptor);
        if (Parsed.Error) {
            for (const TRecord& R : Parsed.Records) ApplyRecord(R);
            std::rethrow_exception(Parsed.Error);
        }
        Kept = Texts.Keep(Kind, Descriptor, std::move(Parsed.Records));
    }
    for (const TRecord& R : *Kept) ApplyRecord(R);
}

}  // namespace

void TzelClassInfo::ReadZELProperties(std::string_view Descriptor) {
    Properties();  // after the class's own descriptions
    ReadDescriptor(TDescriptorKind::Properties, Descriptor, [this](const TRecord& R) {
        if (R.Kind == TRecordKind::Define) {
            TPendingArguments Indexes;
            Indexes.Make(this, R.Parameters);
            AppendNew<TzelPropertyInfo>(FPropertyIndex, FPropertyList, Indexes, [&] {
                return new TzelPropertyInfo(this, R.Name, R.Style, R.Visibility, Indexes.Take());
            });
        } else if (TzelPropertyInfo* Inherited = FindProperty(R.Name)) {
            // An empty style keeps the old one; a given one replaces it whole. An Override of a
            // name not listed yet changes nothing.
            if (!R.Style.Empty()) Inherited->SetStyle(R.Style);
            Inherited->SetVisibility(R.Visibility);
        }
    });
}

void TzelClassInfo::ReadZELMethods(std::string_view Descriptor) {
    Calls();  // after the class's own descriptions, as when they were made at once
    ReadDescriptor(TDescriptorKind::Methods, Descriptor, [this](const TRecord& R) {
        TPendingArguments Args;
        Args.Make(this, R.Parameters);
        AppendNew<TzelMethodInfo>(FMethodIndex, *FMethodList, Args,
                                  [&] { return new TzelMethodInfo(this, R.Name, Args.Take(), R.MethodStyle); });
    });
}

void TzelClassInfo::ReadZELConstructors(std::string_view Descriptor) {
    Calls();
    ReadDescriptor(TDescriptorKind::Constructors, Descriptor, [this](const TRecord& R) {
        TPendingArguments Args;
        Args.Make(this, R.Parameters);
        AppendNew<TzelConstructorInfo>(FConstructorIndex, *FConstructorList, Args,
                                       [&] { return new TzelConstructorInfo(this, R.Name, Args.Take()); });
    });
}

void TzelClassInfo::ReadZELEvents(std::string_view Descriptor) {
    ReadDescriptor(TDescriptorKind::Events, Descriptor, [this](const TRecord& R) {
        if (R.Kind == TRecordKind::Define) {
            TPendingArguments Args;
        Args.Make(this, R.Parameters);
            AppendNew<TzelEventInfo>(FEventIndex, FEventList, Args, [&] {
                return new TzelEventInfo(this, R.Name, Args.Take(), R.Visibility);
            });
        } else if (TzelEventInfo* Inherited = FindEvent(R.Name)) {
            Inherited->SetVisibility(R.Visibility);
        }
    });
}

void TzelClassInfo::MakeEvents(const TzelEventPrototype& Prototype) {
    const Integer Count = Prototype.GetCount();
    if (FEventList.GetCapacity() < FEventList.GetCount() + Count) FEventList.SetCapacity(FEventList.GetCount() + Count);
    for (const TzelEventPrototype::TRecord& R : Prototype.FRecords) {
        TPendingArguments Args;
        Args.Make(this, R.Parameters);
        AppendNew<TzelEventInfo>(FEventIndex, FEventList, Args,
                                 [&] { return new TzelEventInfo(this, R.Name, Args.Take(), R.Visibility); });
    }
}
