#include "platform/comctrls.h"

#include <vector>

#include "platform/classreg.h"

namespace {
// The unit's classes known to the reader by name, in the unit's order.
const std::vector<TClass>& UnitClasses() {
    static const std::vector<TClass> Classes = {
        // tab controls and page controls
        TCustomTabControl::StaticClass(),
        TTabControl::StaticClass(),
        TTabSheet::StaticClass(),
        TPageControl::StaticClass(),
        // status bars
        TStatusBar::StaticClass(),
        // header controls
        THeaderControl::StaticClass(),
        // tree views
        TCustomTreeView::StaticClass(),
        TTreeView::StaticClass(),
        // track bars
        TTrackBar::StaticClass(),
        // progress bars
        TProgressBar::StaticClass(),
        // rich edits
        TCustomRichEdit::StaticClass(),
        TRichEdit::StaticClass(),
        // up-down controls
        TCustomUpDown::StaticClass(),
        TUpDown::StaticClass(),
        // hot-key controls
        TCustomHotKey::StaticClass(),
        THotKey::StaticClass(),
        // list views
        TCustomListView::StaticClass(),
        TListView::StaticClass(),
        // animations
        TAnimate::StaticClass(),
        // tool bars
        TToolButton::StaticClass(),
        TToolBar::StaticClass(),
        // cool bars
        TCoolBar::StaticClass(),
        // calendars and date-time pickers
        TCommonCalendar::StaticClass(),
        TMonthCalendar::StaticClass(),
        TDateTimePicker::StaticClass(),
        // page scrollers
        TPageScroller::StaticClass(),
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
