// Adapters of the ComCtrls tree view: its nodes, the node collection, the tree view and the ready
// tree view. A node's Data and ItemId travel as addresses (numbers the tree view looks up, never
// reads through); the handles and the hit-test answer travel by address.
#pragma once

#include "adapters/zelclasses.h"
#include "adapters/zelcontrols.h"
#include "platform/comctrls_treeview.h"

// The class passes itself as the first template argument, which lets the base use its static
// Descriptors and Members without virtual calls or an instance. The second argument is the wrapped
// class and the third the parent adapter.
class TTreeNodeClassInfo : public TzelAdapter<TTreeNodeClassInfo, TTreeNode, TPersistentClassInfo> {
    // The parent named in the macro is the same as the third template argument above. Both have to
    // change together if the adapter gets another parent.
    ZEL_CLASS(TTreeNodeClassInfo, TPersistentClassInfo)
public:
    // Entries are parted by a middle dot; r means read, rw read and write, and an arrow marks a
    // method with a result. Neighbouring literals are joined by the compiler, so a line that
    // continues must end with the separator: without it, "DropTarget rw" and "Selected rw" would
    // become "DropTarget rwSelected rw".
    static constexpr TzelCompact Descriptors{
        .Properties =
            "AbsoluteIndex r · Count r · Cut rw · Data rw · Deleting r · Focused rw · DropTarget rw · "
            "Selected rw · Expanded rw · Handle r · HasChildren rw · ImageIndex rw · Index r · IsVisible r · "
            "Item[Index] rw · ItemId r · Level r · OverlayIndex rw · Owner r · Parent r · SelectedIndex rw · "
            "StateIndex rw · Text rw · TreeView r",
        .Methods =
            "AlphaSort()→ · Collapse(Recurse) · Delete() · DeleteChildren() · DisplayRect(TextOnly)→ · "
            "EditText()→ · EndEdit(Cancel) · Expand(Recurse) · getFirstChild()→ · GetHandle()→ · "
            "GetLastChild()→ · GetNext()→ · GetNextChild(Value)→ · getNextSibling()→ · GetNextVisible()→ · "
            "GetPrev()→ · GetPrevChild(Value)→ · getPrevSibling()→ · GetPrevVisible()→ · HasAsParent(Value)→ · "
            "IndexOf(Value)→ · MakeVisible() · MoveTo(Destination,Mode)",
        .Constructors = "Create(AOwner)",
    };
    // Supplies the accessors behind the names in the text above. The collector type names both
    // adapter and wrapped class, so a collector made for another adapter does not fit.
    static void Members(TzelMembers<TTreeNodeClassInfo, TTreeNode>& m);
};

// Shares the parent adapter of the node class but is no relative of it: a collection holds nodes,
// so members of one are not found on the other.
class TTreeNodesClassInfo : public TzelAdapter<TTreeNodesClassInfo, TTreeNodes, TPersistentClassInfo> {
    ZEL_CLASS(TTreeNodesClassInfo, TPersistentClassInfo)
public:
    // Designated initialisers must follow the order in which the fields are declared, and a field
    // left out takes its default. This class names no events, so that field is simply absent.
    static constexpr TzelCompact Descriptors{
        .Properties = "Count r · Handle r · Item[Index] r · Owner r",
        .Methods =
            "AddChildFirst(Node,S)→ · AddChild(Node,S)→ · AddChildObjectFirst(Node,S,Ptr)→ · "
            "AddChildObject(Node,S,Ptr)→ · AddFirst(Node,S)→ · Add(Node,S)→ · AddObjectFirst(Node,S,Ptr)→ · "
            "AddObject(Node,S,Ptr)→ · BeginUpdate() · Clear() · Delete(Node) · EndUpdate() · GetFirstNode()→ · "
            "GetNode(ItemId)→ · Insert(Node,S)→ · InsertObject(Node,S,Ptr)→",
        .Constructors = "Create(AOwner)",
    };
    // Each method in the text above needs its entry here under the same spelling, the result arrow
    // included when a return type changes to or from void.
    static void Members(TzelMembers<TTreeNodesClassInfo, TTreeNodes>& m);
};

// Deriving from the windowed-control adapter means that members such as TabOrder and OnKeyDown are
// registered there and are not repeated in this class.
class TCustomTreeViewClassInfo : public TzelAdapter<TCustomTreeViewClassInfo, TCustomTreeView, TWinControlClassInfo> {
    ZEL_CLASS(TCustomTreeViewClassInfo, TWinControlClassInfo)
public:
    // The suffix /prot marks a member as protected at this level. Canvas, DropTarget, Selected and
    // TopItem lack it and are public already. No constructor is listed here, in contrast to the
    // node and collection classes. As a static constexpr member the object is implicitly inline,
    // so including the header in several sources is harmless.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "AutoExpand rw/prot · BorderStyle rw/prot · ChangeDelay rw/prot · HideSelection rw/prot · "
            "HotTrack rw/prot · Images rw/prot · Indent rw/prot · Items rw/prot · ReadOnly rw/prot · "
            "RightClickSelect rw/prot · RowSelect rw/prot · ShowButtons rw/prot · ShowLines rw/prot · "
            "ShowRoot rw/prot · SortType rw/prot · StateImages rw/prot · ToolTips rw/prot · Canvas r · "
            "DropTarget rw · Selected rw · TopItem rw",
        .Methods =
            "AlphaSort()→ · FullCollapse() · FullExpand() · GetHitTestInfoAt(X,Y)→ · GetNodeAt(X,Y)→ · "
            "IsEditing()→ · LoadFromFile(FileName) · LoadFromStream(Stream) · SaveToFile(FileName) · "
            "SaveToStream(Stream)",
        .Events =
            "OnAdvancedCustomDraw(Sender,ARect,Stage,DefaultDraw)/prot · "
            "OnAdvancedCustomDrawItem(Sender,Node,State,Stage,PaintImages,DefaultDraw)/prot · "
            "OnChange(Sender,Node)/prot · OnChanging(Sender,Node,AllowChange)/prot · "
            "OnCollapsed(Sender,Node)/prot · OnCollapsing(Sender,Node,AllowCollapse)/prot · "
            "OnCompare(Sender,Node1,Node2,Data,Compare)/prot · OnCustomDraw(Sender,ARect,DefaultDraw)/prot · "
            "OnCustomDrawItem(Sender,Node,State,DefaultDraw)/prot · OnDeletion(Sender,Node)/prot · "
            "OnEditing(Sender,Node,AllowEdit)/prot · OnEdited(Sender,Node,S)/prot · "
            "OnExpanding(Sender,Node,AllowExpansion)/prot · OnExpanded(Sender,Node)/prot · "
            "OnGetImageIndex(Sender,Node)/prot · OnGetSelectedIndex(Sender,Node)/prot",
    };
    static void Members(TzelMembers<TCustomTreeViewClassInfo, TCustomTreeView>& m);
};

// Adds no behaviour of its own: it raises the visibility of members that the ancestors' adapters
// register.
class TTreeViewClassInfo : public TzelAdapter<TTreeViewClassInfo, TTreeView, TCustomTreeViewClassInfo> {
    ZEL_CLASS(TTreeViewClassInfo, TCustomTreeViewClassInfo)
public:
    // A tilde marks a member known from an ancestor and the arrow gives its new visibility.
    // AutoExpand, for example, is "rw/prot" in the parent and becomes published here, while Align
    // comes from further up, from the control adapter. Accessors and parameter lists are not
    // restated, so a name listed here needs its full description in an ancestor.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Align -> publ · ~Anchors -> publ · ~AutoExpand -> publ · ~BiDiMode -> publ · "
            "~BorderStyle -> publ · ~BorderWidth -> publ · ~ChangeDelay -> publ · ~Color -> publ · "
            "~Ctl3D -> publ · ~Constraints -> publ · ~DragKind -> publ · ~DragCursor -> publ · "
            "~DragMode -> publ · ~Enabled -> publ · ~Font -> publ · ~HideSelection -> publ · "
            "~HotTrack -> publ · ~Images -> publ · ~Indent -> publ · ~ParentBiDiMode -> publ · "
            "~ParentColor -> publ · ~ParentCtl3D -> publ · ~ParentFont -> publ · ~ParentShowHint -> publ · "
            "~PopupMenu -> publ · ~ReadOnly -> publ · ~RightClickSelect -> publ · ~RowSelect -> publ · "
            "~ShowButtons -> publ · ~ShowHint -> publ · ~ShowLines -> publ · ~ShowRoot -> publ · "
            "~SortType -> publ · ~StateImages -> publ · ~TabOrder -> publ · ~TabStop -> publ · "
            "~ToolTips -> publ · ~Visible -> publ · ~Items -> publ",
        .Events =
            "~OnAdvancedCustomDraw -> publ · ~OnAdvancedCustomDrawItem -> publ · ~OnChange -> publ · "
            "~OnChanging -> publ · ~OnClick -> publ · ~OnCollapsed -> publ · ~OnCollapsing -> publ · "
            "~OnCompare -> publ · ~OnContextPopup -> publ · ~OnCustomDraw -> publ · ~OnCustomDrawItem -> publ · "
            "~OnDblClick -> publ · ~OnDeletion -> publ · ~OnDragDrop -> publ · ~OnDragOver -> publ · "
            "~OnEdited -> publ · ~OnEditing -> publ · ~OnEndDock -> publ · ~OnEndDrag -> publ · "
            "~OnEnter -> publ · ~OnExit -> publ · ~OnExpanding -> publ · ~OnExpanded -> publ · "
            "~OnGetImageIndex -> publ · ~OnGetSelectedIndex -> publ · ~OnKeyDown -> publ · "
            "~OnKeyPress -> publ · ~OnKeyUp -> publ · ~OnMouseDown -> publ · ~OnMouseMove -> publ · "
            "~OnMouseUp -> publ · ~OnStartDock -> publ · ~OnStartDrag -> publ",
    };
    // Empty because each name above already has its accessors in an ancestor's Members. A property
    // that is new at this level would need an entry here.
    static void Members(TzelMembers<TTreeViewClassInfo, TTreeView>&) {}
};
