// Reading, writing and calling through an adapter, beside the direct C++ calls they stand for.
#include <benchmark/benchmark.h>

#include <memory>

#include "adapters/zelsystem.h"
#include "package/zelpackage.h"

namespace {

class TWidget : public TObject {
    ZEL_CLASS(TWidget, TObject)
public:
    // Kept out of line, so the direct benchmarks pay for real calls; inlined, a set followed by a
    // get could shrink to almost nothing.
    [[gnu::noinline]] Integer GetWidth() const { return FWidth; }
    [[gnu::noinline]] void SetWidth(Integer v) { FWidth = v; }
    [[gnu::noinline]] const String& GetCaption() const { return FCaption; }
    [[gnu::noinline]] void SetCaption(const String& v) { FCaption = v; }
    [[gnu::noinline]] Integer Sum3(Integer a, Integer b, Integer c) { return a + b + c; }

private:
    Integer FWidth = 0;
    String FCaption;
};

class TWidgetClassInfo : public TzelAdapter<TWidgetClassInfo, TWidget, TObjectClassInfo> {
    ZEL_CLASS(TWidgetClassInfo, TObjectClassInfo)
public:
    // The names here are the same ones that Members binds below, and the three parameters of Sum3
    // are the ones a caller fills by index 0 to 2.
    static constexpr TzelCompact Descriptors{.Properties = "Width rw · Caption rw", .Methods = "Sum3(A,B,C)→"};
    static void Members(TzelMembers<TWidgetClassInfo, TWidget>& m) {
        m.Property<&TWidget::GetWidth, &TWidget::SetWidth>("Width");
        m.Property<&TWidget::GetCaption, &TWidget::SetCaption>("Caption");
        m.Method<&TWidget::Sum3>("Sum3");
    }
};

// Widget is declared before Adapter, so the adapter is destroyed first, while the object it is
// bound to still exists.
struct Fixture {
    TWidget Widget;
    std::unique_ptr<TWidgetClassInfo> Adapter = std::make_unique<TWidgetClassInfo>();
    TzelPropertyInfo* Width;
    TzelPropertyInfo* Caption;
    TzelMethodInfo* Sum3;
    Fixture() {
        Adapter->InitMetaData();
        Adapter->SetOwner(&Widget);
        // Looked up by name once here, so the timed loops measure access through a found info and
        // not the search for it.
        Width = Adapter->FindProperty("Width");
        Caption = Adapter->FindProperty("Caption");
        Sum3 = Adapter->FindMethod("Sum3");
    }
};

void BM_Direct_SetGetInteger(benchmark::State& state) {
    TWidget w;
    Integer i = 0;
    for (auto _ : state) {
        w.SetWidth(++i);
        benchmark::DoNotOptimize(w.GetWidth());
    }
}
BENCHMARK(BM_Direct_SetGetInteger);

void BM_Adapter_SetGetInteger(benchmark::State& state) {
    Fixture f;
    Integer i = 0;
    for (auto _ : state) {
        // The integer is wrapped in a Variant for each write, and that wrapping is part of the
        // measured cost.
        f.Adapter->SetProperty(f.Width, Variant(++i));
        benchmark::DoNotOptimize(f.Adapter->GetProperty(f.Width));
    }
}
BENCHMARK(BM_Adapter_SetGetInteger);

void BM_Direct_SetGetString(benchmark::State& state) {
    TWidget w;
    const String text = "short text";
    for (auto _ : state) {
        w.SetCaption(text);
        // The getter returns a reference, so the copy is made explicitly to have the baseline pay
        // for a string of its own.
        String copy = w.GetCaption();
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_Direct_SetGetString);

void BM_Adapter_SetGetString(benchmark::State& state) {
    Fixture f;
    // Built once before the loop, so making the Variant from the literal is not timed.
    const Variant text("short text");
    for (auto _ : state) {
        f.Adapter->SetProperty(f.Caption, text);
        benchmark::DoNotOptimize(f.Adapter->GetProperty(f.Caption));
    }
}
BENCHMARK(BM_Adapter_SetGetString);

void BM_Direct_Invoke3(benchmark::State& state) {
    TWidget w;
    Integer i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(w.Sum3(++i, 2, 3));
}
BENCHMARK(BM_Direct_Invoke3);

void BM_Adapter_Invoke3(benchmark::State& state) {
    Fixture f;
    Integer i = 0;
    for (auto _ : state) {
        // Arguments and result live in the method info, not in the call: the three values are set
        // first, then the method is invoked, then the result is read from the same info. The first
        // round gives 1 + 2 + 3 = 6.
        f.Sum3->GetArgs(0)->SetValue(Variant(++i));
        f.Sum3->GetArgs(1)->SetValue(Variant(Integer(2)));
        f.Sum3->GetArgs(2)->SetValue(Variant(Integer(3)));
        f.Adapter->InvokeMethod(f.Sum3);
        benchmark::DoNotOptimize(f.Sum3->GetResult());
    }
}
BENCHMARK(BM_Adapter_Invoke3);

}  // namespace
