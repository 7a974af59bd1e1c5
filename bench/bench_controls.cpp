// The Controls unit's hot paths beside direct C++ baselines: realigning a thousand aligned
// children, making (and freeing) a thousand controls in a parent, and making them with their
// adapters as a script first touching each control does.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/zelregistry.h"
#include "package/zelpackage.h"
#include "platform/controls.h"

namespace {

constexpr Integer ChildCount = 1000;

// The baseline of a realignment: the same rectangles worked out in a plain loop.
void BM_AlignBaselineLoop(benchmark::State& state) {
    std::vector<TRect> Rects(ChildCount);
    for (auto _ : state) {
        Integer Top = 0;
        for (TRect& R : Rects) {
            R = Bounds(0, Top, 800, 3);
            Top += 3;
        }
        benchmark::DoNotOptimize(Rects.data());
    }
    state.SetItemsProcessed(state.iterations() * ChildCount);
}
BENCHMARK(BM_AlignBaselineLoop);

void BM_RealignThousandChildren(benchmark::State& state) {
    ResetWindowSystem();
    auto* Root = new TWinControl(nullptr);
    Root->SetBounds(0, 0, 800, 600);
    Root->DisableAlign();
    for (Integer I = 0; I < ChildCount; ++I) {
        auto* C = new TGraphicControl(Root);
        C->SetBounds(0, I * 3, 10, 3);
        C->SetAlign(I % 2 ? alTop : alLeft);
        C->SetParent(Root);
    }
    Root->EnableAlign();
    Integer Width = 800;
    for (auto _ : state) {
        Width = Width == 800 ? 801 : 800;  // a new size, so every child moves
        Root->SetBounds(0, 0, Width, 600);
    }
    state.SetItemsProcessed(state.iterations() * ChildCount);
    Root->Free();
    ResetWindowSystem();
}
BENCHMARK(BM_RealignThousandChildren);

// The baseline of making controls: objects of the same size made and freed with new and delete.
void BM_CreateBaselineNew(benchmark::State& state) {
    struct TPlain {
        char Bytes[sizeof(TGraphicControl)];
    };
    std::vector<TPlain*> Made(ChildCount);
    for (auto _ : state) {
        for (auto& P : Made) P = new TPlain();
        benchmark::DoNotOptimize(Made.data());
        for (auto* P : Made) delete P;
    }
    state.SetItemsProcessed(state.iterations() * ChildCount);
}
BENCHMARK(BM_CreateBaselineNew);

void BM_CreateThousandControls(benchmark::State& state) {
    ResetWindowSystem();
    auto* Root = new TWinControl(nullptr);
    Root->SetBounds(0, 0, 800, 600);
    Root->HandleNeeded();
    for (auto _ : state) {
        for (Integer I = 0; I < ChildCount; ++I) {
            auto* C = new TGraphicControl(Root);
            C->SetBounds(I % 700, I % 500, 20, 10);
            C->SetParent(Root);
        }
        Root->DestroyComponents();
    }
    state.SetItemsProcessed(state.iterations() * ChildCount);
    Root->Free();
    ResetWindowSystem();
}
BENCHMARK(BM_CreateThousandControls);

// The same thousand controls, each with its adapter from the registry (a class lookup, a new
// adapter filled and bound, released again with the control). The baseline is the run above.
void BM_CreateThousandControlsWithAdapters(benchmark::State& state) {
    LoadZELPackage();
    ResetWindowSystem();
    auto* Root = new TWinControl(nullptr);
    Root->SetBounds(0, 0, 800, 600);
    Root->HandleNeeded();
    const Integer LiveBefore = TzelClassRegistry::LiveAdapterCount();
    for (auto _ : state) {
        for (Integer I = 0; I < ChildCount; ++I) {
            auto* C = new TGraphicControl(Root);
            C->SetBounds(I % 700, I % 500, 20, 10);
            C->SetParent(Root);
            benchmark::DoNotOptimize(TzelClassRegistry::GetClassInfo(C));
        }
        Root->DestroyComponents();
    }
    if (TzelClassRegistry::LiveAdapterCount() != LiveBefore) state.SkipWithError("adapters outlived their controls");
    state.SetItemsProcessed(state.iterations() * ChildCount);
    Root->Free();
    ResetWindowSystem();
}
BENCHMARK(BM_CreateThousandControlsWithAdapters);

}  // namespace
