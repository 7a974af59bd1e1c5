// Adapters of the Classes unit: lists, string lists, bits, collections, streams, filers, threads,
// components and basic actions. TPersistentClassInfo and TComponentClassInfo are the bases of
// nearly every adapter of the other units.
#pragma once

#include "adapters/zelsystem.h"
#include "platform/classes.h"
#include "platform/filer.h"

// Derives from the adapter of TObject, since TList is not persistent. Assign and GetNamePath are
// therefore not available on it.
class TListClassInfo : public TzelAdapter<TListClassInfo, TList, TObjectClassInfo> {
    ZEL_CLASS(TListClassInfo, TObjectClassInfo)
public:
    // Adjacent literals are joined without a gap, so each piece but the last has to end in its
    // separator. An arrow marks a method with a result: Add(Item)→ returns one, Delete(Index) does
    // not.
    static constexpr TzelCompact Descriptors{
        .Properties = "Capacity rw · Count rw · Items[Index] rw · List r",
        .Methods = "Add(Item)→ · Clear() · Delete(Index) · Exchange(Index1,Index2) · Expand()→ · Extract(Item)→ · "
                   "First()→ · IndexOf(Item)→ · Insert(Index,Item) · Last()→ · Move(CurIndex,NewIndex) · "
                   "Remove(Item)→ · Pack()",
    };
    static void Members(TzelMembers<TListClassInfo, TList>& m);
};

class TThreadListClassInfo : public TzelAdapter<TThreadListClassInfo, TThreadList, TObjectClassInfo> {
    ZEL_CLASS(TThreadListClassInfo, TObjectClassInfo)
public:
    // Constructors appear in the descriptor alone; Members has no binding for them. Add stands
    // without an arrow here, unlike Add in TListClassInfo.
    static constexpr TzelCompact Descriptors{
        .Properties = "Duplicates rw",
        .Methods = "Add(Item) · Clear() · LockList()→ · Remove(Item) · UnlockList()",
        .Constructors = "Create()",
    };
    static void Members(TzelMembers<TThreadListClassInfo, TThreadList>& m);
};

// The base is the adapter of TInterfacedObject, in line with the library class, so lifetime goes
// by reference counting and not by a plain free.
class TInterfaceListClassInfo
    : public TzelAdapter<TInterfaceListClassInfo, TInterfaceList, TInterfacedObjectClassInfo> {
    ZEL_CLASS(TInterfaceListClassInfo, TInterfacedObjectClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties = "Capacity rw · Count rw · Items[Index] rw",
        .Methods = "Clear() · Delete(Index) · Exchange(Index1,Index2) · Expand()→ · First()→ · IndexOf(Item)→ · "
                   "Add(Item)→ · Insert(Index,Item) · Last()→ · Remove(Item)→ · Lock() · Unlock()",
        .Constructors = "Create()",
    };
    static void Members(TzelMembers<TInterfaceListClassInfo, TInterfaceList>& m);
};

class TBitsClassInfo : public TzelAdapter<TBitsClassInfo, TBits, TObjectClassInfo> {
    ZEL_CLASS(TBitsClassInfo, TObjectClassInfo)
public:
    // Brackets mark an indexed property. Bits[Index] rw therefore takes a bit number on both
    // reading and writing.
    static constexpr TzelCompact Descriptors{
        .Properties = "Bits[Index] rw · Size rw",
        .Methods = "OpenBit()→",
    };
    static void Members(TzelMembers<TBitsClassInfo, TBits>& m);
};

// The first adapter in this header to serve as a base for others. A name added here becomes an
// inherited name of every class below it, components and string lists included.
class TPersistentClassInfo : public TzelAdapter<TPersistentClassInfo, TPersistent, TObjectClassInfo> {
    ZEL_CLASS(TPersistentClassInfo, TObjectClassInfo)
public:
    static constexpr TzelCompact Descriptors{.Methods = "Assign(Source) · GetNamePath()→"};
    static void Members(TzelMembers<TPersistentClassInfo, TPersistent>& m);
};

class TCollectionItemClassInfo
    : public TzelAdapter<TCollectionItemClassInfo, TCollectionItem, TPersistentClassInfo> {
    ZEL_CLASS(TCollectionItemClassInfo, TPersistentClassInfo)
public:
    // The parameter of Create is the collection that takes the new item, which is the same
    // relation that the writable property Collection changes later.
    static constexpr TzelCompact Descriptors{
        .Properties = "Collection rw · ID r · Index rw · DisplayName rw",
        .Constructors = "Create(Collection)",
    };
    static void Members(TzelMembers<TCollectionItemClassInfo, TCollectionItem>& m);
};

class TCollectionClassInfo : public TzelAdapter<TCollectionClassInfo, TCollection, TPersistentClassInfo> {
    ZEL_CLASS(TCollectionClassInfo, TPersistentClassInfo)
public:
    // Three properties are marked prot, and these are just the ones that Members binds through the
    // access struct. Keep the mark and the way of binding in step.
    static constexpr TzelCompact Descriptors{
        .Properties = "NextID r/prot · PropName rw/prot · UpdateCount r/prot · Count r · ItemClass r · Items[Index] rw",
        .Methods = "Add()→ · BeginUpdate() · Clear() · Delete(Index) · EndUpdate() · FindItemID(ID)→ · Insert(Index)→",
        .Constructors = "Create(ItemClass)",
    };
    static void Members(TzelMembers<TCollectionClassInfo, TCollection>& m);
};

class TOwnedCollectionClassInfo
    : public TzelAdapter<TOwnedCollectionClassInfo, TOwnedCollection, TCollectionClassInfo> {
    ZEL_CLASS(TOwnedCollectionClassInfo, TCollectionClassInfo)
public:
    // Replaces the constructor signature of the base, Create(ItemClass), by one with the owner in
    // front. Nothing else differs, so the property and method lists are left out.
    static constexpr TzelCompact Descriptors{.Constructors = "Create(AOwner,ItemClass)"};
    // Nothing to bind: what the class adds is its constructor, and constructors are described only
    // in the string.
    static void Members(TzelMembers<TOwnedCollectionClassInfo, TOwnedCollection>&) {}
};

class TStringsClassInfo : public TzelAdapter<TStringsClassInfo, TStrings, TPersistentClassInfo> {
    ZEL_CLASS(TStringsClassInfo, TPersistentClassInfo)
public:
    // Objects[Index] and Values[Name] show that the text in brackets is the parameter's name, so
    // it also tells a position from a key.
    static constexpr TzelCompact Descriptors{
        .Properties = "Capacity rw · CommaText rw · Count r · Names[Index] r · Objects[Index] rw · Values[Name] rw · "
                      "Strings[Index] rw · Text rw · StringsAdapter rw",
        .Methods = "Add(S)→ · AddObject(S,AObject)→ · Append(S) · AddStrings(Strings) · BeginUpdate() · Clear() · "
                   "Delete(Index) · EndUpdate() · Equals(Strings)→ · Exchange(Index1,Index2) · GetText()→ · "
                   "IndexOf(S)→ · IndexOfName(Name)→ · IndexOfObject(AObject)→ · Insert(Index,S) · "
                   "InsertObject(Index,S,AObject) · LoadFromFile(FileName) · LoadFromStream(Stream) · "
                   "Move(CurIndex,NewIndex) · SaveToFile(FileName) · SaveToStream(Stream) · SetText(Text)",
    };
    static void Members(TzelMembers<TStringsClassInfo, TStrings>& m);
};

// Adds only sorting, duplicate handling and the change events. Adding, deleting, loading and
// saving are described and bound in TStringsClassInfo.
class TStringListClassInfo : public TzelAdapter<TStringListClassInfo, TStringList, TStringsClassInfo> {
    ZEL_CLASS(TStringListClassInfo, TStringsClassInfo)
public:
    // Find(S,Index)→ has a result and also a parameter that it fills. The notation does not show
    // the latter, so the signature of the library method has to be consulted.
    static constexpr TzelCompact Descriptors{
        .Properties = "Duplicates rw · Sorted rw",
        .Methods = "Find(S,Index)→ · Sort()",
        .Events = "OnChange(Sender) · OnChanging(Sender)",
    };
    static void Members(TzelMembers<TStringListClassInfo, TStringList>& m);
};

class TStreamClassInfo : public TzelAdapter<TStreamClassInfo, TStream, TObjectClassInfo> {
    ZEL_CLASS(TStreamClassInfo, TObjectClassInfo)
public:
    // Read and Write carry arrows because they return the number of bytes moved, whereas
    // ReadBuffer and WriteBuffer return nothing. The lambdas in Members follow the same split, and
    // a changed return there has to be matched here.
    static constexpr TzelCompact Descriptors{
        .Properties = "Position rw · Size rw",
        .Methods = "Read(Buffer,Count)→ · Write(Buffer,Count)→ · Seek(Offset,Origin)→ · ReadBuffer(Buffer,Count) · "
                   "WriteBuffer(Buffer,Count) · CopyFrom(Source,Count)→ · ReadComponent(Instance)→ · "
                   "ReadComponentRes(Instance)→ · WriteComponent(Instance) · WriteComponentRes(ResName,Instance) · "
                   "WriteDescendent(Instance,Ancestor) · WriteDescendentRes(ResName,Instance,Ancestor) · "
                   "WriteResourceHeader(ResName,FixupInfo) · FixupResourceHeader(FixupInfo) · ReadResHeader()",
    };
    static void Members(TzelMembers<TStreamClassInfo, TStream>& m);
};

class THandleStreamClassInfo : public TzelAdapter<THandleStreamClassInfo, THandleStream, TStreamClassInfo> {
    ZEL_CLASS(THandleStreamClassInfo, TStreamClassInfo)
public:
    static constexpr TzelCompact Descriptors{.Properties = "Handle r", .Constructors = "Create(AHandle)"};
    // Short enough to be defined in the class. Handle has one accessor, so it is read-only, as the
    // r says.
    static void Members(TzelMembers<THandleStreamClassInfo, THandleStream>& m) {
        m.Property<&THandleStream::GetHandle>("Handle");
    }
};

class TFileStreamClassInfo : public TzelAdapter<TFileStreamClassInfo, TFileStream, THandleStreamClassInfo> {
    ZEL_CLASS(TFileStreamClassInfo, THandleStreamClassInfo)
public:
    // Only the constructor differs from THandleStream: it takes a file name and a mode and opens
    // the handle itself, where the base is given one.
    static constexpr TzelCompact Descriptors{.Constructors = "Create(FileName,Mode)"};
    static void Members(TzelMembers<TFileStreamClassInfo, TFileStream>&) {}
};

// Common base for the streams that lie in memory, the growable one and the resource one. Saving is
// described here because it needs only the block and its size.
class TCustomMemoryStreamClassInfo
    : public TzelAdapter<TCustomMemoryStreamClassInfo, TCustomMemoryStream, TStreamClassInfo> {
    ZEL_CLASS(TCustomMemoryStreamClassInfo, TStreamClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties = "Memory r",
        .Methods = "SaveToStream(Stream) · SaveToFile(FileName)",
    };
    static void Members(TzelMembers<TCustomMemoryStreamClassInfo, TCustomMemoryStream>& m);
};

class TMemoryStreamClassInfo
    : public TzelAdapter<TMemoryStreamClassInfo, TMemoryStream, TCustomMemoryStreamClassInfo> {
    ZEL_CLASS(TMemoryStreamClassInfo, TCustomMemoryStreamClassInfo)
public:
    // Loading and clearing start at this level and not in the base, since they replace the block,
    // which a resource stream cannot do.
    static constexpr TzelCompact Descriptors{
        .Properties = "Capacity rw/prot",
        .Methods = "Clear() · LoadFromStream(Stream) · LoadFromFile(FileName)",
    };
    static void Members(TzelMembers<TMemoryStreamClassInfo, TMemoryStream>& m);
};

// Derives directly from the adapter of TStream and not from that of the memory streams, so neither
// Memory nor SaveToFile is available on it.
class TStringStreamClassInfo : public TzelAdapter<TStringStreamClassInfo, TStringStream, TStreamClassInfo> {
    ZEL_CLASS(TStringStreamClassInfo, TStreamClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties = "DataString r",
        .Methods = "ReadString(Count)→ · WriteString(AString)",
        .Constructors = "Create(AString)",
    };
    static void Members(TzelMembers<TStringStreamClassInfo, TStringStream>& m);
};

class TResourceStreamClassInfo
    : public TzelAdapter<TResourceStreamClassInfo, TResourceStream, TCustomMemoryStreamClassInfo> {
    ZEL_CLASS(TResourceStreamClassInfo, TCustomMemoryStreamClassInfo)
public:
    // Two constructors in one string, split by the same separator as methods. They differ in the
    // second parameter, a resource name in one and a number in the other.
    static constexpr TzelCompact Descriptors{
        .Constructors = "Create(Instance,ResName,ResType) · CreateFromID(Instance,ResID,ResType)",
    };
    static void Members(TzelMembers<TResourceStreamClassInfo, TResourceStream>&) {}
};

// Base of the reader and writer adapters. Both inherit its four properties, FlushBuffer and the
// constructor signature, so neither states a constructor of its own.
class TFilerClassInfo : public TzelAdapter<TFilerClassInfo, TFiler, TObjectClassInfo> {
    ZEL_CLASS(TFilerClassInfo, TObjectClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties = "Root rw · LookupRoot r · Ancestor rw · IgnoreChildren rw",
        .Methods = "FlushBuffer()",
        .Constructors = "Create(Stream,BufSize)",
    };
    static void Members(TzelMembers<TFilerClassInfo, TFiler>& m);
};

// The long lists here and in Members run in the same order. Keeping it so lets a new read method
// be checked by comparing the two side by side.
class TReaderClassInfo : public TzelAdapter<TReaderClassInfo, TReader, TFilerClassInfo> {
    ZEL_CLASS(TReaderClassInfo, TFilerClassInfo)
public:
    // In the event entries the first parameter is the reader itself, so one handler can serve
    // several readers.
    static constexpr TzelCompact Descriptors{
        .Properties = "PropName r/prot · CanHandleExceptions r/prot · Owner rw · Parent rw · Position rw",
        .Methods = "BeginReferences() · CheckValue(Value) · EndOfList()→ · EndReferences() · FixupReferences() · "
                   "NextValue()→ · Read(Buf,Count) · ReadBoolean()→ · ReadChar()→ · ReadCollection(Collection) · "
                   "ReadComponent(Component)→ · ReadFloat()→ · ReadSingle()→ · ReadCurrency()→ · ReadDate()→ · "
                   "ReadIdent()→ · ReadInteger()→ · ReadInt64()→ · ReadListBegin() · ReadListEnd() · "
                   "ReadPrefix(Flags,AChildPos) · ReadRootComponent(Root)→ · ReadSignature() · ReadStr()→ · "
                   "ReadString()→ · ReadWideString()→ · ReadValue()→ · CopyValue(Writer)",
        .Events = "OnError(Reader,Message,Handled) · OnFindMethod(Reader,MethodName,Address,Error) · "
                  "OnSetName(Reader,Component,Name) · OnReferenceName(Reader,Name) · "
                  "OnAncestorNotFound(Reader,ComponentName,ComponentClass,Component) · "
                  "OnCreateComponent(Reader,ComponentClass,Component) · "
                  "OnFindComponentClass(Reader,ClassName,ComponentClass)",
    };
    static void Members(TzelMembers<TReaderClassInfo, TReader>& m);
};

class TWriterClassInfo : public TzelAdapter<TWriterClassInfo, TWriter, TFilerClassInfo> {
    ZEL_CLASS(TWriterClassInfo, TFilerClassInfo)
public:
    // Position is described for the writer and for the reader separately, because the common base
    // has no such property.
    static constexpr TzelCompact Descriptors{
        .Properties = "Position rw · RootAncestor rw",
        .Methods = "Write(Buf,Count) · WriteBoolean(Value) · WriteCollection(Value) · WriteComponent(Component) · "
                   "WriteChar(Value) · WriteDescendent(Root,AAncestor) · WriteFloat(Value) · WriteSingle(Value) · "
                   "WriteCurrency(Value) · WriteDate(Value) · WriteIdent(Ident) · WriteListBegin() · "
                   "WriteListEnd() · WriteRootComponent(Root) · WriteSignature() · WriteStr(Value) · "
                   "WriteString(Value) · WriteWideString(Value)",
        .Events = "OnFindAncestor(Writer,Component,Name,Ancestor,RootAncestor)",
    };
    static void Members(TzelMembers<TWriterClassInfo, TWriter>& m);
};

class TThreadClassInfo : public TzelAdapter<TThreadClassInfo, TThread, TObjectClassInfo> {
    ZEL_CLASS(TThreadClassInfo, TObjectClassInfo)
public:
    // The only descriptor in this header that sets all four fields. Designated initializers have
    // to follow the order of declaration, so Properties, Methods, Constructors and Events must
    // keep this order; a field left out takes its default.
    static constexpr TzelCompact Descriptors{
        .Properties = "ReturnValue rw/prot · Terminated r/prot · FreeOnTerminate rw · Handle r · Priority rw · "
                      "Suspended rw · ThreadID r",
        .Methods = "Resume() · Suspend() · Terminate() · WaitFor()→",
        .Constructors = "Create(CreateSuspended)",
        .Events = "OnTerminate(Sender)",
    };
    static void Members(TzelMembers<TThreadClassInfo, TThread>& m);
};

// Adapters of components derive from this one, in this header TBasicActionClassInfo and in the
// action unit that of the action lists.
class TComponentClassInfo : public TzelAdapter<TComponentClassInfo, TComponent, TPersistentClassInfo> {
    ZEL_CLASS(TComponentClassInfo, TPersistentClassInfo)
public:
    // Only Name and Tag are marked publ. Owner is r because it is set by Create(AOwner), whose
    // parameter appears in the constructor entry.
    static constexpr TzelCompact Descriptors{
        .Properties = "ComObject r · Components[Index] r · ComponentCount r · ComponentIndex rw · ComponentState r · "
                      "ComponentStyle r · DesignInfo rw · Owner r · VCLComObject rw · Name rw/publ · Tag rw/publ",
        .Methods = "DestroyComponents() · Destroying() · ExecuteAction(Action)→ · FindComponent(AName)→ · "
                   "FreeNotification(AComponent) · RemoveFreeNotification(AComponent) · FreeOnRelease() · "
                   "GetParentComponent()→ · HasParent()→ · InsertComponent(AComponent) · "
                   "RemoveComponent(AComponent) · UpdateAction(Action)→",
        .Constructors = "Create(AOwner)",
    };
    static void Members(TzelMembers<TComponentClassInfo, TComponent>& m);
};

// Rooted at the adapter of TObject: an action link is a helper of its client and not a component,
// so it has no Owner or Name.
class TBasicActionLinkClassInfo
    : public TzelAdapter<TBasicActionLinkClassInfo, TBasicActionLink, TObjectClassInfo> {
    ZEL_CLASS(TBasicActionLinkClassInfo, TObjectClassInfo)
public:
    // Execute and Update both have a result, which tells the caller whether the action was
    // handled. AClient in the constructor is the object that the link serves.
    static constexpr TzelCompact Descriptors{
        .Properties = "Action rw",
        .Methods = "Execute()→ · Update()→",
        .Constructors = "Create(AClient)",
        .Events = "OnChange(Sender)",
    };
    static void Members(TzelMembers<TBasicActionLinkClassInfo, TBasicActionLink>& m);
};

class TBasicActionClassInfo : public TzelAdapter<TBasicActionClassInfo, TBasicAction, TComponentClassInfo> {
    ZEL_CLASS(TBasicActionClassInfo, TComponentClassInfo)
public:
    // OnExecute has no prot mark although Members reaches it through the access struct: the event
    // is public, and only the field behind it is protected.
    static constexpr TzelCompact Descriptors{
        .Methods = "HandlesTarget(Target)→ · UpdateTarget(Target) · ExecuteTarget(Target) · Execute()→ · "
                   "RegisterChanges(Value) · UnRegisterChanges(Value) · Update()→",
        .Events = "OnChange(Sender)/prot · OnExecute(Sender) · OnUpdate(Sender)",
    };
    static void Members(TzelMembers<TBasicActionClassInfo, TBasicAction>& m);
};

// Has to run before the adapters of this header are looked up by name, since the registration is
// made here and not by static objects.
void zelclasses_Initialization();
// The body is empty, so calling it does not withdraw the registered adapters.
void zelclasses_Finalization();
