/*
 * Turns a component tree into the binary stream form, writing only what differs from an ancestor
 * or, without one, from the defaults. WriteDescendent sets the roots and the signature, then
 * WriteComponent picks an ancestor for each component and calls its WriteState. WriteData writes
 * one record: names, properties, then children, for which WriteChildren hands each child back to
 * WriteComponent. Everything passes through Write into one buffer, which must be flushed before
 * the stream is complete. The ancestor, root and property path fields are shared state, so a
 * method that changes them for a nested part puts them back, also when an exception passes.
 */
#include "platform/rtlconsts.h"
#include "platform/filer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/classreg.h"
#include "platform/collections.h"
#include "platform/filerformat.h"
#include "platform/typinfo.h"

using namespace filerformat;

// ---------------------------------------------------------------------------------------------
// TWriter

TWriter::TWriter(TStream* Stream, Integer BufSize) : TFiler(Stream, BufSize) {}

// A destructor must not throw, so a failed flush is swallowed here and the bytes still in the
// buffer are lost without notice.
TWriter::~TWriter() {
    try {
        FlushBuffer();
    } catch (...) {
        // Documented: a caller that cares flushes first.
    }
}

// Marks the hold as broken when bytes leave while a record may still be dropped, because WriteData
// can only rewind over bytes that are still in the buffer. An empty buffer returns first and
// breaks nothing.
void TWriter::FlushBuffer() {
    if (FBufPos == 0) return;
    if (FHoldBuffer > 0) FHoldBroken = true;
    // The position is zeroed before the stream is called, so if WriteBuffer throws, a later flush
    // from the destructor does not send the same bytes again.
    const Integer n = std::exchange(FBufPos, 0);
    FStream->WriteBuffer(FBuffer.data(), n);
}

// Copies in pieces, making room whenever the buffer is full. A count of zero or less is accepted
// even with a null Buf, so empty strings and empty binary data need no check by the callers.
void TWriter::Write(const void* Buf, Integer Count) {
    if (Count <= 0) return;
    if (!Buf) throw EWriteError(String(rtl::SWriteError));
    const Byte* in = static_cast<const Byte*>(Buf);
    while (Count > 0) {
        if (FBufPos >= static_cast<Integer>(FBuffer.size())) {
            // While a record is held the buffer doubles instead of flushing, for example from 4096
            // to 8192 bytes. Once it has reached 2^30 bytes it is flushed after all, and the held
            // record can no longer be dropped.
            if (FHoldBuffer > 0 && FBuffer.size() < std::size_t{1} << 30)
                FBuffer.resize(FBuffer.size() * 2);
            else
                FlushBuffer();
        }
        const Integer n = std::min(Count, static_cast<Integer>(FBuffer.size()) - FBufPos);
        std::memcpy(FBuffer.data() + FBufPos, in, static_cast<std::size_t>(n));
        in += n;
        FBufPos += n;
        Count -= n;
    }
}

// Counts the bytes still waiting in the buffer, so the result is where the next byte will land.
Integer TWriter::GetPosition() {
    return FStream->GetPosition() + FBufPos;
}

// The waiting bytes belong at the old position and have to go out before the stream moves.
void TWriter::SetPosition(Integer Value) {
    FlushBuffer();
    FStream->SetPosition(Value);
}

void TWriter::WriteValue(TValueType Value) {
    const Byte b = Value;
    Write(&b, 1);
}

void TWriter::WriteListBegin() {
    WriteValue(vaList);
}

// The end of a list is a plain vaNull byte, which is why WriteVariantValue refuses a null as a
// list element.
void TWriter::WriteListEnd() {
    WriteValue(vaNull);
}

void TWriter::WriteSignature() {
    Write(FilerSignature, 4);
}

// The flags go into the low bits of a byte whose high four bits are set, which sets it apart from
// the length byte of a class name shorter than 240. With no flags nothing is written and the
// record starts with the class name.
void TWriter::WritePrefix(TFilerFlags Flags, Integer AChildPos) {
    if (Flags.Empty()) return;
    const Byte prefix = static_cast<Byte>(0xF0 | Flags.Bits());
    Write(&prefix, 1);
    if (Flags.Contains(ffChildPos)) WriteInteger(AChildPos);
}

// One length byte and then the characters, without a value type, so 255 is the limit. The error
// quotes only the first 32 characters. An empty string is a single zero byte, which also ends the
// elements of a set.
void TWriter::WriteStr(const String& Value) {
    if (Value.size() > 255) throw EWriteError(Fmt(rtl::SShortStringTooLong, {Value.substr(0, 32) + "..."}));
    const Byte len = static_cast<Byte>(Value.size());
    Write(&len, 1);
    Write(Value.data(), len);
}

// Picks the form by length: 255 characters still take the one-byte length, 256 take vaLString with
// a four-byte length.
void TWriter::WriteString(const String& Value) {
    if (Value.size() <= 255) {
        WriteValue(vaString);
        WriteStr(Value);
        return;
    }
    if (Value.size() > static_cast<std::size_t>(INT32_MAX)) throw EWriteError(Fmt(rtl::SStringTooLong, {IntToStr(static_cast<Int64>(Value.size()))}));
    WriteValue(vaLString);
    Byte b[4];
    ToLE(static_cast<Integer>(Value.size()), b);
    Write(b, 4);
    Write(Value.data(), static_cast<Integer>(Value.size()));
}

// The length written counts 16-bit units, not bytes. The limit of half INT32_MAX keeps the size in
// bytes within an Integer too.
void TWriter::WriteWideString(const WideString& Value) {
    if (Value.size() > static_cast<std::size_t>(INT32_MAX / 2)) throw EWriteError(Fmt(rtl::SStringTooLong, {IntToStr(static_cast<Int64>(Value.size()))}));
    WriteValue(vaWString);
    Byte b[4];
    ToLE(static_cast<Integer>(Value.size()), b);
    Write(b, 4);
    for (char16_t c : Value) {
        ToLE(static_cast<std::uint16_t>(c), b);
        Write(b, 2);
    }
}

// Uses the shortest form that holds the value: 100 takes a type byte and one more, 200 a type byte
// and two, 40000 a type byte and four.
void TWriter::WriteInteger(Integer Value) {
    Byte b[4];
    if (Value >= -128 && Value <= 127) {
        WriteValue(vaInt8);
        b[0] = static_cast<Byte>(Value);
        Write(b, 1);
    } else if (Value >= -32768 && Value <= 32767) {
        WriteValue(vaInt16);
        ToLE(static_cast<SmallInt>(Value), b);
        Write(b, 2);
    } else {
        WriteValue(vaInt32);
        ToLE(Value, b);
        Write(b, 4);
    }
}

// Only values outside the 32-bit range get vaInt64, so a reader of a 64-bit property must accept
// the smaller forms as well.
void TWriter::WriteInt64(Int64 Value) {
    if (Value >= INT32_MIN && Value <= INT32_MAX) {
        WriteInteger(static_cast<Integer>(Value));
        return;
    }
    WriteValue(vaInt64);
    Byte b[8];
    ToLE(Value, b);
    Write(b, 8);
}

void TWriter::WriteBoolean(bool Value) {
    WriteValue(Value ? vaTrue : vaFalse);
}

// A character is a string of length one: the type, the length 1 and the character itself.
void TWriter::WriteChar(char Value) {
    WriteValue(vaString);
    const Byte b[2] = {1, static_cast<Byte>(Value)};
    Write(b, 2);
}

void TWriter::WriteFloat(double Value) {
    WriteValue(vaExtended);
    Byte b[10];
    DoubleToExtended(Value, b);
    Write(b, 10);
}

void TWriter::WriteSingle(float Value) {
    WriteValue(vaSingle);
    Byte b[4];
    ToLE(std::bit_cast<std::uint32_t>(Value), b);
    Write(b, 4);
}

// Writes the scaled integer itself, so no rounding through a double takes place.
void TWriter::WriteCurrency(Currency Value) {
    WriteValue(vaCurrency);
    Byte b[8];
    ToLE(Value.Scaled, b);
    Write(b, 8);
}

void TWriter::WriteDate(TDateTime Value) {
    WriteValue(vaDate);
    Byte b[8];
    ToLE(std::bit_cast<std::uint64_t>(Value), b);
    Write(b, 8);
}

// Four names have a value type of their own and are written as that single byte, whatever their
// case. Any other name follows vaIdent as a short string and is held to its 255 characters.
void TWriter::WriteIdent(const String& Ident) {
    if (SameText(Ident, "False"))
        WriteValue(vaFalse);
    else if (SameText(Ident, "True"))
        WriteValue(vaTrue);
    else if (SameText(Ident, "Null"))
        WriteValue(vaNull);
    else if (SameText(Ident, "nil"))
        WriteValue(vaNil);
    else {
        WriteValue(vaIdent);
        WriteStr(Ident);
    }
}

void TWriter::WriteVariant(const Variant& Value) {
    WriteVariantValue(Value, false);
}

// InList is true for the elements of an array. An array inside an array calls this method again
// and becomes a nested list.
void TWriter::WriteVariantValue(const Variant& Value, bool InList) {
    const Word type = Value.VType();
    if (Value.IsArray()) {
        if (Value.ArrayDimCount() != 1) throw EWriteError(Fmt(rtl::SVariantArrayDims, {IntToStr(Value.ArrayDimCount())}));
        WriteListBegin();
        // An array whose high bound lies below its low bound gives an empty list.
        for (Integer i = Value.ArrayLowBound(1), high = Value.ArrayHighBound(1); i <= high; ++i)
            WriteVariantValue(Value.GetElement({i}), true);
        WriteListEnd();
        return;
    }
    switch (type) {
        case varEmpty:
            WriteValue(vaNil);
            break;
        case varNull:
            // Inside a list this byte would read as the end of the list and cut off the elements
            // after it.
            if (InList) throw EWriteError(String(rtl::SNullInList));
            WriteValue(vaNull);
            break;
        case varShortInt:
        case varByte:
        case varSmallint:
        case varWord:
        case varInteger:
            WriteInteger(Value.AsInteger());
            break;
        // An unsigned 32-bit value can exceed Integer, so it goes through Int64: 4000000000 is
        // written as vaInt64, 5 as vaInt8.
        case varLongWord:
        case varInt64:
            WriteInt64(Value.AsInt64());
            break;
        case varSingle:
            WriteSingle(static_cast<float>(Value.AsDouble()));
            break;
        case varDouble:
            WriteFloat(Value.AsDouble());
            break;
        case varCurrency:
            WriteCurrency(Value.AsCurrency());
            break;
        case varDate:
            WriteDate(Value.AsDate());
            break;
        case varOleStr:
            WriteWideString(Value.AsWideString());
            break;
        case varString:
            WriteString(Value.AsString());
            break;
        case varBoolean:
            WriteBoolean(Value.AsBoolean());
            break;
        default:
            throw EWriteError(Fmt(rtl::SUnsupportedVariant, {VarTypeName(type)}));
    }
}

// Each item is a list of its properties, and one more list end closes the collection. A null
// collection is written like an empty one.
void TWriter::WriteCollection(TCollection* Value) {
    WriteValue(vaCollection);
    if (Value) {
        // Names inside an item are relative to that item, so the path collected so far must not
        // precede them. Without an ancestor the items are compared with the defaults.
        const String oldPath = std::exchange(FPropPath, String());
        TPersistent* const oldAncestor = std::exchange(FAncestor, nullptr);
        try {
            for (Integer i = 0; i < Value->GetCount(); ++i) {
                WriteListBegin();
                WriteProperties(Value->GetItems(i));
                WriteListEnd();
            }
        } catch (...) {
            FPropPath = oldPath;
            FAncestor = oldAncestor;
            throw;
        }
        FPropPath = oldPath;
        FAncestor = oldAncestor;
    }
    WriteListEnd();
}

// The name goes out before the callback runs, so WriteData has to write a value; without one the
// next name would be read as the value.
void TWriter::DefineProperty(const String& Name, TReaderProc, TWriterProc WriteData, bool HasData) {
    if (!HasData || !WriteData) return;
    WritePropName(Name);
    WriteData(this);
}

void TWriter::DefineBinaryProperty(const String& Name, TStreamProc, TStreamProc WriteData, bool HasData) {
    if (!HasData || !WriteData) return;
    WritePropName(Name);
    // The data is gathered in memory first because its length has to stand before it in the
    // stream.
    TMemoryStream data;
    WriteData(&data);
    WriteValue(vaBinary);
    Byte b[4];
    ToLE(data.GetSize(), b);
    Write(b, 4);
    Write(data.GetMemory(), data.GetSize());
}

// While a sub-object is written FPropPath holds its prefix: with the path "Font." and the name
// "Size" this writes "Font.Size". The joined name has to fit in 255 characters.
void TWriter::WritePropName(const String& Name) {
    WriteStr(FPropPath + Name);
}

// Gives the name by which a reference is written, relative to LookupRoot. A component owned by the
// root is "Button1", one owned by another named component is "Form2.Button1", and one without a
// named owner is "Button1.Owner". An empty result means that the reference cannot be expressed,
// and WriteProperty then leaves the property out.
String TWriter::ComponentValue(TComponent* Component, TComponent* LookupRoot) const {
    const String& name = Component->GetName();
    TComponent* owner = Component->GetOwner();
    if (Component == LookupRoot) return name.empty() ? String("Owner") : name;
    if (name.empty()) return {};
    if (owner && owner == LookupRoot) return name;
    if (owner && !owner->GetName().empty()) return owner->GetName() + "." + name;
    return name + ".Owner";
}

// Only methods bound to the lookup root itself have a name here; any other gives an empty string.
// The cast goes through TObject so that the address of that base is compared with Data.
String TWriter::MethodValue(const TMethod& Method, TComponent* LookupRoot) const {
    if (!Method.Code || !LookupRoot || Method.Data != static_cast<void*>(static_cast<TObject*>(LookupRoot))) return {};
    return LookupRoot->MethodName(Method.Code);
}

// Writes both collections to memory and compares the bytes. Each side uses its own root, so
// references to matching components in the two trees come out as the same names and count as
// equal.
bool TWriter::CollectionsEqual(TCollection* A, TCollection* B) {
    auto image = [](TCollection* c, TComponent* lookupRoot, TMemoryStream& out) {
        TWriter w(&out, 1024);
        w.FRoot = lookupRoot;
        w.FLookupRoot = lookupRoot;
        w.WriteCollection(c);
        // Flushed explicitly because the destructor would swallow a failure, and the comparison
        // would then run on incomplete data.
        w.FlushBuffer();
    };
    TMemoryStream a, b;
    image(A, FLookupRoot, a);
    image(B, FRootAncestor, b);
    return a.GetSize() == b.GetSize() &&
           std::memcmp(a.GetMemory(), b.GetMemory(), static_cast<std::size_t>(a.GetSize())) == 0;
}

void TWriter::WriteProperties(TPersistent* Instance) {
    for (const TPropInfo* p : GetPropInfos(Instance->ClassType())) WriteProperty(Instance, p);
    Instance->DefineProperties(this);
}

// Returns without writing when the value equals the ancestor's or, with no ancestor, the default.
// The name is written only after that decision, since a name without a value would spoil the
// stream.
void TWriter::WriteProperty(TPersistent* Instance, const TPropInfo* P) {
    const TTypeInfo* type = P->PropType;
    if (!P->Readable() || !P->Stored(Instance)) return;
    // A read-only property can still hold an object whose own properties are worth writing, so
    // only class properties pass without a setter.
    if (type->Kind != tkClass && !P->Writable()) return;
    // The ancestor may be of another class; it is used only when it has the class that declares
    // this property.
    TPersistent* ancestor = FAncestor && FAncestor->InheritsFrom(P->Class) ? FAncestor : nullptr;
    switch (type->Kind) {
        case tkInteger:
        case tkChar:
        case tkEnumeration:
        case tkSet:
        case tkInt64: {
            const Int64 v = P->GetOrd(Instance);
            // With an ancestor the declared default does not count: if the ancestor has 5 and the
            // default is 0, a value of 0 is written. With neither ancestor nor default, only a
            // 64-bit zero is skipped.
            if (ancestor ? v == P->GetOrd(ancestor)
                         : (P->HasDefault ? v == P->Default : type->Kind == tkInt64 && v == 0))
                return;
            WritePropName(P->Name);
            String ident;
            if (type->Kind == tkInteger && P->IntToIdent && P->IntToIdent(static_cast<Integer>(v), ident))
                WriteIdent(ident);
            else if (type->Kind == tkChar)
                WriteChar(static_cast<char>(v));
            else if (type->Kind == tkEnumeration && !type->EnumName(v).empty())
                WriteIdent(type->EnumName(v));
            else if (type->Kind == tkSet) {
                // A set is a run of element names closed by an empty one. For the value 5, bits 0
                // and 2 are set and the names of elements 0 and 2 are written. The bound of 64
                // keeps the shift within the width of the value.
                WriteValue(vaSet);
                for (Integer bit = 0; bit < type->SetSize * 8 && bit < 64; ++bit)
                    if ((static_cast<UInt64>(v) >> bit) & 1) {
                        const String element = type->CompType ? type->CompType->EnumName(bit) : String();
                        if (!element.empty()) WriteStr(element);
                    }
                WriteStr(String());
            } else
                WriteInt64(v);
            break;
        }
        case tkFloat: {
            const double v = P->GetFloat(Instance);
            if (ancestor ? v == P->GetFloat(ancestor) : v == 0) return;
            WritePropName(P->Name);
            if (type->FloatType == ftSingle)
                WriteSingle(static_cast<float>(v));
            else if (type->FloatType == ftCurr)
                WriteCurrency(Currency::FromDouble(v));
            else
                WriteFloat(v);
            break;
        }
        case tkString:
        case tkWString: {
            const String v = P->GetStr(Instance);
            if (ancestor ? v == P->GetStr(ancestor) : v.empty()) return;
            WritePropName(P->Name);
            if (type->Kind == tkWString)
                WriteWideString(Utf8ToWide(v));
            else
                WriteString(v);
            break;
        }
        case tkVariant: {
            const Variant v = P->GetVariant(Instance);
            if (ancestor) {
                const Variant a = P->GetVariant(ancestor);
                // Type and value must both match, so an integer 1 over an ancestor's
                // floating-point 1 is written.
                if (a.VType() == v.VType() && a.SameValue(v)) return;
            } else if (v.IsEmpty())
                return;
            WritePropName(P->Name);
            WriteVariant(v);
            break;
        }
        case tkMethod: {
            // Handlers are compared by name, each looked up in its own root, because the instance
            // and its ancestor bind their methods to different objects.
            const String name = MethodValue(P->GetMethod(Instance), FLookupRoot);
            if (ancestor ? name == MethodValue(P->GetMethod(ancestor), FRootAncestor) : name.empty()) return;
            WritePropName(P->Name);
            // The ancestor has a handler and this instance has no name to give, so nil is written
            // to override the inherited one.
            if (name.empty())
                WriteValue(vaNil);
            else
                WriteIdent(name);
            break;
        }
        case tkClass: {
            TObject* v = P->GetObj(Instance);
            TObject* a = ancestor ? P->GetObj(ancestor) : nullptr;
            if (!v) {
                // Nil is written only where the ancestor has an object; otherwise the property is
                // simply left out.
                if (a && P->Writable()) {
                    WritePropName(P->Name);
                    WriteValue(vaNil);
                }
                return;
            }
            if (!v->InheritsFrom(TPersistent::StaticClass())) return;
            auto* component = v->InheritsFrom(TComponent::StaticClass()) ? static_cast<TComponent*>(v) : nullptr;
            // A component that is not a sub-component is written as a reference by name, never by
            // its contents. That needs a setter, since reading it back assigns the property.
            if (component && !component->GetComponentStyle().Contains(csSubComponent)) {
                if (!P->Writable()) return;
                const String name = ComponentValue(component, FLookupRoot);
                if (name.empty()) return;
                // The two references point into different trees, so equal names, not equal
                // pointers, mean that nothing changed.
                if (a && a->InheritsFrom(TComponent::StaticClass()) &&
                    SameText(name, ComponentValue(static_cast<TComponent*>(a), FRootAncestor)))
                    return;
                WritePropName(P->Name);
                WriteIdent(name);
            } else if (v->InheritsFrom(TCollection::StaticClass())) {
                // A collection is left out or written whole; there is no comparison item by item.
                if (a && a->InheritsFrom(TCollection::StaticClass()) &&
                    CollectionsEqual(static_cast<TCollection*>(v), static_cast<TCollection*>(a)))
                    return;
                WritePropName(P->Name);
                WriteCollection(static_cast<TCollection*>(v));
            } else {
                // Other persistent objects have no value of their own in the stream. Their
                // properties are written in line under a dotted path, so an unchanged object
                // leaves no trace.
                auto* sub = static_cast<TPersistent*>(v);
                if (sub == Instance || std::find(FSubObjects.begin(), FSubObjects.end(), sub) != FSubObjects.end())
                    return;  // a cycle back into what is being written
                const String oldPath = FPropPath;
                TPersistent* const oldAncestor = FAncestor;
                FPropPath += P->Name + ".";
                // The sub-object is compared with its counterpart in the ancestor, or with the
                // defaults when there is none.
                FAncestor = a && a->InheritsFrom(TPersistent::StaticClass()) ? static_cast<TPersistent*>(a) : nullptr;
                FSubObjects.push_back(sub);
                try {
                    WriteProperties(sub);
                } catch (...) {
                    FSubObjects.pop_back();
                    FPropPath = oldPath;
                    FAncestor = oldAncestor;
                    throw;
                }
                FSubObjects.pop_back();
                FPropPath = oldPath;
                FAncestor = oldAncestor;
            }
            break;
        }
        default:
            break;
    }
}

// Called for each child of an ancestor by WriteChildren. Items keeps the order, for the position
// check in WriteData, and ByName serves the lookup in WriteComponent.
void TWriter::AddAncestor(TComponent* Component) {
    FAncestorList->Items.push_back(Component);
    FAncestorList->ByName.emplace(Component->GetName(), Component);
}

void TWriter::WriteComponent(TComponent* Component) {
    // A component being written already is one of its own children: a cycle, not written again.
    if (!Component || Component->FComponentState.Contains(csWriting)) return;
    // FRootAncestor is saved as well because the find handler below is given it.
    TPersistent* const oldAncestor = FAncestor;
    TComponent* const oldRootAncestor = FRootAncestor;
    TComponent* fresh = nullptr;
    Component->FComponentState.Include(csWriting);
    try {
        // Among the ancestor's children when there are any; else the ancestor stays (the root's).
        TPersistent* ancestor = FAncestor;
        if (FAncestorList) {
            auto it = FAncestorList->ByName.find(Component->GetName());
            ancestor = it != FAncestorList->ByName.end() ? it->second : nullptr;
        }
        // The handler may replace the ancestor. It deals in components, so it is skipped when the
        // current ancestor is something else and the cast would be wrong.
        if (FOnFindAncestor && (!ancestor || ancestor->InheritsFrom(TComponent::StaticClass()))) {
            auto* found = static_cast<TComponent*>(ancestor);
            FOnFindAncestor(this, Component, Component->GetName(), found, FRootAncestor);
            ancestor = found;
        }
        // An inline component (a frame on a form) with no ancestor is compared with a fresh one of
        // its class: what the class makes itself is written as inherited, only where it differs,
        // and reads back into the components the class makes.
        if (!ancestor && Component->FComponentState.Contains(csInline) && Component->ClassType()->CanCreateComponent()) {
            // Created without an owner, so it belongs to this method and is freed on both ways
            // out. It must outlive WriteState, which compares against it.
            fresh = Component->ClassType()->CreateComponent(nullptr);
            fresh->SetInline(true);
            ancestor = fresh;
        }
        FAncestor = ancestor;
        Component->WriteState(this);
    } catch (...) {
        Component->FComponentState.Exclude(csWriting);
        FAncestor = oldAncestor;
        FRootAncestor = oldRootAncestor;
        if (fresh) fresh->Free();
        throw;
    }
    Component->FComponentState.Exclude(csWriting);
    FAncestor = oldAncestor;
    FRootAncestor = oldRootAncestor;
    if (fresh) fresh->Free();
}

// The record is an optional prefix, the class name, the name, the properties with a list end, and
// the children with a list end.
void TWriter::WriteData(TComponent* Instance) {
    auto* ancestor = FAncestor && FAncestor->InheritsFrom(TComponent::StaticClass()) ? static_cast<TComponent*>(FAncestor) : nullptr;
    const TComponentState state = Instance->GetComponentState();
    TFilerFlags flags;
    if (state.Contains(csInline)) {
        // An inline component can have an ancestor to compare with, such as the fresh one from
        // WriteComponent, and still be marked ffInline. It counts as inherited only when
        // csAncestor is set and the ancestor's children are known.
        if (ancestor && state.Contains(csAncestor) && FAncestorList)
            flags.Include(ffInherited);
        else
            flags.Include(ffInline);
    } else if (ancestor) {
        flags.Include(ffInherited);
    }
    // A position is written when the child is not the next one in the ancestor's order. With
    // ancestor children A, B and new children A, N, B, only N gets one, namely 1; B is then again
    // the expected item. A new child after B needs none, since the ancestor's items are used up.
    if (FAncestorList && FAncestorPos < FAncestorList->Items.size() &&
        (!ancestor || FAncestorList->Items[FAncestorPos] != ancestor))
        flags.Include(ffChildPos);

    // An inherited component that changes nothing is dropped again: the buffer keeps it until
    // that is known.
    const bool mayDrop = Instance != FRoot && flags == TFilerFlags{ffInherited};
    const Integer start = FBufPos;
    // Records nest, so each one starts with a clear flag and afterwards merges it with the saved
    // one. A flush during an inner record thus also stops the outer ones from rewinding.
    const bool brokenBefore = FHoldBroken;
    if (mayDrop) {
        ++FHoldBuffer;
        FHoldBroken = false;
    }
    Integer propertiesStart = 0;
    try {
        // A class name of 240 bytes or more starts with a length byte that reads as a prefix;
        // an empty prefix before it keeps it a name.
        if (flags.Empty() && Instance->ClassName().size() >= 0xF0)
            WriteValue(static_cast<TValueType>(0xF0));
        else
            WritePrefix(flags, FChildPos);
        WriteStr(Instance->ClassName());
        WriteStr(Instance->GetName());
        propertiesStart = FBufPos;
        // The counters move only after the position has been compared and written. FAncestorPos
        // stays put for a child without an ancestor, so the next inherited child still meets its
        // expected item.
        if (FAncestorList && FAncestorPos < FAncestorList->Items.size()) {
            if (ancestor) ++FAncestorPos;
            ++FChildPos;
        }
        TComponent* const oldLookupRoot = FLookupRoot;
        // References and methods within an inline component are named relative to that component,
        // not to the outer root.
        if (state.Contains(csInline)) FLookupRoot = Instance;
        try {
            WriteProperties(Instance);
            WriteListEnd();
            WriteChildren(Instance, ancestor);
        } catch (...) {
            FLookupRoot = oldLookupRoot;
            throw;
        }
        FLookupRoot = oldLookupRoot;
        WriteListEnd();
    } catch (...) {
        if (mayDrop) {
            --FHoldBuffer;
            FHoldBroken = brokenBefore || FHoldBroken;
        }
        throw;
    }
    if (mayDrop) {
        --FHoldBuffer;
        // Two bytes after the names are just the two list ends, so nothing was changed and the
        // record is taken back. With start 100 and names ending at 120, a position of 122 returns
        // to 100. A dropped child leaves no bytes, so its parent can be dropped in turn.
        if (!FHoldBroken && FBufPos == propertiesStart + 2) FBufPos = start;
        FHoldBroken = brokenBefore || FHoldBroken;
    }
}

// Gives the children a fresh ancestor list and counters. The list lives on this method's stack, so
// FAncestorList must be restored on each way out.
void TWriter::WriteChildren(TComponent* Instance, TComponent* Ancestor) {
    if (FIgnoreChildren) return;
    TAncestorList* const oldList = FAncestorList;
    const std::size_t oldPos = FAncestorPos;
    const Integer oldChildPos = FChildPos;
    TComponent* const oldRoot = FRoot;
    TComponent* const oldRootAncestor = FRootAncestor;
    TAncestorList list;
    FAncestorList = nullptr;
    FAncestorPos = 0;
    FChildPos = 0;
    try {
        if (Ancestor) {
            // Within an inline component, it and its ancestor take over as the roots from which
            // children are asked.
            if (Ancestor->GetComponentState().Contains(csInline)) FRootAncestor = Ancestor;
            FAncestorList = &list;
            // The ancestor's children must all be collected before the first child is written,
            // because WriteComponent looks them up by name.
            Ancestor->GetChildren(TGetChildProc::Bind<&TWriter::AddAncestor>(this), FRootAncestor);
        }
        if (Instance->GetComponentState().Contains(csInline)) FRoot = Instance;
        Instance->GetChildren(TGetChildProc::Bind<&TWriter::WriteComponent>(this), FRoot);
    } catch (...) {
        FAncestorList = oldList;
        FAncestorPos = oldPos;
        FChildPos = oldChildPos;
        FRoot = oldRoot;
        FRootAncestor = oldRootAncestor;
        throw;
    }
    FAncestorList = oldList;
    FAncestorPos = oldPos;
    FChildPos = oldChildPos;
    FRoot = oldRoot;
    FRootAncestor = oldRootAncestor;
}

// A null AAncestor writes the tree against the defaults. Nothing is flushed here, so the last
// bytes may stay in the buffer until the caller flushes or destroys the writer.
void TWriter::WriteDescendent(TComponent* Root, TComponent* AAncestor) {
    FRootAncestor = AAncestor;
    FAncestor = AAncestor;
    FRoot = Root;
    FLookupRoot = Root;
    WriteSignature();
    WriteComponent(Root);
}

void TWriter::WriteRootComponent(TComponent* Root) {
    WriteDescendent(Root, nullptr);
}
