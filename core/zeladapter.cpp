/*
 * Turns a compact text notation for members into entries and descriptor strings, compares them
 * with the tables of accessors, and dispatches property, method and event access of an adapter
 * through those tables. A table's own entries come first; then Index merges in the base's maps,
 * Describe parses the lists and Check compares the two, so the base tables must already be indexed
 * and described. At run time a member description caches the entry found for one table, and once
 * the owner is checked a call can go from that cache straight to the accessor. Binding again or
 * changing the owner drops that checked state.
 */
#include "core/zeladapter.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <unordered_set>

// ---------------------------------------------------------------------------------------------
// The compact member notation

namespace {

constexpr std::string_view Separator = " \xC2\xB7 ";  // a middle dot between two blanks
constexpr std::string_view Arrow = "\xE2\x86\x92";    // the arrow after a function
constexpr std::string_view OverrideArrow = " -> ";

const char* KindName(TzelMemberKind Kind) {
    switch (Kind) {
        case TzelMemberKind::Properties: return "property";
        case TzelMemberKind::Methods: return "method";
        case TzelMemberKind::Constructors: return "constructor";
        case TzelMemberKind::Events: return "event";
    }
    return "member";
}

// Reads the entries of one kind; every refusal names the adapter, the kind and the entry.
class TCompactReader {
public:
    // Both arguments are kept as given, the adapter name as a view, so a reader is meant for one
    // immediate Read call. An empty adapter name is allowed and merely changes how the messages
    // begin.
    TCompactReader(std::string_view Adapter, TzelMemberKind Kind) : FAdapter(Adapter), FKind(Kind) {}

    // Splits the text at each separator and parses one piece per turn, in order; an empty text
    // gives no entries. The parameter names in the result are views into Compact, so that text
    // must outlive the entries.
    std::vector<TzelCompactEntry> Read(std::string_view Compact) {
        std::vector<TzelCompactEntry> Entries;
        std::unordered_set<std::string_view> Names;
        // A separator always has an entry on both sides: a trailing or doubled one is refused.
        for (bool More = !Compact.empty(); More;) {
            const std::size_t At = Compact.find(Separator);
            More = At != std::string_view::npos;
            FEntry = Compact.substr(0, At);
            // The separator is four bytes long, the dot taking two of them: in "A r · B rw" it is
            // found at 3, the entry is "A r", and 3 + 4 = 7 bytes are dropped, leaving "B rw".
            if (More) Compact.remove_prefix(At + Separator.size());
            TzelCompactEntry E = ReadEntry();
            // The name is compared without its '~', so one list cannot hold both "A" and "~A". An
            // override therefore refers to a description from a base class, which Check relies on.
            if (!Names.insert(E.Name).second) Refuse(String(E.Name) + " is listed twice");
            Entries.push_back(std::move(E));
        }
        return Entries;
    }

private:
    // The entry quoted is the one Read last put in FEntry. With an adapter named TFoo a message
    // starts "TFoo: invalid property entry"; without a name it starts "Invalid property entry".
    [[noreturn]] void Refuse(const String& Why) const {
        const String Where = FAdapter.empty() ? String("Invalid ") : String(FAdapter) + ": invalid ";
        throw EInvalidOperation(Where + KindName(FKind) + " entry '" + String(FEntry) + "': " + Why);
    }

    // Letters are ASCII only and independent of the locale, so the bytes of a stray arrow or
    // middle dot can't slip into a name.
    static bool IsIdentifier(std::string_view S) {
        if (S.empty() || !(IsLetter(S[0]) || S[0] == '_')) return false;
        return std::all_of(S.begin(), S.end(),
                           [](char C) { return IsLetter(C) || (C >= '0' && C <= '9') || C == '_'; });
    }
    static bool IsLetter(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }

    // Hands the view back unchanged once it has passed, so it can be used inside an assignment.
    // What completes the message, as in "an empty parameter name".
    std::string_view Name(std::string_view S, const char* What) const {
        if (S.empty()) Refuse(String("an empty ") + What);
        if (!IsIdentifier(S)) Refuse("'" + String(S) + "' is not a " + What);
        return S;
    }

    // "A1,A2": the names in order; none for an empty list where that is allowed.
    std::vector<std::string_view> Names(std::string_view List, bool AllowEmpty) const {
        std::vector<std::string_view> Out;
        if (List.empty()) {
            if (!AllowEmpty) Refuse("an empty index list");
            return Out;
        }
        for (bool More = true; More;) {
            const std::size_t Comma = List.find(',');
            More = Comma != std::string_view::npos;
            // A trailing comma is caught here: for "A1," the first turn takes "A1" and leaves an
            // empty list, and the next turn asks for the name "" and is refused.
            const std::string_view One = Name(List.substr(0, Comma), "parameter name");
            if (std::find(Out.begin(), Out.end(), One) != Out.end())
                Refuse("parameter " + String(One) + " is listed twice");
            Out.push_back(One);
            if (More) List.remove_prefix(Comma + 1);
        }
        return Out;
    }

    // The answers are string literals, so the view stays valid whatever becomes of the entry text.
    // Refuse does not return, hence no value after it.
    std::string_view Visibility(std::string_view V) const {
        if (V == "publ" || V == "published") return "pvPublished";
        if (V == "prot" || V == "protected") return "pvProtected";
        if (V == "public") return "pvPublic";
        Refuse("an unknown visibility '" + String(V) + "' (publ, public or prot)");
    }

    void Access(std::string_view A, TzelCompactEntry& E) const {
        // The whole word is tested before its letters are searched, so "wr" or "rr" is refused
        // although it contains only known letters.
        if (A != "r" && A != "w" && A != "rw") Refuse("an unknown access '" + String(A) + "' (r, w or rw)");
        E.Readable = A.find('r') != std::string_view::npos;
        E.Writable = A.find('w') != std::string_view::npos;
    }

    // Counts occurrences that don't overlap, going on after the end of each match. It works on
    // bytes, so the three-byte arrow has to be passed as a whole.
    static std::size_t Count(std::string_view S, std::string_view Part) {
        std::size_t N = 0;
        for (std::size_t At = S.find(Part); At != std::string_view::npos; At = S.find(Part, At + Part.size())) ++N;
        return N;
    }

    // One pair of Open and Close in that order, or (when allowed) none; where they are.
    bool Pair(char Open, char Close, const char* What, bool Allowed, std::size_t& OpenAt, std::size_t& CloseAt) const {
        // When the entry has neither character the answer is false and OpenAt and CloseAt keep
        // their values, even where the pair is not allowed. Callers passing Allowed as false thus
        // use it purely as a refusal and ignore the result.
        const std::size_t Opens = Count(FEntry, std::string_view(&Open, 1));
        const std::size_t Closes = Count(FEntry, std::string_view(&Close, 1));
        if (Opens == 0 && Closes == 0) return false;
        if (!Allowed) Refuse(String("stray ") + What);
        OpenAt = FEntry.find(Open);
        CloseAt = FEntry.find(Close);
        // Equal counts alone are not enough: ")(" has one of each but closes before it opens.
        // "(A)(B)" passes this test and is refused by the next one.
        if (Opens != Closes || CloseAt < OpenAt) Refuse(String("unbalanced ") + What);
        if (Opens > 1) Refuse(String("more than one list in ") + What);
        return true;
    }

    // Checks the marks that decide the form of the entry first, then hands over to the reader for
    // that form. Those readers count on this: by then a '~' belongs to a property or an event, and
    // an arrow stands at the very end, after a closing parenthesis.
    TzelCompactEntry ReadEntry() const {
        TzelCompactEntry E;
        E.Text = FEntry;
        if (FEntry.empty()) Refuse("an empty entry");
        // The separator takes exactly one blank on each side, so a doubled blank around the dot
        // ends up on the entry and is refused here.
        if (FEntry.front() == ' ' || FEntry.back() == ' ') Refuse("blanks around the entry");
        E.Override = FEntry.front() == '~';
        const bool CanOverride = FKind == TzelMemberKind::Properties || FKind == TzelMemberKind::Events;
        if (E.Override && !CanOverride) Refuse("a stray '~' (only properties and events have overrides)");
        const std::size_t Overrides = Count(FEntry, "->");
        // An override may have one "->" and everything else none. An override without any passes
        // here and is refused by ReadOverride, which needs it with its blanks.
        if (Overrides > (E.Override ? 1u : 0u))
            Refuse(FKind == TzelMemberKind::Methods ? "a stray '->' (a function ends in '\xE2\x86\x92')"
                                                    : "a stray '->' (only an override '~Name -> visibility' has one)");
        const std::size_t Arrows = Count(FEntry, Arrow);
        if (Arrows > 0 &&
            (FKind != TzelMemberKind::Methods || Arrows > 1 || !FEntry.ends_with(String(")") + String(Arrow))))
            Refuse("a stray '\xE2\x86\x92' (only a method ends in it, right after its parameters)");
        if (E.Override) {
            ReadOverride(E);
            return E;
        }
        if (FKind == TzelMemberKind::Properties)
            ReadProperty(E);
        else
            ReadCall(E);
        return E;
    }

    // "~Name [access] -> visibility"
    void ReadOverride(TzelCompactEntry& E) const {
        std::size_t Open = 0, Close = 0;
        Pair('(', ')', "parentheses", false, Open, Close);
        Pair('[', ']', "brackets", false, Open, Close);
        // The search includes the blanks, so "~Size->publ" passes the count in ReadEntry and is
        // refused here. In "~Size r -> publ" it is found at 7, and the six characters after the
        // '~' give the head "Size r".
        const std::size_t At = FEntry.find(OverrideArrow);
        if (At == std::string_view::npos) Refuse("an override needs ' -> ' and a visibility");
        std::string_view Head = FEntry.substr(1, At - 1);
        E.Visibility = Visibility(FEntry.substr(At + OverrideArrow.size()));
        const std::size_t Blank = Head.find(' ');
        E.Name = Name(Head.substr(0, Blank), "name");
        // With no access given the two access flags are left as they were. Check reads an override
        // with neither flag set as one that keeps the inherited access.
        if (Blank == std::string_view::npos) return;
        if (FKind == TzelMemberKind::Events) Refuse("an event override takes no access");
        Access(Head.substr(Blank + 1), E);
    }

    // "Name[I1,I2] access[/visibility]"
    void ReadProperty(TzelCompactEntry& E) const {
        std::size_t Open = 0, Close = 0;
        Pair('(', ')', "parentheses", false, Open, Close);
        const std::size_t Blank = FEntry.find(' ');
        if (Blank == std::string_view::npos) Refuse("no access given (r, w or rw)");
        // The one blank allowed separates the name from the access, so index names must follow
        // their commas directly: "Items[I,J] rw" passes and "Items[I, J] rw" is refused.
        if (FEntry.find(' ', Blank + 1) != std::string_view::npos) Refuse("more than one blank");
        std::string_view Head = FEntry.substr(0, Blank);
        std::string_view Tail = FEntry.substr(Blank + 1);
        if (Pair('[', ']', "brackets", true, Open, Close)) {
            // Positions come from the whole entry, but Head starts at the same place, so they fit
            // both. In "Items[I] rw" the head has 8 characters and the bracket closes at 7, its
            // last one. Brackets in the access part close beyond that and are refused as well.
            if (Close != Head.size() - 1) Refuse("text after the index list");
            E.Parameters = Names(Head.substr(Open + 1, Close - Open - 1), false);
            Head = Head.substr(0, Open);
        }
        E.Name = Name(Head, "name");
        const std::size_t Slash = Tail.find('/');
        Access(Tail.substr(0, Slash), E);
        // Without a slash the member is public. A slash with nothing after it is refused as an
        // unknown visibility.
        E.Visibility = Slash == std::string_view::npos ? "pvPublic" : Visibility(Tail.substr(Slash + 1));
    }

    // "Name(A1,A2)", then the arrow (methods) or a visibility (events).
    void ReadCall(TzelCompactEntry& E) const {
        std::size_t Open = 0, Close = 0;
        Pair('[', ']', "brackets", false, Open, Close);
        // The parentheses are required even without parameters: "Clear()" is a method with an
        // empty list, while "Clear" is refused.
        if (!Pair('(', ')', "parentheses", true, Open, Close)) Refuse("no parameter list");
        E.Name = Name(FEntry.substr(0, Open), "name");
        E.Parameters = Names(FEntry.substr(Open + 1, Close - Open - 1), true);
        const std::string_view Tail = FEntry.substr(Close + 1);
        if (FKind == TzelMemberKind::Methods) {
            // Only an arrow or nothing may follow the parentheses, and the arrow is what makes the
            // method a function: "Find(Key)→" is one and "Clear()" is a procedure.
            E.Function = Tail == Arrow;
            if (!E.Function && !Tail.empty()) Refuse("text after the parameter list");
        } else if (FKind == TzelMemberKind::Events) {
            if (!Tail.empty() && !Tail.starts_with('/')) Refuse("text after the parameter list");
            E.Visibility = Tail.empty() ? "pvPublic" : Visibility(Tail.substr(1));
        } else if (!Tail.empty()) {
            Refuse("text after the parameter list");
        }
    }

    std::string_view FAdapter;
    TzelMemberKind FKind;
    // The entry being read. Read sets it before each ReadEntry, and the helpers and Refuse take it
    // from here instead of as an argument.
    std::string_view FEntry;
};

// Writes the number of names and then the names, so two parameters give "2::A::B" and none give
// "0". The count lets a parser tell where the names end and the next record begins.
void AppendCount(String& Out, const std::vector<std::string_view>& Names) {
    Out += IntToStr(static_cast<Integer>(Names.size()));
    for (std::string_view N : Names) {
        Out += "::";
        Out += N;
    }
}

// Builds the long form of one entry. "Items[I] rw" becomes
// "Define::Items::psReadable..psWritable..psIndexed::pvPublic::1::I", and the method "Find(Key)→"
// becomes "Find::msFunction::1::Key". Overrides return early because they carry no parameter
// count.
String Record(TzelMemberKind Kind, const TzelCompactEntry& E) {
    String Out;
    const String Name(E.Name);
    String Style = E.Readable ? "psReadable" : "";
    if (E.Writable) Style += Style.empty() ? "psWritable" : "..psWritable";
    switch (Kind) {
        case TzelMemberKind::Properties:
            // When neither access flag is set Style is empty, but its field stays, as in
            // "Override::Size::::pvProtected", so the visibility keeps its position.
            if (E.Override) return "Override::" + Name + "::" + Style + "::" + String(E.Visibility);
            if (!E.Parameters.empty()) Style += "..psIndexed";
            Out = "Define::" + Name + "::" + Style + "::" + String(E.Visibility) + "::";
            break;
        case TzelMemberKind::Methods: Out = Name + (E.Function ? "::msFunction::" : "::msProcedure::"); break;
        case TzelMemberKind::Constructors: Out = Name + "::"; break;
        case TzelMemberKind::Events:
            if (E.Override) return "Override::" + Name + "::" + String(E.Visibility);
            Out = "Define::" + Name + "::" + String(E.Visibility) + "::";
            break;
    }
    AppendCount(Out, E.Parameters);
    return Out;
}

}  // namespace

std::vector<TzelCompactEntry> ParseCompact(std::string_view Adapter, TzelMemberKind Kind, std::string_view Compact) {
    return TCompactReader(Adapter, Kind).Read(Compact);
}

// Joins the records with the same "::" that separates the fields inside them. An empty list gives
// an empty string, and testing Out for empty finds the first record because no record is empty.
String CompactDescriptor(TzelMemberKind Kind, const std::vector<TzelCompactEntry>& Entries) {
    String Out;
    for (const TzelCompactEntry& E : Entries) {
        if (!Out.empty()) Out += "::";
        Out += Record(Kind, E);
    }
    return Out;
}

// The entries refer to Compact only while this call runs, so a temporary text is fine. No adapter
// is named, so a refusal starts with "Invalid".
String CompactToDescriptor(TzelMemberKind Kind, std::string_view Compact) {
    return CompactDescriptor(Kind, ParseCompact({}, Kind, Compact));
}

namespace zel {

// ---------------------------------------------------------------------------------------------
// Untyped parameters and errors

void* TzelUntypedVar::Bytes(Integer Count) {
    // Negative counts are refused along with those above the raw size, while 0 passes. The pointer
    // is to the whole buffer, and keeping within Count bytes is left to the caller.
    if (Count < 0 || Count > static_cast<Integer>(Variant::RawSize)) ThrowUntypedCount(Count);
    return FBytes.data();
}

const void* TzelUntypedConst::Bytes(Integer Count) const {
    if (Count < 0 || Count > static_cast<Integer>(Variant::RawSize)) ThrowUntypedCount(Count);
    return FBytes.data();
}

void ThrowUntypedCount(Integer count) {
    throw EInvalidOperation("Byte count " + IntToStr(count) + " exceeds the 16 bytes of an untyped Variant parameter");
}

void ThrowNoOwner(const TObject* adapter) {
    throw Exception(adapter->ClassName() + " is not bound to an object");
}

// The owner is dereferenced for the message, so it must not be null; CheckOwner reports a missing
// owner through ThrowNoOwner before it gets here.
void ThrowWrongOwner(const TObject* adapter, const TObject* owner, TClass wrapped) {
    throw EInvalidCast(adapter->ClassName() + " cannot wrap a " + owner->ClassName() + ": it needs a " +
                       wrapped->ClassName());
}

void ThrowMissingIndex(const String& member, Integer needed, Integer given) {
    throw Exception("Property " + member + " needs " + IntToStr(needed) + " index(es), the description has " +
                    IntToStr(given));
}

void ThrowMissingArgument(const String& member, Integer needed, Integer given) {
    throw Exception("Method " + member + " needs " + IntToStr(needed) + " argument(s), the description has " +
                    IntToStr(given));
}

// ---------------------------------------------------------------------------------------------
// Member tables

std::size_t TzelMemberTable::Reserve(std::size_t size, std::size_t align) {
    // Hands out offsets into the adapter's buffer block, not addresses. With 5 bytes taken, a
    // request for 8 aligned to 8 rounds up to (5 + 7) / 8 * 8 = 8, returns 8 and leaves the size
    // at 16. A zero size takes no room, and its offset 0 may belong to another entry. The
    // alignment must not be zero.
    if (size == 0) return 0;
    ArenaSize = (ArenaSize + align - 1) / align * align;
    const std::size_t at = ArenaSize;
    ArenaSize += size;
    return at;
}

void TzelMemberTable::Index(const TzelMemberTable* base) {
    // Own names first, in table order (the first entry of a name wins), then the base's.
    for (const auto& p : Properties) {
        // The maps keep the addresses of the entries, so the lists must not grow or move once
        // indexed, in base tables too. An Unconverted entry enters both maps even without an
        // accessor, so its name is found here and hides a base's entry.
        if (p.Get || p.Unconverted) FGetters.Entries.emplace(p.Name, &p);
        if (p.Set || p.Unconverted) FSetters.Entries.emplace(p.Name, &p);
    }
    for (const auto& m : Methods) FMethods.Entries.emplace(m.Name, &m);
    if (!base) return;
    // Inserting leaves existing names alone, so this class's accessors win over the base's.
    // Getters and setters merge separately: a class that redefines just the setter still finds the
    // base's getter. The base must be indexed already, since its maps are expected to include
    // those of its own bases.
    FGetters.Entries.insert(base->FGetters.Entries.begin(), base->FGetters.Entries.end());
    FSetters.Entries.insert(base->FSetters.Entries.begin(), base->FSetters.Entries.end());
    FMethods.Entries.insert(base->FMethods.Entries.begin(), base->FMethods.Entries.end());
}

const TzelPropertyEntry* TzelMemberTable::FindGetter(std::string_view name) const {
    auto it = FGetters.Entries.find(name);
    return it == FGetters.Entries.end() ? nullptr : it->second;
}

const TzelPropertyEntry* TzelMemberTable::FindSetter(std::string_view name) const {
    auto it = FSetters.Entries.find(name);
    return it == FSetters.Entries.end() ? nullptr : it->second;
}

const TzelMethodEntry* TzelMemberTable::FindMethod(std::string_view name) const {
    auto it = FMethods.Entries.find(name);
    return it == FMethods.Entries.end() ? nullptr : it->second;
}

const TzelEventEntry* TzelMemberTable::FindEvent(std::string_view name) const {
    // Events have no map: each call walks the lists from this class up to the root, so the most
    // derived interception of a name is found first.
    for (const TzelMemberTable* t = this; t; t = t->Base)
        for (const TzelEventEntry& e : t->Events)
            if (e.Name == name) return &e;
    return nullptr;
}

void TzelMemberTable::Describe(std::string_view adapter, const TzelCompact& compact) {
    // The order must match the values of TzelMemberKind, because the position is cast to the kind
    // and also selects the slot in Compact and Descriptors that Check and DefinesEvent read.
    const std::string_view lists[] = {compact.Properties, compact.Methods, compact.Constructors, compact.Events};
    for (std::size_t k = 0; k < 4; ++k) {
        const auto kind = static_cast<TzelMemberKind>(k);
        Compact[k] = ParseCompact(adapter, kind, lists[k]);
        Descriptors[k] = CompactDescriptor(kind, Compact[k]);
    }
}

// Tells whether this class itself describes the event. An override does not count, since it
// changes an existing description instead of adding one.
bool TzelMemberTable::DefinesEvent(std::string_view name) const {
    const auto& events = Compact[static_cast<std::size_t>(TzelMemberKind::Events)];
    return std::any_of(events.begin(), events.end(),
                       [&](const TzelCompactEntry& e) { return !e.Override && e.Name == name; });
}

namespace {

// What the lookups of an adapter of some class find under a name: the first description of it
// (base classes' first), with the overrides applied, as the descriptor parsers build the lists.
struct TDescribed {
    struct TProperty {
        bool Readable, Writable;
        std::size_t Indexes;
    };
    // Serves methods and events alike; for events Function is set to false and not consulted.
    struct TCall {
        std::size_t Arity;
        bool Function;
    };
    std::map<std::string_view, TProperty> Properties;
    std::map<std::string_view, TCall> Methods;
    std::map<std::string_view, TCall> Events;
};

String Plural(std::size_t n, const char* one, const char* many) {
    return IntToStr(static_cast<Integer>(n)) + " " + (n == 1 ? one : many);
}

String AccessName(bool readable, bool writable) {
    return readable && writable ? "read and written"
           : readable           ? "read only"
           : writable           ? "written only"
                                : "neither read nor written";
}

}  // namespace

// Collects every disagreement and raises them together at the end, so one run shows them all. A
// first pass goes from this class's descriptions to the accessors, and a second from its accessors
// to the descriptions. Described members that nothing handles are put in Unanswered and do not
// raise here.
void TzelMemberTable::Check(std::string_view adapter) {
    std::vector<String> problems;
    auto problem = [&](String text) { problems.push_back(std::move(text)); };
    // Nothing answers a described member: fine when declared, else reported by the registry check.
    auto unanswered = [&](std::string_view name, String text) {
        if (std::find(Unhandled.begin(), Unhandled.end(), name) == Unhandled.end())
            Unanswered.push_back(String(adapter) + ": " + text + " (declare m.Unhandled(\"" + String(name) +
                                 "\") if it is meant to fall through to \"not found!\")");
    };

    // Positions of the three compared lists in Compact. Constructors have no entries in the member
    // tables and take no part in the comparison.
    constexpr auto P = static_cast<std::size_t>(TzelMemberKind::Properties);
    constexpr auto M = static_cast<std::size_t>(TzelMemberKind::Methods);
    constexpr auto E = static_cast<std::size_t>(TzelMemberKind::Events);

    // The descriptions the base classes leave, then this class's entries applied in their order.
    std::vector<const TzelMemberTable*> chain;
    // Gathered from the nearest base to the root, and walked backwards below so that the root's
    // descriptions are applied first.
    for (const TzelMemberTable* t = Base; t; t = t->Base) chain.push_back(t);
    TDescribed described;
    auto apply = [&](const TzelMemberTable& t, bool own) {
        for (const TzelCompactEntry& e : t.Compact[P]) {
            auto it = described.Properties.find(e.Name);
            if (!e.Override) {
                // An existing description is kept, so a class that defines a base's property again
                // does not change what the comparison expects under that name. The same holds for
                // methods and events below.
                described.Properties.try_emplace(e.Name,
                                                 TDescribed::TProperty{e.Readable, e.Writable, e.Parameters.size()});
            } else if (it == described.Properties.end()) {
                // Reported just for the class being checked; a base's unmatched override is passed
                // over here. As one list can't hold a name twice, the description has to come from
                // a base class.
                if (own) problem("override ~" + String(e.Name) + " names no property described before it");
            } else if (e.Readable || e.Writable) {
                // An override that states access replaces both flags: "Size rw" in a base followed
                // by "~Size r" leaves it read only. One that gives nothing but a visibility skips
                // this and keeps the inherited access.
                it->second.Readable = e.Readable;
                it->second.Writable = e.Writable;
            }
        }
        for (const TzelCompactEntry& e : t.Compact[M])
            described.Methods.try_emplace(e.Name, TDescribed::TCall{e.Parameters.size(), e.Function});
        for (const TzelCompactEntry& e : t.Compact[E]) {
            if (!e.Override)
                described.Events.try_emplace(e.Name, TDescribed::TCall{e.Parameters.size(), false});
            else if (own && !described.Events.count(e.Name))
                problem("override ~" + String(e.Name) + " names no event described before it");
        }
    };
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) apply(**it, false);
    apply(*this, true);
    // One accessor per name and kind in this class (a getter and a setter may come from two lines).
    {
        std::unordered_set<std::string_view> getters, setters, methods, events;
        // A line with a getter and another with a setter for the same name are fine, as they go
        // into separate sets. Two lines that both have a getter and a setter are reported once,
        // because the second test is skipped after the first succeeds.
        for (const TzelPropertyEntry& p : Properties) {
            if ((p.Get && !getters.insert(p.Name).second) || (p.Set && !setters.insert(p.Name).second))
                problem("property " + p.Name + " is given two accessors in Members");
        }
        for (const TzelMethodEntry& m : Methods)
            if (!methods.insert(m.Name).second) problem("method " + m.Name + " is given two handlers in Members");
        for (const TzelEventEntry& e : Events)
            if (!events.insert(e.Name).second) problem("event " + e.Name + " is intercepted twice in Members");
    }
    // The declaration must stay true in both directions: the name is described, here or in a base,
    // and no table in the chain handles it. Adding an accessor later therefore requires removing
    // the declaration.
    for (const String& name : Unhandled) {
        if (FindGetter(name) || FindSetter(name) || FindMethod(name) || FindEvent(name))
            problem(name + " is declared Unhandled but Members handles it");
        else if (!described.Properties.count(name) && !described.Methods.count(name) && !described.Events.count(name))
            problem(name + " is declared Unhandled but not described");
    }

    // Every member this class describes has its accessor, here or in a base class, that agrees.
    for (const TzelCompactEntry& e : Compact[P]) {
        const String name(e.Name);
        const TzelPropertyEntry* getter = FindGetter(e.Name);
        const TzelPropertyEntry* setter = FindSetter(e.Name);
        // An Unconverted entry on either side ends the comparison for this name, so neither its
        // access nor its index count is held against it.
        if ((getter && getter->Unconverted) || (setter && setter->Unconverted)) continue;  // matched, never converted
        if (e.Override) {
            // An override may narrow the access it describes, never widen it past the accessors.
            if ((e.Readable && !getter) || (e.Writable && !setter))
                problem("override ~" + name + " describes it " + AccessName(e.Readable, e.Writable) +
                        " but Members has it " + AccessName(getter, setter));
            continue;
        }
        // With no accessor at all the member goes to Unanswered instead of the problems, and the
        // access comparison below is skipped so that it isn't reported twice.
        if (!getter && !setter) {
            unanswered(e.Name, "property " + name + " is described but Members gives it no accessor");
            continue;
        }
        // A definition has to match exactly, unlike an override: a property described as "r" is
        // reported when a setter exists as well, including one found in a base class.
        if (e.Readable != (getter != nullptr) || e.Writable != (setter != nullptr))
            problem("property " + name + " is described " + AccessName(e.Readable, e.Writable) +
                    " but Members has it " + AccessName(getter, setter));
        // Getter and setter may come from different lines or classes, so each is held to the
        // described number of indexes by itself.
        for (const TzelPropertyEntry* a : {getter, setter})
            if (a && static_cast<std::size_t>(a->Indexes) != e.Parameters.size())
                problem("property " + name + " is described with " + Plural(e.Parameters.size(), "index", "indexes") +
                        " but its " + (a == getter ? "getter" : "setter") + " takes " +
                        Plural(static_cast<std::size_t>(a->Indexes), "index", "indexes"));
    }
    for (const TzelCompactEntry& e : Compact[M]) {
        const String name(e.Name);
        const TzelMethodEntry* m = FindMethod(e.Name);
        if (!m) {
            unanswered(e.Name, "method " + name + " is described but Members gives it no handler");
            continue;
        }
        if (static_cast<std::size_t>(m->Arity) != e.Parameters.size())
            problem("method " + name + " is described with " + Plural(e.Parameters.size(), "argument", "arguments") +
                    " but its handler takes " + Plural(static_cast<std::size_t>(m->Arity), "argument", "arguments"));
        if (e.Function && !m->Function)
            problem("method " + name + " is described as a function but its handler returns nothing");
        // Being a function must agree both ways. A handler that returns a value nobody is told
        // about is reported just like a described result that is missing.
        if (!e.Function && m->Function)
            problem("method " + name +
                    " is described as a procedure but its handler returns a value (a lambda that drops it says so)");
    }
    for (const TzelCompactEntry& e : Compact[E]) {
        // An event override carries just a visibility, and its name was already compared with the
        // base descriptions while they were applied.
        if (e.Override) continue;
        const String name(e.Name);
        const TzelEventEntry* ev = FindEvent(e.Name);
        if (!ev)
            unanswered(e.Name, "event " + name + " is described but Members intercepts it nowhere");
        else if (static_cast<std::size_t>(ev->Arity) != e.Parameters.size())
            problem("event " + name + " is described with " + Plural(e.Parameters.size(), "parameter", "parameters") +
                    " but its handler type takes " +
                    Plural(static_cast<std::size_t>(ev->Arity), "parameter", "parameters"));
    }

    // Every other accessor of this class is reachable: described by a base class, and fit for the
    // description the lookups find.
    auto ownDescribes = [this](std::size_t kind, std::string_view name) {
        // Overrides are left out, so an accessor for a member that this class merely overrides is
        // still compared with the inherited description in the loops below.
        return std::any_of(Compact[kind].begin(), Compact[kind].end(),
                           [&](const TzelCompactEntry& e) { return !e.Override && e.Name == name; });
    };
    for (const TzelPropertyEntry& p : Properties) {
        if (p.Unconverted || ownDescribes(P, p.Name)) continue;  // unconverted: a name matched on purpose
        const auto it = described.Properties.find(p.Name);
        if (it == described.Properties.end()) {
            problem("property " + p.Name + " is handled in Members but not described");
            continue;
        }
        const TDescribed::TProperty& d = it->second;
        // Each entry is judged alone here. For an inherited description that is read and written,
        // an entry giving just a setter is reported, even when a base class has the getter. More
        // access than described is accepted: a getter and a setter for a read only property pass.
        if ((d.Readable && !p.Get) || (d.Writable && !p.Set))
            problem("property " + p.Name + " is described " + AccessName(d.Readable, d.Writable) +
                    " but Members has it " + AccessName(p.Get, p.Set));
        if (static_cast<std::size_t>(p.Indexes) != d.Indexes)
            problem("property " + p.Name + " is described with " + Plural(d.Indexes, "index", "indexes") +
                    " but its accessor takes " + Plural(static_cast<std::size_t>(p.Indexes), "index", "indexes"));
    }
    for (const TzelMethodEntry& m : Methods) {
        if (ownDescribes(M, m.Name)) continue;
        const auto it = described.Methods.find(m.Name);
        // The handler can be replaced in a derived class without describing the method again, but
        // it must keep the inherited number of arguments and stay a function or a procedure as
        // described.
        if (it == described.Methods.end())
            problem("method " + m.Name + " is handled in Members but not described");
        else if (it->second.Arity != static_cast<std::size_t>(m.Arity) || it->second.Function != m.Function)
            problem("method " + m.Name + " is described as " + (it->second.Function ? "a function" : "a procedure") +
                    " of " + Plural(it->second.Arity, "argument", "arguments") + " but its handler is " +
                    (m.Function ? "a function" : "a procedure") + " of " +
                    Plural(static_cast<std::size_t>(m.Arity), "argument", "arguments"));
    }
    for (const TzelEventEntry& ev : Events) {
        if (ownDescribes(E, ev.Name)) continue;
        const auto it = described.Events.find(ev.Name);
        if (it == described.Events.end())
            problem("event " + ev.Name + " is intercepted in Members but not described");
        else if (it->second.Arity != static_cast<std::size_t>(ev.Arity))
            problem("event " + ev.Name + " is described with " + Plural(it->second.Arity, "parameter", "parameters") +
                    " but its handler type takes " +
                    Plural(static_cast<std::size_t>(ev.Arity), "parameter", "parameters"));
    }
    if (problems.empty()) return;
    String message = String(adapter) + " disagrees with its descriptors:";
    for (const String& p : problems) message += "\n  " + p;
    throw EInvalidOperation(message);
}

// ---------------------------------------------------------------------------------------------
// The adapter base

TzelAdapterBase::~TzelAdapterBase() {
    // The list is linked from the innermost interception outwards and is marked, not freed. The
    // mark lets an interception still running learn that its adapter is gone before it touches it
    // again.
    for (TInterception* i = FInterceptions; i; i = i->FOuter) i->FGone = true;
    // Saved handlers and buffers are plain data (closures and trivially copyable values).
    std::free(FArena);
}

Byte* TzelAdapterBase::AllocateArena() {
    // A table without buffers still gets a block, so FArena is not null afterwards. The request is
    // rounded up to a multiple of 16: 20 bytes allocate 32, and an empty table counts as 1 and
    // allocates 16. All buffers start as zero bytes; no constructors run on them.
    FArenaSize = std::max<std::size_t>(Table().ArenaSize, 1);
    FArena = static_cast<Byte*>(std::calloc(1, (FArenaSize + 15) / 16 * 16));
    if (!FArena) throw EOutOfResources("Out of memory for the buffers of " + ClassName());
    FArenaBlock.Reset(FArena, FArenaSize);
    return FArena;
}

// Keeps the table's address in FTable. CheckOwner copies it to FReady, and the dispatches compare
// it with the address cached in a description, so a table must stay at one address while adapters
// use it.
const TzelMemberTable& TzelAdapterBase::RememberTable() const {
    FTable = &Table();
    return *FTable;
}

// Accepts an owner of the wrapped class or of a class derived from it, and raises for a missing or
// foreign one. The null test must come first, as the class test reads the owner.
TObject* TzelAdapterBase::CheckOwner() {
    TObject* owner = GetOwner();
    if (!owner) ThrowNoOwner(this);
    const TClass wrapped = OwnTable().Wrapped;
    if (!owner->ClassType()->InheritsFrom(wrapped)) ThrowWrongOwner(this, owner, wrapped);
    // The buffers have to exist before FReady is set, because the fast paths add the slot to
    // FArena without testing it. If this raises, neither field below is changed.
    Slot(0);
    FCheckedOwner = owner;
    FReady = FTable;
    return owner;
}

void TzelAdapterBase::ConnectEventHandlers() {
    TzelClassInfo::ConnectEventHandlers();
    // A new owner, or the same one bound again: checked again.
    FCheckedOwner = nullptr;
    FReady = nullptr;
    // With both records cleared the new binding is checked at once, so a missing or unsuitable
    // owner is reported while connecting and not at the first property access.
    CheckedOwner();
}

// The fast paths use GetOwner without checking its class, so this state must be dropped whenever
// the owner changes. The next dispatch then takes the slow path.
void TzelAdapterBase::OwnerChanging() noexcept {
    FCheckedOwner = nullptr;
    FReady = nullptr;
}

namespace {
// The table's entries for a description, looked up once per table (see TDispatchCache).
const TzelFeature::TDispatchCache& Resolve(const TzelMemberTable& table, const TzelPropertyInfo* info) {
    TzelFeature::TDispatchCache& cache = info->DispatchCache();
    // The cache sits in the description and holds the answer for one table at a time; another
    // table's address causes a new lookup. A name that isn't found is cached as null and not
    // searched for again. The table is recorded last, so a lookup that raises does not leave the
    // cache marked as resolved.
    if (cache.Table != &table) {
        cache.Read = table.FindGetter(info->GetName());
        cache.Write = table.FindSetter(info->GetName());
        cache.Table = &table;
    }
    return cache;
}
}  // namespace

// Each dispatch has a fast path for the usual case (the description already resolved for this
// table, the owner checked), which needs no frame and ends in the accessor; everything else goes
// the full way. A description is resolved only with the table remembered (FTable), and an owner
// is only recorded as checked (FReady) once the buffers exist.

Variant TzelAdapterBase::GetProperty(TzelPropertyInfo* Info) {
    const TzelFeature::TDispatchCache& cache = Info->DispatchCache();
    // Both tests are needed: the table can match while the name has no getter there, which is
    // cached as null and must go on to the slow path and the base class.
    if (cache.Table == FReady && cache.Read) {
        TObject* owner = GetOwner();
        const auto* e = static_cast<const TzelPropertyEntry*>(cache.Read);
        return e->Get(owner, Info, FArena + e->Slot);
    }
    return GetPropertySlow(Info);
}

Variant TzelAdapterBase::GetPropertySlow(TzelPropertyInfo* Info) {
    const auto* e = static_cast<const TzelPropertyEntry*>(Resolve(OwnTable(), Info).Read);
    // A name with no getter in the table chain is passed to the general implementation before the
    // owner is asked for, so it does not depend on a suitable owner.
    if (!e) return TzelClassInfo::GetProperty(Info);
    if (e->Unconverted) return Variant();
    return e->Get(CheckedOwner(), Info, Slot(e->Slot));
}

void TzelAdapterBase::SetProperty(TzelPropertyInfo* Info, const Variant& Value) {
    const TzelFeature::TDispatchCache& cache = Info->DispatchCache();
    // Works like GetProperty but with the setter cached beside the getter, so a property that is
    // read only in the table leaves the fast path here.
    if (cache.Table == FReady && cache.Write) {
        TObject* owner = GetOwner();
        const auto* e = static_cast<const TzelPropertyEntry*>(cache.Write);
        return e->Set(owner, Info, Value, FArena + e->Slot);
    }
    SetPropertySlow(Info, Value);
}

void TzelAdapterBase::SetPropertySlow(TzelPropertyInfo* Info, const Variant& Value) {
    const auto* e = static_cast<const TzelPropertyEntry*>(Resolve(OwnTable(), Info).Write);
    if (!e) return TzelClassInfo::SetProperty(Info, Value);
    if (e->Unconverted) return;
    e->Set(CheckedOwner(), Info, Value, Slot(e->Slot));
}

void TzelAdapterBase::InvokeMethod(TzelMethodInfo* Info) {
    const TzelFeature::TDispatchCache& cache = Info->DispatchCache();
    // Methods keep their entry in the same cache field that properties use for the getter. The
    // cast is sound because a TzelMethodInfo has its cache filled with method entries alone, by
    // InvokeMethodSlow.
    if (cache.Table == FReady && cache.Read) {
        TObject* owner = GetOwner();
        const auto* e = static_cast<const TzelMethodEntry*>(cache.Read);
        return e->Invoke(owner, Info, FArena + e->Slot);
    }
    InvokeMethodSlow(Info);
}

void TzelAdapterBase::InvokeMethodSlow(TzelMethodInfo* Info) {
    const TzelMemberTable& table = OwnTable();
    TzelFeature::TDispatchCache& cache = Info->DispatchCache();
    // Fills just the Read half; the Write half means nothing for a method. As with properties, a
    // null result is remembered and leads to the base class each time.
    if (cache.Table != &table) {
        cache.Read = table.FindMethod(Info->GetName());
        cache.Table = &table;
    }
    if (const auto* e = static_cast<const TzelMethodEntry*>(cache.Read)) {
        e->Invoke(CheckedOwner(), Info, Slot(e->Slot));
        return;
    }
    TzelClassInfo::InvokeMethod(Info);
}

// Records for one class level, identified by where its buffers start, the position in the event
// list from which its own events are listed. Calling it again for the same level replaces the
// position.
void TzelAdapterBase::SetLevelEventStart(std::size_t arenaStart, Integer start) {
    std::vector<TLevelEventStarts::TEntry>& starts = FLevelEventStart.Own();
    const auto level =
        std::find_if(starts.begin(), starts.end(), [&](const auto& entry) { return entry.first == arenaStart; });
    if (level != starts.end())
        level->second = start;
    else {
        if (starts.empty()) starts.reserve(8);  // deeper than most adapter classes
        starts.emplace_back(arenaStart, start);
    }
    // LookUpInterceptedEvent's answers depend on these positions as well as on the list, so the
    // list is touched although its items are the same. Without it a remembered answer could
    // outlast the position it was based on.
    static_cast<const zel_detail::TzelCountedList*>(GetEventList())->Touch();
}

void TzelAdapterBase::ShareLevelEventStarts(const std::vector<TLevelEventStarts::TEntry>& starts) {
    FLevelEventStart.Share(starts);
    static_cast<const zel_detail::TzelCountedList*>(GetEventList())->Touch();
}

// Finds the buffer of the interception whose handler code has this address, from this class up to
// the root. Null means that no table in the chain intercepts with that code.
Byte* TzelAdapterBase::InterceptorSlot(const void* code) {
    for (const TzelMemberTable* t = &OwnTable(); t; t = t->Base)
        for (const TzelEventEntry& e : t->Events)
            if (e.Code == code) return Slot(e.Slot);
    return nullptr;
}

Byte* TzelAdapterBase::ChainedSlot(const TMethod& c) {
    // The handler's object may have been destroyed since the handler was stored, so it is looked
    // up as a live object before the dynamic_cast, which reads the object itself.
    if (!c.Code || !IsLiveObject(c.Data)) return nullptr;
    auto* adapter = dynamic_cast<TzelAdapterBase*>(static_cast<TObject*>(c.Data));
    return adapter ? adapter->InterceptorSlot(c.Code) : nullptr;
}

// Finds the description for an intercepted event and remembers it together with the list version
// it was found in. A result that is null is remembered too, with position -1.
TzelEventInfo* TzelAdapterBase::LookUpInterceptedEvent(TEventLookup& found, const TInterceptedEvent& which) {
    found.Changes = ~std::uint64_t{0};  // no answer while looking (FindEvent may throw)
    TzelEventInfo* result = FindEvent(which.Name);
    if (which.OwnDefined && result) {
        // When the intercepting class defined the event again, its own description is the one used.
        const auto it = std::find_if(FLevelEventStart.begin(), FLevelEventStart.end(),
                                     [&](const auto& entry) { return entry.first == which.LevelStart; });
        if (it != FLevelEventStart.end()) {
            const Integer count = GetEventCount();
            // Suppose the list holds OnClick, a base's OnChange and this class's OnChange at 2,
            // with the level starting at 2: the search begins there and takes the last one. A
            // negative start counts as 0, and if nothing matches, the answer of FindEvent stands.
            for (Integer i = std::max(it->second, 0); i < count; ++i) {
                TzelEventInfo* e = GetEvents(i);
                if (e->GetName() == which.Name) {
                    result = e;
                    break;
                }
            }
        }
    }
    // Remembered with the position it is listed at (FindEvent only answers listed descriptions).
    Integer position = -1;
    if (result) {
        void* const* items = GetEventList()->GetList();
        for (Integer i = 0, count = GetEventCount(); i < count && position < 0; ++i)
            if (items[i] == result) position = i;
        // A description that is not in the list is returned without being remembered. The version
        // set at the top stays in place, so the next call looks again.
        if (position < 0) return result;
    }
    found = {GetEventListVersion(), result, position};
    return result;
}

const TzelMemberTable& TzelAdapterRoot::StaticTable() {
    // Built once, on the first call, and not deleted, so tables that point to it as their base
    // stay usable until the program ends. It has no members and wraps TObject, which puts no
    // restriction on the owner's class.
    static const TzelMemberTable* table = [] {
        auto* t = new TzelMemberTable;
        t->Wrapped = TObject::StaticClass();
        t->Index(nullptr);
        return t;
    }();
    return *table;
}

}  // namespace zel
