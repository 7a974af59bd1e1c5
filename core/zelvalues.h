// Value conversions between library types and Variants, deduced from the C++ type. Every adapter
// member converts through TzelValue<T>, so the conversion table lives here once:
//
//   integers up to 32 bits (not unsigned 32-bit), enumerations  integer (ordinal)
//   Boolean, string, wide string, currency                      their own Variant kinds
//   character                                                   a one-character string
//   float, double (and dates)                                   double
//   objects, classes, pointers, interfaces                      integer address (checked on the way back)
//   sets, records, 64-bit and unsigned 32-bit integers          by address: the Variant holds the
//                                                               address of a buffer of the adapter
#pragma once

#include <cstring>
#include <type_traits>

#include "platform/system.h"
#include "platform/typinfo.h"

namespace zel {

[[noreturn]] void ThrowEnumRange(Int64 value, const char* typeName, Int64 max);

template <class T>
struct IsSetType : std::false_type {};
template <class E, class S>
struct IsSetType<TSet<E, S>> : std::true_type {};

template <class T>
struct IsInterfacePtr : std::false_type {};
template <class I>
struct IsInterfacePtr<TInterfacePtr<I>> : std::true_type {};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { TypeInfoOf(static_cast<const E*>(nullptr)); };

template <class T>
concept LibraryObjectPointer = std::is_pointer_v<T> && std::is_base_of_v<TObject, std::remove_cv_t<std::remove_pointer_t<T>>>;

template <class T>
concept InterfacePointer = std::is_pointer_v<T> && std::is_base_of_v<IUnknown, std::remove_cv_t<std::remove_pointer_t<T>>> &&
                           !std::is_base_of_v<TObject, std::remove_cv_t<std::remove_pointer_t<T>>>;

// Values that have no direct Variant form travel as the address of a copy.
template <class T>
concept ByAddressValue =
    IsSetType<T>::value || std::is_same_v<T, Int64> || std::is_same_v<T, UInt64> || std::is_same_v<T, Cardinal> ||
    (std::is_class_v<T> && std::is_trivially_copyable_v<T> && !std::is_same_v<T, Currency> && !std::is_same_v<T, TMethod>);

// A date member uses the Variant's date form; declare its value type as TzelDate in the adapter.
struct TzelDate {
    TDateTime Value = 0;
};

template <class T>
struct TzelValue {
    static_assert(sizeof(T) == 0, "no Variant conversion for this type");
};

// The shape every specialisation has:
//   ByAddress      whether the value travels by the address of a buffer of sizeof(T)
//   ToVariant(v, buffer)   into the Variant (buffer: the member's own storage when ByAddress)
//   Arg FromVariant(v)     back; Arg is T or a holder that keeps what the call needs alive
//   T Get(Arg&)            the value to pass

template <class T>
struct TzelDirect {
    static constexpr bool ByAddress = false;
    using Arg = T;
    static T Get(Arg& a) { return a; }
};

template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> && sizeof(T) <= 4 &&
             !std::is_same_v<T, Cardinal>)
struct TzelValue<T> : TzelDirect<T> {
    static Variant ToVariant(T v, void*) { return Variant(static_cast<Integer>(v)); }
    static T FromVariant(const Variant& v) { return static_cast<T>(v.AsInteger()); }
};

template <class T>
    requires std::is_enum_v<T>
struct TzelValue<T> : TzelDirect<T> {
    static Variant ToVariant(T v, void*) { return Variant(static_cast<Integer>(v)); }
    static T FromVariant(const Variant& v) {
        const Integer ordinal = v.AsInteger();
        if constexpr (NamedEnum<T>) {
            const TTypeInfo* info = TypeInfoOf(static_cast<const T*>(nullptr));
            if (ordinal < 0 || ordinal > info->MaxValue) ThrowEnumRange(ordinal, info->Name.c_str(), info->MaxValue);
        } else {
            static_assert(sizeof(std::underlying_type_t<T>) > 0, "");
        }
        return static_cast<T>(ordinal);
    }
};

template <>
struct TzelValue<bool> : TzelDirect<bool> {
    static Variant ToVariant(bool v, void*) { return Variant(v); }
    static bool FromVariant(const Variant& v) { return v.AsBoolean(); }
};

template <>
struct TzelValue<char> : TzelDirect<char> {
    static Variant ToVariant(char v, void*) { return Variant(std::string_view(&v, 1)); }
    // An empty string gives the character 0 rather than reading a missing first character.
    static char FromVariant(const Variant& v) {
        const String s = v.AsString();
        return s.empty() ? '\0' : s[0];
    }
};

template <class T>
    requires std::is_floating_point_v<T>
struct TzelValue<T> : TzelDirect<T> {
    static Variant ToVariant(T v, void*) { return Variant(static_cast<double>(v)); }
    static T FromVariant(const Variant& v) { return static_cast<T>(v.AsDouble()); }
};

template <>
struct TzelValue<TzelDate> : TzelDirect<TzelDate> {
    static Variant ToVariant(TzelDate v, void*) { return Variant::FromDate(v.Value); }
    static TzelDate FromVariant(const Variant& v) { return {v.AsDate()}; }
};

template <>
struct TzelValue<Currency> : TzelDirect<Currency> {
    static Variant ToVariant(Currency v, void*) { return Variant(v); }
    static Currency FromVariant(const Variant& v) { return v.AsCurrency(); }
};

template <>
struct TzelValue<String> : TzelDirect<String> {
    static Variant ToVariant(const String& v, void*) { return Variant(v); }
    static String FromVariant(const Variant& v) { return v.AsString(); }
};

// A string view parameter (FindComponent's name): the converted string is held for the call.
template <>
struct TzelValue<std::string_view> {
    static constexpr bool ByAddress = false;
    using Arg = String;
    static Variant ToVariant(std::string_view v, void*) { return Variant(v); }
    static String FromVariant(const Variant& v) { return v.AsString(); }
    static std::string_view Get(Arg& a) { return a; }
};

template <>
struct TzelValue<WideString> : TzelDirect<WideString> {
    static Variant ToVariant(const WideString& v, void*) { return Variant(v); }
    static WideString FromVariant(const Variant& v) { return v.AsWideString(); }
};

template <>
struct TzelValue<Variant> : TzelDirect<Variant> {
    static Variant ToVariant(const Variant& v, void*) { return v; }
    static Variant FromVariant(const Variant& v) { return v; }
};

// Library objects: a live object of the required class, or 0 for none.
template <LibraryObjectPointer T>
struct TzelValue<T> : TzelDirect<T> {
    using Object = std::remove_cv_t<std::remove_pointer_t<T>>;
    static Variant ToVariant(T v, void*) { return Variant::FromAddress(static_cast<const TObject*>(v)); }
    static T FromVariant(const Variant& v) { return ObjectFromAddress<Object>(v.AsAddress()); }
};

template <>
struct TzelValue<TClass> : TzelDirect<TClass> {
    static Variant ToVariant(TClass v, void*) { return Variant::FromAddress(v); }
    static TClass FromVariant(const Variant& v) { return ClassFromAddress(v.AsAddress()); }
};

// Untyped pointers are only stored by the library, never read through, so they pass as numbers.
template <class T>
    requires(std::is_same_v<T, void*> || std::is_same_v<T, const void*>)
struct TzelValue<T> : TzelDirect<T> {
    static Variant ToVariant(T v, void*) { return Variant::FromAddress(v); }
    static T FromVariant(const Variant& v) { return reinterpret_cast<T>(v.AsAddress()); }
};

// A character pointer is read by the library: it must be a zero-terminated text in library memory.
template <>
struct TzelValue<const char*> : TzelDirect<const char*> {
    static Variant ToVariant(const char* v, void*) { return Variant::FromAddress(v); }
    static const char* FromVariant(const Variant& v) {
        const std::uintptr_t a = v.AsAddress();
        return a ? TextFromAddress(a) : nullptr;
    }
};
template <>
struct TzelValue<char*> : TzelDirect<char*> {
    static Variant ToVariant(char* v, void*) { return Variant::FromAddress(v); }
    static char* FromVariant(const Variant& v) {
        const std::uintptr_t a = v.AsAddress();
        return a ? const_cast<char*>(TextFromAddress(a)) : nullptr;
    }
};

// Interfaces travel as the address of their object's IUnknown; the way back asks the object for
// the interface and keeps a reference while the call runs.
template <InterfacePointer T>
struct TzelValue<T> {
    using I = std::remove_cv_t<std::remove_pointer_t<T>>;
    static constexpr bool ByAddress = false;
    using Arg = TInterfacePtr<I>;
    static Variant ToVariant(T v, void*) {
        return Variant::FromAddress(v ? static_cast<const IUnknown*>(v) : nullptr);
    }
    static Arg FromVariant(const Variant& v) {
        if constexpr (std::is_same_v<I, IUnknown>)
            return TInterfacePtr<IUnknown>(InterfaceFromAddress(v.AsAddress()));
        else
            return QueryInterfaceFromAddress<I>(v.AsAddress());
    }
    static T Get(Arg& a) { return a.Get(); }
};

template <class I>
struct TzelValue<TInterfacePtr<I>> {
    static constexpr bool ByAddress = false;
    using Arg = TInterfacePtr<I>;
    static Variant ToVariant(const TInterfacePtr<I>& v, void*) { return TzelValue<I*>::ToVariant(v.Get(), nullptr); }
    static Arg FromVariant(const Variant& v) { return TzelValue<I*>::FromVariant(v); }
    static TInterfacePtr<I> Get(Arg& a) { return a; }
};

// Sets, records, 64-bit and unsigned 32-bit integers: by the address of a value.
template <ByAddressValue T>
struct TzelValue<T> {
    static constexpr bool ByAddress = true;
    using Arg = T;
    static Variant ToVariant(const T& v, void* buffer) {
        std::memcpy(buffer, &v, sizeof(T));
        return Variant::FromAddress(buffer);
    }
    static T FromVariant(const Variant& v) {
        T value;
        std::memcpy(&value, MemoryFromAddress(v.AsAddress(), sizeof(T)), sizeof(T));
        return value;
    }
    static T Get(Arg& a) { return a; }
};

// An interface identifier given by address must be one the library knows.
template <>
struct TzelValue<TGUID> : TzelDirect<TGUID> {
    static constexpr bool ByAddress = true;
    static Variant ToVariant(const TGUID& v, void* buffer) {
        std::memcpy(buffer, &v, sizeof v);
        return Variant::FromAddress(buffer);
    }
    static TGUID FromVariant(const Variant& v) { return *GUIDFromAddress(v.AsAddress()); }
};

// Whether every value of T comes back unchanged from its Variant (ToVariant, then FromVariant),
// so that a copy between two members of that type may skip the Variant (zelCopyProperty). Values
// that are checked on the way back (objects, enumerations, addresses) always take the Variant.
template <class T>
inline constexpr bool ExactRoundTrip =
    std::is_same_v<T, String> || std::is_same_v<T, WideString> || std::is_same_v<T, Variant> ||
    std::is_same_v<T, bool> || std::is_same_v<T, char> || std::is_same_v<T, Currency> || std::is_same_v<T, TzelDate> ||
    std::is_same_v<T, double> ||  // not float or long double: their way through a double can change bits
    (std::is_integral_v<T> && sizeof(T) <= 4 && !std::is_same_v<T, Cardinal>);

// One address per value type, to tell two members of the same type apart from others.
template <class T>
struct ValueTypeKey {
    static constexpr char Key = 0;
};
template <class T>
constexpr const void* ExactValueType() {
    if constexpr (ExactRoundTrip<T>)
        return &ValueTypeKey<T>::Key;
    else
        return nullptr;
}

template <class T>
using TzelValueOf = TzelValue<std::remove_cvref_t<T>>;

// Storage a member of that type needs in its adapter (its buffer or var holder).
template <class T>
constexpr std::size_t BufferSizeOf() {
    using V = std::remove_cvref_t<T>;
    if constexpr (TzelValue<V>::ByAddress)
        return sizeof(V);
    else
        return 0;
}

}  // namespace zel
