// Adapters of different classes hooked on one event of one object, one of them intercepting the
// event at two of its class levels, unhooked in every order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "adapters/zelsystem.h"

namespace {

class TBell : public TObject {
    ZEL_CLASS(TBell, TObject)
public:
    TBell() = default;
    void Ring() {
        if (FOnRing) FOnRing(this);
    }
    TNotifyEvent FOnRing;
};

class TBellClassInfo : public TzelAdapter<TBellClassInfo, TBell, TObjectClassInfo> {
    ZEL_CLASS(TBellClassInfo, TObjectClassInfo)
public:
    static constexpr TzelCompact Descriptors{.Events = "OnRing(Sender)"};
    static void Members(TzelMembers<TBellClassInfo, TBell>& m) { m.Event<&TBell::FOnRing>("OnRing"); }
};

// Intercepts the same event again at its own level.
class TLoudBellClassInfo : public TzelAdapter<TLoudBellClassInfo, TBell, TBellClassInfo> {
    ZEL_CLASS(TLoudBellClassInfo, TBellClassInfo)
public:
    static constexpr TzelCompact Descriptors{.Events = "OnRing(Sender)"};
    static void Members(TzelMembers<TLoudBellClassInfo, TBell>& m) { m.Event<&TBell::FOnRing>("OnRing"); }
};

struct TOwnHandler {
    int Calls = 0;
    void Rang(TObject*) { ++Calls; }
};

struct THooked {
    std::unique_ptr<TzelClassInfo> Adapter;
    TzelListener Listener;
    int Heard = 0;
    explicit THooked(TzelClassInfo* a) : Adapter(a) {
        Adapter->InitMetaData();
        Listener.SetEventName("OnRing");
        Listener.SetOnEvent(TNotifyZELEvent::Bind<&THooked::Hear>(this));
        Adapter->AddListener(&Listener);
    }
    void Hear(TObject*, TzelEventInfo*) { ++Heard; }
};

TEST(HookChain, AdaptersOfDifferentClassesUnhookInAnyOrder) {
    std::array<int, 3> hook{0, 1, 2};
    do {
        std::array<int, 3> unhook{0, 1, 2};
        do {
            std::string order = "hooked";
            for (int i : hook) order += " " + std::to_string(i);
            order += ", unhooked";
            for (int i : unhook) order += " " + std::to_string(i);
            SCOPED_TRACE(order);
            TBell bell;
            TOwnHandler own;
            const TNotifyEvent handler = TNotifyEvent::Bind<&TOwnHandler::Rang>(&own);
            bell.FOnRing = handler;
            // Adapter 1 intercepts at two levels, each of which tells the listeners; 0 and 2 at one.
            const std::array<int, 3> levels{1, 2, 1};
            std::vector<std::unique_ptr<THooked>> adapters;
            adapters.push_back(std::make_unique<THooked>(new TBellClassInfo));
            adapters.push_back(std::make_unique<THooked>(new TLoudBellClassInfo));
            adapters.push_back(std::make_unique<THooked>(new TBellClassInfo));
            std::array<bool, 3> hooked{};
            int rings = 0;
            const auto ring = [&] {
                std::array<int, 3> before{};
                for (std::size_t i = 0; i < 3; ++i) before[i] = adapters[i]->Heard;
                bell.Ring();
                EXPECT_EQ(own.Calls, ++rings);
                for (std::size_t i = 0; i < 3; ++i)
                    EXPECT_EQ(adapters[i]->Heard, before[i] + (hooked[i] ? levels[i] : 0)) << "adapter " << i;
            };
            for (int i : hook) {
                adapters[static_cast<std::size_t>(i)]->Adapter->SetOwner(&bell);
                hooked[static_cast<std::size_t>(i)] = true;
                ring();
            }
            for (int i : unhook) {
                adapters[static_cast<std::size_t>(i)]->Adapter->SetOwner(nullptr);
                adapters[static_cast<std::size_t>(i)]->Adapter.reset();  // gone: nothing may reach it
                hooked[static_cast<std::size_t>(i)] = false;
                ring();
            }
            EXPECT_EQ(bell.FOnRing, handler);
        } while (std::next_permutation(unhook.begin(), unhook.end()));
    } while (std::next_permutation(hook.begin(), hook.end()));
}

// An application that assigns a handler of its own while adapters are hooked gets its handler
// back over theirs only where no adapter hooked the event after it.
TEST(HookChain, AHandlerTheApplicationAssignedMeanwhileIsKept) {
    TBell bell;
    TOwnHandler first, second;
    bell.FOnRing = TNotifyEvent::Bind<&TOwnHandler::Rang>(&first);
    THooked a(new TBellClassInfo), b(new TBellClassInfo);
    a.Adapter->SetOwner(&bell);
    const TNotifyEvent replacement = TNotifyEvent::Bind<&TOwnHandler::Rang>(&second);
    bell.FOnRing = replacement;  // a's interceptor is gone from the event
    b.Adapter->SetOwner(&bell);
    a.Adapter->SetOwner(nullptr);  // in no chain: b's hook stays
    bell.Ring();
    EXPECT_EQ(second.Calls, 1);
    EXPECT_EQ(b.Heard, 1);
    EXPECT_EQ(a.Heard, 0);
    b.Adapter->SetOwner(nullptr);
    EXPECT_EQ(bell.FOnRing, replacement);
    EXPECT_EQ(first.Calls, 0);
}

}  // namespace
