// Loading a 1 MB RTF file: the reader alone, and a rich edit's Lines loaded from a stream (read,
// checked, put in place as the control's text and formats), beside the floor of reading the same
// bytes into a std::string and counting its paragraphs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "platform/comctrls_richedit.h"
#include "platform/streams.h"
#include "platform/winsys.h"

namespace {

// Paragraphs of plain, bold, italic and coloured runs, some centred or bulleted, about 1 MB of RTF.
const String& MegabyteOfRTF() {
    static const String Data = [] {
        TRichDocument D;
        TRichCharFormat Plain, Bold, Italic, Red;
        Bold.Style = {fsBold};
        Italic.Style = {fsItalic};
        Red.Color = clRed;
        const TRichCharFormat* Formats[] = {&Plain, &Bold, &Italic, &Red};
        TRichParaFormat Centred, Bullet;
        Centred.Alignment = taCenter;
        Bullet.Numbering = nsBullet;
        String Out;
        for (Integer Para = 0; Out.size() < (1u << 20); ++Para) {
            D.Text.clear();
            D.Runs.clear();
            D.Paragraphs.clear();
            for (Integer P = 0; P < 100; ++P, ++Para) {
                if (P) D.Text += "\r\n";
                for (Integer Run = 0; Run < 4; ++Run) {
                    D.Runs.push_back({static_cast<Integer>(D.Text.size()), *Formats[(Para + Run) % 4]});
                    D.Text += "The quick brown fox jumps over the lazy dog {" + IntToStr(Para) + "} ";
                }
                D.Paragraphs.push_back(Para % 7 == 0 ? Centred : Para % 5 == 0 ? Bullet : TRichParaFormat{});
            }
            String Part = WriteRTF(D);
            // One document: the parts' bodies joined inside the first part's header.
            if (Out.empty()) Out = Part.substr(0, Part.rfind('}'));
            else Out += "\\par " + Part.substr(Part.find("\\pard"), Part.rfind('}') - Part.find("\\pard"));
        }
        return Out + "}";
    }();
    return Data;
}

void BM_ReadRTF(benchmark::State& state) {
    const String& Data = MegabyteOfRTF();
    for (auto _ : state) benchmark::DoNotOptimize(ReadRTF(Data, TRichCharFormat{}).Text.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Data.size()));
}
BENCHMARK(BM_ReadRTF)->Unit(benchmark::kMillisecond);

void BM_RichEditLoadsFromAStream(benchmark::State& state) {
    ResetWindowSystem();
    const String& Data = MegabyteOfRTF();
    auto* Edit = new TRichEdit(nullptr);
    Edit->SetBounds(0, 0, 400, 300);
    for (auto _ : state) {
        TStringStream Stream(Data);
        Edit->GetLines()->LoadFromStream(&Stream);
        benchmark::DoNotOptimize(Edit->GetDocument().Runs.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Data.size()));
    Edit->Free();
    ResetWindowSystem();
}
BENCHMARK(BM_RichEditLoadsFromAStream)->Unit(benchmark::kMillisecond);

// The floor: the bytes copied out of a stream into a string, and the paragraph marks counted.
void BM_Baseline_BytesIntoAStringCountingParagraphs(benchmark::State& state) {
    const String& Data = MegabyteOfRTF();
    for (auto _ : state) {
        TStringStream Stream(Data);
        std::string Bytes(static_cast<std::size_t>(Stream.GetSize()), '\0');
        Stream.ReadBuffer(Bytes.data(), static_cast<Integer>(Bytes.size()));
        std::size_t Paragraphs = 1;
        for (std::size_t At = Bytes.find("\\par"); At != std::string::npos; At = Bytes.find("\\par", At + 4))
            Paragraphs += Bytes.compare(At, 5, "\\pard") != 0;
        benchmark::DoNotOptimize(Paragraphs);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Data.size()));
}
BENCHMARK(BM_Baseline_BytesIntoAStringCountingParagraphs)->Unit(benchmark::kMillisecond);

}  // namespace
