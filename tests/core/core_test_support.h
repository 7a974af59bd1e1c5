// Small adapters, objects and an event sink shared by the reflection core's tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/zelcommon.h"
#include "platform/component.h"

namespace core_test {

// The message of the library's general Exception that Action raises; fails the test when it
// raises nothing or a descendant class.
template <class F>
std::string GeneralExceptionMessage(F&& Action) {
    try {
        Action();
    } catch (const Exception& E) {
        EXPECT_EQ(typeid(E), typeid(Exception)) << "raised " << typeid(E).name() << ": " << E.Message();
        return E.Message();
    }
    ADD_FAILURE() << "nothing raised";
    return {};
}

// An adapter whose four descriptors are given per instance.
class TDescribedAdapter : public TzelClassInfo {
    ZEL_CLASS(TDescribedAdapter, TzelClassInfo)
public:
    TDescribedAdapter() = default;
    TDescribedAdapter(std::string Properties, std::string Methods, std::string Constructors, std::string Events)
        : FProperties(std::move(Properties)), FMethods(std::move(Methods)), FConstructors(std::move(Constructors)),
          FEvents(std::move(Events)) {}

    void DefineZELProperties(TList* List) override {
        inherited::DefineZELProperties(List);
        ReadZELProperties(FProperties);
    }
    void DefineZELMethods(TList* List) override {
        inherited::DefineZELMethods(List);
        ReadZELMethods(FMethods);
    }
    void DefineZELConstructors(TList* List) override {
        inherited::DefineZELConstructors(List);
        ReadZELConstructors(FConstructors);
    }
    void DefineZELEvents(TList* List) override {
        inherited::DefineZELEvents(List);
        ReadZELEvents(FEvents);
    }

private:
    std::string FProperties, FMethods, FConstructors, FEvents;
};

// What the registry's test adapters went through, across all instances.
struct TAdapterLog {
    int Connects = 0;
    int UnConnects = 0;
    int Destroyed = 0;
    std::vector<TObject*> ConnectedOwners;    // the owner seen by each ConnectEventHandlers
    std::vector<TObject*> UnConnectedOwners;  // the owner seen by each UnConnectEventHandlers
};
TAdapterLog& AdapterLog();

// Counts its binding calls; describes one property and one event.
class TCountingAdapter : public TzelClassInfo {
    ZEL_CLASS(TCountingAdapter, TzelClassInfo)
public:
    TCountingAdapter() = default;
    ~TCountingAdapter() override { ++AdapterLog().Destroyed; }

    void ConnectEventHandlers() override {
        ++AdapterLog().Connects;
        AdapterLog().ConnectedOwners.push_back(GetOwner());
    }
    void UnConnectEventHandlers() override {
        ++AdapterLog().UnConnects;
        AdapterLog().UnConnectedOwners.push_back(GetOwner());
    }
    void DefineZELProperties(TList* List) override {
        inherited::DefineZELProperties(List);
        ReadZELProperties("Define::Tag::psReadable..psWritable::pvPublished::0");
    }
    void DefineZELEvents(TList* List) override {
        inherited::DefineZELEvents(List);
        ReadZELEvents("Define::OnChange::pvPublic::1::Sender");
    }
};

// A second adapter class, to tell registrations apart.
class TOtherAdapter : public TCountingAdapter {
    ZEL_CLASS(TOtherAdapter, TCountingAdapter)
public:
    TOtherAdapter() = default;
};

// Its event descriptor ends in a four-character remainder that is read as a record kind.
class TFailingAdapter : public TCountingAdapter {
    ZEL_CLASS(TFailingAdapter, TCountingAdapter)
public:
    TFailingAdapter() = default;
    void DefineZELEvents(TList* List) override {
        inherited::DefineZELEvents(List);
        ReadZELEvents("Define::OnClose::pvPublic::0::Oops");
    }
};

class TPlainObject : public TObject {
    ZEL_CLASS(TPlainObject, TObject)
public:
    TPlainObject() = default;
};

class TTinyComponent : public TComponent {
    ZEL_CLASS(TTinyComponent, TComponent)
public:
    explicit TTinyComponent(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
};

// A class of the application's own, registered under no name.
class TTinyDerived : public TTinyComponent {
    ZEL_CLASS(TTinyDerived, TTinyComponent)
public:
    explicit TTinyDerived(TComponent* AOwner = nullptr) : TTinyComponent(AOwner) {}
};

// A component that supplies (and owns) its own adapter.
class TSelfDescribing : public TComponent, public IzelObject {
    ZEL_CLASS(TSelfDescribing, TComponent, IzelObject)
public:
    explicit TSelfDescribing(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    TzelClassInfo* GetZELClassInfo() override { return &FInfo; }

private:
    TzelClassInfo FInfo;
};

// A listener with a callback: records each call in a shared log, then runs its action.
class TRecordingListener {
public:
    struct TCall {
        std::string Listener;
        TObject* Sender;
        TzelEventInfo* Event;
    };

    TRecordingListener(std::string Name, std::string EventName, std::vector<TCall>& Log)
        : FName(std::move(Name)), FLog(Log) {
        FListener = new TzelListener();
        FListener->SetEventName(EventName);
        FListener->SetOnEvent(TNotifyZELEvent::Bind<&TRecordingListener::Heard>(this));
    }
    ~TRecordingListener() { delete FListener; }
    TRecordingListener(const TRecordingListener&) = delete;
    TRecordingListener& operator=(const TRecordingListener&) = delete;

    TzelListener* Get() const { return FListener; }
    // Frees the listener object now (a subscriber that goes away from inside a callback).
    void Release() {
        delete FListener;
        FListener = nullptr;
    }
    std::function<void()> Action;

private:
    void Heard(TObject* Sender, TzelEventInfo* Event) {
        FLog.push_back({FName, Sender, Event});
        if (Action) Action();
    }

    std::string FName;
    std::vector<TCall>& FLog;
    TzelListener* FListener;
};

}  // namespace core_test
