#include "platform/comctrls.h"

#include <vector>

#include "platform/classreg.h"

namespace {
// The unit's classes known to the reader by name, in the unit's order.
const std::vector<TClass>& UnitClasses() {
    static const std::vector<TClass> Classes = {
        // tab controls and page controls
        // status bars
        // header controls
        // tree views
        TCustomTreeView::StaticClass(),
        TTreeView::StaticClass(),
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
    };
    return Classes;
}
}  // namespace

void ComCtrlsInitialization() {
    for (TClass C : UnitClasses()) RegisterClass(C);
}

void ComCtrlsFinalization() {
    for (TClass C : UnitClasses()) UnRegisterClass(C);
}
