// Adapters of the list view family: columns and their collection, items and the item list (their
// own persistent objects), work areas, icon options, and the list view itself. Positions,
// rectangles, the hot-tracking styles and the states of GetNextItem travel by address.
#pragma once

#include "adapters/zelclasses.h"
#include "adapters/zelcontrols.h"
#include "platform/comctrls_listview.h"

// The first template argument is the adapter itself, the second the list view class it stands for,
// the third the adapter of the parent class; the other adapters here follow the same order. What
// TCollectionItemClassInfo already describes is therefore not listed again for a column.
class TListColumnClassInfo : public TzelAdapter<TListColumnClassInfo, TListColumn, TCollectionItemClassInfo> {
    // ZEL_CLASS repeats the first and third template arguments of the base. When the parent
    // changes, change both places together, or the two will name different parents.
    ZEL_CLASS(TListColumnClassInfo, TCollectionItemClassInfo)
public:
    // The strings are a small notation: entries are separated by a middle dot, r means read only,
    // rw read and write, and the part after the slash is the visibility. "Width rw/publ" is a
    // published property with a getter and a setter, while "WidthType r" has no setter and no
    // suffix.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "WidthType r · Alignment rw/publ · AutoSize rw/publ · Caption rw/publ · ImageIndex rw/publ · "
            "MaxWidth rw/publ · MinWidth rw/publ · Tag rw/publ · Width rw/publ",
    };
    // The own entries of the list need bindings under the same spelling: WidthType with a getter
    // alone, the other eight with a getter and a setter.
    static void Members(TzelMembers<TListColumnClassInfo, TListColumn>& m);
};

// The parent is the plain collection adapter, not the owned one that the work areas use, which is
// why Owner and Create(AOwner) appear in this class's own list.
class TListColumnsClassInfo : public TzelAdapter<TListColumnsClassInfo, TListColumns, TCollectionClassInfo> {
    ZEL_CLASS(TListColumnsClassInfo, TCollectionClassInfo)
public:
    // A name in square brackets marks an indexed property, so Items takes an index for reading and
    // for writing. The arrow after Add() marks a method that returns a value; a method without it,
    // such as Delete(Index) of the item list, returns nothing.
    static constexpr TzelCompact Descriptors{
        .Properties = "Owner r · Items[Index] rw",
        .Methods = "Add()→",
        .Constructors = "Create(AOwner)",
    };
    static void Members(TzelMembers<TListColumnsClassInfo, TListColumns>& m);
};

// An item descends from the persistent adapter and not from the collection item adapter, unlike a
// column. Index and Delete() are therefore entries of its own and are not inherited from a
// collection item.
class TListItemClassInfo : public TzelAdapter<TListItemClassInfo, TListItem, TPersistentClassInfo> {
    ZEL_CLASS(TListItemClassInfo, TPersistentClassInfo)
public:
    // Of the twenty properties four are read only: Handle, Index, ListView and Owner. The position
    // can be reached in two ways, as the property Position and through GetPosition() and
    // SetPosition(Value), so a change to how a point is passed has to cover both.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "Caption rw · Checked rw · Cut rw · Data rw · DropTarget rw · Focused rw · Handle r · ImageIndex rw · "
            "Indent rw · Index r · Left rw · ListView r · Owner r · OverlayIndex rw · Position rw · Selected rw · "
            "StateIndex rw · SubItems rw · SubItemImages[Index] rw · Top rw",
        .Methods =
            "CancelEdit() · Delete() · DisplayRect(Code)→ · EditCaption()→ · GetPosition()→ · MakeVisible(PartialOK) · "
            "Update() · SetPosition(Value) · WorkArea()→",
        .Constructors = "Create(AOwner)",
    };
    static void Members(TzelMembers<TListItemClassInfo, TListItem>& m);
};

// With TPersistentClassInfo as parent nothing of a collection is inherited, so counting, adding,
// clearing and the BeginUpdate and EndUpdate pair are all spelled out below. The column collection
// can leave these to its parent adapter.
class TListItemsClassInfo : public TzelAdapter<TListItemsClassInfo, TListItems, TPersistentClassInfo> {
    ZEL_CLASS(TListItemsClassInfo, TPersistentClassInfo)
public:
    // Count is rw here, so it needs a setter as well as a getter. Add() and Insert(Index) both
    // carry the arrow and hand back a result, whereas Delete(Index) takes a position and not an
    // item; IndexOf(Value) gives the position when only the item is at hand.
    static constexpr TzelCompact Descriptors{
        .Properties = "Count rw · Handle r · Item[Index] rw · Owner r",
        .Methods = "Add()→ · BeginUpdate() · Clear() · Delete(Index) · EndUpdate() · IndexOf(Value)→ · Insert(Index)→",
        .Constructors = "Create(AOwner)",
    };
    static void Members(TzelMembers<TListItemsClassInfo, TListItems>& m);
};

// A work area is a true collection item, so its own list is down to the two values that set it
// apart, a rectangle and a colour.
class TWorkAreaClassInfo : public TzelAdapter<TWorkAreaClassInfo, TWorkArea, TCollectionItemClassInfo> {
    ZEL_CLASS(TWorkAreaClassInfo, TCollectionItemClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties = "Rect rw · Color rw",
    };
    static void Members(TzelMembers<TWorkAreaClassInfo, TWorkArea>& m);
};

// The owned collection adapter is the parent, and no constructor is listed here, in contrast to
// the columns, which list their own Create(AOwner).
class TWorkAreasClassInfo : public TzelAdapter<TWorkAreasClassInfo, TWorkAreas, TOwnedCollectionClassInfo> {
    ZEL_CLASS(TWorkAreasClassInfo, TOwnedCollectionClassInfo)
public:
    // Items, Add and Insert are listed again although the parent describes a collection too, so
    // calls by these names have to reach the accessors of TWorkAreas.
    static constexpr TzelCompact Descriptors{
        .Properties = "Items[Index] rw",
        .Methods = "Add()→ · Delete(Index) · Insert(Index)→",
    };
    static void Members(TzelMembers<TWorkAreasClassInfo, TWorkAreas>& m);
};

// This object groups three settings that the list view hands out through its single property
// IconOptions. They are published on this object, so they stay reachable as parts of that
// property.
class TIconOptionsClassInfo : public TzelAdapter<TIconOptionsClassInfo, TIconOptions, TPersistentClassInfo> {
    ZEL_CLASS(TIconOptionsClassInfo, TPersistentClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties = "Arrangement rw/publ · AutoArrange rw/publ · WrapText rw/publ",
        .Constructors = "Create(AOwner)",
    };
    static void Members(TzelMembers<TIconOptionsClassInfo, TIconOptions>& m);
};

// Holds everything the list view family adds to a windowed control. The ready class below adds no
// accessor of its own, so a new property, method or event belongs here first and gets its "~"
// entry there afterwards.
class TCustomListViewClassInfo
    : public TzelAdapter<TCustomListViewClassInfo, TCustomListView, TWinControlClassInfo> {
    ZEL_CLASS(TCustomListViewClassInfo, TWinControlClassInfo)
public:
    // The first nineteen properties, BorderStyle to ViewStyle, are protected, as are all the
    // events; the properties from Canvas on carry no suffix. Parameter names and their order are
    // part of each entry: FindCaption takes five arguments and FindData four, because only a
    // caption can be matched in part. By the usual ComCtrls convention a handler answers through
    // parameters such as AllowChange, AllowEdit, DefaultDraw and Compare.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "BorderStyle rw/prot · Columns rw/prot · ColumnClick rw/prot · ReadOnly rw/prot · HideSelection rw/prot · "
            "IconOptions rw/prot · Items rw/prot · AllocBy rw/prot · HoverTime rw/prot · LargeImages rw/prot · "
            "MultiSelect rw/prot · OwnerData rw/prot · OwnerDraw rw/prot · ShowColumnHeaders rw/prot · "
            "ShowWorkAreas rw/prot · SmallImages rw/prot · SortType rw/prot · StateImages rw/prot · "
            "ViewStyle rw/prot · Canvas r · Checkboxes rw · Column[Index] r · DropTarget rw · FlatScrollBars rw · "
            "FullDrag rw · GridLines rw · HotTrack rw · HotTrackStyles rw · ItemFocused rw · RowSelect rw · "
            "SelCount r · Selected rw · TopItem r · ViewOrigin r · VisibleRowCount r · BoundingRect r · "
            "WorkAreas r",
        .Methods =
            "AlphaSort()→ · Arrange(Code) · FindCaption(StartIndex,Value,Partial,Inclusive,Wrap)→ · "
            "FindData(StartIndex,Value,Inclusive,Wrap)→ · GetHitTestInfoAt(X,Y)→ · GetItemAt(X,Y)→ · "
            "GetNearestItem(Point,Direction)→ · GetNextItem(StartItem,Direction,States)→ · GetSearchString()→ · "
            "IsEditing()→ · Scroll(DX,DY) · StringWidth(S)→ · UpdateItems(FirstIndex,LastIndex)",
        .Events =
            "OnAdvancedCustomDraw(Sender,ARect,Stage,DefaultDraw)/prot · "
            "OnAdvancedCustomDrawItem(Sender,Item,State,Stage,DefaultDraw)/prot · "
            "OnAdvancedCustomDrawSubItem(Sender,Item,SubItem,State,Stage,DefaultDraw)/prot · "
            "OnChange(Sender,Item,Change)/prot · OnChanging(Sender,Item,Change,AllowChange)/prot · "
            "OnColumnClick(Sender,Column)/prot · OnColumnDragged(Sender)/prot · "
            "OnColumnRightClick(Sender,Column,Point)/prot · OnCompare(Sender,Item1,Item2,Data,Compare)/prot · "
            "OnCustomDraw(Sender,ARect,DefaultDraw)/prot · OnCustomDrawItem(Sender,Item,State,DefaultDraw)/prot · "
            "OnCustomDrawSubItem(Sender,Item,SubItem,State,DefaultDraw)/prot · OnData(Sender,Item)/prot · "
            "OnDataFind(Sender,Find,FindString,FindPosition,FindData,StartIndex,Direction,Wrap,Index)/prot · "
            "OnDataHint(Sender,StartIndex,EndIndex)/prot · "
            "OnDataStateChange(Sender,StartIndex,EndIndex,OldState,NewState)/prot · OnDeletion(Sender,Item)/prot · "
            "OnDrawItem(Sender,Item,Rect,State)/prot · OnEdited(Sender,Item,S)/prot · "
            "OnEditing(Sender,Item,AllowEdit)/prot · OnInfoTip(Sender,Item,InfoTip)/prot · "
            "OnInsert(Sender,Item)/prot · OnGetImageIndex(Sender,Item)/prot · "
            "OnGetSubItemImage(Sender,Item,SubItem,ImageIndex)/prot · OnSelectItem(Sender,Item,Selected)/prot",
    };
    static void Members(TzelMembers<TCustomListViewClassInfo, TCustomListView>& m);
};

// The ready class changes visibility only. It has to follow TCustomListViewClassInfo in the
// header, because that name is used as a template argument here.
class TListViewClassInfo : public TzelAdapter<TListViewClassInfo, TListView, TCustomListViewClassInfo> {
    ZEL_CLASS(TListViewClassInfo, TCustomListViewClassInfo)
public:
    // A leading "~" takes up an inherited entry and the arrow gives its new visibility: "ReadOnly
    // rw/prot" above becomes published through "~ReadOnly -> publ". All nineteen protected
    // properties and all the custom class's events are raised this way, and seven that had no
    // suffix, such as Checkboxes and GridLines. Eleven others, among them Canvas, Selected and
    // TopItem, are not repeated and keep their visibility.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Align -> publ · ~AllocBy -> publ · ~Anchors -> publ · ~BiDiMode -> publ · ~BorderStyle -> publ · "
            "~BorderWidth -> publ · ~Checkboxes -> publ · ~Color -> publ · ~Columns -> publ · ~ColumnClick -> publ · "
            "~Constraints -> publ · ~Ctl3D -> publ · ~DragCursor -> publ · ~DragKind -> publ · ~DragMode -> publ · "
            "~Enabled -> publ · ~Font -> publ · ~FlatScrollBars -> publ · ~FullDrag -> publ · ~GridLines -> publ · "
            "~HideSelection -> publ · ~HotTrack -> publ · ~HotTrackStyles -> publ · ~HoverTime -> publ · "
            "~IconOptions -> publ · ~Items -> publ · ~LargeImages -> publ · ~MultiSelect -> publ · "
            "~OwnerData -> publ · ~OwnerDraw -> publ · ~ReadOnly -> publ · ~RowSelect -> publ · "
            "~ParentBiDiMode -> publ · ~ParentColor -> publ · ~ParentFont -> publ · ~ParentShowHint -> publ · "
            "~PopupMenu -> publ · ~ShowColumnHeaders -> publ · ~ShowWorkAreas -> publ · ~ShowHint -> publ · "
            "~SmallImages -> publ · ~SortType -> publ · ~StateImages -> publ · ~TabOrder -> publ · "
            "~TabStop -> publ · ~ViewStyle -> publ · ~Visible -> publ",
        .Events =
            "~OnAdvancedCustomDraw -> publ · ~OnAdvancedCustomDrawItem -> publ · ~OnAdvancedCustomDrawSubItem -> publ · "
            "~OnChange -> publ · ~OnChanging -> publ · ~OnClick -> publ · ~OnColumnClick -> publ · "
            "~OnColumnDragged -> publ · ~OnColumnRightClick -> publ · ~OnCompare -> publ · ~OnContextPopup -> publ · "
            "~OnCustomDraw -> publ · ~OnCustomDrawItem -> publ · ~OnCustomDrawSubItem -> publ · ~OnData -> publ · "
            "~OnDataFind -> publ · ~OnDataHint -> publ · ~OnDataStateChange -> publ · ~OnDblClick -> publ · "
            "~OnDeletion -> publ · ~OnDrawItem -> publ · ~OnEdited -> publ · ~OnEditing -> publ · "
            "~OnEndDock -> publ · ~OnEndDrag -> publ · ~OnEnter -> publ · ~OnExit -> publ · "
            "~OnGetImageIndex -> publ · ~OnGetSubItemImage -> publ · ~OnDragDrop -> publ · ~OnDragOver -> publ · "
            "~OnInfoTip -> publ · ~OnInsert -> publ · ~OnKeyDown -> publ · ~OnKeyPress -> publ · ~OnKeyUp -> publ · "
            "~OnMouseDown -> publ · ~OnMouseMove -> publ · ~OnMouseUp -> publ · ~OnResize -> publ · "
            "~OnSelectItem -> publ · ~OnStartDock -> publ · ~OnStartDrag -> publ",
    };
    // Empty because every entry above starts with "~": the accessors were bound by the parent
    // adapters. An entry without "~" would need a binding, and with it a real body.
    static void Members(TzelMembers<TListViewClassInfo, TListView>&) {}
};
