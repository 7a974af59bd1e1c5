/*
 * Binds the members of the standard controls, from labels and edits to list boxes and scroll bars,
 * and registers their adapters in one pass. Each Members body pairs a name with accessors of one
 * platform class: two accessors give a property that can be read and written, one gives a
 * read-only property, and an event has a getter and a setter for its handler. Classes that share a
 * member name each bind it to their own accessors. The adapters become known by name only once
 * zelstdctrls_Initialization has run.
 */
#include "adapters/zelstdctrls.h"

#include "core/zelregistry.h"

namespace {

// The selection goes into a buffer the caller gives: the edit checks BufSize bytes of library
// memory at its address before it writes, so the buffer need not hold a text yet (a character
// pointer would have to be a zero-terminated text already).
Integer GetSelTextIntoBuffer(TCustomEdit& E, void* Buffer, Integer BufSize) {
    // The cast changes just the pointer type, not the address; the size goes along unchanged,
    // since the check on the buffer depends on it. The result is whatever GetSelTextBuf returns.
    return E.GetSelTextBuf(static_cast<char*>(Buffer), BufSize);
}

}  // namespace

// Alignment, AutoSize, FocusControl and ShowAccelChar are bound again for TCustomStaticText
// further down. They go to different accessors there, so a change to one set does not carry over
// to the other.
void TCustomLabelClassInfo::Members(TzelMembers<TCustomLabelClassInfo, TCustomLabel>& m) {
    m.Property<&TCustomLabel::GetAlignment, &TCustomLabel::SetAlignment>("Alignment");
    m.Property<&TCustomLabel::GetAutoSize, &TCustomLabel::SetAutoSize>("AutoSize");
    m.Property<&TCustomLabel::GetFocusControl, &TCustomLabel::SetFocusControl>("FocusControl");
    m.Property<&TCustomLabel::GetShowAccelChar, &TCustomLabel::SetShowAccelChar>("ShowAccelChar");
    m.Property<&TCustomLabel::GetTransparent, &TCustomLabel::SetTransparent>("Transparent");
    m.Property<&TCustomLabel::GetLayout, &TCustomLabel::SetLayout>("Layout");
    m.Property<&TCustomLabel::GetWordWrap, &TCustomLabel::SetWordWrap>("WordWrap");
}

// The masked edit's adapter derives from this one. It binds MaxLength anew, while names such as
// AutoSelect, CharCase, PasswordChar and ReadOnly are only listed in TMaskEditClassInfo with a new
// access level. Renaming one of those here breaks the link to that list.
void TCustomEditClassInfo::Members(TzelMembers<TCustomEditClassInfo, TCustomEdit>& m) {
    m.Property<&TCustomEdit::GetAutoSelect, &TCustomEdit::SetAutoSelect>("AutoSelect");
    m.Property<&TCustomEdit::GetAutoSize, &TCustomEdit::SetAutoSize>("AutoSize");
    m.Property<&TCustomEdit::GetBorderStyle, &TCustomEdit::SetBorderStyle>("BorderStyle");
    m.Property<&TCustomEdit::GetCharCase, &TCustomEdit::SetCharCase>("CharCase");
    m.Property<&TCustomEdit::GetHideSelection, &TCustomEdit::SetHideSelection>("HideSelection");
    m.Property<&TCustomEdit::GetMaxLength, &TCustomEdit::SetMaxLength>("MaxLength");
    m.Property<&TCustomEdit::GetOEMConvert, &TCustomEdit::SetOEMConvert>("OEMConvert");
    m.Property<&TCustomEdit::GetPasswordChar, &TCustomEdit::SetPasswordChar>("PasswordChar");
    m.Property<&TCustomEdit::GetReadOnly, &TCustomEdit::SetReadOnly>("ReadOnly");
    // Getter only: whether there is something to undo can be asked but not set. Undo and ClearUndo
    // below are the calls that act on it.
    m.Property<&TCustomEdit::GetCanUndo>("CanUndo");
    m.Property<&TCustomEdit::GetModified, &TCustomEdit::SetModified>("Modified");
    m.Property<&TCustomEdit::GetSelLength, &TCustomEdit::SetSelLength>("SelLength");
    m.Property<&TCustomEdit::GetSelStart, &TCustomEdit::SetSelStart>("SelStart");
    // Reads and replaces the selection as a string value. GetSelTextBuf and SetSelTextBuf below do
    // the same through memory the caller addresses.
    m.Property<&TCustomEdit::GetSelText, &TCustomEdit::SetSelText>("SelText");

    m.Method<&TCustomEdit::Clear>("Clear");
    m.Method<&TCustomEdit::ClearSelection>("ClearSelection");
    m.Method<&TCustomEdit::CopyToClipboard>("CopyToClipboard");
    m.Method<&TCustomEdit::CutToClipboard>("CutToClipboard");
    m.Method<&TCustomEdit::PasteFromClipboard>("PasteFromClipboard");
    m.Method<&TCustomEdit::Undo>("Undo");
    m.Method<&TCustomEdit::ClearUndo>("ClearUndo");
    // The bound function is the free one above, which takes the edit as its first parameter.
    // Callers still use the name GetSelTextBuf, so the two names differ on purpose. Binding the
    // member itself would bring back the character pointer as the parameter type.
    m.Method<&GetSelTextIntoBuffer>("GetSelTextBuf");
    m.Method<&TCustomEdit::SelectAll>("SelectAll");
    // A zero-terminated text in library memory.
    m.Method<&TCustomEdit::SetSelTextBuf>("SetSelTextBuf");

    // TMaskEditClassInfo lists this event as "~OnChange" and has no binding of its own for it.
    m.Event<&TCustomEdit::GetOnChange, &TCustomEdit::SetOnChange>("OnChange");
}

void TCustomMemoClassInfo::Members(TzelMembers<TCustomMemoClassInfo, TCustomMemo>& m) {
    m.Property<&TCustomMemo::GetAlignment, &TCustomMemo::SetAlignment>("Alignment");
    m.Property<&TCustomMemo::GetScrollBars, &TCustomMemo::SetScrollBars>("ScrollBars");
    m.Property<&TCustomMemo::GetWantReturns, &TCustomMemo::SetWantReturns>("WantReturns");
    m.Property<&TCustomMemo::GetWantTabs, &TCustomMemo::SetWantTabs>("WantTabs");
    m.Property<&TCustomMemo::GetWordWrap, &TCustomMemo::SetWordWrap>("WordWrap");
    // No setter, so the caret cannot be moved by assigning to this name.
    m.Property<&TCustomMemo::GetCaretPos>("CaretPos");
    // Assigning copies the given strings into the memo's own lines (it never takes the object).
    m.Property<&TCustomMemo::GetLines, &TCustomMemo::SetLines>("Lines");
}

void TCustomComboBoxClassInfo::Members(TzelMembers<TCustomComboBoxClassInfo, TCustomComboBox>& m) {
    m.Property<&TCustomComboBox::GetDropDownCount, &TCustomComboBox::SetDropDownCount>("DropDownCount");
    // The handles of the edit and list parts can be read but not replaced, as neither has a
    // setter.
    m.Property<&TCustomComboBox::GetEditHandle>("EditHandle");
    m.Property<&TCustomComboBox::GetItemHeight, &TCustomComboBox::SetItemHeight>("ItemHeight");
    m.Property<&TCustomComboBox::GetListHandle>("ListHandle");
    m.Property<&TCustomComboBox::GetMaxLength, &TCustomComboBox::SetMaxLength>("MaxLength");
    m.Property<&TCustomComboBox::GetSorted, &TCustomComboBox::SetSorted>("Sorted");
    m.Property<&TCustomComboBox::GetStyle, &TCustomComboBox::SetStyle>("Style");
    m.Property<&TCustomComboBox::GetCharCase, &TCustomComboBox::SetCharCase>("CharCase");
    // The canvas can be fetched for drawing, but another one cannot be put in its place.
    m.Property<&TCustomComboBox::GetCanvas>("Canvas");
    // Has a setter as well, so the list can be opened or closed by assignment, not just asked for
    // its state.
    m.Property<&TCustomComboBox::GetDroppedDown, &TCustomComboBox::SetDroppedDown>("DroppedDown");
    // Assigning copies the given strings into the combo box's own (it never takes the object).
    m.Property<&TCustomComboBox::GetItems, &TCustomComboBox::SetItems>("Items");
    m.Property<&TCustomComboBox::GetItemIndex, &TCustomComboBox::SetItemIndex>("ItemIndex");
    // SelLength, SelStart and SelText repeat names of the edit, but lead to accessors of the combo
    // box. A change to the edit's bindings has to be made here separately if it should hold for
    // both.
    m.Property<&TCustomComboBox::GetSelLength, &TCustomComboBox::SetSelLength>("SelLength");
    m.Property<&TCustomComboBox::GetSelStart, &TCustomComboBox::SetSelStart>("SelStart");
    m.Property<&TCustomComboBox::GetSelText, &TCustomComboBox::SetSelText>("SelText");

    m.Method<&TCustomComboBox::Clear>("Clear");
    m.Method<&TCustomComboBox::SelectAll>("SelectAll");

    m.Event<&TCustomComboBox::GetOnChange, &TCustomComboBox::SetOnChange>("OnChange");
    m.Event<&TCustomComboBox::GetOnDropDown, &TCustomComboBox::SetOnDropDown>("OnDropDown");
    m.Event<&TCustomComboBox::GetOnDrawItem, &TCustomComboBox::SetOnDrawItem>("OnDrawItem");
    m.Event<&TCustomComboBox::GetOnMeasureItem, &TCustomComboBox::SetOnMeasureItem>("OnMeasureItem");
}

void TButtonControlClassInfo::Members(TzelMembers<TButtonControlClassInfo, TButtonControl>& m) {
    // Checked is bound here and in neither the check box nor the radio button body below, so this
    // single line is where its accessors are chosen.
    m.Property<&TButtonControl::GetChecked, &TButtonControl::SetChecked>("Checked");
    m.Property<&TButtonControl::GetClicksDisabled, &TButtonControl::SetClicksDisabled>("ClicksDisabled");
}

void TButtonClassInfo::Members(TzelMembers<TButtonClassInfo, TButton>& m) {
    m.Property<&TButton::GetCancel, &TButton::SetCancel>("Cancel");
    m.Property<&TButton::GetDefault, &TButton::SetDefault>("Default");
    m.Property<&TButton::GetModalResult, &TButton::SetModalResult>("ModalResult");
}

void TCustomCheckBoxClassInfo::Members(TzelMembers<TCustomCheckBoxClassInfo, TCustomCheckBox>& m) {
    m.Property<&TCustomCheckBox::GetAlignment, &TCustomCheckBox::SetAlignment>("Alignment");
    m.Property<&TCustomCheckBox::GetAllowGrayed, &TCustomCheckBox::SetAllowGrayed>("AllowGrayed");
    // State is bound beside Checked, which has its own accessors in TButtonControlClassInfo.
    // AllowGrayed belongs with State, since a plain yes or no in Checked has no room for a third
    // value.
    m.Property<&TCustomCheckBox::GetState, &TCustomCheckBox::SetState>("State");
}

void TRadioButtonClassInfo::Members(TzelMembers<TRadioButtonClassInfo, TRadioButton>& m) {
    m.Property<&TRadioButton::GetAlignment, &TRadioButton::SetAlignment>("Alignment");
}

void TCustomListBoxClassInfo::Members(TzelMembers<TCustomListBoxClassInfo, TCustomListBox>& m) {
    m.Property<&TCustomListBox::GetBorderStyle, &TCustomListBox::SetBorderStyle>("BorderStyle");
    m.Property<&TCustomListBox::GetColumns, &TCustomListBox::SetColumns>("Columns");
    m.Property<&TCustomListBox::GetExtendedSelect, &TCustomListBox::SetExtendedSelect>("ExtendedSelect");
    m.Property<&TCustomListBox::GetIntegralHeight, &TCustomListBox::SetIntegralHeight>("IntegralHeight");
    m.Property<&TCustomListBox::GetItemHeight, &TCustomListBox::SetItemHeight>("ItemHeight");
    m.Property<&TCustomListBox::GetMultiSelect, &TCustomListBox::SetMultiSelect>("MultiSelect");
    m.Property<&TCustomListBox::GetSorted, &TCustomListBox::SetSorted>("Sorted");
    m.Property<&TCustomListBox::GetStyle, &TCustomListBox::SetStyle>("Style");
    m.Property<&TCustomListBox::GetTabWidth, &TCustomListBox::SetTabWidth>("TabWidth");
    m.Property<&TCustomListBox::GetCanvas>("Canvas");
    // Assigning copies the given strings into the list box's own (it never takes the object).
    m.Property<&TCustomListBox::GetItems, &TCustomListBox::SetItems>("Items");
    m.Property<&TCustomListBox::GetItemIndex, &TCustomListBox::SetItemIndex>("ItemIndex");
    // No setter: the selection is changed through Selected or ItemIndex, not by writing a count.
    m.Property<&TCustomListBox::GetSelCount>("SelCount");
    m.Property<&TCustomListBox::GetSelected, &TCustomListBox::SetSelected>("Selected");
    m.Property<&TCustomListBox::GetTopIndex, &TCustomListBox::SetTopIndex>("TopIndex");

    m.Method<&TCustomListBox::Clear>("Clear");
    // ItemAtPos and ItemRect are bound by address, and a member pointer drops any C++ default
    // arguments, so the binding sees their full parameter lists.
    m.Method<&TCustomListBox::ItemAtPos>("ItemAtPos");
    m.Method<&TCustomListBox::ItemRect>("ItemRect");

    m.Event<&TCustomListBox::GetOnDrawItem, &TCustomListBox::SetOnDrawItem>("OnDrawItem");
    m.Event<&TCustomListBox::GetOnMeasureItem, &TCustomListBox::SetOnMeasureItem>("OnMeasureItem");
}

void TScrollBarClassInfo::Members(TzelMembers<TScrollBarClassInfo, TScrollBar>& m) {
    m.Property<&TScrollBar::GetKind, &TScrollBar::SetKind>("Kind");
    m.Property<&TScrollBar::GetLargeChange, &TScrollBar::SetLargeChange>("LargeChange");
    // Max and Min are assigned one at a time, so the order matters when the range moves. Going
    // from 0..10 to 20..30 with Min first passes through 20..10, where Max is below Min; with Max
    // first it passes through 0..30, which stays in order. SetParams takes the bounds in one call
    // and has no such step between.
    m.Property<&TScrollBar::GetMax, &TScrollBar::SetMax>("Max");
    m.Property<&TScrollBar::GetMin, &TScrollBar::SetMin>("Min");
    m.Property<&TScrollBar::GetPageSize, &TScrollBar::SetPageSize>("PageSize");
    m.Property<&TScrollBar::GetPosition, &TScrollBar::SetPosition>("Position");
    m.Property<&TScrollBar::GetSmallChange, &TScrollBar::SetSmallChange>("SmallChange");

    // A Max below Min raises and changes nothing.
    m.Method<&TScrollBar::SetParams>("SetParams");

    m.Event<&TScrollBar::GetOnChange, &TScrollBar::SetOnChange>("OnChange");
    m.Event<&TScrollBar::GetOnScroll, &TScrollBar::SetOnScroll>("OnScroll");
}

// Compared with the label this binds BorderStyle in addition, and has no Transparent, Layout or
// WordWrap.
void TCustomStaticTextClassInfo::Members(TzelMembers<TCustomStaticTextClassInfo, TCustomStaticText>& m) {
    m.Property<&TCustomStaticText::GetAlignment, &TCustomStaticText::SetAlignment>("Alignment");
    m.Property<&TCustomStaticText::GetAutoSize, &TCustomStaticText::SetAutoSize>("AutoSize");
    m.Property<&TCustomStaticText::GetBorderStyle, &TCustomStaticText::SetBorderStyle>("BorderStyle");
    m.Property<&TCustomStaticText::GetFocusControl, &TCustomStaticText::SetFocusControl>("FocusControl");
    m.Property<&TCustomStaticText::GetShowAccelChar, &TCustomStaticText::SetShowAccelChar>("ShowAccelChar");
}

void zelstdctrls_Initialization() {
    // Every adapter class is obtained while the array is built, so registration starts with the
    // complete set. The string is the name of the platform class, without the ClassInfo ending of
    // the adapter. The rows are matched by hand: a wrong pairing would still compile, because all
    // adapters have the same type TClass here.
    const std::pair<const char*, TClass> Adapters[] = {
        {"TCustomGroupBox", TCustomGroupBoxClassInfo::StaticClass()},
        {"TGroupBox", TGroupBoxClassInfo::StaticClass()},
        {"TCustomLabel", TCustomLabelClassInfo::StaticClass()},
        {"TLabel", TLabelClassInfo::StaticClass()},
        {"TCustomEdit", TCustomEditClassInfo::StaticClass()},
        {"TEdit", TEditClassInfo::StaticClass()},
        {"TCustomMemo", TCustomMemoClassInfo::StaticClass()},
        {"TMemo", TMemoClassInfo::StaticClass()},
        {"TCustomComboBox", TCustomComboBoxClassInfo::StaticClass()},
        {"TComboBox", TComboBoxClassInfo::StaticClass()},
        {"TButtonActionLink", TButtonActionLinkClassInfo::StaticClass()},
        {"TButtonControl", TButtonControlClassInfo::StaticClass()},
        {"TButton", TButtonClassInfo::StaticClass()},
        {"TCustomCheckBox", TCustomCheckBoxClassInfo::StaticClass()},
        {"TCheckBox", TCheckBoxClassInfo::StaticClass()},
        {"TRadioButton", TRadioButtonClassInfo::StaticClass()},
        {"TCustomListBox", TCustomListBoxClassInfo::StaticClass()},
        {"TListBox", TListBoxClassInfo::StaticClass()},
        {"TScrollBar", TScrollBarClassInfo::StaticClass()},
        {"TCustomStaticText", TCustomStaticTextClassInfo::StaticClass()},
        {"TStaticText", TStaticTextClassInfo::StaticClass()},
    };
    // The structured binding refers to the array's own pairs and copies nothing. The names are
    // string literals, so the pointers handed over stay valid after the local array is gone.
    for (const auto& [Name, Adapter] : Adapters) TzelClassRegistry::RegisterClass(Name, Adapter);
}

// The descriptor strings are made once per adapter class and live with the process.
void zelstdctrls_Finalization() {}
