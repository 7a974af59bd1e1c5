// The rich edit's layout: its text cut into lines of pieces (a run's characters between tabs),
// measured in the runs' fonts. Shared by the control's painting and its printing.
#pragma once

#include <algorithm>

#include "platform/comctrls_richedit.h"

// The run holding Offset (runs start in order, the first at 0).
inline std::size_t RunIndexIn(const std::vector<TRichRun>& Runs, Integer Offset) {
    const auto It = std::upper_bound(Runs.begin(), Runs.end(), Offset, [](Integer O, const TRichRun& R) { return O < R.Start; });
    return It == Runs.begin() ? 0 : static_cast<std::size_t>(It - Runs.begin()) - 1;
}

struct TRichPiece {
    Integer Start = 0, End = 0;  // characters of one run, no tab among them (a tab is a piece alone)
    Integer X = 0, Width = 0;    // from the text area's left
    std::size_t Run = 0;
    bool Tab = false;
};

struct TRichLine {
    Integer Start = 0, End = 0;  // characters, without a line break
    Integer Para = 0;
    Integer Y = 0, Height = 0, Ascent = 0;
    bool First = false;  // the paragraph's first line, where its bullet stands
    std::vector<TRichPiece> Pieces;
};

struct TRichLayout {
    // Where a bulleted paragraph's text starts after its indent, and a tab stop past the last one.
    static constexpr Integer BulletIndent = 15;
    static constexpr Integer DefaultTab = 48;

    bool Valid = false;
    Integer Width = -1;
    bool Wrap = true;
    Integer Height = 0;
    std::vector<TRichLine> Lines;

    // Lays the document out in Width pixels, wrapping at blanks when Wrap. The layout refers to
    // the text and formats given until it is built again.
    void Build(const String& Text, const std::vector<TRichRun>& Runs, const std::vector<TRichParaFormat>& Paras,
               Integer AWidth, bool AWrap);
    std::size_t LineOf(Integer Offset) const;          // the line the caret before Offset stands in
    std::size_t LineAtY(Integer Y) const;              // the line at a height
    Integer XOf(std::size_t Line, Integer Offset) const;  // of the caret before Offset
    Integer OffsetInLine(std::size_t Line, Integer X) const;  // the caret place nearest X
    // Paints lines [First, Last) with the text area's left at OriginX and the layout's top at
    // OriginY; [SelStart, SelEnd) in the selection's colours.
    void Paint(TCanvas& Canvas, std::size_t First, std::size_t Last, Integer OriginX, Integer OriginY, Integer SelStart,
               Integer SelEnd, bool Enabled) const;
    // The height of a line in that format.
    static Integer LineStep(const TRichCharFormat& Format);

private:
    const String* FText = nullptr;
    const std::vector<TRichRun>* FRuns = nullptr;
    const std::vector<TRichParaFormat>* FParas = nullptr;
};
