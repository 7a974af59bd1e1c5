/*
 * Registers the file-name mask adapter under the name TMask.
 */
#include "adapters/zelmasks.h"

#include "core/zelregistry.h"

void zelmasks_Initialization() {
    TzelClassRegistry::RegisterClass("TMask", TMaskClassInfo::StaticClass());
}

void zelmasks_Finalization() {}
