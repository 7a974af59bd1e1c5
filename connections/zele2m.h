// The event-to-method connection: calls a method of the Target whenever the chosen event of the
// Source fires. Each argument is fed by a binding that takes it from a constant text, from a
// property of a component, or from a parameter of the event; after the call the bindings write
// the arguments back into their properties and event parameters, so var arguments flow back.
#pragma once

#include "connections/zelconlist.h"
#include "platform/collections.h"

class TzelE2MConnection;

// One argument's binding. Matched to the method's argument by ParameterName at each firing.
class TzelParameterConnection : public TCollectionItem {
    ZEL_CLASS(TzelParameterConnection, TCollectionItem)
public:
    explicit TzelParameterConnection(TCollection* Collection);

    const String& GetParameterName() const noexcept { return FParameterName; }
    void SetParameterName(const String& Value) {
        FParameterName = Value;
        FArgumentFound = {};
        zel_detail::TzelChangeClock::Tick();  // a firing finds the argument again
    }
    TComponent* GetComponent() const noexcept { return FComponent; }
    // Refuses a component without an adapter class. Replacing a component empties
    // ComponentProperty and unconnects the owning connection, which hears of the new one's
    // destruction.
    void SetComponent(TComponent* Value);
    const String& GetComponentProperty() const noexcept { return FComponentProperty.GetName(); }
    void SetComponentProperty(const String& Value);
    const Variant& GetComponentPropertyIndex() const noexcept { return FComponentPropertyIndex; }
    void SetComponentPropertyIndex(const Variant& Value);
    const String& GetEventParameter() const noexcept { return FEventParameter; }
    void SetEventParameter(const String& Value);
    const String& GetConstant() const noexcept { return FConstant; }
    void SetConstant(const String& Value) { FConstant = Value; }
    TzelValueOptions GetOptions() const noexcept { return FOptions; }
    void SetOptions(TzelValueOptions Value) noexcept { FOptions = Value; }

    // The owning connection, or null outside one.
    TzelE2MConnection* GetConnection() const;
    // The target method's argument of this name, or null.
    TzelParameterInfo* GetParameterInfo();
    // The same for a method description already found on the Target's adapter Target.
    TzelParameterInfo* GetParameterInfo(TzelClassInfo* Target, TzelMethodInfo* Method);
    TzelClassInfo* GetComponentInfo();
    TzelPropertyInfo* GetComponentPropertyInfo() { return GetComponentPropertyInfo(GetComponentInfo()); }
    // ComponentProperty's description on the Component's adapter (null for none).
    TzelPropertyInfo* GetComponentPropertyInfo(TzelClassInfo* ComponentInfo) {
        return FComponentProperty.Property(ComponentInfo);
    }
    // The source event's parameter named EventParameter, or null.
    TzelParameterInfo* GetEventParameterInfo();
    // ParameterName, when there is one.
    String GetDisplayName() override;

    static void Publish(TClassBuilder<TzelParameterConnection>& C);

protected:
    void DefineProperties(TFiler* Filer) override;

private:
    friend class TzelE2MConnection;
    // Validation happens only inside a connection that is not loading.
    bool Validating() const;
    void ReadComponentPropertyIndexes(TReader* Reader);
    void WriteComponentPropertyIndexes(TWriter* Writer);

    String FParameterName;
    // The argument found for ParameterName, kept while the connection hands out the same method
    // description from the same state of the Target's method list: a state's change number is
    // never used again, so that description is still the live object the argument belongs to.
    struct TArgumentFound {
        const TzelMethodInfo* Method = nullptr;
        std::uint64_t Changes = 0;
        TzelParameterInfo* Argument = nullptr;
    } FArgumentFound;
    // What a firing of Connection found for this binding, and the change clock then: while the
    // clock stays the same, it is what the lookups would find again (see TzelE2MConnection::Found).
    struct TFound {
        std::uint64_t Changes = 0;
        const TzelE2MConnection* Connection = nullptr;  // a binding may be moved to another collection
        TzelParameterInfo* Argument = nullptr;  // null: nothing found yet
        TzelClassInfo* ComponentInfo = nullptr;
        TzelPropertyInfo* ComponentProperty = nullptr;
    } FFound;
    TComponent* FComponent = nullptr;
    TzelAdapterRef FComponentInfo;
    TzelMemberName FComponentProperty;
    Variant FComponentPropertyIndex;
    String FEventParameter;
    String FConstant;
    TzelValueOptions FOptions = voConstant;
};

// The bindings of one connection, rebuilt from the method's arguments when the method changes.
// Assigning one binding to another keeps the library's default (EConvertError): bindings are
// made by Init and by the reader, never copied.
class TzelParameterConnections : public TCollection {
    ZEL_CLASS(TzelParameterConnections, TCollection)
public:
    explicit TzelParameterConnections(TzelE2MConnection* AConnection);

    TzelParameterConnection* Add();
    TzelParameterConnection* GetItem(Integer Index) const;
    void SetItem(Integer Index, TzelParameterConnection* Value);
    // Replaces every binding by one fresh binding per argument of Method, in argument order, and
    // remembers the method's name (the empty name for none).
    void Init(TzelMethodInfo* Method);
    // The method name the bindings were last built for.
    const String& GetMethodName() const noexcept { return FMethodName; }
    TzelE2MConnection* GetConnection() const noexcept { return FConnection; }
    // The owning connection, so that the designer names the bindings after it.
    TPersistent* GetOwner() override;

private:
    String FMethodName;
    TzelE2MConnection* FConnection;
};

class TzelE2MConnection : public TzelConnection {
    ZEL_CLASS(TzelE2MConnection, TzelConnection)
public:
    explicit TzelE2MConnection(TComponent* AOwner);
    ~TzelE2MConnection() override;

    const String& GetSourceEvent() const noexcept { return FSourceEvent.GetName(); }
    // Not validated; empties every binding's EventParameter, also for the same name.
    void SetSourceEvent(const String& Value);
    const String& GetTargetMethod() const noexcept { return FTargetMethod.GetName(); }
    // Not validated; rebuilds the bindings unless they were built for this very name.
    void SetTargetMethod(const String& Value);
    // Owned; the reader fills it in place.
    TzelParameterConnections* GetTargetMethodParameters() const noexcept { return FTargetMethodParameters; }

    TzelEventInfo* GetSourceEventInfo();
    TzelMethodInfo* GetTargetMethodInfo() { return FTargetMethod.Method(GetTargetInfo()); }
    // The same on the Target's adapter already found (null for none).
    TzelMethodInfo* FindTargetMethod(TzelClassInfo* Target) { return FTargetMethod.Method(Target); }

    bool Connect() override;
    void Unconnect() override;
    // The listener's callback: fills the arguments, calls the method, writes the arguments back.
    void OnSourceEvent(TObject* Sender, TzelEventInfo* Event);

    static void Publish(TClassBuilder<TzelE2MConnection>& C);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TzelParameterConnection;
    // A firing that is running; the destructor marks them, so that a method that destroys the
    // connection ends the firing instead of writing back through freed bindings.
    struct TFiring {
        TFiring* Outer = nullptr;
        bool Destroyed = false;
    };
    class TFiringScope;
    // What Binding's argument, component adapter and property are now: what it found last while
    // that is current, else found afresh (raising for a missing argument).
    const TzelParameterConnection::TFound& Found(TzelParameterConnection* Binding);
    [[gnu::noinline]] const TzelParameterConnection::TFound& FindAgain(TzelParameterConnection* Binding);

    TzelMemberName FSourceEvent;
    TzelMemberName FTargetMethod;
    TzelParameterConnections* FTargetMethodParameters;
    TzelSubscription FListener;
    TFiring* FFirings = nullptr;
    // The Target's adapter and method a firing found, while the change clock stands.
    struct TMethodFound {
        std::uint64_t Changes = ~std::uint64_t{0};
        TzelClassInfo* Target = nullptr;
        TzelMethodInfo* Method = nullptr;
    } FMethodFound;
};

// Unit start-up: makes the connection known to the reader by class name.
void zele2m_Initialization();
void zele2m_Finalization();
