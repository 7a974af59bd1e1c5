// The list view's hot path beside a direct C++ baseline: a virtual list of a million items scrolled
// from top to bottom a page at a time, each page's items fetched through OnData as painting fetches
// them (the pixels are left out: drawing text is the Graphics benchmarks' matter), against filling a
// std::vector with the same captions.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/comctrls.h"
#include "platform/winsys.h"

namespace {

constexpr Integer ItemCount = 1'000'000;

String CaptionOf(Integer Index) { return "Item " + std::to_string(Index); }

void BM_ListViewCaptionsBaselineVector(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<String> Captions;
        Captions.reserve(ItemCount);
        for (Integer I = 0; I < ItemCount; ++I) Captions.push_back(CaptionOf(I));
        benchmark::DoNotOptimize(Captions.data());
    }
    state.SetItemsProcessed(state.iterations() * ItemCount);
}
BENCHMARK(BM_ListViewCaptionsBaselineVector)->Unit(benchmark::kMillisecond);

// Fills the virtual list's one item for the index asked.
class TFiller : public TObject {
    ZEL_CLASS(TFiller, TObject)
public:
    void Data(TObject*, TListItem* Item) { Item->SetCaption(CaptionOf(Item->GetIndex())); }
};

void BM_ListViewScrollVirtualMillion(benchmark::State& state) {
    ResetWindowSystem();
    TFiller Filler;
    auto* Root = new TWinControl(nullptr);
    Root->SetBounds(0, 0, 420, 620);
    Root->HandleNeeded();
    auto* View = new TListView(Root);
    View->SetParent(Root);
    View->SetBounds(0, 0, 400, 600);
    View->SetViewStyle(vsReport);
    View->GetColumns()->Add()->SetWidth(200);
    View->SetOwnerData(true);
    View->SetOnData(TLVOwnerDataEvent::Bind<&TFiller::Data>(&Filler));
    View->GetItems()->SetCount(ItemCount);
    const Integer Rows = View->GetVisibleRowCount();
    const Integer Page = Rows * View->RowHeight();
    for (auto _ : state) {
        View->Scroll(0, -View->GetViewOrigin().Y);
        Integer Seen = 0;
        for (;;) {
            const Integer Top = View->GetTopItem()->GetIndex();
            for (Integer I = Top; I < Top + Rows && I < ItemCount; ++I)
                benchmark::DoNotOptimize(View->GetItems()->GetItem(I)->GetCaption().size());
            Seen = Top + Rows;
            if (Seen >= ItemCount) break;
            View->Scroll(0, Page);
        }
        benchmark::DoNotOptimize(Seen);
    }
    state.SetItemsProcessed(state.iterations() * ItemCount);
    Root->Free();
    ResetWindowSystem();
}
BENCHMARK(BM_ListViewScrollVirtualMillion)->Unit(benchmark::kMillisecond);

}  // namespace
