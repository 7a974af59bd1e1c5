// The event-driven connections, each beside the hand-written handler that does the same: an
// event-to-property firing that writes an event parameter into a property, and an
// event-to-method firing that calls a method with two bound arguments (a constant and an event
// parameter) and writes them back afterwards.
#include <benchmark/benchmark.h>

#include "adapters/zelsystem.h"
#include "connections/zele2m.h"
#include "connections/zele2p.h"
#include "package/zelpackage.h"

namespace {

using TValueEvent = TClosure<void(TObject* Sender, Integer Index, const String& Value)>;

class TE2XSource : public TComponent {
    ZEL_CLASS(TE2XSource, TComponent)
public:
    explicit TE2XSource(TComponent* AOwner) : TComponent(AOwner) {}
    void Emit(Integer Index, const String& Value) {
        // An unassigned event is skipped, so Emit may run before anything is attached. The source
        // passes itself as Sender.
        if (FOnValue) FOnValue(this, Index, Value);
    }
    // Public because the adapter takes its address as a member pointer and the handler benchmarks
    // assign a closure to it directly.
    TValueEvent FOnValue;
};

class TE2XTarget : public TComponent {
    ZEL_CLASS(TE2XTarget, TComponent)
public:
    explicit TE2XTarget(TComponent* AOwner) : TComponent(AOwner) {}
    const String& GetCaption() const noexcept { return FCaption; }
    void SetCaption(const String& Value) { FCaption = Value; }
    // Stores both arguments, so the check after the loop can tell whether each one arrived.
    void Put(Integer Index, const String& Value) {
        FIndex = Index;
        FCaption = Value;
    }
    Integer FIndex = 0;

private:
    String FCaption;
};

class TE2XSourceClassInfo : public TzelAdapter<TE2XSourceClassInfo, TE2XSource, TObjectClassInfo> {
    ZEL_CLASS(TE2XSourceClassInfo, TObjectClassInfo)
public:
    // The event and its third parameter are looked up by these spellings in SetSourceEvent and
    // SetValueEventParameter, so a rename here has to be repeated there and in Members.
    static constexpr TzelCompact Descriptors{.Events = "OnValue(Sender,Index,Value)"};
    static void Members(TzelMembers<TE2XSourceClassInfo, TE2XSource>& m) { m.Event<&TE2XSource::FOnValue>("OnValue"); }
};

class TE2XTargetClassInfo : public TzelAdapter<TE2XTargetClassInfo, TE2XTarget, TObjectClassInfo> {
    ZEL_CLASS(TE2XTargetClassInfo, TObjectClassInfo)
public:
    // The order of the names in Put matters: the benchmark binds item 0 as Index and item 1 as
    // Value.
    static constexpr TzelCompact Descriptors{.Properties = "Caption rw", .Methods = "Put(Index,Value)"};
    static void Members(TzelMembers<TE2XTargetClassInfo, TE2XTarget>& m) {
        m.Property<&TE2XTarget::GetCaption, &TE2XTarget::SetCaption>("Caption");
        m.Method<&TE2XTarget::Put>("Put");
    }
};

void Setup() {
    // The static local runs the lambda on the first call only. Google Benchmark may enter a
    // benchmark function several times while it settles the iteration count, and two benchmarks
    // call Setup, yet the classes are registered once.
    static const bool done = [] {
        LoadZELPackage();
        TzelClassRegistry::RegisterClass("TE2XSource", TE2XSourceClassInfo::StaticClass());
        TzelClassRegistry::RegisterClass("TE2XTarget", TE2XTargetClassInfo::StaticClass());
        return true;
    }();
    (void)done;
}

// Two different texts, so that a firing always brings a value other than the one before it.
const String Values[2] = {"first value", "second value"};

// Its methods take the parameters of TValueEvent so that they can be bound to it. Target is
// borrowed, and the closure is bound to the handler's address, so the handler has to outlive the
// firings.
struct THandler {
    TE2XTarget* Target;
    void SetCaption(TObject*, Integer, const String& Value) { Target->SetCaption(Value); }
    // Drops the event's Index and passes 1, the same value the connection gets from its constant.
    void Put(TObject*, Integer, const String& Value) { Target->Put(1, Value); }
};

// Source.OnValue -> Target.Caption := Value: interceptor, listener, parameter value, write.
void BM_E2PEventParameterIntoProperty(benchmark::State& state) {
    Setup();
    TComponent form(nullptr);
    auto* source = new TE2XSource(&form);
    auto* target = new TE2XTarget(&form);
    auto* c = new TzelE2PConnection(&form);
    c->SetSource(source);
    c->SetTarget(target);
    c->SetSourceEvent("OnValue");
    c->SetTargetProperty("Caption");
    c->SetValueOptions(voEventProperty);
    c->SetValueEventParameter("Value");
    // SkipWithError does not leave the function; it marks the run as failed, and the timed loop
    // below then makes no iterations.
    if (!c->Connect()) state.SkipWithError("not connected");
    std::size_t i = 0;
    for (auto _ : state) {
        // The index flips before use: from 0 the first firing sends Values[1], the second
        // Values[0], and so on. After the loop i still names the text sent last.
        source->Emit(2, Values[i ^= 1]);
        benchmark::DoNotOptimize(target->GetCaption().data());
    }
    // Checked once, outside the timing: after three firings i is 1, so Caption has to be "second
    // value".
    if (target->GetCaption() != Values[i]) state.SkipWithError("not written");
}
BENCHMARK(BM_E2PEventParameterIntoProperty);

void BM_E2PEventParameterIntoProperty_Baseline_Handler(benchmark::State& state) {
    TComponent form(nullptr);
    auto* source = new TE2XSource(&form);
    auto* target = new TE2XTarget(&form);
    THandler handler{target};
    // No Setup is needed here, since the closure calls the handler without the class registry or
    // an adapter.
    source->FOnValue = TValueEvent::Bind<&THandler::SetCaption>(&handler);
    std::size_t i = 0;
    for (auto _ : state) {
        source->Emit(2, Values[i ^= 1]);
        benchmark::DoNotOptimize(target->GetCaption().data());
    }
}
BENCHMARK(BM_E2PEventParameterIntoProperty_Baseline_Handler);

// Source.OnValue -> Target.Put(Index := '1', Value := event's Value): both arguments filled,
// the method invoked through the adapter, the event-bound argument written back.
void BM_E2MTwoBoundArguments(benchmark::State& state) {
    Setup();
    TComponent form(nullptr);
    auto* source = new TE2XSource(&form);
    auto* target = new TE2XTarget(&form);
    auto* c = new TzelE2MConnection(&form);
    c->SetSource(source);
    c->SetTarget(target);
    c->SetSourceEvent("OnValue");
    c->SetTargetMethod("Put");
    TzelParameterConnections* bindings = c->GetTargetMethodParameters();
    if (bindings->GetCount() != 2) state.SkipWithError("no bindings");
    // The constant is given as text, while Put takes an Integer, so this binding also covers the
    // conversion to 1.
    bindings->GetItem(0)->SetConstant("1");
    bindings->GetItem(1)->SetOptions(voEventProperty);
    bindings->GetItem(1)->SetEventParameter("Value");
    if (!c->Connect()) state.SkipWithError("not connected");
    std::size_t i = 0;
    for (auto _ : state) {
        source->Emit(2, Values[i ^= 1]);
        benchmark::DoNotOptimize(target->GetCaption().data());
    }
    // Emit passes 2 as its Index, so an FIndex of 1 shows that the constant was used and not the
    // event's own Index. Caption covers the other argument.
    if (target->GetCaption() != Values[i] || target->FIndex != 1) state.SkipWithError("not called");
}
BENCHMARK(BM_E2MTwoBoundArguments);

void BM_E2MTwoBoundArguments_Baseline_Handler(benchmark::State& state) {
    TComponent form(nullptr);
    auto* source = new TE2XSource(&form);
    auto* target = new TE2XTarget(&form);
    THandler handler{target};
    source->FOnValue = TValueEvent::Bind<&THandler::Put>(&handler);
    std::size_t i = 0;
    for (auto _ : state) {
        source->Emit(2, Values[i ^= 1]);
        benchmark::DoNotOptimize(target->GetCaption().data());
    }
}
BENCHMARK(BM_E2MTwoBoundArguments_Baseline_Handler);

}  // namespace
