/*
 * Binds the tree view classes to names: each Members function receives a collector and files
 * getters, setters, methods and events under the strings by which callers reach them. A getter
 * given alone makes a property that can be read but not assigned; a second accessor makes it
 * writable. Most entries are plain member pointers, and small lambdas step in where a call needs a
 * fixed argument list or a change of pointer type. Nodes, collection and tree view lead to one
 * another through properties such as Items, Item, Owner and TreeView. The names and access given
 * here repeat the descriptor text of the matching adapter class, so the two have to be edited
 * together.
 */
#include "adapters/zelcomctrls_treeview.h"

#include "core/zeladapter.h"
#include "platform/imglist.h"
#include "platform/streams.h"

// The accessors are template arguments and the name is the one run-time argument. A renamed getter
// therefore stops the build, while a misspelt name string would compile and merely leave the
// member unreachable under its proper name.
void TTreeNodeClassInfo::Members(TzelMembers<TTreeNodeClassInfo, TTreeNode>& m) {
    m.Property<&TTreeNode::GetAbsoluteIndex>("AbsoluteIndex");
    m.Property<&TTreeNode::GetCount>("Count");
    m.Property<&TTreeNode::GetCut, &TTreeNode::SetCut>("Cut");
    // Data has a setter while ItemId below has none: a caller may attach its own number to a node,
    // but the item identifier belongs to the control and can just be read.
    m.Property<&TTreeNode::GetData, &TTreeNode::SetData>("Data");
    m.Property<&TTreeNode::GetDeleting>("Deleting");
    m.Property<&TTreeNode::GetFocused, &TTreeNode::SetFocused>("Focused");
    m.Property<&TTreeNode::GetDropTarget, &TTreeNode::SetDropTarget>("DropTarget");
    m.Property<&TTreeNode::GetSelected, &TTreeNode::SetSelected>("Selected");
    m.Property<&TTreeNode::GetExpanded, &TTreeNode::SetExpanded>("Expanded");
    // The same getter is filed again further down as the method GetHandle, so reading the property
    // and calling the method give the same answer. A change to one entry should be made to the
    // other.
    m.Property<&TTreeNode::GetHandle>("Handle");
    m.Property<&TTreeNode::GetHasChildren, &TTreeNode::SetHasChildren>("HasChildren");
    m.Property<&TTreeNode::GetImageIndex, &TTreeNode::SetImageIndex>("ImageIndex");
    m.Property<&TTreeNode::GetIndex>("Index");
    m.Property<&TTreeNode::GetIsVisible>("IsVisible");
    // Item takes an index, as the descriptor's Item[Index] shows, and here it can be assigned. The
    // collection's property of the same name has no setter, so a node is replaced through its
    // parent node and not through the collection.
    m.Property<&TTreeNode::GetItem, &TTreeNode::SetItem>("Item");
    // The item identifier travels as the number it is; GetNode of the collection takes it back.
    m.Property<[](TTreeNode& N) -> void* { return N.GetItemId(); }>("ItemId");
    // Level, like Index, AbsoluteIndex and Parent, describes where the node sits and has no
    // setter. A caller changes the position with MoveTo, after which these have to be read again.
    m.Property<&TTreeNode::GetLevel>("Level");
    m.Property<&TTreeNode::GetOverlayIndex, &TTreeNode::SetOverlayIndex>("OverlayIndex");
    m.Property<&TTreeNode::GetOwner>("Owner");
    m.Property<&TTreeNode::GetParent>("Parent");
    m.Property<&TTreeNode::GetSelectedIndex, &TTreeNode::SetSelectedIndex>("SelectedIndex");
    m.Property<&TTreeNode::GetStateIndex, &TTreeNode::SetStateIndex>("StateIndex");
    m.Property<&TTreeNode::GetText, &TTreeNode::SetText>("Text");
    m.Property<&TTreeNode::GetTreeView>("TreeView");
    // The lambda fixes the call to one without arguments, matching AlphaSort() in the descriptor.
    // A pointer to the method would carry its full parameter list and drop any default argument,
    // since defaults are not part of a function's type.
    m.Method<[](TTreeNode& N) { return N.AlphaSort(); }>("AlphaSort");
    m.Method<&TTreeNode::Collapse>("Collapse");
    m.Method<&TTreeNode::Delete>("Delete");
    m.Method<&TTreeNode::DeleteChildren>("DeleteChildren");
    m.Method<&TTreeNode::DisplayRect>("DisplayRect");
    m.Method<&TTreeNode::EditText>("EditText");
    m.Method<&TTreeNode::EndEdit>("EndEdit");
    m.Method<&TTreeNode::Expand>("Expand");
    m.Method<&TTreeNode::getFirstChild>("getFirstChild");
    m.Method<&TTreeNode::GetHandle>("GetHandle");
    m.Method<&TTreeNode::GetLastChild>("GetLastChild");
    m.Method<&TTreeNode::GetNext>("GetNext");
    m.Method<&TTreeNode::GetNextChild>("GetNextChild");
    m.Method<&TTreeNode::getNextSibling>("getNextSibling");
    m.Method<&TTreeNode::GetNextVisible>("GetNextVisible");
    m.Method<&TTreeNode::GetPrev>("GetPrev");
    m.Method<&TTreeNode::GetPrevChild>("GetPrevChild");
    m.Method<&TTreeNode::getPrevSibling>("getPrevSibling");
    m.Method<&TTreeNode::GetPrevVisible>("GetPrevVisible");
    m.Method<&TTreeNode::HasAsParent>("HasAsParent");
    m.Method<&TTreeNode::IndexOf>("IndexOf");
    m.Method<&TTreeNode::MakeVisible>("MakeVisible");
    m.Method<&TTreeNode::MoveTo>("MoveTo");
}

// Nodes are made and removed through the methods here; the four properties have no setters. Calls
// that add a node are described as returning a result, so a caller can go on with the new node
// without searching for it.
void TTreeNodesClassInfo::Members(TzelMembers<TTreeNodesClassInfo, TTreeNodes>& m) {
    m.Property<&TTreeNodes::GetCount>("Count");
    m.Property<&TTreeNodes::GetHandle>("Handle");
    m.Property<&TTreeNodes::GetItem>("Item");
    m.Property<&TTreeNodes::GetOwner>("Owner");
    m.Method<&TTreeNodes::AddChildFirst>("AddChildFirst");
    m.Method<&TTreeNodes::AddChild>("AddChild");
    m.Method<&TTreeNodes::AddChildObjectFirst>("AddChildObjectFirst");
    m.Method<&TTreeNodes::AddChildObject>("AddChildObject");
    m.Method<&TTreeNodes::AddFirst>("AddFirst");
    m.Method<&TTreeNodes::Add>("Add");
    m.Method<&TTreeNodes::AddObjectFirst>("AddObjectFirst");
    m.Method<&TTreeNodes::AddObject>("AddObject");
    // BeginUpdate and EndUpdate are two independent entries and nothing in the adapter pairs them.
    // A caller that begins an update has to end it itself, also when the work in between fails.
    m.Method<&TTreeNodes::BeginUpdate>("BeginUpdate");
    m.Method<&TTreeNodes::Clear>("Clear");
    m.Method<&TTreeNodes::Delete>("Delete");
    m.Method<&TTreeNodes::EndUpdate>("EndUpdate");
    m.Method<&TTreeNodes::GetFirstNode>("GetFirstNode");
    // Takes the untyped address that a node's ItemId produced and gives it back its handle type;
    // static_cast suffices because the value was a pointer of that type before it became void*.
    // The number is passed on unread, so whether it names a node is settled by GetNode and not
    // here.
    m.Method<[](TTreeNodes& N, void* ItemId) { return N.GetNode(static_cast<HTREEITEM>(ItemId)); }>("GetNode");
    m.Method<&TTreeNodes::Insert>("Insert");
    m.Method<&TTreeNodes::InsertObject>("InsertObject");
}

// Registers what the tree view adds to a windowed control. Members that the descriptor marks as
// protected are filed in the same way as the public ones, because visibility is kept in the
// descriptor text and not in these calls.
void TCustomTreeViewClassInfo::Members(TzelMembers<TCustomTreeViewClassInfo, TCustomTreeView>& m) {
    using T = TCustomTreeView;
    m.Property<&T::GetAutoExpand, &T::SetAutoExpand>("AutoExpand");
    m.Property<&T::GetBorderStyle, &T::SetBorderStyle>("BorderStyle");
    m.Property<&T::GetChangeDelay, &T::SetChangeDelay>("ChangeDelay");
    m.Property<&T::GetHideSelection, &T::SetHideSelection>("HideSelection");
    m.Property<&T::GetHotTrack, &T::SetHotTrack>("HotTrack");
    m.Property<&T::GetImages, &T::SetImages>("Images");
    m.Property<&T::GetIndent, &T::SetIndent>("Indent");
    // Items can be assigned as well as read, unlike the Items-side properties of the collection
    // itself.
    m.Property<&T::GetItems, &T::SetItems>("Items");
    m.Property<&T::GetReadOnly, &T::SetReadOnly>("ReadOnly");
    m.Property<&T::GetRightClickSelect, &T::SetRightClickSelect>("RightClickSelect");
    m.Property<&T::GetRowSelect, &T::SetRowSelect>("RowSelect");
    m.Property<&T::GetShowButtons, &T::SetShowButtons>("ShowButtons");
    m.Property<&T::GetShowLines, &T::SetShowLines>("ShowLines");
    m.Property<&T::GetShowRoot, &T::SetShowRoot>("ShowRoot");
    m.Property<&T::GetSortType, &T::SetSortType>("SortType");
    m.Property<&T::GetStateImages, &T::SetStateImages>("StateImages");
    m.Property<&T::GetToolTips, &T::SetToolTips>("ToolTips");
    m.Property<&T::GetCanvas>("Canvas");
    m.Property<&T::GetDropTarget, &T::SetDropTarget>("DropTarget");
    m.Property<&T::GetSelected, &T::SetSelected>("Selected");
    m.Property<&T::GetTopItem, &T::SetTopItem>("TopItem");
    // A lambda can stand as a template argument because it captures nothing; one that captured a
    // local could not be used here. The tree arrives as the parameter instead.
    m.Method<[](T& Tree) { return Tree.AlphaSort(); }>("AlphaSort");
    m.Method<&T::FullCollapse>("FullCollapse");
    m.Method<&T::FullExpand>("FullExpand");
    m.Method<&T::GetHitTestInfoAt>("GetHitTestInfoAt");
    m.Method<&T::GetNodeAt>("GetNodeAt");
    m.Method<&T::IsEditing>("IsEditing");
    m.Method<&T::LoadFromFile>("LoadFromFile");
    m.Method<&T::LoadFromStream>("LoadFromStream");
    m.Method<&T::SaveToFile>("SaveToFile");
    m.Method<&T::SaveToStream>("SaveToStream");
    // Events take a getter and setter pair as properties do, but through Event, which keeps
    // handlers apart from ordinary values. Their parameter lists are spelled out in the
    // descriptor, so a changed handler signature has to be changed there too.
    m.Event<&T::GetOnAdvancedCustomDraw, &T::SetOnAdvancedCustomDraw>("OnAdvancedCustomDraw");
    m.Event<&T::GetOnAdvancedCustomDrawItem, &T::SetOnAdvancedCustomDrawItem>("OnAdvancedCustomDrawItem");
    m.Event<&T::GetOnChange, &T::SetOnChange>("OnChange");
    m.Event<&T::GetOnChanging, &T::SetOnChanging>("OnChanging");
    m.Event<&T::GetOnCollapsed, &T::SetOnCollapsed>("OnCollapsed");
    m.Event<&T::GetOnCollapsing, &T::SetOnCollapsing>("OnCollapsing");
    m.Event<&T::GetOnCompare, &T::SetOnCompare>("OnCompare");
    m.Event<&T::GetOnCustomDraw, &T::SetOnCustomDraw>("OnCustomDraw");
    m.Event<&T::GetOnCustomDrawItem, &T::SetOnCustomDrawItem>("OnCustomDrawItem");
    m.Event<&T::GetOnDeletion, &T::SetOnDeletion>("OnDeletion");
    m.Event<&T::GetOnEditing, &T::SetOnEditing>("OnEditing");
    m.Event<&T::GetOnEdited, &T::SetOnEdited>("OnEdited");
    m.Event<&T::GetOnExpanding, &T::SetOnExpanding>("OnExpanding");
    m.Event<&T::GetOnExpanded, &T::SetOnExpanded>("OnExpanded");
    m.Event<&T::GetOnGetImageIndex, &T::SetOnGetImageIndex>("OnGetImageIndex");
    m.Event<&T::GetOnGetSelectedIndex, &T::SetOnGetSelectedIndex>("OnGetSelectedIndex");
}
