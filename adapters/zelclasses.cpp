/*
 * Connects the names of the basic library classes to C++ accessors and puts one adapter per class
 * into the registry. Each Members body receives a typed collector and hands it properties, methods
 * and events as template arguments, so a wrong accessor fails at compile time. Where a member is
 * protected, its address is taken through one of the access structs below; where the signature
 * does not suit a direct binding, a captureless lambda stands in. No body calls that of its base,
 * so inherited names are bound once, at the class that introduces them. Initialization makes the
 * adapters available by library class name.
 */
#include "adapters/zelclasses.h"

#include "core/zelregistry.h"

namespace {

// Protected members the adapters reach, as a descendant of the wrapped class could.
struct TCollectionAccess : TCollection {
    using TCollection::GetNextID;
    using TCollection::GetPropName;
    using TCollection::GetUpdateCount;
    using TCollection::SetPropName;
};

// Both accessors of Capacity are protected in the library, so that one property is bound through
// this struct and the rest of the class is bound directly.
struct TMemoryStreamAccess : TMemoryStream {
    using TMemoryStream::GetCapacity;
    using TMemoryStream::SetCapacity;
};

// Only getters are lifted here, so both properties are read-only for the reader. The collection's
// PropName, by contrast, has a setter too.
struct TReaderAccess : TReader {
    using TReader::GetCanHandleExceptions;
    using TReader::GetPropName;
};

// Terminated has a getter and no setter here. The flag is changed by calling Terminate, not by
// assignment.
struct TThreadAccess : TThread {
    using TThread::GetReturnValue;
    using TThread::GetTerminated;
    using TThread::SetReturnValue;
};

// FOnExecute is a data member, unlike the accessors beside it. Its address is a pointer to data,
// which selects the one-argument form of Event used in TBasicActionClassInfo::Members.
struct TBasicActionAccess : TBasicAction {
    using TBasicAction::FOnExecute;
    using TBasicAction::GetOnChange;
    using TBasicAction::SetOnChange;
};

}  // namespace

// Names are case-for-case those of the library, and they stand in the same order as in the
// descriptor, which makes the two lists easy to compare after an edit.
void TListClassInfo::Members(TzelMembers<TListClassInfo, TList>& m) {
    m.Property<&TList::GetCapacity, &TList::SetCapacity>("Capacity");
    m.Property<&TList::GetCount, &TList::SetCount>("Count");
    m.Property<&TList::GetItems, &TList::SetItems>("Items");
    // The lambda turns the result of HandOutList into a plain void pointer, and with no second
    // argument the property cannot be assigned. It takes the list by reference, so it works on the
    // wrapped object and not on a copy.
    m.Property<[](TList& l) -> void* { return l.HandOutList(); }>("List");

    m.Method<&TList::Add>("Add");
    m.Method<&TList::Clear>("Clear");
    m.Method<&TList::Delete>("Delete");
    m.Method<&TList::Exchange>("Exchange");
    m.Method<&TList::Expand>("Expand");
    m.Method<&TList::Extract>("Extract");
    m.Method<&TList::First>("First");
    m.Method<&TList::IndexOf>("IndexOf");
    m.Method<&TList::Insert>("Insert");
    m.Method<&TList::Last>("Last");
    m.Method<&TList::Move>("Move");
    m.Method<&TList::Remove>("Remove");
    m.Method<&TList::Pack>("Pack");
}

// This adapter does not derive from that of TList, so Add, Clear and Remove are bound again for
// the class's own versions. Add and Remove return nothing here, while those of TList have a
// result.
void TThreadListClassInfo::Members(TzelMembers<TThreadListClassInfo, TThreadList>& m) {
    m.Property<&TThreadList::GetDuplicates, &TThreadList::SetDuplicates>("Duplicates");

    m.Method<&TThreadList::Add>("Add");
    m.Method<&TThreadList::Clear>("Clear");
    // LockList returns the inner list and keeps the lock held until UnlockList. A caller has to
    // pair the two even when its work in between fails, or other threads wait for good.
    m.Method<&TThreadList::LockList>("LockList");
    m.Method<&TThreadList::Remove>("Remove");
    m.Method<&TThreadList::UnlockList>("UnlockList");
}

// The names largely repeat those of TList, but the accessors are those of TInterfaceList, whose
// items are interfaces and not raw pointers. The two sets cannot be shared through a common base
// adapter, since this one descends from TInterfacedObjectClassInfo.
void TInterfaceListClassInfo::Members(TzelMembers<TInterfaceListClassInfo, TInterfaceList>& m) {
    m.Property<&TInterfaceList::GetCapacity, &TInterfaceList::SetCapacity>("Capacity");
    m.Property<&TInterfaceList::GetCount, &TInterfaceList::SetCount>("Count");
    m.Property<&TInterfaceList::GetItems, &TInterfaceList::SetItems>("Items");

    m.Method<&TInterfaceList::Clear>("Clear");
    m.Method<&TInterfaceList::Delete>("Delete");
    m.Method<&TInterfaceList::Exchange>("Exchange");
    m.Method<&TInterfaceList::Expand>("Expand");
    m.Method<&TInterfaceList::First>("First");
    m.Method<&TInterfaceList::IndexOf>("IndexOf");
    m.Method<&TInterfaceList::Add>("Add");
    m.Method<&TInterfaceList::Insert>("Insert");
    m.Method<&TInterfaceList::Last>("Last");
    m.Method<&TInterfaceList::Remove>("Remove");
    // Lock and Unlock form a pair in the same way as LockList and UnlockList, but Lock returns
    // nothing, and the caller goes on using this same object.
    m.Method<&TInterfaceList::Lock>("Lock");
    m.Method<&TInterfaceList::Unlock>("Unlock");
}

void TBitsClassInfo::Members(TzelMembers<TBitsClassInfo, TBits>& m) {
    // Bits is indexed: the getter takes the bit number, and the setter takes the number and the
    // new value. Size is an ordinary property and can be assigned as well.
    m.Property<&TBits::GetBits, &TBits::SetBits>("Bits");
    m.Property<&TBits::GetSize, &TBits::SetSize>("Size");
    m.Method<&TBits::OpenBit>("OpenBit");
}

// Bound once here for the adapters that descend from this one, collections, string lists and
// components among them. Assign and GetNamePath are therefore not repeated in those bodies.
void TPersistentClassInfo::Members(TzelMembers<TPersistentClassInfo, TPersistent>& m) {
    m.Method<&TPersistent::Assign>("Assign");
    m.Method<&TPersistent::GetNamePath>("GetNamePath");
}

void TCollectionItemClassInfo::Members(TzelMembers<TCollectionItemClassInfo, TCollectionItem>& m) {
    // Collection is writable, so an assignment can move an item to another collection. The setter
    // does the move; the owner's Items need not be touched separately.
    m.Property<&TCollectionItem::GetCollection, &TCollectionItem::SetCollection>("Collection");
    // ID has no setter, unlike Index. An item can change its place, but its ID is given by the
    // collection, which is what makes FindItemID useful after a reorder.
    m.Property<&TCollectionItem::GetID>("ID");
    m.Property<&TCollectionItem::GetIndex, &TCollectionItem::SetIndex>("Index");
    m.Property<&TCollectionItem::GetDisplayName, &TCollectionItem::SetDisplayName>("DisplayName");
}

void TCollectionClassInfo::Members(TzelMembers<TCollectionClassInfo, TCollection>& m) {
    // NextID, PropName and UpdateCount are protected, so their addresses go through the access
    // struct. The public members after them name TCollection itself.
    m.Property<&TCollectionAccess::GetNextID>("NextID");
    m.Property<&TCollectionAccess::GetPropName, &TCollectionAccess::SetPropName>("PropName");
    m.Property<&TCollectionAccess::GetUpdateCount>("UpdateCount");
    m.Property<&TCollection::GetCount>("Count");
    m.Property<&TCollection::GetItemClass>("ItemClass");
    m.Property<&TCollection::GetItems, &TCollection::SetItems>("Items");

    m.Method<&TCollection::Add>("Add");
    // Calls nest, and UpdateCount shows the depth: two calls of BeginUpdate take it from 0 to 2,
    // and it needs two calls of EndUpdate to come back to 0.
    m.Method<&TCollection::BeginUpdate>("BeginUpdate");
    m.Method<&TCollection::Clear>("Clear");
    m.Method<&TCollection::Delete>("Delete");
    m.Method<&TCollection::EndUpdate>("EndUpdate");
    m.Method<&TCollection::FindItemID>("FindItemID");
    m.Method<&TCollection::Insert>("Insert");
}

// The accessors of the abstract string list are bound here. For virtual ones a call through the
// member pointer still reaches the override of the actual object, so a descendant need not bind
// them again.
void TStringsClassInfo::Members(TzelMembers<TStringsClassInfo, TStrings>& m) {
    m.Property<&TStrings::GetCapacity, &TStrings::SetCapacity>("Capacity");
    m.Property<&TStrings::GetCommaText, &TStrings::SetCommaText>("CommaText");
    m.Property<&TStrings::GetCount>("Count");
    m.Property<&TStrings::GetNames>("Names");
    m.Property<&TStrings::GetObjects, &TStrings::SetObjects>("Objects");
    // Values is keyed by a name, not by a position, in contrast to Names, Objects and Strings. It
    // reads and writes the part after the equals sign of a Name=Value line.
    m.Property<&TStrings::GetValues, &TStrings::SetValues>("Values");
    m.Property<&TStrings::GetStrings, &TStrings::SetStrings>("Strings");
    // The property Text uses GetTextStr and SetTextStr. The similarly named GetText and SetText
    // are separate library methods and are bound as methods below, so the two pairs must not be
    // swapped.
    m.Property<&TStrings::GetTextStr, &TStrings::SetTextStr>("Text");
    m.Property<&TStrings::GetStringsAdapter, &TStrings::SetStringsAdapter>("StringsAdapter");

    m.Method<&TStrings::Add>("Add");
    m.Method<&TStrings::AddObject>("AddObject");
    m.Method<&TStrings::Append>("Append");
    m.Method<&TStrings::AddStrings>("AddStrings");
    m.Method<&TStrings::BeginUpdate>("BeginUpdate");
    m.Method<&TStrings::Clear>("Clear");
    m.Method<&TStrings::Delete>("Delete");
    // Needed once for each BeginUpdate, also when the work between them fails; otherwise the list
    // stays in its updating state.
    m.Method<&TStrings::EndUpdate>("EndUpdate");
    m.Method<&TStrings::Equals>("Equals");
    m.Method<&TStrings::Exchange>("Exchange");
    m.Method<&TStrings::GetText>("GetText");
    m.Method<&TStrings::IndexOf>("IndexOf");
    m.Method<&TStrings::IndexOfName>("IndexOfName");
    m.Method<&TStrings::IndexOfObject>("IndexOfObject");
    m.Method<&TStrings::Insert>("Insert");
    m.Method<&TStrings::InsertObject>("InsertObject");
    m.Method<&TStrings::LoadFromFile>("LoadFromFile");
    m.Method<&TStrings::LoadFromStream>("LoadFromStream");
    m.Method<&TStrings::Move>("Move");
    m.Method<&TStrings::SaveToFile>("SaveToFile");
    m.Method<&TStrings::SaveToStream>("SaveToStream");
    m.Method<&TStrings::SetText>("SetText");
}

void TStringListClassInfo::Members(TzelMembers<TStringListClassInfo, TStringList>& m) {
    // Duplicates matters only while the list is sorted, so it acts together with Sorted on the
    // next line.
    m.Property<&TStringList::GetDuplicates, &TStringList::SetDuplicates>("Duplicates");
    m.Property<&TStringList::GetSorted, &TStringList::SetSorted>("Sorted");

    // Find has two outcomes: a Boolean result and the position, which comes back through the Index
    // parameter. It does a binary search, so the list must be sorted; IndexOf is the call for an
    // unsorted list.
    m.Method<&TStringList::Find>("Find");
    m.Method<&TStringList::Sort>("Sort");

    // OnChanging is raised before a change and OnChange after it. Both have reachable accessors
    // and need no access struct.
    m.Event<&TStringList::GetOnChange, &TStringList::SetOnChange>("OnChange");
    m.Event<&TStringList::GetOnChanging, &TStringList::SetOnChanging>("OnChanging");
}

// Position and Size are writable at this level, although a particular stream may refuse a new
// size. The untyped buffer parameters cannot be bound by member address, so Read, Write,
// ReadBuffer and WriteBuffer use lambdas.
void TStreamClassInfo::Members(TzelMembers<TStreamClassInfo, TStream>& m) {
    m.Property<&TStream::GetPosition, &TStream::SetPosition>("Position");
    m.Property<&TStream::GetSize, &TStream::SetSize>("Size");

    // The buffers are the 16 bytes of the argument's Variant.
    m.Method<[](TStream& s, TzelUntypedVar& Buffer, Integer Count) { return s.Read(Buffer.Bytes(Count), Count); }>(
        "Read");
    // The buffer is only read, so the wrapper comes by value, whereas Read takes a reference
    // because it changes the caller's argument. The same Count goes to Bytes and to the stream:
    // with Count 4 the call is s.Write(Buffer.Bytes(4), 4).
    m.Method<[](TStream& s, TzelUntypedConst Buffer, Integer Count) {
        return s.Write(Buffer.Bytes(Count), Count);
    }>("Write");
    m.Method<&TStream::Seek>("Seek");
    // Returns nothing, unlike Read, which reports how many bytes it got. A short read shows up as
    // an exception from the library, so the lambda has no count to pass on.
    m.Method<[](TStream& s, TzelUntypedVar& Buffer, Integer Count) { s.ReadBuffer(Buffer.Bytes(Count), Count); }>(
        "ReadBuffer");
    m.Method<[](TStream& s, TzelUntypedConst Buffer, Integer Count) { s.WriteBuffer(Buffer.Bytes(Count), Count); }>(
        "WriteBuffer");
    // A Count of 0 has a special meaning in the library: the source is rewound and copied whole.
    m.Method<&TStream::CopyFrom>("CopyFrom");
    m.Method<&TStream::ReadComponent>("ReadComponent");
    m.Method<&TStream::ReadComponentRes>("ReadComponentRes");
    m.Method<&TStream::WriteComponent>("WriteComponent");
    m.Method<&TStream::WriteComponentRes>("WriteComponentRes");
    m.Method<&TStream::WriteDescendent>("WriteDescendent");
    m.Method<&TStream::WriteDescendentRes>("WriteDescendentRes");
    // WriteResourceHeader yields a FixupInfo position that FixupResourceHeader needs later to fill
    // in the size, so the two are called in that order with the data written between them.
    m.Method<&TStream::WriteResourceHeader>("WriteResourceHeader");
    m.Method<&TStream::FixupResourceHeader>("FixupResourceHeader");
    m.Method<&TStream::ReadResHeader>("ReadResHeader");
}

void TCustomMemoryStreamClassInfo::Members(TzelMembers<TCustomMemoryStreamClassInfo, TCustomMemoryStream>& m) {
    // Memory is the address of the stream's own block and is read-only. It can go stale when the
    // stream grows, so it should be read again after a write.
    m.Property<&TCustomMemoryStream::GetMemory>("Memory");
    m.Method<&TCustomMemoryStream::SaveToStream>("SaveToStream");
    m.Method<&TCustomMemoryStream::SaveToFile>("SaveToFile");
}

void TMemoryStreamClassInfo::Members(TzelMembers<TMemoryStreamClassInfo, TMemoryStream>& m) {
    // Capacity is bound through the access struct in both directions. The position and size come
    // from TStreamClassInfo and are not repeated.
    m.Property<&TMemoryStreamAccess::GetCapacity, &TMemoryStreamAccess::SetCapacity>("Capacity");
    m.Method<&TMemoryStream::Clear>("Clear");
    m.Method<&TMemoryStream::LoadFromStream>("LoadFromStream");
    m.Method<&TMemoryStream::LoadFromFile>("LoadFromFile");
}

void TStringStreamClassInfo::Members(TzelMembers<TStringStreamClassInfo, TStringStream>& m) {
    // DataString has a getter only; the content is set by the constructor or changed by writing to
    // the stream.
    m.Property<&TStringStream::GetDataString>("DataString");
    m.Method<&TStringStream::ReadString>("ReadString");
    m.Method<&TStringStream::WriteString>("WriteString");
}

// Holds what reader and writer have in common. Position is absent because each of the two has
// accessors of its own and binds them in its own body.
void TFilerClassInfo::Members(TzelMembers<TFilerClassInfo, TFiler>& m) {
    m.Property<&TFiler::GetRoot, &TFiler::SetRoot>("Root");
    m.Property<&TFiler::GetLookupRoot>("LookupRoot");
    m.Property<&TFiler::GetAncestor, &TFiler::SetAncestor>("Ancestor");
    m.Property<&TFiler::GetIgnoreChildren, &TFiler::SetIgnoreChildren>("IgnoreChildren");
    // Called through the member pointer, so a virtual FlushBuffer reaches the version of the
    // actual reader or writer.
    m.Method<&TFiler::FlushBuffer>("FlushBuffer");
}

void TReaderClassInfo::Members(TzelMembers<TReaderClassInfo, TReader>& m) {
    // The two protected getters go through the access struct; the writable properties after them
    // name TReader directly.
    m.Property<&TReaderAccess::GetPropName>("PropName");
    m.Property<&TReaderAccess::GetCanHandleExceptions>("CanHandleExceptions");
    m.Property<&TReader::GetOwner, &TReader::SetOwner>("Owner");
    m.Property<&TReader::GetParent, &TReader::SetParent>("Parent");
    m.Property<&TReader::GetPosition, &TReader::SetPosition>("Position");

    // BeginReferences opens the phase in which component references are collected, FixupReferences
    // resolves them, and EndReferences closes it. They are meant to be called in that order.
    m.Method<&TReader::BeginReferences>("BeginReferences");
    m.Method<&TReader::CheckValue>("CheckValue");
    // Lists are read in a fixed pattern: ReadListBegin, then items until EndOfList is true, then
    // ReadListEnd. EndOfList looks ahead without consuming the end marker, so ReadListEnd is still
    // needed.
    m.Method<&TReader::EndOfList>("EndOfList");
    m.Method<&TReader::EndReferences>("EndReferences");
    m.Method<&TReader::FixupReferences>("FixupReferences");
    m.Method<&TReader::NextValue>("NextValue");
    // Same untyped buffer scheme as in TStreamClassInfo::Members, but this lambda returns nothing,
    // which is why the descriptor shows Read without an arrow here.
    m.Method<[](TReader& r, TzelUntypedVar& Buf, Integer Count) { r.Read(Buf.Bytes(Count), Count); }>("Read");
    m.Method<&TReader::ReadBoolean>("ReadBoolean");
    m.Method<&TReader::ReadChar>("ReadChar");
    m.Method<&TReader::ReadCollection>("ReadCollection");
    m.Method<&TReader::ReadComponent>("ReadComponent");
    m.Method<&TReader::ReadFloat>("ReadFloat");
    m.Method<&TReader::ReadSingle>("ReadSingle");
    m.Method<&TReader::ReadCurrency>("ReadCurrency");
    m.Method<&TReader::ReadDate>("ReadDate");
    m.Method<&TReader::ReadIdent>("ReadIdent");
    m.Method<&TReader::ReadInteger>("ReadInteger");
    m.Method<&TReader::ReadInt64>("ReadInt64");
    m.Method<&TReader::ReadListBegin>("ReadListBegin");
    m.Method<&TReader::ReadListEnd>("ReadListEnd");
    m.Method<&TReader::ReadPrefix>("ReadPrefix");
    m.Method<&TReader::ReadRootComponent>("ReadRootComponent");
    m.Method<&TReader::ReadSignature>("ReadSignature");
    m.Method<&TReader::ReadStr>("ReadStr");
    m.Method<&TReader::ReadString>("ReadString");
    m.Method<&TReader::ReadWideString>("ReadWideString");
    m.Method<&TReader::ReadValue>("ReadValue");
    m.Method<&TReader::CopyValue>("CopyValue");

    // Each handler is read and assigned through the library's accessors. Several of them answer
    // through parameters, such as Handled in OnError or Component in OnCreateComponent, so these
    // have to travel back to the reader.
    m.Event<&TReader::GetOnError, &TReader::SetOnError>("OnError");
    m.Event<&TReader::GetOnFindMethod, &TReader::SetOnFindMethod>("OnFindMethod");
    m.Event<&TReader::GetOnSetName, &TReader::SetOnSetName>("OnSetName");
    m.Event<&TReader::GetOnReferenceName, &TReader::SetOnReferenceName>("OnReferenceName");
    m.Event<&TReader::GetOnAncestorNotFound, &TReader::SetOnAncestorNotFound>("OnAncestorNotFound");
    m.Event<&TReader::GetOnCreateComponent, &TReader::SetOnCreateComponent>("OnCreateComponent");
    m.Event<&TReader::GetOnFindComponentClass, &TReader::SetOnFindComponentClass>("OnFindComponentClass");
}

void TWriterClassInfo::Members(TzelMembers<TWriterClassInfo, TWriter>& m) {
    m.Property<&TWriter::GetPosition, &TWriter::SetPosition>("Position");
    m.Property<&TWriter::GetRootAncestor, &TWriter::SetRootAncestor>("RootAncestor");

    // The buffer is taken by value since writing does not alter it. Binding by member address is
    // avoided for the same reason as in the stream adapter: the parameter is untyped.
    m.Method<[](TWriter& w, TzelUntypedConst Buf, Integer Count) { w.Write(Buf.Bytes(Count), Count); }>("Write");
    m.Method<&TWriter::WriteBoolean>("WriteBoolean");
    m.Method<&TWriter::WriteCollection>("WriteCollection");
    m.Method<&TWriter::WriteComponent>("WriteComponent");
    m.Method<&TWriter::WriteChar>("WriteChar");
    m.Method<&TWriter::WriteDescendent>("WriteDescendent");
    m.Method<&TWriter::WriteFloat>("WriteFloat");
    m.Method<&TWriter::WriteSingle>("WriteSingle");
    m.Method<&TWriter::WriteCurrency>("WriteCurrency");
    m.Method<&TWriter::WriteDate>("WriteDate");
    m.Method<&TWriter::WriteIdent>("WriteIdent");
    // Has to be matched by WriteListEnd after the last item, as the reader's EndOfList looks for
    // that end marker.
    m.Method<&TWriter::WriteListBegin>("WriteListBegin");
    m.Method<&TWriter::WriteListEnd>("WriteListEnd");
    m.Method<&TWriter::WriteRootComponent>("WriteRootComponent");
    m.Method<&TWriter::WriteSignature>("WriteSignature");
    m.Method<&TWriter::WriteStr>("WriteStr");
    m.Method<&TWriter::WriteString>("WriteString");
    m.Method<&TWriter::WriteWideString>("WriteWideString");

    // The only event that the writer itself adds. Ancestor and RootAncestor are parameters that a
    // handler may change to steer what is compared.
    m.Event<&TWriter::GetOnFindAncestor, &TWriter::SetOnFindAncestor>("OnFindAncestor");
}

void TThreadClassInfo::Members(TzelMembers<TThreadClassInfo, TThread>& m) {
    // ReturnValue is protected but writable, so both accessors come from the access struct; the
    // other rw properties of this class are bound directly.
    m.Property<&TThreadAccess::GetReturnValue, &TThreadAccess::SetReturnValue>("ReturnValue");
    m.Property<&TThreadAccess::GetTerminated>("Terminated");
    // When this is set, the thread object is freed once it has run, and a reference held elsewhere
    // must not be used after that.
    m.Property<&TThread::GetFreeOnTerminate, &TThread::SetFreeOnTerminate>("FreeOnTerminate");
    m.Property<&TThread::GetHandle>("Handle");
    m.Property<&TThread::GetPriority, &TThread::SetPriority>("Priority");
    m.Property<&TThread::GetSuspended, &TThread::SetSuspended>("Suspended");
    m.Property<&TThread::GetThreadID>("ThreadID");

    m.Method<&TThread::Resume>("Resume");
    m.Method<&TThread::Suspend>("Suspend");
    // Only requests the end by setting the flag that Terminated reads. The running code has to
    // look at the flag, and WaitFor is the call that waits until it is done.
    m.Method<&TThread::Terminate>("Terminate");
    m.Method<&TThread::WaitFor>("WaitFor");

    m.Event<&TThread::GetOnTerminate, &TThread::SetOnTerminate>("OnTerminate");
}

void TComponentClassInfo::Members(TzelMembers<TComponentClassInfo, TComponent>& m) {
    m.Property<&TComponent::GetComObject>("ComObject");
    // Components is indexed and read-only. The set of owned components changes through
    // InsertComponent and RemoveComponent, not by assigning to an element.
    m.Property<&TComponent::GetComponents>("Components");
    m.Property<&TComponent::GetComponentCount>("ComponentCount");
    m.Property<&TComponent::GetComponentIndex, &TComponent::SetComponentIndex>("ComponentIndex");
    m.Property<&TComponent::GetComponentState>("ComponentState");
    m.Property<&TComponent::GetComponentStyle>("ComponentStyle");
    m.Property<&TComponent::GetDesignInfo, &TComponent::SetDesignInfo>("DesignInfo");
    // No setter: the owner is given to the constructor and later changes only as InsertComponent
    // or RemoveComponent of an owner is called.
    m.Property<&TComponent::GetOwner>("Owner");
    m.Property<&TComponent::GetVCLComObject, &TComponent::SetVCLComObject>("VCLComObject");
    m.Property<&TComponent::GetName, &TComponent::SetName>("Name");
    m.Property<&TComponent::GetTag, &TComponent::SetTag>("Tag");

    m.Method<&TComponent::DestroyComponents>("DestroyComponents");
    m.Method<&TComponent::Destroying>("Destroying");
    m.Method<&TComponent::ExecuteAction>("ExecuteAction");
    m.Method<&TComponent::FindComponent>("FindComponent");
    // Asks to be told when another component goes away. RemoveFreeNotification withdraws the
    // request, so the two belong together when a reference is dropped early.
    m.Method<&TComponent::FreeNotification>("FreeNotification");
    m.Method<&TComponent::RemoveFreeNotification>("RemoveFreeNotification");
    m.Method<&TComponent::FreeOnRelease>("FreeOnRelease");
    m.Method<&TComponent::GetParentComponent>("GetParentComponent");
    m.Method<&TComponent::HasParent>("HasParent");
    m.Method<&TComponent::InsertComponent>("InsertComponent");
    m.Method<&TComponent::RemoveComponent>("RemoveComponent");
    m.Method<&TComponent::UpdateAction>("UpdateAction");
}

void TBasicActionLinkClassInfo::Members(TzelMembers<TBasicActionLinkClassInfo, TBasicActionLink>& m) {
    // Assigning Action runs the setter of the link, which also attaches the link to the action, so
    // the field must not be bound in its place.
    m.Property<&TBasicActionLink::GetAction, &TBasicActionLink::SetAction>("Action");
    m.Method<&TBasicActionLink::Execute>("Execute");
    m.Method<&TBasicActionLink::Update>("Update");
    m.Event<&TBasicActionLink::GetOnChange, &TBasicActionLink::SetOnChange>("OnChange");
}

void TBasicActionClassInfo::Members(TzelMembers<TBasicActionClassInfo, TBasicAction>& m) {
    // The target calls work on an object handed in by the caller, while Execute and Update without
    // a target act through the action's own events.
    m.Method<&TBasicAction::HandlesTarget>("HandlesTarget");
    m.Method<&TBasicAction::UpdateTarget>("UpdateTarget");
    m.Method<&TBasicAction::ExecuteTarget>("ExecuteTarget");
    m.Method<&TBasicAction::Execute>("Execute");
    m.Method<&TBasicAction::RegisterChanges>("RegisterChanges");
    m.Method<&TBasicAction::UnRegisterChanges>("UnRegisterChanges");
    m.Method<&TBasicAction::Update>("Update");

    // OnChange is protected, so getter and setter both come from the access struct.
    m.Event<&TBasicActionAccess::GetOnChange, &TBasicActionAccess::SetOnChange>("OnChange");
    // The field itself: the setter tells the clients, which connecting an adapter must not do.
    m.Event<&TBasicActionAccess::FOnExecute>("OnExecute");
    // Back to the accessor pair, unlike OnExecute just before it.
    m.Event<&TBasicAction::GetOnUpdate, &TBasicAction::SetOnUpdate>("OnUpdate");
}

void zelclasses_Initialization() {
    // The key is the library's class name, not that of the adapter: TList leads to TListClassInfo.
    // In the table a base comes before its descendants, for instance TStream, THandleStream,
    // TFileStream. A new adapter needs a row here besides its class in the header.
    const std::pair<const char*, TClass> Adapters[] = {
        {"TList", TListClassInfo::StaticClass()},
        {"TThreadList", TThreadListClassInfo::StaticClass()},
        {"TInterfaceList", TInterfaceListClassInfo::StaticClass()},
        {"TBits", TBitsClassInfo::StaticClass()},
        {"TPersistent", TPersistentClassInfo::StaticClass()},
        {"TCollectionItem", TCollectionItemClassInfo::StaticClass()},
        {"TCollection", TCollectionClassInfo::StaticClass()},
        {"TOwnedCollection", TOwnedCollectionClassInfo::StaticClass()},
        {"TStrings", TStringsClassInfo::StaticClass()},
        {"TStringList", TStringListClassInfo::StaticClass()},
        {"TStream", TStreamClassInfo::StaticClass()},
        {"THandleStream", THandleStreamClassInfo::StaticClass()},
        {"TFileStream", TFileStreamClassInfo::StaticClass()},
        {"TCustomMemoryStream", TCustomMemoryStreamClassInfo::StaticClass()},
        {"TMemoryStream", TMemoryStreamClassInfo::StaticClass()},
        {"TStringStream", TStringStreamClassInfo::StaticClass()},
        {"TResourceStream", TResourceStreamClassInfo::StaticClass()},
        {"TFiler", TFilerClassInfo::StaticClass()},
        {"TReader", TReaderClassInfo::StaticClass()},
        {"TWriter", TWriterClassInfo::StaticClass()},
        {"TThread", TThreadClassInfo::StaticClass()},
        {"TComponent", TComponentClassInfo::StaticClass()},
        {"TBasicActionLink", TBasicActionLinkClassInfo::StaticClass()},
        {"TBasicAction", TBasicActionClassInfo::StaticClass()},
    };
    // The table is local and ends with the call, but the names are string literals and live as
    // long as the process, so a pointer to one stays valid.
    for (const auto& [Name, Adapter] : Adapters) TzelClassRegistry::RegisterClass(Name, Adapter);
}

// The descriptor strings are made once per adapter class and live with the process.
void zelclasses_Finalization() {}
