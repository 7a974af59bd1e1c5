// The tree view: its rows, painting, the mouse and the keys, selection, expansion, label editing,
// sorting and the nodes as text.
#include "platform/comctrls_treeview.h"

#include <algorithm>

#include "platform/comctrls_itemtip.h"
#include "platform/comctrls_labeledit.h"
#include "platform/gdi.h"
#include "platform/graphics.h"
#include "platform/imglist.h"
#include "platform/stdctrls.h"
#include "platform/streams.h"
#include "platform/theme.h"

namespace {

// The timers of the tree's window.
constexpr std::uintptr_t ChangeTimer = 1;  // OnChange after ChangeDelay
constexpr std::uintptr_t EditTimer = 2;    // a slow second click on the selected label edits it
constexpr std::uintptr_t TipTimer = 3;     // the mouse rests on a label the client area cuts
constexpr Integer TextPadding = 2;        // room left and right of a label's text
constexpr Integer ButtonSize = 9;         // the +/- square
constexpr Integer WheelRows = 3;
constexpr Word VK_F2 = VK_F1 + 1;

// Merges, so that any answer of a compare handler, however inconsistent, orders the nodes
// without reaching outside the list.
template <class Less>
void MergeSort(std::vector<TTreeNode*>& Items, Less IsLess) {
    // Each pass merges neighbouring runs from Items into this buffer of the same size, then the
    // two vectors trade contents, so the result of a pass is what the next one reads.
    std::vector<TTreeNode*> Scratch(Items.size());
    // Runs of one item are sorted by nature, and each pass doubles the run length. Five nodes take
    // three passes, with widths 1, 2 and 4; lists of none or one skip the loop.
    for (std::size_t Width = 1; Width < Items.size(); Width *= 2) {
        for (std::size_t Lo = 0; Lo < Items.size(); Lo += 2 * Width) {
            // Both ends are cut to the list's length, so a short last run stays in bounds. With
            // five items, Width 2 and Lo 4, Mid and Hi are both 5: the right run is empty and the
            // last item is copied over as it is.
            const std::size_t Mid = std::min(Lo + Width, Items.size()), Hi = std::min(Lo + 2 * Width, Items.size());
            // An item of the right run goes first only when it is strictly less than the left one,
            // so equal nodes keep the order they had. SortChildren relies on this.
            std::size_t A = Lo, B = Mid, Out = Lo;
            while (A < Mid && B < Hi) Scratch[Out++] = IsLess(Items[B], Items[A]) ? Items[B++] : Items[A++];
            while (A < Mid) Scratch[Out++] = Items[A++];
            while (B < Hi) Scratch[Out++] = Items[B++];
        }
        Items.swap(Scratch);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Making and publishing

TCustomTreeView::TCustomTreeView(TComponent* AOwner) : TWinControl(AOwner) {
    FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
    FColor = clWindow;
    FParentColor = false;
    FTabStop = true;
    auto* Canvas = new TControlCanvas();
    Canvas->SetControl(this);
    FCanvas = Canvas;
    FTreeNodes = new TTreeNodes(this);
    FImageChangeLink = new TChangeLink();
    // Both image lists report to the same handler, because either of them can change the row
    // height and the place where a label starts.
    FImageChangeLink->SetOnChange(TNotifyEvent::Bind<&TCustomTreeView::ImagesChanged>(this));
    FStateChangeLink = new TChangeLink();
    FStateChangeLink->SetOnChange(TNotifyEvent::Bind<&TCustomTreeView::ImagesChanged>(this));
    FLabelEditor = std::make_unique<TLabelEditor>(this);
    FTip = std::make_unique<TItemTip>(this, TipTimer);
    FLabelEditor->SetOnDone(TLabelEditDoneEvent::Bind<&TCustomTreeView::EditDone>(this));
    SetBounds(0, 0, 121, 97);
}

TCustomTreeView::~TCustomTreeView() {
    Destroying();
    // The tip goes first. HideToolTip and NodeGoing test FTip for null, so the steps below may
    // still reach them.
    FTip.reset();
    // Cleared before the editor goes, so that EditDone, should it still be called, finds no node
    // to write a text into.
    FEditNode = nullptr;
    FLabelEditor.reset();  // silently: the tree is going
    // While an update is open, RowsChanged and NodeChanged return before asking for a paint, so
    // the nodes can go one after another without the window being touched for each.
    FTreeNodes->BeginUpdate();
    delete FTreeNodes;
    // RowsChanged and Layout test this pointer for null, which makes them harmless during the rest
    // of the teardown.
    FTreeNodes = nullptr;
    // ReplaceImageList is called directly and not through SetImages, which would run ImagesChanged
    // on a tree whose nodes are gone. The links are deleted only after both lists have been
    // replaced by null.
    ReplaceImageList(this, FImages, nullptr, FImageChangeLink);
    ReplaceImageList(this, FStateImages, nullptr, FStateChangeLink);
    delete FImageChangeLink;
    delete FStateChangeLink;
    // The canvas lets go of its device context while the window still exists; the canvas object
    // itself outlives the window and is deleted last.
    FCanvas->FreeHandle();
    if (FHandle) DestroyHandle();
    delete FCanvas;
    FCanvas = nullptr;
}

void TCustomTreeView::Publish(TClassBuilder<TCustomTreeView>& c) {
    c.Message<WM_VSCROLL, &TCustomTreeView::WMVScroll>();
    c.Message<WM_HSCROLL, &TCustomTreeView::WMHScroll>();
    c.Message<WM_SIZE, &TCustomTreeView::WMSize>();
    c.Message<WM_GETDLGCODE, &TCustomTreeView::WMGetDlgCode>();
    c.Message<WM_TIMER, &TCustomTreeView::WMTimer>();
    c.Message<CM_FONTCHANGED, &TCustomTreeView::CMFontChanged>();
    c.Message<WM_MOUSELEAVE, &TCustomTreeView::WMMouseLeave>();
}

void TTreeView::Publish(TClassBuilder<TTreeView>& c) {
    PublishInherited(c, igAlign | igOwnColor | igCtl3D | igFont | igTabStop | igClick | igDblClick | igFocusEvents |
                            igKeyEvents | igMouseEvents);
    c.Property<&TTreeView::GetAutoExpand, &TTreeView::SetAutoExpand>("AutoExpand").Default(false);
    c.Property<&TTreeView::GetBorderStyle, &TTreeView::SetBorderStyle>("BorderStyle").Default(bsSingle);
    c.Property<&TTreeView::GetBorderWidth, &TTreeView::SetBorderWidth>("BorderWidth").Default(0);
    c.Property<&TTreeView::GetChangeDelay, &TTreeView::SetChangeDelay>("ChangeDelay").Default(0);
    c.Property<&TTreeView::GetHideSelection, &TTreeView::SetHideSelection>("HideSelection").Default(true);
    c.Property<&TTreeView::GetHotTrack, &TTreeView::SetHotTrack>("HotTrack").Default(false);
    c.Property<&TTreeView::GetImages, &TTreeView::SetImages>("Images");
    c.Property<&TTreeView::GetIndent, &TTreeView::SetIndent>("Indent").Default(19);
    c.Property<&TTreeView::GetReadOnly, &TTreeView::SetReadOnly>("ReadOnly").Default(false);
    c.Property<&TTreeView::GetRightClickSelect, &TTreeView::SetRightClickSelect>("RightClickSelect").Default(false);
    c.Property<&TTreeView::GetRowSelect, &TTreeView::SetRowSelect>("RowSelect").Default(false);
    c.Property<&TTreeView::GetShowButtons, &TTreeView::SetShowButtons>("ShowButtons").Default(true);
    c.Property<&TTreeView::GetShowLines, &TTreeView::SetShowLines>("ShowLines").Default(true);
    c.Property<&TTreeView::GetShowRoot, &TTreeView::SetShowRoot>("ShowRoot").Default(true);
    c.Property<&TTreeView::GetSortType, &TTreeView::SetSortType>("SortType").Default(stNone);
    c.Property<&TTreeView::GetStateImages, &TTreeView::SetStateImages>("StateImages");
    c.Property<&TTreeView::GetToolTips, &TTreeView::SetToolTips>("ToolTips").Default(true);
    c.Property<&TTreeView::GetItems, &TTreeView::SetItems>("Items");
    c.Property<&TTreeView::GetOnAdvancedCustomDraw, &TTreeView::SetOnAdvancedCustomDraw>("OnAdvancedCustomDraw");
    c.Property<&TTreeView::GetOnAdvancedCustomDrawItem, &TTreeView::SetOnAdvancedCustomDrawItem>("OnAdvancedCustomDrawItem");
    c.Property<&TTreeView::GetOnChange, &TTreeView::SetOnChange>("OnChange");
    c.Property<&TTreeView::GetOnChanging, &TTreeView::SetOnChanging>("OnChanging");
    c.Property<&TTreeView::GetOnCollapsed, &TTreeView::SetOnCollapsed>("OnCollapsed");
    c.Property<&TTreeView::GetOnCollapsing, &TTreeView::SetOnCollapsing>("OnCollapsing");
    c.Property<&TTreeView::GetOnCompare, &TTreeView::SetOnCompare>("OnCompare");
    c.Property<&TTreeView::GetOnCustomDraw, &TTreeView::SetOnCustomDraw>("OnCustomDraw");
    c.Property<&TTreeView::GetOnCustomDrawItem, &TTreeView::SetOnCustomDrawItem>("OnCustomDrawItem");
    c.Property<&TTreeView::GetOnDeletion, &TTreeView::SetOnDeletion>("OnDeletion");
    c.Property<&TTreeView::GetOnEdited, &TTreeView::SetOnEdited>("OnEdited");
    c.Property<&TTreeView::GetOnEditing, &TTreeView::SetOnEditing>("OnEditing");
    c.Property<&TTreeView::GetOnExpanding, &TTreeView::SetOnExpanding>("OnExpanding");
    c.Property<&TTreeView::GetOnExpanded, &TTreeView::SetOnExpanded>("OnExpanded");
    c.Property<&TTreeView::GetOnGetImageIndex, &TTreeView::SetOnGetImageIndex>("OnGetImageIndex");
    c.Property<&TTreeView::GetOnGetSelectedIndex, &TTreeView::SetOnGetSelectedIndex>("OnGetSelectedIndex");
}

TCanvas* TCustomTreeView::GetCanvas() const noexcept { return FCanvas; }

TTreeNode* TCustomTreeView::CreateNode() { return new TTreeNode(FTreeNodes); }

// Assigning goes through Assign and does not adopt the pointer, so FTreeNodes stays the same
// object for the tree's whole life and the caller keeps Value.
void TCustomTreeView::SetItems(TTreeNodes* Value) { FTreeNodes->Assign(Value); }

void TCustomTreeView::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    if (FBorderStyle == bsSingle) Params.Style |= WS_BORDER;
}

void TCustomTreeView::CreateWnd() {
    TWinControl::CreateWnd();
    // UpdateScrollBars does nothing without a window handle, so nodes added before the window
    // existed get their scroll bars here.
    UpdateScrollBars();
}

void TCustomTreeView::Loaded() {
    TWinControl::Loaded();
    RowsChanged();
}

void TCustomTreeView::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // A list being removed must not stay in the field, since ItemHeight, LayoutOf and DrawNode use
    // it. Going through the setter also measures the rows again without it.
    if (AComponent == FImages) SetImages(nullptr);
    if (AComponent == FStateImages) SetStateImages(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Properties

void TCustomTreeView::SetBorderStyle(TBorderStyle Value) {
    if (Value == FBorderStyle) return;
    FBorderStyle = Value;
    // CreateParams turns the border into a window style, so the window is made anew for the change
    // to show.
    RecreateWnd();
}

void TCustomTreeView::SetChangeDelay(Integer Value) {
    if (Value < 0) throw EInvalidOperation(Fmt(rtl::SListValueTooSmall, {"ChangeDelay", GetName(), "0", IntToStr(Value)}));
    // A change already waiting on its timer keeps the old delay; the new value counts from the
    // next time SelectionMoved sets the timer.
    FChangeDelay = Value;
}

void TCustomTreeView::SetIndent(Integer Value) {
    // The indent is also the horizontal scroll step and the smallest page in WMHScroll, so zero
    // would leave those commands without effect.
    if (Value < 1) throw EInvalidOperation(Fmt(rtl::SListValueTooSmall, {"Indent", GetName(), "1", IntToStr(Value)}));
    if (Value == FIndent) return;
    FIndent = Value;
    RowsChanged();
}

void TCustomTreeView::SetHideSelection(bool Value) {
    if (Value == FHideSelection) return;
    FHideSelection = Value;
    // Only colours depend on this property, not the place of a row or label, so a repaint is
    // enough and the layout stays valid.
    Invalidate();
}

void TCustomTreeView::SetHotTrack(bool Value) {
    if (Value == FHotTrack) return;
    FHotTrack = Value;
    // MouseMove stops updating the hot node once tracking is off, so a node left here would keep
    // its underline.
    FHotNode = nullptr;
    Invalidate();
}

void TCustomTreeView::SetRowSelect(bool Value) {
    if (Value == FRowSelect) return;
    FRowSelect = Value;
    Invalidate();
}

void TCustomTreeView::SetShowButtons(bool Value) {
    if (Value == FShowButtons) return;
    FShowButtons = Value;
    RowsChanged();
}

void TCustomTreeView::SetShowLines(bool Value) {
    if (Value == FShowLines) return;
    FShowLines = Value;
    RowsChanged();
}

void TCustomTreeView::SetShowRoot(bool Value) {
    if (Value == FShowRoot) return;
    FShowRoot = Value;
    RowsChanged();
}

void TCustomTreeView::SetSortType(TSortType Value) {
    if (Value == FSortType) return;
    FSortType = Value;
    // Turning sorting off leaves the nodes in their present order. Inside an update AlphaSort only
    // notes the wish, and UpdateEnded does the work.
    if (Value != stNone) AlphaSort(true);
}

void TCustomTreeView::SetImages(TCustomImageList* Value) {
    if (ReplaceImageList(this, FImages, Value, FImageChangeLink)) ImagesChanged(this);
}

void TCustomTreeView::SetStateImages(TCustomImageList* Value) {
    if (ReplaceImageList(this, FStateImages, Value, FStateChangeLink)) ImagesChanged(this);
}

void TCustomTreeView::ImagesChanged(TObject*) {
    // Zero means not measured yet. ItemHeight works the height out again at its next call, with
    // the new image sizes.
    FItemHeight = 0;
    RowsChanged();
}

// A node of another tree (or none) is refused: it could only come from a mistake.
void TCustomTreeView::CheckOwnNode(TTreeNode* Node) const {
    // The owner alone is not enough: a node made by this tree but not linked into it has no row,
    // so it is refused as well. Null passes and stands for no node.
    if (Node && (Node->FOwner != FTreeNodes || !Node->FInTree))
        throw ETreeViewError(Fmt(rtl::STreeOtherTree, {Node->FText}));
}

void TCustomTreeView::SetDropTarget(TTreeNode* Value) {
    CheckOwnNode(Value);
    if (Value == FDropTarget) return;
    FDropTarget = Value;
    Invalidate();
}

void TCustomTreeView::SetSelected(TTreeNode* Value) {
    CheckOwnNode(Value);
    Select(Value);
}

TTreeNode* TCustomTreeView::GetTopItem() {
    Layout();
    const auto& R = Rows();
    // In an empty tree FTopRow is 0 and the list has no entry 0, so the answer is null.
    return FTopRow < static_cast<Integer>(R.size()) ? R[static_cast<std::size_t>(FTopRow)] : nullptr;
}

void TCustomTreeView::SetTopItem(TTreeNode* Value) {
    CheckOwnNode(Value);
    if (!Value) return;
    // A node under a collapsed parent has row -1, and the request is then dropped; unlike
    // MakeNodeVisible, this opens no parents.
    if (const Integer Row = RowOf(Value); Row >= 0) SetTopRow(Row);
}

bool TCustomTreeView::IsEditing() const noexcept { return FLabelEditor && FLabelEditor->Editing(); }

// ---------------------------------------------------------------------------------------------
// The hooks and their events

bool TCustomTreeView::CanChange(TTreeNode* Node) {
    // The answer starts as yes, so the change goes ahead unless a handler clears it. CanExpand,
    // CanCollapse and CanEdit work the same way.
    bool Allow = true;
    Fire(FOnChanging, this, Node, Allow);
    return Allow;
}

void TCustomTreeView::Change(TTreeNode* Node) { Fire(FOnChange, this, Node); }

bool TCustomTreeView::CanExpand(TTreeNode* Node) {
    bool Allow = true;
    Fire(FOnExpanding, this, Node, Allow);
    return Allow;
}

void TCustomTreeView::Expand(TTreeNode* Node) { Fire(FOnExpanded, this, Node); }

bool TCustomTreeView::CanCollapse(TTreeNode* Node) {
    bool Allow = true;
    Fire(FOnCollapsing, this, Node, Allow);
    return Allow;
}

void TCustomTreeView::Collapse(TTreeNode* Node) { Fire(FOnCollapsed, this, Node); }

bool TCustomTreeView::CanEdit(TTreeNode* Node) {
    bool Allow = true;
    Fire(FOnEditing, this, Node, Allow);
    return Allow;
}

void TCustomTreeView::Edit(TTreeNode* Node, String& S) { Fire(FOnEdited, this, Node, S); }

void TCustomTreeView::Delete(TTreeNode* Node) { Fire(FOnDeletion, this, Node); }

// ---------------------------------------------------------------------------------------------
// Selection

void TCustomTreeView::Select(TTreeNode* Node) {
    if (Node == FSelected) return;
    // The id is read before the handler runs, because the handler may delete the node. Afterwards
    // the id is looked up and only the pointers are compared, so a dead node is not read. The same
    // pattern guards the other places in the tree where handlers run.
    const HTREEITEM Id = Node ? Node->FItemId : nullptr;
    if (!CanChange(Node)) return;
    if (Node && FTreeNodes->GetNode(Id) != Node) return;  // the handler deleted it
    // The field is set before the node is scrolled into sight, since opening its parents can run
    // handlers, and these should see the new selection. If one of them deletes the node, NodeGoing
    // moves FSelected on and SelectionMoved reports what is selected by then.
    FSelected = Node;
    Invalidate();
    if (Node) MakeNodeVisible(Node);
    SelectionMoved();
}

// OnChange, at once or ChangeDelay after the last change (whatever is selected then).
void TCustomTreeView::SelectionMoved() {
    if (Destroying()) return;
    if (FChangeDelay > 0 && HandleAllocated()) {
        FChangePending = true;
        // Setting a timer with the same id restarts it. With a delay of 200 ms and moves at 0 and
        // 150 ms, OnChange fires once, about 350 ms after the first move.
        SetTimer(FHandle, ChangeTimer, static_cast<Cardinal>(FChangeDelay));
        return;
    }
    Change(FSelected);
}

void TCustomTreeView::ChangeTimerFired() {
    // A window timer goes on repeating until killed. The pending flag is dropped before Change
    // runs, so a handler that selects another node can set up a new delayed event.
    KillTimer(FHandle, ChangeTimer);
    if (!FChangePending) return;
    FChangePending = false;
    Change(FSelected);
}

// A node and its subtree are going: whatever pointed into it lets go. Gives whether the
// selection moved to a neighbour (told once the node is gone).
bool TCustomTreeView::NodeGoing(TTreeNode* Node) {
    auto Inside = [Node](TTreeNode* N) { return N && (N == Node || N->HasAsParent(Node)); };
    if (Inside(FEditNode)) {
        // Cleared before the editor is cancelled, so EditDone finds no node and leaves the dying
        // one alone.
        FEditNode = nullptr;
        FLabelEditor->End(true);
    }
    if (Inside(FHotNode)) FHotNode = nullptr;
    // The tip stores a node's id and not its pointer, so the id is turned back into a node before
    // it can be tested against the subtree.
    if (FTip && Inside(FTreeNodes->GetNode(reinterpret_cast<HTREEITEM>(FTip->Item())))) FTip->Hide();
    if (Inside(FDropTarget)) FDropTarget = nullptr;
    if (Inside(FClickNode)) {
        FClickNode = nullptr;
        if (HandleAllocated()) KillTimer(FHandle, EditTimer);
    }
    if (!Inside(FSelected)) return false;
    // When the whole tree is being cleared or destroyed, every neighbour is going too, so the
    // selection becomes empty instead of hopping from node to node.
    if (FClearing || Destroying()) {
        FSelected = nullptr;
        return false;
    }
    // The heir is the next sibling, else the previous one, else the parent, passing over nodes
    // already being deleted. Of A, B and C, deleting B selects C; deleting C selects B, and
    // deleting an only child selects its parent.
    TTreeNode* Next = Node->FNextSibling;
    while (Next && Next->FDeleting) Next = Next->FNextSibling;
    TTreeNode* Prev = Node->FPrevSibling;
    while (Prev && Prev->FDeleting) Prev = Prev->FPrevSibling;
    TTreeNode* Parent = Node->FParent && !Node->FParent->FDeleting ? Node->FParent : nullptr;
    FSelected = Next ? Next : Prev ? Prev : Parent;
    // OnChange is not fired here, as the node still exists. The caller must pass the news on after
    // the removal.
    return true;
}

// A collapse hides the selection inside it: the collapsed node takes it.
void TCustomTreeView::Collapsed(TTreeNode* Node) {
    if (FSelected && FSelected->HasAsParent(Node)) {
        // OnChanging is not asked, because the collapse has already happened and the hidden node
        // cannot stay selected. OnChange still follows through SelectionMoved.
        FSelected = Node;
        SelectionMoved();
    }
}

// ---------------------------------------------------------------------------------------------
// Rows and layout

const std::vector<TTreeNode*>& TCustomTreeView::Rows() {
    if (FRowsValid) return FRows;
    FRows.clear();
    // The nodes are walked in display order without recursion, so deep trees cost no stack. The
    // returned reference is to the cached list, which a later call rebuilds after a change; code
    // that runs handlers must not rely on its contents.
    for (TTreeNode* N = FTreeNodes->GetFirstNode(); N;) {
        // RowOf reads this number back, which spares it a search. It holds only while FRowsValid
        // does.
        N->FRow = static_cast<Integer>(FRows.size());
        FRows.push_back(N);
        if (N->FExpanded && N->FFirstChild) {
            N = N->FFirstChild;
            continue;
        }
        while (N && !N->FNextSibling) N = N->FParent;
        // The climb above stops at the nearest node that has a next sibling, or at null past the
        // top level, which ends the walk. With A open over A1 and followed by B, the rows are A 0,
        // A1 1, B 2: from A1 the climb reaches A, whose next is B.
        if (N) N = N->FNextSibling;
    }
    FRowsValid = true;
    return FRows;
}

Integer TCustomTreeView::RowOf(const TTreeNode* Node) {
    if (!Node || !Node->GetIsVisible()) return -1;
    // FRow may be stale after a change, so the list is brought up to date before the number is
    // read. Null and hidden nodes have answered -1 by now.
    Rows();
    return Node->FRow;
}

// A change marks the rows stale and asks for a paint; the rows are laid out again, the top row
// clamped and the scroll bars set once, before the rows are next used (Layout), so adding nodes
// one by one costs no walk of the tree each.
void TCustomTreeView::RowsChanged() {
    FRowsValid = false;
    FWidest = -1;
    FLayoutPending = true;
    // During an update nothing is painted for each change; the flags above are set all the same,
    // and UpdateEnded asks for the paint.
    if (FTreeNodes == nullptr || FTreeNodes->Updating() || Destroying()) return;
    Invalidate();
}

void TCustomTreeView::NodeChanged(TTreeNode*) {
    // The cached rows stay valid, since a changed node keeps its place. Only the widest label and
    // the scroll bars have to be worked out again.
    FWidest = -1;
    FLayoutPending = true;
    if (FTreeNodes->Updating() || Destroying()) return;
    Invalidate();
}

void TCustomTreeView::Layout() {
    if (!FLayoutPending || !FTreeNodes || FTreeNodes->Updating() || Destroying()) return;
    // Lowered first, because SetTopRow asks for LastTopRow, which calls VisibleRows and so comes
    // back here. A raised flag would make that go round without end.
    FLayoutPending = false;
    // Passing the present value is not idle: SetTopRow clamps it to the new number of rows. The
    // scroll bars are set separately below, because SetTopRow returns early when the value stays
    // the same.
    SetTopRow(FTopRow);
    UpdateScrollBars();
}

void TCustomTreeView::UpdateEnded() {
    if (FNeedsSort) {
        // The update must be over by now, as SortChildren would otherwise just raise the flag
        // again. Sorting comes before the layout, so the rows are built once, in their final
        // order.
        FNeedsSort = false;
        SortChildren(FTreeNodes->FRoot, nullptr, 0, true);
    }
    RowsChanged();
    Layout();
}

Integer TCustomTreeView::ItemHeight() {
    if (FItemHeight > 0) return FItemHeight;
    // The tallest of text and images wins. A font height of 13 gives 16, a 16 pixel image gives
    // 17, so the rows are 17 pixels high.
    Integer H = FontMetrics(FFont->LogFont()).tmHeight + 3;
    if (FImages) H = std::max(H, FImages->GetHeight() + 1);
    if (FStateImages) H = std::max(H, FStateImages->GetHeight() + 1);
    FItemHeight = H;
    return H;
}

Integer TCustomTreeView::VisibleRows() {
    Layout();
    // Counts whole rows only: 100 pixels at 17 each give 5. At least 1 is returned, so paging and
    // scrolling still move in a very low window.
    return std::max<Integer>(GetClientRect().Height() / ItemHeight(), 1);
}

Integer TCustomTreeView::LastTopRow() {
    // The top row that puts the last node at the bottom: 20 rows with 5 in sight give 15. When
    // everything fits the answer is 0.
    return std::max<Integer>(static_cast<Integer>(Rows().size()) - VisibleRows(), 0);
}

void TCustomTreeView::SetTopRow(Integer Value) {
    Value = std::clamp(Value, 0, LastTopRow());
    if (Value == FTopRow) return;
    // False keeps the typed text, so scrolling accepts the edit and does not throw it away.
    if (IsEditing()) FLabelEditor->End(false);  // the label it lay over moves away
    HideToolTip();
    FTopRow = Value;
    UpdateScrollBars();
    Invalidate();
}

void TCustomTreeView::SetScrollX(Integer Value) {
    // The farthest offset shows the right end of the widest row: a tree 300 wide in a client area
    // of 200 scrolls to 100 at most, and a tree that fits stays at 0.
    Value = std::clamp(Value, 0, std::max(TreeWidth() - GetClientRect().Width(), 0));
    if (Value == FScrollX) return;
    if (IsEditing()) FLabelEditor->End(false);
    HideToolTip();
    FScrollX = Value;
    UpdateScrollBars();
    Invalidate();
}

TCustomTreeView::TNodeLayout TCustomTreeView::LayoutOf(TTreeNode* Node) {
    // The first level gets a column of its own only if there are lines or buttons to put in it.
    const Integer RootColumns = FShowRoot && (FShowLines || FShowButtons) ? 1 : 0;
    const Integer Columns = Node->GetLevel() + RootColumns;
    TNodeLayout L;
    // With an indent of 19, no scrolling and a root column, a top node has Column 0, IndentLeft 2
    // and StateLeft 21; a 16 pixel image then puts the text at 38. Without the root column, Column
    // is -1 and the text starts at 2 plus any images.
    L.Column = Columns - 1;
    L.IndentLeft = L.Column * FIndent + TextPadding - FScrollX;
    Integer X = Columns * FIndent + TextPadding - FScrollX;
    L.StateLeft = X;
    if (FStateImages) X += FStateImages->GetWidth();
    // Without a list the matching span is empty, its left edge being equal to the next one.
    // GetHitTestInfoAt relies on this and needs no test of its own for missing images.
    L.ImageLeft = X;
    if (FImages) X += FImages->GetWidth() + 1;
    L.TextLeft = X;
    L.TextRight = X + FontTextExtent(FFont->LogFont(), Node->FText).cx + 2 * TextPadding;
    return L;
}

Integer TCustomTreeView::TreeWidth() {
    if (FWidest >= 0) return FWidest;
    Integer W = 0;
    // LayoutOf subtracts the scroll offset, so it is set to zero while measuring; otherwise the
    // width would shrink as the tree is scrolled. Every shown row's text is measured, which is why
    // the result is kept in FWidest.
    const Integer Scroll = std::exchange(FScrollX, 0);
    for (TTreeNode* N : Rows()) W = std::max(W, LayoutOf(N).TextRight);
    FScrollX = Scroll;
    FWidest = W + TextPadding;
    return FWidest;
}

TRect TCustomTreeView::NodeRect(TTreeNode* Node, bool TextOnly) {
    Layout();
    const Integer Row = RowOf(Node);
    if (Row < 0) return {};
    // The result may lie above or below the client area, since rows out of sight get a rectangle
    // too. A hidden node gets an empty one.
    const Integer Top = (Row - FTopRow) * ItemHeight();
    if (!TextOnly) return Rect(0, Top, GetClientRect().Width(), Top + ItemHeight());
    const TNodeLayout L = LayoutOf(Node);
    return Rect(L.TextLeft, Top, L.TextRight, Top + ItemHeight());
}

void TCustomTreeView::MakeNodeVisible(TTreeNode* Node) {
    // Opening a parent can run handlers that delete the node, so its id is kept and checked after
    // each step.
    const HTREEITEM Id = Node->FItemId;
    // Parents first, outermost first, each asked as an expansion by code would be.
    std::vector<TTreeNode*> Parents;
    for (TTreeNode* P = Node->FParent; P; P = P->FParent) Parents.push_back(P);
    for (auto It = Parents.rbegin(); It != Parents.rend(); ++It) {
        if (!(*It)->FExpanded) (*It)->Expand(false);
        if (FTreeNodes->GetNode(Id) != Node) return;
    }
    const Integer Row = RowOf(Node);
    // A handler may have refused to open a parent. The node then still has no row, and there is
    // nothing to scroll to.
    if (Row < 0) return;
    // The view moves as little as possible. A row above becomes the top row; one below becomes the
    // bottom row, so row 12 with 5 rows in sight sets the top to 8 and shows 8 to 12.
    if (Row < FTopRow) SetTopRow(Row);
    else if (Row >= FTopRow + VisibleRows()) SetTopRow(Row - VisibleRows() + 1);
}

void TCustomTreeView::UpdateScrollBars() {
    // Showing or hiding a scroll bar resizes the client area, and the WM_SIZE that follows leads
    // back here through WMSize. FScrolling cuts off that inner call.
    if (!HandleAllocated() || FScrolling || FTreeNodes->Updating()) return;
    FScrolling = true;
    try {
        const TRect R = GetClientRect();
        const auto Count = static_cast<Integer>(Rows().size());
        const bool NeedV = Count * ItemHeight() > R.Height();
        ShowScrollBar(FHandle, SB_VERT, NeedV);
        if (NeedV) {
            TScrollInfo Info;
            Info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            // Windows lets the thumb go up to nMax - nPage + 1. For 20 rows and a page of 5 that
            // is 19 - 5 + 1 = 15, the same limit LastTopRow gives.
            Info.nMax = Count - 1;
            Info.nPage = static_cast<Cardinal>(VisibleRows());
            Info.nPos = FTopRow;
            SetScrollInfo(FHandle, SB_VERT, Info, true);
        }
        const Integer Width = TreeWidth();
        // The client width is read again here because a vertical bar shown just above has made it
        // narrower.
        const bool NeedH = Width > GetClientRect().Width();
        ShowScrollBar(FHandle, SB_HORZ, NeedH);
        if (NeedH) {
            TScrollInfo Info;
            Info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            Info.nMax = Width - 1;
            Info.nPage = static_cast<Cardinal>(GetClientRect().Width());
            Info.nPos = FScrollX;
            SetScrollInfo(FHandle, SB_HORZ, Info, true);
        } else {
            FScrollX = 0;
        }
    } catch (...) {
        // Without this reset an exception would leave the guard up, and the scroll bars would not
        // be updated again.
        FScrolling = false;
        throw;
    }
    FScrolling = false;
}

void TCustomTreeView::WMVScroll(TMessage& Message) {
    const auto Code = static_cast<Word>(Message.WParam & 0xFFFF);
    // One row less than fits, so a row of the old page stays in sight: 5 visible rows page by 4.
    const Integer Page = std::max<Integer>(VisibleRows() - 1, 1);
    switch (Code) {
        case SB_LINEUP: SetTopRow(FTopRow - 1); break;
        case SB_LINEDOWN: SetTopRow(FTopRow + 1); break;
        case SB_PAGEUP: SetTopRow(FTopRow - Page); break;
        case SB_PAGEDOWN: SetTopRow(FTopRow + Page); break;
        // The thumb's position is in the high word of WParam. It is a row number, as
        // UpdateScrollBars sets the range in rows, and the view follows while the thumb is
        // dragged.
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: SetTopRow(static_cast<Integer>((Message.WParam >> 16) & 0xFFFF)); break;
        case SB_TOP: SetTopRow(0); break;
        case SB_BOTTOM: SetTopRow(LastTopRow()); break;
        default: break;
    }
    Message.Result = 0;
}

void TCustomTreeView::WMHScroll(TMessage& Message) {
    const auto Code = static_cast<Word>(Message.WParam & 0xFFFF);
    // A page leaves one indent of overlap, so a 200 pixel client area with an indent of 19 moves
    // by 181. In a very narrow window it still moves by one indent.
    const Integer Page = std::max<Integer>(GetClientRect().Width() - FIndent, FIndent);
    switch (Code) {
        case SB_LINEUP: SetScrollX(FScrollX - FIndent); break;
        case SB_LINEDOWN: SetScrollX(FScrollX + FIndent); break;
        case SB_PAGEUP: SetScrollX(FScrollX - Page); break;
        case SB_PAGEDOWN: SetScrollX(FScrollX + Page); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: SetScrollX(static_cast<Integer>((Message.WParam >> 16) & 0xFFFF)); break;
        default: break;
    }
    Message.Result = 0;
}

void TCustomTreeView::WMSize(TMessage& Message) {
    TWinControl::WMSize(Message);
    FWidest = -1;
    UpdateScrollBars();
    // A taller window may leave the old top row too far down. With 20 rows, growing from 5 to 10
    // in sight pulls a top row of 15 back to 10.
    SetTopRow(FTopRow);
    Invalidate();
}

bool TCustomTreeView::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
    // The inherited method goes first, and a true answer from it means the notch is already used,
    // so the tree does not scroll as well.
    if (TWinControl::DoMouseWheelDown(Shift, MousePos)) return true;
    SetTopRow(FTopRow + WheelRows);
    return true;
}

bool TCustomTreeView::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
    if (TWinControl::DoMouseWheelUp(Shift, MousePos)) return true;
    SetTopRow(FTopRow - WheelRows);
    return true;
}

void TCustomTreeView::CMFontChanged(TMessage& Message) {
    TWinControl::DefaultHandler(Message);
    FItemHeight = 0;
    RowsChanged();
}

// ---------------------------------------------------------------------------------------------
// Hit testing

THitTests TCustomTreeView::GetHitTestInfoAt(Integer X, Integer Y) {
    Layout();
    const TRect R = GetClientRect();
    THitTests Result;
    if (X < R.Left) Result.Include(htToLeft);
    if (X >= R.Right) Result.Include(htToRight);
    if (Y < R.Top) Result.Include(htAbove);
    if (Y >= R.Bottom) Result.Include(htBelow);
    // A point outside can carry two marks, such as above and to the left. Past this line Y is not
    // negative, so the row computed below cannot lie before the top row.
    if (!Result.Empty()) return Result;
    const auto& Shown = Rows();
    // With a top row of 3, rows of 17 pixels and Y at 40, the row is 3 + 2 = 5.
    const Integer Row = FTopRow + Y / ItemHeight();
    if (Row >= static_cast<Integer>(Shown.size())) return THitTests{htNowhere};
    TTreeNode* Node = Shown[static_cast<std::size_t>(Row)];
    const TNodeLayout L = LayoutOf(Node);
    if (X < L.StateLeft) {
        // The whole width of the indent column counts as the button, not just the small box drawn
        // in it. Nodes without a column, at the top level with no root column, have no button.
        const bool OnButton =
            FShowButtons && Node->FHasChildren && L.Column >= 0 && X >= L.IndentLeft && X < L.IndentLeft + FIndent;
        Result.Include(OnButton ? htOnButton : htOnIndent);
    } else if (X < L.ImageLeft) {
        Result = THitTests{htOnItem, htOnStateIcon};
    } else if (X < L.TextLeft) {
        Result = THitTests{htOnItem, htOnIcon};
    } else if (X < L.TextRight) {
        Result = THitTests{htOnItem, htOnLabel};
    } else {
        Result.Include(htOnRight);
    }
    return Result;
}

TTreeNode* TCustomTreeView::GetNodeAt(Integer X, Integer Y) {
    if (!GetHitTestInfoAt(X, Y).Contains(htOnItem)) return nullptr;
    // The index needs no check: htOnItem is set only where the row was found to exist.
    return Rows()[static_cast<std::size_t>(FTopRow + Y / ItemHeight())];
}

// The node of the row at Y, wherever on the row; nil below the last row or outside.
TTreeNode* TCustomTreeView::RowNodeAt(Integer Y) {
    Layout();
    if (Y < 0 || Y >= GetClientRect().Height()) return nullptr;
    const auto& Shown = Rows();
    const Integer Row = FTopRow + Y / ItemHeight();
    return Row < static_cast<Integer>(Shown.size()) ? Shown[static_cast<std::size_t>(Row)] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Expanding, collapsing, sorting

void TCustomTreeView::FullExpand() {
    for (TTreeNode* N = FTreeNodes->GetFirstNode(); N;) {
        // The next node is remembered by id, because handlers run by the expansion may delete it.
        // If it is gone by then, the loop ends there.
        const HTREEITEM Next = N->FNextSibling ? N->FNextSibling->FItemId : nullptr;
        N->Expand(true);
        N = Next ? FTreeNodes->GetNode(Next) : nullptr;
    }
}

void TCustomTreeView::FullCollapse() {
    for (TTreeNode* N = FTreeNodes->GetFirstNode(); N;) {
        const HTREEITEM Next = N->FNextSibling ? N->FNextSibling->FItemId : nullptr;
        N->Collapse(true);
        N = Next ? FTreeNodes->GetNode(Next) : nullptr;
    }
}

// Expands a collapsed node and collapses an expanded one, as the button or a double click does.
void TCustomTreeView::ToggleByUser(TTreeNode* Node) {
    if (Node->FExpanded) Node->Collapse(false);
    else Node->Expand(false);
}

Integer TCustomTreeView::CompareNodes(TTreeNode* A, TTreeNode* B, TTVCompare SortProc, Integer Data) {
    // A procedure given by the caller decides alone; neither the text order nor OnCompare has a
    // say then.
    if (SortProc) return SortProc(A, B, Data);
    // The handler starts from the default order, so one that leaves Compare alone (an adapter's
    // interceptor that nobody listens to, say) sorts as if there were none.
    Integer Result = AnsiCompareText(A->FText, B->FText);
    if (FOnCompare) Fire(FOnCompare, this, A, B, Data, Result);
    return Result;
}

void TCustomTreeView::SortChildren(TTreeNode* Holder, TTVCompare SortProc, Integer Data, bool Recurse) {
    if (FTreeNodes->Updating() && !SortProc) {
        // Only sorts without a procedure can wait, as the flag remembers neither a procedure nor
        // its data. The sort that runs later covers the whole tree, whatever Holder was asked for
        // here.
        FNeedsSort = true;  // once, when the update ends
        return;
    }
    // Every level of the subtree, without recursion: the holders still to sort.
    std::vector<TTreeNode*> Holders{Holder};
    std::vector<TTreeNode*> Children;
    while (!Holders.empty()) {
        TTreeNode* H = Holders.back();
        Holders.pop_back();
        Children.clear();
        for (TTreeNode* C = H->FFirstChild; C; C = C->FNextSibling) Children.push_back(C);
        // Strictly less, together with the merge taking the left item on a tie, keeps equal nodes
        // in their old order.
        MergeSort(Children, [&](TTreeNode* X, TTreeNode* Y) { return CompareNodes(X, Y, SortProc, Data) < 0; });
        TTreeNode* Prev = nullptr;
        for (TTreeNode* C : Children) {
            C->FPrevSibling = Prev;
            if (Prev) Prev->FNextSibling = C;
            Prev = C;
        }
        H->FFirstChild = Children.empty() ? nullptr : Children.front();
        H->FLastChild = Prev;
        // The last node may still point to the neighbour it had before. If A, B becomes B, A, then
        // A would go on pointing to B and a walk along the siblings would not end.
        if (Prev) Prev->FNextSibling = nullptr;
        if (Recurse)
            for (TTreeNode* C : Children)
                if (C->FFirstChild) Holders.push_back(C);
    }
    FTreeNodes->FCacheIndex = -1;
    RowsChanged();
}

bool TCustomTreeView::AlphaSort(bool Recurse) { return CustomSort(nullptr, 0, Recurse); }

bool TCustomTreeView::CustomSort(TTVCompare SortProc, Integer Data, bool Recurse) {
    SortChildren(FTreeNodes->FRoot, SortProc, Data, Recurse);
    return true;
}

void TCustomTreeView::Resort(TTreeNode* Node) {
    if (FTreeNodes->Updating()) {
        FNeedsSort = true;
        return;
    }
    // After the last sibling that does not sort after it, looking from the end: nodes added in
    // order cost one comparison each. Equal nodes keep their order.
    TTreeNodes* Nodes = FTreeNodes;
    TTreeNode* Parent = Node->FParent;
    // Taken out first, so the search below does not compare the node with itself. Its parent was
    // read before that.
    Nodes->Unlink(Node);
    // Holder also answers for a null parent, so top-level nodes need no case of their own. Among
    // B, D and F, a second D passes F, stops at the first D and is linked in before F.
    TTreeNode* After = Nodes->Holder(Parent)->FLastChild;
    while (After && CompareNodes(Node, After, nullptr, 0) < 0) After = After->FPrevSibling;
    // No sibling was left to stand behind, so the node sorts before all of them, or there are
    // none.
    if (!After) Nodes->Link(Node, Parent, naAddChildFirst);
    else if (After->FNextSibling) Nodes->Link(Node, After->FNextSibling, naInsert);
    else Nodes->Link(Node, Parent, naAddChild);
    Nodes->FCacheIndex = -1;
}

// ---------------------------------------------------------------------------------------------
// The mouse and the keys

void TCustomTreeView::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    HideToolTip();
    // Read before the focus moves, so the click that brings the focus to the tree does not also
    // count as the second click that starts an edit.
    const bool HadFocus = Focused();
    if ((Button == mbLeft || Button == mbRight) && CanFocus() && !HadFocus) SetFocus();
    // The hit test follows SetFocus, because handlers of the focus change may alter the tree.
    const THitTests Hit = GetHitTestInfoAt(X, Y);
    TTreeNode* Node = RowNodeAt(Y);
    const bool OnItem = Node && (Hit.Contains(htOnItem) || FRowSelect);
    if (Button == mbLeft && Node) {
        // Any new left press on a row calls off an edit still waiting for its timer, which is how
        // a double click toggles the node and does not edit it.
        if (HandleAllocated()) KillTimer(FHandle, EditTimer);
        FClickNode = nullptr;
        if (Shift.Contains(ssDouble)) {
            if (OnItem) ToggleByUser(Node);
        } else if (Hit.Contains(htOnButton)) {
            ToggleByUser(Node);
        } else if (OnItem) {
            const bool WasSelected = Node == FSelected && HadFocus;
            SelectByUser(Node);
            // Armed only if the node was selected before the press, the tree had the focus and the
            // press was on the text. A handler may have moved the selection since, hence the last
            // test.
            if (WasSelected && Hit.Contains(htOnLabel) && Node == FSelected) FClickNode = Node;
        }
    } else if (Button == mbRight && Node && OnItem && FRightClickSelect) {
        SelectByUser(Node);
    }
    if (Destroying()) return;
    TWinControl::MouseDown(Button, Shift, X, Y);
}

void TCustomTreeView::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    {
        // Only a label that the client area cuts has a tip; the tip tracks the mouse either way,
        // so the tree hears it leave (the hot node goes then).
        TTreeNode* Node = FToolTips ? GetNodeAt(X, Y) : nullptr;
        const TRect Label = Node ? NodeRect(Node, true) : TRect{};
        const bool Cut = Node && (Label.Right > GetClientRect().Right || Label.Left < 0);
        // The node is handed over as its id, so that ShowToolTip can look it up after the rest and
        // find out whether it still exists.
        FTip->Track(Cut ? reinterpret_cast<TItemTip::TKey>(Node->FItemId) : TItemTip::NoItem, GetDoubleClickTime());
    }
    if (FHotTrack) {
        TTreeNode* Hot = GetNodeAt(X, Y);
        // Repainting only when the hot node changes keeps plain movement over one label free of
        // paints.
        if (Hot != FHotNode) {
            FHotNode = Hot;
            Invalidate();
        }
    }
    TWinControl::MouseMove(Shift, X, Y);
}

void TCustomTreeView::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    // A second, slow click on the selected label: the edit starts unless a double click follows.
    if (Button == mbLeft && FClickNode && HandleAllocated()) {
        // The release must be on the node that was pressed; dragging off it gives up the edit.
        // Waiting for the double click time leaves room for a second press to cancel it.
        if (GetNodeAt(X, Y) == FClickNode) SetTimer(FHandle, EditTimer, GetDoubleClickTime());
        else FClickNode = nullptr;
    }
    TWinControl::MouseUp(Button, Shift, X, Y);
}

void TCustomTreeView::WMMouseLeave(TMessage& Message) {
    TWinControl::DefaultHandler(Message);
    FTip->Hide();
    if (FHotNode) {
        FHotNode = nullptr;
        Invalidate();
    }
}

void TCustomTreeView::WMTimer(TMessage& Message) {
    if (Message.WParam == ChangeTimer) {
        ChangeTimerFired();
    } else if (FTip->TimerFired(Message)) {
        ShowToolTip();
    } else if (Message.WParam == EditTimer) {
        KillTimer(FHandle, EditTimer);
        // Cleared as it is read, so one slow click starts one edit at most. The selection is
        // checked again because it may have moved by a key or by code during the wait.
        TTreeNode* Node = std::exchange(FClickNode, nullptr);
        if (Node && Node == FSelected) StartEdit(Node);
    }
    Message.Result = 0;
}

// Inside a dialog the arrows would otherwise move the focus to another control, and typed letters
// might not reach SelectByInitial.
void TCustomTreeView::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }

// A selection made by the user: with AutoExpand the new node opens and the old one closes.
void TCustomTreeView::SelectByUser(TTreeNode* Node) {
    TTreeNode* Old = FSelected;
    const HTREEITEM OldId = Old ? Old->FItemId : nullptr;
    const HTREEITEM Id = Node->FItemId;
    Select(Node);
    // OnChanging may have refused the node, or a handler may have deleted it. Neither case may
    // open anything.
    if (!FAutoExpand || FSelected != Node || FTreeNodes->GetNode(Id) != Node) return;
    // The old node stays open if the new one lies inside it. Closing it would hide the new node,
    // and Collapsed would hand the selection straight back to the old one.
    if (Old && FTreeNodes->GetNode(OldId) == Old && !Node->HasAsParent(Old) && Old != Node) Old->Collapse(false);
    // Checked once more, because the handlers of the collapse just above may have deleted the
    // node.
    if (FTreeNodes->GetNode(Id) == Node) Node->Expand(false);
}

void TCustomTreeView::DefaultHandler(TMessage& Message) {
    if (Message.Msg == WM_KEYDOWN) {
        TreeKey(static_cast<Word>(Message.WParam), KeyDataToShiftState(static_cast<Integer>(Message.LParam)));
        return;
    }
    if (Message.Msg == WM_CHAR) {
        const char C = static_cast<char>(Message.WParam & 0xFF);
        if (C == '+' || C == '-' || C == '*') {
            if (!FSelected) return;
            if (C == '+') FSelected->Expand(false);
            else if (C == '-') FSelected->Collapse(false);
            else FSelected->Expand(true);
        } else if (static_cast<unsigned char>(C) > ' ') {
            // Characters up to the space do not search, but they are still consumed here and do
            // not go on to the inherited handler.
            SelectByInitial(C);
        }
        return;
    }
    TWinControl::DefaultHandler(Message);
}

// A typed character selects the next row shown whose text starts with it, round to the top.
void TCustomTreeView::SelectByInitial(char C) {
    const auto& Shown = Rows();
    const auto Count = static_cast<Integer>(Shown.size());
    const Integer From = RowOf(FSelected);
    const char Initial[2] = {C, 0};
    for (Integer Step = 1; Step <= Count; ++Step) {
        // The search starts below the selection and tries it last. Of 5 rows with row 3 selected,
        // the order is 4, 0, 1, 2, 3. With nothing selected From is -1, so the first row tried is
        // (-1 + 1 + 5) % 5 = 0.
        TTreeNode* Node = Shown[static_cast<std::size_t>((From + Step + Count) % Count)];
        if (!Node->FText.empty() && AnsiCompareText(Node->FText.substr(0, 1), Initial) == 0) {
            if (Node != FSelected) SelectByUser(Node);
            return;
        }
    }
}

void TCustomTreeView::TreeKey(Word Key, TShiftState) {
    HideToolTip();
    const auto& Shown = Rows();
    if (Shown.empty()) return;
    const auto Count = static_cast<Integer>(Shown.size());
    const Integer Current = RowOf(FSelected);
    const Integer Page = std::max<Integer>(VisibleRows() - 1, 1);
    Integer Target;
    switch (Key) {
        case VK_UP: Target = Current - 1; break;
        case VK_DOWN: Target = Current + 1; break;
        case VK_PRIOR: Target = Current - Page; break;
        case VK_NEXT: Target = Current + Page; break;
        case VK_HOME: Target = 0; break;
        case VK_END: Target = Count - 1; break;
        case VK_LEFT:
            if (!FSelected) return;
            // The first press closes an open node; the next one moves to its parent. VK_RIGHT
            // mirrors this, opening first and then stepping to the first child.
            if (FSelected->FExpanded) FSelected->Collapse(false);
            else if (FSelected->FParent) SelectByUser(FSelected->FParent);
            return;
        case VK_RIGHT:
            if (!FSelected) return;
            if (!FSelected->FExpanded) FSelected->Expand(false);
            else if (FSelected->FFirstChild) SelectByUser(FSelected->FFirstChild);
            return;
        case VK_ADD:
            if (FSelected) FSelected->Expand(false);
            return;
        case VK_SUBTRACT:
            if (FSelected) FSelected->Collapse(false);
            return;
        case VK_MULTIPLY:
            if (FSelected) FSelected->Expand(true);
            return;
        case VK_F2:
            if (FSelected) StartEdit(FSelected);
            return;
        default: return;
    }
    // With no selected row to move from, the movement keys go to the first row, except End, which
    // goes to the last.
    if (Current < 0) Target = Key == VK_END ? Count - 1 : 0;
    // A page past the end stops at the last row: from row 18 of 20, a page of 4 asks for 22 and
    // gets 19.
    Target = std::clamp(Target, 0, Count - 1);
    if (Target == Current) return;
    SelectByUser(Shown[static_cast<std::size_t>(Target)]);
}

void TCustomTreeView::DoEnter() {
    // The colour of the selection and its focus rectangle depend on the focus, so gaining or
    // losing it needs a repaint.
    Invalidate();
    TWinControl::DoEnter();
}

void TCustomTreeView::DoExit() {
    Invalidate();
    TWinControl::DoExit();
}

// The whole label of a node the client area cuts, laid over it in a hint window (ToolTips).
void TCustomTreeView::ShowToolTip() {
    TTreeNode* Node = FTreeNodes->GetNode(reinterpret_cast<HTREEITEM>(FTip->Item()));
    if (!Node || IsEditing()) return;
    FTip->Show(NodeRect(Node, true), Node->FText);
}

// A key, a click, scrolling or an edit: the tip goes until the mouse moves to another label.
void TCustomTreeView::HideToolTip() {
    if (FTip) FTip->Dismiss();
}

// ---------------------------------------------------------------------------------------------
// Label editing

void TCustomTreeView::StartEdit(TTreeNode* Node) {
    // Starting again on the node already being edited would end that edit and open a new one, so
    // the call is ignored.
    if (!Node || FReadOnly || Node == FEditNode) return;
    HideToolTip();
    const HTREEITEM Id = Node->FItemId;
    if (!CanEdit(Node) || FTreeNodes->GetNode(Id) != Node) return;
    // Scrolling has to come before the editor is placed, as NodeRect gives the label's position in
    // the current view.
    MakeNodeVisible(Node);
    // Opening the parents ran handlers again, so the node may be gone, or still hidden because one
    // of them refused.
    if (FTreeNodes->GetNode(Id) != Node || RowOf(Node) < 0) return;
    // An edit still open on another node is accepted first, while FEditNode names that node, so
    // its text does not end up in the new one.
    FLabelEditor->End(false);
    FEditNode = Node;
    FLabelEditor->Begin(NodeRect(Node, true), Node->FText);
}

void TCustomTreeView::EndEditing(bool Cancel) { FLabelEditor->End(Cancel); }

void TCustomTreeView::EditDone(bool Accepted, const String& Text) {
    // The field is emptied before any handler runs, so a deletion or a new edit begun from a
    // handler does not meet the finished one.
    TTreeNode* Node = std::exchange(FEditNode, nullptr);
    if (!Node || !Accepted) return;
    const HTREEITEM Id = Node->FItemId;
    String S = Text;
    Edit(Node, S);
    // The handler may have changed S, and what it left there becomes the text. It may also have
    // deleted the node, which the id lookup finds out.
    if (FTreeNodes->GetNode(Id) == Node) Node->SetText(S);
}

// ---------------------------------------------------------------------------------------------
// Painting

void TCustomTreeView::PaintWindow(HDC DC) {
    FCanvas->FreeHandle();
    FCanvas->SetHandle(DC);
    try {
        // Runs before the client area is measured, because it may show or hide scroll bars and so
        // change the size.
        Layout();
        const TRect R = GetClientRect();
        FCanvas->GetBrush()->SetStyle(bsSolid);
        FCanvas->GetBrush()->SetColor(IsEnabledInParents() ? FColor : clBtnFace);
        FCanvas->FillRect(R);
        FCanvas->GetFont()->Assign(FFont);
        bool DefaultDraw = true;
        Fire(FOnCustomDraw, this, R, DefaultDraw);
        // This handler is asked only if the first one left the default drawing on. If either turns
        // it off, neither the rows nor the event after them follow.
        if (DefaultDraw) Fire(FOnAdvancedCustomDraw, this, R, cdPrePaint, DefaultDraw);
        if (DefaultDraw) {
            // The rows in sight, taken before any handler runs (a handler may change the tree).
            std::vector<std::pair<TTreeNode*, HTREEITEM>> InSight;
            const auto& Shown = Rows();
            // The extra row covers the partly visible one at the bottom: 100 pixels at 17 are 5
            // whole rows, and the sixth fills the last 15 pixels.
            const Integer Last = std::min<Integer>(static_cast<Integer>(Shown.size()), FTopRow + R.Height() / ItemHeight() + 1);
            for (Integer Row = FTopRow; Row < Last; ++Row)
                InSight.emplace_back(Shown[static_cast<std::size_t>(Row)], Shown[static_cast<std::size_t>(Row)]->FItemId);
            // While a label is edited the input focus is in the editor, yet the selection should
            // still look active.
            const bool Focus = Focused() || IsEditing();
            Integer Row = FTopRow;
            for (auto [Node, Id] : InSight) {
                if (FTreeNodes->GetNode(Id) == Node) DrawNode(Node, Row, R, Focus);
                // Counted even when a deleted node is skipped, so the rows after it are drawn
                // where they were.
                ++Row;
            }
            bool PostDraw = true;
            Fire(FOnAdvancedCustomDraw, this, R, cdPostPaint, PostDraw);
        }
    } catch (...) {
        // The device context belongs to the caller, so the canvas must let go of it even when
        // drawing fails.
        FCanvas->SetHandle(0);
        throw;
    }
    FCanvas->SetHandle(0);
}

void TCustomTreeView::DrawNode(TTreeNode* Node, Integer Row, const TRect& Client, bool Focus) {
    const Integer H = ItemHeight();
    // The row comes from the caller and not from the node's FRow, which may have changed if a
    // handler altered the tree during this paint.
    const Integer Top = (Row - FTopRow) * H;
    const bool Enabled = IsEnabledInParents();
    // This governs the colours only. The state given to handlers names the node as selected even
    // when HideSelection keeps the mark from being drawn.
    const bool Selected = Node == FSelected && (Focus || !FHideSelection);
    const bool Marked = Node == FDropTarget;
    TCustomDrawState State;
    if (Node == FSelected) State.Include(cdsSelected);
    if (Node == FSelected && Focus) State.Include(cdsFocused);
    if (Node == FHotNode) State.Include(cdsHot);
    if (Marked) State.Include(cdsMarked);
    if (Node->FCut) State.Include(cdsGrayed);
    if (!Enabled) State.Include(cdsDisabled);
    // The canvas as the item is drawn by default; the handlers may change it.
    FCanvas->GetFont()->Assign(FFont);
    FCanvas->GetBrush()->SetStyle(bsSolid);
    FCanvas->GetBrush()->SetColor(FColor);
    if (Selected || Marked) {
        FCanvas->GetBrush()->SetColor(Focus || Marked ? static_cast<TColor>(Theme().Accent) : clBtnFace);
        FCanvas->GetFont()->SetColor(Focus || Marked ? clHighlightText : clWindowText);
    } else if (!Enabled || Node->FCut) {
        FCanvas->GetFont()->SetColor(clGrayText);
    }
    if (Node == FHotNode && !Selected) {
        FCanvas->GetFont()->SetColor(static_cast<TColor>(Theme().AccentHot));
        FCanvas->GetFont()->SetStyle(FCanvas->GetFont()->GetStyle() + TFontStyles{fsUnderline});
    }
    const HTREEITEM Id = Node->FItemId;
    bool DefaultDraw = true, PaintImages = true;
    Fire(FOnCustomDrawItem, this, Node, State, DefaultDraw);
    if (DefaultDraw) Fire(FOnAdvancedCustomDrawItem, this, Node, State, cdPrePaint, PaintImages, DefaultDraw);
    // A handler deleted the node, so nothing of it may be read any more, and the event after the
    // drawing is skipped as well.
    if (FTreeNodes->GetNode(Id) != Node) return;
    if (DefaultDraw) {
        // Measured after the handlers, so a text they changed is drawn at its new width.
        const TNodeLayout L = LayoutOf(Node);
        DrawLinesAndButton(Node, L, Top, H);
        if (PaintImages) {
            if (FStateImages && Node->FStateIndex >= 0)
                FStateImages->Draw(FCanvas, L.StateLeft, Top + (H - FStateImages->GetHeight()) / 2, Node->FStateIndex, Enabled);
            if (FImages) {
                // The handlers get their chance to set the node's image numbers just before these
                // are read, and the node is checked again afterwards.
                Fire(FOnGetImageIndex, this, Node);
                if (Node == FSelected) Fire(FOnGetSelectedIndex, this, Node);
                if (FTreeNodes->GetNode(Id) != Node) return;
                const Integer Index = Node == FSelected ? Node->FSelectedIndex : Node->FImageIndex;
                const Integer Y = Top + (H - FImages->GetHeight()) / 2;
                // A negative index draws no image, but LayoutOf still leaves the room, so labels
                // of one level stay aligned.
                if (Index >= 0) {
                    if (Node->FOverlayIndex >= 0)
                        FImages->DrawOverlay(FCanvas, L.ImageLeft, Y, Index, Node->FOverlayIndex, Enabled && !Node->FCut);
                    else
                        FImages->Draw(FCanvas, L.ImageLeft, Y, Index, Enabled && !Node->FCut);
                }
            }
        }
        const TRect Label = FRowSelect ? Rect(Client.Left, Top, Client.Right, Top + H) : Rect(L.TextLeft, Top, L.TextRight, Top + H);
        const TTextMetric M = FontMetrics(FCanvas->GetFont()->LogFont());
        // A clear brush for ordinary rows leaves the background as it was painted before,
        // including anything a custom draw handler put there.
        FCanvas->GetBrush()->SetStyle(Selected || Marked ? bsSolid : bsClear);
        FCanvas->TextRect(Label, L.TextLeft + TextPadding, Top + (H - M.tmHeight) / 2, Node->FText);
        if (Node == FSelected && Focus && !IsEditing()) FCanvas->DrawFocusRect(Label);
    }
    bool PostDraw = true, PostImages = true;
    // Fired even when a handler turned off the default drawing, as long as the node still exists.
    Fire(FOnAdvancedCustomDrawItem, this, Node, State, cdPostPaint, PostImages, PostDraw);
}

// The dotted lines from each node to its parent's column and down its siblings, and the +/- box.
void TCustomTreeView::DrawLinesAndButton(TTreeNode* Node, const TNodeLayout& L, Integer Top, Integer H) {
    if (L.Column < 0) return;  // no column of its own (ShowRoot off at the top level)
    const TColor LineColor = clGrayText;
    const Integer CY = Top + H / 2;
    auto Dot = [&](Integer X, Integer Y) { FCanvas->SetPixels(X, Y, LineColor); };
    auto VLine = [&](Integer X, Integer Y1, Integer Y2) {
        // Starting on a point where X + Y is even puts the dots of all lines on one grid, so they
        // meet across rows. At X 11 a row from 17 to 34 has dots at 17, 19 up to 33, and the next
        // row, starting at 34, goes on with 35.
        for (Integer Y = Y1 + ((Y1 + X) & 1); Y < Y2; Y += 2) Dot(X, Y);
    };
    auto HLine = [&](Integer X1, Integer X2, Integer Y) {
        for (Integer X = X1 + ((X1 + Y) & 1); X < X2; X += 2) Dot(X, Y);
    };
    const Integer CX = L.IndentLeft + FIndent / 2;
    if (FShowLines) {
        const bool FirstOfAll = !Node->FParent && !Node->FPrevSibling;
        // The very first node has nothing above it, so its line starts at the middle of the row. A
        // last sibling ends its line there, and the others run through to the next row.
        VLine(CX, FirstOfAll ? CY : Top, Node->FNextSibling ? Top + H : CY + 1);
        HLine(CX, L.IndentLeft + FIndent, CY);
        // The ancestors' columns go on down where they have siblings still to come.
        Integer Column = L.Column - 1, Left = L.IndentLeft - FIndent;
        // Each step goes one level up and one indent to the left. With no root column the top
        // level has no column, and the test on Column stops the loop before it.
        for (TTreeNode* A = Node->FParent; A && Column >= 0; A = A->FParent, --Column, Left -= FIndent)
            if (A->FNextSibling) VLine(Left + FIndent / 2, Top, Top + H);
    }
    // Tests the same flag as the hit test, so a box is drawn exactly where a click toggles the
    // node.
    if (FShowButtons && Node->FHasChildren) {
        // With CX at 11 the 9 pixel box covers 7 to 15, four pixels on each side of the line's
        // column.
        const TRect Box = Bounds(CX - ButtonSize / 2, CY - ButtonSize / 2, ButtonSize, ButtonSize);
        FCanvas->GetBrush()->SetStyle(bsSolid);
        FCanvas->GetBrush()->SetColor(clWindow);
        FCanvas->FillRect(Box);
        FCanvas->GetBrush()->SetColor(static_cast<TColor>(Theme().Border));
        FCanvas->FrameRect(Box);
        FCanvas->GetBrush()->SetColor(clWindowText);
        FCanvas->FillRect(Rect(Box.Left + 2, CY, Box.Right - 2, CY + 1));
        // The bar above is the minus of an open node; this upright stroke makes it the plus of a
        // closed one.
        if (!Node->FExpanded) FCanvas->FillRect(Rect(CX, Box.Top + 2, CX + 1, Box.Bottom - 2));
    }
}

// ---------------------------------------------------------------------------------------------
// The nodes as text

void TCustomTreeView::SaveToStream(TStream* Stream) {
    // The whole text is collected first and written in one call. GetNext visits collapsed branches
    // too, so the result does not depend on what is open.
    String Out;
    for (TTreeNode* N = FTreeNodes->GetFirstNode(); N; N = N->GetNext()) {
        Out.append(static_cast<std::size_t>(N->GetLevel()), '\t');
        Out += N->FText;
        Out += sLineBreak;
    }
    Stream->WriteBuffer(Out.data(), static_cast<Integer>(Out.size()));
}

void TCustomTreeView::SaveToFile(const String& FileName) {
    TFileStream Stream(FileName, fmCreate);
    SaveToStream(&Stream);
}

void TCustomTreeView::LoadFromFile(const String& FileName) {
    TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&Stream);
}

// A line per node, its level the tabs before its text. A line deeper than the one before by more
// than a level becomes that line's child (the level a text can have there); empty lines are left
// out. A control character other than the tab makes it no tree's text.
void TCustomTreeView::LoadFromStream(TStream* Stream) {
    // Reads from the stream's present position to its end, so a caller may have consumed something
    // in front of the text.
    const Integer Size = std::max(Stream->GetSize() - Stream->GetPosition(), 0);
    String In(static_cast<std::size_t>(Size), '\0');
    if (Size > 0) Stream->ReadBuffer(In.data(), Size);
    std::size_t At = In.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // a UTF-8 byte order mark
    std::vector<TTreeNodes::TStoredNode> Stored;
    std::vector<std::size_t> OpenAt;  // per level, the stored node taking children there
    Integer Line = 0;
    while (At < In.size()) {
        std::size_t End = In.find_first_of("\r\n", At);
        if (End == String::npos) End = In.size();
        ++Line;
        std::size_t Level = 0;
        while (At + Level < End && In[At + Level] == '\t') ++Level;
        const String Text = In.substr(At + Level, End - At - Level);
        // Leading tabs were already taken off as the level, so a tab further along counts as a
        // control character as well. The error leaves the present nodes alone, since Build has not
        // run yet.
        for (char C : Text)
            if (static_cast<unsigned char>(C) < ' ')
                throw ETreeViewError(Fmt(rtl::STreeTextControlChar, {IntToStr(Line), IntToStr(static_cast<unsigned char>(C))}));
        // A CR LF pair counts as one break, and a lone CR or LF is accepted too. After a last line
        // without a break At ends up one past the text, which ends the loop.
        At = End + (In.compare(End, 2, "\r\n") == 0 ? 2 : 1);
        // Only a line without tabs is dropped; one with tabs alone becomes a node with an empty
        // text at its level.
        if (Text.empty() && Level == 0) continue;
        // OpenAt holds one entry for each level open so far, so its size is the deepest level this
        // line can have. After a first line at level 0, a line with two tabs becomes level 1.
        Level = std::min(Level, OpenAt.size());
        OpenAt.resize(Level);
        // Cutting the list to Level entries leaves the parent as the last one. Its child count
        // goes up here, and the new node then opens its own level below.
        if (Level > 0) ++Stored[OpenAt.back()].Count;
        OpenAt.push_back(Stored.size());
        Stored.push_back({0, 0, -1, -1, nullptr, 0, Text});
    }
    // The tree is touched only now, after every line has been read and accepted.
    FTreeNodes->Build(Stored);
}
