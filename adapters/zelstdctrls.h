// Adapters of the StdCtrls unit: group boxes, labels, edits, memos, combo boxes, buttons, check
// boxes, radio buttons, list boxes, scroll bars and static texts, each as its custom ancestor and
// its ready class, and the button's action link. The ready adapters mostly raise what the ready
// class publishes to published visibility. TCustomGroupBoxClassInfo is the base of the radio-group
// adapters, TCustomEditClassInfo of the mask-edit adapters and TCustomMemoClassInfo of the
// rich-edit adapter.
#pragma once

#include "adapters/zelcontrols.h"
#include "platform/stdctrls.h"

// An empty link: TCustomGroupBox gets no entries here, so what TGroupBoxClassInfo raises has to
// come from adapters further up the chain. The class passes itself as the first template argument,
// which lets the base use its static Descriptors and Members at compile time, without virtual
// calls. The other two arguments are the wrapped class and the parent adapter.
class TCustomGroupBoxClassInfo
    : public TzelAdapter<TCustomGroupBoxClassInfo, TCustomGroupBox, TCustomControlClassInfo> {
    // The parent is named twice, here and as the last template argument above. The two agree in
    // every class of this unit, so change them together when an adapter moves to another parent.
    ZEL_CLASS(TCustomGroupBoxClassInfo, TCustomControlClassInfo)
public:
    // Declared even though it is empty. Without it, a lookup of Descriptors on this class would go
    // on into the base classes and could find entries that belong to an ancestor.
    static constexpr TzelCompact Descriptors{};
    // The parameter stays unnamed because there is nothing to bind. Its type names this adapter
    // and its wrapped class, so a Members inherited from another adapter would not take the same
    // argument.
    static void Members(TzelMembers<TCustomGroupBoxClassInfo, TCustomGroupBox>&) {}
};

// Of the ready controls in this unit, this is the one that can act as a docking site: only its
// list has DockSite, OnDockDrop, OnDockOver, OnGetSiteInfo and OnUnDock. It has focus events but
// no key events.
class TGroupBoxClassInfo : public TzelAdapter<TGroupBoxClassInfo, TGroupBox, TCustomGroupBoxClassInfo> {
    ZEL_CLASS(TGroupBoxClassInfo, TCustomGroupBoxClassInfo)
public:
    // An entry with a leading tilde adds no member; it only changes the visibility of an inherited
    // one. The adjacent literals are joined into one string, so each piece except the last must
    // end with the dot separator, or two entries would run together. Designated initialisers must
    // follow the field order of TzelCompact, here Properties before Events.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Align -> publ · ~Anchors -> publ · ~BiDiMode -> publ · ~Caption -> publ · "
            "~Color -> publ · ~Constraints -> publ · ~Ctl3D -> publ · ~DockSite -> publ · "
            "~DragCursor -> publ · ~DragKind -> publ · ~DragMode -> publ · ~Enabled -> publ · "
            "~Font -> publ · ~ParentBiDiMode -> publ · ~ParentColor -> publ · ~ParentCtl3D -> publ · "
            "~ParentFont -> publ · ~ParentShowHint -> publ · ~PopupMenu -> publ · "
            "~ShowHint -> publ · ~TabOrder -> publ · ~TabStop -> publ · ~Visible -> publ",
        .Events =
            "~OnClick -> publ · ~OnContextPopup -> publ · ~OnDblClick -> publ · "
            "~OnDragDrop -> publ · ~OnDockDrop -> publ · ~OnDockOver -> publ · ~OnDragOver -> publ · "
            "~OnEndDock -> publ · ~OnEndDrag -> publ · ~OnEnter -> publ · ~OnExit -> publ · "
            "~OnGetSiteInfo -> publ · ~OnMouseDown -> publ · ~OnMouseMove -> publ · "
            "~OnMouseUp -> publ · ~OnStartDock -> publ · ~OnStartDrag -> publ · ~OnUnDock -> publ",
    };
    // Empty because each entry above is a raised one. The same split holds throughout this unit:
    // an adapter with at least one entry of its own declares Members for a body elsewhere, and one
    // with raised entries alone, or none, has an empty body here.
    static void Members(TzelMembers<TGroupBoxClassInfo, TGroupBox>&) {}
};

// The one control adapter here that descends from TGraphicControlClassInfo. A graphic control has
// no window handle and cannot take the focus itself, which is why FocusControl names another
// control to receive it when the label's accelerator key is pressed.
class TCustomLabelClassInfo : public TzelAdapter<TCustomLabelClassInfo, TCustomLabel, TGraphicControlClassInfo> {
    ZEL_CLASS(TCustomLabelClassInfo, TGraphicControlClassInfo)
public:
    // The seven rw/prot entries are new, readable and writable, and protected until
    // TLabelClassInfo raises them. Canvas is inherited and becomes public here; the ready label
    // does not list it again, so it goes no higher.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "Alignment rw/prot · AutoSize rw/prot · FocusControl rw/prot · ShowAccelChar rw/prot · "
            "Transparent rw/prot · Layout rw/prot · WordWrap rw/prot · ~Canvas -> public",
    };
    // Has to bind the seven new properties. Canvas is only raised, so its binding belongs to the
    // ancestor that introduces it.
    static void Members(TzelMembers<TCustomLabelClassInfo, TCustomLabel>& m);
};

// Publishes all seven properties that the custom label introduces. TabOrder, TabStop, Ctl3D and
// the focus and key events are absent, in keeping with a control that has no window.
// TStaticTextClassInfo is the windowed counterpart.
class TLabelClassInfo : public TzelAdapter<TLabelClassInfo, TLabel, TCustomLabelClassInfo> {
    ZEL_CLASS(TLabelClassInfo, TCustomLabelClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Align -> publ · ~Alignment -> publ · ~Anchors -> publ · ~AutoSize -> publ · "
            "~BiDiMode -> publ · ~Caption -> publ · ~Color -> publ · ~Constraints -> publ · "
            "~DragCursor -> publ · ~DragKind -> publ · ~DragMode -> publ · ~Enabled -> publ · "
            "~FocusControl -> publ · ~Font -> publ · ~ParentBiDiMode -> publ · "
            "~ParentColor -> publ · ~ParentFont -> publ · ~ParentShowHint -> publ · "
            "~PopupMenu -> publ · ~ShowAccelChar -> publ · ~ShowHint -> publ · "
            "~Transparent -> publ · ~Layout -> publ · ~Visible -> publ · ~WordWrap -> publ",
        .Events =
            "~OnClick -> publ · ~OnContextPopup -> publ · ~OnDblClick -> publ · "
            "~OnDragDrop -> publ · ~OnDragOver -> publ · ~OnEndDock -> publ · ~OnEndDrag -> publ · "
            "~OnMouseDown -> publ · ~OnMouseMove -> publ · ~OnMouseUp -> publ · "
            "~OnStartDock -> publ · ~OnStartDrag -> publ",
    };
    static void Members(TzelMembers<TLabelClassInfo, TLabel>&) {}
};

// Holds the shared text-editing members for edits and memos. Settings start protected so that each
// descendant can choose which to publish, while the selection and undo members carry no protected
// mark and can be used at run time on any descendant.
class TCustomEditClassInfo : public TzelAdapter<TCustomEditClassInfo, TCustomEdit, TWinControlClassInfo> {
    ZEL_CLASS(TCustomEditClassInfo, TWinControlClassInfo)
public:
    // An arrow after the parameter list marks a method that returns a value, so GetSelTextBuf is
    // the only one here that does. CanUndo is read-only. TabStop goes straight to published, so it
    // is already published before a ready class lists it. The selection properties work together:
    // with the text "abcdef", SelStart 2 and SelLength 3, SelText is "cde", because positions
    // count from 0.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "AutoSelect rw/prot · AutoSize rw/prot · BorderStyle rw/prot · CharCase rw/prot · "
            "HideSelection rw/prot · MaxLength rw/prot · OEMConvert rw/prot · PasswordChar rw/prot · "
            "~ParentColor -> prot · ReadOnly rw/prot · CanUndo r · Modified rw · SelLength rw · "
            "SelStart rw · SelText rw · ~Text -> public · ~TabStop -> publ",
        .Methods =
            "Clear() · ClearSelection() · CopyToClipboard() · CutToClipboard() · "
            "PasteFromClipboard() · Undo() · ClearUndo() · GetSelTextBuf(Buffer,BufSize)→ · "
            "SelectAll() · SetSelTextBuf(Buffer)",
        .Events = "OnChange(Sender)/prot",
    };
    // Parameter names in the descriptor, such as Buffer and BufSize, describe the call, but the
    // binding has to handle the raw buffer. In the VCL, GetSelTextBuf keeps one place for the
    // terminator: a selection of 5 characters with BufSize 4 copies 3 and returns 3.
    static void Members(TzelMembers<TCustomEditClassInfo, TCustomEdit>& m);
};

// Publishes the protected settings and OnChange of TCustomEditClassInfo. CanUndo, Modified,
// SelLength, SelStart and SelText are left out, so they remain run-time members and do not become
// published ones. Align is not raised here, unlike in the memo.
class TEditClassInfo : public TzelAdapter<TEditClassInfo, TEdit, TCustomEditClassInfo> {
    ZEL_CLASS(TEditClassInfo, TCustomEditClassInfo)
public:
    // Text is public in the custom edit and is raised one step further here. TabStop is already
    // published by the parent, so its entry repeats that level and does not change it.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Anchors -> publ · ~AutoSelect -> publ · ~AutoSize -> publ · ~BiDiMode -> publ · "
            "~BorderStyle -> publ · ~CharCase -> publ · ~Color -> publ · ~Constraints -> publ · "
            "~Ctl3D -> publ · ~DragCursor -> publ · ~DragKind -> publ · ~DragMode -> publ · "
            "~Enabled -> publ · ~Font -> publ · ~HideSelection -> publ · ~ImeMode -> publ · "
            "~ImeName -> publ · ~MaxLength -> publ · ~OEMConvert -> publ · ~ParentBiDiMode -> publ · "
            "~ParentColor -> publ · ~ParentCtl3D -> publ · ~ParentFont -> publ · "
            "~ParentShowHint -> publ · ~PasswordChar -> publ · ~PopupMenu -> publ · "
            "~ReadOnly -> publ · ~ShowHint -> publ · ~TabOrder -> publ · ~TabStop -> publ · "
            "~Text -> publ · ~Visible -> publ",
        .Events =
            "~OnChange -> publ · ~OnClick -> publ · ~OnContextPopup -> publ · ~OnDblClick -> publ · "
            "~OnDragDrop -> publ · ~OnDragOver -> publ · ~OnEndDock -> publ · ~OnEndDrag -> publ · "
            "~OnEnter -> publ · ~OnExit -> publ · ~OnKeyDown -> publ · ~OnKeyPress -> publ · "
            "~OnKeyUp -> publ · ~OnMouseDown -> publ · ~OnMouseMove -> publ · ~OnMouseUp -> publ · "
            "~OnStartDock -> publ · ~OnStartDrag -> publ",
    };
    static void Members(TzelMembers<TEditClassInfo, TEdit>&) {}
};

// Inherits the selection, clipboard and undo members from the edit adapter and adds what needs
// several lines. A change to TCustomEditClassInfo therefore reaches the memos too, and through
// this class the rich edit.
class TCustomMemoClassInfo : public TzelAdapter<TCustomMemoClassInfo, TCustomMemo, TCustomEditClassInfo> {
    ZEL_CLASS(TCustomMemoClassInfo, TCustomEditClassInfo)
public:
    // CaretPos is read-only, so a script moves the caret through the inherited SelStart instead.
    // Lines is not protected, so it can be used on any memo descendant before TMemoClassInfo
    // publishes it.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "Alignment rw/prot · ScrollBars rw/prot · WantReturns rw/prot · WantTabs rw/prot · "
            "WordWrap rw/prot · CaretPos r · Lines rw",
    };
    // Binds the memo's seven own properties only; the editing methods come from the bindings of
    // TCustomEditClassInfo and need no second entry here.
    static void Members(TzelMembers<TCustomMemoClassInfo, TCustomMemo>& m);
};

// Publishes a different choice of the edit settings than TEditClassInfo does. AutoSelect,
// AutoSize, CharCase and PasswordChar are not listed and so stay protected, and Text stays public
// while Lines is published in its place.
class TMemoClassInfo : public TzelAdapter<TMemoClassInfo, TMemo, TCustomMemoClassInfo> {
    ZEL_CLASS(TMemoClassInfo, TCustomMemoClassInfo)
public:
    // CaretPos is missing because it describes a run-time state. Alignment, ScrollBars,
    // WantReturns, WantTabs, WordWrap and Lines are the memo's own entries that are raised.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Align -> publ · ~Alignment -> publ · ~Anchors -> publ · ~BiDiMode -> publ · "
            "~BorderStyle -> publ · ~Color -> publ · ~Constraints -> publ · ~Ctl3D -> publ · "
            "~DragCursor -> publ · ~DragKind -> publ · ~DragMode -> publ · ~Enabled -> publ · "
            "~Font -> publ · ~HideSelection -> publ · ~ImeMode -> publ · ~ImeName -> publ · "
            "~Lines -> publ · ~MaxLength -> publ · ~OEMConvert -> publ · ~ParentBiDiMode -> publ · "
            "~ParentColor -> publ · ~ParentCtl3D -> publ · ~ParentFont -> publ · "
            "~ParentShowHint -> publ · ~PopupMenu -> publ · ~ReadOnly -> publ · "
            "~ScrollBars -> publ · ~ShowHint -> publ · ~TabOrder -> publ · ~TabStop -> publ · "
            "~Visible -> publ · ~WantReturns -> publ · ~WantTabs -> publ · ~WordWrap -> publ",
        .Events =
            "~OnChange -> publ · ~OnClick -> publ · ~OnContextPopup -> publ · ~OnDblClick -> publ · "
            "~OnDragDrop -> publ · ~OnDragOver -> publ · ~OnEndDock -> publ · ~OnEndDrag -> publ · "
            "~OnEnter -> publ · ~OnExit -> publ · ~OnKeyDown -> publ · ~OnKeyPress -> publ · "
            "~OnKeyUp -> publ · ~OnMouseDown -> publ · ~OnMouseMove -> publ · ~OnMouseUp -> publ · "
            "~OnStartDock -> publ · ~OnStartDrag -> publ",
    };
    static void Members(TzelMembers<TMemoClassInfo, TMemo>&) {}
};

// Descends from TWinControlClassInfo and not from the edit adapter, although a combo box may hold
// an edit field. MaxLength, CharCase and the selection properties are therefore declared again
// here, and a change to the edit's versions does not carry over.
class TCustomComboBoxClassInfo : public TzelAdapter<TCustomComboBoxClassInfo, TCustomComboBox, TWinControlClassInfo> {
    ZEL_CLASS(TCustomComboBoxClassInfo, TWinControlClassInfo)
public:
    // EditHandle and ListHandle are read-only and protected, so a descendant can reach the inner
    // windows but not replace them. OnDrawItem and OnMeasureItem matter for owner-drawn styles: in
    // the VCL, OnMeasureItem is raised for the variable-height style, while a fixed style takes
    // ItemHeight.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "DropDownCount rw/prot · EditHandle r/prot · ItemHeight rw/prot · ListHandle r/prot · "
            "MaxLength rw/prot · ~ParentColor -> prot · Sorted rw/prot · Style rw/prot · "
            "CharCase rw · Canvas r · DroppedDown rw · Items rw · ItemIndex rw · SelLength rw · "
            "SelStart rw · SelText rw · ~TabStop -> publ",
        .Methods = "Clear() · SelectAll()",
        .Events =
            "OnChange(Sender)/prot · OnDropDown(Sender)/prot · "
            "OnDrawItem(Control,Index,Rect,State)/prot · OnMeasureItem(Control,Index,Height)/prot",
    };
    // ItemIndex is bound as a plain number; in the VCL it counts from 0 and is -1 when no item is
    // selected, so with three items the valid choices are 0 to 2.
    static void Members(TzelMembers<TCustomComboBoxClassInfo, TCustomComboBox>& m);
};

// Publishes the list settings and all four events of the custom combo box. CharCase, ItemIndex,
// DroppedDown and the selection properties are not raised, and no mouse-button or mouse-move
// events are listed.
class TComboBoxClassInfo : public TzelAdapter<TComboBoxClassInfo, TComboBox, TCustomComboBoxClassInfo> {
    ZEL_CLASS(TComboBoxClassInfo, TCustomComboBoxClassInfo)
public:
    // Text is not among the parent's entries, so it is raised from further up the chain; Items
    // comes from the parent, where it is already usable at run time.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Style -> publ · ~Anchors -> publ · ~BiDiMode -> publ · ~Color -> publ · "
            "~Constraints -> publ · ~Ctl3D -> publ · ~DragCursor -> publ · ~DragKind -> publ · "
            "~DragMode -> publ · ~DropDownCount -> publ · ~Enabled -> publ · ~Font -> publ · "
            "~ImeMode -> publ · ~ImeName -> publ · ~ItemHeight -> publ · ~MaxLength -> publ · "
            "~ParentBiDiMode -> publ · ~ParentColor -> publ · ~ParentCtl3D -> publ · "
            "~ParentFont -> publ · ~ParentShowHint -> publ · ~PopupMenu -> publ · "
            "~ShowHint -> publ · ~Sorted -> publ · ~TabOrder -> publ · ~TabStop -> publ · "
            "~Text -> publ · ~Visible -> publ · ~Items -> publ",
        .Events =
            "~OnChange -> publ · ~OnClick -> publ · ~OnContextPopup -> publ · ~OnDblClick -> publ · "
            "~OnDragDrop -> publ · ~OnDragOver -> publ · ~OnDrawItem -> publ · ~OnDropDown -> publ · "
            "~OnEndDock -> publ · ~OnEndDrag -> publ · ~OnEnter -> publ · ~OnExit -> publ · "
            "~OnKeyDown -> publ · ~OnKeyPress -> publ · ~OnKeyUp -> publ · ~OnMeasureItem -> publ · "
            "~OnStartDock -> publ · ~OnStartDrag -> publ",
    };
    static void Members(TzelMembers<TComboBoxClassInfo, TComboBox>&) {}
};

// The one adapter here that wraps no control: an action link carries changes from an action to its
// client. It adds no entries, but gives TButtonActionLink its own place in the adapter chain,
// under the link of windowed controls.
class TButtonActionLinkClassInfo
    : public TzelAdapter<TButtonActionLinkClassInfo, TButtonActionLink, TWinControlActionLinkClassInfo> {
    ZEL_CLASS(TButtonActionLinkClassInfo, TWinControlActionLinkClassInfo)
public:
    static constexpr TzelCompact Descriptors{};
    static void Members(TzelMembers<TButtonActionLinkClassInfo, TButtonActionLink>&) {}
};

// Common parent of the button, check-box and radio-button adapters. Both properties are protected,
// so each descendant decides on its own: check boxes and radio buttons publish Checked, the push
// button does not, and none of them raises ClicksDisabled.
class TButtonControlClassInfo : public TzelAdapter<TButtonControlClassInfo, TButtonControl, TWinControlClassInfo> {
    ZEL_CLASS(TButtonControlClassInfo, TWinControlClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties = "Checked rw/prot · ClicksDisabled rw/prot",
    };
    // Checked is bound once, here. The descendants that publish it only change its visibility and
    // rely on this binding.
    static void Members(TzelMembers<TButtonControlClassInfo, TButtonControl>& m);
};

// Cancel, Default and ModalResult belong to the push button alone and are published at once, as
// there is no custom class between it and TButtonControlClassInfo. Color, ParentColor, Ctl3D and
// OnDblClick are not listed, although the radio button has all four.
class TButtonClassInfo : public TzelAdapter<TButtonClassInfo, TButton, TButtonControlClassInfo> {
    ZEL_CLASS(TButtonClassInfo, TButtonControlClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Action -> publ · ~Anchors -> publ · ~BiDiMode -> publ · Cancel rw/publ · "
            "~Caption -> publ · ~Constraints -> publ · Default rw/publ · ~DragCursor -> publ · "
            "~DragKind -> publ · ~DragMode -> publ · ~Enabled -> publ · ~Font -> publ · "
            "ModalResult rw/publ · ~ParentBiDiMode -> publ · ~ParentFont -> publ · "
            "~ParentShowHint -> publ · ~PopupMenu -> publ · ~ShowHint -> publ · ~TabOrder -> publ · "
            "~TabStop -> publ · ~Visible -> publ",
        .Events =
            "~OnClick -> publ · ~OnContextPopup -> publ · ~OnDragDrop -> publ · "
            "~OnDragOver -> publ · ~OnEndDock -> publ · ~OnEndDrag -> publ · ~OnEnter -> publ · "
            "~OnExit -> publ · ~OnKeyDown -> publ · ~OnKeyPress -> publ · ~OnKeyUp -> publ · "
            "~OnMouseDown -> publ · ~OnMouseMove -> publ · ~OnMouseUp -> publ · "
            "~OnStartDock -> publ · ~OnStartDrag -> publ",
    };
    // Not empty, unlike in most ready adapters, because of the three own properties. In the VCL, a
    // ModalResult other than 0 is passed to the form on a click and ends its modal state, so a
    // bound value of 0 leaves the form open.
    static void Members(TzelMembers<TButtonClassInfo, TButton>& m);
};

// Adds the third state to the two-state Checked of the parent. In the VCL both read the same
// field: a grayed box has State cbGrayed and Checked false, so code that must tell grayed from
// unchecked has to read State.
class TCustomCheckBoxClassInfo
    : public TzelAdapter<TCustomCheckBoxClassInfo, TCustomCheckBox, TButtonControlClassInfo> {
    ZEL_CLASS(TCustomCheckBoxClassInfo, TButtonControlClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties = "Alignment rw/prot · AllowGrayed rw/prot · State rw/prot · ~TabStop -> publ",
    };
    static void Members(TzelMembers<TCustomCheckBoxClassInfo, TCustomCheckBox>& m);
};

// Raises the parent's Alignment, AllowGrayed and State together with Checked from
// TButtonControlClassInfo, two levels up. OnDblClick is not in its event list, whereas the radio
// button has it.
class TCheckBoxClassInfo : public TzelAdapter<TCheckBoxClassInfo, TCheckBox, TCustomCheckBoxClassInfo> {
    ZEL_CLASS(TCheckBoxClassInfo, TCustomCheckBoxClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Action -> publ · ~Alignment -> publ · ~AllowGrayed -> publ · ~Anchors -> publ · "
            "~BiDiMode -> publ · ~Caption -> publ · ~Checked -> publ · ~Color -> publ · "
            "~Constraints -> publ · ~Ctl3D -> publ · ~DragCursor -> publ · ~DragKind -> publ · "
            "~DragMode -> publ · ~Enabled -> publ · ~Font -> publ · ~ParentBiDiMode -> publ · "
            "~ParentColor -> publ · ~ParentCtl3D -> publ · ~ParentFont -> publ · "
            "~ParentShowHint -> publ · ~PopupMenu -> publ · ~ShowHint -> publ · ~State -> publ · "
            "~TabOrder -> publ · ~TabStop -> publ · ~Visible -> publ",
        .Events =
            "~OnClick -> publ · ~OnContextPopup -> publ · ~OnDragDrop -> publ · "
            "~OnDragOver -> publ · ~OnEndDock -> publ · ~OnEndDrag -> publ · ~OnEnter -> publ · "
            "~OnExit -> publ · ~OnKeyDown -> publ · ~OnKeyPress -> publ · ~OnKeyUp -> publ · "
            "~OnMouseDown -> publ · ~OnMouseMove -> publ · ~OnMouseUp -> publ · "
            "~OnStartDock -> publ · ~OnStartDrag -> publ",
    };
    static void Members(TzelMembers<TCheckBoxClassInfo, TCheckBox>&) {}
};

// Has no custom ancestor, so Alignment is introduced and published in one step, where the check
// box needs two. It shares no State or AllowGrayed with the check box; its value is the inherited
// Checked.
class TRadioButtonClassInfo : public TzelAdapter<TRadioButtonClassInfo, TRadioButton, TButtonControlClassInfo> {
    ZEL_CLASS(TRadioButtonClassInfo, TButtonControlClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Action -> publ · Alignment rw/publ · ~Anchors -> publ · ~BiDiMode -> publ · "
            "~Caption -> publ · ~Checked -> publ · ~Color -> publ · ~Constraints -> publ · "
            "~Ctl3D -> publ · ~DragCursor -> publ · ~DragKind -> publ · ~DragMode -> publ · "
            "~Enabled -> publ · ~Font -> publ · ~ParentBiDiMode -> publ · ~ParentColor -> publ · "
            "~ParentCtl3D -> publ · ~ParentFont -> publ · ~ParentShowHint -> publ · "
            "~PopupMenu -> publ · ~ShowHint -> publ · ~TabOrder -> publ · ~TabStop -> publ · "
            "~Visible -> publ",
        .Events =
            "~OnClick -> publ · ~OnContextPopup -> publ · ~OnDblClick -> publ · "
            "~OnDragDrop -> publ · ~OnDragOver -> publ · ~OnEndDock -> publ · ~OnEndDrag -> publ · "
            "~OnEnter -> publ · ~OnExit -> publ · ~OnKeyDown -> publ · ~OnKeyPress -> publ · "
            "~OnKeyUp -> publ · ~OnMouseDown -> publ · ~OnMouseMove -> publ · ~OnMouseUp -> publ · "
            "~OnStartDock -> publ · ~OnStartDrag -> publ",
    };
    // Binds Alignment only. The check box has a separate binding for a property of the same name,
    // so a change to one must be repeated in the other.
    static void Members(TzelMembers<TRadioButtonClassInfo, TRadioButton>& m);
};

// Repeats several names of the combo-box adapter, such as Items, ItemIndex, Sorted and Style,
// without sharing an ancestor below TWinControlClassInfo. The two sets are bound separately and
// may differ in type and behaviour.
class TCustomListBoxClassInfo : public TzelAdapter<TCustomListBoxClassInfo, TCustomListBox, TWinControlClassInfo> {
    ZEL_CLASS(TCustomListBoxClassInfo, TWinControlClassInfo)
public:
    // Selected[Index] is the only indexed property in this unit, so its binding needs an index for
    // both reading and writing. ItemAtPos and ItemRect convert between a point and an item. In the
    // VCL, with three items and a point in the empty space below them, ItemAtPos gives -1 when
    // Existing is true and 3 when it is false.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "BorderStyle rw/prot · Columns rw/prot · ExtendedSelect rw/prot · "
            "IntegralHeight rw/prot · ItemHeight rw/prot · MultiSelect rw/prot · "
            "~ParentColor -> prot · Sorted rw/prot · Style rw/prot · TabWidth rw/prot · Canvas r · "
            "Items rw · ItemIndex rw · SelCount r · Selected[Index] rw · TopIndex rw · "
            "~TabStop -> publ",
        .Methods = "Clear() · ItemAtPos(Pos,Existing)→ · ItemRect(Index)→",
        .Events = "OnDrawItem(Control,Index,Rect,State)/prot · OnMeasureItem(Control,Index,Height)/prot",
    };
    static void Members(TzelMembers<TCustomListBoxClassInfo, TCustomListBox>& m);
};

// Publishes the layout and selection settings. ItemIndex, SelCount, Selected, TopIndex and Canvas
// stay as the custom list box has them, since they depend on the running control.
class TListBoxClassInfo : public TzelAdapter<TListBoxClassInfo, TListBox, TCustomListBoxClassInfo> {
    ZEL_CLASS(TListBoxClassInfo, TCustomListBoxClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Align -> publ · ~Anchors -> publ · ~BiDiMode -> publ · ~BorderStyle -> publ · "
            "~Color -> publ · ~Columns -> publ · ~Constraints -> publ · ~Ctl3D -> publ · "
            "~DragCursor -> publ · ~DragKind -> publ · ~DragMode -> publ · ~Enabled -> publ · "
            "~ExtendedSelect -> publ · ~Font -> publ · ~ImeMode -> publ · ~ImeName -> publ · "
            "~IntegralHeight -> publ · ~ItemHeight -> publ · ~Items -> publ · ~MultiSelect -> publ · "
            "~ParentBiDiMode -> publ · ~ParentColor -> publ · ~ParentCtl3D -> publ · "
            "~ParentFont -> publ · ~ParentShowHint -> publ · ~PopupMenu -> publ · "
            "~ShowHint -> publ · ~Sorted -> publ · ~Style -> publ · ~TabOrder -> publ · "
            "~TabStop -> publ · ~TabWidth -> publ · ~Visible -> publ",
        .Events =
            "~OnClick -> publ · ~OnContextPopup -> publ · ~OnDblClick -> publ · "
            "~OnDragDrop -> publ · ~OnDragOver -> publ · ~OnDrawItem -> publ · ~OnEndDock -> publ · "
            "~OnEndDrag -> publ · ~OnEnter -> publ · ~OnExit -> publ · ~OnKeyDown -> publ · "
            "~OnKeyPress -> publ · ~OnKeyUp -> publ · ~OnMeasureItem -> publ · "
            "~OnMouseDown -> publ · ~OnMouseMove -> publ · ~OnMouseUp -> publ · "
            "~OnStartDock -> publ · ~OnStartDrag -> publ",
    };
    static void Members(TzelMembers<TListBoxClassInfo, TListBox>&) {}
};

// Stands alone with no custom ancestor, so its seven own properties and its two events are
// published directly. Font, Color, OnClick and the mouse events are not raised.
class TScrollBarClassInfo : public TzelAdapter<TScrollBarClassInfo, TScrollBar, TWinControlClassInfo> {
    ZEL_CLASS(TScrollBarClassInfo, TWinControlClassInfo)
public:
    // Position, Min and Max depend on each other, and SetParams sets them in one call with the
    // position first. In the VCL the position is kept within the limits: SetParams(150, 0, 100)
    // gives Position 100, and a maximum below the minimum raises an exception.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Align -> publ · ~Anchors -> publ · ~BiDiMode -> publ · ~Constraints -> publ · "
            "~Ctl3D -> publ · ~DragCursor -> publ · ~DragKind -> publ · ~DragMode -> publ · "
            "~Enabled -> publ · Kind rw/publ · LargeChange rw/publ · Max rw/publ · Min rw/publ · "
            "PageSize rw/publ · ~ParentBiDiMode -> publ · ~ParentCtl3D -> publ · "
            "~ParentShowHint -> publ · ~PopupMenu -> publ · Position rw/publ · ~ShowHint -> publ · "
            "SmallChange rw/publ · ~TabOrder -> publ · ~TabStop -> publ · ~Visible -> publ",
        .Methods = "SetParams(APosition,AMin,AMax)",
        .Events =
            "~OnContextPopup -> publ · OnChange(Sender)/publ · ~OnDragDrop -> publ · "
            "~OnDragOver -> publ · ~OnEndDock -> publ · ~OnEndDrag -> publ · ~OnEnter -> publ · "
            "~OnExit -> publ · ~OnKeyDown -> publ · ~OnKeyPress -> publ · ~OnKeyUp -> publ · "
            "OnScroll(Sender,ScrollCode,ScrollPos)/publ · ~OnStartDock -> publ · "
            "~OnStartDrag -> publ",
    };
    static void Members(TzelMembers<TScrollBarClassInfo, TScrollBar>& m);
};

// Offers much the same settings as the label but descends from TWinControlClassInfo, so the static
// text has a window. It declares its own Alignment, AutoSize, FocusControl and ShowAccelChar, adds
// BorderStyle, and has no Transparent, Layout or WordWrap.
class TCustomStaticTextClassInfo
    : public TzelAdapter<TCustomStaticTextClassInfo, TCustomStaticText, TWinControlClassInfo> {
    ZEL_CLASS(TCustomStaticTextClassInfo, TWinControlClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties =
            "Alignment rw/prot · AutoSize rw/prot · BorderStyle rw/prot · FocusControl rw/prot · "
            "ShowAccelChar rw/prot",
    };
    static void Members(TzelMembers<TCustomStaticTextClassInfo, TCustomStaticText>& m);
};

// Raises all five properties of its parent. TabOrder and TabStop are listed because the control
// has a window, yet the focus and key events are not.
class TStaticTextClassInfo : public TzelAdapter<TStaticTextClassInfo, TStaticText, TCustomStaticTextClassInfo> {
    ZEL_CLASS(TStaticTextClassInfo, TCustomStaticTextClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Align -> publ · ~Alignment -> publ · ~Anchors -> publ · ~AutoSize -> publ · "
            "~BiDiMode -> publ · ~BorderStyle -> publ · ~Caption -> publ · ~Color -> publ · "
            "~Constraints -> publ · ~DragCursor -> publ · ~DragKind -> publ · ~DragMode -> publ · "
            "~Enabled -> publ · ~FocusControl -> publ · ~Font -> publ · ~ParentBiDiMode -> publ · "
            "~ParentColor -> publ · ~ParentFont -> publ · ~ParentShowHint -> publ · "
            "~PopupMenu -> publ · ~ShowAccelChar -> publ · ~ShowHint -> publ · ~TabOrder -> publ · "
            "~TabStop -> publ · ~Visible -> publ",
        .Events =
            "~OnClick -> publ · ~OnContextPopup -> publ · ~OnDblClick -> publ · "
            "~OnDragDrop -> publ · ~OnDragOver -> publ · ~OnEndDock -> publ · ~OnEndDrag -> publ · "
            "~OnMouseDown -> publ · ~OnMouseMove -> publ · ~OnMouseUp -> publ · "
            "~OnStartDock -> publ · ~OnStartDrag -> publ",
    };
    static void Members(TzelMembers<TStaticTextClassInfo, TStaticText>&) {}
};

// Takes no arguments and returns nothing, so a caller gets no status value back from it or from
// its partner below.
void zelstdctrls_Initialization();
void zelstdctrls_Finalization();
