// Adapters of the ToolWin unit: tool windows (the base of the tool-bar and cool-bar adapters),
// the tool-dock drag object and the tool dock form.
#pragma once

#include "adapters/zelforms.h"
#include "platform/toolwin.h"

class TToolWindowClassInfo : public TzelAdapter<TToolWindowClassInfo, TToolWindow, TWinControlClassInfo> {
    ZEL_CLASS(TToolWindowClassInfo, TWinControlClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties = "EdgeBorders rw · EdgeInner rw · EdgeOuter rw",
    };
    static void Members(TzelMembers<TToolWindowClassInfo, TToolWindow>& m);
};

class TToolDockObjectClassInfo
    : public TzelAdapter<TToolDockObjectClassInfo, TToolDockObject, TDragDockObjectClassInfo> {
    ZEL_CLASS(TToolDockObjectClassInfo, TDragDockObjectClassInfo)
public:
    static constexpr TzelCompact Descriptors{};
    static void Members(TzelMembers<TToolDockObjectClassInfo, TToolDockObject>&) {}
};

class TToolDockFormClassInfo : public TzelAdapter<TToolDockFormClassInfo, TToolDockForm, TCustomDockFormClassInfo> {
    ZEL_CLASS(TToolDockFormClassInfo, TCustomDockFormClassInfo)
public:
    static constexpr TzelCompact Descriptors{};
    static void Members(TzelMembers<TToolDockFormClassInfo, TToolDockForm>&) {}
};

void zeltoolwin_Initialization();
void zeltoolwin_Finalization();
