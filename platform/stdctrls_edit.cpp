// The edit: its selection and caret, the keys and characters that edit it, one level of undo,
// the clipboard, and its painting.
#include <cctype>
#include <cstring>

#include "platform/rtlconsts.h"
#include "platform/stdctrls.h"
#include "platform/sysutils.h"

namespace {

constexpr Integer TextMargin = 3;  // between the frame and the text, at the sides
constexpr Integer TabChars = 8;    // a tab stop every so many widths of a blank

// Names the control in exception messages; an unnamed one goes by its class name.
String EditName(const TComponent* C) { return C->GetName().empty() ? String(C->ClassName()) : C->GetName(); }

// std::isalnum takes values of unsigned char (or EOF), so a char that is negative where char is
// signed is cast first.
bool IsWordChar(char C) { return std::isalnum(static_cast<unsigned char>(C)) || C == '_'; }

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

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
    c.Message<CM_FONTCHANGED, &TCustomEdit::CMFontChanged>();
    c.Message<WM_GETDLGCODE, &TCustomEdit::WMGetDlgCode>();
}

// The arrows move the caret (they are no dialog keys here); Enter and Escape go to the form.
void TCustomEdit::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL; }

void TEdit::Publish(TClassBuilder<TEdit>& c) {
    PublishInherited(c, igOwnColor | igCtl3D | igFont | igTabStop | igIme | igClick | igDblClick | igFocusEvents |
                            igKeyEvents | igMouseEvents);
    c.Property<&TEdit::GetAutoSelect, &TEdit::SetAutoSelect>("AutoSelect").Default(true);
    c.Property<&TEdit::GetAutoSize, &TEdit::SetAutoSize>("AutoSize").Default(false);
    c.Property<&TEdit::GetBorderStyle, &TEdit::SetBorderStyle>("BorderStyle").Default(bsSingle);
    c.Property<&TEdit::GetCharCase, &TEdit::SetCharCase>("CharCase").Default(ecNormal);
    c.Property<&TEdit::GetHideSelection, &TEdit::SetHideSelection>("HideSelection").Default(true);
    c.Property<&TEdit::GetMaxLength, &TEdit::SetMaxLength>("MaxLength").Default(0);
    c.Property<&TEdit::GetOEMConvert, &TEdit::SetOEMConvert>("OEMConvert").Default(false);
    c.Property<&TEdit::GetPasswordChar, &TEdit::SetPasswordChar>("PasswordChar").Default(0);
    c.Property<&TEdit::GetReadOnly, &TEdit::SetReadOnly>("ReadOnly").Default(false);
    c.Property<&TEdit::GetText, &TEdit::SetText>("Text");
    c.Property<&TEdit::GetOnChange, &TEdit::SetOnChange>("OnChange");
}

// ---------------------------------------------------------------------------------------------
// Selection

void TCustomEdit::Select(Integer Anchor, Integer Caret) {
    // Positions outside the text are clamped, not refused: in a text of 5 characters, Select(3, 9)
    // leaves the anchor at 3 and the caret at 5.
    const auto Length = static_cast<Integer>(FText.size());
    FAnchor = std::clamp(Anchor, 0, Length);
    FCaret = std::clamp(Caret, 0, Length);
    // A new selection forgets the x that Up and Down were keeping to; EditKey puts it back after
    // its own vertical moves.
    FWantedX = -1;
    // Scrolling comes before placing the caret, since the caret's point is computed from FTopRow
    // and FScrollX.
    ScrollToCaret();
    PlaceCaret();
    Invalidate();
    NoteSelection();
}

// Erases from the caret to To, on either side of it. With "abc" and the caret at 2, Backspace
// passes 1: the anchor becomes 2, the caret 1, and ReplaceSelection leaves "ac". Callers check
// FReadOnly first, because ReplaceSelection would then return with the characters still selected.
void TCustomEdit::EraseTo(Integer To) {
    // The characters to erase are chosen without telling of it: the caret's move is one change.
    FAnchor = FCaret;
    FCaret = std::clamp(To, 0, static_cast<Integer>(FText.size()));
    ReplaceSelection("", true);
    NoteSelection();
}

// Tells of the selection when its start or length differs from what was last told, so callers may
// call it freely after anything that could have moved it.
void TCustomEdit::NoteSelection() {
    const Integer Start = GetSelStart(), Length = GetSelLength();
    if (Start == FNotedStart && Length == FNotedLength) return;
    // Noted before SelectionChanged runs, so a selection changed from within that call is compared
    // with the new values and does not repeat this notice.
    FNotedStart = Start;
    FNotedLength = Length;
    SelectionChanged();
}

// A negative start is refused, while one past the end is clamped by Select to the text's length.
void TCustomEdit::SetSelStart(Integer Value) {
    if (Value < 0) throw EInvalidOperation(Fmt(rtl::SNegativeSelStart, {IntToStr(Value), EditName(this)}));
    Select(Value, Value);
}

// Keeps the start and puts the caret at the other end. In a text of 10 characters with the start
// at 4, a length of 20 selects 4 to 10, so the length becomes 6.
void TCustomEdit::SetSelLength(Integer Value) {
    if (Value < 0) throw EInvalidOperation(Fmt(rtl::SNegativeSelLength, {IntToStr(Value), EditName(this)}));
    const Integer Start = GetSelStart();
    Select(Start, Start + Value);
}

String TCustomEdit::GetSelText() const { return FText.substr(static_cast<std::size_t>(GetSelStart()), static_cast<std::size_t>(GetSelLength())); }

// Copies as much of the selection as fits and ends it with a zero, returning the count without
// that zero. For "Hello" and a BufSize of 4 the buffer gets "Hel" and the result is 3. A BufSize
// of zero or less leaves the buffer untouched.
Integer TCustomEdit::GetSelTextBuf(char* Buffer, Integer BufSize) {
    if (BufSize <= 0) return 0;
    char* Checked = static_cast<char*>(MemoryFromAddress(reinterpret_cast<std::intptr_t>(Buffer), static_cast<std::size_t>(BufSize)));
    const String Sel = GetSelText();
    // One byte is kept back for the closing zero.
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
    // Used for the existing text in SetCharCase and for typed or pasted text in ReplaceSelection.
    switch (FCharCase) {
        case ecUpperCase: return AnsiUpperCase(Value);
        case ecLowerCase: return AnsiLowerCase(Value);
        default: return Value;
    }
}

// Puts Value in place of the selection, or at the caret when nothing is selected, and remembers
// the old state for Undo. Typed marks the user's changes: these obey FReadOnly, FCharCase and
// FMaxLength, while the others go in as they are.
void TCustomEdit::ReplaceSelection(const String& Value, bool Typed) {
    if (Typed && FReadOnly) return;
    const auto Start = static_cast<std::size_t>(GetSelStart());
    const auto Length = static_cast<std::size_t>(GetSelLength());
    String Insert = Typed ? Cased(Value) : Value;
    if (FMaxLength > 0 && Typed) {
        // Room is what the limit leaves once the selection is gone: with a limit of 10, a text of
        // 8 and 3 selected, 5 characters stay and 5 may come in. The inner minimum keeps the
        // unsigned subtraction from wrapping when the text is already longer than the limit; Room
        // is then 0.
        const std::size_t Room = static_cast<std::size_t>(FMaxLength) - std::min<std::size_t>(FText.size() - Length, static_cast<std::size_t>(FMaxLength));
        Insert.resize(std::min(Insert.size(), Room));
        if (Insert.empty() && Length == 0) return;
    }
    // Nothing in place of nothing is no change: the saved undo state stays and OnChange does not
    // fire.
    if (Insert.empty() && Length == 0) return;
    // The state before the change, selection included, replaces the previous one, as there is one
    // level of undo.
    FUndoText = FText;
    FUndoAnchor = FAnchor;
    FUndoCaret = FCaret;
    FCanUndo = true;
    String NewText = FText;
    NewText.replace(Start, Length, Insert);
    const auto Caret = static_cast<Integer>(Start + Insert.size());
    // CMTextChanged reads this flag to tell an edit from text set by code. Without it the caret
    // would go to the start, FModified would be cleared and the undo state just saved would be
    // dropped.
    FEditing = true;
    try {
        // The caret moves before the text is set, so that CMTextChanged scrolls to the new place
        // and an OnChange handler finds the caret there.
        FAnchor = FCaret = Caret;
        SetText(NewText);
    } catch (...) {
        // An OnChange handler may throw; a flag left set would make later text set by code pass
        // for an edit.
        FEditing = false;
        throw;
    }
    FEditing = false;
    // Select clamps again, which matters if an OnChange handler has put a shorter text in place
    // meanwhile.
    Select(Caret, Caret);
}

// The offsets at which the lines start, kept until the text or layout changes. An empty vector
// means "not counted yet", which is unambiguous because a counted text has at least the entry 0.
// "ab\r\ncd" gives 0 and 4; a text ending in "\n" gets a last, empty line.
const std::vector<Integer>& TCustomEdit::LineStarts() {
    if (!FLineStarts.empty()) return FLineStarts;
    FLineStarts.push_back(0);
    // A single-line edit counts as one line even if its text holds line breaks.
    if (FMultiLine)
        for (std::size_t At = FText.find('\n'); At != String::npos; At = FText.find('\n', At + 1))
            FLineStarts.push_back(static_cast<Integer>(At + 1));
    return FLineStarts;
}

// The offset just after the line's last character, without its line break. In "ab\r\ncd" the
// second line starts at 4, so End is first 3, at the "\n", and then 2, before the "\r". The
// comparison with the line's own start keeps an empty line from looking at the character before
// it.
Integer TCustomEdit::LineEnd(Integer Line) {
    const auto& Starts = LineStarts();
    const auto Next = static_cast<std::size_t>(Line) + 1;
    if (Next >= Starts.size()) return static_cast<Integer>(FText.size());
    Integer End = Starts[Next] - 1;  // at the "\n"
    if (End > Starts[Next - 1] && FText[static_cast<std::size_t>(End) - 1] == '\r') --End;
    return End;
}

void TCustomEdit::CMTextChanged(TMessage&) {
    FRows.clear();
    // Text set by code puts the caret at the start, as a new text does.
    if (!FEditing) {
        FAnchor = FCaret = 0;
        FTopRow = FScrollX = 0;
        // The saved undo text belongs to the text that has just been replaced.
        FCanUndo = false;
    }
    // An edit or an undo marks the text modified; text set by code, including the conversion in
    // SetCharCase, clears the mark.
    FModified = FEditing;
    ScrollToCaret();
    PlaceCaret();
    Invalidate();
    // OnChange fires after the caret and view are settled, so a handler that reads them gets
    // values fitting the new text.
    Change();
    NoteSelection();  // typed, pasted or undone text moved the caret; text set by code put it at 0
}

void TCustomEdit::CMFontChanged(TMessage&) {
    // Must come first: RowHeight measures again only when the widths are empty, and the new height
    // is computed from RowHeight.
    FCharWidths.clear();
    if (FAutoSize) AdjustSize();
    LayoutChanged();
}

// Gives the height for one row and leaves the width alone; a multi-line edit does not size itself.
// A row of 16 with a border of 1 gives 16 + 5 + 2 = 23, or 21 without the border.
bool TCustomEdit::CanAutoSize(Integer&, Integer& NewHeight) {
    if (FMultiLine) return false;
    constexpr Integer Room = 5;  // above and below the row, inside the frame
    NewHeight = RowHeight() + Room + (FBorderStyle == bsSingle ? 2 * Theme().BorderWidth : 0);
    return true;
}

void TCustomEdit::Resize() {
    // The width decides where lines wrap and the height how many rows show, so the rows are built
    // again.
    LayoutChanged();
    TWinControl::Resize();
}

void TCustomEdit::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    // Where the control's Cursor is crDefault, the window class's cursor shows: the I-beam.
    Params.WindowClass.hCursor = CursorHandle(crIBeam);
}

void TCustomEdit::CreateWnd() {
    TWinControl::CreateWnd();
    LayoutChanged();  // a new window: its scroll bars learn the rows
}

void TCustomEdit::Loaded() {
    TWinControl::Loaded();
    // A text read from a form file (a memo's Lines are read line by line) stands as text set by
    // code: the caret at its start and the first line in view, unmodified, nothing to undo.
    FAnchor = FCaret = 0;
    FTopRow = FScrollX = 0;
    FModified = false;
    FCanUndo = false;
    LayoutChanged();
    NoteSelection();
}

// Call it after a change that can move characters or rows without changing the text, such as font,
// border, size or mask. The caches are cleared before ScrollToCaret, which builds them again from
// the new measures.
void TCustomEdit::LayoutChanged() {
    FLineStarts.clear();
    FRows.clear();
    ScrollToCaret();
    PlaceCaret();
    Invalidate();
}

void TCustomEdit::Change() { Fire(FOnChange, this); }

// Exchanges the current text and selection with the saved ones. After "ab" became "abc", Undo
// shows "ab" and saves "abc", and the next call brings "abc" back. FCanUndo stays set throughout,
// because FEditing keeps CMTextChanged from clearing it.
void TCustomEdit::Undo() {
    if (!FCanUndo) return;
    const String Before = FText;
    const Integer A = FAnchor, C = FCaret;
    FEditing = true;
    // The saved selection goes in before the text, so CMTextChanged scrolls to the restored caret.
    FAnchor = FUndoAnchor;
    FCaret = FUndoCaret;
    try {
        // If this throws, the saved state has not been exchanged yet and still holds the earlier
        // text.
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

// Converts the present text as well. ecNormal changes no letters, so going back to it does not
// restore the earlier case.
void TCustomEdit::SetCharCase(TEditCharCase Value) {
    if (Value == FCharCase) return;
    FCharCase = Value;
    const String NewText = Cased(FText);
    // A conversion counts as text set by code, which sends the caret to the start and drops the
    // undo state; a text that already has the right case is spared that.
    if (NewText != FText) SetText(NewText);
}

// Limits later typing and pasting but does not cut the present text. Zero means no limit.
void TCustomEdit::SetMaxLength(Integer Value) {
    if (Value < 0) throw EInvalidOperation(Fmt(rtl::SNegativeMaxLength, {IntToStr(Value), EditName(this)}));
    FMaxLength = Value;
}

void TCustomEdit::SetPasswordChar(char Value) {
    if (Value == FPasswordChar) return;
    FPasswordChar = Value;
    // The mask's width stands in for the width of the characters, so the layout changes though the
    // text does not.
    LayoutChanged();
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
    if (Value == FBorderStyle) return;
    FBorderStyle = Value;
    if (FAutoSize) AdjustSize();
    LayoutChanged();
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
    // Emptying the clipboard makes this window its owner and must precede SetClipboardData.
    EmptyClipboard();
    HGLOBAL Mem = GlobalAlloc(GMEM_MOVEABLE, Sel.size() + 1);
    std::memcpy(GlobalLock(Mem), Sel.data(), Sel.size());
    GlobalUnlock(Mem);
    // Once the clipboard has accepted the block it belongs to the system, so it is not freed here.
    SetClipboardData(CF_TEXT, Mem);
    CloseClipboard();
}

void TCustomEdit::CutToClipboard() {
    // Refused as a whole: without this check a read-only text would still be copied by a cut.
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
        // The block can be larger than its text, so the text ends at the first zero or at the
        // block's size. It is copied out here because the block remains the clipboard's.
        Text.assign(Data, strnlen(Data, Size));
        GlobalUnlock(Mem);
    }
    // Closed before the text changes, so an OnChange handler can open the clipboard itself.
    CloseClipboard();
    // One line: a pasted text ends at its first line break.
    if (!FMultiLine) Text = Text.substr(0, Text.find_first_of("\r\n"));
    ReplaceSelection(Text, true);
}

// ---------------------------------------------------------------------------------------------
// Rows: the text as painted, a row per line or, wrapped, per piece of a line that fits

Integer TCustomEdit::RowHeight() {
    // Empty widths mean the font has not been measured since it last changed. The measuring is
    // done on a small bitmap's canvas, so it works before the control has a window.
    if (FCharWidths.empty()) {
        TBitmap Scratch;
        Scratch.SetWidth(1);
        Scratch.SetHeight(1);
        TCanvas* Canvas = Scratch.GetCanvas();
        Canvas->GetFont()->Assign(FFont);
        // Text has no kerning, so a run is as wide as its characters together.
        FCharWidths.resize(256);
        // Starts at 1, which leaves the zero character with a width of 0.
        for (Integer C = 1; C < 256; ++C) FCharWidths[static_cast<std::size_t>(C)] = Canvas->TextWidth(String(1, static_cast<char>(C)));
        FRowHeight = Canvas->TextHeight("Xg");
        TTextMetric Metrics;
        GetTextMetrics(Canvas->GetHandle(), Metrics);
        FAscent = Metrics.tmAscent;
        // The ascent without the internal leading serves as the height of the capitals, by which
        // TextArea centres a single row.
        FCapHeight = Metrics.tmAscent - Metrics.tmInternalLeading;
    }
    return FRowHeight;
}

// The rectangle the rows are laid out in, in client coordinates. It calls RowHeight first because
// FAscent and FCapHeight are filled there.
TRect TCustomEdit::TextArea() {
    const Integer H = RowHeight();
    const Integer Frame = FBorderStyle == bsSingle ? Theme().BorderWidth : 0;
    TRect R = GetClientRect();
    R.Left += Frame + TextMargin;
    R.Right -= Frame + TextMargin;
    if (FMultiLine) {
        R.Top += Frame + 1;
        R.Bottom -= Frame + 1;
    } else {
        // One row, its capitals centred in the client area (the cell's top holds the accents).
        const Integer Baseline = (R.Height() + FCapHeight + 1) / 2;
        // With a client height of 21, capitals of 9 and an ascent of 13, the baseline is (21 + 9 +
        // 1) / 2 = 15 and the row starts at 2; the capitals span 6 to 15, with 6 free above and
        // below. In a control too low for that the row starts at 0.
        R.Top = std::max(Baseline - FAscent, 0);
        R.Bottom = R.Top + H;
    }
    // A control smaller than its margins gets an empty area instead of a negative size, which the
    // wrapping and scrolling sums could not use.
    R.Right = std::max(R.Right, R.Left);
    R.Bottom = std::max(R.Bottom, R.Top);
    return R;
}

// Counts whole rows: an area of 50 with rows of 16 gives 3. The minimum of 1 keeps scrolling and
// the page keys working in a very low control.
Integer TCustomEdit::VisibleRows() { return std::max(TextArea().Height() / RowHeight(), 1); }

// The x after drawing C at X, both measured from the row's start. FCharWidths must be filled
// already, so callers go through RowHeight or TextArea first. With blanks 4 wide the tab stops are
// 32 apart: a tab at 40 leads to 64, and one at exactly 32 also to 64. A mask character hides tabs
// too.
Integer TCustomEdit::Advance(Integer X, char C) {
    const auto Drawn = static_cast<unsigned char>(FPasswordChar ? FPasswordChar : C);
    const Integer Tab = TabChars * FCharWidths[' '];
    return Drawn == '\t' && Tab > 0 ? (X / Tab + 1) * Tab : X + FCharWidths[Drawn];
}

// Adds up from the row's start, since a tab's width depends on where it begins. An Offset past the
// row's end counts as the end.
Integer TCustomEdit::WidthTo(const TRow& Row, Integer Offset) {
    RowHeight();  // measures the characters
    Integer X = 0;
    for (Integer I = Row.Start; I < std::min(Offset, Row.End); ++I) X = Advance(X, FText[static_cast<std::size_t>(I)]);
    return X;
}

// The character boundary nearest to X. With characters 10 wide, 14 lies before the middle of the
// second one (15) and gives the offset before it; 16 gives the one after it. An X beyond the row
// gives its end.
Integer TCustomEdit::OffsetInRow(const TRow& Row, Integer X) {
    RowHeight();
    Integer Left = 0;
    for (Integer I = Row.Start; I < Row.End; ++I) {
        const Integer Right = Advance(Left, FText[static_cast<std::size_t>(I)]);
        if (X < (Left + Right) / 2) return I;
        Left = Right;
    }
    return Row.End;
}

void TCustomEdit::WrapLine(Integer Start, Integer End, Integer Width) {
    while (true) {
        // The most characters that fit (at least one).
        Integer X = 0, Fit = Start;
        while (Fit < End) {
            const Integer Next = Advance(X, FText[static_cast<std::size_t>(Fit)]);
            // The test for Fit > Start lets one character through even if it is too wide, so every
            // pass of the outer loop moves on.
            if (FWordWrap && Next > Width && Fit > Start) break;
            X = Next;
            ++Fit;
        }
        if (Fit == End) {
            // An empty line arrives here at once and still gets a row, so after Rows has run there
            // is at least one.
            FRows.push_back({Start, End});
            FWidest = std::max(FWidest, X);
            return;
        }
        // Back to the last blank among them; a word longer than the row is broken inside.
        Integer Break = Fit;
        while (Break > Start && !IsBlank(FText[static_cast<std::size_t>(Break - 1)])) --Break;
        // Take "one two three" where 9 characters fit: Fit is 9, the search goes back to 8, just
        // after the blank, and the rows are 0 to 8 and 8 to 13. The blank stays at the end of the
        // upper row.
        if (Break == Start) Break = Fit;
        FRows.push_back({Start, Break});
        Start = Break;
    }
}

// Builds the rows on first use after FRows was cleared, and FWidest along with them. The reference
// points into the cache, so it must not be used after a call that clears the rows.
const std::vector<TCustomEdit::TRow>& TCustomEdit::Rows() {
    if (!FRows.empty()) return FRows;
    const auto& Starts = LineStarts();
    // TextArea also has the characters measured, which Advance needs inside WrapLine.
    const Integer Width = TextArea().Width();
    FWidest = 0;
    for (std::size_t Line = 0; Line < Starts.size(); ++Line)
        WrapLine(Starts[Line], LineEnd(static_cast<Integer>(Line)), Width);
    return FRows;
}

// With rows starting at 0 and 8, offset 7 is in row 0 and offset 8 in row 1.
Integer TCustomEdit::RowOf(Integer Offset) {
    const auto& R = Rows();
    // The last row starting at or before Offset: a wrapped row's end is the next row's start.
    const auto It = std::upper_bound(R.begin(), R.end(), Offset, [](Integer O, const TRow& Row) { return O < Row.Start; });
    return std::max(static_cast<Integer>(It - R.begin()) - 1, 0);
}

// The x of the row's start in client coordinates. In an area of 100, a row of 60 moves right by 40
// when right-aligned and by 20 when centred. A row wider than the area gets no shift, so scrolling
// can still reach its beginning.
Integer TCustomEdit::RowLeft(const TRow& Row) {
    const TRect Area = TextArea();
    const Integer Room = Area.Width() - WidthTo(Row, Row.End);
    Integer Left = Area.Left - FScrollX;
    if (Room > 0 && FAlignment == taRightJustify) Left += Room;
    if (Room > 0 && FAlignment == taCenter) Left += Room / 2;
    return Left;
}

TPoint TCustomEdit::CaretPoint() {
    const Integer Row = RowOf(FCaret);
    const TRow& R = Rows()[static_cast<std::size_t>(Row)];
    return {RowLeft(R) + WidthTo(R, FCaret), TextArea().Top + (Row - FTopRow) * RowHeight()};
}

Integer TCustomEdit::OffsetAt(Integer X, Integer Y) {
    const auto& R = Rows();
    // Division truncates towards zero, so a point slightly above the text would count as the first
    // visible row; the extra 1 makes it the row above. A drag out of the top thus moves the caret
    // up and the view follows. The clamp holds points beyond the text to its first or last row.
    const Integer Row = std::clamp(FTopRow + (Y - TextArea().Top) / RowHeight() - (Y < TextArea().Top ? 1 : 0), 0,
                                   static_cast<Integer>(R.size()) - 1);
    const TRow& At = R[static_cast<std::size_t>(Row)];
    return OffsetInRow(At, X - RowLeft(At));
}

Integer TCustomEdit::NextChar(Integer Offset) const {
    const auto Length = static_cast<Integer>(FText.size());
    if (Offset >= Length) return Length;
    // A "\r\n" is stepped over as one character, so that the caret does not stop inside a line
    // break and Delete removes both halves.
    if (FText.compare(static_cast<std::size_t>(Offset), 2, "\r\n") == 0) return Offset + 2;
    return Offset + 1;
}

// Goes back over what is not a word, then over the word: in "one two  " the end, 9, leads to 7 and
// then to 4, where "two" starts.
Integer TCustomEdit::WordLeft(Integer P) const {
    while (P > 0 && !IsWordChar(FText[static_cast<std::size_t>(P - 1)])) --P;
    while (P > 0 && IsWordChar(FText[static_cast<std::size_t>(P - 1)])) --P;
    return P;
}

// Goes to the start of the next word: from 0 in "one two" past "one" to 3, then past the blank to
// 4. Ctrl+Delete therefore takes the blank along.
Integer TCustomEdit::WordRight(Integer P) const {
    const auto Length = static_cast<Integer>(FText.size());
    while (P < Length && IsWordChar(FText[static_cast<std::size_t>(P)])) ++P;
    while (P < Length && !IsWordChar(FText[static_cast<std::size_t>(P)])) ++P;
    return P;
}

Integer TCustomEdit::PrevChar(Integer Offset) const {
    if (Offset <= 0) return 0;
    if (Offset >= 2 && FText.compare(static_cast<std::size_t>(Offset - 2), 2, "\r\n") == 0) return Offset - 2;
    return Offset - 1;
}

void TCustomEdit::ScrollToCaret() {
    // While loading, the text and sizes are not final; Loaded lays everything out afterwards.
    if (FComponentState.Contains(csLoading) || Destroying()) return;
    const Integer Row = RowOf(FCaret);
    const Integer Visible = VisibleRows();
    const auto RowCount = static_cast<Integer>(Rows().size());
    if (Row < FTopRow) FTopRow = Row;
    // Scrolls just far enough: with 5 rows visible from row 0, a caret in row 7 makes row 3 the
    // top one.
    if (Row >= FTopRow + Visible) FTopRow = Row - Visible + 1;
    // Keeps the last page full: 10 rows with 5 visible allow a top row of at most 5. EditKey
    // relies on this when it moves FTopRow by a page without checking it.
    FTopRow = std::clamp(FTopRow, 0, std::max(RowCount - Visible, 0));
    if (FWordWrap) {
        FScrollX = 0;
    } else {
        // Sideways by a third of the width at a time, so typing does not scroll at every key.
        const TRow& R = Rows()[static_cast<std::size_t>(Row)];
        const Integer Width = TextArea().Width();
        const Integer X = WidthTo(R, FCaret);
        if (X < FScrollX) FScrollX = std::max(X - Width / 3, 0);
        // With a width of 90 and no scrolling yet, a caret at 95 scrolls to 95 - 90 + 30 = 35 and
        // so shows at 60, leaving room to type on.
        if (X >= FScrollX + Width) FScrollX = X - Width + Width / 3;
    }
    UpdateScrollBars();
}

void TCustomEdit::UpdateScrollBars() {
    // Checking HandleAllocated first matters, as GetHandle below would create the window.
    if (!FMultiLine || !HandleAllocated()) return;
    TScrollInfo Info;
    Info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    Info.nMax = static_cast<Integer>(Rows().size()) - 1;
    Info.nPage = static_cast<Cardinal>(VisibleRows());
    Info.nPos = FTopRow;
    SetScrollInfo(GetHandle(), SB_VERT, Info);
    // FWidest is up to date here because Rows was called for the vertical bar above.
    Info.nMax = FWidest;
    Info.nPage = static_cast<Cardinal>(TextArea().Width());
    Info.nPos = FScrollX;
    SetScrollInfo(GetHandle(), SB_HORZ, Info);
}

void TCustomEdit::ScrollText(Integer Bar, Word Code, Integer Pos) {
    TScrollInfo Info;
    Info.fMask = SIF_ALL;
    GetScrollInfo(GetHandle(), Bar, Info);
    // One step is a row vertically and the width of an "x" horizontally, or one pixel if the font
    // has not been measured.
    const Integer Line = Bar == SB_VERT ? 1 : FCharWidths.empty() ? 1 : std::max(FCharWidths['x'], 1);
    const auto Page = static_cast<Integer>(Info.nPage);
    Integer To = Info.nPos;
    switch (Code) {
        case SB_LINEUP: To -= Line; break;
        case SB_LINEDOWN: To += Line; break;
        case SB_PAGEUP: To -= Page; break;
        case SB_PAGEDOWN: To += Page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: To = Pos; break;
        case SB_TOP: To = Info.nMin; break;
        case SB_BOTTOM: To = Info.nMax; break;
        default: return;
    }
    // The range's maximum is inclusive: 10 rows give nMax 9, and with a page of 5 the last
    // position is 9 - 5 + 1 = 5, the same bound as in ScrollToCaret. If everything fits, the
    // position stays at nMin.
    To = std::clamp(To, Info.nMin, std::max(Info.nMax - std::max(Page, 1) + 1, Info.nMin));
    if (Bar == SB_VERT) FTopRow = To;
    else FScrollX = To;
    UpdateScrollBars();
    // The caret follows its text and may leave the view; ScrollToCaret is not called, as it would
    // undo the scrolling. The next Select brings it back into view.
    PlaceCaret();
    Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Keys and the mouse

void TCustomEdit::DefaultHandler(TMessage& Message) {
    if (Message.Msg == WM_SETTEXT) {
        // However the text changes (a WM_SETTEXT sent straight to the edit too), the lines and
        // rows are counted again and the selection stays inside it.
        TWinControl::DefaultHandler(Message);
        FLineStarts.clear();
        FRows.clear();
        const auto Length = static_cast<Integer>(FText.size());
        FAnchor = std::min(FAnchor, Length);
        FCaret = std::min(FCaret, Length);
        return;
    }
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
    const bool Ctrl = Shift.Contains(ssCtrl);
    // With Shift the anchor stays and the selection grows or shrinks; without it both ends meet at
    // the new caret.
    auto MoveTo = [&](Integer Caret) { Select(Extend ? FAnchor : Caret, Caret); };
    // The same place Rows rows further down (up when negative), as near the caret's x as it goes.
    // Up and Down keep to the x they started from, through shorter rows.
    Integer WantedX = FWantedX;
    auto RowsAway = [&](Integer Count) {
        const auto& R = Rows();
        const Integer Row = RowOf(FCaret);
        const TRow& From = R[static_cast<std::size_t>(Row)];
        // Taken from the caret on the first vertical move and kept afterwards. From x 120, a row
        // ending at 60 puts the caret at its end, and the next Down aims at 120 again.
        if (WantedX < 0) WantedX = RowLeft(From) + WidthTo(From, FCaret);
        const Integer To = std::clamp(Row + Count, 0, static_cast<Integer>(R.size()) - 1);
        const TRow& Target = R[static_cast<std::size_t>(To)];
        return OffsetInRow(Target, WantedX - RowLeft(Target));
    };
    // The end of the caret's row; a row cut by wrapping ends before the blank it was cut at.
    auto RowEnd = [&] {
        const auto& R = Rows();
        const auto Row = static_cast<std::size_t>(RowOf(FCaret));
        const TRow& At = R[Row];
        const bool Cut = Row + 1 < R.size() && R[Row + 1].Start == At.End;
        // For rows 0 to 8 and 8 to 13, End in the first gives 7, since offset 8 already belongs to
        // the second row. Lines parted by a line break are not affected: the next one starts after
        // the break, not at At.End.
        return Cut && At.End > At.Start ? At.End - 1 : At.End;
    };
    // A plain arrow key with a selection goes to its edge instead of one character on: with 2 to 5
    // selected, Left gives 2 and Right gives 5.
    const bool Collapse = !Extend && GetSelLength() > 0 && !Ctrl;
    switch (Key) {
        case VK_LEFT:
            if (Collapse) MoveTo(GetSelStart());
            else MoveTo(Ctrl ? WordLeft(FCaret) : PrevChar(FCaret));
            break;
        case VK_RIGHT:
            if (Collapse) MoveTo(GetSelStart() + GetSelLength());
            else MoveTo(Ctrl ? WordRight(FCaret) : NextChar(FCaret));
            break;
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT: {
            if (!FMultiLine) break;
            const Integer Page = VisibleRows();
            const Integer Count = Key == VK_UP ? -1 : Key == VK_DOWN ? 1 : Key == VK_PRIOR ? -Page : Page;
            const Integer To = RowsAway(Count);
            if (Key == VK_PRIOR || Key == VK_NEXT) FTopRow += Count;  // the view moves with the caret
            MoveTo(To);
            // Set after MoveTo, because Select has just reset it.
            FWantedX = WantedX;
            break;
        }
        case VK_HOME: MoveTo(FMultiLine && !Ctrl ? Rows()[static_cast<std::size_t>(RowOf(FCaret))].Start : 0); break;
        case VK_END: MoveTo(FMultiLine && !Ctrl ? RowEnd() : Length); break;
        case VK_RETURN:  // Ctrl+Enter types no character but breaks the line, wanted or not
            if (FMultiLine && Ctrl) ReplaceSelection("\r\n", true);
            break;
        case VK_DELETE:
            // Checked here because EraseTo moves the selection before ReplaceSelection gets to
            // refuse the change.
            if (FReadOnly) break;
            if (GetSelLength() == 0) EraseTo(Ctrl ? WordRight(FCaret) : NextChar(FCaret));
            else ReplaceSelection("", true);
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
        // Undo does not look at FReadOnly itself.
        case 26: if (!FReadOnly) Undo(); return;      // Ctrl+Z
        case VK_BACK:
            if (FReadOnly) return;
            if (GetSelLength() == 0) EraseTo(PrevChar(FCaret));
            else ReplaceSelection("", true);
            return;
        case '\r':
            // A line break is stored as the pair that LineEnd, NextChar and PrevChar treat as one.
            if (FMultiLine) ReplaceSelection("\r\n", true);
            return;
        case '\t':
            if (FMultiLine) ReplaceSelection("\t", true);
            return;
        default: break;
    }
    // Compared as unsigned, so characters from 128 up, negative where char is signed, are still
    // typed.
    if (static_cast<unsigned char>(Key) < 32) return;  // Escape and other controls type nothing
    ReplaceSelection(String(1, Key), true);
}

void TCustomEdit::DoEnter() {
    // The caret must exist before the calls below, since PlaceCaret moves it only when it belongs
    // to this window.
    CreateCaret(GetHandle(), 0, 1, RowHeight());
    ShowCaret(GetHandle());
    if (FAutoSelect && !FMultiLine) SelectAll();
    PlaceCaret();
    Invalidate();
    TWinControl::DoEnter();
}

void TCustomEdit::DoExit() {
    // A thread has one caret, and another window may have made it its own by now.
    if (GetCaretWindow() == GetHandle()) DestroyCaret();
    Invalidate();
    TWinControl::DoExit();
}

void TCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    // The second press of a double click leaves the word DblClick selected.
    if (Button == mbLeft && !Shift.Contains(ssDouble)) {
        // The focus comes first: entering may select the whole text, and the Select below then
        // replaces that with the place pressed.
        if (CanFocus() && !Focused()) SetFocus();
        const Integer At = OffsetAt(X, Y);
        Select(Shift.Contains(ssShift) ? FAnchor : At, At);
    }
    TWinControl::MouseDown(Button, Shift, X, Y);
}

void TCustomEdit::DblClick() {
    // The word under the caret (the press put it there), without the blanks after it.
    const auto Length = static_cast<Integer>(FText.size());
    // With the caret at 5 in "one two" the ends move out to 4 and 7. Where no word touches the
    // caret both stay put, and the selection is left as it is.
    Integer Start = FCaret, End = FCaret;
    while (Start > 0 && IsWordChar(FText[static_cast<std::size_t>(Start - 1)])) --Start;
    while (End < Length && IsWordChar(FText[static_cast<std::size_t>(End)])) ++End;
    if (Start < End) Select(Start, End);
    TWinControl::DblClick();
}

void TCustomEdit::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    // The anchor set by the press stays, so the selection stretches from there to the mouse, in
    // either direction.
    if (Shift.Contains(ssLeft) && Focused()) Select(FAnchor, OffsetAt(X, Y));
    TWinControl::MouseMove(Shift, X, Y);
}

// ---------------------------------------------------------------------------------------------
// Painting

String TCustomEdit::Shown() const { return FPasswordChar ? String(FText.size(), FPasswordChar) : FText; }

void TCustomEdit::PlaceCaret() {
    // The allocation test comes first so that asking for the handle does not create a window.
    if (!HandleAllocated() || GetCaretWindow() != GetHandle()) return;
    const TPoint P = CaretPoint();
    SetCaretPos(P.X, P.Y);
}

void TCustomEdit::PaintWindow(HDC DC) {
    TCanvas Canvas;
    Canvas.SetHandle(DC);
    try {
        const TRect Client = GetClientRect();
        Canvas.GetBrush()->SetColor(IsEnabledInParents() ? FColor : clBtnFace);
        Canvas.FillRect(Client);
        Canvas.GetFont()->Assign(FFont);
        if (!IsEnabledInParents()) Canvas.GetFont()->SetColor(clGrayText);
        const TRect Area = TextArea();
        // A masked text has as many characters as FText, so offsets into one hold for the other.
        const String Text = Shown();
        const Integer H = RowHeight();
        const bool ShowSel = GetSelLength() > 0 && (Focused() || !FHideSelection);
        const Integer SelStart = GetSelStart(), SelEnd = SelStart + GetSelLength();
        const TColor TextColor = Canvas.GetFont()->GetColor();
        // Text stays inside the frame and its margins (a row cut at the bottom shows in part).
        const Integer Saved = SaveDC(DC);
        // A single row is clipped to the full client height, not to its own cell; rows of a
        // multi-line edit must not run into the frame above or below.
        IntersectClipRect(DC, Area.Left, FMultiLine ? Area.Top : 0, Area.Right, FMultiLine ? Area.Bottom : Client.Bottom);
        Canvas.GetBrush()->SetStyle(bsClear);
        const auto& R = Rows();
        for (Integer Row = FTopRow; Row < static_cast<Integer>(R.size()); ++Row) {
            const Integer Y = Area.Top + (Row - FTopRow) * H;
            // The top row is painted even when the area has no height left.
            if (Y >= Area.Bottom && Row > FTopRow) break;
            const TRow& At = R[static_cast<std::size_t>(Row)];
            const Integer Left = RowLeft(At);
            // The row in runs between tabs (each run at its own place), the selected run in the accent.
            auto DrawRun = [&](Integer From, Integer To, bool Selected) {
                if (From >= To) return;
                // Both ends are measured from the row's start, not from From, so tabs come out as
                // wide as when the row was laid out.
                const Integer X0 = Left + WidthTo(At, From), X1 = Left + WidthTo(At, To);
                if (Selected) {
                    Canvas.GetBrush()->SetStyle(bsSolid);
                    Canvas.GetBrush()->SetColor(static_cast<TColor>(Theme().Accent));
                    Canvas.FillRect(Rect(X0, Y, X1, Y + H));
                    Canvas.GetBrush()->SetStyle(bsClear);
                }
                Canvas.GetFont()->SetColor(Selected ? clHighlightText : TextColor);
                for (Integer Run = From; Run < To;) {
                    Integer End = Run;
                    while (End < To && Text[static_cast<std::size_t>(End)] != '\t') ++End;
                    if (End > Run)
                        Canvas.TextOut(Left + WidthTo(At, Run), Y,
                                       Text.substr(static_cast<std::size_t>(Run), static_cast<std::size_t>(End - Run)));
                    // Steps over the tab, which has nothing to draw but the highlight filled
                    // above; the next run gets its own x from WidthTo.
                    Run = End + 1;
                }
            };
            // With 5 to 12 selected, a row from 0 to 8 splits at 5 and 8, and one from 8 to 13 at
            // 8 and 12. Without a selection both cuts lie at the row's end, so the first run draws
            // the whole row and the other two are empty.
            const Integer A = ShowSel ? std::clamp(SelStart, At.Start, At.End) : At.End;
            const Integer B = ShowSel ? std::clamp(SelEnd, At.Start, At.End) : At.End;
            DrawRun(At.Start, A, false);
            DrawRun(A, B, true);
            DrawRun(B, At.End, false);
        }
        // The clipping has to go before the frame is drawn, as the frame lies outside the text
        // area.
        RestoreDC(DC, Saved);
        if (FBorderStyle == bsSingle) {
            Canvas.GetBrush()->SetStyle(bsSolid);
            Canvas.GetBrush()->SetColor(static_cast<TColor>(Focused() ? Theme().Accent : Theme().Border));
            Canvas.FrameRect(Client);
        }
    } catch (...) {
        Canvas.SetHandle(0);
        throw;
    }
    // The device context belongs to the caller, so the canvas lets go of it here and, after an
    // exception, above.
    Canvas.SetHandle(0);
}
