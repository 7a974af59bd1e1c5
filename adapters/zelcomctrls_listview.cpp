/*
 * Binds the list view and its parts, the columns, items, work areas and icon options, to the names
 * callers use. Each Members function fills the member table of one adapter class: a pair of
 * accessors makes a settable property, a lone getter a read-only one. From the list view a caller
 * reaches the collections through Columns, Items and WorkAreas, and an item leads back through
 * Owner and ListView. Points and rectangles travel by address: a read gives one in the adapter's
 * buffer, an assignment reads from the address it is given.
 */
#include "adapters/zelcomctrls_listview.h"

void TListColumnClassInfo::Members(TzelMembers<TListColumnClassInfo, TListColumn>& m) {
    // WidthType has no setter, while Width, MinWidth and MaxWidth below can be assigned.
    m.Property<&TListColumn::GetWidthType>("WidthType");
    m.Property<&TListColumn::GetAlignment, &TListColumn::SetAlignment>("Alignment");
    m.Property<&TListColumn::GetAutoSize, &TListColumn::SetAutoSize>("AutoSize");
    m.Property<&TListColumn::GetCaption, &TListColumn::SetCaption>("Caption");
    m.Property<&TListColumn::GetImageIndex, &TListColumn::SetImageIndex>("ImageIndex");
    m.Property<&TListColumn::GetMaxWidth, &TListColumn::SetMaxWidth>("MaxWidth");
    m.Property<&TListColumn::GetMinWidth, &TListColumn::SetMinWidth>("MinWidth");
    m.Property<&TListColumn::GetTag, &TListColumn::SetTag>("Tag");
    m.Property<&TListColumn::GetWidth, &TListColumn::SetWidth>("Width");
}

void TListColumnsClassInfo::Members(TzelMembers<TListColumnsClassInfo, TListColumns>& m) {
    // A lambda can be a template argument here because it captures nothing. It calls Owner() on
    // the object it is given, and its deduced return type drops any reference, so the result is
    // handed on by value. With no second argument, Owner is read-only.
    m.Property<[](TListColumns& c) { return c.Owner(); }>("Owner");
    m.Property<&TListColumns::GetItems, &TListColumns::SetItems>("Items");
    m.Method<&TListColumns::Add>("Add");
}

void TListItemClassInfo::Members(TzelMembers<TListItemClassInfo, TListItem>& m) {
    m.Property<&TListItem::GetCaption, &TListItem::SetCaption>("Caption");
    m.Property<&TListItem::GetChecked, &TListItem::SetChecked>("Checked");
    m.Property<&TListItem::GetCut, &TListItem::SetCut>("Cut");
    m.Property<&TListItem::GetData, &TListItem::SetData>("Data");
    m.Property<&TListItem::GetDropTarget, &TListItem::SetDropTarget>("DropTarget");
    m.Property<&TListItem::GetFocused, &TListItem::SetFocused>("Focused");
    m.Property<&TListItem::GetHandle>("Handle");  // the list view's window: a 4-byte buffer
    m.Property<&TListItem::GetImageIndex, &TListItem::SetImageIndex>("ImageIndex");
    m.Property<&TListItem::GetIndent, &TListItem::SetIndent>("Indent");
    // Index has no setter, so an item cannot be moved in the list by assigning it.
    m.Property<&TListItem::GetIndex>("Index");
    m.Property<&TListItem::GetLeft, &TListItem::SetLeft>("Left");
    m.Property<&TListItem::GetListView>("ListView");
    // Owner and ListView both lead upwards from an item, Owner to the collection that holds it and
    // ListView to the control.
    m.Property<[](TListItem& i) { return i.Owner(); }>("Owner");
    m.Property<&TListItem::GetOverlayIndex, &TListItem::SetOverlayIndex>("OverlayIndex");
    // A point in the adapter's buffer; an assignment reads the point at the address given.
    m.Property<&TListItem::GetPosition, &TListItem::SetPosition>("Position");
    m.Property<&TListItem::GetSelected, &TListItem::SetSelected>("Selected");
    m.Property<&TListItem::GetStateIndex, &TListItem::SetStateIndex>("StateIndex");
    m.Property<&TListItem::GetSubItems, &TListItem::SetSubItems>("SubItems");
    m.Property<&TListItem::GetSubItemImages, &TListItem::SetSubItemImages>("SubItemImages");
    m.Property<&TListItem::GetTop, &TListItem::SetTop>("Top");
    m.Method<&TListItem::CancelEdit>("CancelEdit");
    m.Method<&TListItem::Delete>("Delete");
    m.Method<&TListItem::DisplayRect>("DisplayRect");
    m.Method<&TListItem::EditCaption>("EditCaption");
    // GetPosition serves this method and the Position property above, and SetPosition is shared in
    // the same way, so both spellings do the same work. The point that is read lies in the
    // adapter's buffer, and altering it there does not move the item. To move it, assign a point
    // to Position or pass one to SetPosition.
    m.Method<&TListItem::GetPosition>("GetPosition");
    m.Method<&TListItem::MakeVisible>("MakeVisible");
    m.Method<&TListItem::Update>("Update");
    m.Method<&TListItem::SetPosition>("SetPosition");
    m.Method<&TListItem::WorkArea>("WorkArea");
}

void TListItemsClassInfo::Members(TzelMembers<TListItemsClassInfo, TListItems>& m) {
    // Count can be assigned because a list view in OwnerData mode stores no items of its own and
    // has to be told how many there are.
    m.Property<&TListItems::GetCount, &TListItems::SetCount>("Count");
    m.Property<&TListItems::GetHandle>("Handle");
    // Single elements are reached as Item here, but as Items in the column and work area
    // collections. Callers look members up by these strings, so renaming one breaks them although
    // the C++ still compiles.
    m.Property<&TListItems::GetItem, &TListItems::SetItem>("Item");
    m.Property<[](TListItems& i) { return i.Owner(); }>("Owner");
    m.Method<&TListItems::Add>("Add");
    // BeginUpdate and EndUpdate are bound as two separate methods, and pairing them is up to the
    // caller, also when the work in between fails.
    m.Method<&TListItems::BeginUpdate>("BeginUpdate");
    m.Method<&TListItems::Clear>("Clear");
    m.Method<&TListItems::Delete>("Delete");
    m.Method<&TListItems::EndUpdate>("EndUpdate");
    m.Method<&TListItems::IndexOf>("IndexOf");
    m.Method<&TListItems::Insert>("Insert");
}

// The 16 bytes of a rectangle are four 4-byte coordinates, so the address assigned to Rect has to
// point at all four. A point has 8 bytes, and passing the address of one would make the setter's
// read run 8 bytes past its end.
void TWorkAreaClassInfo::Members(TzelMembers<TWorkAreaClassInfo, TWorkArea>& m) {
    // A rectangle in the adapter's buffer; an assignment reads 16 bytes at the address given.
    m.Property<&TWorkArea::GetRect, &TWorkArea::SetRect>("Rect");
    m.Property<&TWorkArea::GetColor, &TWorkArea::SetColor>("Color");
}

// WorkAreas on the list view has no setter, so areas are added and removed through Add, Insert and
// Delete of this collection.
void TWorkAreasClassInfo::Members(TzelMembers<TWorkAreasClassInfo, TWorkAreas>& m) {
    m.Property<&TWorkAreas::GetItems, &TWorkAreas::SetItems>("Items");
    m.Method<&TWorkAreas::Add>("Add");
    m.Method<&TWorkAreas::Delete>("Delete");
    m.Method<&TWorkAreas::Insert>("Insert");
}

// These settings belong to the object that the list view gives out as IconOptions.
void TIconOptionsClassInfo::Members(TzelMembers<TIconOptionsClassInfo, TIconOptions>& m) {
    m.Property<&TIconOptions::GetArrangement, &TIconOptions::SetArrangement>("Arrangement");
    m.Property<&TIconOptions::GetAutoArrange, &TIconOptions::SetAutoArrange>("AutoArrange");
    m.Property<&TIconOptions::GetWrapText, &TIconOptions::SetWrapText>("WrapText");
}

// The alias V is local to this function and just shortens the accessor names. They are taken from
// the class directly, so a member bound here has to be accessible from the adapter.
void TCustomListViewClassInfo::Members(TzelMembers<TCustomListViewClassInfo, TCustomListView>& m) {
    using V = TCustomListView;
    m.Property<&V::GetBorderStyle, &V::SetBorderStyle>("BorderStyle");
    m.Property<&V::GetColumns, &V::SetColumns>("Columns");
    m.Property<&V::GetColumnClick, &V::SetColumnClick>("ColumnClick");
    m.Property<&V::GetReadOnly, &V::SetReadOnly>("ReadOnly");
    m.Property<&V::GetHideSelection, &V::SetHideSelection>("HideSelection");
    m.Property<&V::GetIconOptions, &V::SetIconOptions>("IconOptions");
    m.Property<&V::GetItems, &V::SetItems>("Items");
    m.Property<&V::GetAllocBy, &V::SetAllocBy>("AllocBy");
    m.Property<&V::GetHoverTime, &V::SetHoverTime>("HoverTime");
    m.Property<&V::GetLargeImages, &V::SetLargeImages>("LargeImages");
    m.Property<&V::GetMultiSelect, &V::SetMultiSelect>("MultiSelect");
    // OwnerData turns on the mode in which the list view asks for its items through OnData and the
    // related events bound below.
    m.Property<&V::GetOwnerData, &V::SetOwnerData>("OwnerData");
    m.Property<&V::GetOwnerDraw, &V::SetOwnerDraw>("OwnerDraw");
    m.Property<&V::GetShowColumnHeaders, &V::SetShowColumnHeaders>("ShowColumnHeaders");
    m.Property<&V::GetShowWorkAreas, &V::SetShowWorkAreas>("ShowWorkAreas");
    m.Property<&V::GetSmallImages, &V::SetSmallImages>("SmallImages");
    m.Property<&V::GetSortType, &V::SetSortType>("SortType");
    m.Property<&V::GetStateImages, &V::SetStateImages>("StateImages");
    m.Property<&V::GetViewStyle, &V::SetViewStyle>("ViewStyle");
    m.Property<&V::GetCanvas>("Canvas");
    m.Property<&V::GetCheckboxes, &V::SetCheckboxes>("Checkboxes");
    // Column has a getter alone, while Columns above can be assigned; a change to a single column
    // goes through that column's own properties.
    m.Property<&V::GetColumn>("Column");
    m.Property<&V::GetDropTarget, &V::SetDropTarget>("DropTarget");
    m.Property<&V::GetFlatScrollBars, &V::SetFlatScrollBars>("FlatScrollBars");
    m.Property<&V::GetFullDrag, &V::SetFullDrag>("FullDrag");
    m.Property<&V::GetGridLines, &V::SetGridLines>("GridLines");
    m.Property<&V::GetHotTrack, &V::SetHotTrack>("HotTrack");
    m.Property<&V::GetHotTrackStyles, &V::SetHotTrackStyles>("HotTrackStyles");  // a 1-byte set
    m.Property<&V::GetItemFocused, &V::SetItemFocused>("ItemFocused");
    m.Property<&V::GetRowSelect, &V::SetRowSelect>("RowSelect");
    // SelCount reports and cannot be assigned, and the same goes for TopItem and VisibleRowCount
    // below. The selection is changed through Selected, or through an item's own Selected
    // property.
    m.Property<&V::GetSelCount>("SelCount");
    m.Property<&V::GetSelected, &V::SetSelected>("Selected");
    m.Property<&V::GetTopItem>("TopItem");
    // With no setter for the origin, the view is moved through the Scroll method below.
    m.Property<&V::GetViewOrigin>("ViewOrigin");  // a point, in the adapter's buffer
    m.Property<&V::GetVisibleRowCount>("VisibleRowCount");
    m.Property<&V::GetBoundingRect>("BoundingRect");  // a rectangle, in the adapter's buffer
    m.Property<&V::GetWorkAreas>("WorkAreas");
    m.Method<&V::AlphaSort>("AlphaSort");
    m.Method<&V::Arrange>("Arrange");
    m.Method<&V::FindCaption>("FindCaption");
    m.Method<&V::FindData>("FindData");
    m.Method<&V::GetHitTestInfoAt>("GetHitTestInfoAt");  // a 2-byte set, in the adapter's buffer
    m.Method<&V::GetItemAt>("GetItemAt");
    // Arguments are counted from zero here and on the next line, so argument 2 is the third one.
    // The memory at such an address has to hold a whole value during the call: 8 bytes for a point
    // of two 4-byte coordinates, one byte for the states.
    m.Method<&V::GetNearestItem>("GetNearestItem");  // the point at the address in argument 0
    m.Method<&V::GetNextItem>("GetNextItem");        // the 1-byte states at the address in argument 2
    m.Method<&V::GetSearchString>("GetSearchString");
    m.Method<&V::IsEditing>("IsEditing");
    m.Method<&V::Scroll>("Scroll");
    m.Method<&V::StringWidth>("StringWidth");
    m.Method<&V::UpdateItems>("UpdateItems");
    // An event needs both accessors, one to read the handler now set and one to replace it. Custom
    // drawing has two sets of three events, plain and Advanced, for the control, an item and a
    // sub-item, so the names are easy to mix up.
    m.Event<&V::GetOnAdvancedCustomDraw, &V::SetOnAdvancedCustomDraw>("OnAdvancedCustomDraw");
    m.Event<&V::GetOnAdvancedCustomDrawItem, &V::SetOnAdvancedCustomDrawItem>("OnAdvancedCustomDrawItem");
    m.Event<&V::GetOnAdvancedCustomDrawSubItem, &V::SetOnAdvancedCustomDrawSubItem>("OnAdvancedCustomDrawSubItem");
    m.Event<&V::GetOnChange, &V::SetOnChange>("OnChange");
    m.Event<&V::GetOnChanging, &V::SetOnChanging>("OnChanging");
    m.Event<&V::GetOnColumnClick, &V::SetOnColumnClick>("OnColumnClick");
    m.Event<&V::GetOnColumnDragged, &V::SetOnColumnDragged>("OnColumnDragged");
    m.Event<&V::GetOnColumnRightClick, &V::SetOnColumnRightClick>("OnColumnRightClick");
    m.Event<&V::GetOnCompare, &V::SetOnCompare>("OnCompare");
    m.Event<&V::GetOnCustomDraw, &V::SetOnCustomDraw>("OnCustomDraw");
    m.Event<&V::GetOnCustomDrawItem, &V::SetOnCustomDrawItem>("OnCustomDrawItem");
    m.Event<&V::GetOnCustomDrawSubItem, &V::SetOnCustomDrawSubItem>("OnCustomDrawSubItem");
    // OnData, OnDataFind, OnDataHint and OnDataStateChange belong to OwnerData mode, where the
    // handler supplies or looks up what the list view does not store.
    m.Event<&V::GetOnData, &V::SetOnData>("OnData");
    m.Event<&V::GetOnDataFind, &V::SetOnDataFind>("OnDataFind");
    m.Event<&V::GetOnDataHint, &V::SetOnDataHint>("OnDataHint");
    m.Event<&V::GetOnDataStateChange, &V::SetOnDataStateChange>("OnDataStateChange");
    m.Event<&V::GetOnDeletion, &V::SetOnDeletion>("OnDeletion");
    m.Event<&V::GetOnDrawItem, &V::SetOnDrawItem>("OnDrawItem");
    m.Event<&V::GetOnEdited, &V::SetOnEdited>("OnEdited");
    m.Event<&V::GetOnEditing, &V::SetOnEditing>("OnEditing");
    m.Event<&V::GetOnInfoTip, &V::SetOnInfoTip>("OnInfoTip");
    // In the VCL OnInsert and OnDeletion share one handler type, so a getter of one paired with a
    // setter of the other would still compile. Check both template arguments against the name when
    // editing these lines.
    m.Event<&V::GetOnInsert, &V::SetOnInsert>("OnInsert");
    m.Event<&V::GetOnGetImageIndex, &V::SetOnGetImageIndex>("OnGetImageIndex");
    m.Event<&V::GetOnGetSubItemImage, &V::SetOnGetSubItemImage>("OnGetSubItemImage");
    m.Event<&V::GetOnSelectItem, &V::SetOnSelectItem>("OnSelectItem");
}
