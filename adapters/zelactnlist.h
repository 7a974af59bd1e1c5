// Adapters of the ActnList unit: actions, action lists and action links.
// TActionLinkClassInfo is the base of the control and menu action-link adapters.
#pragma once

#include "adapters/zelclasses.h"
#include "platform/actnlist.h"

// The third template argument is the base adapter and follows the library's own inheritance.
// ZEL_CLASS repeats the same pair, so a changed base has to be changed in both.
class TContainedActionClassInfo
    : public TzelAdapter<TContainedActionClassInfo, TContainedAction, TBasicActionClassInfo> {
    ZEL_CLASS(TContainedActionClassInfo, TBasicActionClassInfo)
public:
    // The part after a slash is the visibility: Category is published, while ActionList and Index
    // carry no mark.
    static constexpr TzelCompact Descriptors{.Properties = "ActionList rw · Index rw · Category rw/publ"};
    static void Members(TzelMembers<TContainedActionClassInfo, TContainedAction>& m);
};

class TCustomActionListClassInfo
    : public TzelAdapter<TCustomActionListClassInfo, TCustomActionList, TComponentClassInfo> {
    ZEL_CLASS(TCustomActionListClassInfo, TComponentClassInfo)
public:
    // As an example, OnExecute(Action,Handled)/prot is a protected event with two parameters, and
    // Actions[Index] rw is an indexed property with getter and setter.
    static constexpr TzelCompact Descriptors{
        .Properties = "Actions[Index] rw · ActionCount r · Images rw",
        .Methods = "IsShortCut(Message)→",
        .Events = "OnChange(Sender)/prot · OnExecute(Action,Handled)/prot · OnUpdate(Action,Handled)/prot",
    };
    static void Members(TzelMembers<TCustomActionListClassInfo, TCustomActionList>& m);
};

class TActionListClassInfo : public TzelAdapter<TActionListClassInfo, TActionList, TCustomActionListClassInfo> {
    ZEL_CLASS(TActionListClassInfo, TCustomActionListClassInfo)
public:
    // A tilde entry adds no member. It names an inherited one and raises its visibility, so
    // OnChange goes from prot in the base to publ here.
    static constexpr TzelCompact Descriptors{
        .Properties = "~Images -> publ",
        .Events = "~OnChange -> publ · ~OnExecute -> publ · ~OnUpdate -> publ",
    };
    // Empty because the accessors behind the tilde entries are bound by the base adapter.
    static void Members(TzelMembers<TActionListClassInfo, TActionList>&) {}
};

class TCustomActionClassInfo
    : public TzelAdapter<TCustomActionClassInfo, TCustomAction, TContainedActionClassInfo> {
    ZEL_CLASS(TCustomActionClassInfo, TContainedActionClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties = "Caption rw · Checked rw · DisableIfNoHandler rw · Enabled rw · HelpContext rw · Hint rw · "
                      "ImageIndex rw · ShortCut rw · Visible rw",
        .Methods = "DoHint(HintStr)→",
        .Events = "OnHint(HintStr,CanShow)",
    };
    static void Members(TzelMembers<TCustomActionClassInfo, TCustomAction>& m);
};

class TActionClassInfo : public TzelAdapter<TActionClassInfo, TAction, TCustomActionClassInfo> {
    ZEL_CLASS(TActionClassInfo, TCustomActionClassInfo)
public:
    // OnHint comes from the direct base, but OnExecute and OnUpdate come from
    // TBasicActionClassInfo, three levels up. DisableIfNoHandler is not listed and so keeps the
    // visibility given by the base.
    static constexpr TzelCompact Descriptors{
        .Properties = "~Caption -> publ · ~Checked -> publ · ~Enabled -> publ · ~HelpContext -> publ · "
                      "~Hint -> publ · ~ImageIndex -> publ · ~ShortCut -> publ · ~Visible -> publ",
        .Events = "~OnExecute -> publ · ~OnHint -> publ · ~OnUpdate -> publ",
    };
    static void Members(TzelMembers<TActionClassInfo, TAction>&) {}
};

class TActionLinkClassInfo : public TzelAdapter<TActionLinkClassInfo, TActionLink, TBasicActionLinkClassInfo> {
    ZEL_CLASS(TActionLinkClassInfo, TBasicActionLinkClassInfo)
public:
    // No names are added, yet the class is still needed as the adapter registered for TActionLink.
    static constexpr TzelCompact Descriptors{};
    static void Members(TzelMembers<TActionLinkClassInfo, TActionLink>&) {}
};

void zelactnlist_Initialization();
void zelactnlist_Finalization();
