// The combo box: its edit part, its list (dropped down below it, or standing below it for
// csSimple), the choice by the mouse and the keys with the events in the library's order, and
// its painting (standard or by the owner).
#include <algorithm>

#include "platform/rtlconsts.h"
#include "platform/stdctrls_lists_internal.h"
#include "platform/sysutils.h"

using namespace stdctrls_lists;

namespace {

// F4 toggles the list; the window system names only F1 of the function keys, which follow it.
constexpr Word KeyF4 = VK_F1 + 3;

// Sets a flag for as long as it lives, and puts the old value back however the scope ends.
class TFlagScope {
public:
    explicit TFlagScope(bool& Flag) : FFlag(Flag), FOld(Flag) { Flag = true; }
    ~TFlagScope() { FFlag = FOld; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
    bool FOld;
};

String ComboName(const TComponent* C) { return C->GetName().empty() ? String(C->ClassName()) : C->GetName(); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TComboEdit

TComboEdit::TComboEdit(TCustomComboBox* ACombo) : TCustomEdit(nullptr), FCombo(ACombo) {
    SetBorderStyle(bsNone);
    SetTabStop(false);
    SetParentColor(true);
    SetOnChange(TNotifyEvent::Bind<&TCustomComboBox::EditChanged>(ACombo));
}

bool TComboEdit::Focused() { return FCombo->Focused(); }

void TComboEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (Button == mbLeft && FCombo->CanFocus() && !FCombo->Focused()) FCombo->SetFocus();
    TCustomEdit::MouseDown(Button, Shift, X, Y);
}

void TComboEdit::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case WM_SETFOCUS:
            // The focus belongs to the combo box.
            if (FCombo->CanFocus()) FCombo->SetFocus();
            return;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_CHAR:
            Message.Result = FCombo->Perform(Message.Msg, Message.WParam, Message.LParam);
            return;
        default: TCustomEdit::WndProc(Message);
    }
}

// ---------------------------------------------------------------------------------------------
// TComboListBox

TComboListBox::TComboListBox(TCustomComboBox* ACombo) : TCustomListBox(nullptr), FCombo(ACombo) {
    // The combo box takes and gives back the mouse itself while the list is down.
    FControlStyle.Exclude(csCaptureMouse);
    FTabStop = false;
    FVisible = false;
}

bool TComboListBox::Focused() { return FCombo->Focused(); }

void TComboListBox::SetPopup(bool Value) {
    if (Value == FPopup) return;
    FPopup = Value;
    if (HandleAllocated()) DestroyHandle();
    if (Value) {
        SetVisible(false);
        SetParent(nullptr);
    } else {
        SetParent(FCombo);
        SetVisible(true);
    }
}

void TComboListBox::CreateParams(TCreateParams& Params) {
    TCustomListBox::CreateParams(Params);
    if (FPopup) Params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
}

void TComboListBox::DefaultHandler(TMessage& Message) {
    // Whoever takes the mouse from the list while it is down closes it.
    if (Message.Msg == WM_CAPTURECHANGED && FPopup && FCombo->FDroppedDown &&
        static_cast<HWND>(Message.LParam) != FHandle) {
        FCombo->CloseList(false);
        return;
    }
    TCustomListBox::DefaultHandler(Message);
}

void TComboListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
    if (!FCombo->OwnerDrawn()) {
        TCustomListBox::DrawItem(Index, Rect, State);
        return;
    }
    // The owner draws with the combo box's canvas, on the list's pixels.
    TControlCanvas* Canvas = FCombo->FCanvas;
    Canvas->FreeHandle();
    Canvas->SetHandle(GetCanvas()->GetHandle());
    Canvas->GetFont()->Assign(GetCanvas()->GetFont());
    Canvas->GetBrush()->Assign(GetCanvas()->GetBrush());
    try {
        FCombo->DrawItem(Index, Rect, State);
    } catch (...) {
        Canvas->SetHandle(0);
        throw;
    }
    Canvas->SetHandle(0);
}

void TComboListBox::MeasureItem(Integer Index, Integer& Height) { FCombo->MeasureItem(Index, Height); }

void TComboListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (FPopup) {
        // A press outside the dropped list closes it without a choice.
        if (FCombo->FDroppedDown && !PtInRect(GetClientRect(), {X, Y})) FCombo->CloseList(false);
        return;
    }
    if (Button == mbLeft && FCombo->CanFocus() && !FCombo->Focused()) FCombo->SetFocus();
    FBeforePress = FItemIndex;
    TCustomListBox::MouseDown(Button, Shift, X, Y);
}

void TComboListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    if (FPopup) {
        // The item under the mouse is highlighted; nothing is chosen yet.
        if (!FCombo->FDroppedDown) return;
        const Integer Index = ItemAtPos({X, Y}, true);
        if (Index >= 0 && Index != FItemIndex) {
            FItemIndex = Index;
            Invalidate();
        }
        return;
    }
    TCustomListBox::MouseMove(Shift, X, Y);
}

void TComboListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (FPopup) {
        // A release over an item chooses it; elsewhere (the release of the press that dropped the
        // list) the list stays down.
        if (!FCombo->FDroppedDown || Button != mbLeft) return;
        const Integer Index = ItemAtPos({X, Y}, true);
        if (Index < 0) return;
        FItemIndex = Index;
        FCombo->CloseList(true);
        return;
    }
    // A click on the item already chosen chooses nothing new.
    if (FPressed && FItemIndex == FBeforePress) FPressed = false;
    TCustomListBox::MouseUp(Button, Shift, X, Y);
}

void TComboListBox::DblClick() { FCombo->DblClick(); }

void TComboListBox::ItemsCleared() {
    if (FCombo->Destroying()) return;
    FCombo->ShowItemText();  // no item: no text (by code, so no events)
}

void TComboListBox::UserSelected() {
    // While the list is down the keys only move its highlight.
    if (FPopup && FCombo->FDroppedDown) return;
    FCombo->ChooseByUser(FItemIndex);
}

// ---------------------------------------------------------------------------------------------
// TCustomComboBox

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TWinControl(AOwner) {
    // No click from the base: the combo box clicks when the user chooses an item.
    FControlStyle = TControlStyle{csCaptureMouse, csSetCaption};
    FColor = clWindow;
    FParentColor = false;
    FTabStop = true;
    auto* Canvas = new TControlCanvas();
    Canvas->SetControl(this);
    FCanvas = Canvas;
    FList = new TComboListBox(this);
    FList->GetFont()->Assign(FFont);
    FEdit = new TComboEdit(this);
    FEdit->SetParent(this);
    SetBounds(0, 0, 145, 21);
}

TCustomComboBox::~TCustomComboBox() {
    Destroying();
    if (FEdit) {
        Remove(FEdit);
        FEdit->Free();
        FEdit = nullptr;
    }
    if (FList->GetParent()) Remove(FList);
    FList->Free();
    FList = nullptr;
    FCanvas->FreeHandle();
    if (FHandle) DestroyHandle();
    delete FCanvas;
    FCanvas = nullptr;
}

void TCustomComboBox::BeforeDestruction() {
    if (FDroppedDown) {
        FDroppedDown = false;
        if (GetCapture() == FList->GetWindowHandle()) ReleaseCapture();
        FList->SetVisible(false);
    }
    TWinControl::BeforeDestruction();
}

void TCustomComboBox::Publish(TClassBuilder<TCustomComboBox>& c) {
    c.Message<WM_SIZE, &TCustomComboBox::WMSize>();
    c.Message<WM_GETDLGCODE, &TCustomComboBox::WMGetDlgCode>();
    c.Message<CM_TEXTCHANGED, &TCustomComboBox::CMTextChanged>();
    c.Message<CM_FONTCHANGED, &TCustomComboBox::CMFontChanged>();
    c.Message<CM_ENABLEDCHANGED, &TCustomComboBox::CMEnabledChanged>();
}

void TComboBox::Publish(TClassBuilder<TComboBox>& c) {
    // The style first: a stored form's items and text are read for the style they belong to.
    c.Property<&TComboBox::GetStyle, &TComboBox::SetStyle>("Style").Default(csDropDown);
    PublishInherited(c, igOwnColor | igCtl3D | igFont | igTabStop | igIme | igClick | igDblClick | igFocusEvents |
                            igKeyEvents);
    c.Property<&TComboBox::GetDropDownCount, &TComboBox::SetDropDownCount>("DropDownCount").Default(8);
    c.Property<&TComboBox::GetItemHeight, &TComboBox::SetItemHeight>("ItemHeight");
    c.Property<&TComboBox::GetMaxLength, &TComboBox::SetMaxLength>("MaxLength").Default(0);
    c.Property<&TComboBox::GetSorted, &TComboBox::SetSorted>("Sorted").Default(false);
    c.Property<&TComboBox::GetItems, &TComboBox::SetItems>("Items");
    c.Property<&TComboBox::GetText, &TComboBox::SetText>("Text");
    c.Property<&TComboBox::GetOnChange, &TComboBox::SetOnChange>("OnChange");
    c.Property<&TComboBox::GetOnDrawItem, &TComboBox::SetOnDrawItem>("OnDrawItem");
    c.Property<&TComboBox::GetOnDropDown, &TComboBox::SetOnDropDown>("OnDropDown");
    c.Property<&TComboBox::GetOnMeasureItem, &TComboBox::SetOnMeasureItem>("OnMeasureItem");
}

// ---------------------------------------------------------------------------------------------
// Items and the choice

TStrings* TCustomComboBox::GetItems() const { return FList->GetItems(); }

void TCustomComboBox::SetItems(TStrings* Value) { FList->SetItems(Value); }

bool TCustomComboBox::GetSorted() const { return FList->GetSorted(); }

void TCustomComboBox::SetSorted(bool Value) { FList->SetSorted(Value); }

Integer TCustomComboBox::GetItemIndex() const noexcept { return FDroppedDown ? FDropIndex : FList->FItemIndex; }

void TCustomComboBox::SetItemIndex(Integer Value) {
    FList->SetItemIndex(Value);  // refuses an index out of range before anything changes
    if (FDroppedDown) FDropIndex = Value;
    ShowItemText();
}

void TCustomComboBox::AddItem(const String& Item, TObject* AObject) { FList->AddItem(Item, AObject); }

void TCustomComboBox::Clear() { FList->Clear(); }

void TCustomComboBox::ShowItemText() {
    const Integer Index = FList->FItemIndex;
    {
        const TFlagScope Setting(FSettingText);
        SetText(Index >= 0 ? FList->FStore[static_cast<std::size_t>(Index)].Text : String());
    }
    if (FEdit) FEdit->SelectAll();
    Invalidate();
}

void TCustomComboBox::ChooseByUser(Integer Index) {
    FList->FItemIndex = Index;
    ShowItemText();
    Click();
    if (Destroying()) return;
    Select();
}

void TCustomComboBox::Select() {
    if (FOnSelect) Fire(FOnSelect, this);
    else Change();
}

void TCustomComboBox::Change() { Fire(FOnChange, this); }
void TCustomComboBox::DropDown() { Fire(FOnDropDown, this); }
void TCustomComboBox::CloseUp() { Fire(FOnCloseUp, this); }

void TCustomComboBox::EditChanged(TObject*) {
    if (FSettingText) return;
    {
        const TFlagScope FromEdit(FFromEdit);
        SetText(FEdit->GetText());
    }
    const Integer Exact = FList->GetItems()->IndexOf(FText);
    if (FDroppedDown) {
        // The list follows the typing to the first item that starts with it.
        FDropIndex = Exact;
        FList->FItemIndex = FText.empty() ? Exact : FList->FindPrefix(FText, 0);
        FList->MakeVisible(FList->FItemIndex);
        FList->Invalidate();
    } else {
        FList->FItemIndex = Exact;
    }
    Change();
}

void TCustomComboBox::CMTextChanged(TMessage&) {
    if (FEdit && !FFromEdit) {
        const TFlagScope Setting(FSettingText);
        FEdit->SetText(FText);
    }
    // Text set by code chooses the item of that text (without events); a list without an edit
    // part shows nothing else.
    if (!FSettingText && !FFromEdit && !FComponentState.Contains(csLoading)) {
        const Integer Index = FList->GetItems()->IndexOf(FText);
        FList->FItemIndex = Index;
        if (!HasEdit() && Index < 0 && !FText.empty()) ShowItemText();
    }
    Invalidate();
}

void TCustomComboBox::Loaded() {
    TWinControl::Loaded();
    SetBounds(FLeft, FTop, FWidth, FHeight);
    if (FStyle == csOwnerDrawVariable) FList->MeasureAll();
    FList->ItemsChanged();
    // The text was read before the items.
    const Integer Index = FList->GetItems()->IndexOf(FText);
    FList->FItemIndex = Index;
    if (!HasEdit()) ShowItemText();
}

// ---------------------------------------------------------------------------------------------
// The edit part

Integer TCustomComboBox::GetSelStart() const { return FEdit ? FEdit->GetSelStart() : 0; }

void TCustomComboBox::SetSelStart(Integer Value) {
    if (FEdit) FEdit->SetSelStart(Value);
    else if (Value < 0) throw EInvalidOperation(Fmt(rtl::SNegativeSelStart, {IntToStr(Value), ComboName(this)}));
}

Integer TCustomComboBox::GetSelLength() const {
    return FEdit ? FEdit->GetSelLength() : static_cast<Integer>(FText.size());
}

void TCustomComboBox::SetSelLength(Integer Value) {
    if (FEdit) FEdit->SetSelLength(Value);
    else if (Value < 0) throw EInvalidOperation(Fmt(rtl::SNegativeSelLength, {IntToStr(Value), ComboName(this)}));
}

String TCustomComboBox::GetSelText() const { return FEdit ? FEdit->GetSelText() : FText; }

void TCustomComboBox::SetSelText(const String& Value) {
    if (FEdit) FEdit->SetSelText(Value);
}

void TCustomComboBox::SelectAll() {
    if (FEdit) FEdit->SelectAll();
}

void TCustomComboBox::SetCharCase(TEditCharCase Value) {
    FCharCase = Value;
    if (!FEdit) return;
    // The text the edit part converts is the combo box's, by code: no OnChange.
    const TFlagScope Setting(FSettingText);
    FEdit->SetCharCase(Value);
    const TFlagScope FromEdit(FFromEdit);
    SetText(FEdit->GetText());
}

void TCustomComboBox::SetMaxLength(Integer Value) {
    if (Value < 0) throw EInvalidOperation(Fmt(rtl::SNegativeMaxLength, {IntToStr(Value), ComboName(this)}));
    FMaxLength = Value;
    if (FEdit) FEdit->SetMaxLength(Value);
}

HWND TCustomComboBox::GetEditHandle() { return FEdit ? FEdit->GetHandle() : 0; }

HWND TCustomComboBox::GetListHandle() { return FList->GetHandle(); }

bool TCustomComboBox::Focused() { return TWinControl::Focused(); }

// ---------------------------------------------------------------------------------------------
// Style, sizes and layout

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
    if (Value == FStyle) return;
    if (FDroppedDown) CloseList(false);
    FStyle = Value;
    if (HasEdit() && !FEdit) {
        FEdit = new TComboEdit(this);
        FEdit->SetMaxLength(FMaxLength);
        FEdit->SetCharCase(FCharCase);
        FEdit->SetParent(this);
        const TFlagScope Setting(FSettingText);
        FEdit->SetText(FText);
    } else if (!HasEdit() && FEdit) {
        Remove(FEdit);
        FEdit->Free();
        FEdit = nullptr;
    }
    FList->SetStyle(Value == csOwnerDrawFixed ? lbOwnerDrawFixed : Value == csOwnerDrawVariable ? lbOwnerDrawVariable : lbStandard);
    FList->SetPopup(Value != csSimple);
    SetBounds(FLeft, FTop, FWidth, FHeight);
    LayOut();
    Invalidate();
}

Integer TCustomComboBox::GetItemHeight() const { return FList->GetItemHeight(); }

void TCustomComboBox::SetItemHeight(Integer Value) {
    if (Value < 1)
        throw EInvalidOperation(
            Fmt(rtl::SListValueTooSmall, {String("ItemHeight"), ComboName(this), IntToStr(1), IntToStr(Value)}));
    FList->SetItemHeight(Value);
    SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TCustomComboBox::SetDropDownCount(Integer Value) {
    if (Value < 1)
        throw EInvalidOperation(
            Fmt(rtl::SListValueTooSmall, {String("DropDownCount"), ComboName(this), IntToStr(1), IntToStr(Value)}));
    FDropDownCount = Value;
}

Integer TCustomComboBox::FieldHeight() const {
    return (OwnerDrawn() ? FList->FItemHeight : FList->StandardItemHeight()) + 2 * Theme().BorderWidth + 3;
}

TRect TCustomComboBox::ButtonRect() const {
    const Integer B = Theme().BorderWidth;
    if (FStyle == csSimple) return Rect(FWidth - B, B, FWidth - B, B);
    return Rect(FWidth - B - Theme().ComboButtonWidth, B, FWidth - B, FieldHeight() - B);
}

TRect TCustomComboBox::FieldRect() const {
    const Integer B = Theme().BorderWidth;
    return Rect(B, B, ButtonRect().Left, FieldHeight() - B);
}

void TCustomComboBox::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
    // Only a simple combo box has a height of its own; the others are as high as their field.
    // A stored form gives the bounds before the style: the height waits for Loaded.
    if (FStyle != csSimple && !FComponentState.Contains(csLoading)) AHeight = FieldHeight();
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TCustomComboBox::LayOut() {
    const TRect Field = FieldRect();
    if (FEdit) FEdit->SetBounds(Field.Left, Field.Top, Field.Width(), Field.Height());
    if (FStyle == csSimple) FList->SetBounds(0, FieldHeight(), FWidth, std::max<Integer>(FHeight - FieldHeight(), 0));
}

void TCustomComboBox::WMSize(TMessage& Message) {
    TWinControl::WMSize(Message);
    LayOut();
}

void TCustomComboBox::WMGetDlgCode(TMessage& Message) {
    // Enter and Escape belong to a dropped list, not to the form's default and cancel buttons.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (FDroppedDown ? DLGC_WANTALLKEYS : 0);
}

void TCustomComboBox::CMFontChanged(TMessage& Message) {
    TWinControl::DefaultHandler(Message);
    FList->GetFont()->Assign(FFont);
    SetBounds(FLeft, FTop, FWidth, FHeight);
    LayOut();
}

void TCustomComboBox::CMEnabledChanged(TMessage& Message) {
    if (FDroppedDown) CloseList(false);
    TWinControl::DefaultHandler(Message);
    if (FEdit) FEdit->SetEnabled(GetEnabled());
    Invalidate();
}

void TCustomComboBox::CreateWnd() {
    TWinControl::CreateWnd();
    LayOut();
}

// ---------------------------------------------------------------------------------------------
// The list

void TCustomComboBox::SetDroppedDown(bool Value) {
    if (Value == FDroppedDown) return;
    if (!Value) {
        CloseList(false);
        return;
    }
    if (FStyle == csSimple || !GetShowing()) return;
    DropDown();  // OnDropDown may still fill the items
    if (Destroying() || FDroppedDown) return;
    // Up to DropDownCount items below the combo box, or above it where the screen ends.
    const Integer Count = FList->Count();
    const Integer Rows = std::clamp(Count, 1, FDropDownCount);
    Integer Height = 2 * Theme().BorderWidth;
    for (Integer I = 0; I < Rows; ++I) Height += FList->HeightOf(I);
    TPoint At = ClientToScreen({0, FHeight});
    if (At.Y + Height > GetScreenSize().cy) At.Y = ClientToScreen({0, 0}).Y - Height;
    FDropIndex = FList->FItemIndex;
    FList->SetBounds(At.X, At.Y, FWidth, Height);
    FList->HandleNeeded();
    FDroppedDown = true;
    FList->SetVisible(true);
    FList->MakeVisible(FList->FItemIndex);
    SetCapture(FList->GetHandle());
    Invalidate();
}

void TCustomComboBox::CloseList(bool Accept) {
    if (!FDroppedDown) return;
    const Integer Highlighted = FList->FItemIndex;
    FDroppedDown = false;  // first: giving back the mouse must not close it again
    if (GetCapture() == FList->GetWindowHandle()) ReleaseCapture();
    FList->SetVisible(false);
    FList->FItemIndex = FDropIndex >= 0 && FDropIndex < FList->Count() ? FDropIndex : -1;
    Invalidate();
    CloseUp();
    if (Destroying()) return;
    if (Accept && Highlighted >= 0 && Highlighted < FList->Count() && Highlighted != FList->FItemIndex)
        ChooseByUser(Highlighted);
}

// ---------------------------------------------------------------------------------------------
// The keys and the mouse

bool TCustomComboBox::ComboKey(Word Key, TShiftState Shift) {
    const bool Alt = Shift.Contains(ssAlt);
    if (FStyle != csSimple && (((Key == VK_DOWN || Key == VK_UP) && Alt) || (Key == KeyF4 && !Alt))) {
        if (FDroppedDown) CloseList(true);
        else SetDroppedDown(true);
        return true;
    }
    if (Alt) return false;
    if (FDroppedDown && (Key == VK_RETURN || Key == VK_ESCAPE)) {
        CloseList(Key == VK_RETURN);
        return true;
    }
    // Home and End belong to the edit part where there is one.
    const bool Moves = Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT ||
                       (!HasEdit() && (Key == VK_HOME || Key == VK_END));
    if (!Moves) return false;
    FList->ListKey(Key, {});  // the list clicks back through ChooseByUser, unless it is down
    return true;
}

void TCustomComboBox::DefaultHandler(TMessage& Message) {
    switch (Message.Msg) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            const auto Key = static_cast<Word>(Message.WParam);
            if (ComboKey(Key, KeyDataToShiftState(static_cast<Integer>(Message.LParam)))) return;
            if (FEdit && Message.Msg == WM_KEYDOWN) {
                FEdit->EditMessage(Message);
                return;
            }
            break;
        }
        case WM_CHAR: {
            const char Key = static_cast<char>(Message.WParam & 0xFF);
            if (FEdit) {
                FEdit->EditMessage(Message);
                return;
            }
            if (static_cast<unsigned char>(Key) < ' ') return;
            const Integer Index = FList->IncrementalSearch(Key);
            if (Index < 0) return;
            if (FDroppedDown) {
                FList->FItemIndex = Index;
                FList->MakeVisible(Index);
                FList->Invalidate();
            } else if (Index != FList->FItemIndex) {
                ChooseByUser(Index);
            }
            return;
        }
        default: break;
    }
    TWinControl::DefaultHandler(Message);
}

void TCustomComboBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (Button == mbLeft) {
        if (CanFocus() && !Focused()) SetFocus();
        // The button drops the list (a list without an edit part drops from anywhere).
        if (FStyle != csSimple && (!HasEdit() || PtInRect(ButtonRect(), {X, Y}))) SetDroppedDown(!FDroppedDown);
    }
    TWinControl::MouseDown(Button, Shift, X, Y);
}

bool TCustomComboBox::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
    if (TWinControl::DoMouseWheelDown(Shift, MousePos)) return true;
    if (FDroppedDown) FList->SetTopIndex(FList->FTopIndex + 3);
    else FList->ListKey(VK_DOWN, {});
    return true;
}

bool TCustomComboBox::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
    if (TWinControl::DoMouseWheelUp(Shift, MousePos)) return true;
    if (FDroppedDown) FList->SetTopIndex(FList->FTopIndex - 3);
    else FList->ListKey(VK_UP, {});
    return true;
}

void TCustomComboBox::DoEnter() {
    if (FEdit) {
        // The edit part shows the caret of the combo box's focus.
        CreateCaret(FEdit->GetHandle(), 0, 1, FontItemHeight(FFont) - 2);
        ShowCaret(FEdit->GetHandle());
        FEdit->SelectAll();
        FEdit->Invalidate();
    }
    Invalidate();
    TWinControl::DoEnter();
}

void TCustomComboBox::DoExit() {
    CloseList(false);
    if (FEdit) {
        if (GetCaretWindow() == FEdit->GetWindowHandle()) DestroyCaret();
        FEdit->Invalidate();
    }
    Invalidate();
    TWinControl::DoExit();
}

// ---------------------------------------------------------------------------------------------
// Painting

void TCustomComboBox::MeasureItem(Integer Index, Integer& Height) { Fire(FOnMeasureItem, this, Index, Height); }

void TCustomComboBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
    if (FOnDrawItem) {
        Fire(FOnDrawItem, this, Index, Rect, State);
        return;
    }
    DrawItemText(FCanvas, Rect, FList->FStore[static_cast<std::size_t>(Index)].Text, 0);
}

void TCustomComboBox::PaintWindow(HDC DC) {
    FCanvas->FreeHandle();
    FCanvas->SetHandle(DC);
    try {
        const bool Enabled = IsEnabledInParents();
        const TColor Background = Enabled ? FColor : clBtnFace;
        const Integer Height = FieldHeight();
        const TRect Whole = Rect(0, 0, FWidth, FStyle == csSimple ? Height : FHeight);
        FCanvas->GetBrush()->SetStyle(bsSolid);
        FCanvas->GetBrush()->SetColor(Background);
        FCanvas->FillRect(Rect(0, 0, FWidth, FHeight));
        FCanvas->GetBrush()->SetColor(static_cast<TColor>(Focused() && Enabled ? Theme().Accent : Theme().Border));
        FCanvas->FrameRect(Whole);
        if (FStyle != csSimple) {
            const TRect Button = ButtonRect();
            FCanvas->GetBrush()->SetColor(FDroppedDown ? clBtnShadow : clBtnFace);
            FCanvas->FillRect(Button);
            // A small downward triangle in the middle of the button.
            FCanvas->GetBrush()->SetColor(Enabled ? clBtnText : clGrayText);
            const Integer CX = (Button.Left + Button.Right) / 2, CY = (Button.Top + Button.Bottom) / 2 - 1;
            for (Integer Row = 0; Row < 4; ++Row) FCanvas->FillRect(Rect(CX - 3 + Row, CY + Row, CX + 4 - Row, CY + Row + 1));
        }
        if (!HasEdit()) {
            // The chosen item in the field, highlighted while the combo box has the focus.
            const TRect Field = InflateRect(FieldRect(), -1, -1);
            TOwnerDrawState State{odComboBoxEdit};
            if (Focused() && !FDroppedDown) State = State + TOwnerDrawState{odSelected, odFocused};
            if (!Enabled) State.Include(odDisabled);
            PrepareItemCanvas(FCanvas, FFont, Background, State);
            const Integer Index = GetItemIndex();
            if (Index >= 0 && OwnerDrawn()) DrawItem(Index, Field, State);
            else DrawItemText(FCanvas, Field, Index >= 0 ? FList->FStore[static_cast<std::size_t>(Index)].Text : FText, 0);
        }
    } catch (...) {
        FCanvas->SetHandle(0);
        throw;
    }
    FCanvas->SetHandle(0);
}
