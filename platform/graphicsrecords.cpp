/*
 * Turns canvas drawing calls into a flat string of bytes and plays such a string back onto a
 * canvas at another place and scale. On the recording side, each drawing call first writes the
 * pen, brush, font and copy mode if they changed, then its own record, and widens the bounds. On
 * replay a reader walks the string from front to back and a switch on the code consumes the
 * matching arguments. Records carry no total length, so writer and reader must agree exactly on
 * the arguments of each code.
 */
#include "platform/graphicsrecords.h"

#include <cmath>
#include <memory>

#include "platform/streams.h"

// ---------------------------------------------------------------------------------------------
// Recording

void TMetafileRecorder::Begin(TMetaRecord Code) { FRecords += char(Code); }

// Writes the low byte first by shifting, whatever the byte order of the machine: 0x01020304 is
// stored as 04 03 02 01.
void TMetafileRecorder::Int(Integer V) {
    const Cardinal U = Cardinal(V);
    for (int Shift = 0; Shift < 32; Shift += 8) FRecords += char((U >> Shift) & 0xFF);
}

// The length goes in front, so the bytes may contain zeros, as a PNG does.
void TMetafileRecorder::Bytes(const std::string& S) {
    Int(Integer(S.size()));
    FRecords += S;
}

// Takes inclusive corners in either order and adds one to make the right and bottom edges
// exclusive: {5, 2, 1, 2} becomes {1, 2, 6, 3}. Callers whose rectangle already has exclusive
// edges subtract one first.
void TMetafileRecorder::Cover(const TRect& R) {
    const TRect N{std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right) + 1,
                  std::max(R.Top, R.Bottom) + 1};
    FBounds = UnionRect(FBounds, N);
}

// Must run before a drawing's own code is written, since replay applies state in stream order. The
// pen, brush and font snapshots start empty, so the first drawing records all three.
void TMetafileRecorder::State(TCanvas& C) {
    // A snapshot is only compared in memory and is not part of the records, so the machine's own
    // byte order will do. The text comes last, after integers of fixed width, so two different
    // states cannot give the same string.
    auto Snapshot = [](std::initializer_list<Integer> Values, const String& Text = String()) {
        std::string S;
        for (Integer V : Values) S.append(reinterpret_cast<const char*>(&V), sizeof V);
        return S + Text;
    };
    const TPen* Pen = C.GetPen();
    const std::string P = Snapshot({Pen->GetColor(), Pen->GetStyle(), Pen->GetWidth(), Pen->GetMode()});
    if (P != FPen) {
        FPen = P;
        Begin(mrPen);
        for (Integer V : {Pen->GetColor(), Integer(Pen->GetStyle()), Pen->GetWidth(), Integer(Pen->GetMode())}) Int(V);
    }
    const TBrush* Brush = C.GetBrush();
    const std::string B = Snapshot({Brush->GetColor(), Brush->GetStyle()});
    if (B != FBrush) {
        FBrush = B;
        Begin(mrBrush);
        Int(Brush->GetColor());
        Int(Brush->GetStyle());
    }
    const TFont* Font = C.GetFont();
    const std::string F = Snapshot({Font->GetColor(), Font->GetHeight(), Font->GetStyle().Bits(), Font->GetPitch(),
                                    Font->GetCharset()},
                                   Font->GetName());
    if (F != FFont) {
        FFont = F;
        Begin(mrFont);
        for (Integer V : {Font->GetColor(), Font->GetHeight(), Integer(Font->GetStyle().Bits()),
                          Integer(Font->GetPitch()), Integer(Font->GetCharset())})
            Int(V);
        Bytes(Font->GetName());
    }
    if (C.GetCopyMode() != FCopyMode) {
        FCopyMode = C.GetCopyMode();
        Begin(mrCopyMode);
        Int(FCopyMode);
    }
}

void TMetafileRecorder::Shape(TCanvas& Canvas, TMetaRecord Code, std::initializer_list<Integer> Args) {
    State(Canvas);
    Begin(Code);
    for (Integer V : Args) Int(V);
    const Integer* A = Args.begin();
    // The bounds follow from the number of arguments: with four or more, the first four are
    // corners; with two or three, the first two are a point. A pixel at 10, 20 thus covers {10,
    // 20, 11, 21}. Flood fill has four arguments, but its last two are a colour and a style, so it
    // counts as a point.
    if (Args.size() >= 4 && Code != mrFloodFill) Cover({A[0], A[1], A[2], A[3]});
    else if (Args.size() >= 2) Cover({A[0], A[1], A[0], A[1]});
}

void TMetafileRecorder::Points(TCanvas& Canvas, TMetaRecord Code, const std::vector<TPoint>& Points) {
    State(Canvas);
    Begin(Code);
    // The count must come first, because the reader uses it to know how many pairs follow. With no
    // points, a count of zero is written and the bounds stay as they are.
    Int(Integer(Points.size()));
    for (const TPoint& P : Points) {
        Int(P.X);
        Int(P.Y);
        Cover({P.X, P.Y, P.X, P.Y});
    }
}

void TMetafileRecorder::Text(TCanvas& Canvas, TMetaRecord Code, std::initializer_list<Integer> Args, const String& Text) {
    State(Canvas);
    Begin(Code);
    for (Integer V : Args) Int(V);
    Bytes(Text);
    const Integer* A = Args.begin();
    if (Code == mrTextRect) {
        // The right and bottom edges are exclusive here, so one is taken off to balance what Cover
        // adds.
        Cover({A[0], A[1], A[2] - 1, A[3] - 1});
    } else {
        // Measured with the canvas's current font, the one State has just compared or recorded. A
        // text of 40 by 13 at 5, 5 gives bounds of {5, 5, 45, 18}.
        const TSize Size = Canvas.TextExtent(Text);
        Cover({A[0], A[1], A[0] + Size.cx - 1, A[1] + Size.cy - 1});
    }
}

void TMetafileRecorder::Image(TCanvas& Canvas, const TRect& Dest, HDC Source, const TRect& SourceRect) {
    State(Canvas);
    Begin(mrImage);
    for (Integer V : {Dest.Left, Dest.Top, Dest.Right, Dest.Bottom}) Int(V);
    // SourceRect is in the coordinates of the device context; adding its origin gives the place on
    // the surface, from which the pixels are cut.
    const TPoint O = DCOrigin(Source);
    const TRect Part = OffsetRect(SourceRect, O.X, O.Y);
    // The pixels themselves go into the record, so replay does not need the source any more.
    Bytes(SurfaceToPNG(DCSurface(Source), &Part));
    Cover({Dest.Left, Dest.Top, Dest.Right - 1, Dest.Bottom - 1});
}

// ---------------------------------------------------------------------------------------------
// Replay

namespace {

// A cursor over the records. It holds a reference, so the string must outlive it. Every read goes
// through Need, which checks the length before it moves on.
class TRecordReader {
public:
    explicit TRecordReader(const std::string& R) : FData(R) {}
    bool AtEnd() const noexcept { return FPos >= FData.size(); }
    Byte Code() { return Byte(Need(1)[0]); }
    Integer Int() {
        const char* P = Need(4);
        Cardinal U = 0;
        // The cast to Byte keeps a char above 127 from being sign-extended into the higher bytes.
        for (int I = 0; I < 4; ++I) U |= Cardinal(Byte(P[I])) << (8 * I);
        return Integer(U);
    }
    std::string Bytes() {
        const Integer N = Int();
        // Checked before the conversion to an unsigned size, which would turn a negative length
        // into a huge one.
        if (N < 0) Fail();
        return std::string(Need(std::size_t(N)), std::size_t(N));
    }
    std::size_t Left() const noexcept { return FData.size() - FPos; }
    [[noreturn]] void Fail() const {
        throw EInvalidGraphic(Fmt(rtl::SMetafileRecordCut, {IntToStr(Int64(FPos))}));
    }

private:
    const char* Need(std::size_t N) {
        // Compares with what is left instead of adding N to the position, so a large N cannot
        // overflow. FPos has not moved yet, so the error names the offset where the read began.
        if (Left() < N) Fail();
        const char* P = FData.data() + FPos;
        FPos += N;
        return P;
    }
    const std::string& FData;
    std::size_t FPos = 0;
};

// Checks the number before it becomes an enumerator. Max is the last value accepted, so callers
// pass the last member of the enumeration.
template <class E>
E EnumArg(Integer V, Integer Max) {
    if (V < 0 || V > Max) throw EInvalidGraphic(Fmt(rtl::SMetafileValue, {IntToStr(V)}));
    return E(V);
}

}  // namespace

void PlayMetafileRecords(const std::string& Records, TCanvas* Canvas, const TRect& Dest, TSize Size) {
    // A size of zero or less would make no sense as a divisor, so that axis is left unscaled. With
    // a width of 100 and a Dest from 50 to 250 the factor is 2, and x = 30 lands at 50 + 60 = 110.
    const double SX = Size.cx > 0 ? double(Dest.Width()) / Size.cx : 1.0;
    const double SY = Size.cy > 0 ? double(Dest.Height()) / Size.cy : 1.0;
    auto X = [&](Integer V) { return Dest.Left + Integer(std::lround(V * SX)); };
    auto Y = [&](Integer V) { return Dest.Top + Integer(std::lround(V * SY)); };
    TRecordReader R(Records);
    while (!R.AtEnd()) {
        const Byte Code = R.Code();
        auto Ints = [&](std::size_t N) {
            std::vector<Integer> A(N);
            for (Integer& V : A) V = R.Int();
            return A;
        };
        switch (Code) {
            case mrPen: {
                const auto A = Ints(4);
                const TPenStyle Style = EnumArg<TPenStyle>(A[1], psInsideFrame);
                const TPenMode Mode = EnumArg<TPenMode>(A[3], pmNotXor);
                // Arguments are read and checked before this test, here and in the other cases, so
                // a run without a canvas consumes the same bytes and finds the same errors.
                if (!Canvas) break;
                TPen* P = Canvas->GetPen();
                P->SetColor(A[0]);
                P->SetStyle(Style);
                // The width follows the vertical scale and stays at least 1: a width of 1 at a
                // scale of 0.25 would otherwise round to 0.
                P->SetWidth(std::max<Integer>(1, Integer(std::lround(A[2] * SY))));
                P->SetMode(Mode);
                break;
            }
            case mrBrush: {
                const auto A = Ints(2);
                const TBrushStyle Style = EnumArg<TBrushStyle>(A[1], bsDiagCross);
                if (!Canvas) break;
                // Colour before style: SetColor turns a clear brush solid, so the other order
                // would lose a recorded bsClear.
                Canvas->GetBrush()->SetColor(A[0]);
                Canvas->GetBrush()->SetStyle(Style);
                break;
            }
            case mrFont: {
                const auto A = Ints(5);
                const TFontPitch Pitch = EnumArg<TFontPitch>(A[3], fpFixed);
                const String Name = R.Bytes();
                if (!Canvas) break;
                TFont* F = Canvas->GetFont();
                F->SetColor(A[0]);
                // Scaling keeps the sign, so a character height of -13 at twice the size becomes
                // -26.
                F->SetHeight(Integer(std::lround(A[1] * SY)));
                F->SetStyle(TFontStyles::FromBits(Byte(A[2])));
                F->SetPitch(Pitch);
                F->SetCharset(TFontCharset(A[4]));
                F->SetName(Name);
                break;
            }
            case mrCopyMode: {
                const Integer Mode = R.Int();
                if (Canvas) Canvas->SetCopyMode(Mode);
                break;
            }
            case mrMoveTo:
            case mrLineTo: {
                const auto A = Ints(2);
                if (!Canvas) break;
                if (Code == mrMoveTo) Canvas->MoveTo(X(A[0]), Y(A[1]));
                else Canvas->LineTo(X(A[0]), Y(A[1]));
                break;
            }
            case mrRectangle:
            case mrEllipse:
            case mrFillRect:
            case mrFrameRect:
            case mrFocusRect: {
                const auto A = Ints(4);
                if (!Canvas) break;
                // Corners are mapped, not widths, so two rectangles that share an edge still share
                // it after rounding.
                const TRect Q{X(A[0]), Y(A[1]), X(A[2]), Y(A[3])};
                if (Code == mrRectangle) Canvas->Rectangle(Q);
                else if (Code == mrEllipse) Canvas->Ellipse(Q.Left, Q.Top, Q.Right, Q.Bottom);
                else if (Code == mrFillRect) Canvas->FillRect(Q);
                else if (Code == mrFrameRect) Canvas->FrameRect(Q);
                else Canvas->DrawFocusRect(Q);
                break;
            }
            case mrRoundRect: {
                const auto A = Ints(6);
                // The last two values are the size of the rounded corners, so they are scaled but
                // not shifted by Dest.
                if (Canvas)
                    Canvas->RoundRect(X(A[0]), Y(A[1]), X(A[2]), Y(A[3]), Integer(std::lround(A[4] * SX)),
                                      Integer(std::lround(A[5] * SY)));
                break;
            }
            case mrArc:
            case mrChord:
            case mrPie: {
                const auto A = Ints(8);
                if (!Canvas) break;
                // The three calls take the same eight coordinates, so only the method is chosen
                // here.
                void (TCanvas::*Fn)(Integer, Integer, Integer, Integer, Integer, Integer, Integer, Integer) = Code == mrArc ? &TCanvas::Arc : Code == mrChord ? &TCanvas::Chord : &TCanvas::Pie;
                (Canvas->*Fn)(X(A[0]), Y(A[1]), X(A[2]), Y(A[3]), X(A[4]), Y(A[5]), X(A[6]), Y(A[7]));
                break;
            }
            case mrFloodFill: {
                const auto A = Ints(4);
                const TFillStyle Style = EnumArg<TFillStyle>(A[3], fsBorder);
                if (Canvas) Canvas->FloodFill(X(A[0]), Y(A[1]), A[2], Style);
                break;
            }
            case mrPolygon:
            case mrPolyline: {
                const Integer N = R.Int();
                // A point takes 8 bytes, so the count is checked against the bytes left before
                // memory is set aside: with 20 bytes left, at most 2 points pass.
                if (N < 0 || std::size_t(N) > R.Left() / 8) R.Fail();
                std::vector<TPoint> Points(static_cast<std::size_t>(N));
                for (TPoint& P : Points) {
                    P.X = X(R.Int());
                    P.Y = Y(R.Int());
                }
                if (!Canvas) break;
                if (Code == mrPolygon) Canvas->Polygon(Points);
                else Canvas->Polyline(Points);
                break;
            }
            case mrTextOut: {
                const auto A = Ints(2);
                const String Text = R.Bytes();
                if (Canvas) Canvas->TextOut(X(A[0]), Y(A[1]), Text);
                break;
            }
            case mrTextRect: {
                const auto A = Ints(6);
                const String Text = R.Bytes();
                if (Canvas) Canvas->TextRect({X(A[0]), Y(A[1]), X(A[2]), Y(A[3])}, X(A[4]), Y(A[5]), Text);
                break;
            }
            case mrPixel: {
                const auto A = Ints(3);
                if (Canvas) Canvas->SetPixels(X(A[0]), Y(A[1]), A[2]);
                break;
            }
            case mrImage: {
                const auto A = Ints(4);
                const std::string Png = R.Bytes();
                std::unique_ptr<TBitmap> Bitmap(new TBitmap);
                TStringStream Stream(Png);
                Bitmap->LoadFromStream(&Stream);  // checks the picture, with or without a canvas
                if (Canvas) Canvas->StretchDraw({X(A[0]), Y(A[1]), X(A[2]), Y(A[3])}, Bitmap.get());
                break;
            }
            default:
                // The length of an unknown record cannot be told, so there is no way to skip it
                // and replay ends. What was drawn before it stays on the canvas; a first run
                // without a canvas finds such a record before anything is drawn.
                throw EInvalidGraphic(Fmt(rtl::SMetafileRecord, {IntToStr(Code)}));
        }
    }
}
