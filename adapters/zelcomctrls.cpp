/*
 * Fills the class registry with the adapters of the common controls and of their items and
 * collections, keyed by class name. The start-up routine builds a local table of names and class
 * objects, then walks it once and registers row by row. The adapters come from the family headers
 * included here, and each supplies its class object through StaticClass. The registry is the
 * shared state, so the start-up call has to come before code that looks these names up. The
 * shutdown routine has an empty body and takes nothing back.
 */
#include "adapters/zelcomctrls.h"

#include <utility>

#include "core/zelregistry.h"
// The families' adapter headers, in the unit's order:
#include "adapters/zelcomctrls_tabs.h"
#include "adapters/zelcomctrls_statusheader.h"
#include "adapters/zelcomctrls_treeview.h"
#include "adapters/zelcomctrls_ranges.h"
#include "adapters/zelcomctrls_richedit.h"
#include "adapters/zelcomctrls_listview.h"
#include "adapters/zelcomctrls_animate.h"
#include "adapters/zelcomctrls_toolbar.h"
#include "adapters/zelcomctrls_calendar.h"

// Adding a control takes an include of its family's header above and a new row in the table. The
// array has no written size, so the compiler counts the rows and the loop below picks up a new one
// without further change. A second call would hand the registry the same pairs again.
void zelcomctrls_Initialization() {
    // C++ evaluates the rows from top to bottom inside the braces, so the StaticClass calls run in
    // the order written and are finished before the first registration. TCommonCalendar stands
    // before TMonthCalendar and TDateTimePicker, whose adapters extend its adapter. The key is the
    // control's own class name, without the ClassInfo ending: TTrackBarClassInfo is registered as
    // TTrackBar.
    const std::pair<const char*, TClass> Adapters[] = {
        // TCustomTabControl, TTabControl, TTabSheet, TPageControl
        {"TCustomTabControl", TCustomTabControlClassInfo::StaticClass()},
        {"TTabControl", TTabControlClassInfo::StaticClass()},
        {"TTabSheet", TTabSheetClassInfo::StaticClass()},
        {"TPageControl", TPageControlClassInfo::StaticClass()},
        // TStatusPanel, TStatusPanels, TStatusBar
        {"TStatusPanel", TStatusPanelClassInfo::StaticClass()},
        {"TStatusPanels", TStatusPanelsClassInfo::StaticClass()},
        {"TStatusBar", TStatusBarClassInfo::StaticClass()},
        // THeaderSection, THeaderSections, THeaderControl
        {"THeaderSection", THeaderSectionClassInfo::StaticClass()},
        {"THeaderSections", THeaderSectionsClassInfo::StaticClass()},
        {"THeaderControl", THeaderControlClassInfo::StaticClass()},
        // TTreeNode, TTreeNodes, TCustomTreeView, TTreeView
        {"TTreeNode", TTreeNodeClassInfo::StaticClass()},
        {"TTreeNodes", TTreeNodesClassInfo::StaticClass()},
        {"TCustomTreeView", TCustomTreeViewClassInfo::StaticClass()},
        {"TTreeView", TTreeViewClassInfo::StaticClass()},
        // TTrackBar
        {"TTrackBar", TTrackBarClassInfo::StaticClass()},
        // TProgressBar
        {"TProgressBar", TProgressBarClassInfo::StaticClass()},
        // TTextAttributes, TParaAttributes, TConversion, TCustomRichEdit, TRichEdit
        {"TTextAttributes", TTextAttributesClassInfo::StaticClass()},
        {"TParaAttributes", TParaAttributesClassInfo::StaticClass()},
        {"TConversion", TConversionClassInfo::StaticClass()},
        {"TCustomRichEdit", TCustomRichEditClassInfo::StaticClass()},
        {"TRichEdit", TRichEditClassInfo::StaticClass()},
        // TCustomUpDown, TUpDown
        {"TCustomUpDown", TCustomUpDownClassInfo::StaticClass()},
        {"TUpDown", TUpDownClassInfo::StaticClass()},
        // TCustomHotKey, THotKey
        {"TCustomHotKey", TCustomHotKeyClassInfo::StaticClass()},
        {"THotKey", THotKeyClassInfo::StaticClass()},
        // TListColumn, TListColumns, TListItem, TListItems, TWorkArea, TWorkAreas, TIconOptions,
        // TCustomListView, TListView
        {"TListColumn", TListColumnClassInfo::StaticClass()},
        {"TListColumns", TListColumnsClassInfo::StaticClass()},
        {"TListItem", TListItemClassInfo::StaticClass()},
        {"TListItems", TListItemsClassInfo::StaticClass()},
        {"TWorkArea", TWorkAreaClassInfo::StaticClass()},
        {"TWorkAreas", TWorkAreasClassInfo::StaticClass()},
        {"TIconOptions", TIconOptionsClassInfo::StaticClass()},
        {"TCustomListView", TCustomListViewClassInfo::StaticClass()},
        {"TListView", TListViewClassInfo::StaticClass()},
        // TAnimate
        {"TAnimate", TAnimateClassInfo::StaticClass()},
        // TToolButtonActionLink, TToolButton, TToolBar, TToolBarDockObject
        {"TToolButtonActionLink", TToolButtonActionLinkClassInfo::StaticClass()},
        {"TToolButton", TToolButtonClassInfo::StaticClass()},
        {"TToolBar", TToolBarClassInfo::StaticClass()},
        {"TToolBarDockObject", TToolBarDockObjectClassInfo::StaticClass()},
        // TCoolBand, TCoolBands, TCoolBar
        {"TCoolBand", TCoolBandClassInfo::StaticClass()},
        {"TCoolBands", TCoolBandsClassInfo::StaticClass()},
        {"TCoolBar", TCoolBarClassInfo::StaticClass()},
        // TMonthCalColors, TCommonCalendar, TMonthCalendar, TDateTimePicker
        {"TMonthCalColors", TMonthCalColorsClassInfo::StaticClass()},
        {"TCommonCalendar", TCommonCalendarClassInfo::StaticClass()},
        {"TMonthCalendar", TMonthCalendarClassInfo::StaticClass()},
        {"TDateTimePicker", TDateTimePickerClassInfo::StaticClass()},
        // TPageScroller
        {"TPageScroller", TPageScrollerClassInfo::StaticClass()},
    };
    // The table goes away when the function returns, but the names are string literals and stay
    // valid for the whole process, so a registry that keeps the pointer still has a good one. The
    // first pass registers TCustomTabControl with the class object of TCustomTabControlClassInfo,
    // the last TPageScroller with that of TPageScrollerClassInfo.
    for (const auto& [Name, Adapter] : Adapters) TzelClassRegistry::RegisterClass(Name, Adapter);
}

// The descriptor strings are made once per adapter class and live with the process.
void zelcomctrls_Finalization() {}
