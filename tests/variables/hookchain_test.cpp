// Several adapters hooked on the events of one object (the registry's own adapter and the inner
// adapters of variables), unhooked in every order: each event keeps reaching the application's
// own handler and the listeners of the adapters still hooked, and never an adapter that is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adapters/zelclasses.h"
#include "package/zelpackage.h"
#include "variables/zelvar.h"

namespace {

// The application's own OnChange handler of the list.
struct TOwnHandler {
    int Calls = 0;
    void Changed(TObject*) { ++Calls; }
};

// How a variable lets go of the object it holds.
enum class TLetGo { Freed, SelfZero, ClassChanged };
const char* NameOf(TLetGo Way) {
    switch (Way) {
        case TLetGo::Freed: return "freed";
        case TLetGo::SelfZero: return "Self 0";
        case TLetGo::ClassChanged: return "class changed";
    }
    return "";
}

// One adapter hooked on the list, with a listener on its OnChange.
struct THooked {
    bool IsRegistry = false;
    TLetGo Way = TLetGo::Freed;  // variables only
    TzelVariable* Variable = nullptr;
    TzelClassInfo* Adapter = nullptr;  // the adapter the listener is on
    TzelListener Listener;
    int Heard = 0;
    bool Hooked = false;

    THooked() {
        Listener.SetEventName("OnChange");
        Listener.SetOnEvent(TNotifyZELEvent::Bind<&THooked::Hear>(this));
    }
    void Hear(TObject*, TzelEventInfo*) { ++Heard; }

    void Hook(TStringList* List) {
        if (IsRegistry) {
            Adapter = TzelClassRegistry::GetClassInfo(List);
        } else {
            Variable = new TzelVariable(nullptr);
            Variable->SetClassTypeName("TStringList");
            Adapter = Variable->GetVariableInfo();
            Adapter->SetProperty(Adapter->FindProperty("Self"), Variant::FromAddress(static_cast<TObject*>(List)));
        }
        Adapter->AddListener(&Listener);
        Hooked = true;
    }
    void Unhook() {
        Hooked = false;
        if (IsRegistry) return UnloadZELPackage();  // the registry gives every object its handlers back
        switch (Way) {
            case TLetGo::Freed: FreeAndNil(Variable); break;
            case TLetGo::SelfZero:
                Adapter->SetProperty(Adapter->FindProperty("Self"), Variant::FromAddress(nullptr));
                break;
            case TLetGo::ClassChanged: Variable->SetClassTypeName("TStrings"); break;
        }
    }
    ~THooked() {
        if (Variable) Variable->Free();
    }
};

struct TRun {
    std::vector<int> Adapters;  // 0 is the registry's adapter, 1 and 2 variables
    std::vector<TLetGo> Ways;   // per adapter
    std::vector<int> HookOrder, UnhookOrder;
    std::string Describe() const {
        std::string s;
        auto name = [&](int i) {
            return Adapters[i] == 0 ? std::string("registry")
                                    : "variable " + std::to_string(Adapters[i]) + " (" + NameOf(Ways[i]) + ")";
        };
        s = "hooked:";
        for (int i : HookOrder) s += " " + name(i) + ",";
        s += " unhooked:";
        for (int i : UnhookOrder) s += " " + name(i) + ",";
        return s;
    }
};

// Every order of hooking and of unhooking two and three adapters, with every way a variable lets
// go. A variable whose class changes needs the registry, so it goes before the registry does.
std::vector<TRun> AllRuns() {
    std::vector<TRun> runs;
    const std::vector<std::vector<int>> sets = {{1, 2}, {0, 1}, {0, 1, 2}};
    const TLetGo ways[] = {TLetGo::Freed, TLetGo::SelfZero, TLetGo::ClassChanged};
    for (const auto& set : sets) {
        const std::size_t variables =
            static_cast<std::size_t>(std::count_if(set.begin(), set.end(), [](int a) { return a != 0; }));
        std::size_t combinations = 1;
        for (std::size_t i = 0; i < variables; ++i) combinations *= 3;
        for (std::size_t combination = 0; combination < combinations; ++combination) {
            std::vector<TLetGo> perAdapter;
            std::size_t code = combination;
            for (int a : set) {
                if (a == 0) {
                    perAdapter.push_back(TLetGo::Freed);
                } else {
                    perAdapter.push_back(ways[code % 3]);
                    code /= 3;
                }
            }
            std::vector<int> hook(set.size());
            for (std::size_t i = 0; i < hook.size(); ++i) hook[i] = static_cast<int>(i);
            do {
                std::vector<int> unhook = hook;
                std::sort(unhook.begin(), unhook.end());
                do {
                    bool registryGone = false, possible = true;
                    for (int i : unhook) {
                        if (set[static_cast<std::size_t>(i)] == 0)
                            registryGone = true;
                        else if (registryGone && perAdapter[static_cast<std::size_t>(i)] == TLetGo::ClassChanged)
                            possible = false;
                    }
                    if (possible) runs.push_back({set, perAdapter, hook, unhook});
                } while (std::next_permutation(unhook.begin(), unhook.end()));
            } while (std::next_permutation(hook.begin(), hook.end()));
        }
    }
    return runs;
}

TEST(HookChain, AdaptersOnOneObjectUnhookInAnyOrder) {
    const std::vector<TRun> runs = AllRuns();
    ASSERT_GT(runs.size(), 100u);
    for (const TRun& run : runs) {
        SCOPED_TRACE(run.Describe());
        LoadZELPackage();
        auto list = std::make_unique<TStringList>();
        TOwnHandler own;
        const TNotifyEvent handler = TNotifyEvent::Bind<&TOwnHandler::Changed>(&own);
        list->SetOnChange(handler);
        std::vector<std::unique_ptr<THooked>> hooked;
        for (std::size_t i = 0; i < run.Adapters.size(); ++i) {
            hooked.push_back(std::make_unique<THooked>());
            hooked.back()->IsRegistry = run.Adapters[i] == 0;
            hooked.back()->Way = run.Ways[i];
        }
        // After each step one change: the application's handler runs once, and each adapter
        // still hooked tells its listener once.
        int step = 0;
        auto fire = [&](const std::string& after) {
            SCOPED_TRACE("after " + after);
            ++step;
            std::vector<int> before;
            for (const auto& h : hooked) before.push_back(h->Heard);
            list->Add("x");
            EXPECT_EQ(own.Calls, step);
            for (std::size_t i = 0; i < hooked.size(); ++i)
                EXPECT_EQ(hooked[i]->Heard, before[i] + (hooked[i]->Hooked ? 1 : 0)) << "adapter " << i;
        };
        for (int i : run.HookOrder) {
            hooked[static_cast<std::size_t>(i)]->Hook(list.get());
            fire("hooking " + std::to_string(i));
        }
        for (int i : run.UnhookOrder) {
            hooked[static_cast<std::size_t>(i)]->Unhook();
            fire("unhooking " + std::to_string(i));
        }
        EXPECT_EQ(list->GetOnChange(), handler);
        EXPECT_FALSE(list->GetOnChanging().Assigned());
        hooked.clear();
        list.reset();
        UnloadZELPackage();
    }
}

}  // namespace
