// Text forms from the fuzzer. The parser either refuses the text with EParserError or makes a
// binary stream that converts back to text; from then on text and binary convert into each
// other unchanged. The stream is then read into components, which must fail or succeed cleanly.
// Every error says where it happened and has no control character.
#include "fuzz/fuzz_components.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const String text(reinterpret_cast<const char*>(Data), Size);
    std::vector<Byte> binary;
    try {
        binary = fuzz::TextToBinary(text);
    } catch (const EParserError& e) {
        fuzz::CheckReadError(e);
        return 0;
    }
    String text2, text3;
    try {
        text2 = fuzz::BinaryToText(binary.data(), binary.size());
        const std::vector<Byte> binary2 = fuzz::TextToBinary(text2);
        text3 = fuzz::BinaryToText(binary2.data(), binary2.size());
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.Message().c_str());
        fuzz::Fail("the parser's own binary did not convert back");
    }
    if (text2 != text3) fuzz::Fail("text -> binary -> text changed the text");
    fuzz::ReadComponents(binary.data(), binary.size());
    return 0;
}
