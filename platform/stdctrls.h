// The StdCtrls unit: the standard controls forms are mostly made of. Labels and static texts
// show a caption (with an `&` accelerator that moves the focus to their FocusControl); all paint
// from the theme table and take input only as the window system delivers it.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "platform/controls.h"
#include "platform/forms.h"

ZEL_ENUM(TTextLayout, Byte, tlTop, tlCenter, tlBottom)
ZEL_ENUM(TStaticBorderStyle, Byte, sbsNone, sbsSingle, sbsSunken)

// Whether Key is the accelerator of Caption: the character after a single `&` (not `&&`), without
// regard to case.
bool IsAccel(Word Key, const String& Caption);

// ---------------------------------------------------------------------------------------------
// What a ready class publishes of the members it inherits, in groups: each ready class names its
// groups (the list and combo boxes use the same). Every ready class publishes Anchors, BiDiMode,
// Constraints, DragCursor, DragKind, DragMode, Enabled, ParentBiDiMode, ParentShowHint, PopupMenu,
// ShowHint, Visible and OnContextPopup, OnDragDrop, OnDragOver, OnEndDock, OnEndDrag, OnStartDock,
// OnStartDrag (unless an igNo group leaves a part of that out); the other groups add the rest.

enum TInheritedGroup : Cardinal {
    igAlign = 1u << 0,        // Align
    igColor = 1u << 1,        // Color and ParentColor (by default the parent's)
    igOwnColor = 1u << 2,     // Color and ParentColor (by default its own colour, clWindow)
    igCtl3D = 1u << 3,        // Ctl3D, ParentCtl3D
    igFont = 1u << 4,         // Font, ParentFont
    igTabs = 1u << 5,         // TabOrder, TabStop (by default not a tab stop)
    igTabStop = 1u << 6,      // TabOrder, TabStop (by default a tab stop)
    igFocusEvents = 1u << 7,  // OnEnter, OnExit
    igKeyEvents = 1u << 8,    // OnKeyDown, OnKeyPress, OnKeyUp
    igMouseEvents = 1u << 9,  // OnMouseDown, OnMouseMove, OnMouseUp
    igClick = 1u << 10,       // OnClick
    igDblClick = 1u << 11,    // OnDblClick
    igIme = 1u << 12,         // ImeMode, ImeName
    igDocking = 1u << 13,     // DockSite, OnDockDrop, OnDockOver, OnGetSiteInfo, OnUnDock
    igAction = 1u << 14,      // Action
    igCaption = 1u << 15,     // Caption
    // Parts of the common list left out, for classes (of other units) that publish less of it.
    igNoAnchors = 1u << 16,       // Anchors
    igNoBiDi = 1u << 17,          // BiDiMode, ParentBiDiMode
    igNoDrag = 1u << 18,          // DragCursor, DragKind, DragMode and the drag and dock events
    igNoEnabled = 1u << 19,       // Enabled
    igNoHints = 1u << 20,         // ShowHint, ParentShowHint
    igNoPopupMenu = 1u << 21,     // PopupMenu
    igNoContextPopup = 1u << 22,  // OnContextPopup
    igDockSiteOn = 1u << 23,      // as igDocking, for a control that is a dock site from the start
};

template <class T>
void PublishInherited(TClassBuilder<T>& c, Cardinal Groups) {
    auto Has = [Groups](TInheritedGroup G) { return (Groups & G) != 0; };
    const bool Drag = !Has(igNoDrag), BiDi = !Has(igNoBiDi), Hints = !Has(igNoHints);
    if (Has(igAction)) c.template Property<&T::GetAction, &T::SetAction>("Action");
    if (Has(igAlign)) c.template Property<&T::GetAlign, &T::SetAlign>("Align").Default(alNone);
    if (!Has(igNoAnchors))
        c.template Property<&T::GetAnchors, &T::SetAnchors>("Anchors").Default(TAnchors{akLeft, akTop}.Bits());
    if (BiDi) c.template Property<&T::GetBiDiMode, &T::SetBiDiMode>("BiDiMode").template Stored<&T::IsBiDiModeStored>();
    if (Has(igCaption)) c.template Property<&T::GetCaption, &T::SetCaption>("Caption").template Stored<&T::IsCaptionStored>();
    // A control that starts in the parent's colour stores its own whenever it has one (its
    // constructor's colour differs from class to class, so no value can be left out); one that
    // starts in the window colour leaves that out.
    if (Has(igColor))
        c.template Property<&T::GetColor, &T::SetColor>("Color")
            .NoDefault()
            .template Stored<&T::IsColorStored>()
            .Idents(&ColorToIdent, &IdentToColor);
    if (Has(igOwnColor))
        c.template Property<&T::GetColor, &T::SetColor>("Color")
            .Default(clWindow)
            .template Stored<&T::IsColorStored>()
            .Idents(&ColorToIdent, &IdentToColor);
    c.template Property<&T::GetConstraints, &T::SetConstraints>("Constraints");
    if (Drag) {
        c.template Property<&T::GetDragCursor, &T::SetDragCursor>("DragCursor").Default(crDrag);
        c.template Property<&T::GetDragKind, &T::SetDragKind>("DragKind").Default(dkDrag);
        c.template Property<&T::GetDragMode, &T::SetDragMode>("DragMode").Default(dmManual);
    }
    if (!Has(igNoEnabled))
        c.template Property<&T::GetEnabled, &T::SetEnabled>("Enabled").Default(true).template Stored<&T::IsEnabledStored>();
    if (Has(igFont)) {
        c.template Property<&T::GetFont, &T::SetFont>("Font").template Stored<&T::IsFontStored>();
        c.template Property<&T::GetParentFont, &T::SetParentFont>("ParentFont").Default(true);
    }
    if (BiDi) c.template Property<&T::GetParentBiDiMode, &T::SetParentBiDiMode>("ParentBiDiMode").Default(true);
    if (Has(igColor) || Has(igOwnColor))
        c.template Property<&T::GetParentColor, &T::SetParentColor>("ParentColor").Default(Has(igColor));
    if (Hints) c.template Property<&T::GetParentShowHint, &T::SetParentShowHint>("ParentShowHint").Default(true);
    if (!Has(igNoPopupMenu)) c.template Property<&T::GetPopupMenu, &T::SetPopupMenu>("PopupMenu");
    if (Hints) c.template Property<&T::GetShowHint, &T::SetShowHint>("ShowHint").template Stored<&T::IsShowHintStored>();
    c.template Property<&T::GetVisible, &T::SetVisible>("Visible").Default(true).template Stored<&T::IsVisibleStored>();
    if constexpr (std::is_base_of_v<TWinControl, T>) {
        if (Has(igCtl3D)) {
            c.template Property<&T::GetCtl3D, &T::SetCtl3D>("Ctl3D").Default(true);
            c.template Property<&T::GetParentCtl3D, &T::SetParentCtl3D>("ParentCtl3D").Default(true);
        }
        const bool Docking = Has(igDocking) || Has(igDockSiteOn);
        if (Docking) c.template Property<&T::GetDockSite, &T::SetDockSite>("DockSite").Default(Has(igDockSiteOn));
        if (Has(igIme)) {
            c.template Property<&T::GetImeMode, &T::SetImeMode>("ImeMode").Default(imDontCare);
            c.template Property<&T::GetImeName, &T::SetImeName>("ImeName");
        }
        if (Has(igTabs) || Has(igTabStop)) {
            c.template Property<&T::GetTabOrder, &T::SetTabOrder>("TabOrder").Default(-1);
            c.template Property<&T::GetTabStop, &T::SetTabStop>("TabStop").Default(Has(igTabStop));
        }
        if (Docking) {
            c.template Property<&T::GetOnDockDrop, &T::SetOnDockDrop>("OnDockDrop");
            c.template Property<&T::GetOnDockOver, &T::SetOnDockOver>("OnDockOver");
            c.template Property<&T::GetOnGetSiteInfo, &T::SetOnGetSiteInfo>("OnGetSiteInfo");
            c.template Property<&T::GetOnUnDock, &T::SetOnUnDock>("OnUnDock");
        }
        if (Has(igFocusEvents)) {
            c.template Property<&T::GetOnEnter, &T::SetOnEnter>("OnEnter");
            c.template Property<&T::GetOnExit, &T::SetOnExit>("OnExit");
        }
        if (Has(igKeyEvents)) {
            c.template Property<&T::GetOnKeyDown, &T::SetOnKeyDown>("OnKeyDown");
            c.template Property<&T::GetOnKeyPress, &T::SetOnKeyPress>("OnKeyPress");
            c.template Property<&T::GetOnKeyUp, &T::SetOnKeyUp>("OnKeyUp");
        }
    }
    if (Has(igClick)) c.template Property<&T::GetOnClick, &T::SetOnClick>("OnClick");
    if (!Has(igNoContextPopup)) c.template Property<&T::GetOnContextPopup, &T::SetOnContextPopup>("OnContextPopup");
    if (Has(igDblClick)) c.template Property<&T::GetOnDblClick, &T::SetOnDblClick>("OnDblClick");
    if (Drag) {
        c.template Property<&T::GetOnDragDrop, &T::SetOnDragDrop>("OnDragDrop");
        c.template Property<&T::GetOnDragOver, &T::SetOnDragOver>("OnDragOver");
        c.template Property<&T::GetOnEndDock, &T::SetOnEndDock>("OnEndDock");
        c.template Property<&T::GetOnEndDrag, &T::SetOnEndDrag>("OnEndDrag");
    }
    if (Has(igMouseEvents)) {
        c.template Property<&T::GetOnMouseDown, &T::SetOnMouseDown>("OnMouseDown");
        c.template Property<&T::GetOnMouseMove, &T::SetOnMouseMove>("OnMouseMove");
        c.template Property<&T::GetOnMouseUp, &T::SetOnMouseUp>("OnMouseUp");
    }
    if (Drag) {
        c.template Property<&T::GetOnStartDock, &T::SetOnStartDock>("OnStartDock");
        c.template Property<&T::GetOnStartDrag, &T::SetOnStartDrag>("OnStartDrag");
    }
}

// ---------------------------------------------------------------------------------------------
// Labels

class TCustomLabel : public TGraphicControl {
    ZEL_CLASS(TCustomLabel, TGraphicControl)
public:
    explicit TCustomLabel(TComponent* AOwner);
    static void Publish(TClassBuilder<TCustomLabel>& c);

    // Protected in the library's sense (the ready class publishes them).
    TAlignment GetAlignment() const noexcept { return FAlignment; }
    void SetAlignment(TAlignment Value);
    void SetAutoSize(bool Value) override;
    TWinControl* GetFocusControl() const noexcept { return FFocusControl; }
    void SetFocusControl(TWinControl* Value);
    bool GetShowAccelChar() const noexcept { return FShowAccelChar; }
    void SetShowAccelChar(bool Value);
    // An opaque label fills its rectangle with its colour; a transparent one leaves the parent's
    // pixels and draws only its text.
    bool GetTransparent() const noexcept { return FTransparent; }
    void SetTransparent(bool Value);
    TTextLayout GetLayout() const noexcept { return FLayout; }
    void SetLayout(TTextLayout Value);
    bool GetWordWrap() const noexcept { return FWordWrap; }
    void SetWordWrap(bool Value);

protected:
    void Paint() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;
    // Fits the bounds to the caption when AutoSize is on: the width and height of one line, or with
    // WordWrap the height for the current width. A right-justified label keeps its right edge.
    virtual void AdjustBounds();
    void CMTextChanged(TMessage& Message);
    void CMFontChanged(TMessage& Message);
    void CMDialogChar(TMessage& Message);

private:
    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlTop;
    TWinControl* FFocusControl = nullptr;
    bool FShowAccelChar = true;
    bool FTransparent = false;
    bool FWordWrap = false;
};

class TLabel : public TCustomLabel {
    ZEL_CLASS(TLabel, TCustomLabel)
public:
    explicit TLabel(TComponent* AOwner) : TCustomLabel(AOwner) {}
    static void Publish(TClassBuilder<TLabel>& c);
};

// ---------------------------------------------------------------------------------------------
// Static texts: a label with a window of its own (and so a border, and a place in the z-order
// among windows).

class TCustomStaticText : public TWinControl {
    ZEL_CLASS(TCustomStaticText, TWinControl)
public:
    explicit TCustomStaticText(TComponent* AOwner);
    static void Publish(TClassBuilder<TCustomStaticText>& c);

    TAlignment GetAlignment() const noexcept { return FAlignment; }
    void SetAlignment(TAlignment Value);
    void SetAutoSize(bool Value) override;
    TStaticBorderStyle GetBorderStyle() const noexcept { return FBorderStyle; }
    void SetBorderStyle(TStaticBorderStyle Value);
    TWinControl* GetFocusControl() const noexcept { return FFocusControl; }
    void SetFocusControl(TWinControl* Value);
    bool GetShowAccelChar() const noexcept { return FShowAccelChar; }
    void SetShowAccelChar(bool Value);

protected:
    void PaintWindow(HDC DC) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;
    virtual void AdjustBounds();
    void CMTextChanged(TMessage& Message);
    void CMFontChanged(TMessage& Message);
    void CMDialogChar(TMessage& Message);

private:
    Integer BorderSize() const;
    TAlignment FAlignment = taLeftJustify;
    TStaticBorderStyle FBorderStyle = sbsNone;
    TWinControl* FFocusControl = nullptr;
    bool FShowAccelChar = true;
};

class TStaticText : public TCustomStaticText {
    ZEL_CLASS(TStaticText, TCustomStaticText)
public:
    explicit TStaticText(TComponent* AOwner) : TCustomStaticText(AOwner) {}
    static void Publish(TClassBuilder<TStaticText>& c);
};

// ---------------------------------------------------------------------------------------------
// Edits: one line of text, edited by the keyboard as the window system delivers it (after the
// key events, which may change or swallow a key), with a selection, one level of undo and the
// window system's clipboard.

ZEL_ENUM(TEditCharCase, Byte, ecNormal, ecUpperCase, ecLowerCase)
// An edit's frame: bsNone or bsSingle of the form border styles.
using TBorderStyle = TFormBorderStyle;

class TCustomEdit : public TWinControl {
    ZEL_CLASS(TCustomEdit, TWinControl)
public:
    explicit TCustomEdit(TComponent* AOwner);
    static void Publish(TClassBuilder<TCustomEdit>& c);
    void DefaultHandler(TMessage& Message) override;
    // With AutoSize a one-line edit is as tall as a row of its font and its frame.
    bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;

    void Clear() { SetText(""); }
    void ClearSelection() { ReplaceSelection("", false); }
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void Undo();
    void ClearUndo() { FCanUndo = false; }
    void SelectAll() { Select(0, static_cast<Integer>(FText.size())); }
    // At most BufSize - 1 characters of the selection and a terminator into Buffer, which must be
    // registered library memory of BufSize bytes; gives the characters copied.
    Integer GetSelTextBuf(char* Buffer, Integer BufSize);
    void SetSelTextBuf(const char* Buffer);

    bool GetCanUndo() const noexcept { return FCanUndo; }
    bool GetModified() const noexcept { return FModified; }
    void SetModified(bool Value) noexcept { FModified = Value; }
    Integer GetSelStart() const noexcept { return std::min(FAnchor, FCaret); }
    // A negative start is refused (nothing changes); one past the end stands at the end.
    void SetSelStart(Integer Value);
    Integer GetSelLength() const noexcept { return std::abs(FCaret - FAnchor); }
    // A negative length is refused; one past the end reaches the end.
    void SetSelLength(Integer Value);
    String GetSelText() const;
    void SetSelText(const String& Value) { ReplaceSelection(Value, false); }

    // Protected in the library's sense.
    bool GetAutoSelect() const noexcept { return FAutoSelect; }
    void SetAutoSelect(bool Value) noexcept { FAutoSelect = Value; }
    TBorderStyle GetBorderStyle() const noexcept { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    TEditCharCase GetCharCase() const noexcept { return FCharCase; }
    void SetCharCase(TEditCharCase Value);
    bool GetHideSelection() const noexcept { return FHideSelection; }
    void SetHideSelection(bool Value);
    Integer GetMaxLength() const noexcept { return FMaxLength; }
    // 0 is no limit; a negative limit is refused.
    void SetMaxLength(Integer Value);
    bool GetOEMConvert() const noexcept { return FOEMConvert; }
    void SetOEMConvert(bool Value) noexcept { FOEMConvert = Value; }
    char GetPasswordChar() const noexcept { return FPasswordChar; }
    void SetPasswordChar(char Value);
    bool GetReadOnly() const noexcept { return FReadOnly; }
    void SetReadOnly(bool Value) noexcept { FReadOnly = Value; }
    TNotifyEvent GetOnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) noexcept { FOnChange = Value; }

protected:
    virtual void Change();
    void PaintWindow(HDC DC) override;
    void DoEnter() override;
    void DoExit() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void DblClick() override;  // selects the word at the caret
    void Resize() override;
    void CreateParams(TCreateParams& Params) override;  // the text cursor over the edit
    void CreateWnd() override;
    void Loaded() override;
    void CMTextChanged(TMessage& Message);
    void CMFontChanged(TMessage& Message);
    void WMGetDlgCode(TMessage& Message);
    // Selects from Anchor to Caret (each kept inside the text) and scrolls the caret into view.
    void Select(Integer Anchor, Integer Caret);
    // The selection's start or length has just changed, by code or by the user (once per change,
    // after the repaint was asked for; a text set by code counts when it moves the caret).
    virtual void SelectionChanged() {}
    // Puts Value in place of the selection as typing would (MaxLength, ReadOnly, CharCase apply
    // when Typed); the caret ends after it.
    void ReplaceSelection(const String& Value, bool Typed);
    Integer GetCaret() const noexcept { return FCaret; }
    // Where each line of the text starts: at 0 and after each "\n" (kept until the text changes).
    const std::vector<Integer>& LineStarts();
    // The end of line Line's characters, before its line break.
    Integer LineEnd(Integer Line);
    // The rows must be laid out again (the width, the wrapping or the font changed).
    void LayoutChanged();
    // A scroll bar's step (SB_LINEUP ...) on the rows (Bar SB_VERT) or sideways (SB_HORZ).
    void ScrollText(Integer Bar, Word Code, Integer Pos);
    // What a memo adds: many lines (Enter and Tab type, Up and Down move between rows), wrapped
    // at the right edge, aligned.
    bool FMultiLine = false;
    bool FWordWrap = false;
    TAlignment FAlignment = taLeftJustify;

private:
    // A painted row: the characters [Start, End) of the text, without a line break.
    struct TRow {
        Integer Start, End;
    };
    const std::vector<TRow>& Rows();
    void WrapLine(Integer Start, Integer End, Integer Width);
    Integer RowOf(Integer Offset);
    Integer RowHeight();
    Integer VisibleRows();
    TRect TextArea();
    // Where a character drawn at X ends (a tab at the next tab stop).
    Integer Advance(Integer X, char C);
    // Pixels from the row's left to Offset's left; and the character nearest X.
    Integer WidthTo(const TRow& Row, Integer Offset);
    Integer OffsetInRow(const TRow& Row, Integer X);
    Integer RowLeft(const TRow& Row);  // where the row starts in the client area
    TPoint CaretPoint();
    Integer OffsetAt(Integer X, Integer Y);
    Integer NextChar(Integer Offset) const;  // a line break "\r\n" is one step
    Integer PrevChar(Integer Offset) const;
    Integer WordLeft(Integer Offset) const;   // the start of the word before Offset
    Integer WordRight(Integer Offset) const;  // the start of the word after Offset
    void ScrollToCaret();
    void UpdateScrollBars();
    void EditKey(Word Key, TShiftState Shift);
    void EditChar(char Key);
    String Cased(const String& Value) const;
    String Shown() const;  // the text as painted (masked by PasswordChar)
    void PlaceCaret();
    void EraseTo(Integer To);  // Delete and Backspace: from the caret to To
    void NoteSelection();  // calls SelectionChanged when the selection differs from the last noted
    Integer FAnchor = 0, FCaret = 0;  // the selection runs between them; the caret moves
    Integer FNotedStart = 0, FNotedLength = 0;  // the selection SelectionChanged last told of
    bool FCanUndo = false;
    String FUndoText;
    Integer FUndoAnchor = 0, FUndoCaret = 0;
    bool FModified = false;
    bool FAutoSelect = true;
    TBorderStyle FBorderStyle = bsSingle;
    TEditCharCase FCharCase = ecNormal;
    bool FHideSelection = true;
    Integer FMaxLength = 0;
    bool FOEMConvert = false;
    char FPasswordChar = 0;
    bool FReadOnly = false;
    bool FEditing = false;  // a change made by the edit itself (keeps the selection it set)
    std::vector<Integer> FLineStarts;  // empty: to be counted again
    std::vector<TRow> FRows;           // empty: to be laid out again
    std::vector<Integer> FCharWidths;  // by byte, in the font; empty: to be measured again
    Integer FRowHeight = 0;
    Integer FAscent = 0, FCapHeight = 0;  // of the font, for centring one row
    Integer FWidest = 0;   // the widest row, in pixels
    Integer FTopRow = 0;   // the first row shown
    Integer FScrollX = 0;  // pixels scrolled sideways
    Integer FWantedX = -1; // the x that Up and Down keep to, while they move the caret
    TNotifyEvent FOnChange;
};

class TEdit : public TCustomEdit {
    ZEL_CLASS(TEdit, TCustomEdit)
public:
    explicit TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
    static void Publish(TClassBuilder<TEdit>& c);
};

// ---------------------------------------------------------------------------------------------
// Memos: an edit of many lines. The text is the lines joined by line breaks ("\r\n"); Lines is a
// live view of it (changing a line changes the text at once, and typing changes the lines). Lines
// are the text's own lines, not the rows that WordWrap makes of them; CaretPos counts in them.

ZEL_ENUM(TScrollStyle, Byte, ssNone, ssHorizontal, ssVertical, ssBoth)

class TCustomMemo : public TCustomEdit {
    ZEL_CLASS(TCustomMemo, TCustomEdit)
public:
    explicit TCustomMemo(TComponent* AOwner);
    ~TCustomMemo() override;
    static void Publish(TClassBuilder<TCustomMemo>& c);

    // The caret as a column (X) in a line (Y) of Lines, both from 0.
    TPoint GetCaretPos();
    TStrings* GetLines() const noexcept { return FLines; }
    // Copies the lines of Value (Assign); the memo keeps its own Lines object.
    void SetLines(TStrings* Value);

    // Protected in the library's sense (the ready class publishes them).
    TAlignment GetAlignment() const noexcept { return FAlignment; }
    void SetAlignment(TAlignment Value);
    // The window system's scroll bars beside the text.
    TScrollStyle GetScrollBars() const noexcept { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    // Enter breaks the line (else it goes to the form, for its default button).
    bool GetWantReturns() const noexcept { return FWantReturns; }
    void SetWantReturns(bool Value) noexcept { FWantReturns = Value; }
    // Tab types a tab (else it moves the focus).
    bool GetWantTabs() const noexcept { return FWantTabs; }
    void SetWantTabs(bool Value) noexcept { FWantTabs = Value; }
    // Long lines wrap at the right edge (at a blank where there is one).
    bool GetWordWrap() const noexcept { return FWordWrap; }
    void SetWordWrap(bool Value);

protected:
    void CreateParams(TCreateParams& Params) override;
    void KeyPress(char& Key) override;
    void WMGetDlgCode(TMessage& Message);
    void CMWantSpecialKey(TMessage& Message);
    void WMHScroll(TMessage& Message);
    void WMVScroll(TMessage& Message);

private:
    friend class TMemoStrings;
    TStrings* FLines = nullptr;
    TScrollStyle FScrollBars = ssNone;
    bool FWantReturns = true;
    bool FWantTabs = false;
};

class TMemo : public TCustomMemo {
    ZEL_CLASS(TMemo, TCustomMemo)
public:
    explicit TMemo(TComponent* AOwner) : TCustomMemo(AOwner) {}
    static void Publish(TClassBuilder<TMemo>& c);
};

// ---------------------------------------------------------------------------------------------
// Buttons, check boxes, radio buttons and group boxes. A click comes from the mouse (released
// inside), from Space, and for push buttons from Enter; a check box or radio button clicks when
// its state changes, by the user or by code.

ZEL_ENUM(TCheckBoxState, Byte, cbUnchecked, cbChecked, cbGrayed)
// Which side of the mark the caption stands: taLeftJustify or taRightJustify.
using TLeftRight = TAlignment;

// A button control follows its action's check mark too, without clicking.
class TButtonActionLink : public TWinControlActionLink {
    ZEL_CLASS(TButtonActionLink, TWinControlActionLink)
public:
    explicit TButtonActionLink(TObject* AClient) : TWinControlActionLink(AClient) {}

protected:
    bool IsCheckedLinked() override;
    void SetChecked(bool Value) override;
};

class TButtonControl : public TWinControl {
    ZEL_CLASS(TButtonControl, TWinControl)
public:
    explicit TButtonControl(TComponent* AOwner);
    void DefaultHandler(TMessage& Message) override;

    // Protected in the library's sense.
    virtual bool GetChecked() const { return false; }
    virtual void SetChecked(bool) {}
    bool GetClicksDisabled() const noexcept { return FClicksDisabled; }
    void SetClicksDisabled(bool Value) noexcept { FClicksDisabled = Value; }

protected:
    TControlActionLink* CreateActionLink() override;
    void DoEnter() override;
    void DoExit() override;
    // A press takes the focus (a button has it while the mouse holds it down).
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    // The caption, centred or beside the mark, in the theme's button text.
    void PaintCaption(TCanvas* Canvas, TRect R, Cardinal Align);
    bool FClicksDisabled = false;
};

class TButton : public TButtonControl {
    ZEL_CLASS(TButton, TButtonControl)
public:
    explicit TButton(TComponent* AOwner);
    static void Publish(TClassBuilder<TButton>& c);
    void Click() override;
    void DefaultHandler(TMessage& Message) override;

    bool GetCancel() const noexcept { return FCancel; }
    void SetCancel(bool Value) noexcept { FCancel = Value; }
    bool GetDefault() const noexcept { return FDefault; }
    void SetDefault(bool Value);
    TModalResult GetModalResult() const noexcept { return FModalResult; }
    void SetModalResult(TModalResult Value) noexcept { FModalResult = Value; }

protected:
    void PaintWindow(HDC DC) override;
    // Enter clicks the active default button, Escape the Cancel button (Result 1: taken).
    void CMDialogKey(TMessage& Message);
    // A button that takes or loses the focus changes which button is the active default.
    void DoEnter() override;
    void DoExit() override;
    // The button Enter clicks: the focused button, else the Default one while no other button
    // has the focus.
    bool IsActiveDefault();

private:
    bool FCancel = false;
    bool FDefault = false;
    TModalResult FModalResult = mrNone;
};

class TCustomCheckBox : public TButtonControl {
    ZEL_CLASS(TCustomCheckBox, TButtonControl)
public:
    explicit TCustomCheckBox(TComponent* AOwner);
    void Click() override;  // the user's click: the next state

    bool GetChecked() const override { return FState == cbChecked; }
    void SetChecked(bool Value) override { SetState(Value ? cbChecked : cbUnchecked); }
    TLeftRight GetAlignment() const noexcept { return FAlignment; }
    void SetAlignment(TLeftRight Value);
    bool GetAllowGrayed() const noexcept { return FAllowGrayed; }
    void SetAllowGrayed(bool Value) noexcept { FAllowGrayed = Value; }
    TCheckBoxState GetState() const noexcept { return FState; }
    // A new state repaints and clicks (unless clicks are disabled).
    void SetState(TCheckBoxState Value);

protected:
    // Unchecked, checked, then grayed when allowed, and round again.
    virtual void Toggle();
    void PaintWindow(HDC DC) override;

private:
    TLeftRight FAlignment = taRightJustify;
    bool FAllowGrayed = false;
    TCheckBoxState FState = cbUnchecked;
};

class TCheckBox : public TCustomCheckBox {
    ZEL_CLASS(TCheckBox, TCustomCheckBox)
public:
    explicit TCheckBox(TComponent* AOwner) : TCustomCheckBox(AOwner) {}
    static void Publish(TClassBuilder<TCheckBox>& c);
};

class TRadioButton : public TButtonControl {
    ZEL_CLASS(TRadioButton, TButtonControl)
public:
    explicit TRadioButton(TComponent* AOwner);
    static void Publish(TClassBuilder<TRadioButton>& c);
    void Click() override;  // the user's click checks it

    bool GetChecked() const override { return FChecked; }
    // Checking one unchecks the other radio buttons of its parent, then clicks.
    void SetChecked(bool Value) override;
    TLeftRight GetAlignment() const noexcept { return FAlignment; }
    void SetAlignment(TLeftRight Value);

protected:
    void PaintWindow(HDC DC) override;

private:
    TLeftRight FAlignment = taRightJustify;
    bool FChecked = false;
};

class TCustomGroupBox : public TCustomControl {
    ZEL_CLASS(TCustomGroupBox, TCustomControl)
public:
    explicit TCustomGroupBox(TComponent* AOwner);
    static void Publish(TClassBuilder<TCustomGroupBox>& c);

protected:
    void AdjustClientRect(TRect& Rect) override;
    void Paint() override;
    void CMTextChanged(TMessage& Message);
};

class TGroupBox : public TCustomGroupBox {
    ZEL_CLASS(TGroupBox, TCustomGroupBox)
public:
    explicit TGroupBox(TComponent* AOwner) : TCustomGroupBox(AOwner) {}
    static void Publish(TClassBuilder<TGroupBox>& c);
};

// ---------------------------------------------------------------------------------------------
// Scroll bars: a control that is all bar, its window's own scroll bar (SB_HORZ or SB_VERT), so
// the window system draws it from the theme and follows the mouse on it. The user scrolls with the
// arrows (SmallChange), the track beside the box (LargeChange), dragging the box, and the arrow
// keys, Page Up/Down, Home and End; OnScroll hears each step and may change where it goes, and
// OnChange follows every new Position, by the user or by code.

ZEL_ENUM(TScrollCode, Byte, scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom,
         scEndScroll)
using TScrollEvent = TClosure<void(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos)>;
using TScrollBarInc = SmallInt;  // 1 .. 32767

class TScrollBar : public TWinControl {
    ZEL_CLASS(TScrollBar, TWinControl)
public:
    explicit TScrollBar(TComponent* AOwner);
    static void Publish(TClassBuilder<TScrollBar>& c);

    // Sets the range and the position at once (the position kept inside the range); a Max below
    // Min, or a range smaller than the page, raises EInvalidOperation and changes nothing.
    void SetParams(Integer APosition, Integer AMin, Integer AMax);

    TScrollBarKind GetKind() const noexcept { return FKind; }
    // A new kind turns the bar: width and height change places.
    void SetKind(TScrollBarKind Value);
    TScrollBarInc GetLargeChange() const noexcept { return FLargeChange; }
    void SetLargeChange(TScrollBarInc Value);
    TScrollBarInc GetSmallChange() const noexcept { return FSmallChange; }
    void SetSmallChange(TScrollBarInc Value);
    Integer GetMax() const noexcept { return FMax; }
    void SetMax(Integer Value) { SetParams(FPosition, FMin, Value); }
    Integer GetMin() const noexcept { return FMin; }
    void SetMin(Integer Value) { SetParams(FPosition, Value, FMax); }
    // The part of the range one view shows (0: none); the box is that long. At most the range.
    Integer GetPageSize() const noexcept { return FPageSize; }
    void SetPageSize(Integer Value);
    Integer GetPosition() const noexcept { return FPosition; }
    void SetPosition(Integer Value) { SetParams(Value, FMin, FMax); }
    TNotifyEvent GetOnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) noexcept { FOnChange = Value; }
    TScrollEvent GetOnScroll() const noexcept { return FOnScroll; }
    void SetOnScroll(TScrollEvent Value) noexcept { FOnScroll = Value; }

protected:
    virtual void Change();
    // OnScroll, which may change ScrollPos.
    virtual void Scroll(TScrollCode ScrollCode, Integer& ScrollPos);
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void Loaded() override;
    void PaintWindow(HDC DC) override;
    void DefaultHandler(TMessage& Message) override;
    void WMGetDlgCode(TMessage& Message);
    void WMScroll(TMessage& Message);      // WM_HSCROLL and WM_VSCROLL from the window's bar
    void WMNCLButtonDown(TMessage& Message);

private:
    // One step of the user's: OnScroll, then the position it settled on.
    void DoScroll(TScrollCode Code, Integer ScrollPos);
    // The window's bar shows the range and the position.
    void UpdateBar();
    TScrollBarKind FKind = sbHorizontal;
    TScrollBarInc FLargeChange = 1;
    TScrollBarInc FSmallChange = 1;
    Integer FMax = 100;
    Integer FMin = 0;
    Integer FPageSize = 0;
    Integer FPosition = 0;
    TNotifyEvent FOnChange;
    TScrollEvent FOnScroll;
};

// Registers the unit's classes with the reader, and takes them back.
void StdCtrlsInitialization();
void StdCtrlsFinalization();

// ---------------------------------------------------------------------------------------------
// List boxes: a column of lines the user picks from with the mouse and the keyboard, held by the
// control's own TStrings (Items), drawn by the control or by its owner (Style), scrolled by the
// window system's vertical scroll bar when the lines overflow.

ZEL_ENUM(TListBoxStyle, Byte, lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable)
using TDrawItemEvent = TClosure<void(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = TClosure<void(TWinControl* Control, Integer Index, Integer& Height)>;

class TCustomListBox;

// The lines of a list box (and of a combo box, whose list is one): a live TStrings whose every
// change shows at once. Lines added to a sorted list go to their sorted place.
class TListBoxStrings : public TStrings {
    ZEL_CLASS(TListBoxStrings, TStrings)
public:
    explicit TListBoxStrings(TCustomListBox* AListBox) : FListBox(AListBox) {}
    Integer GetCount() override;
    Integer Add(const String& S) override;
    Integer AddObject(const String& S, TObject* AObject) override;
    void Clear() override;
    void Delete(Integer Index) override;
    void Exchange(Integer Index1, Integer Index2) override;
    Integer IndexOf(const String& S) override;
    void Insert(Integer Index, const String& S) override;
    void InsertObject(Integer Index, const String& S, TObject* AObject) override;
    void Move(Integer CurIndex, Integer NewIndex) override;
    TCustomListBox* GetListBox() const noexcept { return FListBox; }

protected:
    String Get(Integer Index) override;
    TObject* GetObject(Integer Index) override;
    void Put(Integer Index, const String& S) override;
    void PutObject(Integer Index, TObject* AObject) override;
    void SetUpdateState(bool Updating) override;

private:
    TCustomListBox* FListBox;
};

class TCustomListBox : public TWinControl {
    ZEL_CLASS(TCustomListBox, TWinControl)
public:
    explicit TCustomListBox(TComponent* AOwner);
    ~TCustomListBox() override;
    static void Publish(TClassBuilder<TCustomListBox>& c);
    void DefaultHandler(TMessage& Message) override;
    // With IntegralHeight (and items of one height) the height shrinks to whole items.
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

    void Clear() { FItems->Clear(); }
    void AddItem(const String& Item, TObject* AObject) { FItems->AddObject(Item, AObject); }
    // Deletes the selected items (the selected one without MultiSelect).
    void DeleteSelected();
    // The item at Pos (client coordinates); in the client area below the last item -1 with
    // Existing and Count without it; outside the client area -1.
    Integer ItemAtPos(const TPoint& Pos, bool Existing);
    // The item's rectangle in client coordinates (also for items scrolled out of sight); Count
    // gives the rectangle where the next item would stand; an index outside 0 .. Count raises
    // EListError.
    TRect ItemRect(Integer Index);
    void SelectAll();
    void ClearSelection();

    TCanvas* GetCanvas() const noexcept { return FCanvas; }
    TStrings* GetItems() const noexcept { return FItems; }
    // Copies the lines and objects of Value (Assign): the list box never takes the object.
    void SetItems(TStrings* Value);
    // The selected item (with MultiSelect the focused one); -1 for none. Setting it by code fires
    // no OnClick; an index outside -1 .. Count - 1 raises EListError and changes nothing.
    Integer GetItemIndex() const noexcept { return FItemIndex; }
    void SetItemIndex(Integer Value);
    Integer GetSelCount() const;
    // An index outside 0 .. Count - 1 raises EListError and changes nothing.
    bool GetSelected(Integer Index) const;
    void SetSelected(Integer Index, bool Value);
    Integer GetTopIndex() const noexcept { return FTopIndex; }
    void SetTopIndex(Integer Value);

    // Protected in the library's sense (the ready class publishes them).
    TBorderStyle GetBorderStyle() const noexcept { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    Integer GetColumns() const noexcept { return FColumns; }
    void SetColumns(Integer Value);
    bool GetExtendedSelect() const noexcept { return FExtendedSelect; }
    void SetExtendedSelect(bool Value);
    bool GetIntegralHeight() const noexcept { return FIntegralHeight; }
    void SetIntegralHeight(bool Value);
    // The height of an item: the font's for lbStandard, the property's for owner drawing (each
    // item's own, as OnMeasureItem gave it, for lbOwnerDrawVariable).
    Integer GetItemHeight() const;
    void SetItemHeight(Integer Value);
    bool GetMultiSelect() const noexcept { return FMultiSelect; }
    void SetMultiSelect(bool Value);
    bool GetSorted() const noexcept { return FSorted; }
    void SetSorted(bool Value);
    TListBoxStyle GetStyle() const noexcept { return FStyle; }
    void SetStyle(TListBoxStyle Value);
    Integer GetTabWidth() const noexcept { return FTabWidth; }
    void SetTabWidth(Integer Value);
    TDrawItemEvent GetOnDrawItem() const noexcept { return FOnDrawItem; }
    void SetOnDrawItem(TDrawItemEvent Value) noexcept { FOnDrawItem = Value; }
    TMeasureItemEvent GetOnMeasureItem() const noexcept { return FOnMeasureItem; }
    void SetOnMeasureItem(TMeasureItemEvent Value) noexcept { FOnMeasureItem = Value; }

protected:
    // Draws one item into Rect of the canvas: OnDrawItem when owner-drawn and assigned, else the
    // standard look (the selection in the accent).
    virtual void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State);
    virtual void MeasureItem(Integer Index, Integer& Height);
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void Loaded() override;
    void PaintWindow(HDC DC) override;
    void DoEnter() override;
    void DoExit() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    // The wheel scrolls the items (three a notch) when no handler took it.
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    void WMVScroll(TMessage& Message);
    void WMHScroll(TMessage& Message);
    void WMSize(TMessage& Message);
    void WMGetDlgCode(TMessage& Message);
    void CMFontChanged(TMessage& Message);
    void CMEnabledChanged(TMessage& Message);
    // A selection made by the user: the list box clicks (OnClick).
    virtual void UserSelected();
    // All items went (Items.Clear).
    virtual void ItemsCleared() {}

private:
    friend class TListBoxStrings;
    friend class TCustomComboBox;
    friend class TComboListBox;
    struct TItem {
        String Text;
        TObject* Object = nullptr;
        bool Selected = false;
        Integer Height = 0;  // lbOwnerDrawVariable: as measured
    };
    // The store's changes, each followed by ItemsChanged.
    Integer InsertItem(Integer Index, const String& S, TObject* AObject);
    void DeleteItem(Integer Index);
    void ItemsChanged();
    Integer SortedIndex(const String& S) const;
    void CheckIndex(Integer Index) const;
    Integer Count() const noexcept { return static_cast<Integer>(FStore.size()); }
    Integer StandardItemHeight() const;
    Integer HeightOf(Integer Index) const;
    void MeasureAll();
    TRect ListRect();
    Integer VisibleCount();
    // The first top index from which the items to the end fill the list's height.
    Integer LastTopIndex();
    void UpdateScrollBar();
    void MakeVisible(Integer Index);
    // Moves the focus to Index by the user, selecting as the keys or mouse ask.
    void SelectByUser(Integer Index, TShiftState Shift, bool Toggle);
    void SelectRange(Integer From, Integer To);
    void ListKey(Word Key, TShiftState Shift);
    void ListChar(char Key);
    // Adds Key to the search typed so far (begun afresh after a pause) and gives the first item
    // from the focused one on whose text starts with it, without regard to case; -1 for none.
    Integer IncrementalSearch(char Key);
    // The first item from Start on (round to the start again) whose text starts with Prefix,
    // without regard to case; -1 for none.
    Integer FindPrefix(std::string_view Prefix, Integer Start) const;
    std::vector<TItem> FStore;
    TListBoxStrings* FItems;
    TControlCanvas* FCanvas;
    Integer FItemIndex = -1;
    Integer FAnchor = -1;  // where an extended selection by Shift starts
    Integer FTopIndex = 0;
    TBorderStyle FBorderStyle = bsSingle;
    Integer FColumns = 0;
    bool FExtendedSelect = true;
    bool FIntegralHeight = false;
    Integer FItemHeight = 16;
    bool FMultiSelect = false;
    bool FSorted = false;
    TListBoxStyle FStyle = lbStandard;
    Integer FTabWidth = 0;
    bool FItemsUpdating = false;  // inside the items' BeginUpdate .. EndUpdate
    bool FScrolling = false;      // showing or hiding a scroll bar (which sizes the window)
    mutable Integer FStandardHeight = 0;  // the font's item height, 0 until measured
    bool FPressed = false;      // a press on an item, clicking at its release
    String FSearch;             // the incremental search typed so far
    Cardinal FSearchTime = 0;   // when its last character came
    TDrawItemEvent FOnDrawItem;
    TMeasureItemEvent FOnMeasureItem;
};

class TListBox : public TCustomListBox {
    ZEL_CLASS(TListBox, TCustomListBox)
public:
    explicit TListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}
    static void Publish(TClassBuilder<TListBox>& c);
};

// ---------------------------------------------------------------------------------------------
// Combo boxes: an edit part (csDropDown, csSimple) or a field showing the chosen item
// (csDropDownList and the owner-drawn styles), and a list of items that drops down below the
// control (or stands below it for csSimple). The edit part is a TCustomEdit; the focus stays with
// the combo box, which hands it the keys it does not take itself.

ZEL_ENUM(TComboBoxStyle, Byte, csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable)

class TComboEdit;
class TComboListBox;

class TCustomComboBox : public TWinControl {
    ZEL_CLASS(TCustomComboBox, TWinControl)
public:
    explicit TCustomComboBox(TComponent* AOwner);
    ~TCustomComboBox() override;
    static void Publish(TClassBuilder<TCustomComboBox>& c);
    void BeforeDestruction() override;
    void DefaultHandler(TMessage& Message) override;
    bool Focused() override;
    // Only a csSimple combo box has a height of its own; the others are as high as their field.
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

    // Empties the items and the text.
    void Clear();
    void AddItem(const String& Item, TObject* AObject);
    void SelectAll();

    TCanvas* GetCanvas() const noexcept { return FCanvas; }
    bool GetDroppedDown() const noexcept { return FDroppedDown; }
    // Opens (OnDropDown first) or closes (OnCloseUp after) the list; by code no item is chosen.
    void SetDroppedDown(bool Value);
    TStrings* GetItems() const;
    // Copies the lines and objects of Value (Assign).
    void SetItems(TStrings* Value);
    // The chosen item; -1 for none. Setting it by code fires no event and shows the item's text;
    // an index outside -1 .. Count - 1 raises EListError and changes nothing.
    Integer GetItemIndex() const noexcept;
    void SetItemIndex(Integer Value);
    // The selection of the edit part (0 and the text's length for the styles without one).
    Integer GetSelStart() const;
    void SetSelStart(Integer Value);
    Integer GetSelLength() const;
    void SetSelLength(Integer Value);
    String GetSelText() const;
    void SetSelText(const String& Value);
    TEditCharCase GetCharCase() const noexcept { return FCharCase; }
    void SetCharCase(TEditCharCase Value);

    // Protected in the library's sense (the ready class publishes them).
    Integer GetDropDownCount() const noexcept { return FDropDownCount; }
    void SetDropDownCount(Integer Value);
    // The edit part's window (0 for the styles without one) and the list's.
    HWND GetEditHandle();
    HWND GetListHandle();
    Integer GetItemHeight() const;
    void SetItemHeight(Integer Value);
    Integer GetMaxLength() const noexcept { return FMaxLength; }
    // 0 is no limit; a negative limit is refused.
    void SetMaxLength(Integer Value);
    bool GetSorted() const;
    void SetSorted(bool Value);
    TComboBoxStyle GetStyle() const noexcept { return FStyle; }
    void SetStyle(TComboBoxStyle Value);
    TNotifyEvent GetOnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) noexcept { FOnChange = Value; }
    TNotifyEvent GetOnCloseUp() const noexcept { return FOnCloseUp; }
    void SetOnCloseUp(TNotifyEvent Value) noexcept { FOnCloseUp = Value; }
    TNotifyEvent GetOnDropDown() const noexcept { return FOnDropDown; }
    void SetOnDropDown(TNotifyEvent Value) noexcept { FOnDropDown = Value; }
    TDrawItemEvent GetOnDrawItem() const noexcept { return FOnDrawItem; }
    void SetOnDrawItem(TDrawItemEvent Value) noexcept { FOnDrawItem = Value; }
    TMeasureItemEvent GetOnMeasureItem() const noexcept { return FOnMeasureItem; }
    void SetOnMeasureItem(TMeasureItemEvent Value) noexcept { FOnMeasureItem = Value; }
    TNotifyEvent GetOnSelect() const noexcept { return FOnSelect; }
    void SetOnSelect(TNotifyEvent Value) noexcept { FOnSelect = Value; }

protected:
    virtual void Change();
    virtual void DropDown();
    virtual void CloseUp();
    // The user chose an item: OnClick, then OnSelect (OnChange when there is no OnSelect).
    virtual void Select();
    virtual void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State);
    virtual void MeasureItem(Integer Index, Integer& Height);
    void CreateWnd() override;
    void PaintWindow(HDC DC) override;
    void DoEnter() override;
    void DoExit() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    // The wheel scrolls the dropped list, or chooses the next or previous item of a closed one.
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    void Loaded() override;
    void WMSize(TMessage& Message);
    void WMGetDlgCode(TMessage& Message);
    void CMTextChanged(TMessage& Message);
    void CMFontChanged(TMessage& Message);
    void CMEnabledChanged(TMessage& Message);

private:
    friend class TComboEdit;
    friend class TComboListBox;
    bool HasEdit() const noexcept { return FStyle == csDropDown || FStyle == csSimple; }
    bool OwnerDrawn() const noexcept { return FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable; }
    TRect ButtonRect() const;
    TRect FieldRect() const;
    Integer FieldHeight() const;
    void LayOut();
    // The user moved the choice to Index (keys, the list): the text follows, then Select.
    void ChooseByUser(Integer Index);
    // Closes the list; Accept takes the item it highlights.
    void CloseList(bool Accept);
    bool ComboKey(Word Key, TShiftState Shift);  // whether the combo box took the key
    void EditChanged(TObject* Sender);
    void ShowItemText();
    TComboEdit* FEdit = nullptr;
    TComboListBox* FList;
    TControlCanvas* FCanvas;
    TComboBoxStyle FStyle = csDropDown;
    Integer FDropIndex = -1;  // the chosen item while the list is down (it highlights another)
    Integer FDropDownCount = 8;
    Integer FMaxLength = 0;
    TEditCharCase FCharCase = ecNormal;
    bool FDroppedDown = false;
    bool FSettingText = false;  // the combo box itself puts an item's text into the edit part
    bool FFromEdit = false;     // the text comes from the user's typing in the edit part
    TNotifyEvent FOnChange;
    TNotifyEvent FOnCloseUp;
    TNotifyEvent FOnDropDown;
    TDrawItemEvent FOnDrawItem;
    TMeasureItemEvent FOnMeasureItem;
    TNotifyEvent FOnSelect;
};

class TComboBox : public TCustomComboBox {
    ZEL_CLASS(TComboBox, TCustomComboBox)
public:
    explicit TComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {}
    static void Publish(TClassBuilder<TComboBox>& c);
};

// Registers the list and combo box classes with the reader, and takes them back (called by the
// unit's start-up and finish).
void StdCtrlsListsInitialization();
void StdCtrlsListsFinalization();
