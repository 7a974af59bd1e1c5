// The tree's nodes and their collection: linking, the item table, navigation, sorting and the
// stored forms (the form file's binary "Data" and the tab-indented text).
#include <algorithm>
#include <cstring>

#include "platform/comctrls_treeview.h"
#include "platform/filer.h"
#include "platform/streams.h"

namespace {

// ListIndexError never returns, so both GetItem methods can call it as a guard and carry on below
// with an index known to be in range.
[[noreturn]] void ListIndexError(Integer Index) { throw EListError(Fmt(rtl::SListIndexError, {IntToStr(Index)})); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TTreeNode

TTreeNode::TTreeNode(TTreeNodes* AOwner) : FOwner(AOwner) {}

// Covers a node destroyed while still linked. If BeforeDestruction has already detached it,
// FInTree is false and nothing runs twice. The hidden root and nodes that were never added have
// FInTree false as well, so they go without touching the table or the count.
TTreeNode::~TTreeNode() {
    if (FInTree) FOwner->Detach(this);
}

void TTreeNode::BeforeDestruction() {
    if (FInTree) FOwner->Detach(this);
}

// Copies the node's own values through the setters, so a node in a tree is re-sorted and repainted
// as for single changes. Children, expansion and selection are not copied, and the data pointer is
// shared, not cloned.
void TTreeNode::Assign(TPersistent* Source) {
    auto* Node = dynamic_cast<TTreeNode*>(Source);
    if (!Node) {
        TPersistent::Assign(Source);
        return;
    }
    SetText(Node->FText);
    SetData(Node->FData);
    SetImageIndex(Node->FImageIndex);
    SetSelectedIndex(Node->FSelectedIndex);
    SetStateIndex(Node->FStateIndex);
    SetOverlayIndex(Node->FOverlayIndex);
    SetCut(Node->FCut);
    SetHasChildren(Node->FHasChildren);
}

TCustomTreeView* TTreeNode::GetTreeView() const noexcept { return FOwner->FOwner; }

HWND TTreeNode::GetHandle() const { return GetTreeView()->GetHandle(); }

// FDeleting is set at the start of Detach, so a handler that calls Delete on a node already on its
// way out does nothing instead of freeing it twice.
void TTreeNode::Delete() {
    if (!FDeleting) Free();
}

void TTreeNode::DeleteChildren() {
    // The last child not already going, until none is left: a handler may delete others.
    for (;;) {
        TTreeNode* Child = FLastChild;
        while (Child && Child->FDeleting) Child = Child->FPrevSibling;
        if (!Child) break;
        // Freeing the child runs Detach, which unlinks it and so moves FLastChild. The loop
        // therefore reads FLastChild afresh each time instead of keeping a sibling pointer that a
        // handler could have made stale.
        Child->Free();
    }
}

// Pre-order step: first child, else the next sibling of the nearest ancestor-or-self that has one.
// With A holding B and C, then D, the order is A, B, C, D: C has no sibling, so the climb reaches
// A and returns D.
TTreeNode* TTreeNode::GetNext() const noexcept {
    if (FFirstChild) return FFirstChild;
    for (const TTreeNode* N = this; N; N = N->FParent)
        if (N->FNextSibling) return N->FNextSibling;
    return nullptr;
}

// The exact reverse of GetNext: the node before is the deepest last descendant of the previous
// sibling, or the parent when there is no previous sibling. The first top-level node gives null,
// since its FParent is null.
TTreeNode* TTreeNode::GetPrev() const noexcept {
    if (!FPrevSibling) return FParent;
    TTreeNode* N = FPrevSibling;
    while (N->FLastChild) N = N->FLastChild;
    return N;
}

TTreeNode* TTreeNode::GetNextVisible() const noexcept {
    if (!GetIsVisible()) return nullptr;
    if (FExpanded && FFirstChild) return FFirstChild;
    // The climb needs no expansion test: this node is visible, so its ancestors are all expanded
    // and their next siblings are visible too.
    for (const TTreeNode* N = this; N; N = N->FParent)
        if (N->FNextSibling) return N->FNextSibling;
    return nullptr;
}

TTreeNode* TTreeNode::GetPrevVisible() const noexcept {
    if (!GetIsVisible()) return nullptr;
    if (!FPrevSibling) return FParent;
    TTreeNode* N = FPrevSibling;
    while (N->FExpanded && N->FLastChild) N = N->FLastChild;
    return N;
}

TTreeNode* TTreeNode::GetNextChild(TTreeNode* Value) const noexcept {
    return Value && Value->FParent == this ? Value->FNextSibling : nullptr;
}

TTreeNode* TTreeNode::GetPrevChild(TTreeNode* Value) const noexcept {
    return Value && Value->FParent == this ? Value->FPrevSibling : nullptr;
}

// True for an ancestor at any depth, not just the direct parent, and false for the node itself.
// MoveTo relies on this to find moves into the node's own subtree.
bool TTreeNode::HasAsParent(TTreeNode* Value) const noexcept {
    if (!Value) return false;
    for (const TTreeNode* N = FParent; N; N = N->FParent)
        if (N == Value) return true;
    return false;
}

Integer TTreeNode::IndexOf(TTreeNode* Value) const noexcept {
    if (!Value || Value->FParent != this) return -1;
    return Value->GetIndex();
}

Integer TTreeNode::GetIndex() const noexcept {
    Integer I = 0;
    for (const TTreeNode* N = FPrevSibling; N; N = N->FPrevSibling) ++I;
    return I;
}

// Counts the steps back to the first node, so the cost grows with the position. It is the inverse
// of TTreeNodes::GetItem; a node outside the tree gives -1.
Integer TTreeNode::GetAbsoluteIndex() const {
    if (!FInTree) return -1;
    Integer I = 0;
    for (const TTreeNode* N = GetPrev(); N; N = N->GetPrev()) ++I;
    return I;
}

Integer TTreeNode::GetLevel() const noexcept {
    Integer L = 0;
    for (const TTreeNode* N = FParent; N; N = N->FParent) ++L;
    return L;
}

// Visible means that every ancestor is expanded, not that the row is scrolled into view. The
// node's own FExpanded plays no part.
bool TTreeNode::GetIsVisible() const noexcept {
    if (!FInTree) return false;
    for (const TTreeNode* N = FParent; N; N = N->FParent)
        if (!N->FExpanded) return false;
    return true;
}

TTreeNode* TTreeNode::GetItem(Integer Index) const {
    if (Index < 0 || Index >= FCount) ListIndexError(Index);
    TTreeNode* N = FFirstChild;
    while (Index-- > 0) N = N->FNextSibling;
    return N;
}

void TTreeNode::SetItem(Integer Index, TTreeNode* Value) { GetItem(Index)->Assign(Value); }

void TTreeNode::Changed() {
    if (FInTree) GetTreeView()->NodeChanged(this);
}

void TTreeNode::SetText(const String& Value) {
    if (Value == FText) return;
    FText = Value;
    if (!FInTree) return;
    // Sorting comes first, so that Changed is sent with the node already in its new place. Outside
    // a tree only the text is stored.
    if (GetTreeView()->SortsByText()) GetTreeView()->Resort(this);
    Changed();
}

// Unlike the other value setters this sends no Changed; the only reaction is a new sort in a tree
// that orders by data.
void TTreeNode::SetData(void* Value) {
    if (Value == FData) return;
    FData = Value;
    if (FInTree && GetTreeView()->SortsByData()) GetTreeView()->Resort(this);
}

void TTreeNode::SetImageIndex(Integer Value) {
    if (Value == FImageIndex) return;
    FImageIndex = Value;
    Changed();
}

void TTreeNode::SetSelectedIndex(Integer Value) {
    if (Value == FSelectedIndex) return;
    FSelectedIndex = Value;
    Changed();
}

void TTreeNode::SetStateIndex(Integer Value) {
    if (Value == FStateIndex) return;
    FStateIndex = Value;
    Changed();
}

void TTreeNode::SetOverlayIndex(Integer Value) {
    if (Value == FOverlayIndex) return;
    FOverlayIndex = Value;
    Changed();
}

void TTreeNode::SetCut(bool Value) {
    if (Value == FCut) return;
    FCut = Value;
    Changed();
}

void TTreeNode::SetHasChildren(bool Value) {
    if (Value == FHasChildren) return;
    FHasChildren = Value;
    // An expanded node without children would be contradictory, so the flag takes FExpanded down
    // with it. This is done directly, without asking CanCollapse or calling Collapse as DoExpand
    // does.
    if (!Value && FExpanded) {
        FExpanded = false;
        if (FInTree) GetTreeView()->RowsChanged();
    }
    Changed();
}

bool TTreeNode::GetSelected() const { return FInTree && GetTreeView()->FSelected == this; }

void TTreeNode::SetSelected(bool Value) {
    if (!FInTree) return;
    // The selection lives in the tree's FSelected, not in the node. Clearing acts only when this
    // node holds it, so SetSelected(false) on another node leaves the current selection alone.
    if (Value) GetTreeView()->SetSelected(this);
    else if (GetSelected()) GetTreeView()->SetSelected(nullptr);
}

// One selection: the node that has it is the one the keys stand on.
bool TTreeNode::GetFocused() const { return GetSelected(); }

void TTreeNode::SetFocused(bool Value) { SetSelected(Value); }

bool TTreeNode::GetDropTarget() const { return FInTree && GetTreeView()->FDropTarget == this; }

void TTreeNode::SetDropTarget(bool Value) {
    if (!FInTree) return;
    if (Value) GetTreeView()->SetDropTarget(this);
    else if (GetDropTarget()) GetTreeView()->SetDropTarget(nullptr);
}

void TTreeNode::SetExpanded(bool Value) {
    if (Value) Expand(false);
    else Collapse(false);
}

bool TTreeNode::DoExpand(bool Value) {
    if (!FInTree || Value == FExpanded) return false;
    TCustomTreeView* Tree = GetTreeView();
    TTreeNodes* Nodes = FOwner;
    // The id is copied before any handler runs, because a handler may free this node. Afterwards
    // GetNode(Id) is compared with this, which looks in the table without reading the node's
    // memory; members may be touched only once that test has passed.
    const HTREEITEM Id = FItemId;
    if (Value) {
        // FHasChildren, not FCount, decides: a node may be marked as having children before any
        // exist, and the CanExpand call below is the chance to add them.
        if (!FHasChildren) return false;
        if (!Tree->CanExpand(this) || Nodes->GetNode(Id) != this) return false;
        if (!FHasChildren) return false;  // the handler found no children after all
        FExpanded = true;
        Tree->RowsChanged();
        Tree->Expand(this);
    } else {
        if (!Tree->CanCollapse(this) || Nodes->GetNode(Id) != this) return false;
        FExpanded = false;
        Tree->Collapsed(this);
        Tree->RowsChanged();
        Tree->Collapse(this);
    }
    // Tells the caller whether the node outlived the handlers, not merely whether the state
    // changed.
    return Nodes->GetNode(Id) == this;
}

// A node that is already expanded, or that refuses, makes DoExpand return false, but the recursion
// still goes on to the children. Only the node's disappearance stops it. A node outside the tree
// is not found by its id and returns here too.
void TTreeNode::Expand(bool Recurse) {
    TTreeNodes* Nodes = FOwner;
    const HTREEITEM Id = FItemId;
    DoExpand(true);
    if (!Recurse || Nodes->GetNode(Id) != this) return;
    for (TTreeNode* Child = FFirstChild; Child;) {
        // The next sibling is remembered by id, since expanding this child may run handlers that
        // delete the sibling. If it has gone, the lookup gives null and the loop ends.
        const HTREEITEM Next = Child->FNextSibling ? Child->FNextSibling->FItemId : nullptr;
        Child->Expand(true);
        Child = Next ? Nodes->GetNode(Next) : nullptr;
    }
}

void TTreeNode::Collapse(bool Recurse) {
    TTreeNodes* Nodes = FOwner;
    const HTREEITEM Id = FItemId;
    DoExpand(false);
    if (!Recurse || Nodes->GetNode(Id) != this) return;
    for (TTreeNode* Child = FFirstChild; Child;) {
        // Same precaution as in Expand: an id can be looked up after the handlers have run, while
        // a saved pointer might refer to a freed node.
        const HTREEITEM Next = Child->FNextSibling ? Child->FNextSibling->FItemId : nullptr;
        Child->Collapse(true);
        Child = Next ? Nodes->GetNode(Next) : nullptr;
    }
}

bool TTreeNode::AlphaSort(bool Recurse) { return CustomSort(nullptr, 0, Recurse); }

bool TTreeNode::CustomSort(TTVCompare SortProc, Integer Data, bool Recurse) {
    if (!FInTree) return false;
    GetTreeView()->SortChildren(this, SortProc, Data, Recurse);
    return true;
}

TRect TTreeNode::DisplayRect(bool TextOnly) { return FInTree ? GetTreeView()->NodeRect(this, TextOnly) : TRect{}; }

bool TTreeNode::EditText() {
    if (!FInTree) return false;
    GetTreeView()->StartEdit(this);
    // StartEdit reports nothing back, so success is read from the tree: only when FEditNode is
    // this node did editing begin.
    return GetTreeView()->FEditNode == this;
}

void TTreeNode::EndEdit(bool Cancel) {
    if (FInTree && GetTreeView()->FEditNode == this) GetTreeView()->EndEditing(Cancel);
}

void TTreeNode::MakeVisible() {
    if (FInTree) GetTreeView()->MakeNodeVisible(this);
}

void TTreeNode::MoveTo(TTreeNode* Destination, TNodeAttachMode Mode) {
    if (!FInTree) throw ETreeViewError(Fmt(rtl::STreeNodeNoTree, {FText}));
    if (Destination && (Destination->FOwner != FOwner || !Destination->FInTree)) throw ETreeViewError(Fmt(rtl::STreeOtherTree, {Destination->FText}));
    // A position beside itself is harmless and returns below, but becoming its own child would
    // make a loop in the links, so those modes throw.
    if (Destination == this && Mode != naAdd && Mode != naAddFirst && Mode != naInsert)
        throw ETreeViewError(Fmt(rtl::STreeMoveUnderItself, {FText}));
    if (Destination == this) return;  // beside itself: where it is
    // Any place next to or under a descendant lies inside this node's own subtree. Linking there
    // would cut the whole branch off from the root in a ring, whatever the mode.
    if (Destination && Destination->HasAsParent(this)) throw ETreeViewError(Fmt(rtl::STreeMoveUnderItself, {FText}));
    TCustomTreeView* Tree = GetTreeView();
    TTreeNode* OldParent = FParent;
    // Must come before Link: for a last child re-added at the end, Link would otherwise take the
    // node itself as its previous sibling. Unlink clears FParent, which is why OldParent was
    // saved. The item id and table entry stay as they are, so ids survive a move.
    FOwner->Unlink(this);
    FOwner->Link(this, Destination, Mode);
    // Tested after linking, so an only child moved under the same parent again (count 1, 0, 1)
    // does not collapse that parent.
    if (OldParent && OldParent->FCount == 0) OldParent->SetHasChildren(false);
    if (FParent) FParent->FHasChildren = true;
    if (Tree->FSortType != stNone) Tree->Resort(this);
    FOwner->FCacheIndex = -1;
    Tree->RowsChanged();
}

// ---------------------------------------------------------------------------------------------
// TTreeNodes

TTreeNodes::TTreeNodes(TCustomTreeView* AOwner) : FOwner(AOwner), FRoot(new TTreeNode(this)) {}

// Clear calls back into FOwner, so the tree view must still be usable here. FRoot is no table
// entry and was never marked as in the tree, so it is deleted separately.
TTreeNodes::~TTreeNodes() {
    Clear();
    delete FRoot;
}

HWND TTreeNodes::GetHandle() const { return FOwner->GetHandle(); }

TTreeNode* TTreeNodes::GetFirstNode() const noexcept { return FRoot->FFirstChild; }

TTreeNode* TTreeNodes::GetNode(HTREEITEM ItemId) const noexcept {
    const auto It = FTable.find(ItemId);
    return It == FTable.end() ? nullptr : It->second;
}

TTreeNode* TTreeNodes::GetItem(Integer Index) const {
    if (Index < 0 || Index >= FCount) ListIndexError(Index);
    // From the last node looked up when it is nearer than the start.
    TTreeNode* N = FRoot->FFirstChild;
    Integer At = 0;
    // The cached node serves any index at or after its own, so a loop counting upwards costs one
    // GetNext per call. After index 10, index 12 takes 2 steps, while index 9 starts over and
    // takes 9. Adding, moving or detaching a node sets FCacheIndex to -1, as the cached position
    // or pointer may no longer hold.
    if (FCacheIndex >= 0 && FCacheIndex <= Index) {
        N = FCacheNode;
        At = FCacheIndex;
    }
    for (; At < Index; ++At) N = N->GetNext();
    FCacheIndex = Index;
    FCacheNode = N;
    return N;
}

void TTreeNodes::CheckRelative(TTreeNode* Relative) const {
    if (Relative && (Relative->FOwner != this || !Relative->FInTree))
        throw ETreeViewError(Fmt(rtl::STreeOtherTree, {Relative->FText}));
}

TTreeNode* TTreeNodes::AddNew(TTreeNode* Relative, const String& S, void* Ptr, TNodeAttachMode Mode) {
    // Checked before CreateNode, so a bad Relative throws without leaving behind a new node that
    // nobody owns. AddNode repeats the check for callers that bring their own node.
    CheckRelative(Relative);
    return AddNode(FOwner->CreateNode(), Relative, S, Ptr, Mode);
}

TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const String& S, void* Ptr) { return AddNew(Sibling, S, Ptr, naAdd); }

TTreeNode* TTreeNodes::AddObjectFirst(TTreeNode* Sibling, const String& S, void* Ptr) {
    return AddNew(Sibling, S, Ptr, naAddFirst);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const String& S, void* Ptr) {
    return AddNew(Parent, S, Ptr, naAddChild);
}

TTreeNode* TTreeNodes::AddChildObjectFirst(TTreeNode* Parent, const String& S, void* Ptr) {
    return AddNew(Parent, S, Ptr, naAddChildFirst);
}

TTreeNode* TTreeNodes::InsertObject(TTreeNode* Sibling, const String& S, void* Ptr) { return AddNew(Sibling, S, Ptr, naInsert); }

// Takes a node made for this collection but not yet in it; a foreign or already linked node throws
// before anything is changed. Text and data are set before Link and Resort, since sorting may
// compare them.
TTreeNode* TTreeNodes::AddNode(TTreeNode* Node, TTreeNode* Relative, const String& S, void* Ptr, TNodeAttachMode Mode) {
    if (!Node) return nullptr;
    if (Node->FOwner != this) throw ETreeViewError(Fmt(rtl::STreeOtherTree, {Node->FText}));
    if (Node->FInTree) throw ETreeViewError(Fmt(rtl::STreeNodeInTree, {Node->FText}));
    CheckRelative(Relative);
    Node->FText = S;
    Node->FData = Ptr;
    Link(Node, Relative, Mode);
    if (Node->FParent) Node->FParent->FHasChildren = true;
    // Ids count up and are not given out again when a node goes, unlike memory addresses. A saved
    // id therefore cannot match a later node, which Expand, Collapse and DoExpand depend on.
    Node->FItemId = reinterpret_cast<HTREEITEM>(++FNextId);
    FTable.emplace(Node->FItemId, Node);
    Node->FInTree = true;
    ++FCount;
    FCacheIndex = -1;
    if (FOwner->FSortType != stNone) FOwner->Resort(Node);
    FOwner->RowsChanged();
    return Node;
}

// Turns the mode into a holder H and the sibling to stand before, then splices once for all modes.
// Null Before means append, so adding first to an empty list and inserting with no Relative both
// end up at the end. It does not touch the table, FInTree or the total count; AddNode does that.
void TTreeNodes::Link(TTreeNode* Node, TTreeNode* Relative, TNodeAttachMode Mode) {
    TTreeNode* H;
    TTreeNode* Before = nullptr;  // nil: at the end
    switch (Mode) {
        case naAdd: H = Holder(Relative ? Relative->FParent : nullptr); break;
        case naAddFirst:
            H = Holder(Relative ? Relative->FParent : nullptr);
            Before = H->FFirstChild;
            break;
        case naAddChild: H = Holder(Relative); break;
        case naAddChildFirst:
            H = Holder(Relative);
            Before = H->FFirstChild;
            break;
        case naInsert:
        default:
            H = Holder(Relative ? Relative->FParent : nullptr);
            Before = Relative;
            break;
    }
    // Top-level nodes hang in FRoot's child list but carry a null FParent, so walks up the tree
    // stop there and the hidden root is never handed out as a parent.
    Node->FParent = H == FRoot ? nullptr : H;
    Node->FNextSibling = Before;
    // Inserting X before B in the list A, B: X's previous becomes A, A's next becomes X and B's
    // previous becomes X. With no neighbour on a side, the holder's first or last pointer is set
    // instead.
    Node->FPrevSibling = Before ? Before->FPrevSibling : H->FLastChild;
    if (Node->FPrevSibling) Node->FPrevSibling->FNextSibling = Node;
    else H->FFirstChild = Node;
    if (Before) Before->FPrevSibling = Node;
    else H->FLastChild = Node;
    ++H->FCount;
}

// The holder is found from FParent, so the links are cleared only at the end. The node's own
// children stay attached, which lets MoveTo carry a whole branch.
void TTreeNodes::Unlink(TTreeNode* Node) {
    TTreeNode* H = Holder(Node->FParent);
    if (Node->FPrevSibling) Node->FPrevSibling->FNextSibling = Node->FNextSibling;
    else H->FFirstChild = Node->FNextSibling;
    if (Node->FNextSibling) Node->FNextSibling->FPrevSibling = Node->FPrevSibling;
    else H->FLastChild = Node->FPrevSibling;
    --H->FCount;
    Node->FParent = Node->FNextSibling = Node->FPrevSibling = nullptr;
}

void TTreeNodes::Detach(TTreeNode* Node) {
    // Set before any callback, so that Delete, DeleteChildren and Clear pass over this node if a
    // handler gets back to them.
    Node->FDeleting = true;
    const bool MovedSelection = FOwner->NodeGoing(Node);
    // Children go first, while this node is still linked and in the table; each runs through
    // Detach itself. The tree's Delete call that follows thus sees a node without children but
    // still in its place.
    Node->DeleteChildren();
    FOwner->Delete(Node);
    TTreeNode* Parent = Node->FParent;
    Unlink(Node);
    // Losing the last child clears the parent's mark and collapses it. A parent that is itself
    // being deleted is left alone, as it is emptying its children on purpose.
    if (Parent && Parent->FCount == 0 && !Parent->FDeleting) Parent->SetHasChildren(false);
    FTable.erase(Node->FItemId);
    Node->FInTree = false;
    --FCount;
    FCacheIndex = -1;
    FOwner->RowsChanged();
    // Reported last, when the links, table and count already describe the tree without the node.
    if (MovedSelection) FOwner->SelectionMoved();
}

void TTreeNodes::Delete(TTreeNode* Node) {
    if (Node && Node->FOwner == this) Node->Delete();
}

void TTreeNodes::Clear() {
    BeginUpdate();
    FOwner->FClearing = true;
    try {
        for (;;) {
            // Starts again from the last top-level node each time, as handlers may change the
            // list, and skips nodes whose deletion is already under way further up the call stack.
            TTreeNode* Node = FRoot->FLastChild;
            while (Node && Node->FDeleting) Node = Node->FPrevSibling;
            if (!Node) break;
            Node->Free();
        }
    } catch (...) {
        FOwner->FClearing = false;
        EndUpdate();
        throw;
    }
    FOwner->FClearing = false;
    EndUpdate();
}

void TTreeNodes::BeginUpdate() { ++FUpdateCount; }

void TTreeNodes::EndUpdate() {
    // Only the outermost EndUpdate reaches the tree; a call without a matching BeginUpdate is
    // ignored, so the count cannot go below zero.
    if (FUpdateCount == 0 || --FUpdateCount > 0) return;
    FOwner->UpdateEnded();
}

void TTreeNodes::Assign(TPersistent* Source) {
    auto* Nodes = dynamic_cast<TTreeNodes*>(Source);
    if (!Nodes) {
        TPersistent::Assign(Source);
        return;
    }
    if (Nodes == this) return;
    // The source is copied into records first and then takes the same route as loaded data,
    // through Build. The data pointers are copied as they are, so both trees refer to the same
    // objects.
    std::vector<TStoredNode> Stored;
    for (TTreeNode* N = Nodes->GetFirstNode(); N; N = N->GetNext())
        Stored.push_back({N->FImageIndex, N->FSelectedIndex, N->FStateIndex, N->FOverlayIndex, N->FData, N->FCount, N->FText});
    Build(Stored);
}

void TTreeNodes::Build(const std::vector<TStoredNode>& Stored) {
    BeginUpdate();
    try {
        // Clear has its own BeginUpdate and EndUpdate, but nested in this one it does not trigger
        // UpdateEnded; that waits until the new nodes are in.
        Clear();
        // Pre-order with each node's child count: a stack of the parents still taking children.
        std::vector<std::pair<TTreeNode*, Integer>> Open;
        for (const TStoredNode& S : Stored) {
            while (!Open.empty() && Open.back().second == 0) Open.pop_back();
            TTreeNode* Parent = Open.empty() ? nullptr : Open.back().first;
            // The parent's count drops before the node's own entry is pushed on top. With records
            // A(2), B(0), C(1), D(0): A is top-level and open for 2, B takes one, C takes the
            // other and opens for 1, D goes under C. A further record would pop C and A and become
            // top-level.
            if (!Open.empty()) --Open.back().second;
            TTreeNode* Node = AddChildObject(Parent, S.Text, S.Data);
            Node->FImageIndex = S.ImageIndex;
            Node->FSelectedIndex = S.SelectedIndex;
            Node->FStateIndex = S.StateIndex;
            Node->FOverlayIndex = S.OverlayIndex;
            if (S.Count > 0) Open.emplace_back(Node, S.Count);
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// The stored form: the number of top-level nodes (4 bytes), then each node before its children:
// the size of what follows (4 bytes), the image index, selected index, state index and overlay
// index, the data and the number of children (4 bytes each), the text's length in a byte (255 for
// 255 or more: the size tells the rest) and the text. Integers are little-endian.
namespace {

// A node's record after its size: six integers and the length byte, then the text.
constexpr Integer StoredFixedSize = 6 * 4 + 1;

void PutInt32(std::string& Out, Integer Value) {
    // Shifting is done on the unsigned value, so negative numbers have a defined byte pattern: -1
    // gives four FF bytes, and 300 gives 2C 01 00 00.
    const auto U = static_cast<Cardinal>(Value);
    for (int I = 0; I < 4; ++I) Out.push_back(static_cast<char>((U >> (8 * I)) & 0xFF));
}

Integer GetInt32(const std::string& In, std::size_t At) {
    Cardinal U = 0;
    // The cast to Byte matters where char is signed: a byte of 80 or more in hex would otherwise
    // widen to a negative number and fill the higher bits. The caller must have checked that four
    // bytes exist at At.
    for (int I = 0; I < 4; ++I) U |= static_cast<Cardinal>(static_cast<Byte>(In[At + I])) << (8 * I);
    return static_cast<Integer>(U);
}

}  // namespace

// The last argument says whether there is anything to store, so an empty collection writes no Data
// at all.
void TTreeNodes::DefineProperties(TFiler* Filer) {
    TPersistent::DefineProperties(Filer);
    Filer->DefineBinaryProperty("Data", TStreamProc::Bind<&TTreeNodes::ReadData>(this),
                                TStreamProc::Bind<&TTreeNodes::WriteData>(this), FCount > 0);
}

void TTreeNodes::WriteData(TStream* Stream) {
    std::string Out;
    // The root's own child count, not the collection's total FCount: deeper nodes are accounted
    // for by the child counts in their parents' records.
    PutInt32(Out, FRoot->FCount);
    for (TTreeNode* N = GetFirstNode(); N; N = N->GetNext()) {
        // The size excludes its own four bytes. For the text "abc" it is 25 + 3 = 28, and the
        // record takes 32 bytes in the stream.
        PutInt32(Out, StoredFixedSize + static_cast<Integer>(N->FText.size()));
        PutInt32(Out, N->FImageIndex);
        PutInt32(Out, N->FSelectedIndex);
        PutInt32(Out, N->FStateIndex);
        PutInt32(Out, N->FOverlayIndex);
        PutInt32(Out, static_cast<Integer>(reinterpret_cast<std::uintptr_t>(N->FData)));
        PutInt32(Out, N->FCount);
        Out.push_back(static_cast<char>(std::min<std::size_t>(N->FText.size(), 255)));
        Out += N->FText;
    }
    Stream->WriteBuffer(Out.data(), static_cast<Integer>(Out.size()));
}

void TTreeNodes::ReadData(TStream* Stream) {
    const Integer Size = Stream->GetSize() - Stream->GetPosition();
    std::string In(static_cast<std::size_t>(std::max(Size, 0)), '\0');
    if (Size > 0) Stream->ReadBuffer(In.data(), Size);
    // Need throws unless Count bytes are present from At on; it has to come before each group of
    // reads, because GetInt32 does not check.
    auto Need = [&](std::size_t At, std::size_t Count) {
        if (At + Count > In.size())
            throw ETreeViewError(Fmt(rtl::STreeDataEnds, {IntToStr(static_cast<Int64>(In.size())), IntToStr(static_cast<Int64>(At + Count))}));
    };
    // Everything is read and checked before the tree changes. Each node takes bytes of its own,
    // so a count too large for the data ends early rather than running on.
    std::vector<TStoredNode> Stored;
    std::size_t At = 0;
    Need(At, 4);
    Integer Pending = GetInt32(In, At);  // nodes still to come
    At += 4;
    if (Pending < 0) throw ETreeViewError(Fmt(rtl::STreeDataCount, {IntToStr(Pending)}));
    while (Pending > 0) {
        Need(At, 4);
        const Integer NodeSize = GetInt32(In, At);
        if (NodeSize < StoredFixedSize)
            throw ETreeViewError(Fmt(rtl::STreeDataNodeSize, {IntToStr(static_cast<Int64>(At)), IntToStr(NodeSize)}));
        // One check covers the fixed fields and the text, so the reads below stay inside the data.
        // NodeSize is at least 25 here, so the conversion to an unsigned size cannot meet a
        // negative number.
        Need(At + 4, static_cast<std::size_t>(NodeSize));
        TStoredNode S;
        S.ImageIndex = GetInt32(In, At + 4);
        S.SelectedIndex = GetInt32(In, At + 8);
        S.StateIndex = GetInt32(In, At + 12);
        S.OverlayIndex = GetInt32(In, At + 16);
        // Going through Cardinal widens with zeros: a stored value with its top bit set does not
        // become a pointer with all its upper bits set on a 64-bit build.
        S.Data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(static_cast<Cardinal>(GetInt32(In, At + 20))));
        S.Count = GetInt32(In, At + 24);
        const auto TextLength = static_cast<std::size_t>(NodeSize - StoredFixedSize);
        const auto LengthByte = static_cast<Byte>(In[At + 28]);
        if (S.Count < 0) throw ETreeViewError(Fmt(rtl::STreeDataCount, {IntToStr(S.Count)}));
        // The two lengths must agree: 3 characters need a byte of 3, 300 need 255. The text is
        // then taken by the length from the size, as the byte alone cannot tell 255 from more.
        if (LengthByte != std::min<std::size_t>(TextLength, 255))
            throw ETreeViewError(Fmt(rtl::STreeDataNodeSize, {IntToStr(static_cast<Int64>(At)), IntToStr(NodeSize)}));
        S.Text = In.substr(At + 29, TextLength);
        At += 4 + static_cast<std::size_t>(NodeSize);
        // This node is done and its children are added to the wait. One top-level node with two
        // leaf children runs 1, 2, 1, 0, and the loop ends exactly after the last leaf.
        Pending += S.Count - 1;
        Stored.push_back(std::move(S));
    }
    // Bytes left over mean that the counts and the data disagree, so the load is refused as a
    // whole instead of building a partial tree.
    if (At != In.size())
        throw ETreeViewError(Fmt(rtl::STreeDataExtra, {IntToStr(static_cast<Int64>(At)), IntToStr(static_cast<Int64>(In.size()))}));
    Build(Stored);
}
