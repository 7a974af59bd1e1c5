// The variable component: a non-visual component that holds a reference to an object of a
// chosen registered class, and the adapter through which connections reach that object.
#pragma once

#include <vector>

#include "core/zelcommon.h"
#include "platform/component.h"

class TzelVariableWatch;

// Presents the members of the class named at construction (or by Update), read, written and
// invoked on the object held in Self, plus a writable Self and the event OnInstanceChange. It is
// never bound to an owner of its own.
//
// - Members other than Self need an object held under the current class: with none held (never
//   written, written 0, or the object was destroyed) or after the class changed since Self was
//   written, they raise the general Exception naming the adapter and the member.
// - Self accepts 0 or the address of a live object whose class chain contains the named class;
//   anything else raises and leaves the adapter as it was.
// - The held object's events reach this adapter's listeners: the inner adapter carries one relay
//   listener per event name, which fires the same description here. As with OnInstanceChange,
//   listeners receive none as Sender (this adapter's Owner), so connections that check the
//   Sender against the adapter's Owner accept them.
// - A held object that is destroyed is forgotten (Instance becomes none); OnInstanceChange is
//   not fired for that, since only writing Self fires it.
class TzelVariableClassInfo : public TzelClassInfo {
    ZEL_CLASS(TzelVariableClassInfo, TzelClassInfo)
public:
    // "Unknown class!" for a name that is not registered; a variable adapter cannot present the
    // variable adapter class itself (the general Exception).
    explicit TzelVariableClassInfo(const String& ClassName);
    // Unbinds and releases the inner adapter, then the base.
    ~TzelVariableClassInfo() override;

    // Replaces the inner adapter with a new, unbound one of the named class and rebuilds the
    // member lists (so they never list a released description); Instance keeps its value. Fails
    // as the constructor does and then leaves everything as it was.
    void Update(const String& ClassName);

    void DefineZELProperties(TList* List) override;
    void DefineZELMethods(TList* List) override;
    void DefineZELEvents(TList* List) override;
    Variant GetProperty(TzelPropertyInfo* Info) override;
    void SetProperty(TzelPropertyInfo* Info, const Variant& Value) override;
    void InvokeMethod(TzelMethodInfo* Info) override;

    // The object held (the value of Self), or nullptr.
    TObject* GetInstance() const noexcept { return FInstance; }
    TzelClassInfo* GetInnerInfo() const noexcept { return FInnerInfo; }
    // The class name given to the constructor or the last Update, as it was spelled.
    const String& GetClassName() const noexcept { return FClassName; }

private:
    friend class TzelVariableWatch;

    static TClass AdapterClassFor(const String& ClassName);
    void InstallInner(TClass AdapterClass);
    void ReleaseInner(TzelClassInfo* Info, std::vector<TzelListener*>& Relays, bool Orphaned);
    void DropInnerFeatures();
    void SetInstance(TObject* Object);
    void CheckFits(TObject* Object) const;
    void RequireHeld(const char* Action, const TzelFeature* Info) const;
    void Watch(TObject* Object);
    void Unwatch(TObject* Object, TClass Class);
    void InstanceGone(TObject* Object, bool Intact);
    void InstanceDestroyed(TObject* Object);
    void RelayEvent(TObject* Sender, TzelEventInfo* Event);

    TObject* FInstance = nullptr;
    TzelClassInfo* FInnerInfo = nullptr;
    String FClassName;
    TClass FInstanceClass = nullptr;            // the held object's class when Self was written
    std::vector<TzelListener*> FRelays;         // in the inner adapter's listener list
    bool FInnerOrphaned = false;                // bound to an object that is gone: released, never unhooked
    TzelEventInfo* FInstanceChange = nullptr;   // this adapter's own OnInstanceChange
    TzelVariableWatch* FWatch = nullptr;        // hears of held components' removal; made when first needed
};

class TzelVariable : public TComponent, public IzelObject {
    ZEL_CLASS(TzelVariable, TComponent, IzelObject)
public:
    explicit TzelVariable(TComponent* AOwner);
    ~TzelVariable() override;

    const String& GetClassTypeName() const noexcept { return FClassTypeName; }
    // "Unknown class!" for a name that is not registered, also while loading; the same name
    // (exactly) changes nothing; another spelling of a registered name is stored as given.
    void SetClassTypeName(const String& Value);

    TzelClassInfo* GetZELClassInfo() override { return FVariableInfo; }
    TzelVariableClassInfo* GetVariableInfo() const noexcept { return FVariableInfo; }

    static void Publish(TClassBuilder<TzelVariable>& C);

private:
    String FClassTypeName;
    TzelVariableClassInfo* FVariableInfo = nullptr;
};

void zelvar_Initialization();
void zelvar_Finalization();
