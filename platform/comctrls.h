// The ComCtrls unit: the common controls. Each family of controls has a header of its own; this one
// gathers them for whoever wants the whole unit (its adapters, the reader's registration).
#pragma once

#include "platform/comctrls_common.h"
// The families, in the unit's order (each line becomes its header's include):
// tab controls and page controls
// status bars
// header controls
#include "platform/comctrls_treeview.h"
// track bars
// progress bars
// rich edits
// up-down controls
// hot-key controls
// list views
// animations
// tool bars
// cool bars
// calendars and date-time pickers
// page scrollers

void ComCtrlsInitialization();
void ComCtrlsFinalization();
