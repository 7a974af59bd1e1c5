/*
 * Copies a property of the Source into a property of the Target on connecting and when the source
 * event fires, and copies it back when the target event fires. These routes meet in Copy, which
 * resolves both members again, loads their indexes and adds the connection's name to a failure's
 * message. FCopying keeps one side's answering event from starting a copy back, and the frames
 * chained at FCopies tell a running Copy that the connection was destroyed meanwhile. Unconnect
 * cancels both subscriptions and empties the names of a side whose component is gone.
 */
#include "connections/zelp2p.h"

#include "core/zeladapter.h"
#include "platform/filer.h"

TzelP2PConnection::TzelP2PConnection(TComponent* AOwner)
    : TzelConnection(AOwner),
      FSourcePropertyIndex(zelEmptyIndexArray()),
      FTargetPropertyIndex(zelEmptyIndexArray()),
      FSourceListener(TNotifyZELEvent::Bind<&TzelP2PConnection::SourcePropertyChange>(this)),
      FTargetListener(TNotifyZELEvent::Bind<&TzelP2PConnection::TargetPropertyChange>(this)) {}

TzelP2PConnection::~TzelP2PConnection() {
    // Each frame lies on the stack of a Copy that is still running, so it outlives the connection
    // and carries the news back there. The whole chain is marked, because outer copies would touch
    // the freed members too.
    for (TCopyFrame* frame = FCopies; frame; frame = frame->Outer) frame->Destroyed = true;
    // The subscriptions end, and the listeners go, with their members.
}

void TzelP2PConnection::Publish(TClassBuilder<TzelP2PConnection>& C) {
    using T = TzelP2PConnection;
    C.Property<&T::GetSourceProperty, &T::SetSourceProperty>("SourceProperty").Stored<&T::IsSourcePropertyStored>();
    C.Property<&T::GetSourcePropertyIndex, &T::SetSourcePropertyIndex>("SourcePropertyIndex").NotStored();
    C.Property<&T::GetSourceEvent, &T::SetSourceEvent>("SourceEvent").Stored<&T::IsSourceEventStored>();
    C.Property<&T::GetTargetProperty, &T::SetTargetProperty>("TargetProperty").Stored<&T::IsTargetPropertyStored>();
    C.Property<&T::GetTargetPropertyIndex, &T::SetTargetPropertyIndex>("TargetPropertyIndex").NotStored();
    C.Property<&T::GetTargetEvent, &T::SetTargetEvent>("TargetEvent").Stored<&T::IsTargetEventStored>();
}

// ---------------------------------------------------------------------------------------------
// Member names and index arrays. While loading, everything is taken as stored.

void TzelP2PConnection::SetSourceProperty(const String& Value) {
    if (Value == FSourceProperty.GetName()) return;
    // As the new array is fetched before the name is stored, an exception leaves the old pair of
    // name and indexes in place.
    if (!IsLoading())
        FSourcePropertyIndex =
            zelIndexArrayFor(zelSourcePropertyMember, Value.empty() ? nullptr : GetSourceInfo(), Value);
    FSourceProperty.SetName(Value);
}

void TzelP2PConnection::SetTargetProperty(const String& Value) {
    if (Value == FTargetProperty.GetName()) return;
    if (!IsLoading())
        FTargetPropertyIndex =
            zelIndexArrayFor(zelTargetPropertyMember, Value.empty() ? nullptr : GetTargetInfo(), Value);
    FTargetProperty.SetName(Value);
}

void TzelP2PConnection::SetSourcePropertyIndex(const Variant& Value) {
    // Checked against the property named now, so outside loading SourceProperty must be set before
    // its indexes; changing the name later replaces them.
    if (!IsLoading()) zelCheckIndexArray(zelSourcePropertyMember, GetSourceInfo(), GetSourcePropertyInfo(), Value);
    FSourcePropertyIndex = Value;
}

void TzelP2PConnection::SetTargetPropertyIndex(const Variant& Value) {
    if (!IsLoading()) zelCheckIndexArray(zelTargetPropertyMember, GetTargetInfo(), GetTargetPropertyInfo(), Value);
    FTargetPropertyIndex = Value;
}

void TzelP2PConnection::SetSourceEvent(const String& Value) {
    if (Value == FSourceEvent.GetName()) return;
    if (!IsLoading() && !Value.empty()) zelCheckEventName(zelSourceEventMember, GetSourceInfo(), Value);
    FSourceEvent.SetName(Value);
}

void TzelP2PConnection::SetTargetEvent(const String& Value) {
    if (Value == FTargetEvent.GetName()) return;
    if (!IsLoading() && !Value.empty()) zelCheckEventName(zelTargetEventMember, GetTargetInfo(), Value);
    FTargetEvent.SetName(Value);
}

TzelPropertyInfo* TzelP2PConnection::GetSourcePropertyInfo() {
    return FSourceProperty.Property(GetSourceInfo());
}

TzelPropertyInfo* TzelP2PConnection::GetTargetPropertyInfo() {
    return FTargetProperty.Property(GetTargetInfo());
}

TzelEventInfo* TzelP2PConnection::GetSourceEventInfo() {
    return FSourceEvent.Event(GetSourceInfo());
}

TzelEventInfo* TzelP2PConnection::GetTargetEventInfo() {
    return FTargetEvent.Event(GetTargetInfo());
}

// ---------------------------------------------------------------------------------------------

bool TzelP2PConnection::Connect() {
    TzelClassInfo* source = GetSourceInfo();
    TzelClassInfo* target = GetTargetInfo();
    // Both properties are required, the events are not. With only a source event the values flow
    // one way; with neither event the copy made below is the only one until SetTargetValue or
    // SetSourceValue is called.
    if (!source || !target || !GetSourcePropertyInfo() || !GetTargetPropertyInfo()) return false;
    if (IsDesigning()) return true;
    // Opens the guard, so that a Connect made from inside a running Copy, say by a property's
    // setter, still makes its own first copy. FCopies then holds more than one frame.
    FCopying = false;
    // Connecting again replaces the earlier subscriptions instead of adding a second listener.
    if (GetSourceEventInfo()) FSourceListener.Subscribe(source, FSourceEvent.GetName());
    if (GetTargetEventInfo()) FTargetListener.Subscribe(target, FTargetEvent.GetName());
    // The Source wins at the start: its value overwrites the Target's. The listeners are already
    // active, but a target event caused by this write finds FCopying set and copies nothing back.
    SetTargetValue();
    return true;
}

void TzelP2PConnection::Unconnect() {
    FSourceListener.Cancel();
    FTargetListener.Cancel();
    // A side has an adapter exactly when it has a component: none without an adapter class is
    // accepted. Asking the registry here could make an adapter during a teardown.
    if (!GetSource()) {
        SetSourceProperty(String());
        SetSourceEvent(String());
    }
    if (!GetTarget()) {
        SetTargetProperty(String());
        SetTargetEvent(String());
    }
}

void TzelP2PConnection::SetTargetValue() {
    Copy(true);
}

void TzelP2PConnection::SetSourceValue() {
    Copy(false);
}

void TzelP2PConnection::Unresolved(TzelClassInfo* Source, TzelPropertyInfo* SourceInfo, TzelClassInfo* Target) {
    // Call this only when a description is missing. The components are tested before the
    // properties, whose messages describe them, and once the other three are ruled out the
    // Target's property is what is left.
    if (!Source) throw Exception("The Source component is not set");
    if (!Target) throw Exception("The Target component is not set");
    if (!SourceInfo)
        throw Exception("The Source " + zelDescribeComponent(GetSource()) + " has no property '" +
                        FSourceProperty.GetName() + "'");
    throw Exception("The Target " + zelDescribeComponent(GetTarget()) + " has no property '" +
                    FTargetProperty.GetName() + "'");
}

void TzelP2PConnection::Copy(bool ToTarget, TzelClassInfo* KnownSource) {
    // Breaks the circle between the two events: a source event copies to the Target, the Target's
    // setter fires its own event, and TargetPropertyChange ends here. A change that arrives during
    // a copy is dropped, not queued for later.
    if (FCopying) return;
    FCopying = true;
    // Kept on the stack because a setter run by the copy may destroy this connection. After that
    // only the frame may be read, so leave, which writes members, runs only while Destroyed is
    // false.
    TCopyFrame frame{FCopies};
    FCopies = &frame;
    const auto leave = [&] {
        FCopies = frame.Outer;
        FCopying = false;
    };
    try {
        // The descriptions are looked up again (through caches that notice any change of the
        // member lists), so a member that disappeared since Connect (its name changed by code,
        // the adapter rebuilt) is reported instead of used.
        TzelClassInfo* source = KnownSource ? KnownSource : GetSourceInfo();
        TzelClassInfo* target = GetTargetInfo();
        TzelPropertyInfo* sourceInfo = source ? FSourceProperty.Property(source) : nullptr;
        TzelPropertyInfo* targetInfo = target ? FTargetProperty.Property(target) : nullptr;
        // A missing component leaves its description null as well, so this one test covers all
        // four cases.
        if (!sourceInfo || !targetInfo) Unresolved(source, sourceInfo, target);
        // Most properties have no index.
        zelLoadIndexes(FSourcePropertyIndex, sourceInfo);
        zelLoadIndexes(FTargetPropertyIndex, targetInfo);
        if (ToTarget)
            zelCopyProperty(source, sourceInfo, target, targetInfo);
        else
            zelCopyProperty(target, targetInfo, source, sourceInfo);
    } catch (const std::exception& E) {
        // The connection's name can no longer be read, so the original exception goes on without
        // it.
        if (frame.Destroyed) throw;
        leave();
        // The whole message: a library exception's may hold NUL bytes, where what() ends.
        const auto* library = dynamic_cast<const Exception*>(&E);
        // Callers see the general Exception whatever type was raised, so they cannot catch by the
        // original type. In a connection named Link1 the text is: Exception "The Target component
        // is not set" occured in connection Link1.
        throw Exception(
            Fmt("Exception \"%s\" occured in connection %s", {library ? library->Message() : E.what(), GetName()}));
    } catch (...) {
        if (!frame.Destroyed) leave();
        throw;
    }
    if (!frame.Destroyed) leave();
}

void TzelP2PConnection::SourcePropertyChange(TObject* Sender, TzelEventInfo*) {
    if (IsDesigning()) return;
    TzelClassInfo* source = GetSourceInfo();
    // A firing counts only when its sender is the component the adapter belongs to now. The
    // adapter just found is handed on, which spares Copy a second lookup.
    if (source && Sender == source->GetOwner()) Copy(true, source);  // SetTargetValue
}

void TzelP2PConnection::TargetPropertyChange(TObject* Sender, TzelEventInfo*) {
    if (IsDesigning()) return;
    TzelClassInfo* target = GetTargetInfo();
    if (target && Sender == target->GetOwner()) SetSourceValue();
}

// ---------------------------------------------------------------------------------------------
// Streaming: the index arrays travel as lists of strings beside the published properties.

void TzelP2PConnection::DefineProperties(TFiler* Filer) {
    inherited::DefineProperties(Filer);
    // Made once: each name is longer than a string holds without the heap.
    static const String SSourcePropertyIndexes("SourcePropertyIndexes");
    static const String STargetPropertyIndexes("TargetPropertyIndexes");
    Filer->DefineProperty(SSourcePropertyIndexes, TReaderProc::Bind<&TzelP2PConnection::ReadSourcePropertyIndexes>(this),
                          TWriterProc::Bind<&TzelP2PConnection::WriteSourcePropertyIndexes>(this),
                          FSourcePropertyIndex.IsArray());
    Filer->DefineProperty(STargetPropertyIndexes, TReaderProc::Bind<&TzelP2PConnection::ReadTargetPropertyIndexes>(this),
                          TWriterProc::Bind<&TzelP2PConnection::WriteTargetPropertyIndexes>(this),
                          FTargetPropertyIndex.IsArray());
}

void TzelP2PConnection::ReadSourcePropertyIndexes(TReader* Reader) {
    // Goes through the setter, which takes the array unchecked while loading, when the property
    // may not be resolvable yet.
    SetSourcePropertyIndex(zelReadIndexArray(Reader));
}

void TzelP2PConnection::WriteSourcePropertyIndexes(TWriter* Writer) {
    zelWriteIndexArray(Writer, FSourcePropertyIndex);
}

void TzelP2PConnection::ReadTargetPropertyIndexes(TReader* Reader) {
    SetTargetPropertyIndex(zelReadIndexArray(Reader));
}

void TzelP2PConnection::WriteTargetPropertyIndexes(TWriter* Writer) {
    zelWriteIndexArray(Writer, FTargetPropertyIndex);
}
