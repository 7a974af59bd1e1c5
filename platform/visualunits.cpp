#include "platform/visualunits.h"

#include "platform/actnlist.h"
#include "platform/comctrls.h"
#include "platform/controls.h"
#include "platform/extctrls.h"
#include "platform/forms.h"
#include "platform/graphics.h"
#include "platform/mask.h"
#include "platform/menus.h"
#include "platform/stdctrls.h"
#include "platform/theme.h"
#include "platform/toolwin.h"

void InitializeVisualUnits() {
    static const bool Done = [] {
        InitGraphics();
        (void)Theme();  // the system colours and metrics, built before the first window asks
        ActnListInitialization();  // action lists and menus, which controls and forms link to
        MenusInitialization();
        ControlsInitialization();
        StdCtrlsInitialization();  // the standard controls known to the reader by class name
        FormsInitialization();     // forms, frames and data modules too; the dock form
        ExtCtrlsInitialization();
        ToolWinInitialization();   // tool windows and their floating tool dock form
        ComCtrlsInitialization();  // the common controls, on ToolWin (tool bars and cool bars)
        MaskInitialization();      // the masked edit known to the reader
        return true;
    }();
    (void)Done;
}
