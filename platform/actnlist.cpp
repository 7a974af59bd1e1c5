/*
 * Keeps actions in ordered lists and passes their property changes on to the links of their
 * clients. Membership is held twice, in the list's FActions and in the action's FActionList, and
 * AddAction, RemoveAction and SetActions change both together before they call Change. Execute and
 * Update try the list's event, then the action's own, then the application hook, and stop at the
 * first that reports the action handled. A setter of TCustomAction goes through ChangeTo, which
 * stores the value and tells the links, and calls Change only if the value differed. IsShortCut
 * joins the two halves: it finds an action by key, updates it and executes it.
 */
#include "platform/actnlist.h"

#include <algorithm>

#include "platform/classreg.h"
#include "platform/filer.h"
#include "platform/imglist.h"
#include "platform/rtlconsts.h"

// ---------------------------------------------------------------------------------------------
// TContainedAction

TContainedAction::TContainedAction(TComponent* AOwner) : TBasicAction(AOwner) {}

// An action that dies first takes itself out of its list, which would otherwise keep a dangling
// pointer. When the list's destructor frees the action, FActionList is already null and nothing
// happens here.
TContainedAction::~TContainedAction() {
    if (FActionList) FActionList->RemoveAction(this);
}

void TContainedAction::Publish(TClassBuilder<TContainedAction>& c) {
    c.Property<&TContainedAction::GetCategory, &TContainedAction::SetCategory>("Category");
}

bool TContainedAction::Execute() {
    if (FActionList && FActionList->ExecuteAction(this)) return true;
    if (inherited::Execute()) return true;
    // The hook is a null pointer until it is installed, and then the chain ends with false.
    return ApplicationExecuteAction && ApplicationExecuteAction(this);
}

bool TContainedAction::Update() {
    if (FActionList && FActionList->UpdateAction(this)) return true;
    if (inherited::Update()) return true;
    return ApplicationUpdateAction && ApplicationUpdateAction(this);
}

// FActionList is not written here: RemoveAction and AddAction set it along with the list's own
// vector. Null only leaves the present list.
void TContainedAction::SetActionList(TCustomActionList* Value) {
    if (Value == FActionList) return;
    if (FActionList) FActionList->RemoveAction(this);
    if (Value) Value->AddAction(this);
}

Integer TContainedAction::GetIndex() const {
    return FActionList ? FActionList->IndexOfAction(this) : -1;
}

void TContainedAction::SetIndex(Integer Value) {
    if (!FActionList) return;
    // A false answer from MoveVectorItem ends the call without an OnChange.
    if (!MoveVectorItem(FActionList->FActions, GetIndex(), Value)) return;
    FActionList->Change();
}

void TContainedAction::SetCategory(const String& Value) {
    if (Value == FCategory) return;
    FCategory = Value;
    // The category has no setter in TActionLink, so the list hears of a new one and the clients do
    // not.
    if (FActionList) FActionList->Change();
}

bool TContainedAction::HasParent() {
    return FActionList ? true : inherited::HasParent();
}

TComponent* TContainedAction::GetParentComponent() {
    return FActionList ? FActionList : inherited::GetParentComponent();
}

// While the action is loading this does nothing; ReadState then joins the list, taking it from the
// reader's parent.
void TContainedAction::SetParentComponent(TComponent* AParent) {
    if (!GetComponentState().Contains(csLoading) && AParent && AParent->Is<TCustomActionList>())
        SetActionList(static_cast<TCustomActionList*>(AParent));
}

void TContainedAction::ReadState(TReader* Reader) {
    inherited::ReadState(Reader);
    TComponent* parent = Reader->GetParent();
    if (parent && parent->Is<TCustomActionList>()) SetActionList(static_cast<TCustomActionList*>(parent));
}

// ---------------------------------------------------------------------------------------------
// TCustomActionList

TCustomActionList::TCustomActionList(TComponent* AOwner) : TComponent(AOwner), FImageChangeLink(new TChangeLink) {
    // SetImages passes this link along with the image list, so a change reported through it
    // arrives in ImagesChanged and goes on as the action list's own Change.
    FImageChangeLink->SetOnChange(TNotifyEvent::Bind<&TCustomActionList::ImagesChanged>(this));
}

TCustomActionList::~TCustomActionList() {
    FOnChange = nullptr;  // nobody hears of the teardown
    while (!FActions.empty()) {
        TContainedAction* action = FActions.back();
        // Removed before it is freed, so that the action's destructor finds no list and does not
        // call back into this one. Taking the last action each time leaves the others in place.
        RemoveAction(action);
        action->Free();
    }
    // The image list is let go while the link still exists; only then is the link freed.
    SetImages(nullptr);
    FImageChangeLink->Free();
}

TContainedAction* TCustomActionList::GetActions(Integer Index) const {
    // Checked while Index is still signed, since the cast below would turn a negative index into a
    // huge one.
    if (Index < 0 || Index >= GetActionCount()) throw EListError(Fmt(rtl::SListIndexError, {IntToStr(Index)}));
    return FActions[static_cast<std::size_t>(Index)];
}

// The replaced action is not freed; it merely has no list any more. A Value from another list
// keeps the count as it was, while one from this list shortens it by one. With A, B, C,
// SetActions(0, C) gives C, B, C and then erases place 2, leaving C, B. SetActions(2, A) gives A,
// B, A and then erases place 0, leaving B, A, so Value ends at 1 and not at 2.
void TCustomActionList::SetActions(Integer Index, TContainedAction* Value) {
    TContainedAction* old = GetActions(Index);
    if (!Value) throw EActionError(Fmt(rtl::SNilAction, {GetName()}));
    if (Value == old) return;
    // Looked up before the slot is overwritten, because afterwards Value could stand in the vector
    // twice and the search would find whichever comes first.
    const Integer formerPlace = Value->FActionList == this ? IndexOfAction(Value) : -1;
    if (Value->FActionList && Value->FActionList != this) Value->FActionList->RemoveAction(Value);
    FActions[static_cast<std::size_t>(Index)] = Value;
    Value->FActionList = this;
    old->FActionList = nullptr;
    if (formerPlace >= 0) FActions.erase(FActions.begin() + formerPlace);
    Change();
}

Integer TCustomActionList::IndexOfAction(const TContainedAction* Action) const {
    const auto it = std::find(FActions.begin(), FActions.end(), Action);
    return it == FActions.end() ? -1 : static_cast<Integer>(it - FActions.begin());
}

void TCustomActionList::AddAction(TContainedAction* Action) {
    if (!Action || Action->FActionList == this) return;
    // Leaving the old list first keeps an action in one list at a time; two lists holding it would
    // both free it. An action already in this list keeps its place.
    if (Action->FActionList) Action->FActionList->RemoveAction(Action);
    FActions.push_back(Action);
    Action->FActionList = this;
    Change();
}

void TCustomActionList::RemoveAction(TContainedAction* Action) {
    const Integer index = IndexOfAction(Action);
    if (index < 0) return;
    FActions.erase(FActions.begin() + index);
    // Cleared before Change, so an OnChange handler sees the vector and the action agree. The
    // action itself is not freed.
    Action->FActionList = nullptr;
    Change();
}

void TCustomActionList::SetImages(TCustomImageList* Value) {
    if (!ReplaceImageList(this, FImages, Value, FImageChangeLink)) return;
    Change();
}

void TCustomActionList::ImagesChanged(TObject*) {
    Change();
}

void TCustomActionList::Change() {
    if (FOnChange) FOnChange(this);
}

bool TCustomActionList::ExecuteAction(TBasicAction* Action) {
    bool handled = false;
    // Without a handler, or with one that leaves Handled false, the answer is false and the action
    // goes on to its own OnExecute.
    if (FOnExecute) FOnExecute(Action, handled);
    return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* Action) {
    bool handled = false;
    if (FOnUpdate) FOnUpdate(Action, handled);
    return handled;
}

bool TCustomActionList::IsShortCut(TMessage& Message) {
    const TShortCut pressed = ShortCut(static_cast<Word>(Message.WParam & 0xFFFF),
                                       KeyDataToShiftState(static_cast<Integer>(Message.LParam)));
    // An action without a shortcut holds scNone, so this value would match every one of them.
    if (pressed == scNone) return false;
    // By position: an OnUpdate may change the list.
    for (std::size_t i = 0; i < FActions.size(); ++i) {
        TContainedAction* contained = FActions[i];
        if (!contained->Is<TCustomAction>()) continue;
        auto* action = static_cast<TCustomAction*>(contained);
        if (action->GetShortCut() != pressed && action->GetSecondaryShortCuts()->IndexOfShortCut(pressed) < 0)
            continue;
        // Updated before Enabled is read, because the update itself may enable or disable the
        // action. A disabled match is passed over, so a later action with the same shortcut gets
        // its turn; the first enabled one ends the search, whatever its Execute answers.
        action->Update();
        if (action->GetEnabled()) return action->Execute();
    }
    return false;
}

void TCustomActionList::GetChildren(TGetChildProc Proc, TComponent* Root) {
    // Actions may have an owner other than Root; those are left out of Root's children.
    for (TContainedAction* action : FActions)
        if (action->GetOwner() == Root) Proc(action);
}

void TCustomActionList::SetChildOrder(TComponent* Child, Integer Order) {
    if (Child && Child->Is<TContainedAction>() && static_cast<TContainedAction*>(Child)->FActionList == this)
        static_cast<TContainedAction*>(Child)->SetIndex(Order);
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent && AComponent == FImages) {
        // Dropped before Change, so a handler that asks for the images gets null and not the list
        // being removed.
        FImages = nullptr;
        Change();
    }
}

// ---------------------------------------------------------------------------------------------
// TActionList

TActionList::TActionList(TComponent* AOwner) : TCustomActionList(AOwner) {}

void TActionList::Publish(TClassBuilder<TActionList>& c) {
    c.Property<&TActionList::GetImages, &TActionList::SetImages>("Images");
    c.Property<&TActionList::GetOnChange, &TActionList::SetOnChange>("OnChange");
    c.Property<&TActionList::GetOnExecute, &TActionList::SetOnExecute>("OnExecute");
    c.Property<&TActionList::GetOnUpdate, &TActionList::SetOnUpdate>("OnUpdate");
}

// ---------------------------------------------------------------------------------------------
// TActionLink

TActionLink::TActionLink(TObject* AClient) : TBasicActionLink(AClient) {}

namespace {
// A link that has no action yet follows nothing.
bool FollowsCustomAction(const TBasicAction* Action) {
    return Action && Action->Is<TCustomAction>();
}
}  // namespace

bool TActionLink::IsCaptionLinked() { return FollowsCustomAction(FAction); }
bool TActionLink::IsCheckedLinked() { return FollowsCustomAction(FAction); }
bool TActionLink::IsEnabledLinked() { return FollowsCustomAction(FAction); }
bool TActionLink::IsGroupIndexLinked() { return FollowsCustomAction(FAction); }
bool TActionLink::IsHelpContextLinked() { return FollowsCustomAction(FAction); }
bool TActionLink::IsHintLinked() { return FollowsCustomAction(FAction); }
bool TActionLink::IsImageIndexLinked() { return FollowsCustomAction(FAction); }
bool TActionLink::IsShortCutLinked() { return FollowsCustomAction(FAction); }
bool TActionLink::IsVisibleLinked() { return FollowsCustomAction(FAction); }
// The base link copies nothing; a client's link class overrides the setters for what its client
// shows.
void TActionLink::SetCaption(const String&) {}
void TActionLink::SetChecked(bool) {}
void TActionLink::SetEnabled(bool) {}
void TActionLink::SetGroupIndex(Integer) {}
void TActionLink::SetHelpContext(Integer) {}
void TActionLink::SetHint(const String&) {}
void TActionLink::SetImageIndex(Integer) {}
void TActionLink::SetShortCut(TShortCut) {}
void TActionLink::SetVisible(bool) {}

// ---------------------------------------------------------------------------------------------
// TCustomAction

TCustomAction::TCustomAction(TComponent* AOwner) : TContainedAction(AOwner), FSecondaryShortCuts(new TShortCutList) {}

TCustomAction::~TCustomAction() {
    FSecondaryShortCuts->Free();
}

// The field is stored before any link is told, so a client that reads the action back sees the new
// value. Linked and Set are pointers to virtual methods, so the calls reach the overrides of the
// client's link class.
template <class T, class V>
bool TCustomAction::ChangeTo(T& Field, V Value, bool (TActionLink::*Linked)(), void (TActionLink::*Set)(V)) {
    if (Field == Value) return false;
    Field = Value;
    // A client may unregister itself while it follows the change.
    const std::vector<TBasicActionLink*> clients = FClients;
    for (TBasicActionLink* client : clients) {
        if (!client->Is<TActionLink>() || std::find(FClients.begin(), FClients.end(), client) == FClients.end())
            continue;
        auto* link = static_cast<TActionLink*>(client);
        // Field is passed and not Value: if a client sets the property again on the way, the links
        // after it receive the latest value.
        if ((link->*Linked)()) (link->*Set)(Field);
    }
    return true;
}

bool TCustomAction::Execute() {
    return FEnabled && inherited::Execute();
}

bool TCustomAction::Update() {
    const bool handled = inherited::Update();
    if (handled || !FDisableIfNoHandler) return handled;
    TCustomActionList* list = GetActionList();
    // Only the OnExecute of the action and of its list count; an action that the application hook
    // alone would execute is disabled too.
    const bool hasHandler = GetOnExecute().Assigned() || (list && list->FOnExecute.Assigned());
    if (!hasHandler && FEnabled) {
        SetEnabled(false);
        // Set after SetEnabled, which clears the flag. With no handler an enabled action becomes
        // disabled and flagged; once a handler is assigned, the next Update enables it and the
        // flag falls. An action disabled by other code has no flag and stays disabled.
        FDisabledForNoHandler = true;
    } else if (hasHandler && FDisabledForNoHandler) {
        SetEnabled(true);
    }
    return handled;
}

bool TCustomAction::DoHint(String& HintStr) {
    bool canShow = true;
    // Without a handler the hint is shown unchanged.
    if (FOnHint) FOnHint(HintStr, canShow);
    return canShow;
}

void TCustomAction::SetCaption(const String& Value) {
    // The template arguments are spelled out because deduction would conflict: String from Value,
    // const String& from the setter's signature.
    if (ChangeTo<String, const String&>(FCaption, Value, &TActionLink::IsCaptionLinked, &TActionLink::SetCaption))
        Change();
}

void TCustomAction::SetChecked(bool Value) {
    if (!ChangeTo(FChecked, Value, &TActionLink::IsCheckedLinked, &TActionLink::SetChecked)) return;
    // This action is already checked here, so for a moment two of the group can be. The siblings
    // are set to false, which does not start another round, and each calls its own Change before
    // this one does.
    if (Value) UncheckGroup();
    Change();
}

void TCustomAction::UncheckGroup() {
    TCustomActionList* list = GetActionList();
    // With a GroupIndex of 0 or below, or without a list, check marks are independent.
    if (FGroupIndex <= 0 || !list) return;
    for (Integer i = 0; i < list->GetActionCount(); ++i) {
        TContainedAction* other = list->GetActions(i);
        if (other == this || !other->Is<TCustomAction>()) continue;
        auto* sibling = static_cast<TCustomAction*>(other);
        if (sibling->FGroupIndex == FGroupIndex) sibling->SetChecked(false);
    }
}

void TCustomAction::SetEnabled(bool Value) {
    // Cleared even if the value stays the same, so that an explicit SetEnabled(false) on an action
    // Update had disabled keeps it disabled when a handler appears.
    FDisabledForNoHandler = false;
    if (ChangeTo(FEnabled, Value, &TActionLink::IsEnabledLinked, &TActionLink::SetEnabled)) Change();
}

void TCustomAction::SetGroupIndex(Integer Value) {
    if (!ChangeTo(FGroupIndex, Value, &TActionLink::IsGroupIndexLinked, &TActionLink::SetGroupIndex)) return;
    // The new index is already stored, so this unchecks the group being joined; the group left
    // behind keeps no checked action unless another is set.
    if (FChecked) UncheckGroup();
    Change();
}

void TCustomAction::SetHelpContext(Integer Value) {
    if (ChangeTo(FHelpContext, Value, &TActionLink::IsHelpContextLinked, &TActionLink::SetHelpContext)) Change();
}

void TCustomAction::SetHint(const String& Value) {
    if (ChangeTo<String, const String&>(FHint, Value, &TActionLink::IsHintLinked, &TActionLink::SetHint)) Change();
}

void TCustomAction::SetImageIndex(Integer Value) {
    if (ChangeTo(FImageIndex, Value, &TActionLink::IsImageIndexLinked, &TActionLink::SetImageIndex)) Change();
}

void TCustomAction::SetShortCut(TShortCut Value) {
    if (ChangeTo(FShortCut, Value, &TActionLink::IsShortCutLinked, &TActionLink::SetShortCut)) Change();
}

// The contents are copied into the action's own list, and null empties it. TActionLink has no
// setter for these shortcuts, so ChangeTo is not involved.
void TCustomAction::SetSecondaryShortCuts(TShortCutList* Value) {
    if (Value)
        FSecondaryShortCuts->Assign(Value);
    else
        FSecondaryShortCuts->Clear();
}

void TCustomAction::SetVisible(bool Value) {
    if (ChangeTo(FVisible, Value, &TActionLink::IsVisibleLinked, &TActionLink::SetVisible)) Change();
}

// ---------------------------------------------------------------------------------------------
// TAction

TAction::TAction(TComponent* AOwner) : TCustomAction(AOwner) {}

// Each default given here matches the field's initial value in TCustomAction. The two must change
// together, since a property left out of a form keeps what the constructor gave it.
void TAction::Publish(TClassBuilder<TAction>& c) {
    c.Property<&TAction::GetCaption, &TAction::SetCaption>("Caption");
    c.Property<&TAction::GetChecked, &TAction::SetChecked>("Checked").Default(false);
    c.Property<&TAction::GetEnabled, &TAction::SetEnabled>("Enabled").Default(true);
    c.Property<&TAction::GetGroupIndex, &TAction::SetGroupIndex>("GroupIndex").Default(0);
    c.Property<&TAction::GetHelpContext, &TAction::SetHelpContext>("HelpContext").Default(0);
    c.Property<&TAction::GetHint, &TAction::SetHint>("Hint");
    c.Property<&TAction::GetImageIndex, &TAction::SetImageIndex>("ImageIndex").Default(-1);
    c.Property<&TAction::GetShortCut, &TAction::SetShortCut>("ShortCut").Default(0);
    c.Property<&TAction::GetSecondaryShortCuts, &TAction::SetSecondaryShortCuts>("SecondaryShortCuts");
    c.Property<&TAction::GetVisible, &TAction::SetVisible>("Visible").Default(true);
    c.Property<&TAction::GetOnExecute, &TAction::SetOnExecute>("OnExecute");
    c.Property<&TAction::GetOnHint, &TAction::SetOnHint>("OnHint");
    c.Property<&TAction::GetOnUpdate, &TAction::SetOnUpdate>("OnUpdate");
}

void ActnListInitialization() {
    RegisterClasses({TActionList::StaticClass(), TAction::StaticClass()});
}
