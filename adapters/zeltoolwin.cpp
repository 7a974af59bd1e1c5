/*
 * Binds the three edge properties of the tool window to their getters and setters, and enters the
 * unit's three adapter classes in the class registry, each under the name of the class it adapts.
 */
#include "adapters/zeltoolwin.h"

#include "core/zelregistry.h"

// Each name bound here also stands in the Descriptors string of the class, there with its rw
// access.
void TToolWindowClassInfo::Members(TzelMembers<TToolWindowClassInfo, TToolWindow>& m) {
    m.Property<&TToolWindow::GetEdgeBorders, &TToolWindow::SetEdgeBorders>("EdgeBorders");
    m.Property<&TToolWindow::GetEdgeInner, &TToolWindow::SetEdgeInner>("EdgeInner");
    m.Property<&TToolWindow::GetEdgeOuter, &TToolWindow::SetEdgeOuter>("EdgeOuter");
}

void zeltoolwin_Initialization() {
    const std::pair<const char*, TClass> Adapters[] = {
        {"TToolWindow", TToolWindowClassInfo::StaticClass()},
        {"TToolDockObject", TToolDockObjectClassInfo::StaticClass()},
        {"TToolDockForm", TToolDockFormClassInfo::StaticClass()},
    };
    for (const auto& [Name, Adapter] : Adapters) TzelClassRegistry::RegisterClass(Name, Adapter);
}

// The descriptor strings are made once per adapter class and live with the process.
void zeltoolwin_Finalization() {}
