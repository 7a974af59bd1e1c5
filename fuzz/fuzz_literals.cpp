// Value literals of zel's commands from the fuzzer: the first byte chooses the member type the
// value is read for (none, an enumeration, a set, an integer, a string, a Boolean), the rest is
// read as one value or, after a '(', as a list up to ')'. Reading succeeds or raises a library
// exception; a value read once is written as a literal that reads back to a value written the
// same way.
#include "fuzz/fuzz_support.h"
#include "platform/component.h"
#include "platform/lists.h"
#include "tools/zel/zelliterals.h"

namespace {

const TTypeInfo* MemberType(std::uint8_t Choice) {
    switch (Choice % 6) {
        case 1: return TypeInfo<TDuplicates>();
        case 2: return TypeInfo<TSet<TDuplicates, Byte>>();
        case 3: return TypeInfo<Integer>();
        case 4: return TypeInfo<String>();
        case 5: return TypeInfo<bool>();
        default: return nullptr;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size == 0) return 0;
    static TComponent* const named = [] {
        auto* c = new TComponent(nullptr);
        c->SetName("Component1");
        return c;
    }();
    TzelLiterals literals([](std::string_view Name) -> TObject* { return SameText(Name, "Component1") ? named : nullptr; },
                          [](TObject* Object) { return Object == named ? String("Component1") : String(); });
    const TTypeInfo* type = MemberType(Data[0]);
    TzelScanner scanner(fuzz::Text(Data + 1, Size - 1));
    std::vector<Variant> values;
    try {
        if (scanner.Take('(')) {
            type = nullptr;  // the values of a list are read without a member type
            values = literals.ParseList(scanner, ')', "X.Y");
        } else {
            values.push_back(literals.Parse(scanner, type, "X.Y"));
        }
        scanner.ExpectEnd();
    } catch (const Exception&) {
        return 0;
    }
    for (const Variant& v : values) {
        String written, again;
        try {
            written = literals.Format(v, type);
            TzelScanner back(written);
            again = literals.Format(literals.Parse(back, type, "X.Y"), type);
            back.ExpectEnd();
        } catch (const Exception& e) {
            std::fprintf(stderr, "%s\n%s\n", e.Message().c_str(), written.c_str());
            fuzz::Fail("a written literal did not read back");
        }
        if (again != written) {
            std::fprintf(stderr, "%s\n%s\n", written.c_str(), again.c_str());
            fuzz::Fail("a literal changed when read back and written again");
        }
    }
    return 0;
}
