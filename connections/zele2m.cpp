#include "connections/zele2m.h"

#include <utility>

#include "connections/zele2p.h"
#include "platform/classreg.h"
#include "platform/filer.h"

// ---------------------------------------------------------------------------------------------
// TzelParameterConnection

TzelParameterConnection::TzelParameterConnection(TCollection* Collection) : TCollectionItem(Collection) {}

void TzelParameterConnection::Publish(TClassBuilder<TzelParameterConnection>& C) {
    using T = TzelParameterConnection;
    C.Property<&T::GetParameterName, &T::SetParameterName>("ParameterName");
    C.Property<&T::GetComponent, &T::SetComponent>("Component");
    C.Property<&T::GetComponentProperty, &T::SetComponentProperty>("ComponentProperty");
    C.Property<&T::GetComponentPropertyIndex, &T::SetComponentPropertyIndex>("ComponentPropertyIndex").NotStored();
    C.Property<&T::GetEventParameter, &T::SetEventParameter>("EventParameter");
    C.Property<&T::GetConstant, &T::SetConstant>("Constant");
    C.Property<&T::GetOptions, &T::SetOptions>("Options").NoDefault();
}

TzelE2MConnection* TzelParameterConnection::GetConnection() const {
    TCollection* collection = GetCollection();
    return collection && collection->Is<TzelParameterConnections>()
               ? static_cast<TzelParameterConnections*>(collection)->GetConnection()
               : nullptr;
}

bool TzelParameterConnection::Validating() const {
    const TzelE2MConnection* connection = GetConnection();
    return connection && !connection->IsLoading();
}

void TzelParameterConnection::SetComponent(TComponent* Value) {
    TzelE2MConnection::CheckAdapterClass(Value);
    TzelE2MConnection* connection = GetConnection();
    const bool replaced = FComponent && connection;
    // Emptied directly: the index array stays as it is.
    if (replaced) FComponentProperty.SetName(String());
    FComponent = Value;
    FComponentInfo.Reset();
    zel_detail::TzelChangeClock::Tick();  // a firing finds the component again
    // The connection, not the binding, hears of the component's destruction.
    if (Value && connection) Value->FreeNotification(connection);
    // Last, because unconnecting may rebuild the bindings, this one included.
    if (replaced) connection->Unconnect();
}

void TzelParameterConnection::SetComponentProperty(const String& Value) {
    if (Value == FComponentProperty.GetName()) return;
    if (Validating())
        FComponentPropertyIndex =
            zelIndexArrayFor(zelComponentPropertyMember, Value.empty() ? nullptr : GetComponentInfo(), Value);
    FComponentProperty.SetName(Value);
}

void TzelParameterConnection::SetComponentPropertyIndex(const Variant& Value) {
    if (Validating())
        zelCheckIndexArray(zelComponentPropertyMember, GetComponentInfo(), GetComponentPropertyInfo(), Value);
    FComponentPropertyIndex = Value;
}

void TzelParameterConnection::SetEventParameter(const String& Value) {
    if (Value == FEventParameter) return;
    if (TzelE2MConnection* connection = GetConnection(); connection && !Value.empty() && Validating()) {
        zelCheckEventParameter("EventParameter", connection->GetSourceInfo(), connection->GetSourceEventInfo(), Value);
    }
    FEventParameter = Value;
}

TzelParameterInfo* TzelParameterConnection::GetParameterInfo() {
    TzelE2MConnection* connection = GetConnection();
    TzelMethodInfo* method = connection ? connection->GetTargetMethodInfo() : nullptr;
    if (!method) return nullptr;
    // A method description is found only on the Target's adapter.
    return GetParameterInfo(connection->GetTargetInfo(), method);
}

TzelParameterInfo* TzelParameterConnection::GetParameterInfo(TzelClassInfo* Target, TzelMethodInfo* Method) {
    const std::uint64_t changes =
        static_cast<const zel_detail::TzelCountedList*>(Target->GetMethodList())->GetChangeCount();
    if (FArgumentFound.Method != Method || FArgumentFound.Changes != changes || changes == 0)
        FArgumentFound = {Method, changes, Method->Find(FParameterName)};
    return FArgumentFound.Argument;
}

TzelClassInfo* TzelParameterConnection::GetComponentInfo() {
    return TzelE2MConnection::AdapterOf(FComponent, FComponentInfo);
}

TzelParameterInfo* TzelParameterConnection::GetEventParameterInfo() {
    TzelE2MConnection* connection = GetConnection();
    TzelEventInfo* event = connection ? connection->GetSourceEventInfo() : nullptr;
    return event ? event->Find(FEventParameter) : nullptr;
}

String TzelParameterConnection::GetDisplayName() {
    return FParameterName.empty() ? inherited::GetDisplayName() : FParameterName;
}

void TzelParameterConnection::DefineProperties(TFiler* Filer) {
    inherited::DefineProperties(Filer);
    // Made once: each name is longer than a string holds without the heap.
    static const String SComponentPropertyIndexes("ComponentPropertyIndexes");
    Filer->DefineProperty(SComponentPropertyIndexes,
                          TReaderProc::Bind<&TzelParameterConnection::ReadComponentPropertyIndexes>(this),
                          TWriterProc::Bind<&TzelParameterConnection::WriteComponentPropertyIndexes>(this),
                          FComponentPropertyIndex.IsArray());
}

void TzelParameterConnection::ReadComponentPropertyIndexes(TReader* Reader) {
    SetComponentPropertyIndex(zelReadIndexArray(Reader));
}

void TzelParameterConnection::WriteComponentPropertyIndexes(TWriter* Writer) {
    zelWriteIndexArray(Writer, FComponentPropertyIndex);
}

// ---------------------------------------------------------------------------------------------
// TzelParameterConnections

TzelParameterConnections::TzelParameterConnections(TzelE2MConnection* AConnection)
    : TCollection(TzelParameterConnection::StaticClass()), FConnection(AConnection) {
    SetPropName("TargetMethodParameters");
}

TzelParameterConnection* TzelParameterConnections::Add() {
    return static_cast<TzelParameterConnection*>(TCollection::Add());
}

TzelParameterConnection* TzelParameterConnections::GetItem(Integer Index) const {
    return static_cast<TzelParameterConnection*>(GetItems(Index));
}

void TzelParameterConnections::SetItem(Integer Index, TzelParameterConnection* Value) {
    SetItems(Index, Value);
}

void TzelParameterConnections::Init(TzelMethodInfo* Method) {
    BeginUpdate();
    try {
        Clear();
        FMethodName = Method ? Method->GetName() : String();
        if (Method)
            for (Integer i = 0; i < Method->GetArgCount(); ++i) Add()->SetParameterName(Method->GetArgs(i)->GetName());
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

TPersistent* TzelParameterConnections::GetOwner() {
    return FConnection;
}

// ---------------------------------------------------------------------------------------------
// TzelE2MConnection

class TzelE2MConnection::TFiringScope {
public:
    explicit TFiringScope(TzelE2MConnection& Connection) : FConnection(Connection) {
        FFrame.Outer = Connection.FFirings;
        Connection.FFirings = &FFrame;
    }
    ~TFiringScope() {
        if (!FFrame.Destroyed) FConnection.FFirings = FFrame.Outer;
    }
    TFiringScope(const TFiringScope&) = delete;
    TFiringScope& operator=(const TFiringScope&) = delete;
    bool Destroyed() const noexcept { return FFrame.Destroyed; }

private:
    TzelE2MConnection& FConnection;
    TFiring FFrame;
};

TzelE2MConnection::TzelE2MConnection(TComponent* AOwner)
    : TzelConnection(AOwner),
      FTargetMethodParameters(new TzelParameterConnections(this)),
      FListener(TNotifyZELEvent::Bind<&TzelE2MConnection::OnSourceEvent>(this)) {}

TzelE2MConnection::~TzelE2MConnection() {
    for (TFiring* firing = FFirings; firing; firing = firing->Outer) firing->Destroyed = true;
    FListener.Cancel();
    // Notifications that arrive during the rest of the destruction skip the bindings.
    FTargetMethodParameters->Free();
    FTargetMethodParameters = nullptr;
}

void TzelE2MConnection::Publish(TClassBuilder<TzelE2MConnection>& C) {
    using T = TzelE2MConnection;
    C.Property<&T::GetSourceEvent, &T::SetSourceEvent>("SourceEvent");
    C.Property<&T::GetTargetMethod, &T::SetTargetMethod>("TargetMethod");
    C.Property<&T::GetTargetMethodParameters>("TargetMethodParameters");
}

void TzelE2MConnection::SetSourceEvent(const String& Value) {
    FSourceEvent.SetName(Value);
    for (Integer i = 0; i < FTargetMethodParameters->GetCount(); ++i)
        FTargetMethodParameters->GetItem(i)->SetEventParameter(String());
}

void TzelE2MConnection::SetTargetMethod(const String& Value) {
    FTargetMethod.SetName(Value);
    // While a form loads the Target is not resolved yet: the bindings are emptied and the ones
    // read afterwards stay until the next assignment.
    if (Value != FTargetMethodParameters->GetMethodName()) FTargetMethodParameters->Init(GetTargetMethodInfo());
}

TzelEventInfo* TzelE2MConnection::GetSourceEventInfo() {
    return FSourceEvent.Event(GetSourceInfo());
}

void TzelE2MConnection::Notification(TComponent* AComponent, TOperation Operation) {
    inherited::Notification(AComponent, Operation);
    if (Operation != opRemove || !AComponent || !FTargetMethodParameters) return;
    for (Integer i = 0; i < FTargetMethodParameters->GetCount(); ++i) {
        TzelParameterConnection* binding = FTargetMethodParameters->GetItem(i);
        if (binding->FComponent != AComponent) continue;
        binding->FComponent = nullptr;
        binding->FComponentInfo.Reset();
        zel_detail::TzelChangeClock::Tick();
        binding->SetComponentProperty(String());
    }
}

bool TzelE2MConnection::Connect() {
    TzelClassInfo* source = GetSourceInfo();
    if (!source || !GetTargetInfo() || !GetSourceEventInfo() || !GetTargetMethodInfo()) return false;
    if (IsDesigning()) return true;
    // Connecting again replaces the earlier subscription instead of adding a second listener.
    FListener.Subscribe(source, FSourceEvent.GetName());
    return true;
}

void TzelE2MConnection::Unconnect() {
    FListener.Cancel();
    // A side has an adapter exactly when it has a component; see TzelE2PConnection::Unconnect.
    if (!GetSource()) SetSourceEvent(String());
    if (!GetTarget()) SetTargetMethod(String());
}

// ---------------------------------------------------------------------------------------------
// Firing. Every member a binding needs is resolved in each pass, through what the binding found
// last while nothing has changed since (the change clock, the adapters); one that cannot be is
// reported with the connection and the binding, before the method is called in the first pass.

namespace {

[[noreturn]] void BindingFailed(const TzelE2MConnection* Connection, TzelParameterConnection* Binding,
                                const String& Problem) {
    // An unnamed binding is named by its position.
    String name = Binding->GetParameterName();
    if (name.empty()) name.append("[").append(IntToStr(Binding->GetIndex())).append("]");
    zelFiringFailed(Connection, name, Problem);
}

// The refusals build their messages out of line, so that a firing that succeeds pays nothing for them.
[[noreturn, gnu::noinline, gnu::cold]] void NoArgument(const TzelE2MConnection* Connection,
                                                     TzelParameterConnection* Binding) {
    BindingFailed(Connection, Binding,
                  "the method '" + Connection->GetTargetMethod() + "' has no argument '" + Binding->GetParameterName() +
                      "'");
}

[[noreturn, gnu::noinline, gnu::cold]] void NoComponentProperty(const TzelE2MConnection* Connection,
                                                              TzelParameterConnection* Binding) {
    if (!Binding->GetComponentInfo()) BindingFailed(Connection, Binding, "the Component is not set");
    BindingFailed(Connection, Binding,
                  "the Component " + zelDescribeComponent(Binding->GetComponent()) + " has no property '" +
                      Binding->GetComponentProperty() + "'");
}

[[noreturn, gnu::noinline, gnu::cold]] void NoTargetMethod(TzelE2MConnection* Connection) {
    if (!Connection->GetTargetInfo()) zelFiringFailed(Connection, {}, "the Target is not set");
    zelFiringFailed(Connection, {},
                    "the Target " + zelDescribeComponent(Connection->GetTarget()) + " has no method '" +
                        Connection->GetTargetMethod() + "'");
}

// The binding's argument, found (as GetParameterInfo does it) or refused.
TzelParameterInfo* CheckedArgument(const TzelE2MConnection* Connection, TzelParameterConnection* Binding,
                                   TzelParameterInfo* Argument) {
    if (!Argument) NoArgument(Connection, Binding);
    return Argument;
}

// The component's adapter and property description, both resolved.
struct TComponentProperty {
    TzelClassInfo* Adapter;
    TzelPropertyInfo* Property;
};

// Refuses a binding whose component or property could not be resolved.
TComponentProperty CheckedComponentProperty(const TzelE2MConnection* Connection, TzelParameterConnection* Binding,
                                            TComponentProperty Found) {
    if (!Found.Adapter || !Found.Property) NoComponentProperty(Connection, Binding);
    return Found;
}

TzelParameterInfo* EventParameterOf(TzelE2MConnection* Connection, TzelParameterConnection* Binding) {
    TzelParameterInfo* parameter = Binding->GetEventParameterInfo();
    if (!parameter)
        BindingFailed(Connection, Binding,
                      Connection->GetSourceEventInfo()
                          ? "the event '" + Connection->GetSourceEvent() + "' has no parameter '" +
                                Binding->GetEventParameter() + "'"
                      : Connection->GetSource()
                          ? "the Source " + zelDescribeComponent(Connection->GetSource()) + " has no event '" +
                                Connection->GetSourceEvent() + "'"
                          : String("the Source is not set"));
    return parameter;
}

[[noreturn]] void InternalError() {
    throw Exception("Internal error in TzelE2MConnection.OnSourceEvent");
}

}  // namespace

inline const TzelParameterConnection::TFound& TzelE2MConnection::Found(TzelParameterConnection* Binding) {
    // Whatever could change what these lookups find moves the clock: a member list, a name, an
    // adapter's owner, the Target or a binding's component.
    const TzelParameterConnection::TFound& found = Binding->FFound;
    if (found.Argument && found.Changes == zel_detail::TzelChangeClock::Last() && found.Connection == this)
        return found;
    return FindAgain(Binding);
}

const TzelParameterConnection::TFound& TzelE2MConnection::FindAgain(TzelParameterConnection* Binding) {
    // As GetParameterInfo and GetComponentPropertyInfo find them.
    TzelClassInfo* target = GetTargetInfo();
    TzelMethodInfo* method = target ? FindTargetMethod(target) : nullptr;
    TzelParameterInfo* argument =
        CheckedArgument(this, Binding, method ? Binding->GetParameterInfo(target, method) : nullptr);
    TzelClassInfo* componentInfo = Binding->GetComponentInfo();
    TzelPropertyInfo* property = Binding->GetComponentPropertyInfo(componentInfo);
    // The clock is read after the lookups, which may have made descriptions.
    Binding->FFound = {zel_detail::TzelChangeClock::Last(), this, argument, componentInfo, property};
    return Binding->FFound;
}

void TzelE2MConnection::OnSourceEvent(TObject*, TzelEventInfo*) {
    using zel_detail::TzelChangeClock;
    if (FMethodFound.Changes != TzelChangeClock::Last()) {
        TzelClassInfo* target = GetTargetInfo();
        TzelMethodInfo* method = FindTargetMethod(target);
        if (!method) NoTargetMethod(this);
        // The clock after the lookups, which may make the method list.
        FMethodFound = {TzelChangeClock::Last(), target, method};
    }
    TzelClassInfo* target = FMethodFound.Target;
    TzelMethodInfo* method = FMethodFound.Method;
    std::uint64_t methodFound = FMethodFound.Changes;
    TFiringScope firing(*this);
    TzelParameterConnections& bindings = *FTargetMethodParameters;

    for (Integer i = 0; i < bindings.GetCount(); ++i) {
        TzelParameterConnection* binding = bindings.GetItem(i);
        const TzelParameterConnection::TFound& found = Found(binding);
        TzelParameterInfo* argument = found.Argument;
        zelLoadIndexes(binding->FComponentPropertyIndex, found.ComponentProperty);
        switch (binding->FOptions) {
            case voConstant:
                argument->SetValue(Variant(binding->FConstant));
                break;
            case voComponentProperty: {
                const auto [adapter, property] =
                    CheckedComponentProperty(this, binding, {found.ComponentInfo, found.ComponentProperty});
                const std::uint64_t before = TzelChangeClock::Last();
                Variant value = adapter->GetProperty(property);
                if (firing.Destroyed()) return;
                // The getter may have changed what the argument was found in; a binding still at
                // its place finds it again.
                if (TzelChangeClock::Last() != before && i < bindings.GetCount() && bindings.GetItem(i) == binding)
                    argument = Found(binding).Argument;
                argument->SetValue(std::move(value));
                break;
            }
            case voEventProperty:
                argument->SetValue(EventParameterOf(this, binding)->GetValue());
                break;
            default:
                InternalError();
        }
    }

    // The getters may have changed the Target or its methods.
    if (TzelChangeClock::Last() != methodFound) {
        target = GetTargetInfo();
        method = FindTargetMethod(target);
        if (!method) NoTargetMethod(this);
    }
    target->InvokeMethod(method);
    if (firing.Destroyed()) return;

    // Each argument as found now (the method may have changed the Target, its methods or the
    // bindings); what the first pass found serves while nothing changed. The index parameters are
    // not loaded again: a description shared by several bindings holds the indexes the last of
    // them loaded.
    for (Integer i = 0; i < bindings.GetCount(); ++i) {
        TzelParameterConnection* binding = bindings.GetItem(i);
        switch (binding->FOptions) {
            case voConstant:
                break;
            case voComponentProperty: {
                const TzelParameterConnection::TFound& found = Found(binding);
                const auto [adapter, property] =
                    CheckedComponentProperty(this, binding, {found.ComponentInfo, found.ComponentProperty});
                const Variant& argument = found.Argument->GetValue();
                // A table adapter converts the value before its setter runs; any other one gets a
                // copy, which a firing inside the setter cannot change.
                if (adapter->DispatchesByTable())
                    adapter->SetProperty(property, argument);
                else
                    adapter->SetProperty(property, Variant(argument));
                if (firing.Destroyed()) return;
                break;
            }
            case voEventProperty: {
                const Variant value = Found(binding).Argument->GetValue();
                EventParameterOf(this, binding)->SetValue(value);
                break;
            }
            default:
                InternalError();
        }
    }
}

// ---------------------------------------------------------------------------------------------

void zele2m_Initialization() {
    RegisterClasses({TzelE2MConnection::StaticClass()});
}

void zele2m_Finalization() {
    UnRegisterClasses({TzelE2MConnection::StaticClass()});
}
