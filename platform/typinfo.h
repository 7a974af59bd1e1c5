// The library's own run-time type information: the published properties of a class, which drive
// streaming and the object inspector. A class declares them in its Publish function:
//
//   static void Publish(TClassBuilder<TMyButton>& c) {
//       c.Property<&TMyButton::GetCaption, &TMyButton::SetCaption>("Caption");
//       c.Property<&TMyButton::GetEnabled, &TMyButton::SetEnabled>("Enabled").Default(true);
//       c.Property<&TMyButton::FTag>("Tag");            // a field read and written directly
//   }
//
// Enumerations that are published are declared with ZEL_ENUM so their names are known.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/system.h"

enum TTypeKind : Byte {
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,  // Booleans too, with the names False and True
    tkFloat,
    tkString,  // the library's string
    tkSet,
    tkClass,
    tkMethod,
    tkWString,
    tkVariant,
    tkInt64,
};

enum TFloatType : Byte { ftSingle, ftDouble, ftCurr };

struct TTypeInfo {
    TTypeKind Kind = tkUnknown;
    String Name;                          // "Integer", "Boolean", "TAlign", "TFont", "TNotifyEvent"...
    std::vector<String> EnumNames;        // tkEnumeration: the names by ordinal
    const TTypeInfo* CompType = nullptr;  // tkSet: the element enumeration
    Byte SetSize = 0;                     // tkSet: bytes of storage
    TClass (*ClassType)() = nullptr;      // tkClass: the class the property holds
    const std::type_info* MethodSignature = nullptr;  // tkMethod: typeid of the TClosure type
    TFloatType FloatType = ftDouble;
    Int64 MinValue = 0;  // tkInteger, tkChar, tkEnumeration
    Int64 MaxValue = 0;

    // Ordinal <-> name for enumerations; -1 / "" when there is none.
    Integer EnumValue(std::string_view name) const;  // case-insensitive, like the library
    String EnumName(Int64 value) const;
    // The names of the values, "a, b, c", for messages that say what is allowed.
    String EnumNamesText() const;
};

// One published property. The accessors are those of its kind; the others are null.
struct TPropInfo {
    String Name;
    const TTypeInfo* PropType = nullptr;
    TClass Class = nullptr;  // the class that published it (filled lazily by the metaclass owner)

    Int64 (*GetOrd)(TObject*) = nullptr;  // integer, char, enumeration, set bits, Int64
    void (*SetOrd)(TObject*, Int64) = nullptr;
    double (*GetFloat)(TObject*) = nullptr;  // float; currency as its value
    void (*SetFloat)(TObject*, double) = nullptr;
    String (*GetStr)(TObject*) = nullptr;  // string; wide strings in UTF-8
    void (*SetStr)(TObject*, const String&) = nullptr;
    TObject* (*GetObj)(TObject*) = nullptr;  // class
    void (*SetObj)(TObject*, TObject*) = nullptr;  // value already checked to fit ClassType
    TMethod (*GetMethod)(TObject*) = nullptr;
    void (*SetMethod)(TObject*, const TMethod&) = nullptr;  // signature already checked
    Variant (*GetVariant)(TObject*) = nullptr;
    void (*SetVariant)(TObject*, const Variant&) = nullptr;
    bool (*IsStored)(TObject*) = nullptr;  // null: stored
    bool HasDefault = false;
    Int64 Default = 0;  // for ordinals, when HasDefault
    // tkInteger: names for some values (clRed for a colour), written and read in their place.
    bool (*IntToIdent)(Integer Value, String& Ident) = nullptr;
    bool (*IdentToInt)(const String& Ident, Integer& Value) = nullptr;

    bool Readable() const noexcept {
        return GetOrd || GetFloat || GetStr || GetObj || GetMethod || GetVariant;
    }
    bool Writable() const noexcept {
        return SetOrd || SetFloat || SetStr || SetObj || SetMethod || SetVariant;
    }
    bool Stored(TObject* obj) const { return !IsStored || IsStored(obj); }
};

// All published properties of a class, inherited ones first, in declaration order.
std::vector<const TPropInfo*> GetPropInfos(TClass cls);
// The first published property of that name (case-insensitive, like the library), or null.
const TPropInfo* GetPropInfo(TClass cls, std::string_view name);

// ---------------------------------------------------------------------------------------------
// Type information of C++ types. Enumerations declared with ZEL_ENUM and sets of them get theirs
// through TypeInfoOf found by argument-dependent lookup.

namespace typinfo_detail {
const TTypeInfo* MakeEnumInfo(const char* typeName, const char* names, Int64 count);
const TTypeInfo* MakeSetInfo(const TTypeInfo* element, Byte size);
const TTypeInfo* IntegerInfo(const char* name, Int64 min, Int64 max);
const TTypeInfo* BooleanInfo();
const TTypeInfo* CharInfo();
const TTypeInfo* FloatInfo(TFloatType type);
const TTypeInfo* StringInfo();
const TTypeInfo* WideStringInfo();
const TTypeInfo* VariantInfo();
const TTypeInfo* ClassInfoFor(TClass (*cls)(), const char* name);
const TTypeInfo* MethodInfoFor(const std::type_info& signature);
}  // namespace typinfo_detail

// ZEL_ENUM(TAlign, Byte, alNone, alTop, alBottom) declares the enumeration and its names.
#define ZEL_ENUM(Name, Storage, ...)                                                   \
    enum Name : Storage { __VA_ARGS__ };                                               \
    inline const TTypeInfo* TypeInfoOf(const Name*) {                                  \
        static const TTypeInfo* info = typinfo_detail::MakeEnumInfo(                   \
            #Name, #__VA_ARGS__, static_cast<Int64>(std::initializer_list<Name>{__VA_ARGS__}.size())); \
        return info;                                                                   \
    }

template <class T>
const TTypeInfo* TypeInfo();

namespace typinfo_detail {
template <class T>
struct IsSet : std::false_type {};
template <class E, class S>
struct IsSet<TSet<E, S>> : std::true_type {};
template <class T>
struct IsClosure : std::false_type {};
template <class S>
struct IsClosure<TClosure<S>> : std::true_type {};
}  // namespace typinfo_detail

template <class T>
const TTypeInfo* TypeInfo() {
    using namespace typinfo_detail;
    if constexpr (std::is_same_v<T, bool>)
        return BooleanInfo();
    else if constexpr (std::is_same_v<T, char>)
        return CharInfo();
    else if constexpr (std::is_enum_v<T>)
        return TypeInfoOf(static_cast<const T*>(nullptr));
    else if constexpr (std::is_same_v<T, Int64> || std::is_same_v<T, UInt64>)
        return IntegerInfo("Int64", INT64_MIN, INT64_MAX);
    else if constexpr (std::is_integral_v<T>)
        return IntegerInfo(sizeof(T) == 4 ? "Integer" : sizeof(T) == 2 ? "SmallInt" : "ShortInt",
                           static_cast<Int64>(std::numeric_limits<T>::min()),
                           static_cast<Int64>(std::numeric_limits<T>::max()));
    else if constexpr (std::is_same_v<T, float>)
        return FloatInfo(ftSingle);
    else if constexpr (std::is_floating_point_v<T>)
        return FloatInfo(ftDouble);
    else if constexpr (std::is_same_v<T, Currency>)
        return FloatInfo(ftCurr);
    else if constexpr (std::is_same_v<T, String>)
        return StringInfo();
    else if constexpr (std::is_same_v<T, WideString>)
        return WideStringInfo();
    else if constexpr (std::is_same_v<T, Variant>)
        return VariantInfo();
    else if constexpr (IsSet<T>::value) {
        static const TTypeInfo* info =
            MakeSetInfo(TypeInfo<typename T::Element>(), static_cast<Byte>(sizeof(typename T::StorageType)));
        return info;
    } else if constexpr (IsClosure<T>::value) {
        static const TTypeInfo* info = MethodInfoFor(typeid(T));
        return info;
    } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<TObject, std::remove_pointer_t<T>>) {
        static const TTypeInfo* info = ClassInfoFor(&std::remove_pointer_t<T>::StaticClass, "");
        return info;
    } else
        static_assert(sizeof(T) == 0, "no type information for this type");
}

// ---------------------------------------------------------------------------------------------
// Declaring published properties.

namespace typinfo_detail {
// The value type a getter or field delivers.
template <class M>
struct MemberTraits;
template <class C, class R>
struct MemberTraits<R (C::*)() const> {
    using Value = std::remove_cvref_t<R>;
};
template <class C, class R>
struct MemberTraits<R (C::*)()> {
    using Value = std::remove_cvref_t<R>;
};
template <class C, class R>
struct MemberTraits<R (C::*)() const noexcept> {
    using Value = std::remove_cvref_t<R>;
};
template <class C, class R>
struct MemberTraits<R (C::*)() noexcept> {
    using Value = std::remove_cvref_t<R>;
};
template <class C, class T>
    requires(!std::is_function_v<T>)
struct MemberTraits<T C::*> {
    using Value = T;
};

template <class Self, auto Member>
struct MemberValue {
    using Type = typename MemberTraits<decltype(Member)>::Value;
    static Type Get(TObject* o) {
        if constexpr (std::is_member_object_pointer_v<decltype(Member)>)
            return static_cast<Self*>(o)->*Member;
        else
            return (static_cast<Self*>(o)->*Member)();
    }
};

template <class Self, class T, auto Setter>
void CallSetter(TObject* o, const T& v) {
    if constexpr (std::is_member_object_pointer_v<decltype(Setter)>)
        static_cast<Self*>(o)->*Setter = v;
    else
        (static_cast<Self*>(o)->*Setter)(v);
}

}  // namespace typinfo_detail

// The options of one property being declared.
class TPropertyDecl {
public:
    explicit TPropertyDecl(TPropInfo& info) : FInfo(info) {}
    TPropertyDecl& Default(Int64 value) {
        FInfo.HasDefault = true;
        FInfo.Default = value;
        return *this;
    }
    // No default: the property is written whatever its value (the library's `nodefault`).
    TPropertyDecl& NoDefault() {
        FInfo.HasDefault = false;
        return *this;
    }
    template <auto Predicate>
    TPropertyDecl& Stored();  // a `bool (Self::*)()` deciding whether the value is written
    // Values with names are streamed by name (a colour as clRed); others as numbers.
    TPropertyDecl& Idents(bool (*ToIdent)(Integer, String&), bool (*ToInt)(const String&, Integer&)) {
        FInfo.IntToIdent = ToIdent;
        FInfo.IdentToInt = ToInt;
        return *this;
    }
    TPropertyDecl& NotStored() {
        FInfo.IsStored = [](TObject*) { return false; };
        return *this;
    }
    TPropInfo& Info() noexcept { return FInfo; }

private:
    TPropInfo& FInfo;
};

namespace typinfo_detail {
TPropInfo& NewPropInfo(TClass cls, const char* name, const TTypeInfo* type);

template <class Self, auto Getter, auto Setter>
void Bind(TPropInfo& p) {
    using Access = MemberValue<Self, Getter>;
    using T = typename Access::Type;
    constexpr bool writable = !std::is_same_v<decltype(Setter), std::nullptr_t>;
    auto get = [](TObject* o) -> T { return Access::Get(o); };
    if constexpr (std::is_same_v<T, String>) {
        p.GetStr = get;
        if constexpr (writable) p.SetStr = [](TObject* o, const String& v) { CallSetter<Self, T, Setter>(o, v); };
    } else if constexpr (std::is_same_v<T, WideString>) {
        p.GetStr = [](TObject* o) { return WideToUtf8(Access::Get(o)); };
        if constexpr (writable)
            p.SetStr = [](TObject* o, const String& v) { CallSetter<Self, T, Setter>(o, Utf8ToWide(v)); };
    } else if constexpr (std::is_same_v<T, Variant>) {
        p.GetVariant = get;
        if constexpr (writable) p.SetVariant = [](TObject* o, const Variant& v) { CallSetter<Self, T, Setter>(o, v); };
    } else if constexpr (std::is_floating_point_v<T>) {
        p.GetFloat = [](TObject* o) { return static_cast<double>(Access::Get(o)); };
        if constexpr (writable)
            p.SetFloat = [](TObject* o, double v) { CallSetter<Self, T, Setter>(o, static_cast<T>(v)); };
    } else if constexpr (std::is_same_v<T, Currency>) {
        p.GetFloat = [](TObject* o) { return Access::Get(o).ToDouble(); };
        if constexpr (writable)
            p.SetFloat = [](TObject* o, double v) { CallSetter<Self, T, Setter>(o, Currency::FromDouble(v)); };
    } else if constexpr (IsSet<T>::value) {
        p.GetOrd = [](TObject* o) { return static_cast<Int64>(Access::Get(o).Bits()); };
        if constexpr (writable)
            p.SetOrd = [](TObject* o, Int64 v) {
                CallSetter<Self, T, Setter>(o, T::FromBits(static_cast<typename T::StorageType>(v)));
            };
    } else if constexpr (IsClosure<T>::value) {
        p.GetMethod = [](TObject* o) { return Access::Get(o).AsMethod(); };
        if constexpr (writable)
            p.SetMethod = [](TObject* o, const TMethod& m) { CallSetter<Self, T, Setter>(o, T::FromMethod(m)); };
    } else if constexpr (std::is_pointer_v<T>) {
        p.GetObj = [](TObject* o) -> TObject* { return Access::Get(o); };
        if constexpr (writable)
            p.SetObj = [](TObject* o, TObject* v) { CallSetter<Self, T, Setter>(o, static_cast<T>(v)); };
    } else {
        static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "unsupported published property type");
        p.GetOrd = [](TObject* o) { return static_cast<Int64>(Access::Get(o)); };
        if constexpr (writable)
            p.SetOrd = [](TObject* o, Int64 v) { CallSetter<Self, T, Setter>(o, static_cast<T>(v)); };
    }
}
}  // namespace typinfo_detail

template <class Self>
template <auto Getter, auto Setter>
TPropertyDecl TClassBuilder<Self>::Property(const char* name) {
    using T = typename typinfo_detail::MemberValue<Self, Getter>::Type;
    TPropInfo& info = typinfo_detail::NewPropInfo(&FMeta, name, TypeInfo<T>());
    // A field named alone is read and written directly.
    if constexpr (std::is_same_v<decltype(Setter), std::nullptr_t> && std::is_member_object_pointer_v<decltype(Getter)>)
        typinfo_detail::Bind<Self, Getter, Getter>(info);
    else
        typinfo_detail::Bind<Self, Getter, Setter>(info);
    FMeta.FProperties.push_back(&info);
    return TPropertyDecl(info);
}

namespace typinfo_detail {
template <class M>
struct MemberClass;
template <class C, class R>
struct MemberClass<R (C::*)()> {
    using Type = C;
};
template <class C, class R>
struct MemberClass<R (C::*)() const> {
    using Type = C;
};
}  // namespace typinfo_detail

template <auto Predicate>
TPropertyDecl& TPropertyDecl::Stored() {
    using C = typename typinfo_detail::MemberClass<decltype(Predicate)>::Type;
    FInfo.IsStored = [](TObject* o) -> bool { return (static_cast<C*>(o)->*Predicate)(); };
    return *this;
}
