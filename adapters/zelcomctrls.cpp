#include "adapters/zelcomctrls.h"

#include <utility>

#include "core/zelregistry.h"
// The families' adapter headers:
#include "adapters/zelcomctrls_treeview.h"

void zelcomctrls_Initialization() {
    const std::pair<const char*, TClass> Adapters[] = {
        // TCustomTabControl, TTabControl, TTabSheet, TPageControl
        // TStatusPanel, TStatusPanels, TStatusBar
        // THeaderSection, THeaderSections, THeaderControl
        // TTreeNode, TTreeNodes, TCustomTreeView, TTreeView
        {"TTreeNode", TTreeNodeClassInfo::StaticClass()},
        {"TTreeNodes", TTreeNodesClassInfo::StaticClass()},
        {"TCustomTreeView", TCustomTreeViewClassInfo::StaticClass()},
        {"TTreeView", TTreeViewClassInfo::StaticClass()},
        // TTrackBar
        // TProgressBar
        // TTextAttributes, TParaAttributes, TConversion, TCustomRichEdit, TRichEdit
        // TCustomUpDown, TUpDown
        // TCustomHotKey, THotKey
        // TListColumn, TListColumns, TListItem, TListItems, TWorkArea, TWorkAreas, TIconOptions,
        // TCustomListView, TListView
        // TAnimate
        // TToolButtonActionLink, TToolButton, TToolBar, TToolBarDockObject
        // TCoolBand, TCoolBands, TCoolBar
        // TMonthCalColors, TCommonCalendar, TMonthCalendar, TDateTimePicker
        // TPageScroller
        {nullptr, nullptr},  // ends the list until every family is in; removed then
    };
    for (const auto& [Name, Adapter] : Adapters)
        if (Name) TzelClassRegistry::RegisterClass(Name, Adapter);
}

// The descriptor strings are made once per adapter class and live with the process.
void zelcomctrls_Finalization() {}
