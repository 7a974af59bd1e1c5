// Connections: one property copy fired by a source event beside the hand-written handler that does
// the same, and loading forms whose connections all start, per connection, at three sizes.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "adapters/zelsystem.h"
#include "connections/zelconlist.h"
#include "connections/zelp2p.h"
#include "package/zelpackage.h"
#include "platform/classreg.h"
#include "platform/streams.h"

namespace {

class TBenchEdit : public TComponent {
    ZEL_CLASS(TBenchEdit, TComponent)
public:
    explicit TBenchEdit(TComponent* AOwner) : TComponent(AOwner) {}
    const String& GetText() const noexcept { return FText; }
    void SetText(const String& Value) {
        if (Value == FText) return;
        FText = Value;
        if (FOnChange) FOnChange(this);
    }
    TNotifyEvent GetOnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) noexcept { FOnChange = Value; }

private:
    String FText;
    TNotifyEvent FOnChange;
};

class TBenchLabel : public TComponent {
    ZEL_CLASS(TBenchLabel, TComponent)
public:
    explicit TBenchLabel(TComponent* AOwner) : TComponent(AOwner) {}
    const String& GetCaption() const noexcept { return FCaption; }
    void SetCaption(const String& Value) { FCaption = Value; }

private:
    String FCaption;
};

class TBenchEditClassInfo : public TzelAdapter<TBenchEditClassInfo, TBenchEdit, TObjectClassInfo> {
    ZEL_CLASS(TBenchEditClassInfo, TObjectClassInfo)
public:
    static constexpr TzelCompact Descriptors{.Properties = "Text rw", .Events = "OnChange(Sender)"};
    static void Members(TzelMembers<TBenchEditClassInfo, TBenchEdit>& m) {
        m.Property<&TBenchEdit::GetText, &TBenchEdit::SetText>("Text");
        m.Event<&TBenchEdit::GetOnChange, &TBenchEdit::SetOnChange>("OnChange");
    }
};

class TBenchLabelClassInfo : public TzelAdapter<TBenchLabelClassInfo, TBenchLabel, TObjectClassInfo> {
    ZEL_CLASS(TBenchLabelClassInfo, TObjectClassInfo)
public:
    static constexpr TzelCompact Descriptors{.Properties = "Caption rw"};
    static void Members(TzelMembers<TBenchLabelClassInfo, TBenchLabel>& m) {
        m.Property<&TBenchLabel::GetCaption, &TBenchLabel::SetCaption>("Caption");
    }
};

// Writes the components it owns, except those a list writes as its children.
class TBenchForm : public TComponent {
    ZEL_CLASS(TBenchForm, TComponent)
public:
    explicit TBenchForm(TComponent* AOwner) : TComponent(AOwner) {}

protected:
    void GetChildren(TGetChildProc Proc, TComponent*) override {
        for (Integer i = 0; i < GetComponentCount(); ++i)
            if (TComponent* c = GetComponents(i); !c->HasParent()) Proc(c);
    }
};

void Setup() {
    static const bool done = [] {
        LoadZELPackage();
        TzelClassRegistry::RegisterClass("TBenchEdit", TBenchEditClassInfo::StaticClass());
        TzelClassRegistry::RegisterClass("TBenchLabel", TBenchLabelClassInfo::StaticClass());
        RegisterClasses({TBenchForm::StaticClass(), TBenchEdit::StaticClass(), TBenchLabel::StaticClass()});
        return true;
    }();
    (void)done;
}

const String Texts[2] = {"first value", "second value"};

// Edit.Text -> Label.Caption on Edit.OnChange: interceptor, listener, read, write.
void BM_P2PCopyOnSourceEvent(benchmark::State& state) {
    Setup();
    TBenchForm form(nullptr);
    auto* edit = new TBenchEdit(&form);
    auto* label = new TBenchLabel(&form);
    auto* list = new TzelConnectionList(&form);
    auto* c = new TzelP2PConnection(&form);
    c->SetConnectionList(list);
    c->SetSource(edit);
    c->SetTarget(label);
    c->SetSourceProperty("Text");
    c->SetTargetProperty("Caption");
    c->SetSourceEvent("OnChange");
    if (!c->Connect()) state.SkipWithError("not connected");
    std::size_t i = 0;
    for (auto _ : state) {
        edit->SetText(Texts[i ^= 1]);
        benchmark::DoNotOptimize(label->GetCaption().data());
    }
    if (label->GetCaption() != edit->GetText()) state.SkipWithError("not copied");
}
BENCHMARK(BM_P2PCopyOnSourceEvent);

// The same copy written by hand as the edit's OnChange handler.
void BM_P2PCopyOnSourceEvent_Baseline_Handler(benchmark::State& state) {
    struct Handler {
        TBenchEdit* Edit;
        TBenchLabel* Label;
        void Change(TObject*) { Label->SetCaption(Edit->GetText()); }
    };
    TBenchForm form(nullptr);
    auto* edit = new TBenchEdit(&form);
    auto* label = new TBenchLabel(&form);
    Handler handler{edit, label};
    edit->SetOnChange(TNotifyEvent::Bind<&Handler::Change>(&handler));
    std::size_t i = 0;
    for (auto _ : state) {
        edit->SetText(Texts[i ^= 1]);
        benchmark::DoNotOptimize(label->GetCaption().data());
    }
}
BENCHMARK(BM_P2PCopyOnSourceEvent_Baseline_Handler);

// A stored form of N edits and N labels, and, when Connected, a list of N connections, each
// copying one edit into one label on its OnChange.
TMemoryStream& StoredForm(Integer N, bool Connected) {
    static std::map<std::pair<Integer, bool>, TMemoryStream*> forms;
    TMemoryStream*& stream = forms[{N, Connected}];
    if (stream) return *stream;
    Setup();
    TBenchForm form(nullptr);
    form.SetName("BenchForm");
    std::vector<TBenchEdit*> edits;
    std::vector<TBenchLabel*> labels;
    for (Integer i = 0; i < N; ++i) {
        edits.push_back(new TBenchEdit(&form));
        edits.back()->SetName("Edit" + IntToStr(i));
        labels.push_back(new TBenchLabel(&form));
        labels.back()->SetName("Label" + IntToStr(i));
    }
    if (Connected) {
        auto* list = new TzelConnectionList(&form);
        list->SetName("ConnectionList1");
        for (Integer i = 0; i < N; ++i) {
            auto* c = new TzelP2PConnection(&form);
            c->SetName("Connection" + IntToStr(i));
            c->SetConnectionList(list);
            c->SetSource(edits[static_cast<std::size_t>(i)]);
            c->SetTarget(labels[static_cast<std::size_t>(i)]);
            c->SetSourceProperty("Text");
            c->SetTargetProperty("Caption");
            c->SetSourceEvent("OnChange");
        }
    }
    stream = new TMemoryStream;
    stream->WriteComponent(&form);
    return *stream;
}

void SetPerConnection(benchmark::State& state) {
    state.counters["per_connection"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

TComponent* Load(TMemoryStream& Stored) {
    TMemoryStream in;
    in.WriteBuffer(Stored.GetMemory(), Stored.GetSize());
    in.SetPosition(0);
    return in.ReadComponent(nullptr);
}

// Reading the form (list Loaded connects every connection, each copying once), then freeing it
// outside the timing.
void BM_LoadAndConnectForm(benchmark::State& state) {
    TMemoryStream& stored = StoredForm(static_cast<Integer>(state.range(0)), true);
    for (auto _ : state) {
        TComponent* form = Load(stored);
        state.PauseTiming();
        if (TzelClassRegistry::LiveAdapterCount() < 2 * state.range(0)) state.SkipWithError("not connected");
        form->Free();
        state.ResumeTiming();
    }
    SetPerConnection(state);
}
BENCHMARK(BM_LoadAndConnectForm)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same edits and labels without the connections: what the connections add is the difference.
void BM_LoadAndConnectForm_Baseline_NoConnections(benchmark::State& state) {
    TMemoryStream& stored = StoredForm(static_cast<Integer>(state.range(0)), false);
    for (auto _ : state) {
        TComponent* form = Load(stored);
        state.PauseTiming();
        form->Free();
        state.ResumeTiming();
    }
    SetPerConnection(state);
}
BENCHMARK(BM_LoadAndConnectForm_Baseline_NoConnections)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same edits and labels, each given its adapter as the connections would: what is left of
// the difference to the connected form is the connections' own cost.
void BM_LoadAndConnectForm_Baseline_AdaptersOnly(benchmark::State& state) {
    TMemoryStream& stored = StoredForm(static_cast<Integer>(state.range(0)), false);
    for (auto _ : state) {
        TComponent* form = Load(stored);
        for (Integer i = 0; i < form->GetComponentCount(); ++i)
            benchmark::DoNotOptimize(TzelClassRegistry::GetClassInfo(form->GetComponents(i)));
        state.PauseTiming();
        form->Free();
        state.ResumeTiming();
    }
    SetPerConnection(state);
}
BENCHMARK(BM_LoadAndConnectForm_Baseline_AdaptersOnly)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Freeing a loaded, connected form: every connection ends its subscriptions, every adapter goes.
// The baseline frees the same form without connections but with its adapters.
void BM_DestroyConnectedForm(benchmark::State& state) {
    TMemoryStream& stored = StoredForm(static_cast<Integer>(state.range(0)), true);
    for (auto _ : state) {
        state.PauseTiming();
        TComponent* form = Load(stored);
        state.ResumeTiming();
        form->Free();
    }
    SetPerConnection(state);
}
BENCHMARK(BM_DestroyConnectedForm)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DestroyConnectedForm_Baseline_AdaptersOnly(benchmark::State& state) {
    TMemoryStream& stored = StoredForm(static_cast<Integer>(state.range(0)), false);
    for (auto _ : state) {
        state.PauseTiming();
        TComponent* form = Load(stored);
        for (Integer i = 0; i < form->GetComponentCount(); ++i) TzelClassRegistry::GetClassInfo(form->GetComponents(i));
        state.ResumeTiming();
        form->Free();
    }
    SetPerConnection(state);
}
BENCHMARK(BM_DestroyConnectedForm_Baseline_AdaptersOnly)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
