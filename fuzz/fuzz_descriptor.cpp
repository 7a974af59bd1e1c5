// Descriptor strings of the member model from the fuzzer: the first byte chooses the kind
// (properties, methods, constructors, events), the rest is the descriptor. The parser refuses
// it with a library exception or appends descriptions; either way every description listed is
// found by its name, and the adapter frees cleanly.
#include "core/zelclassinfo.h"
#include "fuzz/fuzz_support.h"

namespace {

template <class Count, class Item, class Find>
void CheckFound(Count count, Item item, Find find) {
    for (Integer i = 0; i < count(); ++i)
        if (!find(item(i)->GetName())) fuzz::Fail("a listed description is not found by its name");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size == 0) return 0;
    const std::string_view descriptor = fuzz::Text(Data + 1, Size - 1);
    const std::size_t live = LiveObjectCount();
    auto* info = new TzelClassInfo;
    try {
        switch (Data[0] % 4) {
            case 0: info->ReadZELProperties(descriptor); break;
            case 1: info->ReadZELMethods(descriptor); break;
            case 2: info->ReadZELConstructors(descriptor); break;
            default: info->ReadZELEvents(descriptor); break;
        }
    } catch (const Exception&) {
    }
    CheckFound([&] { return info->GetPropertyCount(); }, [&](Integer i) { return info->GetProperties(i); },
               [&](const String& n) { return info->FindProperty(n) != nullptr; });
    CheckFound([&] { return info->GetMethodCount(); }, [&](Integer i) { return info->GetMethods(i); },
               [&](const String& n) { return info->FindMethod(n) != nullptr; });
    CheckFound([&] { return info->GetConstructorCount(); }, [&](Integer i) { return info->GetConstructors(i); },
               [&](const String& n) { return info->FindConstructor(n) != nullptr; });
    CheckFound([&] { return info->GetEventCount(); }, [&](Integer i) { return info->GetEvents(i); },
               [&](const String& n) { return info->FindEvent(n) != nullptr; });
    info->Free();
    if (LiveObjectCount() != live) fuzz::Fail("descriptions outlived their adapter");
    return 0;
}
