// The drawing hot paths of the Graphics unit, each beside the direct C++ beneath it: text through
// the canvas and through the drawing layer's own call, a 100 x 100 fill through the canvas, the
// drawing layer and a plain loop over pixels, and a pixel read through the canvas and from memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/graphics.h"

namespace {

constexpr const char* Text20 = "The quick brown fox!";  // 20 characters

struct TBitmapFixture {
    TBitmap* Bitmap = new TBitmap;
    TBitmapFixture() {
        Bitmap->SetSize(200, 120);
        Bitmap->GetCanvas()->GetBrush()->SetStyle(bsClear);
    }
    ~TBitmapFixture() { Bitmap->Free(); }
};

void BM_CanvasTextOut(benchmark::State& state) {
    TBitmapFixture F;
    TCanvas* C = F.Bitmap->GetCanvas();
    for (auto _ : state) C->TextOut(4, 4, Text20);
}
BENCHMARK(BM_CanvasTextOut);

void BM_DirectTextOut(benchmark::State& state) {
    TSurface* S = CreateSurface(200, 120);
    const HDC DC = CreateSurfaceDC(S, {0, 0}, TRegionData(TRect{0, 0, 200, 120}));
    SetBkMode(DC, TRANSPARENT);
    for (auto _ : state) TextOut(DC, 4, 4, Text20);
    DeleteDC(DC);
    FreeSurface(S);
}
BENCHMARK(BM_DirectTextOut);

void BM_CanvasFillRect100(benchmark::State& state) {
    TBitmapFixture F;
    TCanvas* C = F.Bitmap->GetCanvas();
    C->GetBrush()->SetColor(clRed);
    for (auto _ : state) C->FillRect({10, 10, 110, 110});
}
BENCHMARK(BM_CanvasFillRect100);

void BM_DirectFillRect100(benchmark::State& state) {
    TSurface* S = CreateSurface(200, 120);
    const HDC DC = CreateSurfaceDC(S, {0, 0}, TRegionData(TRect{0, 0, 200, 120}));
    const HBRUSH Brush = CreateSolidBrush(0x0000FF);
    for (auto _ : state) FillRect(DC, {10, 10, 110, 110}, Brush);
    DeleteObject(Brush);
    DeleteDC(DC);
    FreeSurface(S);
}
BENCHMARK(BM_DirectFillRect100);

void BM_PlainFill100(benchmark::State& state) {
    std::vector<std::uint32_t> Pixels(200 * 120, 0xFFFFFFFF);
    for (auto _ : state) {
        for (int Y = 10; Y < 110; ++Y) std::fill_n(&Pixels[std::size_t(Y) * 200 + 10], 100, 0xFFFF0000u);
        benchmark::DoNotOptimize(Pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainFill100);

void BM_CanvasPixelsRead(benchmark::State& state) {
    TBitmapFixture F;
    TCanvas* C = F.Bitmap->GetCanvas();
    Integer X = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(C->GetPixels(X, 50));
        X = (X + 1) % 200;
    }
}
BENCHMARK(BM_CanvasPixelsRead);

void BM_PlainPixelRead(benchmark::State& state) {
    std::vector<std::uint32_t> Pixels(200 * 120, 0xFFFFFFFF);
    std::size_t X = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Pixels[50 * 200 + X] & 0xFFFFFF);
        X = (X + 1) % 200;
    }
}
BENCHMARK(BM_PlainPixelRead);

}  // namespace
