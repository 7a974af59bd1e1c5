// The reflection core's hot paths, each beside the direct C++ it stands for.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/zelcommon.h"

namespace {

// An adapter described by strings alone, with no getters or setters bound. Each override calls the
// inherited one first, then adds its own entries.
class TBenchAdapter : public TzelClassInfo {
    ZEL_CLASS(TBenchAdapter, TzelClassInfo)
public:
    TBenchAdapter() = default;
    void DefineZELProperties(TList* List) override {
        inherited::DefineZELProperties(List);
        // The adjacent literals join into one string, so each piece but the last must end in the
        // "::" separator. An entry gives name, flags joined by "..", visibility, parameter count
        // and then that many parameter names: Tag has 0 and no name after it, Items has 1 followed
        // by Index.
        ReadZELProperties(
            "Define::Self::psReadable::pvPublic::0::Define::Name::psReadable..psWritable::pvPublished::0::"
            "Define::Tag::psReadable..psWritable::pvPublished::0::"
            "Define::Items::psReadable..psWritable..psIndexed::pvPublic::1::Index");
    }
    void DefineZELMethods(TList* List) override {
        inherited::DefineZELMethods(List);
        // Method entries have neither the Define word nor a visibility: name, kind, count,
        // parameter names. InheritsFrom has a count of 1, so AClass belongs to it.
        ReadZELMethods("Free::msProcedure::0::ClassName::msFunction::0::InheritsFrom::msFunction::1::AClass");
    }
    void DefineZELEvents(TList* List) override {
        inherited::DefineZELEvents(List);
        // Two events, so that BM_FireEvent can add listeners to one that it does not fire.
        ReadZELEvents("Define::OnChange::pvPublic::1::Sender::Define::OnClick::pvPublished::1::Sender");
    }
};

class TBenchObject : public TObject {
    ZEL_CLASS(TBenchObject, TObject)
public:
    TBenchObject() = default;
};

constexpr int RegisteredNames = 2000;

// Registered once: the root name, then many more, as a loaded package has.
const std::vector<std::string>& Names() {
    // A function-local static, so the registrations run on the first call and not again, whichever
    // benchmark comes first.
    static const std::vector<std::string> names = [] {
        zelcommon_Initialization();
        std::vector<std::string> result;
        // TBenchObject is not registered under its own name; this entry for its base class is
        // there for it. The name is left out of the result, so the lookup benchmarks cycle through
        // the 2000 numbered names.
        TzelClassRegistry::RegisterClass("TObject", TBenchAdapter::StaticClass());
        for (int i = 0; i < RegisteredNames; ++i) {
            result.push_back("TBenchRegisteredClass" + std::to_string(i));
            TzelClassRegistry::RegisterClass(result.back(), TBenchAdapter::StaticClass());
        }
        return result;
    }();
    return names;
}

void BM_FindClassInfo(benchmark::State& state) {
    const auto& names = Names();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TzelClassRegistry::FindClassInfo(names[i]));
        // Moving on to another name each time keeps the loop from measuring one entry that stays
        // in the cache.
        if (++i == names.size()) i = 0;
    }
}
BENCHMARK(BM_FindClassInfo);

void BM_FindClassInfo_Baseline_UnorderedMap(benchmark::State& state) {
    const auto& names = Names();
    std::unordered_map<std::string, TClass> map;
    for (const auto& name : names) map.emplace(name, TBenchAdapter::StaticClass());
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(names[i]));
        if (++i == names.size()) i = 0;
    }
}
BENCHMARK(BM_FindClassInfo_Baseline_UnorderedMap);

constexpr int AdaptedObjects = 10000;

void BM_GetClassInfo_Known(benchmark::State& state) {
    // Called for its registrations; the returned names are not needed here.
    Names();
    std::vector<std::unique_ptr<TBenchObject>> objects;
    for (int i = 0; i < AdaptedObjects; ++i) {
        objects.push_back(std::make_unique<TBenchObject>());
        // This first request is made outside the timing, so the loop below asks for objects that
        // have been through GetClassInfo once already.
        TzelClassRegistry::GetClassInfo(objects.back().get());
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TzelClassRegistry::GetClassInfo(objects[i].get()));
        if (++i == objects.size()) i = 0;
    }
}
BENCHMARK(BM_GetClassInfo_Known);

void BM_GetClassInfo_Known_Baseline_UnorderedMap(benchmark::State& state) {
    std::vector<std::unique_ptr<TBenchObject>> objects;
    std::unordered_map<TObject*, TzelClassInfo*> map;
    // One adapter serves as the value for all 10000 keys, since the loop looks up pointers and
    // does not use what they point to.
    TzelClassInfo adapter;
    for (int i = 0; i < AdaptedObjects; ++i) {
        objects.push_back(std::make_unique<TBenchObject>());
        map.emplace(objects.back().get(), &adapter);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(objects[i].get()));
        if (++i == objects.size()) i = 0;
    }
}
BENCHMARK(BM_GetClassInfo_Known_Baseline_UnorderedMap);

// A new object: the adapter is made, filled from its descriptors, bound, watched, and discarded
// when the object goes.
void BM_GetClassInfo_New(benchmark::State& state) {
    Names();
    for (auto _ : state) {
        // Making and freeing the object is timed here and in the baseline alike, so it does not
        // account for the difference between them.
        auto* object = new TBenchObject();
        benchmark::DoNotOptimize(TzelClassRegistry::GetClassInfo(object));
        object->Free();
    }
}
BENCHMARK(BM_GetClassInfo_New);

// The same work written directly: make and fill the adapter, bind it, record it, release it.
void BM_GetClassInfo_New_Baseline_Direct(benchmark::State& state) {
    std::unordered_map<TObject*, TzelClassInfo*> map;
    for (auto _ : state) {
        auto* object = new TBenchObject();
        auto* adapter = new TBenchAdapter();
        adapter->InitMetaData();
        adapter->SetOwner(object);
        map.emplace(object, adapter);
        benchmark::DoNotOptimize(adapter);
        // The entry is erased before the adapter is freed, so the map does not hold a dangling
        // pointer, and the adapter goes before the object it is bound to.
        map.erase(object);
        adapter->Free();
        object->Free();
    }
}
BENCHMARK(BM_GetClassInfo_New_Baseline_Direct);

// The handler does no more than count, so the time measured is mostly that of delivery.
struct TSink {
    long Calls = 0;
    void Heard(TObject*, TzelEventInfo*) { ++Calls; }
};

void DirectHeard(TSink* sink, TObject*, TzelEventInfo*) {
    ++sink->Calls;
}

// Listeners of the fired event, and as many of another event on the same adapter.
void BM_FireEvent(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    TBenchAdapter adapter;
    adapter.InitMetaData();
    TBenchObject owner;
    adapter.SetOwner(&owner);
    TSink sink;
    // Declared after the adapter and the sink, so the listeners are destroyed before both.
    std::vector<std::unique_ptr<TzelListener>> listeners;
    // Even indexes listen to OnChange and odd ones to OnClick: with a count of 64, 128 listeners
    // are added and 64 of them are for the fired event.
    for (int i = 0; i < 2 * count; ++i) {
        listeners.push_back(std::make_unique<TzelListener>());
        listeners.back()->SetEventName(i % 2 ? "OnClick" : "OnChange");
        listeners.back()->SetOnEvent(TNotifyZELEvent::Bind<&TSink::Heard>(&sink));
        adapter.AddListener(listeners.back().get());
    }
    // Found once outside the loop, so the search by name is not part of firing.
    TzelEventInfo* event = adapter.FindEvent("OnChange");
    for (auto _ : state) adapter.FireEvent(event);
    benchmark::DoNotOptimize(sink.Calls);
}
BENCHMARK(BM_FireEvent)->Arg(1)->Arg(64);

void BM_FireEvent_Baseline_FunctionPointers(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    TSink sink;
    TBenchObject owner;
    std::vector<void (*)(TSink*, TObject*, TzelEventInfo*)> handlers(count, &DirectHeard);
    // Lets the array escape, so the compiler cannot assume which function the pointers hold and
    // inline the calls.
    benchmark::DoNotOptimize(handlers.data());
    for (auto _ : state)
        for (auto* handler : handlers) handler(&sink, &owner, nullptr);
    benchmark::DoNotOptimize(sink.Calls);
}
BENCHMARK(BM_FireEvent_Baseline_FunctionPointers)->Arg(1)->Arg(64);

}  // namespace
