/*
 * Starts and stops the package's units from one constant table of function pointers that both
 * directions share, so a unit's place in Units fixes when it starts and when it stops. Loading
 * brings up the class library's visual units and then walks the table forward; unloading walks it
 * backward, so a unit is finalized while the units listed before it are still up. One flag,
 * Loaded, guards both walks.
 */
#include "package/zelpackage.h"

#include "adapters/zelactnlist.h"
#include "adapters/zelclasses.h"
#include "adapters/zelcomctrls.h"
#include "adapters/zelcontrols.h"
#include "adapters/zelextctrls.h"
#include "adapters/zelforms.h"
#include "adapters/zelgraphics.h"
#include "adapters/zelimglist.h"
#include "adapters/zelmask.h"
#include "adapters/zelmasks.h"
#include "adapters/zelmenus.h"
#include "adapters/zelstdctrls.h"
#include "adapters/zelsystem.h"
#include "adapters/zeltoolwin.h"
#include "connections/zelconlist.h"
#include "connections/zele2m.h"
#include "connections/zele2p.h"
#include "core/zelregistry.h"
#include "platform/visualunits.h"
#include "variables/zelvar.h"

namespace {

struct TUnit {
    void (*Initialization)();
    void (*Finalization)();
};

// In unit order.
constexpr TUnit Units[] = {
    {zelcommon_Initialization, zelcommon_Finalization},
    {zelsystem_Initialization, zelsystem_Finalization},
    {zelclasses_Initialization, zelclasses_Finalization},
    {zelgraphics_Initialization, zelgraphics_Finalization},
    {zelactnlist_Initialization, zelactnlist_Finalization},
    {zelimglist_Initialization, zelimglist_Finalization},
    {zelmenus_Initialization, zelmenus_Finalization},
    {zelcontrols_Initialization, zelcontrols_Finalization},
    {zelstdctrls_Initialization, zelstdctrls_Finalization},
    {zelforms_Initialization, zelforms_Finalization},
    {zelextctrls_Initialization, zelextctrls_Finalization},
    {zelcomctrls_Initialization, zelcomctrls_Finalization},
    {zeltoolwin_Initialization, zeltoolwin_Finalization},
    {zelmask_Initialization, zelmask_Finalization},
    {zelmasks_Initialization, zelmasks_Finalization},
    {zelconnections_Initialization, zelconnections_Finalization},
    {zele2p_Initialization, zele2p_Finalization},
    {zele2m_Initialization, zele2m_Finalization},
    {zelvar_Initialization, zelvar_Finalization},
};

bool Loaded = false;

}  // namespace

void LoadZELPackage() {
    if (Loaded) return;
    // Set before the first unit starts, so a call made from within an initialization returns at
    // once instead of running the table again.
    Loaded = true;
    InitializeVisualUnits();  // the class library's units first: the adapters' classes are theirs
    for (const TUnit& unit : Units) unit.Initialization();
}

void UnloadZELPackage() {
    if (!Loaded) return;
    Loaded = false;
    // InitializeVisualUnits has no counterpart here: the units of the table are finalized, and a
    // later load calls it again.
    for (auto it = std::rbegin(Units); it != std::rend(Units); ++it) it->Finalization();
}

bool ZELPackageLoaded() {
    return Loaded;
}
