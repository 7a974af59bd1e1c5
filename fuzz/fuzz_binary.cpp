// Binary component streams from the fuzzer. Converting to text either fails with a library
// exception or gives a text that converts back to the same text; reading the stream into
// components fails or succeeds cleanly. Every error says where it happened and has no control
// character.
#include "fuzz/fuzz_components.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    String text;
    bool converted = true;
    try {
        text = fuzz::BinaryToText(Data, Size);
    } catch (const Exception& e) {
        fuzz::CheckReadError(e);
        converted = false;
    }
    if (converted) {
        try {
            const std::vector<Byte> binary = fuzz::TextToBinary(text);
            if (fuzz::BinaryToText(binary.data(), binary.size()) != text) fuzz::Fail("binary -> text -> binary -> text changed the text");
        } catch (const Exception& e) {
            std::fprintf(stderr, "%s\n", e.Message().c_str());
            fuzz::Fail("the text of a stream did not read back");
        }
    }
    fuzz::ReadComponents(Data, Size);
    return 0;
}
