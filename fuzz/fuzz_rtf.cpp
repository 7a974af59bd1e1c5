// Bytes from the fuzzer read as an RTF file. A file is read or refused with ERTFError, whose
// message says where and prints as one clean line; a rich edit that is given the refused file
// keeps its document as it was. What was read writes back as RTF and reads to the same document.
#include "fuzz/fuzz_support.h"
#include "platform/comctrls_richedit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    static TRichEdit* const Edit = [] {
        auto* E = new TRichEdit(nullptr);
        E->SetText("kept\r\ntext");
        E->SetSelStart(0);
        E->SetSelLength(4);
        E->GetSelAttributes()->SetStyle({fsBold});
        return E;
    }();
    static const TRichDocument Kept = Edit->GetDocument();
    const std::string_view Input = fuzz::Text(Data, Size);
    TRichDocument Read;
    try {
        Read = ReadRTF(Input, TRichCharFormat{});
    } catch (const ERTFError& E) {
        fuzz::CheckReadError(E);
        TStringStream Stream{String(Input)};
        try {
            Edit->GetLines()->LoadFromStream(&Stream);
        } catch (const ERTFError&) {
        }
        if (LooksLikeRTF(Input) && !(Edit->GetDocument() == Kept)) fuzz::Fail("a refused file changed the rich edit");
        if (!(Edit->GetDocument() == Kept)) Edit->SetDocument(Kept);
        return 0;
    }
    if (Read.Runs.empty() || Read.Runs.front().Start != 0) fuzz::Fail("a read document's runs do not start at 0");
    if (Read.Paragraphs.size() != static_cast<std::size_t>(std::count(Read.Text.begin(), Read.Text.end(), '\n')) + 1)
        fuzz::Fail("a read document has not one paragraph format per paragraph");
    const String Written = WriteRTF(Read);
    if (!(ReadRTF(Written, TRichCharFormat{}) == Read)) fuzz::Fail("a document read back differs from the one written");
    return 0;
}
