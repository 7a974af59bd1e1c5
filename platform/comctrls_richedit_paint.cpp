// The rich edit's lines: laid out in the runs' fonts, painted with bullets, alignment and indents,
// scrolled, hit by the mouse, and printed into PNG pages.
#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <unordered_map>

#include "platform/comctrls_richedit_internal.h"
#include "platform/theme.h"

namespace {

// Turns the rich edit's text, runs and paragraph formats into measured lines of pieces, then
// draws, scrolls, hit-tests and prints from them. Build makes the lines, and XOf, OffsetInLine and
// Paint read them back with the same cached character widths, so the caret, the mouse and the
// painted text agree. The control reaches its layout through Layout(), which rebuilds it when it
// is stale, and FTopY links layout heights to client coordinates. Printing builds a layout of its
// own at the page's width and cuts it into pages.
constexpr Integer TextMargin = 3;  // between the frame and the text, at the sides

// What a format measures: its font's cell and the width of each character, measured once.
struct TMeasure {
    TLogFont Log;
    Integer Height = 0, Ascent = 0;
    // An entry of -1 is not measured yet, as 0 could be a real width.
    std::array<Integer, 128> Ascii{};
    std::unordered_map<char32_t, Integer> Others;
};

// Colour and protection stay out of the key because they change no measure. The separators keep
// neighbouring numbers apart: without them size 1 with style bits 12 and size 11 with style bits 2
// would both read "112".
String FontKey(const TRichCharFormat& F) {
    return F.Name + '\x01' + IntToStr(F.Size) + '\x01' + IntToStr(F.Style.Bits()) + '\x01' + IntToStr(F.Pitch) + '\x01' +
           IntToStr(F.Charset);
}

// Leaves the colour alone, so a caller that draws must set it as well.
void SetFont(TFont* Font, const TRichCharFormat& F) {
    Font->SetName(F.Name);
    Font->SetSize(F.Size);
    Font->SetStyle(F.Style);
    Font->SetPitch(F.Pitch);
    Font->SetCharset(F.Charset);
}

// Measures a font the first time its key is met and keeps it for the life of the program.
// References into an unordered_map survive later insertions, which lets Build hold pointers to
// several measures while new ones are added.
TMeasure& MeasureOf(const TRichCharFormat& F) {
    static std::unordered_map<String, TMeasure> Cache;
    const String Key = FontKey(F);
    const auto It = Cache.find(Key);
    if (It != Cache.end()) return It->second;
    TMeasure M;
    TFont Font;
    SetFont(&Font, F);
    M.Log = Font.LogFont();
    const TTextMetric Metrics = FontMetrics(M.Log);
    M.Height = Metrics.tmHeight;
    M.Ascent = Metrics.tmAscent;
    M.Ascii.fill(-1);
    return Cache.emplace(Key, std::move(M)).first->second;
}

// The code point at Text[I] and the bytes it takes (a byte that starts no UTF-8 sequence alone).
char32_t NextCode(const String& Text, std::size_t I, std::size_t& Length) {
    // The lead byte gives the length, and the mask strips its marker bits. For C3 A9 the length is
    // 2, C3 & 1F leaves 3, and (3 << 6) | 29 gives E9 (all in hex).
    const auto B = static_cast<Byte>(Text[I]);
    Length = B < 0x80 ? 1 : B >= 0xF0 ? 4 : B >= 0xE0 ? 3 : B >= 0xC0 ? 2 : 1;
    // A sequence cut off by the end of the text counts as one byte, so nothing past the end is
    // read. The length is at least 1 in every case, which the loops over the text need in order to
    // advance.
    if (I + Length > Text.size()) Length = 1;
    if (Length == 1) return B;
    char32_t C = B & (0x7F >> Length);
    for (std::size_t K = 1; K < Length; ++K) {
        const auto Next = static_cast<Byte>(Text[I + K]);
        // A broken sequence gives up its first byte alone, and the next call starts afresh at the
        // byte after it.
        if ((Next & 0xC0) != 0x80) {
            Length = 1;
            return B;
        }
        C = (C << 6) | (Next & 0x3F);
    }
    return C;
}

// Measures one character on its own and remembers the width. A piece's width is the sum of these,
// so hit-testing can add them up again and land on the same places.
Integer CharWidth(TMeasure& M, const String& Text, std::size_t I, std::size_t Length, char32_t C) {
    if (C < 128) {
        Integer& W = M.Ascii[C];
        if (W < 0) W = FontTextExtent(M.Log, std::string_view(Text).substr(I, 1)).cx;
        return W;
    }
    const auto It = M.Others.find(C);
    if (It != M.Others.end()) return It->second;
    const Integer W = FontTextExtent(M.Log, std::string_view(Text).substr(I, Length)).cx;
    M.Others.emplace(C, W);
    return W;
}

// Takes the first stop strictly past X, so a tab has a width even when X stands on a stop; the
// stops must be in rising order for that to be the nearest. Past the last one, multiples of
// DefaultTab apply: X = 48 and X = 50 both give 96.
Integer NextTab(const TRichParaFormat& P, Integer X) {
    for (Integer Stop : P.Tabs)
        if (Stop > X) return Stop;
    return (X / TRichLayout::DefaultTab + 1) * TRichLayout::DefaultTab;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TRichLayout

Integer TRichLayout::LineStep(const TRichCharFormat& Format) { return MeasureOf(Format).Height; }

// Makes two passes over each line: the first finds where it ends, the second cuts that range into
// pieces and measures its height. Runs and Paras must each have at least one entry, as an empty
// line still takes its height from a run and callers index Lines without asking whether it is
// empty.
void TRichLayout::Build(const String& Text, const std::vector<TRichRun>& Runs, const std::vector<TRichParaFormat>& Paras,
                        Integer AWidth, bool AWrap) {
    FText = &Text;
    FRuns = &Runs;
    FParas = &Paras;
    Width = AWidth;
    Wrap = AWrap;
    Lines.clear();
    Valid = true;
    const auto Size = static_cast<Integer>(Text.size());
    std::size_t Run = 0;
    // The cursor only moves forward, which keeps the search cheap over a long text. Offsets must
    // therefore be asked for in rising order, unless Run is set back first.
    auto RunAt = [&](Integer Offset) {
        while (Run + 1 < Runs.size() && Runs[Run + 1].Start <= Offset) ++Run;
        return Run;
    };
    // Each run's measure, looked up once.
    std::vector<TMeasure*> Measures(Runs.size(), nullptr);
    auto MeasureOfRun = [&](std::size_t R) -> TMeasure& {
        if (!Measures[R]) Measures[R] = &MeasureOf(Runs[R].Format);
        return *Measures[R];
    };
    Integer Y = 0;
    Integer ParaStart = 0;
    // The formats drive the loop, one for each paragraph of the text. For "a\r\nb" the first
    // paragraph is [0, 1) and the second starts at 3, so the break's bytes belong to no line.
    for (std::size_t Para = 0; Para < Paras.size(); ++Para) {
        const TRichParaFormat& P = Paras[Para];
        std::size_t Break = Text.find('\n', static_cast<std::size_t>(ParaStart));
        if (Break == String::npos) Break = Text.size();
        Integer ParaEnd = static_cast<Integer>(Break);
        const Integer NextStart = Break < Text.size() ? ParaEnd + 1 : Size;
        if (ParaEnd > ParaStart && Text[static_cast<std::size_t>(ParaEnd) - 1] == '\r') --ParaEnd;
        const Integer Bullet = P.Numbering == nsBullet ? BulletIndent : 0;
        // Kept at 1 or more, so large indents in a narrow control leave a valid edge.
        const Integer Right = std::max(Width - P.RightIndent, 1);
        Integer Start = ParaStart;
        bool First = true;
        // Runs at least once, so an empty paragraph still gets a line for the caret to stand in.
        do {
            // LeftIndent counts from FirstIndent, not from the edge. With FirstIndent 20,
            // LeftIndent 10 and a bullet, the first line starts at 35 and the following ones at
            // 45.
            const Integer Left = (First ? P.FirstIndent : P.FirstIndent + P.LeftIndent) + Bullet;
            // The characters that fit: up to the last blank when a word would cross the right edge.
            const std::size_t SavedRun = Run;
            Integer X = Left, End = Start, AfterBlank = -1;
            std::size_t MeasuredRun = Runs.size();  // the run Measured is of
            TMeasure* Measured = nullptr;
            while (End < ParaEnd) {
                std::size_t Length = 1;
                const char32_t C = NextCode(Text, static_cast<std::size_t>(End), Length);
                if (const std::size_t R = RunAt(End); R != MeasuredRun) {
                    MeasuredRun = R;
                    Measured = &MeasureOfRun(R);
                }
                const Integer W = C == U'\t' ? NextTab(P, X) - X : CharWidth(*Measured, Text, static_cast<std::size_t>(End), Length, C);
                // A line takes at least one character even when that is wider than the room;
                // otherwise Start would never advance and the loop would not end.
                if (Wrap && X + W > Right && End > Start) break;
                X += W;
                End += static_cast<Integer>(Length);
                if (C == U' ') AfterBlank = End;
            }
            // Goes back to just after the last blank, which stays on this line. With characters 10
            // wide and Right at 90, "one two three" fits 9 characters, AfterBlank is 8, and the
            // next line starts at "three". Without a blank the word is cut where it stopped
            // fitting.
            if (End < ParaEnd && AfterBlank > Start) End = AfterBlank;
            // The first pass may have read into runs past the line's end, so the cursor goes back
            // before the second pass starts again from Start.
            Run = SavedRun;
            // The pieces, then the line's height and its place by the alignment.
            TRichLine Line;
            Line.Start = Start;
            Line.End = End;
            Line.Para = static_cast<Integer>(Para);
            Line.First = First;
            X = Left;
            for (Integer I = Start; I < End;) {
                const std::size_t R = RunAt(I);
                const Integer RunEnd = R + 1 < Runs.size() ? std::min(Runs[R + 1].Start, End) : End;
                TMeasure& M = MeasureOfRun(R);
                // Height and ascent are the greatest of the line's runs. Paint lowers each piece
                // by the difference in ascent, so mixed sizes share a baseline: with ascents 16
                // and 10 the smaller text starts 6 pixels lower.
                Line.Height = std::max(Line.Height, M.Height);
                Line.Ascent = std::max(Line.Ascent, M.Ascent);
                TRichPiece Piece{I, I, X, 0, R, false};
                while (I < RunEnd) {
                    std::size_t Length = 1;
                    const char32_t C = NextCode(Text, static_cast<std::size_t>(I), Length);
                    if (C == U'\t') {
                        // Closes the text before the tab, so that the tab is a piece alone; a
                        // piece without characters is not kept.
                        if (Piece.End > Piece.Start) Line.Pieces.push_back(Piece);
                        const Integer Stop = NextTab(P, X);
                        Line.Pieces.push_back({I, I + 1, X, Stop - X, R, true});
                        X = Stop;
                        ++I;
                        Piece = {I, I, X, 0, R, false};
                        continue;
                    }
                    const Integer W = CharWidth(M, Text, static_cast<std::size_t>(I), Length, C);
                    I += static_cast<Integer>(Length);
                    Piece.End = I;
                    Piece.Width += W;
                    X += W;
                }
                if (Piece.End > Piece.Start) Line.Pieces.push_back(Piece);
            }
            // A line without characters takes the format of the character before it, normally the
            // preceding line break, or of the first run at the start of the text.
            if (Line.Height == 0) {
                const TMeasure& M = MeasureOfRun(RunIndexIn(Runs, std::max(Start - 1, 0)));
                Line.Height = M.Height;
                Line.Ascent = M.Ascent;
            }
            // Room is what the text leaves free before the right edge: with Right at 200 and the
            // text ending at 140, centring shifts by 30 and right alignment by 60. A line too long
            // for its room is not shifted, so its beginning stays at the indent.
            Integer Shift = 0;
            const Integer Room = Right - X;
            if (Room > 0 && P.Alignment == taCenter) Shift = Room / 2;
            if (Room > 0 && P.Alignment == taRightJustify) Shift = Room;
            for (TRichPiece& Piece : Line.Pieces) Piece.X += Shift;
            Line.Y = Y;
            Y += Line.Height;
            Lines.push_back(std::move(Line));
            Start = End;
            First = false;
        } while (Start < ParaEnd);
        ParaStart = NextStart;
    }
    Height = Y;
}

// Finds the last line starting at or before Offset. Where a paragraph wraps, the shared offset
// belongs to the later line: with lines [0, 8) and [8, 13), offset 8 is in the second.
std::size_t TRichLayout::LineOf(Integer Offset) const {
    const auto It = std::upper_bound(Lines.begin(), Lines.end(), Offset, [](Integer O, const TRichLine& L) { return O < L.Start; });
    return It == Lines.begin() ? 0 : static_cast<std::size_t>(It - Lines.begin()) - 1;
}

// A height above the first line gives the first and one below the last gives the last, so a point
// outside the text still finds a line.
std::size_t TRichLayout::LineAtY(Integer Y) const {
    const auto It = std::upper_bound(Lines.begin(), Lines.end(), Y, [](Integer V, const TRichLine& L) { return V < L.Y; });
    return It == Lines.begin() ? 0 : static_cast<std::size_t>(It - Lines.begin()) - 1;
}

// Walks the pieces, keeping the right edge of those already passed, and adds up character widths
// only in the piece that holds Offset. A line without pieces answers with its indent, and an
// offset past the last piece with that piece's right edge.
Integer TRichLayout::XOf(std::size_t Line, Integer Offset) const {
    const TRichLine& L = Lines[Line];
    const TRichParaFormat& P = (*FParas)[static_cast<std::size_t>(L.Para)];
    Integer X = (L.First ? P.FirstIndent : P.FirstIndent + P.LeftIndent) + (P.Numbering == nsBullet ? BulletIndent : 0);
    for (const TRichPiece& Piece : L.Pieces) {
        if (Offset <= Piece.Start) return Piece.X;
        X = Piece.X + Piece.Width;
        if (Offset >= Piece.End || Piece.Tab) continue;
        TMeasure& M = MeasureOf((*FRuns)[Piece.Run].Format);
        Integer At = Piece.X;
        for (Integer I = Piece.Start; I < Offset;) {
            std::size_t Length = 1;
            const char32_t C = NextCode(*FText, static_cast<std::size_t>(I), Length);
            At += CharWidth(M, *FText, static_cast<std::size_t>(I), Length, C);
            I += static_cast<Integer>(Length);
        }
        return At;
    }
    return X;
}

Integer TRichLayout::OffsetInLine(std::size_t Line, Integer X) const {
    const TRichLine& L = Lines[Line];
    for (const TRichPiece& Piece : L.Pieces) {
        // The left half of a tab gives the place before it; the right half falls through to the
        // next piece, or to the line's end.
        if (X < Piece.X + Piece.Width / 2 && Piece.Tab) return Piece.Start;
        if (Piece.Tab) continue;
        TMeasure& M = MeasureOf((*FRuns)[Piece.Run].Format);
        Integer At = Piece.X;
        for (Integer I = Piece.Start; I < Piece.End;) {
            std::size_t Length = 1;
            const char32_t C = NextCode(*FText, static_cast<std::size_t>(I), Length);
            const Integer W = CharWidth(M, *FText, static_cast<std::size_t>(I), Length, C);
            // The middle of a character decides: for one at 20 that is 10 wide, X = 24 gives the
            // place before it and X = 25 the place after.
            if (X < At + W / 2) return I;
            At += W;
            I += static_cast<Integer>(Length);
        }
    }
    // Past the end: before the blank a wrapped line was cut after.
    const bool Cut = Line + 1 < Lines.size() && Lines[Line + 1].Start == L.End;
    // Where two lines touch, LineOf puts L.End on the next one, and the caret would jump down. For
    // lines [0, 8) and [8, 13) a click past the first one's end therefore gives 7. At a
    // paragraph's end the break lies between the lines, and L.End itself is right.
    return Cut && L.End > L.Start ? L.End - 1 : L.End;
}

// Draws only the text, bullets and selection, so the caller fills the background first. The
// canvas's font and brush are left changed.
void TRichLayout::Paint(TCanvas& Canvas, std::size_t First, std::size_t Last, Integer OriginX, Integer OriginY,
                        Integer SelStart, Integer SelEnd, bool Enabled) const {
    TFont* Font = Canvas.GetFont();
    const TColor Accent = static_cast<TColor>(Theme().Accent);
    for (std::size_t Index = First; Index < Last && Index < Lines.size(); ++Index) {
        const TRichLine& L = Lines[Index];
        const Integer Top = OriginY + L.Y;
        const TRichParaFormat& P = (*FParas)[static_cast<std::size_t>(L.Para)];
        if (L.First && P.Numbering == nsBullet) {
            const TRichCharFormat& F = (*FRuns)[RunIndexIn(*FRuns, L.Start)].Format;
            SetFont(Font, F);
            // The bullet takes the font and colour of the line's first character but not its
            // style, so it is not underlined or struck out with the text.
            Font->SetStyle({});
            Font->SetColor(Enabled ? F.Color : clGrayText);
            Canvas.GetBrush()->SetStyle(bsClear);
            Canvas.TextOut(OriginX + P.FirstIndent, Top + L.Ascent - MeasureOf(F).Ascent, "\xE2\x80\xA2");
        }
        for (const TRichPiece& Piece : L.Pieces) {
            const TRichCharFormat& F = (*FRuns)[Piece.Run].Format;
            // Clamping both ends to the piece makes the parts that do not apply empty. For piece
            // [10, 20) and selection [15, 30), A is 15 and B is 20; with no selection (-1, -1)
            // both are 10, and the last part draws the whole piece.
            const Integer A = std::clamp(SelStart, Piece.Start, Piece.End), B = std::clamp(SelEnd, Piece.Start, Piece.End);
            // The piece in up to three parts: before, inside and after the selection.
            auto Part = [&](Integer From, Integer To, bool Selected) {
                if (From >= To) return;
                const Integer X0 = OriginX + XOf(Index, From), X1 = To == Piece.End ? OriginX + Piece.X + Piece.Width : OriginX + XOf(Index, To);
                if (Selected) {
                    Canvas.GetBrush()->SetStyle(bsSolid);
                    Canvas.GetBrush()->SetColor(Accent);
                    // Fills the full height of the line rather than the piece's own, so a
                    // selection over mixed sizes is an even band.
                    Canvas.FillRect(Rect(X0, Top, X1, Top + L.Height));
                }
                if (Piece.Tab) return;
                SetFont(Font, F);
                Font->SetColor(!Enabled ? clGrayText : Selected ? clHighlightText : F.Color);
                // A clear brush keeps the text output from covering the selection's fill.
                Canvas.GetBrush()->SetStyle(bsClear);
                Canvas.TextOut(X0, Top + L.Ascent - MeasureOf(F).Ascent,
                               FText->substr(static_cast<std::size_t>(From), static_cast<std::size_t>(To - From)));
            };
            Part(Piece.Start, A, false);
            Part(A, B, true);
            Part(B, Piece.End, false);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The control's painting and scrolling

const TRichLayout& TCustomRichEdit::Layout() {
    // Only a new width or wrap setting is noticed here. Code that changes the text, runs or
    // paragraph formats must clear Valid itself, or the old lines stay in use.
    const Integer Width = TextRect().Width();
    if (!FLayout->Valid || FLayout->Width != Width || FLayout->Wrap != GetWordWrap())
        FLayout->Build(FModelText, FRuns, FParas, Width, GetWordWrap());
    return *FLayout;
}

// With a border of 1 and a client area of 200 by 100, this is 4 to 196 across and 2 to 98 down.
// The far sides are held at the near ones, so a tiny control gives an empty rectangle and not a
// negative one.
TRect TCustomRichEdit::TextRect() {
    const Integer Frame = GetBorderStyle() == bsSingle ? Theme().BorderWidth : 0;
    TRect R = GetClientRect();
    R.Left += Frame + TextMargin;
    R.Right = std::max(R.Right - Frame - TextMargin, R.Left);
    R.Top += Frame + 1;
    R.Bottom = std::max(R.Bottom - Frame - 1, R.Top);
    return R;
}

void TCustomRichEdit::Resize() {
    TCustomMemo::Resize();
    FLayout->Valid = false;
    ScrollIntoView();
}

// Gives the top of the caret's line, which may lie outside the text area while that line is
// scrolled away.
TPoint TCustomRichEdit::OffsetPoint(Integer Offset) {
    const TRichLayout& L = Layout();
    const TRect Area = TextRect();
    const std::size_t Line = L.LineOf(Offset);
    return {Area.Left + L.XOf(Line, Offset), Area.Top + L.Lines[Line].Y - FTopY};
}

// Undoes OffsetPoint's shift: with the area's top at 2 and FTopY at 40, a click at Y = 12 is at
// height 50 in the layout.
Integer TCustomRichEdit::OffsetAtPoint(Integer X, Integer Y) {
    const TRichLayout& L = Layout();
    const TRect Area = TextRect();
    return L.OffsetInLine(L.LineAtY(Y - Area.Top + FTopY), X - Area.Left);
}

// The limit lets the last line reach the bottom edge and no further: a layout 500 high in an area
// of 98 scrolls to 402 at most. FTopY is set before the scroll bar and the caret are updated, as
// both read it.
void TCustomRichEdit::SetTopY(Integer Y) {
    const TRichLayout& L = Layout();
    const Integer Most = std::max(L.Height - TextRect().Height(), 0);
    const Integer Top = std::clamp(Y, 0, Most);
    if (Top == FTopY) return;
    FTopY = Top;
    UpdateRichScrollBars();
    PlaceRichCaret();
    Invalidate();
}

// Scrolls no further than the caret's line needs: with 98 visible from 0, a line at 112 that is 16
// high moves the top to 30. The bottom edge is tested last, so a line taller than the area shows
// its lower end. Unlike SetTopY, it neither repaints nor places the caret.
void TCustomRichEdit::ScrollIntoView() {
    if (FComponentState.Contains(csLoading) || Destroying()) return;
    const TRichLayout& L = Layout();
    const TRichLine& Line = L.Lines[L.LineOf(GetCaret())];
    const Integer Visible = TextRect().Height();
    Integer Top = FTopY;
    if (Line.Y < Top) Top = Line.Y;
    if (Line.Y + Line.Height > Top + Visible) Top = Line.Y + Line.Height - Visible;
    FTopY = std::clamp(Top, 0, std::max(L.Height - Visible, 0));
    UpdateRichScrollBars();
}

void TCustomRichEdit::UpdateRichScrollBars() {
    if (!HandleAllocated() || (GetScrollBars() != ssVertical && GetScrollBars() != ssBoth)) return;
    const TRichLayout& L = Layout();
    TScrollInfo Info;
    Info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | (FHideScrollBars ? 0 : SIF_DISABLENOSCROLL);
    // The range includes its last value, so the furthest position the bar allows, nMax - nPage +
    // 1, equals the limit in SetTopY.
    Info.nMax = std::max(L.Height - 1, 0);
    Info.nPage = static_cast<Cardinal>(TextRect().Height());
    Info.nPos = FTopY;
    SetScrollInfo(GetHandle(), SB_VERT, Info);
}

void TCustomRichEdit::WMVScroll(TMessage& Message) {
    const Integer Step = std::max(TRichLayout::LineStep(FDefFormat), 1);
    // A page is one step short of the visible height, so some of the old text stays in view, but
    // never less than a step.
    const Integer Page = std::max(TextRect().Height() - Step, Step);
    switch (LoWord(Message.WParam)) {
        case SB_LINEUP: SetTopY(FTopY - Step); break;
        case SB_LINEDOWN: SetTopY(FTopY + Step); break;
        case SB_PAGEUP: SetTopY(FTopY - Page); break;
        case SB_PAGEDOWN: SetTopY(FTopY + Page); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: SetTopY(HiWord(Message.WParam)); break;
        case SB_TOP: SetTopY(0); break;
        // The whole height is past the limit, and SetTopY brings it back to the last full view.
        case SB_BOTTOM: SetTopY(Layout().Height); break;
        default: break;
    }
}

// Acts only while this control's window owns the caret, so it does not take it from another
// window. The caret is made anew only when the line's height differs from the current one, and a
// new caret starts hidden, hence ShowCaret.
void TCustomRichEdit::PlaceRichCaret() {
    if (!HandleAllocated() || GetCaretWindow() != GetHandle()) return;
    const TRichLayout& L = Layout();
    const Integer Height = L.Lines[L.LineOf(GetCaret())].Height;
    if (Height != FCaretHeight) {
        CreateCaret(GetHandle(), 0, 1, Height);
        ShowCaret(GetHandle());
        FCaretHeight = Height;
    }
    const TPoint P = OffsetPoint(GetCaret());
    SetCaretPos(P.X, P.Y);
}

void TCustomRichEdit::DoEnter() {
    TCustomMemo::DoEnter();
    // No line has height 0, so this makes PlaceRichCaret create the caret again.
    FCaretHeight = 0;  // the edit made a caret of its own height
    PlaceRichCaret();
}

void TCustomRichEdit::PaintWindow(HDC DC) {
    TCanvas Canvas;
    // The DC belongs to the caller, so the canvas must let go of it on both ways out, normal and
    // by exception.
    Canvas.SetHandle(DC);
    try {
        const TRect Client = GetClientRect();
        const bool Enabled = IsEnabledInParents();
        Canvas.GetBrush()->SetColor(Enabled ? GetColor() : clBtnFace);
        Canvas.FillRect(Client);
        const TRect Area = TextRect();
        const TRichLayout& L = Layout();
        const bool ShowSel = GetSelLength() > 0 && (Focused() || !GetHideSelection());
        const Integer SelStart = ShowSel ? GetSelStart() : -1, SelEnd = ShowSel ? GetSelStart() + GetSelLength() : -1;
        // The clip keeps partly visible lines off the margins and the frame. It is undone before
        // the border is drawn, which lies outside the text area.
        const Integer Saved = SaveDC(DC);
        IntersectClipRect(DC, Area.Left, Area.Top, Area.Right, Area.Bottom);
        // Last is one past the line at the bottom edge, so a line only partly in view is painted
        // too.
        const std::size_t First = L.LineAtY(FTopY), Last = L.LineAtY(FTopY + Area.Height()) + 1;
        L.Paint(Canvas, First, Last, Area.Left, Area.Top - FTopY, SelStart, SelEnd, Enabled);
        RestoreDC(DC, Saved);
        if (GetBorderStyle() == bsSingle) {
            Canvas.GetBrush()->SetStyle(bsSolid);
            Canvas.GetBrush()->SetColor(static_cast<TColor>(Focused() ? Theme().Accent : Theme().Border));
            Canvas.FrameRect(Client);
        }
    } catch (...) {
        Canvas.SetHandle(0);
        throw;
    }
    Canvas.SetHandle(0);
}

// ---------------------------------------------------------------------------------------------
// Printing into PNG pages

namespace {
// One folder for the whole program, shared by all rich edits.
String PrintFolderValue;

// Works byte by byte, so a character of several bytes may become several '_'. "a/b:c" gives
// "a_b_c", and a name of nothing but dots and blanks, such as "..", gives "Document".
String FileNameOf(const String& Caption) {
    String Name;
    for (char C : Caption) {
        const bool Plain = std::isalnum(static_cast<unsigned char>(C)) || C == ' ' || C == '.' || C == '-' || C == '_';
        Name += Plain ? C : '_';
    }
    if (Name.empty() || Name.find_first_not_of(". ") == String::npos) Name = "Document";
    return Name;
}
}  // namespace

const String& TCustomRichEdit::PrintFolder() { return PrintFolderValue; }
void TCustomRichEdit::SetPrintFolder(const String& Folder) { PrintFolderValue = Folder; }

// Always wraps, whatever the control's own setting, and leaves the control's layout and scroll
// position untouched.
void TCustomRichEdit::Print(const String& Caption) {
    // A page of A4 at 96 pixels per inch, with an inch of margin, unless PageRect gives the text's
    // rectangle (the page then has the same margins on the far sides).
    TRect Text = FPageRect.Width() <= 0 || FPageRect.Height() <= 0 ? Rect(96, 96, 698, 1027) : FPageRect;
    Text.Left = std::max(Text.Left, 0);
    Text.Top = std::max(Text.Top, 0);
    // The near margins are repeated on the far sides: the default rectangle gives 698 + 96 = 794
    // by 1027 + 96 = 1123. The limit bounds the bitmap's size.
    const Integer PageWidth = std::min(Text.Right + Text.Left, 8192), PageHeight = std::min(Text.Bottom + Text.Top, 8192);
    TRichLayout Pages;
    Pages.Build(FModelText, FRuns, FParas, Text.Width(), true);
    std::vector<String> Files;
    const String Base = (PrintFolderValue.empty() ? String() : PrintFolderValue + "/") + FileNameOf(Caption) + "-";
    std::size_t Line = 0;
    // Runs at least once, so an empty text still prints a page.
    do {
        const Integer PageTop = Line < Pages.Lines.size() ? Pages.Lines[Line].Y : 0;
        std::size_t End = Line;
        // Whole lines only; a line taller than the page still gets a page of its own.
        while (End < Pages.Lines.size() &&
               (End == Line || Pages.Lines[End].Y + Pages.Lines[End].Height - PageTop <= Text.Height()))
            ++End;
        TBitmap Page;
        Page.SetSize(PageWidth, PageHeight);
        TCanvas* Canvas = Page.GetCanvas();
        Canvas->GetBrush()->SetColor(clWhite);
        Canvas->FillRect(Rect(0, 0, PageWidth, PageHeight));
        // Subtracting PageTop puts the page's first line at the top margin. No selection is shown,
        // and a disabled control still prints in its own colours.
        Pages.Paint(*Canvas, Line, End, Text.Left, Text.Top - PageTop, -1, -1, true);
        const String File = Base + IntToStr(static_cast<Int64>(Files.size()) + 1) + ".png";
        Page.SaveToFile(File);
        Files.push_back(File);
        Line = End;
    } while (Line < Pages.Lines.size());
    // Replaced only after every page is saved, so if a save raises, the list of the previous print
    // stays.
    FPrintedPages = std::move(Files);
}
