// The compact member notation from the fuzzer: the first byte chooses the kind, the rest is the
// compact list. CompactToDescriptor refuses it with a library exception or makes a descriptor
// that the descriptor parser of the same kind accepts (names must be identifiers, so no text can
// give a descriptor of another shape).
#include "core/zeladapter.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size == 0) return 0;
    static constexpr TzelMemberKind Kinds[] = {TzelMemberKind::Properties, TzelMemberKind::Methods,
                                               TzelMemberKind::Constructors, TzelMemberKind::Events};
    const TzelMemberKind kind = Kinds[Data[0] % 4];
    String descriptor;
    try {
        descriptor = CompactToDescriptor(kind, fuzz::Text(Data + 1, Size - 1));
    } catch (const Exception&) {
        return 0;
    }
    auto* info = new TzelClassInfo;
    try {
        switch (kind) {
            case TzelMemberKind::Properties: info->ReadZELProperties(descriptor); break;
            case TzelMemberKind::Methods: info->ReadZELMethods(descriptor); break;
            case TzelMemberKind::Constructors: info->ReadZELConstructors(descriptor); break;
            case TzelMemberKind::Events: info->ReadZELEvents(descriptor); break;
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n%s\n", e.Message().c_str(), descriptor.c_str());
        fuzz::Fail("the descriptor made from a compact list was refused");
    }
    info->Free();
    return 0;
}
