// Tree views: nodes (TTreeNode) in a node collection (TTreeNodes) shown by a tree view
// (TCustomTreeView, TTreeView) with lines, +/- buttons, images, selection, expansion, label editing,
// sorting and custom drawing.
//
// The nodes are linked as the platform's control links its items: each knows its parent, its first
// and last child and its two siblings, so adding, moving and walking cost no search. Each node has
// an item identifier (ItemId), an opaque number the tree view hands out; GetNode finds the node by
// it in the tree's own table and never takes it for an address.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/comctrls_common.h"
#include "platform/forms.h"

class TCanvas;
class TControlCanvas;
class TChangeLink;
class TCustomImageList;
class TCustomTreeView;
class TItemTip;
class TLabelEditor;
class TStream;
class TTreeNode;
class TTreeNodes;

// A node's item identifier: a number, never dereferenced.
struct TTreeItemTag;
using HTREEITEM = TTreeItemTag*;

ZEL_ENUM(TNodeAttachMode, Byte, naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert)
ZEL_ENUM(TAddMode, Byte, taAddFirst, taAdd, taInsert)
ZEL_ENUM(TNodeStateItem, Byte, nsCut, nsDropHilited, nsFocused, nsSelected, nsExpanded)
using TNodeState = TSet<TNodeStateItem, Byte>;

// How CustomSort orders two nodes: negative, zero or positive.
using TTVCompare = Integer (*)(TTreeNode* Node1, TTreeNode* Node2, Integer Data);

using TTVChangingEvent = TClosure<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVChangedEvent = TClosure<void(TObject* Sender, TTreeNode* Node)>;
using TTVEditingEvent = TClosure<void(TObject* Sender, TTreeNode* Node, bool& AllowEdit)>;
using TTVEditedEvent = TClosure<void(TObject* Sender, TTreeNode* Node, String& S)>;
using TTVExpandingEvent = TClosure<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVCollapsingEvent = TClosure<void(TObject* Sender, TTreeNode* Node, bool& AllowCollapse)>;
using TTVExpandedEvent = TClosure<void(TObject* Sender, TTreeNode* Node)>;
using TTVCompareEvent = TClosure<void(TObject* Sender, TTreeNode* Node1, TTreeNode* Node2, Integer Data, Integer& Compare)>;
using TTVCustomDrawEvent = TClosure<void(TCustomTreeView* Sender, const TRect& ARect, bool& DefaultDraw)>;
using TTVCustomDrawItemEvent =
    TClosure<void(TCustomTreeView* Sender, TTreeNode* Node, TCustomDrawState State, bool& DefaultDraw)>;
using TTVAdvancedCustomDrawEvent =
    TClosure<void(TCustomTreeView* Sender, const TRect& ARect, TCustomDrawStage Stage, bool& DefaultDraw)>;
using TTVAdvancedCustomDrawItemEvent = TClosure<void(TCustomTreeView* Sender, TTreeNode* Node, TCustomDrawState State,
                                                     TCustomDrawStage Stage, bool& PaintImages, bool& DefaultDraw)>;

ZEL_DECLARE_EXCEPTION(ETreeViewError, Exception);

// ---------------------------------------------------------------------------------------------

class TCustomTreeView : public TWinControl {
    ZEL_CLASS(TCustomTreeView, TWinControl)
public:
    explicit TCustomTreeView(TComponent* AOwner);
    ~TCustomTreeView() override;
    static void Publish(TClassBuilder<TCustomTreeView>& c);
    void DefaultHandler(TMessage& Message) override;

    bool AlphaSort(bool Recurse = true);
    bool CustomSort(TTVCompare SortProc, Integer Data, bool Recurse = true);
    void FullCollapse();
    void FullExpand();
    // Where a point of the client area falls (htOnButton, htOnLabel, htOnItem, ...).
    THitTests GetHitTestInfoAt(Integer X, Integer Y);
    TTreeNode* GetNodeAt(Integer X, Integer Y);
    bool IsEditing() const noexcept;
    // The nodes as text: a line per node, a tab per level before its text. Reading is all or
    // nothing: bad input raises ETreeViewError and leaves the tree as it was.
    void LoadFromFile(const String& FileName);
    void LoadFromStream(TStream* Stream);
    void SaveToFile(const String& FileName);
    void SaveToStream(TStream* Stream);

    TCanvas* GetCanvas() const noexcept;
    TTreeNode* GetDropTarget() const noexcept { return FDropTarget; }
    void SetDropTarget(TTreeNode* Value);
    // Selecting by code asks OnChanging and tells OnChange, as a selection by the user does. A node
    // of another tree is refused (ETreeViewError) here, by DropTarget and by TopItem.
    TTreeNode* GetSelected() const noexcept { return FSelected; }
    void SetSelected(TTreeNode* Value);
    TTreeNode* GetTopItem();
    void SetTopItem(TTreeNode* Value);

    // Protected in the library's sense (the ready class publishes them).
    bool GetAutoExpand() const noexcept { return FAutoExpand; }
    void SetAutoExpand(bool Value) noexcept { FAutoExpand = Value; }
    TBorderStyle GetBorderStyle() const noexcept { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    Integer GetChangeDelay() const noexcept { return FChangeDelay; }
    void SetChangeDelay(Integer Value);  // milliseconds, not negative
    bool GetHideSelection() const noexcept { return FHideSelection; }
    void SetHideSelection(bool Value);
    bool GetHotTrack() const noexcept { return FHotTrack; }
    void SetHotTrack(bool Value);
    TCustomImageList* GetImages() const noexcept { return FImages; }
    void SetImages(TCustomImageList* Value);
    Integer GetIndent() const noexcept { return FIndent; }
    void SetIndent(Integer Value);  // pixels per level, at least 1
    TTreeNodes* GetItems() const noexcept { return FTreeNodes; }
    void SetItems(TTreeNodes* Value);
    bool GetReadOnly() const noexcept { return FReadOnly; }
    void SetReadOnly(bool Value) noexcept { FReadOnly = Value; }
    bool GetRightClickSelect() const noexcept { return FRightClickSelect; }
    void SetRightClickSelect(bool Value) noexcept { FRightClickSelect = Value; }
    bool GetRowSelect() const noexcept { return FRowSelect; }
    void SetRowSelect(bool Value);
    bool GetShowButtons() const noexcept { return FShowButtons; }
    void SetShowButtons(bool Value);
    bool GetShowLines() const noexcept { return FShowLines; }
    void SetShowLines(bool Value);
    bool GetShowRoot() const noexcept { return FShowRoot; }
    void SetShowRoot(bool Value);
    TSortType GetSortType() const noexcept { return FSortType; }
    void SetSortType(TSortType Value);
    TCustomImageList* GetStateImages() const noexcept { return FStateImages; }
    void SetStateImages(TCustomImageList* Value);
    // A label the client area cuts shows whole in a hint window while the mouse rests on it.
    bool GetToolTips() const noexcept { return FToolTips; }
    void SetToolTips(bool Value) noexcept { FToolTips = Value; }

    TTVAdvancedCustomDrawEvent GetOnAdvancedCustomDraw() const noexcept { return FOnAdvancedCustomDraw; }
    void SetOnAdvancedCustomDraw(TTVAdvancedCustomDrawEvent Value) noexcept { FOnAdvancedCustomDraw = Value; }
    TTVAdvancedCustomDrawItemEvent GetOnAdvancedCustomDrawItem() const noexcept { return FOnAdvancedCustomDrawItem; }
    void SetOnAdvancedCustomDrawItem(TTVAdvancedCustomDrawItemEvent Value) noexcept { FOnAdvancedCustomDrawItem = Value; }
    TTVChangedEvent GetOnChange() const noexcept { return FOnChange; }
    void SetOnChange(TTVChangedEvent Value) noexcept { FOnChange = Value; }
    TTVChangingEvent GetOnChanging() const noexcept { return FOnChanging; }
    void SetOnChanging(TTVChangingEvent Value) noexcept { FOnChanging = Value; }
    TTVExpandedEvent GetOnCollapsed() const noexcept { return FOnCollapsed; }
    void SetOnCollapsed(TTVExpandedEvent Value) noexcept { FOnCollapsed = Value; }
    TTVCollapsingEvent GetOnCollapsing() const noexcept { return FOnCollapsing; }
    void SetOnCollapsing(TTVCollapsingEvent Value) noexcept { FOnCollapsing = Value; }
    TTVCompareEvent GetOnCompare() const noexcept { return FOnCompare; }
    void SetOnCompare(TTVCompareEvent Value) noexcept { FOnCompare = Value; }
    TTVCustomDrawEvent GetOnCustomDraw() const noexcept { return FOnCustomDraw; }
    void SetOnCustomDraw(TTVCustomDrawEvent Value) noexcept { FOnCustomDraw = Value; }
    TTVCustomDrawItemEvent GetOnCustomDrawItem() const noexcept { return FOnCustomDrawItem; }
    void SetOnCustomDrawItem(TTVCustomDrawItemEvent Value) noexcept { FOnCustomDrawItem = Value; }
    TTVExpandedEvent GetOnDeletion() const noexcept { return FOnDeletion; }
    void SetOnDeletion(TTVExpandedEvent Value) noexcept { FOnDeletion = Value; }
    TTVEditingEvent GetOnEditing() const noexcept { return FOnEditing; }
    void SetOnEditing(TTVEditingEvent Value) noexcept { FOnEditing = Value; }
    TTVEditedEvent GetOnEdited() const noexcept { return FOnEdited; }
    void SetOnEdited(TTVEditedEvent Value) noexcept { FOnEdited = Value; }
    TTVExpandingEvent GetOnExpanding() const noexcept { return FOnExpanding; }
    void SetOnExpanding(TTVExpandingEvent Value) noexcept { FOnExpanding = Value; }
    TTVExpandedEvent GetOnExpanded() const noexcept { return FOnExpanded; }
    void SetOnExpanded(TTVExpandedEvent Value) noexcept { FOnExpanded = Value; }
    TTVExpandedEvent GetOnGetImageIndex() const noexcept { return FOnGetImageIndex; }
    void SetOnGetImageIndex(TTVExpandedEvent Value) noexcept { FOnGetImageIndex = Value; }
    TTVExpandedEvent GetOnGetSelectedIndex() const noexcept { return FOnGetSelectedIndex; }
    void SetOnGetSelectedIndex(TTVExpandedEvent Value) noexcept { FOnGetSelectedIndex = Value; }

protected:
    // Notification hooks a descendant may take over; each fires its event.
    virtual bool CanChange(TTreeNode* Node);
    virtual void Change(TTreeNode* Node);
    virtual bool CanExpand(TTreeNode* Node);
    virtual void Expand(TTreeNode* Node);
    virtual bool CanCollapse(TTreeNode* Node);
    virtual void Collapse(TTreeNode* Node);
    virtual bool CanEdit(TTreeNode* Node);
    virtual void Edit(TTreeNode* Node, String& S);
    virtual void Delete(TTreeNode* Node);
    virtual TTreeNode* CreateNode();
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void PaintWindow(HDC DC) override;
    void DoEnter() override;
    void DoExit() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    void WMVScroll(TMessage& Message);
    void WMHScroll(TMessage& Message);
    void WMSize(TMessage& Message);
    void WMGetDlgCode(TMessage& Message);
    void WMTimer(TMessage& Message);
    void CMFontChanged(TMessage& Message);
    void WMMouseLeave(TMessage& Message);

private:
    friend class TTreeNode;
    friend class TTreeNodes;
    // The rows shown, top to bottom (parents expanded), laid out again after a change.
    const std::vector<TTreeNode*>& Rows();
    void RowsChanged();  // the shown rows changed: lay out, scroll bars, repaint
    void NodeChanged(TTreeNode* Node);  // its text or images: repaint
    void UpdateEnded();
    void Layout();  // what the changes since the last layout need, once
    TRect NodeRect(TTreeNode* Node, bool TextOnly);
    TTreeNode* RowNodeAt(Integer Y);
    Integer RowOf(const TTreeNode* Node);  // -1 while not shown
    Integer ItemHeight();
    Integer VisibleRows();
    Integer LastTopRow();
    void SetTopRow(Integer Value);
    void SetScrollX(Integer Value);
    void UpdateScrollBars();
    // Where a node's parts stand horizontally (client coordinates, before the scroll).
    struct TNodeLayout {
        Integer Column;      // the node's own column of lines and button; -1 for none
        Integer IndentLeft;  // the node's own column (its button and lines) starts here
        Integer StateLeft, ImageLeft, TextLeft, TextRight;
    };
    TNodeLayout LayoutOf(TTreeNode* Node);
    Integer TreeWidth();  // the widest row
    void MakeNodeVisible(TTreeNode* Node);
    void CheckOwnNode(TTreeNode* Node) const;
    void Select(TTreeNode* Node);  // asks and tells (CanChange, Change)
    void SelectByUser(TTreeNode* Node);
    void SelectionMoved();  // OnChange, now or after ChangeDelay
    void ChangeTimerFired();
    bool NodeGoing(TTreeNode* Node);
    void Collapsed(TTreeNode* Node);
    void ToggleByUser(TTreeNode* Node);
    void TreeKey(Word Key, TShiftState Shift);
    void SelectByInitial(char C);
    void StartEdit(TTreeNode* Node);
    void EndEditing(bool Cancel);
    void EditDone(bool Accepted, const String& Text);
    void ImagesChanged(TObject* Sender);
    void ShowToolTip();
    void HideToolTip();
    void DrawNode(TTreeNode* Node, Integer Row, const TRect& Client, bool Focus);
    void DrawLinesAndButton(TTreeNode* Node, const TNodeLayout& L, Integer Top, Integer Height);
    Integer CompareNodes(TTreeNode* A, TTreeNode* B, TTVCompare SortProc, Integer Data);
    void SortChildren(TTreeNode* Holder, TTVCompare SortProc, Integer Data, bool Recurse);
    bool SortsByText() const noexcept { return FSortType == stText || FSortType == stBoth; }
    bool SortsByData() const noexcept { return FSortType == stData || FSortType == stBoth; }
    // Puts Node at its sorted place among its siblings (SortType).
    void Resort(TTreeNode* Node);

    TControlCanvas* FCanvas;
    TTreeNodes* FTreeNodes;
    std::unique_ptr<TLabelEditor> FLabelEditor;
    TChangeLink* FImageChangeLink;
    TChangeLink* FStateChangeLink;
    TCustomImageList* FImages = nullptr;
    TCustomImageList* FStateImages = nullptr;
    TTreeNode* FSelected = nullptr;
    TTreeNode* FDropTarget = nullptr;
    TTreeNode* FEditNode = nullptr;
    TTreeNode* FHotNode = nullptr;
    TTreeNode* FClickNode = nullptr;  // pressed on the label of the node already selected
    std::unique_ptr<TItemTip> FTip;  // the whole label of a cut one the mouse rests on, by item id
    std::vector<TTreeNode*> FRows;
    bool FRowsValid = false;
    bool FNeedsSort = false;  // added while updating: sorted at the end
    bool FClearing = false;
    bool FLayoutPending = false;
    Integer FItemHeight = 0;  // 0: to be measured again
    Integer FWidest = -1;     // the widest row; -1: to be measured again
    Integer FTopRow = 0;
    Integer FScrollX = 0;
    bool FScrolling = false;
    bool FChangePending = false;
    bool FAutoExpand = false;
    TBorderStyle FBorderStyle = bsSingle;
    Integer FChangeDelay = 0;
    bool FHideSelection = true;
    bool FHotTrack = false;
    Integer FIndent = 19;
    bool FReadOnly = false;
    bool FRightClickSelect = false;
    bool FRowSelect = false;
    bool FShowButtons = true;
    bool FShowLines = true;
    bool FShowRoot = true;
    TSortType FSortType = stNone;
    bool FToolTips = true;
    TTVAdvancedCustomDrawEvent FOnAdvancedCustomDraw;
    TTVAdvancedCustomDrawItemEvent FOnAdvancedCustomDrawItem;
    TTVChangedEvent FOnChange;
    TTVChangingEvent FOnChanging;
    TTVExpandedEvent FOnCollapsed;
    TTVCollapsingEvent FOnCollapsing;
    TTVCompareEvent FOnCompare;
    TTVCustomDrawEvent FOnCustomDraw;
    TTVCustomDrawItemEvent FOnCustomDrawItem;
    TTVExpandedEvent FOnDeletion;
    TTVEditingEvent FOnEditing;
    TTVEditedEvent FOnEdited;
    TTVExpandingEvent FOnExpanding;
    TTVExpandedEvent FOnExpanded;
    TTVExpandedEvent FOnGetImageIndex;
    TTVExpandedEvent FOnGetSelectedIndex;
};

class TTreeView : public TCustomTreeView {
    ZEL_CLASS(TTreeView, TCustomTreeView)
public:
    using TCustomTreeView::TCustomTreeView;
    static void Publish(TClassBuilder<TTreeView>& c);
};

// ---------------------------------------------------------------------------------------------

class TTreeNodes : public TPersistent {
    ZEL_CLASS(TTreeNodes, TPersistent)
public:
    explicit TTreeNodes(TCustomTreeView* AOwner);
    ~TTreeNodes() override;
    // Copies the nodes of another collection (the tree as it was when Source is no collection).
    void Assign(TPersistent* Source) override;

    // Add: the last sibling of Sibling (nil: the last top-level node); AddFirst: the first;
    // AddChild / AddChildFirst: the last / first child of Parent (nil: top level); Insert: just
    // before Sibling (nil: the last top-level node). The *Object forms also set the data.
    TTreeNode* Add(TTreeNode* Sibling, const String& S) { return AddObject(Sibling, S, nullptr); }
    TTreeNode* AddFirst(TTreeNode* Sibling, const String& S) { return AddObjectFirst(Sibling, S, nullptr); }
    TTreeNode* AddChild(TTreeNode* Parent, const String& S) { return AddChildObject(Parent, S, nullptr); }
    TTreeNode* AddChildFirst(TTreeNode* Parent, const String& S) { return AddChildObjectFirst(Parent, S, nullptr); }
    TTreeNode* Insert(TTreeNode* Sibling, const String& S) { return InsertObject(Sibling, S, nullptr); }
    TTreeNode* AddObject(TTreeNode* Sibling, const String& S, void* Ptr);
    TTreeNode* AddObjectFirst(TTreeNode* Sibling, const String& S, void* Ptr);
    TTreeNode* AddChildObject(TTreeNode* Parent, const String& S, void* Ptr);
    TTreeNode* AddChildObjectFirst(TTreeNode* Parent, const String& S, void* Ptr);
    TTreeNode* InsertObject(TTreeNode* Sibling, const String& S, void* Ptr);
    // Links Node (made for this collection, in no tree yet) as Mode says relative to Relative;
    // the node stays the caller's when it is refused.
    TTreeNode* AddNode(TTreeNode* Node, TTreeNode* Relative, const String& S, void* Ptr, TNodeAttachMode Mode);

    // Adding many nodes between these costs no layout or repaint per node.
    void BeginUpdate();
    void EndUpdate();
    void Clear();
    void Delete(TTreeNode* Node);
    TTreeNode* GetFirstNode() const noexcept;
    // The node of that item identifier; nil for one this tree did not hand out (or whose node went).
    TTreeNode* GetNode(HTREEITEM ItemId) const noexcept;

    Integer GetCount() const noexcept { return FCount; }
    HWND GetHandle() const;
    // The node at that absolute position (depth first); EListError outside 0 .. Count - 1.
    TTreeNode* GetItem(Integer Index) const;
    TCustomTreeView* GetOwner() override { return FOwner; }

protected:
    // The nodes are stored as the binary property "Data"; bad data raises ETreeViewError and
    // leaves the nodes as they were.
    void DefineProperties(TFiler* Filer) override;
    void ReadData(TStream* Stream);
    void WriteData(TStream* Stream);

private:
    friend class TTreeNode;
    friend class TCustomTreeView;
    // One node as stored, before it joins the tree.
    struct TStoredNode {
        Integer ImageIndex, SelectedIndex, StateIndex, OverlayIndex;
        void* Data;
        Integer Count;  // its children, which follow it
        String Text;
    };
    void CheckRelative(TTreeNode* Relative) const;
    TTreeNode* AddNew(TTreeNode* Relative, const String& S, void* Ptr, TNodeAttachMode Mode);
    void Link(TTreeNode* Node, TTreeNode* Relative, TNodeAttachMode Mode);
    void Unlink(TTreeNode* Node);
    // Takes a going node out: its children, OnDeletion, the links, the table.
    void Detach(TTreeNode* Node);
    TTreeNode* Holder(TTreeNode* Parent) const noexcept { return Parent ? Parent : FRoot; }
    // Replaces the nodes with the stored ones (in the order of the whole tree, each with its
    // number of children).
    void Build(const std::vector<TStoredNode>& Stored);
    bool Updating() const noexcept { return FUpdateCount > 0; }
    TCustomTreeView* FOwner;
    TTreeNode* FRoot;  // holds the top-level nodes as its children; no node of the tree
    Integer FCount = 0;
    Integer FUpdateCount = 0;
    std::unordered_map<HTREEITEM, TTreeNode*> FTable;
    std::uintptr_t FNextId = 0;
    // The last absolute index looked up, so a walk by index costs no walk from the start.
    mutable Integer FCacheIndex = -1;
    mutable TTreeNode* FCacheNode = nullptr;
};

// ---------------------------------------------------------------------------------------------

class TTreeNode : public TPersistent {
    ZEL_CLASS(TTreeNode, TPersistent)
public:
    // Nodes are made by their collection (Add, Insert, ...); one made alone belongs to AOwner and
    // stands in no tree until the collection takes it (AddNode).
    explicit TTreeNode(TTreeNodes* AOwner);
    ~TTreeNode() override;
    // A node freed leaves its tree first (its children, OnDeletion), as Delete does.
    void BeforeDestruction() override;
    // Copies the text, data, image indexes, state and overlay index, Cut and HasChildren.
    void Assign(TPersistent* Source) override;

    bool AlphaSort(bool Recurse = false);
    bool CustomSort(TTVCompare SortProc, Integer Data, bool Recurse = false);
    void Collapse(bool Recurse);
    void Expand(bool Recurse);
    void Delete();
    void DeleteChildren();
    // The node's row (TextOnly: its label) in the tree view's client coordinates; an empty
    // rectangle while the node is not shown (a collapsed parent).
    TRect DisplayRect(bool TextOnly);
    // Starts editing the label (false when the tree is read-only or OnEditing refused).
    bool EditText();
    void EndEdit(bool Cancel);
    TTreeNode* getFirstChild() const noexcept { return FFirstChild; }
    TTreeNode* GetLastChild() const noexcept { return FLastChild; }
    TTreeNode* GetNext() const noexcept;  // in the order of the whole tree, depth first
    TTreeNode* GetPrev() const noexcept;
    TTreeNode* getNextSibling() const noexcept { return FNextSibling; }
    TTreeNode* getPrevSibling() const noexcept { return FPrevSibling; }
    TTreeNode* GetNextVisible() const noexcept;  // the next row shown (parents expanded)
    TTreeNode* GetPrevVisible() const noexcept;
    // The child after (before) Value; nil when Value is no child of this node.
    TTreeNode* GetNextChild(TTreeNode* Value) const noexcept;
    TTreeNode* GetPrevChild(TTreeNode* Value) const noexcept;
    HWND GetHandle() const;
    bool HasAsParent(TTreeNode* Value) const noexcept;  // Value is an ancestor of this node
    Integer IndexOf(TTreeNode* Value) const noexcept;   // -1 for no child of this node
    void MakeVisible();
    // Moves the node (with its children) to Destination as Mode says (nil: the top level).
    // Refused (ETreeViewError) under itself or one of its own descendants, or into another tree.
    virtual void MoveTo(TTreeNode* Destination, TNodeAttachMode Mode);

    Integer GetAbsoluteIndex() const;
    Integer GetCount() const noexcept { return FCount; }
    bool GetCut() const noexcept { return FCut; }
    void SetCut(bool Value);
    void* GetData() const noexcept { return FData; }
    void SetData(void* Value);
    bool GetDeleting() const noexcept { return FDeleting; }
    bool GetFocused() const;
    void SetFocused(bool Value);
    bool GetDropTarget() const;
    void SetDropTarget(bool Value);
    bool GetSelected() const;
    void SetSelected(bool Value);
    bool GetExpanded() const noexcept { return FExpanded; }
    void SetExpanded(bool Value);
    // A button even without children (whose children are added when it expands): set by adding a
    // child, cleared when the last one goes.
    bool GetHasChildren() const noexcept { return FHasChildren; }
    void SetHasChildren(bool Value);
    Integer GetImageIndex() const noexcept { return FImageIndex; }
    void SetImageIndex(Integer Value);
    Integer GetIndex() const noexcept;
    bool GetIsVisible() const noexcept;  // every parent expanded
    // The child at Index; EListError outside 0 .. Count - 1. Setting it assigns to that child.
    TTreeNode* GetItem(Integer Index) const;
    void SetItem(Integer Index, TTreeNode* Value);
    HTREEITEM GetItemId() const noexcept { return FItemId; }
    Integer GetLevel() const noexcept;
    Integer GetOverlayIndex() const noexcept { return FOverlayIndex; }
    void SetOverlayIndex(Integer Value);
    TTreeNodes* GetOwner() override { return FOwner; }
    TTreeNode* GetParent() const noexcept { return FParent; }
    Integer GetSelectedIndex() const noexcept { return FSelectedIndex; }
    void SetSelectedIndex(Integer Value);
    Integer GetStateIndex() const noexcept { return FStateIndex; }
    void SetStateIndex(Integer Value);
    const String& GetText() const noexcept { return FText; }
    void SetText(const String& Value);
    TCustomTreeView* GetTreeView() const noexcept;

private:
    friend class TTreeNodes;
    friend class TCustomTreeView;
    // Whether the tree lets the node expand (OnExpanding) or collapse (OnCollapsing), then does it.
    bool DoExpand(bool Value);
    void Changed();  // repaint
    TTreeNodes* FOwner;
    TTreeNode* FParent = nullptr;
    TTreeNode* FFirstChild = nullptr;
    TTreeNode* FLastChild = nullptr;
    TTreeNode* FNextSibling = nullptr;
    TTreeNode* FPrevSibling = nullptr;
    Integer FCount = 0;
    HTREEITEM FItemId = nullptr;
    String FText;
    void* FData = nullptr;
    Integer FImageIndex = 0;
    Integer FSelectedIndex = 0;
    Integer FOverlayIndex = -1;
    Integer FStateIndex = -1;
    bool FExpanded = false;
    bool FHasChildren = false;
    bool FCut = false;
    bool FDeleting = false;
    bool FInTree = false;  // linked into its collection
    Integer FRow = -1;     // its row, while the tree's rows are laid out and it is shown
};

