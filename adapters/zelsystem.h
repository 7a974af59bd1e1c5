// Adapters of the System unit: the root adapters every other adapter derives from.
#pragma once

#include "core/zeladapter.h"

// Ends the chain of wrapped classes: its parent is TzelAdapterRoot, which stands for no Pascal
// class, while the macro names TzelClassInfo.
class TObjectClassInfo : public TzelAdapter<TObjectClassInfo, TObject, TzelAdapterRoot> {
    ZEL_CLASS(TObjectClassInfo, TzelClassInfo)
public:
    // Each property and method name here has a binding of the same spelling in Members; add or
    // rename in both places. Create is listed as a constructor and has no binding there.
    static constexpr TzelCompact Descriptors{
        .Properties = "Self r",
        .Methods = "Free() · InitInstance(Instance)→ · CleanupInstance() · ClassType()→ · ClassName()→ · "
                   "ClassNameIs(Name)→ · ClassParent()→ · ClassInfo()→ · InstanceSize()→ · InheritsFrom(AClass)→ · "
                   "MethodAddress(Name)→ · MethodName(Address)→ · FieldAddress(Name)→ · GetInterface(IID,Obj)→ · "
                   "GetInterfaceEntry(IID)→ · GetInterfaceTable()→ · SafeCallException(ExceptObject,ExceptAddr)→ · "
                   "AfterConstruction() · BeforeDestruction() · Dispatch(Message) · DefaultHandler(Message) · "
                   "NewInstance()→ · FreeInstance()",
        .Constructors = "Create()",
    };
    static void Members(TzelMembers<TObjectClassInfo, TObject>& m);
};

class TInterfacedObjectClassInfo
    : public TzelAdapter<TInterfacedObjectClassInfo, TInterfacedObject, TObjectClassInfo> {
    ZEL_CLASS(TInterfacedObjectClassInfo, TObjectClassInfo)
public:
    // RefCount is read-only, so scripts can watch the count but not disturb it.
    static constexpr TzelCompact Descriptors{.Properties = "RefCount r"};
    static void Members(TzelMembers<TInterfacedObjectClassInfo, TInterfacedObject>& m) {
        m.Property<&TInterfacedObject::GetRefCount>("RefCount");
    }
};

// Registers both adapters; lookups by class name depend on it having run.
void zelsystem_Initialization();
void zelsystem_Finalization();
