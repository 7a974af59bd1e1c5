/*
 * Turns a stored component stream back into objects, taking tagged values in strict order from a
 * buffered stream. Component reads run inside a bracket (Guarded): properties are set at once,
 * while references to other components wait as fixups. The outermost bracket resolves those, then
 * calls Loaded, then runs the commits. When something throws, each bracket rolls the shared TState
 * back to the mark it took on opening. A failed property may be offered to the error handler,
 * after which the reader returns to the start of the value, skips it and goes on.
 */
#include "platform/rtlconsts.h"
#include "platform/filer.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstring>
#include <functional>
#include <memory_resource>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/classreg.h"
#include "platform/collections.h"
#include "platform/filerformat.h"
#include "platform/smallvector.h"
#include "platform/typinfo.h"

// The reader: values, brackets with their fixups and undo log, errors, properties, components.

using namespace filerformat;

namespace {

// Bounds the recursion of nested values, collections and components, which share one depth
// counter, so that a deeply nested stream ends in EReadError rather than in an exhausted stack.
// The 200th level is still accepted, the 201st is refused.
constexpr Integer MaxNesting = 200;
// The largest step by which a long value grows while it is read: 65536 bytes in ReadBytes, 65536
// characters in ReadWideChars.
constexpr Integer Chunk = 1 << 16;

// Walks the path one part at a time, each part being looked up in the component found before it. A
// part "Owner" stays where it is: "Panel.Owner.Edit" finds Panel, keeps it, then looks for Edit
// inside it. A miss makes Base null and ends the walk, and an empty path gives back Base itself.
TComponent* FindNested(TComponent* Base, std::string_view Path) {
    while (Base && !Path.empty()) {
        const std::size_t dot = Path.find('.');
        const std::string_view part = Path.substr(0, dot);
        if (!SameText(part, "Owner")) Base = Base->FindComponent(part);
        Path = dot == std::string_view::npos ? std::string_view() : Path.substr(dot + 1);
    }
    return Base;
}

// A reference as the writer stores it: a name the lookup root owns (or the root's own name),
// else Owner.Name with the owner found among the root's components first, then globally.
TComponent* ResolveReference(TComponent* LookupRoot, const String& Name) {
    if (Name.empty()) return nullptr;
    const std::size_t dot = Name.find('.');
    const std::string_view head = std::string_view(Name).substr(0, dot);
    const std::string_view rest = dot == String::npos ? std::string_view() : std::string_view(Name).substr(dot + 1);
    if (LookupRoot) {
        TComponent* base = LookupRoot->FindComponent(head);
        if (!base && (SameText(head, LookupRoot->GetName()) || SameText(head, "Owner"))) base = LookupRoot;
        // A head that is found but whose rest leads nowhere does not settle the matter: the search
        // goes on to the global components, where another root may bear the same name.
        if (base)
            if (TComponent* found = FindNested(base, rest)) return found;
    }
    // A name without a dot is looked for under the lookup root only; it takes the form Owner.Name
    // to reach another root's components.
    if (rest.empty()) return nullptr;
    return FindNested(FindGlobalComponent(String(head)), rest);
}

// What a message names: the component and the property's path.
String JoinWhat(const String& Component, String Path) {
    if (Path.ends_with('.')) Path.pop_back();  // inside an item, before its property's name was read
    // With component "Form1" and path "Items[2]." the message names "Form1.Items[2]"; when one of
    // the two is empty the other stands alone, without a dot.
    return Component.empty() ? Path : Path.empty() ? Component : Component + "." + Path;
}

// A short string (a property's name) read into the caller's buffer rather than a new string.
std::string_view ReadShortName(TReader& Reader, char (&Buf)[256]) {
    // The length is one byte, at most 255, so the 256-byte buffer holds whatever comes. The view
    // returned points into Buf and is good only while the caller keeps that buffer unchanged.
    Byte len = 0;
    Reader.Read(&len, 1);
    Reader.Read(Buf, len);
    return {Buf, len};
}

}  // namespace
// ---------------------------------------------------------------------------------------------
// TReader: the state of one read (a bracket), kept out of the header.

struct TReader::TFixup {
    TPersistent* Instance;  // nulled when it goes before the fixup is made
    const TPropInfo* Prop;
    String Name;
    TComponent* LookupRoot;
    String Component, Path;  // for messages, joined only when one is needed (JoinWhat)
    Integer Position;
    // Copied from UndoNeeded when the fixup is queued: by the time it is resolved, the scope that
    // set the flag has closed and the flag tells nothing about this instance.
    bool Undo;
};

struct TReader::TUndo {
    TObject* Object;  // nulled when it goes
    std::function<void()> Restore;
};

// The lengths of the five lists when a bracket opened. Rollback cuts the lists back to them, which
// works because entries are added at the end and an entry whose object has gone is nulled, not
// removed.
struct TReader::TMark {
    std::size_t Fixups, Loaded, Created, Undo, Commit;
};

struct TReader::TState {
    Integer Brackets = 0;
    Integer Depth = 0;
    // Set once an exception has its full message, so that the enclosing components it passes on
    // its way out do not wrap it again with their own names.
    bool ErrorDescribed = false;
    std::vector<TFixup> Fixups;
    std::vector<TComponent*> Loaded;
    std::vector<TComponent*> Created;
    std::vector<TUndo> Undo;
    std::vector<std::function<void()>> Commit;  // what a successful read still has to do
    // Everything above that refers to an object is watched, so that an object freed while the
    // read goes on is never touched again.
    struct TRef {
        // Names the list and the place in it of an entry that points to the object.
        // ObjectDestroyed goes through these to null the entries without searching the lists.
        TListKind Kind;
        std::size_t Index;
    };
    // Most objects are in two or three lists (made, loaded, a reference): those stay inline. The
    // entries live only while the outer bracket is open, so they come from an arena that is
    // released when it closes.
    using TWatched = std::pmr::unordered_map<TObject*, TSmallVector<TRef, 3>>;
    // Declared before the map that allocates from it: members are destroyed in reverse order, so
    // the map goes while its memory still stands.
    std::pmr::monotonic_buffer_resource Arena;
    std::optional<TWatched> Watched{std::in_place, &Arena};
    void ForgetWatched() {
        // The map must be gone before the arena gives back its memory, for its nodes live there. A
        // fresh map is then made, ready for the next outer bracket.
        Watched.reset();
        Arena.release();
        Watched.emplace(&Arena);
    }

    // What messages name: the component being read (its stored name) and the property.
    std::vector<String> Names;
    String PropPrefix;                // "Items[2]." inside collection items
    const std::string_view* PropName = nullptr;  // the property being read, after the prefix; made into a path only for a message
    // Where the current property's name starts in the stream. A fixup takes it along, so that a
    // reference failing much later is still reported at its own place.
    Integer ItemPosition = 0;
    bool UndoNeeded = false;  // the object being read existed before the read

    // The root for which FieldClasses was filled; FindComponentClass fills the map again when
    // FRoot is another one.
    TComponent* FieldClassRoot = nullptr;
    TTextMap<TClass> FieldClasses;
};

// Holds one level of nesting for as long as it lives, so that the count goes down again on an
// exception as well as on a return.
class TReader::TNesting {
public:
    explicit TNesting(TReader& r) : FState(*r.FState) {
        if (++FState.Depth > MaxNesting) {
            // A constructor that throws gets no destructor call, so the level just counted is
            // taken back here; otherwise each refusal would leave the depth one too high for the
            // rest of the reader's life.
            --FState.Depth;
            throw EReadError(String(rtl::SNestingTooDeep));
        }
    }
    ~TNesting() { --FState.Depth; }
    TNesting(const TNesting&) = delete;
    TNesting& operator=(const TNesting&) = delete;

private:
    TState& FState;
};

namespace {
// The component whose properties are being read, for messages and for the undo log.
class TComponentScope {
public:
    TComponentScope(std::vector<String>& names, bool& undo, const String& name, bool existed)
        : FNames(names), FUndo(undo), FOldUndo(undo) {
        FNames.push_back(name);
        FUndo = existed;
    }
    // Runs when ReadState throws, too, so the outer component's name and undo flag are back before
    // its own error handling begins.
    ~TComponentScope() {
        FNames.pop_back();
        FUndo = FOldUndo;
    }
    TComponentScope(const TComponentScope&) = delete;
    TComponentScope& operator=(const TComponentScope&) = delete;

private:
    std::vector<String>& FNames;
    bool& FUndo;
    bool FOldUndo;
};
}  // namespace

TReader::TReader(TStream* Stream, Integer BufSize) : TFiler(Stream, BufSize), FState(std::make_unique<TState>()) {}

// Brackets that a caller opened with BeginReferences and left open are closed here, which takes
// this reader's watchers off the objects: without that, an object freed later would call a reader
// that no longer exists.
TReader::~TReader() {
    while (FState->Brackets > 0) CloseBracket();
    try {
        // Bytes read ahead but not used are given back, so that the stream stands where the
        // reading stopped and not where the buffer ended.
        if (FBufEnd > FBufPos) FlushBuffer();
    } catch (...) {
        // The stream refused to move back; nothing more can be done from a destructor.
    }
}

// ---------------------------------------------------------------------------------------------
// Reading values

void TReader::FillBuffer() {
    // The buffer is declared empty before the stream is asked, so that if the stream raises, the
    // old bytes are not taken for new ones. A short read is accepted, since the callers loop or
    // need one byte; a read that yields nothing is an error.
    FBufPos = 0;
    FBufEnd = 0;
    const Integer n = FStream->Read(FBuffer.data(), static_cast<Integer>(FBuffer.size()));
    if (n <= 0) throw EReadError(String(rtl::SReadError));
    FBufEnd = n;
}

// Copies across as many buffer loads as it takes: with 3 bytes left and a Count of 10, it takes 3,
// refills and takes 7. The bytes used before a failure stay used, so a caller that wants to go on
// must set the position itself. A null Buf is accepted only with a Count of zero.
void TReader::Read(void* Buf, Integer Count) {
    if (Count < 0 || (!Buf && Count > 0)) throw EReadError(String(rtl::SReadError));
    Byte* out = static_cast<Byte*>(Buf);
    while (Count > 0) {
        if (FBufPos >= FBufEnd) FillBuffer();
        const Integer n = std::min(Count, FBufEnd - FBufPos);
        std::memcpy(out, FBuffer.data() + FBufPos, static_cast<std::size_t>(n));
        out += n;
        FBufPos += n;
        Count -= n;
    }
}

void TReader::ReadBytes(String& Out, Integer Count) {
    if (Count >= 0 && Count <= FBufEnd - FBufPos) {  // the common case: all of it is in the buffer
        Out.assign(reinterpret_cast<const char*>(FBuffer.data()) + FBufPos, static_cast<std::size_t>(Count));
        FBufPos += Count;
        return;
    }
    // In chunks, so that a length the stream cannot back costs no more than the stream holds.
    Out.clear();
    while (Count > 0) {
        const Integer n = std::min(Count, Chunk);
        const std::size_t old = Out.size();
        Out.resize(old + static_cast<std::size_t>(n));
        Read(Out.data() + old, n);
        Count -= n;
    }
}

// A null Writer turns the copy into a skip. Count is 64 bits wide because the length of a wide
// string is doubled: 1,500,000,000 characters make 3,000,000,000 bytes, more than an Integer
// holds.
void TReader::Transfer(Int64 Count, TWriter* Writer) {
    while (Count > 0) {
        if (FBufPos >= FBufEnd) FillBuffer();
        const Integer n = static_cast<Integer>(std::min<Int64>(Count, FBufEnd - FBufPos));
        if (Writer) Writer->Write(FBuffer.data() + FBufPos, n);
        FBufPos += n;
        Count -= n;
    }
}

// Refuses a negative length here, so that the callers can count down from the result without a
// check of their own.
Integer TReader::ReadLength() {
    Byte b[4];
    Read(b, 4);
    const Integer n = FromLE<Integer>(b);
    if (n < 0) FormatError();
    return n;
}

double TReader::ReadExtendedData() {
    Byte b[10];
    Read(b, 10);
    return ExtendedToDouble(b);
}

Integer TReader::EnumValue(const TTypeInfo* Type, const String& Name) {
    const Integer v = Type->EnumValue(Name);
    if (v < 0) NotEnumValue(Type, MessageName(Name));
    return v;
}

// Needs a property that has IdentToInt; ReadPropValue tests for it before calling.
Int64 TReader::IdentValue(const TPropInfo* P, const String& Name) {
    Integer v = 0;
    if (!P->IdentToInt(Name, v)) throw EReadError(Fmt(rtl::SNotIdentValue, {MessageName(Name), P->Name}));
    return v;
}

void TReader::NotEnumValue(const TTypeInfo* Type, const String& Value) {
    throw EReadError(Fmt(rtl::SNotEnumValue, {Value, Type->Name, Type->EnumNamesText()}));
}

// Callers depend on this not returning: it ends the default branches of functions that must yield
// a value, and no value follows it there.
void TReader::PropValueError() {
    throw EReadError(String(rtl::SInvalidPropertyValue));
}

void TReader::FormatError() {
    throw EReadError(String(rtl::SInvalidImage));
}

// Looks at the next tag and leaves it in place, filling the buffer when it is used up. At the end
// of the stream it therefore raises, and so does a loop on EndOfList over a list that is cut
// short, instead of running on.
TValueType TReader::NextValue() {
    if (FBufPos >= FBufEnd) FillBuffer();
    return static_cast<TValueType>(FBuffer[static_cast<std::size_t>(FBufPos)]);
}

TValueType TReader::ReadValue() {
    const TValueType t = NextValue();
    ++FBufPos;
    return t;
}

// Only looks: the mark that ends the list stays in the stream, and ReadListEnd must still take it
// before anything that follows can be read.
bool TReader::EndOfList() {
    return NextValue() == vaNull;
}

// The tag is consumed even when it is the wrong one. ReadProperty can recover all the same,
// because it returns to the recorded start of the value before skipping.
void TReader::CheckValue(TValueType Value) {
    if (ReadValue() != Value) PropValueError();
}

void TReader::ReadListBegin() {
    CheckValue(vaList);
}

void TReader::ReadListEnd() {
    CheckValue(vaNull);
}

void TReader::ReadSignature() {
    char s[4];
    Read(s, 4);
    if (std::memcmp(s, FilerSignature, 4) != 0) throw EReadError(String(rtl::SInvalidImage));
}

// The prefix is optional, and its byte stands where the length of the class name would. High bits
// of 0xF mark a prefix: 0xF1 is consumed and passes 1 to the flags, while 0x05 is left alone as
// the length of a five-letter class name. AChildPos is written only when ffChildPos is set, so the
// callers start it at zero.
void TReader::ReadPrefix(TFilerFlags& Flags, Integer& AChildPos) {
    Flags = TFilerFlags();
    if ((NextValue() & 0xF0) == 0xF0) {
        const Byte prefix = ReadValue();
        Flags = TFilerFlags::FromBits(static_cast<Byte>(prefix & 0x07));
        if (Flags.Contains(ffChildPos)) AChildPos = ReadInteger();
    }
}

// No tag comes before this form, only a length byte, so it carries at most 255 bytes; ReadString
// is the one for tagged strings.
String TReader::ReadStr() {
    Byte len = 0;
    Read(&len, 1);
    String s;
    ReadBytes(s, len);
    return s;
}


Integer TReader::ReadInteger() {
    Byte b[4];
    switch (ReadValue()) {
        case vaInt8:
            Read(b, 1);
            // Through the signed type, so that the byte 0xFF becomes -1 and not 255.
            return static_cast<ShortInt>(b[0]);
        case vaInt16:
            Read(b, 2);
            return FromLE<SmallInt>(b);
        case vaInt32:
            Read(b, 4);
            return FromLE<Integer>(b);
        default:
            PropValueError();
    }
}

// Narrower integers are accepted as well and widened by ReadInteger, which takes the tag itself;
// that is why the tag is only looked at here.
Int64 TReader::ReadInt64() {
    if (NextValue() != vaInt64) return ReadInteger();
    ReadValue();
    Byte b[8];
    Read(b, 8);
    return FromLE<Int64>(b);
}

bool TReader::ReadBoolean() {
    switch (ReadValue()) {
        case vaTrue:
            return true;
        case vaFalse:
            return false;
        default:
            PropValueError();
    }
}

double TReader::ReadFloat() {
    Byte b[8];
    // The tag is only looked at, since the integer branch hands over to ReadInt64, which must find
    // it still in place. Each other branch consumes it first.
    switch (NextValue()) {
        case vaExtended:
            ReadValue();
            return ReadExtendedData();
        case vaSingle:
            ReadValue();
            Read(b, 4);
            return std::bit_cast<float>(FromLE<std::uint32_t>(b));
        case vaDate:
            ReadValue();
            Read(b, 8);
            return std::bit_cast<double>(FromLE<std::uint64_t>(b));
        case vaCurrency:
            ReadValue();
            Read(b, 8);
            return Currency{FromLE<Int64>(b)}.ToDouble();
        case vaInt8:
        case vaInt16:
        case vaInt32:
        case vaInt64:
            return static_cast<double>(ReadInt64());
        default:
            ReadValue();
            PropValueError();
    }
}

float TReader::ReadSingle() {
    const double d = ReadFloat();
    // A finite value beyond the range of float, such as 1e39, is refused before the cast, whose
    // result would be undefined. Infinities and NaN pass, as float has them too.
    if (std::isfinite(d) && std::fabs(d) > FLT_MAX) PropValueError();
    return static_cast<float>(d);
}

// A stored currency is taken as its scaled integer, without a detour through double that could
// round it. Integers and floats are accepted too and scaled here.
Currency TReader::ReadCurrency() {
    const TValueType t = NextValue();
    if (t == vaCurrency) {
        ReadValue();
        Byte b[8];
        Read(b, 8);
        return Currency{FromLE<Int64>(b)};
    }
    if (IsIntTag(t)) {
        const Int64 v = ReadInt64();
        // The limits are divided instead of the value being multiplied, so the test itself cannot
        // overflow; what passes can be multiplied by Scale below.
        if (v > INT64_MAX / Currency::Scale || v < INT64_MIN / Currency::Scale) PropValueError();
        return Currency{v * Currency::Scale};
    }
    const double scaled = ReadFloat() * Currency::Scale;
    // Written as a negated "less than" so that NaN, which compares false, is refused along with
    // the large values. The limit lies just under 2^63, about 9.22e18, so llround has a result
    // that fits.
    if (!(std::fabs(scaled) < 9.2e18)) PropValueError();
    return Currency{std::llround(scaled)};
}

TDateTime TReader::ReadDate() {
    return ReadFloat();
}

// Some words are stored as a bare tag instead of as text, and are turned back into their names
// here. An enumeration property whose stored value is the tag vaTrue is thus looked up under
// "True" like any other name.
String TReader::ReadIdent() {
    switch (ReadValue()) {
        case vaIdent:
            return ReadStr();
        case vaFalse:
            return "False";
        case vaTrue:
            return "True";
        case vaNil:
            return "nil";
        case vaNull:
            return "Null";
        default:
            PropValueError();
    }
}

// The two long byte forms are treated alike, their bytes kept as they come; only the wide form is
// converted, to UTF-8.
String TReader::ReadString() {
    String s;
    switch (ReadValue()) {
        case vaString: {
            Byte len = 0;
            Read(&len, 1);
            ReadBytes(s, len);
            return s;
        }
        case vaLString:
        case vaUTF8String:
            ReadBytes(s, ReadLength());
            return s;
        case vaWString:
            return WideToUtf8(ReadWideChars(ReadLength()));
        default:
            PropValueError();
    }
}

// Count is in 16-bit units, not bytes. Room is reserved one chunk at a time, so a false length of
// a billion fails at the end of the stream after reserving little more than what was really there.
WideString TReader::ReadWideChars(Integer Count) {
    WideString w;
    Byte b[2];
    while (Count > 0) {
        const Integer n = std::min(Count, Chunk);
        w.reserve(w.size() + static_cast<std::size_t>(n));
        for (Integer i = 0; i < n; ++i) {
            Read(b, 2);
            w.push_back(static_cast<char16_t>(FromLE<std::uint16_t>(b)));
        }
        Count -= n;
    }
    return w;
}

WideString TReader::ReadWideString() {
    // A wide value is returned as stored, without the trip through UTF-8 that the other string
    // forms need.
    if (NextValue() == vaWString) {
        ReadValue();
        return ReadWideChars(ReadLength());
    }
    return Utf8ToWide(ReadString());
}

char TReader::ReadChar() {
    const String s = ReadString();
    if (s.size() == 1) return s[0];
    // A character of the upper half comes back from the text form as its UTF-8 encoding.
    if (s.size() == 2) {
        const auto lead = static_cast<Byte>(s[0]), trail = static_cast<Byte>(s[1]);
        // The leads 0xC2 and 0xC3 cover exactly the characters 0x80 to 0xFF. The bytes C3 A9, for
        // example, give (3 << 6) | 0x29 = 0xE9. Any other pair is really two characters, or one
        // that does not fit, and is refused.
        if ((lead == 0xC2 || lead == 0xC3) && (trail & 0xC0) == 0x80)
            return static_cast<char>(((lead & 0x1F) << 6) | (trail & 0x3F));
    }
    PropValueError();
}

// The tag is only looked at, because the typed readers called below consume it themselves. vaNil
// and vaNull stay distinct: the first gives an empty Variant, the second the Null value.
Variant TReader::ReadVariant() {
    switch (NextValue()) {
        case vaNil:
            ReadValue();
            return Variant();
        case vaNull:
            ReadValue();
            return Variant::Null();
        case vaInt8:
        case vaInt16:
        case vaInt32:
            return Variant(ReadInteger());
        case vaInt64:
            return Variant(ReadInt64());
        case vaExtended:
            return Variant(ReadFloat());
        case vaSingle:
            return Variant(ReadSingle());
        case vaCurrency:
            return Variant(ReadCurrency());
        case vaDate:
            return Variant::FromDate(ReadDate());
        case vaString:
        case vaLString:
        case vaUTF8String:
            return Variant(ReadString());
        case vaWString:
            return Variant(ReadWideString());
        case vaFalse:
        case vaTrue:
            return Variant(ReadBoolean());
        case vaList: {
            // Elements can be lists in turn, so each list counts as a level of nesting before its
            // elements are read.
            TNesting nest(*this);
            ReadValue();
            std::vector<Variant> items;
            while (!EndOfList()) items.push_back(ReadVariant());
            ReadListEnd();
            return Variant::ArrayOf(items);
        }
        default:
            ReadValue();
            PropValueError();
    }
}

// Walks one value of whatever kind and copies its bytes to Writer, or just passes over them when
// Writer is null. It must know the layout of every tag it accepts, since a value carries no total
// size; a tag added to the format has to be added here as well, or SkipValue and the recovery in
// ReadProperty will fail on it.
void TReader::TransferValue(TWriter* Writer) {
    TNesting nest(*this);
    const TValueType t = ReadValue();
    if (Writer) Writer->Write(&t, 1);
    // Returns the length so that the loop over a set can see the empty string that ends it.
    auto shortStr = [&] {
        Byte len = 0;
        Read(&len, 1);
        if (Writer) Writer->Write(&len, 1);
        Transfer(len, Writer);
        return len;
    };
    auto longLength = [&] {
        const Integer n = ReadLength();
        Byte b[4];
        ToLE(n, b);
        if (Writer) Writer->Write(b, 4);
        return n;
    };
    auto listEnd = [&] {
        ReadValue();
        if (Writer) Writer->WriteListEnd();
    };
    switch (t) {
        case vaNull:
        case vaFalse:
        case vaTrue:
        case vaNil:
            break;
        case vaList:
            while (!EndOfList()) TransferValue(Writer);
            listEnd();
            break;
        case vaInt8:
            Transfer(1, Writer);
            break;
        case vaInt16:
            Transfer(2, Writer);
            break;
        case vaInt32:
        case vaSingle:
            Transfer(4, Writer);
            break;
        case vaExtended:
            Transfer(10, Writer);
            break;
        case vaCurrency:
        case vaDate:
        case vaInt64:
            Transfer(8, Writer);
            break;
        case vaString:
        case vaIdent:
            shortStr();
            break;
        case vaLString:
        case vaUTF8String:
        case vaBinary:
            Transfer(longLength(), Writer);
            break;
        case vaWString:
            // The length counts characters of two bytes each; it is widened before the doubling,
            // which could overflow an Integer.
            Transfer(Int64{longLength()} * 2, Writer);
            break;
        case vaSet:
            // A set is a run of element names closed by an empty one. The closing zero byte is
            // copied by the same call that ends the loop, so the copy is closed as well.
            while (shortStr() != 0) {
            }
            break;
        case vaCollection:
            while (!EndOfList()) {
                // An item may have an integer in front of its property list. ReadCollection reads
                // it and drops it; here it is kept in the copy.
                if (IsIntTag(NextValue())) TransferValue(Writer);
                if (NextValue() != vaList) FormatError();
                ReadValue();
                if (Writer) Writer->WriteListBegin();
                while (!EndOfList()) {
                    // Inside an item each property is an untagged name followed by a tagged value,
                    // so the name cannot go through TransferValue.
                    shortStr();
                    TransferValue(Writer);
                }
                listEnd();
            }
            listEnd();
            break;
        default:
            // The size of an unknown tag cannot be told, so there is no way to find where the next
            // value starts.
            FormatError();
    }
}

// Takes the same parts in the same order as a real read: prefix, class name, component name,
// properties up to their end mark, then children up to theirs. No object is made and no handler is
// called. A change to the component layout has to be made here as well as in DoReadComponent and
// ReadData.
void TReader::SkipComponent() {
    TNesting nest(*this);
    TFilerFlags flags;
    Integer position = 0;
    ReadPrefix(flags, position);
    ReadStr();
    ReadStr();
    while (!EndOfList()) {
        ReadStr();
        SkipValue();
    }
    ReadListEnd();
    while (!EndOfList()) SkipComponent();
    ReadListEnd();
}

void TReader::SkipValue() {
    TransferValue(nullptr);
}

void TReader::CopyValue(TWriter* Writer) {
    // TransferValue would take a null writer as a request to skip, and the value would be lost
    // without a word.
    if (!Writer) throw EReadError(String(rtl::SInvalidPropertyValue));
    TransferValue(Writer);
}

// The stream is ahead of the reader by what is still unread in the buffer: with the stream at 4096
// and 100 bytes unread, the position is 3996.
Integer TReader::GetPosition() {
    return FStream->GetPosition() - (FBufEnd - FBufPos);
}

// The buffered bytes belong to the old place and are dropped; the next read fills the buffer from
// the new one.
void TReader::SetPosition(Integer Value) {
    FStream->SetPosition(Value);
    FBufPos = 0;
    FBufEnd = 0;
}

void TReader::FlushBuffer() {
    // Taken before the buffer is marked empty, for it is the distance that the stream must move
    // back.
    const Integer ahead = FBufEnd - FBufPos;
    FBufPos = 0;
    FBufEnd = 0;
    if (ahead > 0) FStream->Seek(-ahead, soCurrent);
}

// ---------------------------------------------------------------------------------------------
// Brackets: the fixups, the components to call Loaded on, and what to undo if the read fails.

bool TReader::OpenBracket() {
    // Only the outermost caller gets true, and in Guarded that is what decides who resolves the
    // references. The error flag is cleared at the same moment, so that a failure of an earlier
    // read does not silence this one's message.
    const bool outer = FState->Brackets == 0;
    ++FState->Brackets;
    if (outer) FState->ErrorDescribed = false;
    return outer;
}

void TReader::CloseBracket() {
    // A call without an open bracket does nothing. An inner bracket merely counts down: its
    // entries stay in the lists, for the outer one to finish or to roll back.
    if (FState->Brackets == 0) return;
    if (--FState->Brackets > 0) return;
    const auto watcher = TClosure<void(TObject*)>::Bind<&TReader::ObjectDestroyed>(this);
    // The watchers come off before the map is dropped, as the map is the only record of which
    // objects have one.
    for (auto& entry : *FState->Watched) entry.first->RemoveDestroyWatcher(watcher);
    FState->ForgetWatched();
    // Normally nothing is left to run: FixupReferences has done it, or Rollback has cut the
    // commits off. Some remain when a caller used BeginReferences and EndReferences without
    // FixupReferences between; in that case the fixups are dropped unresolved and Loaded is not
    // called.
    RunCommits();
    FState->Fixups.clear();
    FState->Loaded.clear();
    FState->Created.clear();
    FState->Undo.clear();
}

TReader::TMark TReader::Mark() const {
    return {FState->Fixups.size(), FState->Loaded.size(), FState->Created.size(), FState->Undo.size(),
            FState->Commit.size()};
}

// An object gets one watcher however many entries refer to it. Index must be that of the entry
// just added, so the callers push first and pass the size less one.
void TReader::Watch(TObject* Object, TListKind Kind, std::size_t Index) {
    auto [it, added] = FState->Watched->try_emplace(Object);
    if (added) Object->AddDestroyWatcher(TClosure<void(TObject*)>::Bind<&TReader::ObjectDestroyed>(this));
    it->second.push_back({Kind, Index});
}

void TReader::ObjectDestroyed(TObject* Object) {
    auto it = FState->Watched->find(Object);
    if (it == FState->Watched->end()) return;
    TState& s = *FState;
    // Both the index and the object are checked, because Rollback shortens the lists without
    // touching the map. An existing component whose undo entry 3 was cut off still refers to place
    // 3, which may be past the end by now or belong to another object.
    auto clear = [](auto& list, std::size_t i, auto&& match) {
        if (i < list.size()) match(list[i]);
    };
    for (const TState::TRef& r : it->second) switch (r.Kind) {
            case lkCreated: clear(s.Created, r.Index, [&](TComponent*& c) { if (static_cast<TObject*>(c) == Object) c = nullptr; }); break;
            case lkLoaded: clear(s.Loaded, r.Index, [&](TComponent*& c) { if (static_cast<TObject*>(c) == Object) c = nullptr; }); break;
            case lkFixups: clear(s.Fixups, r.Index, [&](TFixup& f) { if (static_cast<TObject*>(f.Instance) == Object) f.Instance = nullptr; }); break;
            case lkUndo: clear(s.Undo, r.Index, [&](TUndo& u) { if (u.Object == Object) u.Object = nullptr; }); break;
        }
    // The address may be given to a new object later. If the entry stayed, Watch would find it,
    // take the object for a watched one and add no watcher.
    s.Watched->erase(it);
}

// Undo comes first, while the created components still exist, so that older objects let go of them
// before they are freed. Nothing leaves this method by exception, as it runs while another one is
// being handled.
void TReader::Rollback(const TMark& M) {
    TState& s = *FState;
    // Newest first, so that the oldest value is the one that stays: a property taken from 1 to 2
    // to 3 recorded 1 and then 2, and gets back 2 and then 1.
    for (std::size_t i = s.Undo.size(); i-- > M.Undo;) {
        if (!s.Undo[i].Object) continue;
        try {
            s.Undo[i].Restore();
        } catch (...) {
            // Restoring is best effort: the old value was accepted once, a refusal now is ignored.
        }
    }
    s.Undo.resize(M.Undo);
    for (std::size_t i = s.Created.size(); i-- > M.Created;) {
        // Nulled before Free so that no entry points at the object while it goes. When it takes
        // others with it, such as components it owns, ObjectDestroyed nulls their entries and the
        // loop passes them by.
        TComponent* c = std::exchange(s.Created[i], nullptr);
        if (!c) continue;
        try {
            c->Free();
        } catch (...) {
            // A destructor that raises cannot be helped here; the rest is still freed.
        }
    }
    s.Created.resize(M.Created);
    // The commits would free the old items of collections, which the undo above has just put back;
    // they have to be dropped, not run.
    s.Commit.resize(M.Commit);
    s.Fixups.resize(M.Fixups);
    s.Loaded.resize(M.Loaded);
}

void TReader::AddCreated(TComponent* Component) {
    FState->Created.push_back(Component);
    Watch(Component, lkCreated, FState->Created.size() - 1);
}

void TReader::AddLoaded(TComponent* Component) {
    FState->Loaded.push_back(Component);
    Watch(Component, lkLoaded, FState->Loaded.size() - 1);
}

template <class F>
void TReader::AddUndo(TObject* Object, F&& Restore) {
    // Restore may hold a plain pointer to Object. That is sound because the entry is watched and
    // Rollback skips it once Object has gone; any other object that Restore uses must be checked
    // by Restore itself.
    FState->Undo.push_back({Object, std::function<void()>(std::forward<F>(Restore))});
    Watch(Object, lkUndo, FState->Undo.size() - 1);
}

// Must be called before the setter, since the old value is fetched here, when the closure is made,
// and not when it runs. ReadPropValue calls it after the new value was read and checked, so a bad
// value leaves no entry. A property that lacks the getter or the setter is not recorded.
void TReader::RememberProp(TPersistent* Instance, const TPropInfo* P, bool Force) {
    // A component made by this read is freed on failure, so its old values are of no use. Force is
    // for fixups, which carry their own copy of the flag.
    if (!Force && !FState->UndoNeeded) return;
    switch (P->PropType->Kind) {
        case tkInteger:
        case tkChar:
        case tkEnumeration:
        case tkSet:
        case tkInt64:
            if (P->GetOrd && P->SetOrd) AddUndo(Instance, [Instance, P, old = P->GetOrd(Instance)] { P->SetOrd(Instance, old); });
            break;
        case tkFloat:
            if (P->GetFloat && P->SetFloat)
                AddUndo(Instance, [Instance, P, old = P->GetFloat(Instance)] { P->SetFloat(Instance, old); });
            break;
        case tkString:
        case tkWString:
            if (P->GetStr && P->SetStr) AddUndo(Instance, [Instance, P, old = P->GetStr(Instance)] { P->SetStr(Instance, old); });
            break;
        case tkVariant:
            if (P->GetVariant && P->SetVariant)
                AddUndo(Instance, [Instance, P, old = P->GetVariant(Instance)] { P->SetVariant(Instance, old); });
            break;
        case tkMethod:
            if (P->GetMethod && P->SetMethod)
                AddUndo(Instance, [Instance, P, old = P->GetMethod(Instance)] { P->SetMethod(Instance, old); });
            break;
        case tkClass:
            if (P->GetObj && P->SetObj)
                AddUndo(Instance, [Instance, P, old = P->GetObj(Instance)] {
                    // The old value is only put back while it is still a live object that fits.
                    TClass need = P->PropType->ClassType ? P->PropType->ClassType() : nullptr;
                    if (!old || (IsLiveObject(old) && (!need || old->InheritsFrom(need)))) P->SetObj(Instance, old);
                });
            break;
        default:
            break;
    }
}

// Called before csLoading and csReading are added, so the state saved is the one from before the
// read, and a failed read does not leave the component marked as loading.
void TReader::RememberComponent(TComponent* Component) {
    AddUndo(Component, [Component, state = Component->FComponentState, name = Component->GetName()] {
        Component->FComponentState = state;
        if (Component->GetName() != name) Component->SetName(name);
    });
}

void TReader::ResolveFixups() {
    TState& s = *FState;
    // The size is read afresh on each round, so that fixups added by handlers or setters meanwhile
    // are resolved as well.
    for (std::size_t i = 0; i < s.Fixups.size(); ++i) {
        if (!s.Fixups[i].Instance) continue;
        // A copy, because the code called below may add fixups and so move the list, or free the
        // instance and so null the entry. The names are still needed for the message after that.
        const TFixup f = s.Fixups[i];
        try {
            String name = f.Name;
            // The handler may replace the name; the lookup and the messages use what it left.
            ReferenceName(name);
            TComponent* target = ResolveReference(f.LookupRoot, name);
            if (!target) throw EReadError(Fmt(rtl::SUnresolvedReference, {MessageName(name)}));
            TClass need = f.Prop->PropType->ClassType ? f.Prop->PropType->ClassType() : nullptr;
            // The setter takes a plain TObject pointer and is not relied on to check it, so a
            // component of the wrong class is stopped here.
            if (need && !target->InheritsFrom(need)) throw EReadError(Fmt(rtl::SReferenceClass, {MessageName(name), need->ClassName()}));
            if (f.Undo) RememberProp(f.Instance, f.Prop, true);
            f.Prop->SetObj(f.Instance, target);
        } catch (...) {
            // When the handler accepts the error, this one property keeps its value and the loop
            // goes on with the next reference.
            if (!HandleError(JoinWhat(f.Component, f.Path), f.Position, true)) throw;
        }
    }
    s.Fixups.clear();
}

void TReader::CallLoaded() {
    TState& s = *FState;
    // A component read twice in one read is loaded once, at its first place. That is rare, so a
    // sorted copy of the list tells whether it happened, instead of a set entry per component;
    // the set is made only when it did (or when loading read more components into the list).
    const std::size_t listed = s.Loaded.size();
    std::vector<TComponent*> sorted(s.Loaded.begin(), s.Loaded.end());
    std::sort(sorted.begin(), sorted.end());
    // Equal neighbours in the sorted copy are repeats. Nulls are left out of it, as several
    // entries may have been emptied by destroyed objects.
    const bool repeated = std::adjacent_find(sorted.begin(), sorted.end(), [](TComponent* a, TComponent* b) {
                              return a && a == b;
                          }) != sorted.end();
    std::vector<TComponent*> called;
    std::unordered_set<TComponent*> done;
    bool checked = false;
    // By index and against the current size, because Loaded may read further components and make
    // the list grow.
    for (std::size_t i = 0; i < s.Loaded.size(); ++i) {
        // The set takes over with what was called so far. For A, B, A it is used from the start
        // and the second A is passed by; for a list without repeats it is made only on reaching an
        // entry beyond those first listed.
        if (!checked && (repeated || i >= listed)) {
            checked = true;
            done.insert(called.begin(), called.end());
        }
        // The entry is emptied before the call, and c is not used after it, so a component may
        // free itself in Loaded.
        TComponent* c = std::exchange(s.Loaded[i], nullptr);
        if (!c) continue;
        if (checked) {
            if (!done.insert(c).second) continue;
        } else {
            called.push_back(c);
        }
        c->Loaded();
    }
    s.Loaded.clear();
}

// Lets several reads share one outer bracket, so that components of one can refer to those of
// another. The caller then has to call FixupReferences itself, as the reads inside are no longer
// the outermost, and must close with EndReferences.
void TReader::BeginReferences() {
    OpenBracket();
}

// The order matters: Loaded should find the references already set, and the commits come last
// because what they free cannot be brought back, while a failure in the first two steps can still
// be rolled back.
void TReader::FixupReferences() {
    ResolveFixups();
    CallLoaded();
    RunCommits();
}

void TReader::RunCommits() {
    // Moved out before any of them runs, so that a commit that starts another read, or raises,
    // cannot cause the same ones to run again.
    std::vector<std::function<void()>> commits = std::move(FState->Commit);
    FState->Commit.clear();
    for (auto& c : commits) c();
}

void TReader::EndReferences() {
    CloseBracket();
}

// Runs Body as all or nothing. Body has to return a value, which is why callers with nothing to
// return give 0.
template <class F>
auto TReader::Guarded(F&& Body) {
    const bool outer = OpenBracket();
    const TMark mark = Mark();
    try {
        auto result = Body();
        // Inside the try, so that an unresolved reference or an exception from Loaded undoes the
        // whole read and not just the last step.
        if (outer) FixupReferences();
        CloseBracket();
        return result;
    } catch (...) {
        // Before the bracket closes, because closing the outer one clears the very lists that say
        // what to undo.
        Rollback(mark);
        CloseBracket();
        throw;
    }
}

// ---------------------------------------------------------------------------------------------
// Errors

String TReader::DescribePosition(Integer Position) {
    return Fmt(rtl::SAtOffset, {IntToStr(Position)});
}

bool TReader::Error(const String& Message) {
    bool handled = false;
    if (FOnError) FOnError(this, Message, handled);
    return handled;
}

// To be called only from a catch block: the bare throw raises the current exception again to learn
// its type. True means that the handler took the error and reading can go on; on false the caller
// rethrows.
bool TReader::HandleError(const String& What, Integer Position, bool CanHandle) {
    if (FState->ErrorDescribed) return false;  // described (and offered) further in
    String message;
    bool convert = false;
    try {
        throw;
    } catch (EAbort&) {
        // EAbort is a silent stop, so it goes on without a message and is not offered to the
        // handler.
        return false;
    } catch (Exception& e) {
        message = PrintableText((What.empty() ? e.Message() : Fmt(rtl::SErrorReading, {MessageName(What), e.Message()})) +
                                DescribePosition(Position));
        // The reader's own kinds of exception keep their type and have their message replaced in
        // place, which the caller's rethrow then carries. Others, such as an EConvertError from a
        // setter, leave as a new EReadError with the full message.
        convert = !dynamic_cast<EReadError*>(&e) && !dynamic_cast<EFilerError*>(&e) && !dynamic_cast<EParserError*>(&e);
        if (!convert) e.SetMessage(message);
    } catch (...) {
        return false;
    }
    FState->ErrorDescribed = true;
    if (CanHandle && Error(message)) {
        // Cleared because the read continues: the next error is a new one and needs its own
        // description.
        FState->ErrorDescribed = false;
        return true;
    }
    if (convert) throw EReadError(message);
    return false;
}

String TReader::ComponentWhat() const {
    return FState->Names.empty() ? String() : FState->Names.back();
}

String TReader::PropertyPath() const {
    return FState->PropName ? FState->PropPrefix + String(*FState->PropName) : FState->PropPrefix;
}

String TReader::PropertyWhat() const {
    return JoinWhat(ComponentWhat(), PropertyPath());
}

// ---------------------------------------------------------------------------------------------
// Properties

void TReader::DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc, bool) {
    if (!FPropName.empty() && ReadData && SameText(Name, FPropName)) {
        // An empty FPropName is how ReadProperty learns that the value was claimed. It is cleared
        // before the data is read so that definitions made afterwards do not match the same name
        // again.
        FPropName.clear();
        ReadData(this);
    }
}

void TReader::DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc, bool) {
    if (FPropName.empty() || !ReadData || !SameText(Name, FPropName)) return;
    FPropName.clear();
    CheckValue(vaBinary);
    TMemoryStream data;
    Integer count = ReadLength();
    Byte chunk[4096];
    // In pieces of 4096 bytes, so that a false length runs into the end of the stream instead of
    // claiming all that memory at once.
    while (count > 0) {
        const Integer n = std::min<Integer>(count, sizeof chunk);
        Read(chunk, n);
        data.WriteBuffer(chunk, n);
        count -= n;
    }
    data.SetPosition(0);
    // The value is read whole, so an error in the handler can be skipped like any other.
    FCanHandleExcepts = true;
    ReadData(&data);
}

void TReader::ReadProperty(TPersistent* AInstance) {
    const Integer itemPos = GetPosition();
    Integer valuePos = -1;
    // While a collection item is read, an outer property is still in progress. Its name is put
    // aside here and must be put back on both ways out, as it points into the outer call's own
    // buffer.
    const std::string_view* const oldName = std::exchange(FState->PropName, nullptr);
    FState->ItemPosition = itemPos;
    char nameBuf[256];
    std::string_view name;  // outlives the try: a message names it
    try {
        name = ReadShortName(*this, nameBuf);
        FState->PropName = &name;
        // The point to return to after an error. Until it is known it stays -1, and an error in
        // the name itself cannot be skipped.
        valuePos = GetPosition();
        TPersistent* instance = AInstance;
        std::string_view rest = name;
        // For "Font.Size" the object held by Font is fetched and becomes the instance, and Size is
        // then set on it. Each part before the last must yield a TPersistent that exists already;
        // none is made on the way.
        for (std::size_t dot; (dot = rest.find('.')) != std::string_view::npos; rest.remove_prefix(dot + 1)) {
            const std::string_view part = rest.substr(0, dot);
            const TPropInfo* p = GetPropInfo(instance->ClassType(), part);
            if (!p) throw EReadError(Fmt(rtl::SUnknownProperty, {MessageName(part)}));
            TObject* obj = p->PropType->Kind == tkClass && p->GetObj ? p->GetObj(instance) : nullptr;
            if (!obj || !obj->InheritsFrom(TPersistent::StaticClass())) throw EReadError(Fmt(rtl::SNotSubObject, {MessageName(part)}));
            instance = static_cast<TPersistent*>(obj);
        }
        const TPropInfo* p = rest.empty() ? nullptr : GetPropInfo(instance->ClassType(), rest);
        if (p) {
            ReadPropValue(instance, p);
        } else {
            FPropName.assign(rest);
            // An error in a custom reader is not offered to the handler, unless
            // DefineBinaryProperty turns this on again once it holds the whole value. It is back
            // on before the test below, so an unknown property can be skipped.
            FCanHandleExcepts = false;
            instance->DefineProperties(this);
            FCanHandleExcepts = true;
            if (!FPropName.empty()) throw EReadError(Fmt(rtl::SUnknownProperty, {MessageName(name)}));
        }
    } catch (...) {
        // Fetched before the flag is reset for the next property. The message, likewise, is put
        // together before the outer property's name is restored, or it would name the wrong one.
        const bool canHandle = FCanHandleExcepts && valuePos >= 0;
        FCanHandleExcepts = true;
        FPropName.clear();
        const String what = PropertyWhat();
        FState->PropName = oldName;
        if (!HandleError(what, itemPos, canHandle)) throw;
        // However far the failed attempt got, the value is passed over from its first byte, which
        // leaves the reader at the next property.
        SetPosition(valuePos);
        SkipValue();
        return;
    }
    FPropName.clear();
    FState->PropName = oldName;
}

void TReader::ReadPropValue(TPersistent* Instance, const TPropInfo* P) {
    const TTypeInfo* type = P->PropType;
    // Class properties are let through without a setter: a collection is read into the object that
    // is already there, and the branches that do need SetObj test for it.
    if (type->Kind != tkClass && !P->Writable()) throw EReadError(String(rtl::SReadOnlyProperty));
    switch (type->Kind) {
        case tkInteger:
        case tkChar:
        case tkEnumeration: {
            Int64 v;
            // Each of these kinds has a named or textual form beside the plain integer, and the
            // tag decides which was stored. Both forms then meet the same range check.
            if (type->Kind == tkChar && !IsIntTag(NextValue()))
                v = static_cast<Byte>(ReadChar());
            else if (type->Kind == tkEnumeration && !IsIntTag(NextValue()))
                v = EnumValue(type, ReadIdent());
            else if (type->Kind == tkInteger && P->IdentToInt && !IsIntTag(NextValue()))
                v = IdentValue(P, ReadIdent());
            else
                v = ReadInt64();
            if (v < type->MinValue || v > type->MaxValue) {
                if (type->Kind == tkEnumeration) NotEnumValue(type, IntToStr(v));
                PropValueError();
            }
            RememberProp(Instance, P, false);
            P->SetOrd(Instance, v);
            break;
        }
        case tkInt64: {
            const Int64 v = ReadInt64();
            RememberProp(Instance, P, false);
            P->SetOrd(Instance, v);
            break;
        }
        case tkSet: {
            CheckValue(vaSet);
            const TTypeInfo* element = type->CompType;
            const Integer bits = type->SetSize * 8;
            UInt64 value = 0;
            // The names run up to an empty one, and each sets the bit of its value: elements 0 and
            // 3 give 1 | 8 = 9.
            for (String n = ReadStr(); !n.empty(); n = ReadStr()) {
                if (!element) PropValueError();
                const Integer v = EnumValue(element, n);
                // A set of 4 bytes has room for the values 0 to 31. The second limit keeps the
                // shift below within the 64 bits of the word, where a larger one would be
                // undefined.
                if (v >= bits || v >= 64) PropValueError();
                value |= UInt64{1} << v;
            }
            RememberProp(Instance, P, false);
            P->SetOrd(Instance, static_cast<Int64>(value));
            break;
        }
        case tkFloat: {
            double v;
            // The property's type, not the stored tag, picks the reader: a single is checked for
            // range, and a currency passes through its fixed-point form, so it is rounded to that
            // scale before it is set.
            if (type->FloatType == ftSingle)
                v = ReadSingle();
            else if (type->FloatType == ftCurr)
                v = ReadCurrency().ToDouble();
            else
                v = ReadFloat();
            RememberProp(Instance, P, false);
            P->SetFloat(Instance, v);
            break;
        }
        case tkString:
        case tkWString: {
            const String v = ReadString();
            RememberProp(Instance, P, false);
            P->SetStr(Instance, v);
            break;
        }
        case tkVariant: {
            const Variant v = ReadVariant();
            RememberProp(Instance, P, false);
            P->SetVariant(Instance, v);
            break;
        }
        case tkMethod:
            ReadMethodValue(Instance, P);
            break;
        case tkClass:
            switch (NextValue()) {
                case vaNil:
                    ReadValue();
                    if (!P->SetObj) throw EReadError(String(rtl::SReadOnlyProperty));
                    RememberProp(Instance, P, false);
                    P->SetObj(Instance, nullptr);
                    break;
                case vaCollection: {
                    ReadValue();
                    TObject* obj = P->GetObj ? P->GetObj(Instance) : nullptr;
                    // The collection must exist already; it is filled, not replaced.
                    if (!obj || !obj->InheritsFrom(TCollection::StaticClass())) PropValueError();
                    const String oldPrefix = FState->PropPrefix;
                    // The path so far becomes the prefix for the items, so a property deep inside
                    // is reported as, say, "Columns[2].Title". It is put back on an exception too,
                    // since reading may go on after one.
                    FState->PropPrefix = PropertyPath();
                    try {
                        ReadCollection(static_cast<TCollection*>(obj));
                    } catch (...) {
                        FState->PropPrefix = oldPrefix;
                        throw;
                    }
                    FState->PropPrefix = oldPrefix;
                    break;
                }
                case vaIdent: {
                    if (!P->SetObj) throw EReadError(String(rtl::SReadOnlyProperty));
                    const String name = ReadIdent();
                    // The target may come later in the stream, so only its name is kept. The
                    // lookup root, the names for messages, the position and the undo flag are
                    // taken along because all of them will have moved on when the fixup is
                    // resolved.
                    FState->Fixups.push_back(TFixup{Instance, P, name, FLookupRoot ? FLookupRoot : FRoot, ComponentWhat(),
                                                    PropertyPath(), FState->ItemPosition, FState->UndoNeeded});
                    Watch(Instance, lkFixups, FState->Fixups.size() - 1);
                    break;
                }
                default:
                    ReadValue();
                    PropValueError();
            }
            break;
        default:
            PropValueError();
    }
}

void TReader::ReadMethodValue(TPersistent* Instance, const TPropInfo* P) {
    if (NextValue() == vaNil) {
        ReadValue();
        RememberProp(Instance, P, false);
        P->SetMethod(Instance, TMethod{});
        return;
    }
    const String name = ReadIdent();
    TComponent* root = FLookupRoot ? FLookupRoot : FRoot;
    if (!root) throw EReadError(Fmt(rtl::SMethodNotFound, {name}));
    void* code = FindMethod(root, name);
    if (!code) return;  // the handler chose to leave the event unassigned
    // Whatever the handler gave must be one of the root's published methods, of the event's type.
    const TClass cls = root->ClassType();
    const String published = cls->MethodName(code);
    const TPublishedMethod* m = published.empty() ? nullptr : cls->FindPublishedMethod(published);
    // The address is traced back to a published name and that name to its method, and both must
    // agree on the code: FOnFindMethod may have supplied any pointer.
    if (!m || m->Code != code) throw EReadError(Fmt(rtl::SMethodNotFound, {name}));
    // An event is called through its own type, so a method with other parameters must not be
    // attached. A missing signature on either side counts as a mismatch.
    if (!m->Signature || !P->PropType->MethodSignature || *m->Signature != *P->PropType->MethodSignature)
        throw EReadError(Fmt(rtl::SMethodSignature, {m->Name, P->Name}));
    RememberProp(Instance, P, false);
    // Converted to TObject* before void*, so that the pointer kept is that of the TObject part,
    // whatever the type of root.
    P->SetMethod(Instance, TMethod{code, static_cast<void*>(static_cast<TObject*>(root))});
}

void* TReader::FindMethod(TComponent* Root, const String& MethodName) {
    const TPublishedMethod* m = Root->ClassType()->FindPublishedMethod(MethodName);
    void* address = m ? m->Code : nullptr;
    bool error = address == nullptr;
    // The handler is asked even when the method was found, and may replace the address or change
    // the verdict. Clearing error with a null address leaves the event unassigned.
    if (FOnFindMethod) FOnFindMethod(this, MethodName, address, error);
    if (error) throw EReadError(Fmt(rtl::SMethodNotFound, {MethodName}));
    return address;
}

void TReader::ReadCollection(TCollection* Collection) {
    if (!Collection) PropValueError();
    TNesting nest(*this);
    const String prefix = FState->PropPrefix;
    const bool oldUndo = FState->UndoNeeded;
    Collection->BeginUpdate();
    try {
        // A stored list without items leaves those that the collection has in place.
        if (!EndOfList()) {
            if (FState->UndoNeeded) {
                // The collection existed before the read: its items are put aside, to come back
                // if the read fails and to go when it succeeds.
                std::vector<TCollectionItem*> old;
                for (Integer i = Collection->GetCount(); i-- > 0;) old.push_back(Collection->GetItems(i));
                // Detached from the last to the first, then the list is turned round, so that the
                // undo can add the items again in their original order.
                for (TCollectionItem* item : old) item->SetCollection(nullptr);
                std::reverse(old.begin(), old.end());
                // While put aside, the old items belong to nobody but this pair of closures, and
                // only one may act on them: Rollback runs the undo and drops the commit, while a
                // successful read runs the commit.
                AddUndo(Collection, [Collection, old] {
                    Collection->Clear();
                    for (TCollectionItem* item : old) item->SetCollection(Collection);
                });
                FState->Commit.push_back([old] {
                    for (TCollectionItem* item : old) item->Free();
                });
            } else {
                Collection->Clear();
            }
        }
        // The index serves the messages only and counts from zero; the number that may be stored
        // before an item is read and ignored.
        for (Integer index = 0; !EndOfList(); ++index) {
            if (IsIntTag(NextValue())) ReadInteger();
            TCollectionItem* item = Collection->Add();
            ReadListBegin();
            FState->PropPrefix = prefix + "[" + IntToStr(index) + "].";
            FState->UndoNeeded = false;  // a new item: nothing to put back
            while (!EndOfList()) ReadProperty(item);
            ReadListEnd();
            FState->PropPrefix = prefix;
            FState->UndoNeeded = oldUndo;
        }
        ReadListEnd();
    } catch (...) {
        FState->PropPrefix = prefix;
        FState->UndoNeeded = oldUndo;
        Collection->EndUpdate();
        throw;
    }
    Collection->EndUpdate();
}

// ---------------------------------------------------------------------------------------------
// Components

void TReader::SetName(TComponent* Component, String& Name) {
    if (FOnSetName) FOnSetName(this, Component, Name);
    // Checked here so that a name from damaged bytes is quoted in the message.
    if (!Name.empty() && !IsValidIdent(Name)) throw EReadError(Fmt(rtl::SInvalidStoredName, {MessageName(Name)}));
    Component->SetName(Name);
}

void TReader::ReferenceName(String& Name) {
    if (FOnReferenceName) FOnReferenceName(this, Name);
}

TClass TReader::FindComponentClass(const String& ClassName) {
    TState& s = *FState;
    // FRoot is null while a root component itself is being created, and then only the registered
    // classes and the handler are asked.
    if (FRoot && s.FieldClassRoot != FRoot) {
        // The classes of the root's published fields, so that a form finds its own classes.
        s.FieldClassRoot = FRoot;
        s.FieldClasses.clear();
        // Goes up through the parents as well, so that fields inherited from a base form count.
        for (TClass c = FRoot->ClassType(); c; c = c->ClassParent())
            for (const TPublishedField& f : c->OwnPublishedFields())
                if (TClass fc = f.FieldClass()) s.FieldClasses.emplace(fc->ClassName(), fc);
    }
    TClass cls = nullptr;
    if (FRoot) {
        auto it = s.FieldClasses.find(ClassName);
        if (it != s.FieldClasses.end()) cls = it->second;
    }
    if (!cls) cls = GetClass(ClassName);
    if (FOnFindComponentClass) FOnFindComponentClass(this, ClassName, cls);
    // The handler may have put any pointer in cls, so IsKnownClass has to come before the call
    // made through it.
    if (!cls || !IsKnownClass(cls) || !cls->IsComponentClass()) throw EClassNotFound(Fmt(rtl::SClassNotFound, {MessageName(ClassName)}));
    return cls;
}

// An inherited component is not created but must be there already: it is sought in the owner, then
// in the lookup root, and the handler has the last word.
TComponent* TReader::FindAncestorComponent(const String& Name, TClass ComponentClass) {
    TComponent* result = FOwner ? FOwner->FindComponent(Name) : nullptr;
    if (!result && FLookupRoot) result = FLookupRoot->FindComponent(Name);
    if (!result && FOnAncestorNotFound) FOnAncestorNotFound(this, Name, ComponentClass, result);
    if (!result) throw EReadError(Fmt(rtl::SAncestorNotFound, {Name}));
    return result;
}

TComponent* TReader::CreateComponent(TClass ComponentClass) {
    TComponent* result = nullptr;
    if (FOnCreateComponent) FOnCreateComponent(this, ComponentClass, result);
    if (!result) result = ComponentClass->CreateComponent(FOwner);
    // Recorded at once, whether the handler or the class made it, so that a failure from here on
    // frees it.
    AddCreated(result);
    return result;
}

TComponent* TReader::ReadComponent(TComponent* Component) {
    return Guarded([&] { return DoReadComponent(Component); });
}

TComponent* TReader::DoReadComponent(TComponent* Component) {
    const Integer headerPos = GetPosition();
    TComponent* const oldParent = FParent;
    TComponent* const oldLookupRoot = FLookupRoot;
    String className, name;
    TComponent* result = Component;
    try {
        TNesting nest(*this);
        TFilerFlags flags;
        Integer childPos = 0;
        ReadPrefix(flags, childPos);
        className = ReadStr();
        name = ReadStr();
        bool created = false;
        if (!result) {
            if (flags.Contains(ffInherited)) {
                result = FindAncestorComponent(name, GetClass(className));
                // The position of a child counts within its actual parent, so FParent becomes that
                // of the component found; SetChildOrder below uses it.
                if (TComponent* parent = result->GetParentComponent())
                    FParent = parent;
                else if (FRoot)
                    FParent = FRoot;
            } else {
                result = CreateComponent(FindComponentClass(className));
                created = true;
            }
        }
        // Before the state and the name are touched, as it has to save both. A component made just
        // now needs none of this: it is freed instead.
        if (!created) RememberComponent(result);
        result->FComponentState.Include(csLoading);
        // An inherited component was found by this name, so it has no need to be given it.
        if (!flags.Contains(ffInherited)) {
            String n = name;
            SetName(result, n);
        }
        if (flags.Contains(ffInline)) result->SetInline(true);
        // Names inside an inline component are meant within it, so it becomes the lookup root for
        // whatever it contains, until this call ends.
        if (result->FComponentState.Contains(csInline)) FLookupRoot = result;
        if (created && FParent) result->SetParentComponent(FParent);
        // Before ReadState, which reads the children: the parent thus stands ahead of them in the
        // list and has its Loaded called first.
        AddLoaded(result);
        result->FComponentState.Include(csReading);
        {
            TComponentScope scope(FState->Names, FState->UndoNeeded, name.empty() ? className : name, !created);
            result->ReadState(this);
        }
        result->FComponentState.Exclude(csReading);
        if (flags.Contains(ffChildPos) && FParent) FParent->SetChildOrder(result, childPos);
    } catch (...) {
        FParent = oldParent;
        FLookupRoot = oldLookupRoot;
        // Adds the component's name and header position only if nothing further in has described
        // the error. The last argument keeps it from the handler, since half a component cannot be
        // skipped.
        HandleError(name.empty() ? className : name, headerPos, false);
        throw;
    }
    FParent = oldParent;
    FLookupRoot = oldLookupRoot;
    return result;
}

TComponent* TReader::ReadRootComponent(TComponent* Root) {
    return Guarded([&] {
        TComponent* const oldRoot = FRoot;
        TComponent* const oldLookupRoot = FLookupRoot;
        TComponent* const oldOwner = FOwner;
        Integer headerPos = GetPosition();
        String className, name;
        TComponent* result = Root;
        try {
            ReadSignature();
            // Taken again after the signature, so that later errors point at the component's own
            // header.
            headerPos = GetPosition();
            TFilerFlags flags;
            Integer childPos = 0;
            ReadPrefix(flags, childPos);
            className = ReadStr();
            name = ReadStr();
            if (!result) {
                // A new root must neither find its class among the fields of a former root nor be
                // owned by the current owner; the owner is put back as soon as the root exists.
                FRoot = nullptr;
                FOwner = nullptr;
                result = CreateComponent(FindComponentClass(className));
                FOwner = oldOwner;
                String n = name;
                SetName(result, n);
            } else {
                RememberComponent(result);
                // A root that is being designed keeps the name it has.
                if (!result->FComponentState.Contains(csDesigning)) {
                    String n = name;
                    SetName(result, n);
                }
            }
            // Set before ReadState, for the children and references read there rely on them. After
            // a successful read they stay; only a failure restores the earlier ones.
            FRoot = result;
            FLookupRoot = result;
            result->FComponentState.Include(csLoading);
            result->FComponentState.Include(csReading);
            AddLoaded(result);
            {
                TComponentScope scope(FState->Names, FState->UndoNeeded, name.empty() ? className : name, Root != nullptr);
                result->ReadState(this);
            }
            result->FComponentState.Exclude(csReading);
        } catch (...) {
            FRoot = oldRoot;
            FLookupRoot = oldLookupRoot;
            FOwner = oldOwner;
            HandleError(name.empty() ? className : name, headerPos, false);
            throw;
        }
        return result;
    });
}

void TReader::ReadComponents(TComponent* AOwner, TComponent* AParent, TReadComponentsProc Proc) {
    TComponent* const oldOwner = FOwner;
    TComponent* const oldParent = FParent;
    SetRoot(AOwner);
    FOwner = AOwner;
    FParent = AParent;
    std::vector<TComponent*> read;
    try {
        Guarded([&] {
            for (;;) {
                const Integer position = GetPosition();
                // At this point no component has been named yet, so an error in the end mark or
                // the signature is described by its position alone.
                try {
                    if (EndOfList()) break;
                    ReadSignature();
                } catch (...) {
                    HandleError(String(), position, false);
                    throw;
                }
                // Each component has an inner bracket of its own, while the references wait for
                // the outer one; components of the sequence can therefore refer to later ones.
                read.push_back(ReadComponent(nullptr));
            }
            ReadListEnd();
            return 0;
        });
    } catch (...) {
        FOwner = oldOwner;
        FParent = oldParent;
        throw;
    }
    FOwner = oldOwner;
    FParent = oldParent;
    // Called after the bracket has closed, when references are set and Loaded has run, so an
    // exception from Proc does not undo the read. Loaded may have freed a component, hence the
    // test.
    if (Proc)
        for (TComponent* c : read)
            if (IsLiveObject(c)) Proc(c);
}

void TReader::ReadData(TComponent* Instance) {
    Guarded([&] {
        while (!EndOfList()) ReadProperty(Instance);
        ReadListEnd();
        TComponent* const oldParent = FParent;
        TComponent* const oldOwner = FOwner;
        FParent = Instance->GetChildParent();
        FOwner = Instance->GetChildOwner();
        // Children need an owner even when the instance names none: the root if there is one, else
        // the instance itself.
        if (!FOwner) FOwner = FRoot ? FRoot : Instance;
        try {
            while (!EndOfList()) {
                // Ignored children still have to be passed over, because the end mark of the list,
                // and after it the next component, lie behind them.
                if (FIgnoreChildren)
                    SkipComponent();
                else
                    ReadComponent(nullptr);
            }
            ReadListEnd();
        } catch (...) {
            // Restored before the exception reaches a caller, which goes by its own parent and
            // owner.
            FParent = oldParent;
            FOwner = oldOwner;
            throw;
        }
        FParent = oldParent;
        FOwner = oldOwner;
        return 0;
    });
}
