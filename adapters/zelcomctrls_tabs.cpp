/*
 * Connects names of the tab and page controls to their C++ accessors. What tab controls and page
 * controls share is bound once, at their common base, and the page control adds just its page
 * handling on top. The plain tab control has no function here, since it adds no binding. Most
 * calls pass accessors straight through; the exception is a lambda that narrows a method to its
 * described parameters.
 */
#include "adapters/zelcomctrls_tabs.h"

// These bindings serve both descendants. Many of the names are described as protected at this
// level, and a descendant raises the ones it wants by an entry in its own Descriptors, without
// binding them again.
void TCustomTabControlClassInfo::Members(TzelMembers<TCustomTabControlClassInfo, TCustomTabControl>& m) {
    m.Property<&TCustomTabControl::GetDisplayRect>("DisplayRect");  // a rectangle buffer
    m.Property<&TCustomTabControl::GetHotTrack, &TCustomTabControl::SetHotTrack>("HotTrack");
    m.Property<&TCustomTabControl::GetImages, &TCustomTabControl::SetImages>("Images");
    m.Property<&TCustomTabControl::GetMultiLine, &TCustomTabControl::SetMultiLine>("MultiLine");
    m.Property<&TCustomTabControl::GetMultiSelect, &TCustomTabControl::SetMultiSelect>("MultiSelect");
    m.Property<&TCustomTabControl::GetOwnerDraw, &TCustomTabControl::SetOwnerDraw>("OwnerDraw");
    m.Property<&TCustomTabControl::GetRaggedRight, &TCustomTabControl::SetRaggedRight>("RaggedRight");
    m.Property<&TCustomTabControl::GetScrollOpposite, &TCustomTabControl::SetScrollOpposite>("ScrollOpposite");
    m.Property<&TCustomTabControl::GetStyle, &TCustomTabControl::SetStyle>("Style");
    m.Property<&TCustomTabControl::GetTabHeight, &TCustomTabControl::SetTabHeight>("TabHeight");
    m.Property<&TCustomTabControl::GetTabIndex, &TCustomTabControl::SetTabIndex>("TabIndex");
    m.Property<&TCustomTabControl::GetTabPosition, &TCustomTabControl::SetTabPosition>("TabPosition");
    m.Property<&TCustomTabControl::GetTabs, &TCustomTabControl::SetTabs>("Tabs");
    m.Property<&TCustomTabControl::GetTabWidth, &TCustomTabControl::SetTabWidth>("TabWidth");
    m.Property<&TCustomTabControl::GetCanvas>("Canvas");
    m.Method<&TCustomTabControl::IndexOfTabAt>("IndexOfTabAt");
    m.Method<&TCustomTabControl::GetHitTestInfoAt>("GetHitTestInfoAt");  // a 2-byte set buffer
    // Since one buffer is rewritten by each read, a caller comparing two tabs has to copy the
    // first rectangle before asking for the second.
    m.Method<&TCustomTabControl::TabRect>("TabRect");                    // a rectangle buffer
    m.Method<&TCustomTabControl::RowCount>("RowCount");
    m.Method<&TCustomTabControl::ScrollTabs>("ScrollTabs");
    m.Event<&TCustomTabControl::GetOnChange, &TCustomTabControl::SetOnChange>("OnChange");
    // As in the VCL, OnChanging comes before the switch and its AllowChange can refuse it, while
    // OnChange comes after the switch.
    m.Event<&TCustomTabControl::GetOnChanging, &TCustomTabControl::SetOnChanging>("OnChanging");
    m.Event<&TCustomTabControl::GetOnDrawTab, &TCustomTabControl::SetOnDrawTab>("OnDrawTab");
    m.Event<&TCustomTabControl::GetOnGetImageIndex, &TCustomTabControl::SetOnGetImageIndex>("OnGetImageIndex");
}

void TTabSheetClassInfo::Members(TzelMembers<TTabSheetClassInfo, TTabSheet>& m) {
    m.Property<&TTabSheet::GetPageControl, &TTabSheet::SetPageControl>("PageControl");
    // As in the VCL, TabIndex counts just the tabs that show, while PageIndex counts all pages.
    // With three pages and the middle one hidden, the last has PageIndex 2 but TabIndex 1, and the
    // hidden one has TabIndex -1.
    m.Property<&TTabSheet::GetTabIndex>("TabIndex");
    m.Property<&TTabSheet::GetHighlighted, &TTabSheet::SetHighlighted>("Highlighted");
    m.Property<&TTabSheet::GetImageIndex, &TTabSheet::SetImageIndex>("ImageIndex");
    m.Property<&TTabSheet::GetPageIndex, &TTabSheet::SetPageIndex>("PageIndex");
    m.Property<&TTabSheet::GetTabVisible, &TTabSheet::SetTabVisible>("TabVisible");
    m.Event<&TTabSheet::GetOnHide, &TTabSheet::SetOnHide>("OnHide");
    m.Event<&TTabSheet::GetOnShow, &TTabSheet::SetOnShow>("OnShow");
}

void TPageControlClassInfo::Members(TzelMembers<TPageControlClassInfo, TPageControl>& m) {
    // As in the VCL, this and ActivePage are two views of one selection; the index reads -1 when
    // no page is active.
    m.Property<&TPageControl::GetActivePageIndex, &TPageControl::SetActivePageIndex>("ActivePageIndex");
    m.Property<&TPageControl::GetPageCount>("PageCount");
    m.Property<&TPageControl::GetPages>("Pages");
    m.Property<&TPageControl::GetActivePage, &TPageControl::SetActivePage>("ActivePage");
    // As in the VCL, the search wraps: going forward from the last of three pages gives the first.
    // SelectNextPage below goes through a lambda because a member pointer carries every declared
    // parameter and no default arguments, whereas a script passes GoForward alone.
    m.Method<&TPageControl::FindNextPage>("FindNextPage");
    // The tab's visibility is always checked, as the described one-argument form does.
    m.Method<[](TPageControl& p, bool GoForward) { p.SelectNextPage(GoForward); }>("SelectNextPage");
}

void TPageScrollerClassInfo::Members(TzelMembers<TPageScrollerClassInfo, TPageScroller>& m) {
    m.Property<&TPageScroller::GetAutoScroll, &TPageScroller::SetAutoScroll>("AutoScroll");
    m.Property<&TPageScroller::GetButtonSize, &TPageScroller::SetButtonSize>("ButtonSize");
    m.Property<&TPageScroller::GetControl, &TPageScroller::SetControl>("Control");
    m.Property<&TPageScroller::GetDragScroll, &TPageScroller::SetDragScroll>("DragScroll");
    m.Property<&TPageScroller::GetMargin, &TPageScroller::SetMargin>("Margin");
    m.Property<&TPageScroller::GetOrientation, &TPageScroller::SetOrientation>("Orientation");
    m.Property<&TPageScroller::GetPosition, &TPageScroller::SetPosition>("Position");
    // Takes the button asked about as its argument, so it is bound as a method and not as a
    // property.
    m.Method<&TPageScroller::GetButtonState>("GetButtonState");
    m.Event<&TPageScroller::GetOnScroll, &TPageScroller::SetOnScroll>("OnScroll");  // Shift by address, Delta back
}
