/*
 * Writes a value into a property of the Target when the Source's event fires; the value is a
 * constant text, another component's property or a parameter of the event. The setters check names
 * against the adapters unless the connection is loading, Connect tests what the chosen option
 * needs and subscribes OnSourceEvent, and a firing resolves the members again or takes the path
 * remembered in FValueCopy. Losing the value component ticks the change clock, resets its adapter
 * reference and calls Unconnect, so Connect must be called again afterwards.
 */
#include "connections/zele2p.h"

#include "core/zeladapter.h"
#include "platform/classreg.h"
#include "platform/filer.h"

void zelCheckEventParameter(std::string_view Property, TzelClassInfo* SourceAdapter, TzelEventInfo* Event,
                            const String& Name) {
    const auto invalid = [&](std::string_view Reason) {
        return EzelInvalidFeature("Invalid " + String(Property) + " value. " + String(Reason));
    };
    // Tested from the outside in, so the message names the first thing missing and Event is known
    // to be non-null before Find is called on it.
    if (!SourceAdapter) throw invalid("Unknown source component");
    if (!Event) throw invalid("Unknown SourceEvent");
    if (!Event->Find(Name)) throw invalid("Unknown event parameter name");
}

// An unnamed connection is shown by its class name. For one named Link1, with no Binding, the text
// becomes: Cannot fire connection Link1: the Target is not set.
void zelFiringFailed(const TComponent* Connection, std::string_view Binding, std::string_view Problem) {
    String message = "Cannot fire connection ";
    message += Connection->GetName().empty() ? Connection->ClassName() : Connection->GetName();
    if (!Binding.empty()) message += ", binding " + String(Binding);
    message += ": " + String(Problem);
    throw Exception(message);
}

// ---------------------------------------------------------------------------------------------

TzelE2PConnection::TzelE2PConnection(TComponent* AOwner)
    : TzelConnection(AOwner), FListener(TNotifyZELEvent::Bind<&TzelE2PConnection::OnSourceEvent>(this)) {}

// The subscription ends, and the listener goes, with the members.
TzelE2PConnection::~TzelE2PConnection() = default;

void TzelE2PConnection::Publish(TClassBuilder<TzelE2PConnection>& C) {
    using T = TzelE2PConnection;
    C.Property<&T::GetSourceEvent, &T::SetSourceEvent>("SourceEvent");
    C.Property<&T::GetTargetProperty, &T::SetTargetProperty>("TargetProperty");
    C.Property<&T::GetTargetPropertyIndex, &T::SetTargetPropertyIndex>("TargetPropertyIndex").NotStored();
    C.Property<&T::GetValueComponent, &T::SetValueComponent>("ValueComponent");
    C.Property<&T::GetValueComponentProperty, &T::SetValueComponentProperty>("ValueComponentProperty");
    C.Property<&T::GetValueComponentPropertyIndex, &T::SetValueComponentPropertyIndex>("ValueComponentPropertyIndex")
        .NotStored();
    C.Property<&T::GetValueEventParameter, &T::SetValueEventParameter>("ValueEventParameter");
    C.Property<&T::GetValueConstant, &T::SetValueConstant>("ValueConstant");
    C.Property<&T::GetValueOptions, &T::SetValueOptions>("ValueOptions").NoDefault();
}

// ---------------------------------------------------------------------------------------------
// Names, components and index arrays. While loading, everything is taken as stored.

void TzelE2PConnection::SetSourceEvent(const String& Value) {
    if (Value == FSourceEvent.GetName()) return;
    // The parameter belonged to the old event, so it goes first, while loading as well. Code that
    // sets both must set SourceEvent before ValueEventParameter, or the parameter is emptied
    // again.
    SetValueEventParameter(String());
    if (!IsLoading() && !Value.empty()) zelCheckEventName(zelSourceEventMember, GetSourceInfo(), Value);
    FSourceEvent.SetName(Value);
}

void TzelE2PConnection::SetValueEventParameter(const String& Value) {
    if (Value == FValueEventParameter) return;
    // The check uses the event that SourceEvent resolves to now, so Source and SourceEvent must be
    // in place first. The empty name passes unchecked, which lets Unconnect clear the parameter
    // without a source.
    if (!Value.empty() && !IsLoading())
        zelCheckEventParameter("ValueEventParameter", GetSourceInfo(), GetSourceEventInfo(), Value);
    FValueEventParameter = Value;
}

void TzelE2PConnection::SetTargetProperty(const String& Value) {
    if (Value == FTargetProperty.GetName()) return;
    // The old indexes belong to the old property, so an array for the new one replaces them. This
    // comes before SetName, so an exception here leaves both name and indexes as they were. While
    // loading the array is left alone, since the stream may already have delivered it.
    if (!IsLoading())
        FTargetPropertyIndex =
            zelIndexArrayFor(zelTargetPropertyMember, Value.empty() ? nullptr : GetTargetInfo(), Value);
    FTargetProperty.SetName(Value);
}

void TzelE2PConnection::SetValueComponentProperty(const String& Value) {
    if (Value == FValueComponentProperty.GetName()) return;
    if (!IsLoading())
        FValueComponentPropertyIndex = zelIndexArrayFor(zelValueComponentPropertyMember,
                                                        Value.empty() ? nullptr : GetValueComponentInfo(), Value);
    FValueComponentProperty.SetName(Value);
}

void TzelE2PConnection::SetTargetPropertyIndex(const Variant& Value) {
    if (!IsLoading()) zelCheckIndexArray(zelTargetPropertyMember, GetTargetInfo(), GetTargetPropertyInfo(), Value);
    FTargetPropertyIndex = Value;
}

void TzelE2PConnection::SetValueComponentPropertyIndex(const Variant& Value) {
    if (!IsLoading())
        zelCheckIndexArray(zelValueComponentPropertyMember, GetValueComponentInfo(), GetValueComponentPropertyInfo(),
                           Value);
    FValueComponentPropertyIndex = Value;
}

void TzelE2PConnection::SetValueComponent(TComponent* Value) {
    CheckAdapterClass(Value);
    zel_detail::TzelChangeClock::Tick();  // what a firing found on the old component is found again
    // The pointer is cleared before Unconnect, because Unconnect empties ValueComponentProperty
    // only when it finds no value component. Assigning the same component again takes this path
    // too, ending the subscription and emptying the property name.
    if (FValueComponent) {
        FValueComponent = nullptr;
        FValueComponentInfo.Reset();
        Unconnect();
    }
    FValueComponent = Value;
    // Asks to be told of the component's destruction, which arrives in Notification; otherwise
    // FValueComponent could keep pointing at a freed object.
    if (Value) Value->FreeNotification(this);
}

void TzelE2PConnection::Notification(TComponent* AComponent, TOperation Operation) {
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent && AComponent == FValueComponent) {
        // The component is going away, so the path remembered in FValueCopy must not run again.
        // The pointer is cleared before Unconnect for the same reason as in SetValueComponent.
        zel_detail::TzelChangeClock::Tick();
        FValueComponent = nullptr;
        FValueComponentInfo.Reset();
        Unconnect();
    }
}

TzelEventInfo* TzelE2PConnection::GetSourceEventInfo() {
    return FSourceEvent.Event(GetSourceInfo());
}

TzelPropertyInfo* TzelE2PConnection::GetTargetPropertyInfo() {
    return FTargetProperty.Property(GetTargetInfo());
}

TzelClassInfo* TzelE2PConnection::GetValueComponentInfo() {
    return AdapterOf(FValueComponent, FValueComponentInfo);
}

TzelPropertyInfo* TzelE2PConnection::GetValueComponentPropertyInfo() {
    return FValueComponentProperty.Property(GetValueComponentInfo());
}

TzelParameterInfo* TzelE2PConnection::GetValueEventParameterInfo() {
    TzelEventInfo* event = GetSourceEventInfo();
    return event ? event->Find(FValueEventParameter) : nullptr;
}

// ---------------------------------------------------------------------------------------------

bool TzelE2PConnection::Connect() {
    TzelClassInfo* source = GetSourceInfo();
    // Beyond the event and the Target property, only what the chosen option uses has to resolve:
    // with voConstant, an unresolvable ValueComponentProperty does not matter. OnSourceEvent tests
    // again, as options and names can change after Connect.
    if (!source || !GetTargetInfo() || !GetSourceEventInfo() || !GetTargetPropertyInfo()) return false;
    if (FValueOptions == voComponentProperty && (!GetValueComponentInfo() || !GetValueComponentPropertyInfo()))
        return false;
    if (FValueOptions == voEventProperty && !GetValueEventParameterInfo()) return false;
    // In the designer the result only tells whether the connection is complete; nothing is
    // subscribed, so no firing writes into the Target.
    if (IsDesigning()) return true;
    // Connecting again replaces the earlier subscription instead of adding a second listener.
    FListener.Subscribe(source, FSourceEvent.GetName());
    return true;
}

void TzelE2PConnection::Unconnect() {
    // With all components present this is the whole effect: the names stay, and a later Connect
    // can subscribe again.
    FListener.Cancel();
    // A side has an adapter exactly when it has a component (none without an adapter class is
    // accepted); asking the registry here could make an adapter during a teardown.
    if (!GetSource()) {
        SetSourceEvent(String());
        // SetSourceEvent returns early when the event name is already empty and then leaves the
        // parameter alone, so it is cleared here as well.
        SetValueEventParameter(String());
    }
    if (!GetTarget()) SetTargetProperty(String());
    if (!FValueComponent) SetValueComponentProperty(String());
}

void TzelE2PConnection::OnSourceEvent(TObject*, TzelEventInfo*) {
    // While nothing changed, a component's property goes the way it went last time.
    if (FValueOptions == voComponentProperty && FValueCopy.Run()) return;
    TzelClassInfo* target = GetTargetInfo();
    if (!target) zelFiringFailed(this, {}, "the Target is not set");
    TzelPropertyInfo* targetInfo = GetTargetPropertyInfo();
    if (!targetInfo)
        zelFiringFailed(this, {},
                        "the Target " + zelDescribeComponent(GetTarget()) + " has no property '" +
                            FTargetProperty.GetName() + "'");
    // Not tested here, since null is normal for the constant and event options; the
    // voComponentProperty case reports a missing property itself.
    TzelPropertyInfo* valueInfo = GetValueComponentPropertyInfo();
    // The indexes are kept in the descriptions, not passed with each access, so they must be
    // loaded before the property is read or written.
    zelLoadIndexes(FTargetPropertyIndex, targetInfo);
    zelLoadIndexes(FValueComponentPropertyIndex, valueInfo);
    switch (FValueOptions) {
        case voConstant:
            target->SetProperty(targetInfo, Variant(FValueConstant));
            break;
        case voComponentProperty: {
            TzelClassInfo* valueAdapter = GetValueComponentInfo();
            if (!valueAdapter) zelFiringFailed(this, {}, "the ValueComponent is not set");
            if (!valueInfo)
                zelFiringFailed(this, {},
                                "the ValueComponent " + zelDescribeComponent(FValueComponent) + " has no property '" +
                                    FValueComponentProperty.GetName() + "'");
            if (valueInfo != targetInfo) {
                // Makes the copy and remembers its path, so that the next firing can finish in Run
                // above.
                FValueCopy.Copy(valueAdapter, valueInfo, target, targetInfo);
                break;
            }
            // Reading through the same description loaded the value's indexes into it.
            const Variant value = valueAdapter->GetProperty(valueInfo);
            // One description holds one set of indexes at a time. With TargetPropertyIndex [1] and
            // ValueComponentPropertyIndex [2] it holds 2 after the loads above, so the read takes
            // element 2; loading 1 here sends the write to element 1 instead of back to 2.
            zelLoadIndexes(FTargetPropertyIndex, targetInfo);
            target->SetProperty(targetInfo, value);
            break;
        }
        case voEventProperty: {
            TzelParameterInfo* parameter = GetValueEventParameterInfo();
            if (!parameter)
                zelFiringFailed(this, {},
                                "the event '" + FSourceEvent.GetName() + "' has no parameter '" +
                                    FValueEventParameter + "'");
            const Variant value = parameter->GetValue();
            target->SetProperty(targetInfo, value);
            break;
        }
        default:
            // Reached only with a value outside the three options, since SetValueOptions stores
            // whatever it is given.
            throw Exception("Internal error in TzelE2PConnection.OnSourceEvent");
    }
}

// ---------------------------------------------------------------------------------------------
// Streaming: the index arrays travel as lists of strings beside the published properties.

void TzelE2PConnection::DefineProperties(TFiler* Filer) {
    inherited::DefineProperties(Filer);
    // Made once: each name is longer than a string holds without the heap.
    static const String STargetPropertyIndexes("TargetPropertyIndexes");
    static const String SValueComponentPropertyIndexes("ValueComponentPropertyIndexes");
    // The last argument says whether there is anything to write, so an index that is not an array
    // leaves no entry in the stream.
    Filer->DefineProperty(STargetPropertyIndexes,
                          TReaderProc::Bind<&TzelE2PConnection::ReadTargetPropertyIndexes>(this),
                          TWriterProc::Bind<&TzelE2PConnection::WriteTargetPropertyIndexes>(this),
                          FTargetPropertyIndex.IsArray());
    Filer->DefineProperty(SValueComponentPropertyIndexes,
                          TReaderProc::Bind<&TzelE2PConnection::ReadValueComponentPropertyIndexes>(this),
                          TWriterProc::Bind<&TzelE2PConnection::WriteValueComponentPropertyIndexes>(this),
                          FValueComponentPropertyIndex.IsArray());
}

void TzelE2PConnection::ReadTargetPropertyIndexes(TReader* Reader) {
    SetTargetPropertyIndex(zelReadIndexArray(Reader));
}

void TzelE2PConnection::WriteTargetPropertyIndexes(TWriter* Writer) {
    zelWriteIndexArray(Writer, FTargetPropertyIndex);
}

void TzelE2PConnection::ReadValueComponentPropertyIndexes(TReader* Reader) {
    SetValueComponentPropertyIndex(zelReadIndexArray(Reader));
}

void TzelE2PConnection::WriteValueComponentPropertyIndexes(TWriter* Writer) {
    zelWriteIndexArray(Writer, FValueComponentPropertyIndex);
}

// ---------------------------------------------------------------------------------------------

void zele2p_Initialization() {
    RegisterClasses({TzelE2PConnection::StaticClass()});
}

void zele2p_Finalization() {
    // Takes back what zele2p_Initialization registered, so the two class lists must stay the same.
    UnRegisterClasses({TzelE2PConnection::StaticClass()});
}
