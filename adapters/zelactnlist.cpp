/*
 * Binds member names to the accessors of the action classes and enters the adapters into the class
 * registry. Each Members body covers what its own library class adds, while inherited members stay
 * with the base adapter chosen in the header. The initialization routine then pairs every adapter
 * with the library class name it serves. The names bound here are also spelled in the Descriptors
 * strings of the header, so a rename touches both places.
 */
#include "adapters/zelactnlist.h"

#include "core/zelregistry.h"
#include "platform/imglist.h"

namespace {

// The events the library keeps protected in the custom action list.
struct TCustomActionListAccess : TCustomActionList {
    using TCustomActionList::GetOnChange;
    using TCustomActionList::GetOnExecute;
    using TCustomActionList::GetOnUpdate;
    using TCustomActionList::SetOnChange;
    using TCustomActionList::SetOnExecute;
    using TCustomActionList::SetOnUpdate;
};

}  // namespace

// All three writes go through the library's setters, not the fields, so they have the effects of
// an ordinary setter call.
void TContainedActionClassInfo::Members(TzelMembers<TContainedActionClassInfo, TContainedAction>& m) {
    m.Property<&TContainedAction::GetActionList, &TContainedAction::SetActionList>("ActionList");
    m.Property<&TContainedAction::GetIndex, &TContainedAction::SetIndex>("Index");
    m.Property<&TContainedAction::GetCategory, &TContainedAction::SetCategory>("Category");
}

void TCustomActionListClassInfo::Members(TzelMembers<TCustomActionListClassInfo, TCustomActionList>& m) {
    m.Property<&TCustomActionList::GetActions, &TCustomActionList::SetActions>("Actions");
    // A single accessor makes the property read-only, matching the r in the descriptor.
    m.Property<&TCustomActionList::GetActionCount>("ActionCount");
    m.Property<&TCustomActionList::GetImages, &TCustomActionList::SetImages>("Images");

    // The key message by address, checked to be a whole message record.
    m.Method<&TCustomActionList::IsShortCut>("IsShortCut");

    // The access struct is never instantiated. A using-declaration does not change the class a
    // member belongs to, so the address taken here is a pointer to a library member and works on
    // any TCustomActionList without a cast.
    m.Event<&TCustomActionListAccess::GetOnChange, &TCustomActionListAccess::SetOnChange>("OnChange");
    m.Event<&TCustomActionListAccess::GetOnExecute, &TCustomActionListAccess::SetOnExecute>("OnExecute");
    m.Event<&TCustomActionListAccess::GetOnUpdate, &TCustomActionListAccess::SetOnUpdate>("OnUpdate");
}

void TCustomActionClassInfo::Members(TzelMembers<TCustomActionClassInfo, TCustomAction>& m) {
    m.Property<&TCustomAction::GetCaption, &TCustomAction::SetCaption>("Caption");
    m.Property<&TCustomAction::GetChecked, &TCustomAction::SetChecked>("Checked");
    m.Property<&TCustomAction::GetDisableIfNoHandler, &TCustomAction::SetDisableIfNoHandler>("DisableIfNoHandler");
    m.Property<&TCustomAction::GetEnabled, &TCustomAction::SetEnabled>("Enabled");
    m.Property<&TCustomAction::GetHelpContext, &TCustomAction::SetHelpContext>("HelpContext");
    m.Property<&TCustomAction::GetHint, &TCustomAction::SetHint>("Hint");
    m.Property<&TCustomAction::GetImageIndex, &TCustomAction::SetImageIndex>("ImageIndex");
    m.Property<&TCustomAction::GetShortCut, &TCustomAction::SetShortCut>("ShortCut");
    m.Property<&TCustomAction::GetVisible, &TCustomAction::SetVisible>("Visible");

    m.Method<&TCustomAction::DoHint>("DoHint");

    // These accessors are reachable directly, so no access struct is needed. OnExecute and
    // OnUpdate are bound by TBasicActionClassInfo.
    m.Event<&TCustomAction::GetOnHint, &TCustomAction::SetOnHint>("OnHint");
}

void zelactnlist_Initialization() {
    // A base stands before its descendants, as with TContainedAction, TCustomAction and TAction.
    // Keep that order when adding a row.
    const std::pair<const char*, TClass> Adapters[] = {
        {"TContainedAction", TContainedActionClassInfo::StaticClass()},
        {"TCustomActionList", TCustomActionListClassInfo::StaticClass()},
        {"TActionList", TActionListClassInfo::StaticClass()},
        {"TCustomAction", TCustomActionClassInfo::StaticClass()},
        {"TAction", TActionClassInfo::StaticClass()},
        {"TActionLink", TActionLinkClassInfo::StaticClass()},
    };
    for (const auto& [Name, Adapter] : Adapters) TzelClassRegistry::RegisterClass(Name, Adapter);
}

// The descriptor strings are made once per adapter class and live with the process.
void zelactnlist_Finalization() {}
