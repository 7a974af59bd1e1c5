// Adapters of the ComCtrls unit: the common controls, their items and collections. Each family's
// adapters are declared in a header of their own (adapters/zelcomctrls_*.h); this unit registers
// them all, in the unit's order.
#pragma once

void zelcomctrls_Initialization();
void zelcomctrls_Finalization();
