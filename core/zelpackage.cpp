/*
 * Initializes the units in table order on load and finalizes them in reverse on unload; one flag
 * makes repeated calls do nothing.
 */
#include "core/zelpackage.h"

#include "adapters/zelsystem.h"
#include "core/zelregistry.h"

namespace {

struct TUnit {
    void (*Initialization)();
    void (*Finalization)();
};

// In unit order.
constexpr TUnit Units[] = {
    {zelcommon_Initialization, zelcommon_Finalization},
    {zelsystem_Initialization, zelsystem_Finalization},
};

bool Loaded = false;

}  // namespace

void LoadZELPackage() {
    if (Loaded) return;
    // Set first, so a nested call from an initializer returns at once.
    Loaded = true;
    for (const TUnit& unit : Units) unit.Initialization();
}

void UnloadZELPackage() {
    if (!Loaded) return;
    Loaded = false;
    for (auto it = std::rbegin(Units); it != std::rend(Units); ++it) it->Finalization();
}

bool ZELPackageLoaded() {
    return Loaded;
}
