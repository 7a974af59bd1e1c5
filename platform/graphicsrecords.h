// The records of a metafile: what a metafile canvas saw drawn, in the order it was drawn. Used by
// the canvas (recording) and the metafile (replay, loading); not part of the unit's surface.
//
// A record is one byte of code, then its 32-bit little-endian integers, then, for the records that
// carry one, a byte string (a 32-bit length, then the bytes). State records (pen, brush, font,
// copy mode) come before the first drawing that uses a changed state.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/graphics.h"

enum TMetaRecord : Byte {
    mrPen = 1,      // Color, Style, Width, Mode
    mrBrush,        // Color, Style
    mrFont,         // Color, Height, Style bits, Pitch, Charset; the name
    mrCopyMode,     // mode
    mrMoveTo,       // X, Y
    mrLineTo,       // X, Y
    mrRectangle,    // X1, Y1, X2, Y2
    mrEllipse,      // X1, Y1, X2, Y2
    mrRoundRect,    // X1, Y1, X2, Y2, X3, Y3
    mrArc,          // X1 ... Y4
    mrChord,        // X1 ... Y4
    mrPie,          // X1 ... Y4
    mrFillRect,     // Left, Top, Right, Bottom
    mrFrameRect,    // Left, Top, Right, Bottom
    mrFocusRect,    // Left, Top, Right, Bottom
    mrFloodFill,    // X, Y, Color, FillStyle
    mrPolygon,      // Count, then Count points (X, Y)
    mrPolyline,     // Count, then Count points (X, Y)
    mrTextOut,      // X, Y; the text
    mrTextRect,     // Left, Top, Right, Bottom, X, Y; the text
    mrPixel,        // X, Y, Color
    mrImage,        // Left, Top, Right, Bottom; a PNG file of the pixels
    mrLast = mrImage,
};

class TMetafileRecorder {
public:
    void Shape(TCanvas& Canvas, TMetaRecord Code, std::initializer_list<Integer> Args);
    void Points(TCanvas& Canvas, TMetaRecord Code, const std::vector<TPoint>& Points);
    void Text(TCanvas& Canvas, TMetaRecord Code, std::initializer_list<Integer> Args, const String& Text);
    void Image(TCanvas& Canvas, const TRect& Dest, HDC Source, const TRect& SourceRect);

    const std::string& Records() const noexcept { return FRecords; }
    TRect Bounds() const noexcept { return FBounds; }  // of everything drawn

private:
    void State(TCanvas& Canvas);
    void Begin(TMetaRecord Code);
    void Int(Integer V);
    void Bytes(const std::string& S);
    void Cover(const TRect& R);

    std::string FRecords;
    std::string FPen, FBrush, FFont;  // the last recorded states
    Integer FCopyMode = -1;
    TRect FBounds;
};

// Replays Records onto Canvas, scaled from a picture of Size into Dest; with no canvas only checks
// them. EInvalidGraphic for records that are cut short or unknown.
void PlayMetafileRecords(const std::string& Records, TCanvas* Canvas, const TRect& Dest, TSize Size);
