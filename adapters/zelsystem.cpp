/*
 * Binds script-visible member names to calls on TObject and registers the two root adapters under
 * their Pascal class names. Members hands the builder captureless lambdas or member pointers as
 * template arguments, each with its name. Operations that belong to the class and not the instance
 * go through ClassType() first. Initialization then puts the adapters' class references into the
 * registry, where they can be found by name.
 */
#include "adapters/zelsystem.h"

#include "core/zelregistry.h"

namespace {

// Names are short strings in the library's published tables: at most 255 characters.
String ShortString(const String& s) {
    // Cuts silently: a 300-character name becomes its first 255, and a shorter or empty one is
    // unchanged.
    return s.substr(0, 255);
}

}  // namespace

void TObjectClassInfo::Members(TzelMembers<TObjectClassInfo, TObject>& m) {
    m.Property<[](TObject& o) { return &o; }>("Self");

    m.Method<[](TObject& o) { o.Free(); }>("Free");
    m.Method<[](TObject& o, void* Instance) -> TObject* { return o.ClassType()->InitInstance(Instance); }>(
        "InitInstance");
    m.Method<&TObject::CleanupInstance>("CleanupInstance");
    m.Method<[](TObject& o) { return o.ClassType(); }>("ClassType");
    m.Method<[](TObject& o) { return o.ClassName(); }>("ClassName");
    m.Method<[](TObject& o, const String& Name) { return o.ClassNameIs(Name); }>("ClassNameIs");
    m.Method<[](TObject& o) { return o.ClassParent(); }>("ClassParent");
    m.Method<[](TObject& o) { return o.ClassType()->ClassInfo(); }>("ClassInfo");
    m.Method<[](TObject& o) { return static_cast<Integer>(o.InstanceSize()); }>("InstanceSize");
    // A null class is tested first and yields false, so InheritsFrom is not called with it.
    m.Method<[](TObject& o, TClass AClass) { return AClass && o.InheritsFrom(AClass); }>("InheritsFrom");
    m.Method<[](TObject& o, const String& Name) { return o.MethodAddress(ShortString(Name)); }>("MethodAddress");
    m.Method<[](TObject& o, const void* Address) { return o.MethodName(Address); }>("MethodName");
    m.Method<[](TObject& o, const String& Name) { return o.FieldAddress(ShortString(Name)); }>("FieldAddress");
    // The interface goes into Obj as its object's address; the adapter takes no reference.
    m.Method<[](TObject& o, const TGUID& IID, TzelUntypedVar& Obj) {
        const TInterfaceEntry* entry = o.ClassType()->GetInterfaceEntry(IID);
        // An interface that is not found still overwrites Obj, with a null address, and the call
        // returns false.
        const Variant found = Variant::FromAddress(entry ? entry->GetUnknown(&o) : nullptr);
        Obj.Raw() = found.RawBytes();
        return entry != nullptr;
    }>("GetInterface");
    m.Method<[](TObject& o, const TGUID& IID) -> const void* { return o.ClassType()->GetInterfaceEntry(IID); }>(
        "GetInterfaceEntry");
    m.Method<[](TObject& o) -> const void* { return o.ClassType()->GetInterfaceTable(); }>("GetInterfaceTable");
    m.Method<[](TObject& o, TObject* ExceptObject, void* ExceptAddr) {
        return static_cast<Integer>(o.SafeCallException(ExceptObject, ExceptAddr));
    }>("SafeCallException");
    m.Method<&TObject::AfterConstruction>("AfterConstruction");
    m.Method<&TObject::BeforeDestruction>("BeforeDestruction");
    // The size is given twice, to obtain the bytes and to pass their length; keep both equal here
    // and in DefaultHandler.
    m.Method<[](TObject& o, TzelUntypedVar& Message) { o.DispatchBytes(Message.Bytes(16), 16); }>("Dispatch");
    m.Method<[](TObject& o, TzelUntypedVar& Message) { o.DefaultHandlerBytes(Message.Bytes(16), 16); }>(
        "DefaultHandler");
    m.Method<[](TObject& o) { return o.ClassType()->NewInstance(); }>("NewInstance");
    m.Method<&TObject::FreeInstance>("FreeInstance");
}

void zelsystem_Initialization() {
    TzelClassRegistry::RegisterClass("TObject", TObjectClassInfo::StaticClass());
    TzelClassRegistry::RegisterClass("TInterfacedObject", TInterfacedObjectClassInfo::StaticClass());
}

void zelsystem_Finalization() {}
