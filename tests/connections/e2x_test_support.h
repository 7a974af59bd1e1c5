// Components for the event-driven connections: a calculator whose methods take, change and
// return values, and an asker whose events carry a value parameter and a var parameter back
// to the caller. The fixture adds them to the form of the connection tests.
#pragma once

#include <map>

#include "connection_test_support.h"
#include "connections/zele2m.h"
#include "connections/zele2p.h"

namespace conn_test {

class TTestCalc : public TComponent {
    ZEL_CLASS(TTestCalc, TComponent)
public:
    explicit TTestCalc(TComponent* AOwner) : TComponent(AOwner) {}

    Integer GetTotal() const noexcept { return FTotal; }
    void SetTotal(Integer Value) noexcept { FTotal = Value; }
    const String& GetNote() const noexcept { return FNote; }
    void SetNote(const String& Value) { FNote = Value; }

    void Store(Integer Index, const String& Value) {
        FItems[Index] = Value;
        Called();
    }
    Integer Add(Integer A, Integer B) {
        FTotal = A + B;
        Called();
        return FTotal;
    }
    // Changes its var argument; the result is also kept in Note.
    void Twice(String& Text) {
        Text += Text;
        FNote = Text;
        Called();
    }
    void Swap(String& A, String& B) {
        std::swap(A, B);
        Called();
    }
    void Reset() {
        FTotal = 0;
        Called();
    }

    String GetItem(Integer Index) const {
        const auto it = FItems.find(Index);
        return it == FItems.end() ? String() : it->second;
    }
    int GetCalls() const noexcept { return FCalls; }
    // Run at the end of every method call (not described by the adapter).
    TNotifyEvent FOnCalled;

    static void Publish(TClassBuilder<TTestCalc>& C) {
        C.Property<&TTestCalc::GetTotal, &TTestCalc::SetTotal>("Total").Default(0);
    }

private:
    void Called() {
        ++FCalls;
        if (FOnCalled) FOnCalled(this);
    }
    Integer FTotal = 0;
    String FNote;
    std::map<Integer, String> FItems;
    int FCalls = 0;
};

using TQueryEvent = TClosure<void(TObject* Sender, Integer Code, String& Answer)>;

class TTestAsker : public TComponent {
    ZEL_CLASS(TTestAsker, TComponent)
public:
    explicit TTestAsker(TComponent* AOwner) : TComponent(AOwner) {}

    // Fires OnQuery and answers what the handlers left in Answer.
    String Ask(Integer Code, String Initial) {
        if (FOnQuery) FOnQuery(this, Code, Initial);
        return Initial;
    }
    void Notify(Integer Code) {
        if (FOnNotify) FOnNotify(this, Code);
    }

    TQueryEvent FOnQuery;
    TClosure<void(TObject* Sender, Integer Code)> FOnNotify;
};

class TTestCalcClassInfo : public TzelAdapter<TTestCalcClassInfo, TTestCalc, TObjectClassInfo> {
    ZEL_CLASS(TTestCalcClassInfo, TObjectClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties = "Total rw · Note rw",
        .Methods = "Store(Index,Value) · Add(A,B)→ · Twice(Text) · Swap(A,B) · Reset()"};
    static void Members(TzelMembers<TTestCalcClassInfo, TTestCalc>& m) {
        m.Property<&TTestCalc::GetTotal, &TTestCalc::SetTotal>("Total");
        m.Property<&TTestCalc::GetNote, &TTestCalc::SetNote>("Note");
        m.Method<&TTestCalc::Store>("Store");
        m.Method<&TTestCalc::Add>("Add");
        m.Method<&TTestCalc::Twice>("Twice");
        m.Method<&TTestCalc::Swap>("Swap");
        m.Method<&TTestCalc::Reset>("Reset");
    }
};

class TTestAskerClassInfo : public TzelAdapter<TTestAskerClassInfo, TTestAsker, TObjectClassInfo> {
    ZEL_CLASS(TTestAskerClassInfo, TObjectClassInfo)
public:
    static constexpr TzelCompact Descriptors{.Events = "OnQuery(Sender,Code,Answer) · OnNotify(Sender,Code)"};
    static void Members(TzelMembers<TTestAskerClassInfo, TTestAsker>& m) {
        m.Event<&TTestAsker::FOnQuery>("OnQuery");
        m.Event<&TTestAsker::FOnNotify>("OnNotify");
    }
};

inline void RegisterE2XTestClasses() {
    RegisterTestClasses();
    TzelClassRegistry::RegisterClass("TTestCalc", TTestCalcClassInfo::StaticClass());
    TzelClassRegistry::RegisterClass("TTestAsker", TTestAskerClassInfo::StaticClass());
}

// The connection test form with a calculator and an asker besides.
class E2XTest : public ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        RegisterE2XTestClasses();
        Calc1 = Make<TTestCalc>("Calc1");
        Asker1 = Make<TTestAsker>("Asker1");
    }

    // An event-to-property connection in List, owned by the form, not connected.
    TzelE2PConnection* E2P(const char* Name, TComponent* Source, const char* SourceEvent, TComponent* Target,
                           const char* TargetProperty) {
        auto* c = Make<TzelE2PConnection>(Name);
        c->SetConnectionList(List);
        c->SetSource(Source);
        c->SetTarget(Target);
        c->SetSourceEvent(SourceEvent);
        c->SetTargetProperty(TargetProperty);
        return c;
    }

    // An event-to-method connection in List with its bindings built, not connected.
    TzelE2MConnection* E2M(const char* Name, TComponent* Source, const char* SourceEvent, TComponent* Target,
                           const char* TargetMethod) {
        auto* c = Make<TzelE2MConnection>(Name);
        c->SetConnectionList(List);
        c->SetSource(Source);
        c->SetTarget(Target);
        c->SetSourceEvent(SourceEvent);
        c->SetTargetMethod(TargetMethod);
        return c;
    }

    static TzelParameterConnection* Binding(TzelE2MConnection* C, Integer Index) {
        return C->GetTargetMethodParameters()->GetItem(Index);
    }
    static void BindConstant(TzelParameterConnection* B, const char* Constant) {
        B->SetOptions(voConstant);
        B->SetConstant(Constant);
    }
    static void BindProperty(TzelParameterConnection* B, TComponent* Component, const char* Property) {
        B->SetOptions(voComponentProperty);
        B->SetComponent(Component);
        B->SetComponentProperty(Property);
    }
    static void BindEvent(TzelParameterConnection* B, const char* Parameter) {
        B->SetOptions(voEventProperty);
        B->SetEventParameter(Parameter);
    }

    TTestCalc* Calc1 = nullptr;
    TTestAsker* Asker1 = nullptr;
};

}  // namespace conn_test
