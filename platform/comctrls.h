// The ComCtrls unit: the common controls. Each family of controls has a header of its own; this one
// gathers them for whoever wants the whole unit (its adapters, the reader's registration).
#pragma once

#include "platform/comctrls_common.h"
// The families, in the unit's order (each line becomes its header's include):
#include "platform/comctrls_tabs.h"
#include "platform/comctrls_statusbar.h"
#include "platform/comctrls_header.h"
// tree views
#include "platform/comctrls_trackbar.h"
#include "platform/comctrls_progressbar.h"
// rich edits
#include "platform/comctrls_updown.h"
#include "platform/comctrls_hotkey.h"
// track bars
// progress bars
#include "platform/comctrls_richedit.h"
// up-down controls
// hot-key controls
// list views
// animations
#include "platform/comctrls_toolbar.h"
#include "platform/comctrls_coolbar.h"
#include "platform/comctrls_animate.h"
// tool bars
// cool bars
// calendars and date-time pickers
#include "platform/comctrls_pagescroller.h"
#include "platform/comctrls_calendar.h"
#include "platform/comctrls_datetimepicker.h"
// page scrollers

void ComCtrlsInitialization();
void ComCtrlsFinalization();
