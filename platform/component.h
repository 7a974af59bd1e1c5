// TComponent: ownership, names, free-notification and the loading and designing states.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/flatindex.h"
#include "platform/persistent.h"
#include "platform/smallvector.h"
#include "platform/typinfo.h"

class TReader;
class TWriter;
class TBasicAction;

ZEL_ENUM(TOperation, Byte, opInsert, opRemove)

enum TComponentStateItem : Byte {
    csLoading,
    csReading,
    csWriting,
    csDestroying,
    csDesigning,
    csAncestor,
    csUpdating,
    csFixups,
    csFreeNotification,
    csInline,
    csDesignInstance,
};
using TComponentState = TSet<TComponentStateItem, Word>;

enum TComponentStyleItem : Byte { csInheritable, csCheckPropAvail, csSubComponent, csTransient };
using TComponentStyle = TSet<TComponentStyleItem, Byte>;

using TGetChildProc = TClosure<void(TComponent* Child)>;

// The components that hear of one component's removal, in registration order; removal of any
// entry is constant time, so a component watched by thousands of others tears down linearly.
class TComponentRefs {
public:
    bool Contains(TComponent* c) const;
    bool Empty() const noexcept { return FCount == 0; }
    std::size_t Count() const noexcept { return FCount; }
    void Add(TComponent* c);
    void Remove(TComponent* c);
    TComponent* PopLast();  // the most recently added, or nullptr

private:
    // Most components hear of a few others: up to this many a scan beats a hash, and the first
    // few live inside the set.
    static constexpr std::size_t SmallLimit = 8;
    void BuildIndex();
    void Compact();
    TSmallVector<TComponent*, 3> FItems;  // in order of adding; nullptr marks a removed entry while indexed
    TFlatIndex<TComponent> FIndex;         // position in FItems, once past SmallLimit
    std::size_t FCount = 0;
    bool FIndexed = false;
};

class TComponent : public TPersistent, public virtual IUnknown {
    ZEL_CLASS(TComponent, TPersistent, IUnknown)
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    // The owner; also the persistent owner that name paths and the filer follow.
    TComponent* GetOwner() override { return FOwner; }
    TComponent* GetComponents(Integer Index) const;
    Integer GetComponentCount() const noexcept { return static_cast<Integer>(FComponents.size()); }
    Integer GetComponentIndex() const;
    void SetComponentIndex(Integer Value);
    TComponentState GetComponentState() const noexcept { return FComponentState; }
    TComponentStyle GetComponentStyle() const noexcept { return FComponentStyle; }
    Integer GetDesignInfo() const noexcept { return FDesignInfo; }
    void SetDesignInfo(Integer Value) noexcept { FDesignInfo = Value; }
    const String& GetName() const noexcept { return FName; }
    // Validates the name (an identifier, unique among the owner's components without regard to
    // case) and leaves the old name in place when it fails.
    virtual void SetName(const String& NewName);
    Integer GetTag() const noexcept { return FTag; }
    void SetTag(Integer Value) noexcept { FTag = Value; }

    // A component is its own COM object: ComObject is its IUnknown, unless the host attached a
    // wrapper object (VCLComObject, the address of a live interface), which then answers for it.
    IUnknown* GetComObject();
    void* GetVCLComObject() const noexcept { return FVCLComObject; }
    void SetVCLComObject(void* Value) noexcept { FVCLComObject = Value; }

    void DestroyComponents();
    void Destroying();
    virtual bool ExecuteAction(TBasicAction* Action);
    virtual bool UpdateAction(TBasicAction* Action);
    TComponent* FindComponent(std::string_view AName) const;
    // Both components hear of the other's removal (Notification with opRemove).
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);
    void FreeOnRelease();
    virtual TComponent* GetParentComponent();
    virtual bool HasParent();
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    String GetNamePath() override;
    void BeforeDestruction() override;

    HRESULT QueryInterface(const TGUID& iid, void** obj) override;
    Integer _AddRef() override;
    Integer _Release() override;

    // Name travels in the component's header, not as a property; Tag is stored when not 0.
    static void Publish(TClassBuilder<TComponent>& c);

    // Streaming: defined with the reader and writer.
    virtual void ReadState(TReader* Reader);
    virtual void WriteState(TWriter* Writer);

protected:
    void ChangeName(const String& NewName);
    virtual void GetChildren(TGetChildProc Proc, TComponent* Root);
    virtual TComponent* GetChildOwner();
    virtual TComponent* GetChildParent();
    virtual void Loaded();
    // An owner hears of the insertion and removal of its own components; any component hears of
    // the removal of a component it registered with FreeNotification.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    virtual void SetChildOrder(TComponent* Child, Integer Order);
    virtual void SetParentComponent(TComponent* Value);
    void SetDesigning(bool Value, bool SetChildren = true);
    void SetInline(bool Value);
    void SetDesignInstance(bool Value);
    void SetAncestor(bool Value);
    void SetSubComponent(bool Value);
    virtual void Updating();
    virtual void Updated();
    virtual void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName);
    virtual void ValidateContainer(TComponent* AComponent);
    virtual void ValidateInsert(TComponent* AComponent);
    void DefineProperties(TFiler* Filer) override;  // defined with the filer

    TComponentState FComponentState;
    TComponentStyle FComponentStyle{csInheritable};

    friend class TReader;
    friend class TWriter;
    friend class TFiler;

private:
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    void SetReference(bool Enable);
    void AddNameIndex(TComponent* AComponent);
    void RemoveNameIndex(TComponent* AComponent);
    void NotifyFreeNotifies();
    IUnknown* LiveVCLComObject() const noexcept;

    TComponent* FOwner = nullptr;
    String FName;
    Integer FTag = 0;
    Integer FDesignInfo = 0;
    void* FVCLComObject = nullptr;
    std::vector<TComponent*> FComponents;
    // The names of the owned components, without regard to case; the keys are the components'
    // own names, so naming one copies no string.
    TFlatIndex<TComponent> FNameIndex;
    TComponentRefs FFreeNotifies;
};

// The library's identifier rule for names: a letter or underscore, then letters, digits,
// underscores.
bool IsValidIdent(std::string_view Ident);
