// TBasicAction and TBasicActionLink: commands that components execute, and the links through
// which clients hear of an action's changes.
#pragma once

#include <vector>

#include "platform/component.h"

class TBasicAction;

class TBasicActionLink : public TObject {
    ZEL_CLASS(TBasicActionLink, TObject)
public:
    explicit TBasicActionLink(TObject* AClient);
    ~TBasicActionLink() override;

    virtual bool Execute();  // the action's Execute; false without an action
    virtual bool Update();
    TBasicAction* GetAction() const noexcept { return FAction; }
    virtual void SetAction(TBasicAction* Value);
    TNotifyEvent GetOnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) noexcept { FOnChange = Value; }

protected:
    virtual void AssignClient(TObject* AClient);
    virtual void Change();
    // Whether the client's own trigger (a click) executes the action. A client never takes a copy
    // of the action's OnExecute: it executes the action through its link, so whatever handler the
    // action has at that moment (an adapter's interceptor included) runs once, in the action.
    virtual bool IsOnExecuteLinked();

    TBasicAction* FAction = nullptr;

private:
    friend class TBasicAction;
    TNotifyEvent FOnChange;
};

class TBasicAction : public TComponent {
    ZEL_CLASS(TBasicAction, TComponent)
public:
    explicit TBasicAction(TComponent* AOwner);
    ~TBasicAction() override;

    virtual bool HandlesTarget(TObject* Target);
    virtual void UpdateTarget(TObject* Target);
    virtual void ExecuteTarget(TObject* Target);
    // Fires OnExecute; true when a handler ran.
    virtual bool Execute();
    // Fires OnUpdate; true when a handler ran.
    virtual bool Update();
    void RegisterChanges(TBasicActionLink* Value);
    void UnRegisterChanges(TBasicActionLink* Value);
    Integer GetClientCount() const noexcept { return static_cast<Integer>(FClients.size()); }

    TNotifyEvent GetOnExecute() const noexcept { return FOnExecute; }
    // Tells the clients (Change) that the action's handler changed. Whoever only swaps the
    // handler in and out again without telling anyone (an adapter's interceptor) writes the
    // field FOnExecute itself.
    void SetOnExecute(TNotifyEvent Value);
    TNotifyEvent GetOnUpdate() const noexcept { return FOnUpdate; }
    void SetOnUpdate(TNotifyEvent Value) noexcept { FOnUpdate = Value; }

protected:
    // Tells OnChange and every registered link.
    virtual void Change();
    TNotifyEvent GetOnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) noexcept { FOnChange = Value; }

    std::vector<TBasicActionLink*> FClients;
    TNotifyEvent FOnChange;
    TNotifyEvent FOnExecute;
    TNotifyEvent FOnUpdate;
};
