#include "core/zeladapter.h"

#include <cstdlib>

// ---------------------------------------------------------------------------------------------
// The compact member notation

namespace {

constexpr std::string_view Separator = " \xC2\xB7 ";  // a middle dot between two blanks
constexpr std::string_view Arrow = "\xE2\x86\x92";    // the arrow after a function

[[noreturn]] void BadEntry(std::string_view entry, const char* why) {
    throw EInvalidOperation("Invalid member entry '" + String(entry) + "': " + why);
}

std::vector<std::string_view> SplitEntries(std::string_view compact) {
    std::vector<std::string_view> entries;
    while (!compact.empty()) {
        const std::size_t at = compact.find(Separator);
        entries.push_back(compact.substr(0, at));
        if (at == std::string_view::npos) break;
        compact.remove_prefix(at + Separator.size());
    }
    return entries;
}

// "A1,A2" inside brackets or parentheses -> the count and the names.
String NamedList(std::string_view entry, std::string_view list) {
    String out;
    Integer count = 0;
    String names;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        std::string_view name = list.substr(0, comma);
        if (name.empty()) BadEntry(entry, "an empty parameter name");
        names += "::";
        names += name;
        ++count;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return IntToStr(count) + names;
}

String Visibility(std::string_view entry, std::string_view v) {
    if (v == "publ" || v == "published") return "pvPublished";
    if (v == "prot" || v == "protected") return "pvProtected";
    if (v == "public" || v.empty()) return "pvPublic";
    BadEntry(entry, "an unknown visibility");
}

String Style(std::string_view entry, std::string_view access) {
    if (access == "rw") return "psReadable..psWritable";
    if (access == "r") return "psReadable";
    if (access == "w") return "psWritable";
    BadEntry(entry, "an unknown access (r, w or rw)");
}

// "~Name [access] -> visibility"
String Override(std::string_view entry, std::string_view body) {
    const std::size_t arrow = body.find(" -> ");
    if (arrow == std::string_view::npos) BadEntry(entry, "an override without '->'");
    std::string_view head = body.substr(0, arrow);
    const std::string_view visibility = body.substr(arrow + 4);
    const std::size_t blank = head.find(' ');
    const std::string_view name = head.substr(0, blank);
    const String style = blank == std::string_view::npos ? String() : Style(entry, head.substr(blank + 1));
    return "Override::" + String(name) + "::" + style + "::" + Visibility(entry, visibility);
}

String Property(std::string_view entry) {
    if (entry.starts_with('~')) return Override(entry, entry.substr(1));
    const std::size_t blank = entry.rfind(' ');
    if (blank == std::string_view::npos) BadEntry(entry, "no access given");
    std::string_view head = entry.substr(0, blank);
    std::string_view access = entry.substr(blank + 1);
    std::string_view visibility;
    if (const std::size_t slash = access.find('/'); slash != std::string_view::npos) {
        visibility = access.substr(slash + 1);
        access = access.substr(0, slash);
    }
    String style = Style(entry, access);
    String indexes = "0";
    std::string_view name = head;
    if (const std::size_t open = head.find('['); open != std::string_view::npos) {
        if (!head.ends_with(']')) BadEntry(entry, "an unclosed index list");
        name = head.substr(0, open);
        indexes = NamedList(entry, head.substr(open + 1, head.size() - open - 2));
        style += "..psIndexed";
    }
    return "Define::" + String(name) + "::" + style + "::" + Visibility(entry, visibility) + "::" + indexes;
}

// "Name(A1,A2)" with an optional arrow (methods) or visibility suffix (events).
struct Call {
    std::string_view Name, Args, Tail;
};
Call SplitCall(std::string_view entry) {
    const std::size_t open = entry.find('(');
    const std::size_t close = entry.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        BadEntry(entry, "no parameter list");
    return {entry.substr(0, open), entry.substr(open + 1, close - open - 1), entry.substr(close + 1)};
}

String Method(std::string_view entry) {
    const Call c = SplitCall(entry);
    String style;
    if (c.Tail == Arrow)
        style = "msFunction";
    else if (c.Tail.empty())
        style = "msProcedure";
    else
        BadEntry(entry, "text after the parameter list");
    return String(c.Name) + "::" + style + "::" + NamedList(entry, c.Args);
}

String Constructor(std::string_view entry) {
    const Call c = SplitCall(entry);
    if (!c.Tail.empty()) BadEntry(entry, "text after the parameter list");
    return String(c.Name) + "::" + NamedList(entry, c.Args);
}

String Event(std::string_view entry) {
    if (entry.starts_with('~')) {
        const String o = Override(entry, entry.substr(1));
        // An event override has no style: "Override::Name::Visibility".
        const std::size_t styleAt = o.find("::", 10);
        const std::size_t visibilityAt = o.find("::", styleAt + 2);
        if (visibilityAt != styleAt + 2) BadEntry(entry, "an event override takes no access");
        return o.substr(0, styleAt) + o.substr(visibilityAt);
    }
    const Call c = SplitCall(entry);
    std::string_view visibility;
    if (!c.Tail.empty()) {
        if (!c.Tail.starts_with('/')) BadEntry(entry, "text after the parameter list");
        visibility = c.Tail.substr(1);
    }
    return "Define::" + String(c.Name) + "::" + Visibility(entry, visibility) + "::" + NamedList(entry, c.Args);
}

}  // namespace

String CompactToDescriptor(TzelMemberKind Kind, std::string_view Compact) {
    String out;
    for (std::string_view entry : SplitEntries(Compact)) {
        if (entry.empty()) BadEntry(entry, "an empty entry");
        if (!out.empty()) out += "::";
        switch (Kind) {
            case TzelMemberKind::Properties: out += Property(entry); break;
            case TzelMemberKind::Methods: out += Method(entry); break;
            case TzelMemberKind::Constructors: out += Constructor(entry); break;
            case TzelMemberKind::Events: out += Event(entry); break;
        }
    }
    return out;
}

namespace zel {

// ---------------------------------------------------------------------------------------------
// Untyped parameters and errors

void* TzelUntypedVar::Bytes(Integer Count) {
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
    if (size == 0) return 0;
    ArenaSize = (ArenaSize + align - 1) / align * align;
    const std::size_t at = ArenaSize;
    ArenaSize += size;
    return at;
}

void TzelMemberTable::Index(const TzelMemberTable* base) {
    // Own names first, in table order (the first entry of a name wins), then the base's.
    for (const auto& p : Properties) {
        if (p.Get || p.Unconverted) FGetters.Entries.emplace(p.Name, &p);
        if (p.Set || p.Unconverted) FSetters.Entries.emplace(p.Name, &p);
    }
    for (const auto& m : Methods) FMethods.Entries.emplace(m.Name, &m);
    if (!base) return;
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

// ---------------------------------------------------------------------------------------------
// The adapter base

TzelAdapterBase::~TzelAdapterBase() {
    for (TInterception* i = FInterceptions; i; i = i->FOuter) i->FGone = true;
    // Saved handlers and buffers are plain data (closures and trivially copyable values).
    std::free(FArena);
}

Byte* TzelAdapterBase::AllocateArena() {
    FArenaSize = std::max<std::size_t>(Table().ArenaSize, 1);
    FArena = static_cast<Byte*>(std::calloc(1, (FArenaSize + 15) / 16 * 16));
    if (!FArena) throw EOutOfResources("Out of memory for the buffers of " + ClassName());
    FArenaBlock.Reset(FArena, FArenaSize);
    return FArena;
}

const TzelMemberTable& TzelAdapterBase::RememberTable() const {
    FTable = &Table();
    return *FTable;
}

TObject* TzelAdapterBase::CheckOwner() {
    TObject* owner = GetOwner();
    if (!owner) ThrowNoOwner(this);
    const TClass wrapped = OwnTable().Wrapped;
    if (!owner->ClassType()->InheritsFrom(wrapped)) ThrowWrongOwner(this, owner, wrapped);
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
    CheckedOwner();
}

void TzelAdapterBase::OwnerChanging() noexcept {
    FCheckedOwner = nullptr;
    FReady = nullptr;
}

namespace {
// The table's entries for a description, looked up once per table (see TDispatchCache).
const TzelFeature::TDispatchCache& Resolve(const TzelMemberTable& table, const TzelPropertyInfo* info) {
    TzelFeature::TDispatchCache& cache = info->DispatchCache();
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
    if (cache.Table == FReady && cache.Read) {
        TObject* owner = GetOwner();
        const auto* e = static_cast<const TzelPropertyEntry*>(cache.Read);
        return e->Get(owner, Info, FArena + e->Slot);
    }
    return GetPropertySlow(Info);
}

Variant TzelAdapterBase::GetPropertySlow(TzelPropertyInfo* Info) {
    const auto* e = static_cast<const TzelPropertyEntry*>(Resolve(OwnTable(), Info).Read);
    if (!e) return TzelClassInfo::GetProperty(Info);
    if (e->Unconverted) return Variant();
    return e->Get(CheckedOwner(), Info, Slot(e->Slot));
}

void TzelAdapterBase::SetProperty(TzelPropertyInfo* Info, const Variant& Value) {
    const TzelFeature::TDispatchCache& cache = Info->DispatchCache();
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

void TzelAdapterBase::SetLevelEventStart(std::size_t arenaStart, Integer start) {
    FLevelEventStart[arenaStart] = start;
    static_cast<const zel_detail::TzelCountedList*>(GetEventList())->Touch();
}

Byte* TzelAdapterBase::InterceptorSlot(const void* code) {
    for (const TzelMemberTable* t = &OwnTable(); t; t = t->Base)
        for (const TzelEventEntry& e : t->Events)
            if (e.Code == code) return Slot(e.Slot);
    return nullptr;
}

Byte* TzelAdapterBase::ChainedSlot(const TMethod& c) {
    if (!c.Code || !IsLiveObject(c.Data)) return nullptr;
    auto* adapter = dynamic_cast<TzelAdapterBase*>(static_cast<TObject*>(c.Data));
    return adapter ? adapter->InterceptorSlot(c.Code) : nullptr;
}

bool DefinesEvent(std::string_view compactEvents, std::string_view name) {
    for (std::string_view entry : SplitEntries(compactEvents))
        if (entry.starts_with(name) && entry.substr(name.size()).starts_with('(')) return true;
    return false;
}

TzelEventInfo* TzelAdapterBase::LookUpInterceptedEvent(TEventLookup& found, const TInterceptedEvent& which) {
    found.Changes = ~std::uint64_t{0};  // no answer while looking (FindEvent may throw)
    TzelEventInfo* result = FindEvent(which.Name);
    if (which.OwnDefined && result) {
        // When the intercepting class defined the event again, its own description is the one used.
        if (auto it = FLevelEventStart.find(which.LevelStart); it != FLevelEventStart.end()) {
            const Integer count = GetEventCount();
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
        if (position < 0) return result;
    }
    found = {GetEventListVersion(), result, GetEventCount(), position};
    return result;
}

const TzelMemberTable& TzelAdapterRoot::StaticTable() {
    static const TzelMemberTable* table = [] {
        auto* t = new TzelMemberTable;
        t->Wrapped = TObject::StaticClass();
        t->Index(nullptr);
        return t;
    }();
    return *table;
}

}  // namespace zel
