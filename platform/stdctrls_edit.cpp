// The edit: its selection and caret, the keys and characters that edit it, one level of undo,
// the clipboard, and its painting.
#include <cctype>
#include <cstring>

#include "platform/rtlconsts.h"
#include "platform/stdctrls.h"
#include "platform/sysutils.h"

namespace {

constexpr Integer TextMargin = 3;  // between the frame and the text

String EditName(const TComponent* C) { return C->GetName().empty() ? String(C->ClassName()) : C->GetName(); }

// The height of a line of text in Font.
Integer LineHeight(TFont* Font) {
    TBitmap Scratch;
    Scratch.SetWidth(1);
    Scratch.SetHeight(1);
    Scratch.GetCanvas()->GetFont()->Assign(Font);
    return Scratch.GetCanvas()->TextHeight("Xg");
}

bool IsWordChar(char C) { return std::isalnum(static_cast<unsigned char>(C)) || C == '_'; }

}  // namespace

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
    FControlStyle = FControlStyle + TControlStyle{csSetCaption, csDoubleClicks};
    FColor = clWindow;
    FParentColor = false;
    FTabStop = true;
    SetBounds(0, 0, 121, 21);
}

void TCustomEdit::Publish(TClassBuilder<TCustomEdit>& c) {
    c.Message<CM_TEXTCHANGED, &TCustomEdit::CMTextChanged>();
}

void TEdit::Publish(TClassBuilder<TEdit>& c) {
    c.Property<&TEdit::GetAutoSelect, &TEdit::SetAutoSelect>("AutoSelect").Default(true);
    c.Property<&TEdit::GetCharCase, &TEdit::SetCharCase>("CharCase").Default(ecNormal);
    c.Property<&TEdit::GetMaxLength, &TEdit::SetMaxLength>("MaxLength").Default(0);
    c.Property<&TEdit::GetReadOnly, &TEdit::SetReadOnly>("ReadOnly").Default(false);
    c.Property<&TEdit::GetText, &TEdit::SetText>("Text");
}

// ---------------------------------------------------------------------------------------------
// Selection

void TCustomEdit::Select(Integer Anchor, Integer Caret) {
    const auto Length = static_cast<Integer>(FText.size());
    FAnchor = std::clamp(Anchor, 0, Length);
    FCaret = std::clamp(Caret, 0, Length);
    PlaceCaret();
    Invalidate();
}

void TCustomEdit::SetSelStart(Integer Value) {
    if (Value < 0) throw EInvalidOperation(Fmt(rtl::SNegativeSelStart, {IntToStr(Value), EditName(this)}));
    Select(Value, Value);
}

void TCustomEdit::SetSelLength(Integer Value) {
    if (Value < 0) throw EInvalidOperation(Fmt(rtl::SNegativeSelLength, {IntToStr(Value), EditName(this)}));
    const Integer Start = GetSelStart();
    Select(Start, Start + Value);
}

String TCustomEdit::GetSelText() const { return FText.substr(static_cast<std::size_t>(GetSelStart()), static_cast<std::size_t>(GetSelLength())); }

Integer TCustomEdit::GetSelTextBuf(char* Buffer, Integer BufSize) {
    if (BufSize <= 0) return 0;
    char* Checked = static_cast<char*>(MemoryFromAddress(reinterpret_cast<std::intptr_t>(Buffer), static_cast<std::size_t>(BufSize)));
    const String Sel = GetSelText();
    const auto Count = static_cast<Integer>(std::min<std::size_t>(Sel.size(), static_cast<std::size_t>(BufSize - 1)));
    std::memcpy(Checked, Sel.data(), static_cast<std::size_t>(Count));
    Checked[Count] = 0;
    return Count;
}

void TCustomEdit::SetSelTextBuf(const char* Buffer) {
    SetSelText(TextFromAddress(reinterpret_cast<std::intptr_t>(Buffer)));
}

// ---------------------------------------------------------------------------------------------
// Changing the text

String TCustomEdit::Cased(const String& Value) const {
    switch (FCharCase) {
        case ecUpperCase: return AnsiUpperCase(Value);
        case ecLowerCase: return AnsiLowerCase(Value);
        default: return Value;
    }
}

void TCustomEdit::ReplaceSelection(const String& Value, bool Typed) {
    if (Typed && FReadOnly) return;
    const auto Start = static_cast<std::size_t>(GetSelStart());
    const auto Length = static_cast<std::size_t>(GetSelLength());
    String Insert = Typed ? Cased(Value) : Value;
    if (FMaxLength > 0 && Typed) {
        const std::size_t Room = static_cast<std::size_t>(FMaxLength) - std::min<std::size_t>(FText.size() - Length, static_cast<std::size_t>(FMaxLength));
        Insert.resize(std::min(Insert.size(), Room));
        if (Insert.empty() && Length == 0) return;
    }
    if (Insert.empty() && Length == 0) return;
    FUndoText = FText;
    FUndoAnchor = FAnchor;
    FUndoCaret = FCaret;
    FCanUndo = true;
    String NewText = FText;
    NewText.replace(Start, Length, Insert);
    const auto Caret = static_cast<Integer>(Start + Insert.size());
    FEditing = true;
    try {
        FAnchor = FCaret = Caret;
        SetText(NewText);
    } catch (...) {
        FEditing = false;
        throw;
    }
    FEditing = false;
    Select(Caret, Caret);
}

const std::vector<Integer>& TCustomEdit::LineStarts() {
    if (!FLineStarts.empty()) return FLineStarts;
    FLineStarts.push_back(0);
    if (FMultiLine)
        for (std::size_t At = FText.find('\n'); At != String::npos; At = FText.find('\n', At + 1))
            FLineStarts.push_back(static_cast<Integer>(At + 1));
    return FLineStarts;
}

Integer TCustomEdit::LineEnd(Integer Line) {
    const auto& Starts = LineStarts();
    const auto Next = static_cast<std::size_t>(Line) + 1;
    if (Next >= Starts.size()) return static_cast<Integer>(FText.size());
    Integer End = Starts[Next] - 1;  // at the "\n"
    if (End > Starts[Next - 1] && FText[static_cast<std::size_t>(End) - 1] == '\r') --End;
    return End;
}

void TCustomEdit::CMTextChanged(TMessage&) {
    // Text set by code puts the caret at the start, as a new text does.
    if (!FEditing) {
        FAnchor = FCaret = 0;
        FCanUndo = false;
    }
    FModified = FEditing;
    PlaceCaret();
    Invalidate();
    Change();
}

void TCustomEdit::Change() { Fire(FOnChange, this); }

void TCustomEdit::Undo() {
    if (!FCanUndo) return;
    const String Before = FText;
    const Integer A = FAnchor, C = FCaret;
    FEditing = true;
    FAnchor = FUndoAnchor;
    FCaret = FUndoCaret;
    try {
        SetText(FUndoText);
    } catch (...) {
        FEditing = false;
        throw;
    }
    FEditing = false;
    // Undoing again redoes.
    FUndoText = Before;
    FUndoAnchor = A;
    FUndoCaret = C;
    Select(FAnchor, FCaret);
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
    if (Value == FCharCase) return;
    FCharCase = Value;
    const String NewText = Cased(FText);
    if (NewText != FText) SetText(NewText);
}

void TCustomEdit::SetMaxLength(Integer Value) {
    if (Value < 0) throw EInvalidOperation(Fmt(rtl::SNegativeMaxLength, {IntToStr(Value), EditName(this)}));
    FMaxLength = Value;
}

void TCustomEdit::SetPasswordChar(char Value) {
    if (Value == FPasswordChar) return;
    FPasswordChar = Value;
    Invalidate();
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
    if (Value == FBorderStyle) return;
    FBorderStyle = Value;
    Invalidate();
}

void TCustomEdit::SetHideSelection(bool Value) {
    if (Value == FHideSelection) return;
    FHideSelection = Value;
    Invalidate();
}

// ---------------------------------------------------------------------------------------------
// The clipboard

void TCustomEdit::CopyToClipboard() {
    const String Sel = GetSelText();
    if (Sel.empty() || FPasswordChar) return;  // a masked text is not given away
    if (!OpenClipboard(GetHandle())) return;
    EmptyClipboard();
    HGLOBAL Mem = GlobalAlloc(GMEM_MOVEABLE, Sel.size() + 1);
    std::memcpy(GlobalLock(Mem), Sel.data(), Sel.size());
    GlobalUnlock(Mem);
    SetClipboardData(CF_TEXT, Mem);
    CloseClipboard();
}

void TCustomEdit::CutToClipboard() {
    if (FReadOnly || FPasswordChar) return;
    CopyToClipboard();
    ReplaceSelection("", true);
}

void TCustomEdit::PasteFromClipboard() {
    if (FReadOnly || !OpenClipboard(GetHandle())) return;
    String Text;
    if (HGLOBAL Mem = GetClipboardData(CF_TEXT)) {
        const std::size_t Size = GlobalSize(Mem);
        const char* Data = static_cast<const char*>(GlobalLock(Mem));
        Text.assign(Data, strnlen(Data, Size));
        GlobalUnlock(Mem);
    }
    CloseClipboard();
    // One line: a pasted text ends at its first line break.
    Text = Text.substr(0, Text.find_first_of("\r\n"));
    ReplaceSelection(Text, true);
}

// ---------------------------------------------------------------------------------------------
// Keys and the mouse

void TCustomEdit::DefaultHandler(TMessage& Message) {
    if (Message.Msg == WM_SETTEXT) FLineStarts.clear();  // however the text changes
    if (Message.Msg == WM_KEYDOWN) {
        EditKey(static_cast<Word>(Message.WParam), KeyDataToShiftState(static_cast<Integer>(Message.LParam)));
        return;
    }
    if (Message.Msg == WM_CHAR) {
        EditChar(static_cast<char>(Message.WParam & 0xFF));
        return;
    }
    TWinControl::DefaultHandler(Message);
}

void TCustomEdit::EditKey(Word Key, TShiftState Shift) {
    const auto Length = static_cast<Integer>(FText.size());
    const bool Extend = Shift.Contains(ssShift);
    const bool ByWord = Shift.Contains(ssCtrl);
    auto MoveTo = [&](Integer Caret) { Select(Extend ? FAnchor : Caret, Caret); };
    auto WordLeft = [&](Integer P) {
        while (P > 0 && !IsWordChar(FText[static_cast<std::size_t>(P - 1)])) --P;
        while (P > 0 && IsWordChar(FText[static_cast<std::size_t>(P - 1)])) --P;
        return P;
    };
    auto WordRight = [&](Integer P) {
        while (P < Length && IsWordChar(FText[static_cast<std::size_t>(P)])) ++P;
        while (P < Length && !IsWordChar(FText[static_cast<std::size_t>(P)])) ++P;
        return P;
    };
    switch (Key) {
        case VK_LEFT:
            if (!Extend && GetSelLength() > 0 && !ByWord) MoveTo(GetSelStart());
            else MoveTo(ByWord ? WordLeft(FCaret) : std::max(FCaret - 1, 0));
            break;
        case VK_RIGHT:
            if (!Extend && GetSelLength() > 0 && !ByWord) MoveTo(GetSelStart() + GetSelLength());
            else MoveTo(ByWord ? WordRight(FCaret) : std::min(FCaret + 1, Length));
            break;
        case VK_HOME: MoveTo(0); break;
        case VK_END: MoveTo(Length); break;
        case VK_DELETE:
            if (FReadOnly) break;
            if (GetSelLength() == 0) Select(FCaret, ByWord ? WordRight(FCaret) : FCaret + 1);
            ReplaceSelection("", true);
            break;
        default: break;
    }
}

void TCustomEdit::EditChar(char Key) {
    switch (Key) {
        case 1: SelectAll(); return;                  // Ctrl+A
        case 3: CopyToClipboard(); return;            // Ctrl+C
        case 22: PasteFromClipboard(); return;        // Ctrl+V
        case 24: CutToClipboard(); return;            // Ctrl+X
        case 26: if (!FReadOnly) Undo(); return;      // Ctrl+Z
        case VK_BACK:
            if (FReadOnly) return;
            if (GetSelLength() == 0 && FCaret > 0) Select(FCaret, FCaret - 1);
            ReplaceSelection("", true);
            return;
        default: break;
    }
    if (static_cast<unsigned char>(Key) < 32) return;  // Enter, Escape, Tab and other controls type nothing
    ReplaceSelection(String(1, Key), true);
}

void TCustomEdit::DoEnter() {
    CreateCaret(GetHandle(), 0, 1, LineHeight(FFont));
    ShowCaret(GetHandle());
    if (FAutoSelect) SelectAll();
    PlaceCaret();
    Invalidate();
    TWinControl::DoEnter();
}

void TCustomEdit::DoExit() {
    if (GetCaretWindow() == GetHandle()) DestroyCaret();
    Invalidate();
    TWinControl::DoExit();
}

void TCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (Button == mbLeft) {
        if (CanFocus() && !Focused()) SetFocus();
        const Integer At = CharAtX(X);
        Select(Shift.Contains(ssShift) ? FAnchor : At, At);
    }
    TWinControl::MouseDown(Button, Shift, X, Y);
}

void TCustomEdit::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    if (Shift.Contains(ssLeft) && Focused()) Select(FAnchor, CharAtX(X));
    TWinControl::MouseMove(Shift, X, Y);
}

// ---------------------------------------------------------------------------------------------
// Painting

String TCustomEdit::Shown() const { return FPasswordChar ? String(FText.size(), FPasswordChar) : FText; }

Integer TCustomEdit::TextLeft() const { return (FBorderStyle == bsSingle ? Theme().BorderWidth : 0) + TextMargin; }

Integer TCustomEdit::CharAtX(Integer X) {
    TBitmap Scratch;
    Scratch.SetWidth(1);
    Scratch.SetHeight(1);
    Scratch.GetCanvas()->GetFont()->Assign(FFont);
    const String Text = Shown();
    Integer Best = 0;
    for (std::size_t I = 1; I <= Text.size(); ++I) {
        const Integer W = Scratch.GetCanvas()->TextWidth(Text.substr(0, I));
        const Integer Prev = Scratch.GetCanvas()->TextWidth(Text.substr(0, I - 1));
        if (X - TextLeft() >= (W + Prev) / 2) Best = static_cast<Integer>(I);
    }
    return Best;
}

void TCustomEdit::PlaceCaret() {
    if (!HandleAllocated() || GetCaretWindow() != GetHandle()) return;
    TBitmap Scratch;
    Scratch.SetWidth(1);
    Scratch.SetHeight(1);
    Scratch.GetCanvas()->GetFont()->Assign(FFont);
    const Integer X = TextLeft() + Scratch.GetCanvas()->TextWidth(Shown().substr(0, static_cast<std::size_t>(FCaret)));
    const Integer H = Scratch.GetCanvas()->TextHeight("Xg");
    SetCaretPos(X, (GetClientHeight() - H) / 2);
}

void TCustomEdit::PaintWindow(HDC DC) {
    TCanvas Canvas;
    Canvas.SetHandle(DC);
    try {
        const TRect Whole = Rect(0, 0, FWidth, FHeight);
        Canvas.GetBrush()->SetColor(IsEnabledInParents() ? FColor : clBtnFace);
        Canvas.FillRect(Whole);
        if (FBorderStyle == bsSingle) {
            const bool Focus = Focused();
            Canvas.GetBrush()->SetColor(static_cast<TColor>(Focus ? Theme().Accent : Theme().Border));
            Canvas.FrameRect(Whole);
        }
        Canvas.GetFont()->Assign(FFont);
        if (!IsEnabledInParents()) Canvas.GetFont()->SetColor(clGrayText);
        const String Text = Shown();
        const Integer H = Canvas.TextHeight("Xg");
        const Integer Y = (FHeight - H) / 2;
        Canvas.GetBrush()->SetStyle(bsClear);
        Canvas.TextOut(TextLeft(), Y, Text);
        const bool ShowSel = GetSelLength() > 0 && (Focused() || !FHideSelection);
        if (ShowSel) {
            const auto Start = static_cast<std::size_t>(GetSelStart()), Len = static_cast<std::size_t>(GetSelLength());
            const Integer X = TextLeft() + Canvas.TextWidth(Text.substr(0, Start));
            const String Sel = Text.substr(Start, Len);
            Canvas.GetBrush()->SetStyle(bsSolid);
            Canvas.GetBrush()->SetColor(static_cast<TColor>(Theme().Accent));
            Canvas.FillRect(Rect(X, Y, X + Canvas.TextWidth(Sel), Y + H));
            Canvas.GetBrush()->SetStyle(bsClear);
            Canvas.GetFont()->SetColor(clHighlightText);
            Canvas.TextOut(X, Y, Sel);
        }
    } catch (...) {
        Canvas.SetHandle(0);
        throw;
    }
    Canvas.SetHandle(0);
}
