// Actions kept in action lists, and the links through which their clients (controls, menu
// items) follow them. Whatever an action's properties become reaches every client through its
// TActionLink; executing an action asks its list, then the action itself, then the application.
#pragma once

#include <vector>

#include "platform/basicaction.h"
#include "platform/shortcuts.h"

class TChangeLink;
class TCustomActionList;
class TCustomImageList;

ZEL_DECLARE_EXCEPTION(EActionError, Exception);

using TActionEvent = TClosure<void(TBasicAction* Action, bool& Handled)>;
using THintEvent = TClosure<void(String& HintStr, bool& CanShow)>;

// The application's part in executing and updating actions. The Forms unit installs these when
// the application starts (its OnActionExecute and OnActionUpdate, the active form and its
// controls); until then nobody beyond the list and the action handles one. True: handled.
using TApplicationActionHook = bool (*)(TBasicAction* Action);
inline TApplicationActionHook ApplicationExecuteAction = nullptr;
inline TApplicationActionHook ApplicationUpdateAction = nullptr;

// An action that can belong to an action list, where it is streamed as the list's child.
class TContainedAction : public TBasicAction {
    ZEL_CLASS(TContainedAction, TBasicAction)
public:
    explicit TContainedAction(TComponent* AOwner);
    ~TContainedAction() override;

    // The list's OnExecute, then the action's own OnExecute, then the application; true when
    // one of them handled it.
    bool Execute() override;
    // The same chain with OnUpdate.
    bool Update() override;

    TCustomActionList* GetActionList() const noexcept { return FActionList; }
    // Leaves the old list and joins the new one at its end.
    void SetActionList(TCustomActionList* Value);
    // The position in the list, -1 without one; setting it moves the action, clamped to the list.
    Integer GetIndex() const;
    void SetIndex(Integer Value);
    const String& GetCategory() const noexcept { return FCategory; }
    void SetCategory(const String& Value);

    bool HasParent() override;
    TComponent* GetParentComponent() override;
    void ReadState(TReader* Reader) override;

    static void Publish(TClassBuilder<TContainedAction>& c);

protected:
    void SetParentComponent(TComponent* AParent) override;

private:
    friend class TCustomActionList;
    TCustomActionList* FActionList = nullptr;
    String FCategory;
};

// Holds actions in order, answers their Execute and Update first, and finds them by shortcut.
// It frees the actions still in it, although their owner is the form.
class TCustomActionList : public TComponent {
    ZEL_CLASS(TCustomActionList, TComponent)
public:
    explicit TCustomActionList(TComponent* AOwner);
    ~TCustomActionList() override;

    // EListError for an index out of range.
    TContainedAction* GetActions(Integer Index) const;
    // Value takes the place of the action at Index, which leaves the list; Value leaves its old
    // list (or its old place in this one). Nil is refused. Nothing changes when it raises.
    void SetActions(Integer Index, TContainedAction* Value);
    Integer GetActionCount() const noexcept { return static_cast<Integer>(FActions.size()); }
    TCustomImageList* GetImages() const noexcept { return FImages; }
    // A change of the image list is a change of the action list.
    void SetImages(TCustomImageList* Value);

    // OnExecute (or OnUpdate) of the list; true when its handler set Handled.
    bool ExecuteAction(TBasicAction* Action) override;
    bool UpdateAction(TBasicAction* Action) override;
    // A key message (WParam the key code, LParam the key data): executes the first enabled action
    // whose ShortCut or one of whose SecondaryShortCuts it is; true when one was executed.
    virtual bool IsShortCut(TMessage& Message);

protected:
    virtual void AddAction(TContainedAction* Action);
    virtual void RemoveAction(TContainedAction* Action);
    // OnChange; a change of the actions in the list or of its images.
    virtual void Change();
    void GetChildren(TGetChildProc Proc, TComponent* Root) override;
    void SetChildOrder(TComponent* Child, Integer Order) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    TNotifyEvent GetOnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) noexcept { FOnChange = Value; }
    TActionEvent GetOnExecute() const noexcept { return FOnExecute; }
    void SetOnExecute(TActionEvent Value) noexcept { FOnExecute = Value; }
    TActionEvent GetOnUpdate() const noexcept { return FOnUpdate; }
    void SetOnUpdate(TActionEvent Value) noexcept { FOnUpdate = Value; }

private:
    friend class TContainedAction;
    friend class TCustomAction;
    Integer IndexOfAction(const TContainedAction* Action) const;
    void ImagesChanged(TObject* Sender);

    std::vector<TContainedAction*> FActions;
    TCustomImageList* FImages = nullptr;
    TChangeLink* FImageChangeLink;
    TNotifyEvent FOnChange;
    TActionEvent FOnExecute;
    TActionEvent FOnUpdate;
};

// The action list a form designer offers: its images and events published.
class TActionList : public TCustomActionList {
    ZEL_CLASS(TActionList, TCustomActionList)
public:
    explicit TActionList(TComponent* AOwner);

    using TCustomActionList::GetOnChange;
    using TCustomActionList::GetOnExecute;
    using TCustomActionList::GetOnUpdate;
    using TCustomActionList::SetOnChange;
    using TCustomActionList::SetOnExecute;
    using TCustomActionList::SetOnUpdate;

    static void Publish(TClassBuilder<TActionList>& c);
};

class TCustomAction;

// The link of a client to a TCustomAction: the action calls the setters when its properties
// change, and the client's own link class copies what it follows into the client.
class TActionLink : public TBasicActionLink {
    ZEL_CLASS(TActionLink, TBasicActionLink)
public:
    explicit TActionLink(TObject* AClient);

protected:
    friend class TCustomAction;
    // Whether the client follows the property (by default: whenever the action is a
    // TCustomAction); the setters below are called only then.
    virtual bool IsCaptionLinked();
    virtual bool IsCheckedLinked();
    virtual bool IsEnabledLinked();
    virtual bool IsGroupIndexLinked();
    virtual bool IsHelpContextLinked();
    virtual bool IsHintLinked();
    virtual bool IsImageIndexLinked();
    virtual bool IsShortCutLinked();
    virtual bool IsVisibleLinked();
    virtual void SetCaption(const String& Value);
    virtual void SetChecked(bool Value);
    virtual void SetEnabled(bool Value);
    virtual void SetGroupIndex(Integer Value);
    virtual void SetHelpContext(Integer Value);
    virtual void SetHint(const String& Value);
    virtual void SetImageIndex(Integer Value);
    virtual void SetShortCut(TShortCut Value);
    virtual void SetVisible(bool Value);
};

// An action with what its clients show: caption, check mark (a radio group of the actions of
// one list that share a GroupIndex above 0), enabled state, hint, image, shortcuts, visibility.
class TCustomAction : public TContainedAction {
    ZEL_CLASS(TCustomAction, TContainedAction)
public:
    explicit TCustomAction(TComponent* AOwner);
    ~TCustomAction() override;

    // A disabled action executes nothing and answers false.
    bool Execute() override;
    // When nobody handled the update and DisableIfNoHandler is set, Enabled becomes whether
    // anyone (the action or its list) has an OnExecute handler.
    bool Update() override;
    // OnHint with CanShow true; the handler may change HintStr. The answer is CanShow.
    virtual bool DoHint(String& HintStr);

    const String& GetCaption() const noexcept { return FCaption; }
    void SetCaption(const String& Value);
    bool GetChecked() const noexcept { return FChecked; }
    // Checking an action of a group unchecks the others of its group in the same list.
    void SetChecked(bool Value);
    bool GetDisableIfNoHandler() const noexcept { return FDisableIfNoHandler; }
    void SetDisableIfNoHandler(bool Value) noexcept { FDisableIfNoHandler = Value; }
    bool GetEnabled() const noexcept { return FEnabled; }
    void SetEnabled(bool Value);
    Integer GetGroupIndex() const noexcept { return FGroupIndex; }
    // A checked action joining a group unchecks the others checked there.
    void SetGroupIndex(Integer Value);
    Integer GetHelpContext() const noexcept { return FHelpContext; }
    void SetHelpContext(Integer Value);
    const String& GetHint() const noexcept { return FHint; }
    void SetHint(const String& Value);
    Integer GetImageIndex() const noexcept { return FImageIndex; }
    void SetImageIndex(Integer Value);
    TShortCut GetShortCut() const noexcept { return FShortCut; }
    void SetShortCut(TShortCut Value);
    // Further shortcut texts that execute the action; the list is the action's own.
    TShortCutList* GetSecondaryShortCuts() const noexcept { return FSecondaryShortCuts; }
    void SetSecondaryShortCuts(TShortCutList* Value);
    bool GetVisible() const noexcept { return FVisible; }
    void SetVisible(bool Value);

    THintEvent GetOnHint() const noexcept { return FOnHint; }
    void SetOnHint(THintEvent Value) noexcept { FOnHint = Value; }

private:
    // Field := Value, and Set on the link of every client that follows the property (Linked);
    // false when the field held the value already.
    template <class T, class V>
    bool ChangeTo(T& Field, V Value, bool (TActionLink::*Linked)(), void (TActionLink::*Set)(V));
    void UncheckGroup();  // the others of this action's group in its list

    String FCaption;
    bool FChecked = false;
    bool FDisableIfNoHandler = true;
    bool FEnabled = true;
    Integer FGroupIndex = 0;
    Integer FHelpContext = 0;
    String FHint;
    Integer FImageIndex = -1;
    TShortCut FShortCut = scNone;
    TShortCutList* FSecondaryShortCuts;
    bool FVisible = true;
    bool FDisabledForNoHandler = false;  // Update disabled it, so Update may enable it again
    THintEvent FOnHint;
};

// The action a form designer offers: its properties and events published.
class TAction : public TCustomAction {
    ZEL_CLASS(TAction, TCustomAction)
public:
    explicit TAction(TComponent* AOwner);

    static void Publish(TClassBuilder<TAction>& c);
};

// The unit's start-up: action lists and actions become known to the reader by class name, so a
// form file can hold them. Calling it again does nothing more.
void ActnListInitialization();
