// Radio groups, notebooks and headers: controls made of parts (buttons, pages, sections).
#include <algorithm>

#include "platform/extctrls.h"
#include "platform/filer.h"
#include "platform/rtlconsts.h"
#include "platform/sysutils.h"
#include "platform/theme.h"

namespace {

// The height of a line of text in the font, measured on a scratch bitmap (no window needed).
Integer LineHeight(TFont* Font) {
    TBitmap Scratch;
    Scratch.SetWidth(1);
    Scratch.SetHeight(1);
    Scratch.GetCanvas()->GetFont()->Assign(Font);
    return Scratch.GetCanvas()->TextHeight("W");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TCustomRadioGroup

// A radio group's button: its keys go to the group too, and the arrow keys move the check to the
// next or previous button, as in a dialog's group of radio buttons.
class TGroupButton : public TRadioButton {
    ZEL_CLASS(TGroupButton, TRadioButton)
public:
    // The button has no owner, so the group must free it, in its destructor or when UpdateButtons
    // shortens the row.
    explicit TGroupButton(TCustomRadioGroup* Group) : TRadioButton(nullptr), FGroup(Group) {}

protected:
    void KeyDown(Word& Key, TShiftState Shift) override {
        TRadioButton::KeyDown(Key, Shift);
        // A Key of 0 means the base handler has used the key up, and the group is then not asked.
        if (Key) FGroup->ButtonKeyDown(this, Key, Shift);
    }
    void KeyPress(char& Key) override {
        TRadioButton::KeyPress(Key);
        if (Key) FGroup->KeyPress(Key);
    }

private:
    TCustomRadioGroup* FGroup;
};

// The group's KeyDown runs first, so a handler there can zero Key and stop the arrow move. The
// step wraps by modulo: with 4 buttons, Down from index 3 gives (3 + 1) % 4 = 0 and Up from index
// 0 gives (0 + 3) % 4 = 3. Adding Count - 1 instead of subtracting 1 keeps the sum from going
// negative.
void TCustomRadioGroup::ButtonKeyDown(TRadioButton* Button, Word& Key, TShiftState Shift) {
    KeyDown(Key, Shift);
    const bool Forward = Key == VK_DOWN || Key == VK_RIGHT, Back = Key == VK_UP || Key == VK_LEFT;
    if (!Forward && !Back) return;
    Key = 0;
    const auto It = std::find(FButtons.begin(), FButtons.end(), Button);
    if (It == FButtons.end()) return;
    const auto Count = static_cast<Integer>(FButtons.size());
    const auto Next = (static_cast<Integer>(It - FButtons.begin()) + (Forward ? 1 : Count - 1)) % Count;
    TRadioButton* Target = FButtons[static_cast<std::size_t>(Next)];
    // A button that cannot take the focus is still checked.
    if (Target->CanFocus()) Target->SetFocus();
    Target->SetChecked(true);
}

// Tab reaches the group at its checked button (the first when none is).
void TCustomRadioGroup::UpdateTabStops() {
    // One button holds the tab stop and the others give it up, so Tab crosses the group in one
    // step and the arrow keys do the rest.
    for (std::size_t I = 0; I < FButtons.size(); ++I)
        FButtons[I]->SetTabStop(static_cast<Integer>(I) == std::max(FItemIndex, 0));
}

TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner) : TCustomGroupBox(AOwner), FItems(new TStringList) {
    // The style set is replaced, not extended, so a base class flag that is missing here is
    // dropped.
    FControlStyle = TControlStyle{csSetCaption, csDoubleClicks, csCaptureMouse, csClickEvents, csReplicatable};
    FItems->SetOnChange(TNotifyEvent::Bind<&TCustomRadioGroup::ItemsChange>(this));
}

// The change handler is unhooked first, so nothing that happens to the list during teardown can
// rebuild buttons.
TCustomRadioGroup::~TCustomRadioGroup() {
    FItems->SetOnChange({});
    for (TRadioButton* B : FButtons) B->Free();
    FButtons.clear();
    delete FItems;
}

TRadioButton* TCustomRadioGroup::GetButtons(Integer Index) const {
    if (Index < 0 || Index >= GetButtonCount()) throw EListError(Fmt(rtl::SListIndexError, {IntToStr(Index)}));
    return FButtons[static_cast<std::size_t>(Index)];
}

void TRadioGroup::Publish(TClassBuilder<TRadioGroup>& c) {
    c.Property<&TRadioGroup::GetAlign, &TRadioGroup::SetAlign>("Align").Default(alNone);
    c.Property<&TRadioGroup::GetCaption, &TRadioGroup::SetCaption>("Caption");
    c.Property<&TRadioGroup::GetColor, &TRadioGroup::SetColor>("Color").Stored<&TRadioGroup::IsColorStored>();
    c.Property<&TRadioGroup::GetColumns, &TRadioGroup::SetColumns>("Columns").Default(1);
    c.Property<&TRadioGroup::GetItems, &TRadioGroup::SetItems>("Items");
    // After Items, so a stored index finds its button.
    c.Property<&TRadioGroup::GetItemIndex, &TRadioGroup::SetItemIndex>("ItemIndex").Default(-1);
}

// The lower bound of 1 matters to ArrangeButtons, which divides by FColumns.
void TCustomRadioGroup::SetColumns(Integer Value) {
    Value = std::clamp(Value, 1, 16);
    if (Value == FColumns) return;
    FColumns = Value;
    ArrangeButtons();
    Invalidate();
}

// While loading, the raw value is kept, and Loaded clamps it. Afterwards it is clamped here: with
// 3 items 7 becomes 2, and with no items any value becomes -1.
void TCustomRadioGroup::SetItemIndex(Integer Value) {
    if (FComponentState.Contains(csLoading)) {
        FItemIndex = Value;  // the buttons follow in Loaded
        return;
    }
    Value = std::clamp(Value, -1, GetButtonCount() - 1);
    if (Value == FItemIndex) return;
    // The old button is unchecked while FItemIndex still names it. The new one is checked after
    // the index has moved, so a ButtonClick raised by the check finds the same index.
    if (FItemIndex >= 0) FButtons[static_cast<std::size_t>(FItemIndex)]->SetChecked(false);
    FItemIndex = Value;
    if (FItemIndex >= 0) FButtons[static_cast<std::size_t>(FItemIndex)]->SetChecked(true);
    // Needed besides the call in ButtonClick, because a change to -1 checks no button that could
    // report back.
    UpdateTabStops();
}

// ItemsChange and ArrangeButtons do nothing while csLoading is set, so this catches up: the index
// is clamped to the lines that were read, then the buttons are made, checked and placed.
void TCustomRadioGroup::Loaded() {
    TCustomGroupBox::Loaded();
    FItemIndex = std::clamp(FItemIndex, -1, FItems->GetCount() - 1);
    UpdateButtons();
}

void TCustomRadioGroup::SetEnabled(bool Value) {
    TCustomGroupBox::SetEnabled(Value);
    // Buttons made later take over FEnabled in UpdateButtons.
    for (TRadioButton* B : FButtons) B->SetEnabled(Value);
}

void TCustomRadioGroup::Resize() {
    TCustomGroupBox::Resize();
    ArrangeButtons();
}

void TCustomRadioGroup::FontChanged(TObject* Sender) {
    TCustomGroupBox::FontChanged(Sender);
    // The line height decides the top margin and the button height, so a new font needs a new
    // layout.
    ArrangeButtons();
}

// An index past the end moves to the last line: 4 with 3 lines left becomes 2, and an emptied list
// gives -1. This must come before UpdateButtons, which checks the button the index names. No Click
// follows, since the buttons are silenced there.
void TCustomRadioGroup::ItemsChange(TObject*) {
    if (FComponentState.Contains(csLoading)) return;
    if (FItemIndex >= FItems->GetCount()) FItemIndex = FItems->GetCount() - 1;
    UpdateButtons();
}

// A button the user (or ItemIndex) checked: the group's index follows and the group clicks.
void TCustomRadioGroup::ButtonClick(TObject* Sender) {
    // Checks made by UpdateButtons are not choices of the user and must not raise Click.
    if (FUpdating) return;
    const auto It = std::find(FButtons.begin(), FButtons.end(), Sender);
    if (It == FButtons.end()) return;
    FItemIndex = static_cast<Integer>(It - FButtons.begin());
    UpdateTabStops();
    Changed();
    Click();
}

// Brings the buttons in step with FItems. Buttons are added and freed at the end and reused by
// position, so a line inserted at the top shifts the captions along and adds a button at the
// bottom. FItemIndex must already be in range.
void TCustomRadioGroup::UpdateButtons() {
    const auto Count = static_cast<std::size_t>(FItems->GetCount());
    while (FButtons.size() > Count) {
        FButtons.back()->Free();
        FButtons.pop_back();
    }
    while (FButtons.size() < Count) {
        auto* B = new TGroupButton(this);  // the group's part: freed with it, never streamed
        B->SetOnClick(TNotifyEvent::Bind<&TCustomRadioGroup::ButtonClick>(this));
        B->SetEnabled(FEnabled);
        B->SetParent(this);
        FButtons.push_back(B);
    }
    // Silences ButtonClick while the checks are restored. The catch block lifts this before
    // passing an exception on, or the group would stay deaf to clicks.
    FUpdating = true;
    try {
        for (std::size_t I = 0; I < Count; ++I) {
            FButtons[I]->SetCaption(FItems->GetStrings(static_cast<Integer>(I)));
            FButtons[I]->SetChecked(static_cast<Integer>(I) == FItemIndex);
        }
    } catch (...) {
        FUpdating = false;
        throw;
    }
    FUpdating = false;
    UpdateTabStops();
    ArrangeButtons();
    Invalidate();
}

// Columns side by side, the buttons of a column sharing its height below the caption.
void TCustomRadioGroup::ArrangeButtons() {
    // Leaving on an empty list also keeps PerColumn, a divisor below, from being 0.
    if (FButtons.empty() || FComponentState.Contains(csLoading)) return;
    const Integer Count = GetButtonCount();
    const Integer FontHeight = LineHeight(FFont);
    // Rounded up, so a partly filled column counts: 5 buttons in 2 columns give (5 + 1) / 2 = 3.
    // With FWidth 185, FHeight 105 and a line height of 13, the button width is 175 / 2 = 87, Room
    // is 87, the button height 29 and TopMargin 14. Button 4 then sits in column 1, row 1, at left
    // 95 and top 43.
    const Integer PerColumn = (Count + FColumns - 1) / FColumns;
    const Integer ButtonWidth = (FWidth - 10) / FColumns;
    const Integer Room = FHeight - FontHeight - 5;
    const Integer ButtonHeight = Room / PerColumn;
    // Half of the pixels the division leaves over go above the first row: a remainder of 3 moves
    // the buttons down by 1.
    const Integer TopMargin = FontHeight + 1 + (Room % PerColumn) / 2;
    for (Integer I = 0; I < Count; ++I)
        FButtons[static_cast<std::size_t>(I)]->SetBounds((I / PerColumn) * ButtonWidth + 8,
                                                         (I % PerColumn) * ButtonHeight + TopMargin, ButtonWidth,
                                                         ButtonHeight);
}

// ---------------------------------------------------------------------------------------------
// Notebook pages, and the list of their captions that Pages gives

TPage::TPage(TComponent* AOwner) : TCustomControl(AOwner) {
    FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks};
    // A page starts hidden; SetPageIndex shows the chosen one.
    FVisible = false;
    FColor = clBtnFace;
    SetAlign(alClient);
}

// The notebook is asked while it is still whole: pages go before it (its own components) or with
// it as its children, after its own part is gone (then the parent is no notebook any more).
TPage::~TPage() {
    if (auto* Notebook = dynamic_cast<TNotebook*>(FParent)) Notebook->ForgetPage(this);
}

void TPage::Publish(TClassBuilder<TPage>& c) {
    c.Property<&TPage::GetCaption, &TPage::SetCaption>("Caption");
    c.Property<&TPage::GetTabOrder, &TPage::SetTabOrder>("TabOrder");
    c.Property<&TPage::GetVisible, &TPage::SetVisible>("Visible").Default(false);
}

// A page read from a form joins the notebook the reader puts it in.
void TPage::ReadState(TReader* Reader) {
    // The page joins before the base class reads its state, so the list follows the order of the
    // pages in the form.
    if (auto* Notebook = dynamic_cast<TNotebook*>(Reader->GetParent())) Notebook->AdoptPage(this);
    TCustomControl::ReadState(Reader);
}

void TPage::Paint() {
    FCanvas->GetBrush()->SetColor(FColor);
    FCanvas->FillRect(GetClientRect());
    // At design time a dashed frame marks the page's bounds. The clear brush keeps Rectangle from
    // filling over the background.
    if (!FComponentState.Contains(csDesigning)) return;
    FCanvas->GetPen()->SetStyle(psDash);
    FCanvas->GetBrush()->SetStyle(bsClear);
    FCanvas->Rectangle(0, 0, FWidth, FHeight);
}

// A string list without strings of its own: each line is a page's caption, and adding or deleting
// lines makes or frees pages through the notebook. It works directly on the notebook's page list
// and index, so there is no second copy to keep in step. The notebook creates and deletes it.
class TNotebookPages : public TStrings {
    ZEL_CLASS(TNotebookPages, TStrings)
public:
    explicit TNotebookPages(TNotebook* Notebook) : FNotebook(Notebook) {}
    Integer GetCount() override { return FNotebook->GetPageCount(); }
    void Clear() override {
        while (FNotebook->GetPageCount() > 0) FNotebook->DeletePage(FNotebook->GetPageCount() - 1);
    }
    void Delete(Integer Index) override {
        Check(Index);
        FNotebook->DeletePage(Index);
    }
    void Insert(Integer Index, const String& S) override {
        // An index equal to the count is allowed here and appends; Check would refuse it.
        if (Index < 0 || Index > GetCount()) Error(rtl::SListIndexError, Index);
        FNotebook->NewPage(Index, S);
    }
    void Move(Integer CurIndex, Integer NewIndex) override {
        Check(CurIndex);
        Check(NewIndex);
        auto& Pages = FNotebook->FPageList;
        // The active page is remembered by pointer, since its index can change even when another
        // page moves. With A, B, C and B active at 1, moving A to 2 gives B, C, A and FPageIndex
        // 0. The same page stays in view, so SetPageIndex and its event are bypassed.
        TPage* Active = FNotebook->FPageIndex >= 0 ? Pages[static_cast<std::size_t>(FNotebook->FPageIndex)] : nullptr;
        TPage* Moved = Pages[static_cast<std::size_t>(CurIndex)];
        Pages.erase(Pages.begin() + CurIndex);
        // NewIndex is the place in the final order. The list is one shorter here, so the highest
        // index Check lets through means the end.
        Pages.insert(Pages.begin() + NewIndex, Moved);
        if (Active) FNotebook->FPageIndex = static_cast<Integer>(std::find(Pages.begin(), Pages.end(), Active) - Pages.begin());
    }

protected:
    String Get(Integer Index) override {
        Check(Index);
        return FNotebook->GetPage(Index)->GetCaption();
    }
    void Put(Integer Index, const String& S) override {
        Check(Index);
        FNotebook->GetPage(Index)->SetCaption(S);
    }
    TObject* GetObject(Integer Index) override {
        Check(Index);
        return FNotebook->GetPage(Index);
    }
    void PutObject(Integer Index, TObject*) override { Check(Index); }  // the page stays the line's object

private:
    void Check(Integer Index) {
        if (Index < 0 || Index >= GetCount()) Error(rtl::SListIndexError, Index);
    }
    TNotebook* FNotebook;
};

// ---------------------------------------------------------------------------------------------
// TNotebook

TNotebook::TNotebook(TComponent* AOwner) : TCustomControl(AOwner), FAccess(new TNotebookPages(this)) {
    FControlStyle = FControlStyle - TControlStyle{csAcceptsControls};
    SetBounds(0, 0, 150, 150);
    // Gives a new notebook something to show; AdoptPage removes this page when a form brings its
    // own.
    FAccess->Add(String(rtl::SDefaultPage));
    SetPageIndex(0);
}

TNotebook::~TNotebook() {
    FPageList.clear();
    delete FAccess;
}

void TNotebook::Publish(TClassBuilder<TNotebook>& c) {
    // ActivePage and Pages are not stored, because PageIndex and the child pages already carry
    // what they show.
    c.Property<&TNotebook::GetActivePage, &TNotebook::SetActivePage>("ActivePage").NotStored();
    c.Property<&TNotebook::GetAlign, &TNotebook::SetAlign>("Align").Default(alNone);
    c.Property<&TNotebook::GetColor, &TNotebook::SetColor>("Color").Stored<&TNotebook::IsColorStored>();
    c.Property<&TNotebook::GetPageIndex, &TNotebook::SetPageIndex>("PageIndex").Default(0);
    c.Property<&TNotebook::GetPages, &TNotebook::SetPages>("Pages").NotStored();
    c.Property<&TNotebook::GetOnPageChanged, &TNotebook::SetOnPageChanged>("OnPageChanged");
}

TPage* TNotebook::GetPage(Integer Index) const {
    if (Index < 0 || Index >= GetPageCount()) throw EListError(Fmt(rtl::SListIndexError, {IntToStr(Index)}));
    return FPageList[static_cast<std::size_t>(Index)];
}

// FPageIndex can be -1, or past the end while a form loads. Both give an empty string instead of
// GetPage's exception.
String TNotebook::GetActivePage() const {
    return FPageIndex >= 0 && FPageIndex < GetPageCount() ? GetPage(FPageIndex)->GetCaption() : String();
}

// Once loaded, an unknown caption changes nothing: IndexOf gives -1, which SetPageIndex ignores.
void TNotebook::SetActivePage(const String& Value) { SetPageIndex(FAccess->IndexOf(Value)); }

void TNotebook::SetPageIndex(Integer Value) {
    if (FComponentState.Contains(csLoading)) {
        FPageIndex = Value;  // shown in Loaded, once the pages are read
        return;
    }
    // An index out of range is ignored, not clamped. Setting the current index does nothing
    // either, which is why Loaded and DeletePage first put FPageIndex to -1.
    if (Value == FPageIndex || Value < 0 || Value >= GetPageCount()) return;
    TPage* Next = FPageList[static_cast<std::size_t>(Value)];
    // The focus does not stay on a page that goes out of sight.
    if (TCustomForm* Form = GetParentForm(this); Form && Form->GetActiveControl() && ContainsControl(Form->GetActiveControl()))
        Form->SetActiveControl(nullptr);
    // The new page is raised and shown before the old one is hidden, so the notebook is not left
    // blank in between.
    Next->BringToFront();
    Next->SetVisible(true);
    if (FPageIndex >= 0 && FPageIndex < GetPageCount()) FPageList[static_cast<std::size_t>(FPageIndex)]->SetVisible(false);
    FPageIndex = Value;
    // Fired last, when GetActivePage already answers with the new page.
    Fire(FOnPageChanged, this);
}

// Index must lie in 0..count, which the caller checks. The notebook is both owner and parent of
// the page.
TPage* TNotebook::NewPage(Integer Index, const String& Caption) {
    auto* Page = new TPage(this);
    Page->SetCaption(Caption);
    Page->SetParent(this);
    FPageList.insert(FPageList.begin() + Index, Page);
    // With B active at 1, an insertion at 0 or 1 moves the index to 2 and one at 2 leaves it. The
    // count test keeps the first page of an empty notebook from pushing the index past itself.
    if (FPageIndex >= Index && GetPageCount() > 1) ++FPageIndex;  // the same page stays active
    if (FPageIndex < 0 && !FComponentState.Contains(csLoading)) SetPageIndex(0);
    return Page;
}

// The page leaves the list before it is freed, so ForgetPage, called by its destructor, finds
// nothing and does not correct the index twice. When the active page goes, its successor is shown:
// deleting B at 1 from A, B, C gives min(1, 1) = 1, now C. After the only page, min(0, -1) = -1 is
// ignored and no page is active.
void TNotebook::DeletePage(Integer Index) {
    TPage* Page = FPageList[static_cast<std::size_t>(Index)];
    const bool WasActive = Index == FPageIndex;
    FPageList.erase(FPageList.begin() + Index);
    if (Index < FPageIndex) --FPageIndex;
    if (WasActive) FPageIndex = -1;
    Page->Free();
    if (WasActive && !FComponentState.Contains(csLoading)) SetPageIndex(std::min(Index, GetPageCount() - 1));
}

void TNotebook::AdoptPage(TPage* Page) {
    if (!FClearedForReading) {
        // The pages of a form replace the default page the notebook was made with.
        FClearedForReading = true;
        // Clear runs DeletePage, which changes FPageIndex, so the stored index is set aside and
        // put back for Loaded.
        const Integer Stored = FPageIndex;  // read before the pages
        FAccess->Clear();
        FPageIndex = Stored;
    }
    FPageList.push_back(Page);
}

// Loops over a copy, so Proc may change the page list.
void TNotebook::GetChildren(TGetChildProc Proc, TComponent*) {
    for (TPage* P : std::vector<TPage*>(FPageList)) Proc(P);
}

void TNotebook::ReadState(TReader* Reader) {
    // Reset for each reading, so the first page adopted clears those already there.
    FClearedForReading = false;
    TCustomControl::ReadState(Reader);
}

void TNotebook::Loaded() {
    TCustomControl::Loaded();
    // With FPageIndex at -1, SetPageIndex does not take the stored index for the current one and
    // return early. A stored index without a page falls back to 0; with no pages at all the index
    // stays -1.
    const Integer Stored = FPageIndex;
    for (TPage* P : FPageList) P->SetVisible(false);
    FPageIndex = -1;
    SetPageIndex(Stored >= 0 && Stored < GetPageCount() ? Stored : 0);
}

// Serves pages freed by other means than DeletePage. The index is corrected in the same way, but a
// notebook being destroyed or loaded picks no new page.
void TNotebook::ForgetPage(TPage* Page) {
    const auto It = std::find(FPageList.begin(), FPageList.end(), Page);
    if (It == FPageList.end()) return;
    const auto Index = static_cast<Integer>(It - FPageList.begin());
    FPageList.erase(It);
    if (Index < FPageIndex) {
        --FPageIndex;
    } else if (Index == FPageIndex) {
        FPageIndex = -1;
        if (!Destroying() && !FComponentState.Contains(csLoading)) SetPageIndex(std::min(Index, GetPageCount() - 1));
    }
}

// ---------------------------------------------------------------------------------------------
// THeader

namespace {
constexpr Integer DefaultSectionWidth = 100;
constexpr Integer EdgeGrip = 3;  // pixels either side of a section's right edge that start sizing
}  // namespace

THeader::THeader(TComponent* AOwner) : TCustomControl(AOwner), FSections(new TStringList) {
    FControlStyle = FControlStyle + TControlStyle{csOpaque};
    FColor = clBtnFace;
    FSections->SetOnChange(TNotifyEvent::Bind<&THeader::SectionsChange>(this));
    SetBounds(0, 0, 250, 25);
}

THeader::~THeader() {
    FSections->SetOnChange({});
    delete FSections;
}

void THeader::Publish(TClassBuilder<THeader>& c) {
    c.Property<&THeader::GetAlign, &THeader::SetAlign>("Align").Default(alNone);
    c.Property<&THeader::GetAllowResize, &THeader::SetAllowResize>("AllowResize").Default(true);
    c.Property<&THeader::GetBorderStyle, &THeader::SetBorderStyle>("BorderStyle").Default(bsSingle);
    c.Property<&THeader::GetSections, &THeader::SetSections>("Sections");
    c.Property<&THeader::GetOnSizing, &THeader::SetOnSizing>("OnSizing");
    c.Property<&THeader::GetOnSized, &THeader::SetOnSized>("OnSized");
}

Integer THeader::GetSectionWidth(Integer X) const {
    if (X < 0 || X >= static_cast<Integer>(FWidths.size()))
        throw EStringListError(Fmt(rtl::SListIndexError, {IntToStr(X)}));
    return FWidths[static_cast<std::size_t>(X)];
}

// GetSectionWidth is called for its range check, which throws before anything is written. OnSizing
// and OnSized are not raised here; the mouse methods see to that.
void THeader::SetSectionWidth(Integer X, Integer Value) {
    (void)GetSectionWidth(X);
    Value = std::max(Value, 0);
    if (FWidths[static_cast<std::size_t>(X)] == Value) return;
    FWidths[static_cast<std::size_t>(X)] = Value;
    Invalidate();
}

void THeader::SetBorderStyle(TBorderStyle Value) {
    if (Value == FBorderStyle) return;
    FBorderStyle = Value;
    // The border is a window style set in CreateParams, so an existing window must be made again.
    if (HandleAllocated()) RecreateWnd();
}

void THeader::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    if (FBorderStyle == bsSingle) Params.Style |= WS_BORDER;
}

// Keeps one width for each section, by position: widths 40 and 60 become 40, 60, 100 when a third
// section is added.
void THeader::SectionsChange(TObject*) {
    FWidths.resize(static_cast<std::size_t>(FSections->GetCount()), DefaultSectionWidth);
    Invalidate();
}

// With widths 100 and 50 the right edges are at 100 and 150, so X from 97 to 103 gives 0, 147 to
// 153 gives 1, and other places give -1. Where two ranges overlap, the left section wins. The last
// edge counts at its stored width, even where Paint draws that section wider.
Integer THeader::EdgeAt(Integer X) const {
    Integer Right = 0;
    for (std::size_t I = 0; I < FWidths.size(); ++I) {
        Right += FWidths[I];
        if (X >= Right - EdgeGrip && X <= Right + EdgeGrip) return static_cast<Integer>(I);
    }
    return -1;
}

void THeader::Paint() {
    const TRect Client = GetClientRect();
    FCanvas->SetFont(FFont);
    Integer Left = 0;
    for (Integer I = 0; I < FSections->GetCount(); ++I) {
        // The last section reaches the end of the header.
        const Integer Right = I + 1 == FSections->GetCount() ? std::max(Client.Right, Left + FWidths[static_cast<std::size_t>(I)])
                                                              : Left + FWidths[static_cast<std::size_t>(I)];
        TRect R = Rect(Left, Client.Top, Right, Client.Bottom);
        // Set again for each section, since drawing the text of the one before left the brush
        // clear.
        FCanvas->GetBrush()->SetStyle(bsSolid);
        FCanvas->GetBrush()->SetColor(FColor);
        FCanvas->FillRect(R);
        // The frame gets a copy, so the text is still placed from the full R.
        TRect Edge = R;
        Frame3D(FCanvas, Edge, clBtnHighlight, clBtnShadow, 1);
        FCanvas->GetBrush()->SetStyle(bsClear);
        TRect Text = Rect(R.Left + 4, R.Top, R.Right - 2, R.Bottom);
        DrawText(FCanvas->GetHandle(), FSections->GetStrings(I), Text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        Left = Right;
    }
    // Reached when there are no sections, as the last one otherwise fills up to the right end.
    if (Left < Client.Right) {
        FCanvas->GetBrush()->SetStyle(bsSolid);
        FCanvas->GetBrush()->SetColor(FColor);
        FCanvas->FillRect(Rect(Left, Client.Top, Client.Right, Client.Bottom));
    }
}

void THeader::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !FAllowResize) return;
    FSizingSection = EdgeAt(X);
    if (FSizingSection < 0) return;
    Integer Right = 0;
    for (Integer I = 0; I <= FSizingSection; ++I) Right += FWidths[static_cast<std::size_t>(I)];
    // The gap between pointer and edge is kept so the edge does not jump. Grabbed at 98 with the
    // first edge at 100, the offset is 2, and a move to 118 gives a width of 118 + 2 - 0 = 120 in
    // MouseMove.
    FSizingOffset = Right - X;
}

void THeader::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    if (FSizingSection >= static_cast<Integer>(FWidths.size())) FSizingSection = -1;  // sections went
    if (FSizingSection < 0) {
        // Without a drag under way, the cursor shows whether a press here would start one.
        SetCursor(FAllowResize && EdgeAt(X) >= 0 ? crHSplit : crDefault);
        return;
    }
    Integer Left = 0;
    for (Integer I = 0; I < FSizingSection; ++I) Left += FWidths[static_cast<std::size_t>(I)];
    // Dragging beyond the section's left edge stops at width 0.
    const Integer NewWidth = std::max(X + FSizingOffset - Left, 0);
    if (NewWidth == FWidths[static_cast<std::size_t>(FSizingSection)]) return;
    // Stored before the event, so a handler that asks for the width gets the new one.
    SetSectionWidth(FSizingSection, NewWidth);
    Sizing(FSizingSection, NewWidth);
}

void THeader::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    // The drag is ended before OnSized, so its handler finds no sizing under way. A press and
    // release on an edge raises OnSized even without a move; a section removed meanwhile raises
    // nothing.
    const Integer Section = FSizingSection;
    FSizingSection = -1;
    if (Section >= 0 && Section < static_cast<Integer>(FWidths.size()))
        Sized(Section, FWidths[static_cast<std::size_t>(Section)]);
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void THeader::Sizing(Integer ASection, Integer AWidth) { Fire(FOnSizing, this, ASection, AWidth); }
void THeader::Sized(Integer ASection, Integer AWidth) { Fire(FOnSized, this, ASection, AWidth); }
