// Adding 100,000 nodes to a shown tree view inside BeginUpdate/EndUpdate (a thousand top-level
// nodes of 99 children each, then the one layout at the end), beside pushing the same records into
// a std::vector: what the linked nodes, their item table and the tree's bookkeeping cost per node;
// and nodes added one by one outside an update.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/comctrls.h"

namespace {

constexpr Integer Parents = 1000;
constexpr Integer ChildrenEach = 99;

// What a node holds, as a plain record.
struct TRecord {
    String Text;
    void* Data;
    Integer Parent;  // index of the parent record, -1 at the top
};

String NodeText(Integer I) { return "Node " + IntToStr(I); }

// A tree view in a windowed root of a fresh window system, freed with it.
struct THostedTree {
    THostedTree() {
        ResetWindowSystem();
        Root = new TWinControl(nullptr);
        Root->SetBounds(0, 0, 400, 300);
        Root->HandleNeeded();
        Tree = new TTreeView(Root);
        Tree->SetParent(Root);
        Tree->SetBounds(0, 0, 300, 280);
    }
    ~THostedTree() {
        Root->Free();
        ResetWindowSystem();
    }
    THostedTree(const THostedTree&) = delete;
    THostedTree& operator=(const THostedTree&) = delete;
    TWinControl* Root;
    TTreeView* Tree;
};

void BM_TreeView_Add100kInUpdate(benchmark::State& state) {
    const THostedTree hosted;
    TTreeNodes* nodes = hosted.Tree->GetItems();
    for (auto _ : state) {
        state.PauseTiming();
        nodes->Clear();
        state.ResumeTiming();
        nodes->BeginUpdate();
        Integer n = 0;
        for (Integer p = 0; p < Parents; ++p) {
            TTreeNode* parent = nodes->AddObject(nullptr, NodeText(n++), nullptr);
            for (Integer c = 0; c < ChildrenEach; ++c) nodes->AddChildObject(parent, NodeText(n++), nullptr);
        }
        nodes->EndUpdate();
        benchmark::DoNotOptimize(nodes->GetCount());
    }
    state.SetItemsProcessed(state.iterations() * Parents * (ChildrenEach + 1));
}
BENCHMARK(BM_TreeView_Add100kInUpdate)->Unit(benchmark::kMillisecond);

// The same nodes added one by one without an update, ten thousand at a time: each add only marks
// the rows stale, so the cost per node stays flat rather than growing with the tree.
void BM_TreeView_Add10kOneByOne(benchmark::State& state) {
    const THostedTree hosted;
    TTreeNodes* nodes = hosted.Tree->GetItems();
    for (auto _ : state) {
        state.PauseTiming();
        nodes->Clear();
        state.ResumeTiming();
        Integer n = 0;
        for (Integer p = 0; p < Parents / 10; ++p) {
            TTreeNode* parent = nodes->AddObject(nullptr, NodeText(n++), nullptr);
            for (Integer c = 0; c < ChildrenEach; ++c) nodes->AddChildObject(parent, NodeText(n++), nullptr);
        }
        benchmark::DoNotOptimize(nodes->GetCount());
    }
    state.SetItemsProcessed(state.iterations() * Parents / 10 * (ChildrenEach + 1));
}
BENCHMARK(BM_TreeView_Add10kOneByOne)->Unit(benchmark::kMillisecond);

void BM_Direct_VectorOf100kRecords(benchmark::State& state) {
    std::vector<TRecord> records;
    for (auto _ : state) {
        state.PauseTiming();
        records = {};
        state.ResumeTiming();
        Integer n = 0;
        for (Integer p = 0; p < Parents; ++p) {
            const auto parent = static_cast<Integer>(records.size());
            records.push_back({NodeText(n++), nullptr, -1});
            for (Integer c = 0; c < ChildrenEach; ++c) records.push_back({NodeText(n++), nullptr, parent});
        }
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(state.iterations() * Parents * (ChildrenEach + 1));
}
BENCHMARK(BM_Direct_VectorOf100kRecords)->Unit(benchmark::kMillisecond);

}  // namespace
