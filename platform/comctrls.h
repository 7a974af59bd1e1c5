// The ComCtrls unit: the common controls. Each family of controls has a header of its own; this one
// gathers them for whoever wants the whole unit (its adapters, the reader's registration).
#pragma once

#include "platform/comctrls_common.h"
// The families, in the unit's order:
#include "platform/comctrls_tabs.h"
#include "platform/comctrls_statusbar.h"
#include "platform/comctrls_header.h"
#include "platform/comctrls_treeview.h"
#include "platform/comctrls_trackbar.h"
#include "platform/comctrls_progressbar.h"
#include "platform/comctrls_richedit.h"
#include "platform/comctrls_updown.h"
#include "platform/comctrls_hotkey.h"
#include "platform/comctrls_listview.h"
#include "platform/comctrls_animate.h"
#include "platform/comctrls_toolbar.h"
#include "platform/comctrls_coolbar.h"
#include "platform/comctrls_calendar.h"
#include "platform/comctrls_datetimepicker.h"
#include "platform/comctrls_pagescroller.h"

void ComCtrlsInitialization();
void ComCtrlsFinalization();
