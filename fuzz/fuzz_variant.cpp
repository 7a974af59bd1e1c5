// Text from the fuzzer converted by the Variant conversions and the string-to-number functions
// beneath them, as a string and as a wide string (the input's bytes taken in pairs as UTF-16
// units), and the first 16 bytes as the raw bytes of an untyped parameter. Every conversion
// succeeds or raises a library exception; the Try forms agree with the raising ones, integers
// read back from their text, and a Variant built from raw bytes can be converted, copied and
// cleared.
#include <array>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "platform/sysutils.h"
#include "platform/variant.h"

namespace {

template <class F>
void Try(F&& Convert) {
    try {
        (void)Convert();
    } catch (const Exception&) {
    }
}

void ConvertEvery(const Variant& v) {
    Try([&] { return v.AsInteger(); });
    Try([&] { return v.AsInt64(); });
    Try([&] { return v.AsBoolean(); });
    Try([&] { return v.AsDouble(); });
    Try([&] { return v.AsCurrency(); });
    Try([&] { return v.AsDate(); });
    Try([&] { return v.AsString(); });
    Try([&] { return v.AsWideString(); });
    Try([&] { return VarToStr(v); });
    Try([&] { return v.SameValue(Variant(0)); });
    Try([&] { return v.SameValue(Variant(String("0"))); });
}

// The Try form of a conversion and the raising one agree on what converts and to what.
template <class T, class TryF, class RaiseF>
bool Agree(std::string_view s, T& value, TryF TryConvert, RaiseF Convert, const char* what) {
    const bool converts = TryConvert(s, value);
    try {
        const T raised = Convert(s);
        if (!converts) fuzz::Fail(what);
        if (!(raised == value) && raised == raised) fuzz::Fail(what);  // NaN equals nothing
    } catch (const EConvertError&) {
        if (converts) fuzz::Fail(what);
    }
    return converts;
}

void CheckStringFunctions(std::string_view s) {
    Integer i = 0;
    Agree<Integer>(s, i, TryStrToInt, StrToInt, "StrToInt and TryStrToInt disagree");
    Int64 i64 = 0;
    if (Agree<Int64>(s, i64, TryStrToInt64, StrToInt64, "StrToInt64 and TryStrToInt64 disagree") &&
        StrToInt64(IntToStr(i64)) != i64)
        fuzz::Fail("an Int64 did not read back from its text");
    double d = 0;
    if (Agree<double>(s, d, TryStrToFloat, StrToFloat, "StrToFloat and TryStrToFloat disagree")) Try([&] { return FloatToStr(d); });
    bool b = false;
    Agree<bool>(s, b, TryStrToBool, StrToBool, "StrToBool and TryStrToBool disagree");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string_view text = fuzz::Text(Data, Size);
    CheckStringFunctions(text);

    const Variant s{String(text)};
    if (s.AsString() != text) fuzz::Fail("a string Variant changed its text");
    ConvertEvery(s);

    WideString wide(Size / 2, u'\0');
    std::memcpy(wide.data(), Data, wide.size() * 2);
    const Variant w{wide};
    if (w.AsString() != WideToUtf8(wide)) fuzz::Fail("a wide string Variant converts unlike WideToUtf8");
    ConvertEvery(w);

    std::array<Byte, Variant::RawSize> raw{};
    std::memcpy(raw.data(), Data, std::min(Size, raw.size()));
    Variant fromRaw = Variant::FromRawBytes(raw);
    ConvertEvery(fromRaw);
    Variant copy = fromRaw;
    ConvertEvery(copy);
    fromRaw.Clear();
    return 0;
}
