/*
 * Checks the drawing layer by painting on surfaces in memory and reading the pixels back. Most
 * tests draw through a device context and then inspect the surface beneath it, where anything
 * untouched is still white; text layout is compared with a golden image. Handles follow one rule
 * throughout: an object selected into a context cannot be deleted, so the tests select another
 * object in its place first. Surfaces and contexts have no owner and are freed by hand or by the
 * small holder type below.
 */
#include "platform/gdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "platform/system.h"
#include "golden.h"
#include "test_support.h"

namespace {

// A surface with a device context on all of it, freed at the end of the test.
struct TSurfaceDC {
    // The clip covers the whole surface in surface coordinates, while Origin says where logical 0,
    // 0 falls on it. The context is made from S, so S must be initialised first.
    explicit TSurfaceDC(Integer W, Integer H, TPoint Origin = {})
        : S(CreateSurface(W, H)), DC(CreateSurfaceDC(S, Origin, TRegionData({0, 0, W, H}))) {}
    // The context draws on the surface, so it is deleted before the surface is freed.
    ~TSurfaceDC() {
        DeleteDC(DC);
        FreeSurface(S);
    }
    // The pixels of row Y as characters: '#' for Ink, '.' for white, '?' otherwise.
    std::string RowText(Integer Y, TColorRef Ink = 0) const {
        std::string Out;
        for (Integer X = 0; X < SurfaceSize(S).cx; ++X) {
            const TColorRef C = SurfacePixel(S, X, Y);
            // Ink is tested first, so it wins even if it is white. Blended edges and any
            // unexpected colour become '?', so a wrong shade does not pass for ink or background.
            Out += C == Ink ? '#' : C == 0xFFFFFF ? '.' : '?';
        }
        return Out;
    }
    // Members are initialised in the order of declaration, and DC is built from S, so S has to
    // stay above it.
    TSurface* S;
    HDC DC;
};

TEST(Gdi, SurfacesStartWhiteAndResizeKeepingTheCommonPart) {
    TSurface* S = CreateSurface(4, 3);
    EXPECT_EQ(SurfaceSize(S), (TSize{4, 3}));
    EXPECT_EQ(SurfacePixel(S, 3, 2), 0xFFFFFFu);
    // The rectangle reaches past the 4 by 3 surface and is cut to it, so the corner pixel 3, 2 is
    // painted.
    FillSurface(S, {1, 1, 10, 10}, RGB(10, 20, 30));
    EXPECT_EQ(SurfacePixel(S, 3, 2), RGB(10, 20, 30));
    EXPECT_EQ(SurfacePixel(S, 0, 0), 0xFFFFFFu);
    // The surface becomes wider and lower at once: pixel 3, 1 lies in the common part and keeps
    // its colour, while column 5 is new and white. Reading outside gives 0 and does not throw.
    ResizeSurface(S, 6, 2);
    EXPECT_EQ(SurfaceSize(S), (TSize{6, 2}));
    EXPECT_EQ(SurfacePixel(S, 3, 1), RGB(10, 20, 30));
    EXPECT_EQ(SurfacePixel(S, 5, 1), 0xFFFFFFu);
    EXPECT_EQ(SurfacePixel(S, 6, 1), 0u);  // outside
    FreeSurface(S);
    EXPECT_THROW(CreateSurface(-1, 5), EOutOfResources);
    // Each side is at its limit here, yet the surface as a whole is refused, so checking the sides
    // one by one is not enough.
    EXPECT_THROW(CreateSurface(MaxSurfaceSide, MaxSurfaceSide), EOutOfResources);
}

TEST(Gdi, CopySurfaceHonoursTheClipAndOverlap) {
    TSurface* A = CreateSurface(6, 1);
    for (Integer X = 0; X < 6; ++X) SetSurfacePixel(A, X, 0, RGB(Byte(X), 0, 0));
    TRegionData Clip(TRect{0, 0, 6, 1});
    Clip.Subtract(TRect{3, 0, 4, 1});
    // Pixels 0 to 3 move to 2 to 5, which alone would give 0 1 0 1 2 3; the hole in the clip keeps
    // the old 3 at pixel 3. A plain left-to-right copy would overwrite pixel 2 before reading it
    // and put 0 in pixel 4 where 2 is expected.
    CopySurface(A, {2, 0}, A, {0, 0, 4, 1}, &Clip);  // overlapping move to the right, pixel 3 kept out
    const Byte Expected[6] = {0, 1, 0, 3, 2, 3};
    for (Integer X = 0; X < 6; ++X) EXPECT_EQ(SurfacePixel(A, X, 0), RGB(Expected[X], 0, 0)) << X;
    FreeSurface(A);
}

TEST(Gdi, PngBytesAreDeterministicAndReadBack) {
    TSurface* S = CreateSurface(5, 4);
    FillSurface(S, {1, 1, 3, 3}, RGB(200, 0, 0));
    const std::string Png = SurfaceToPNG(S);
    EXPECT_EQ(Png, SurfaceToPNG(S));
    TSurface* Back = SurfaceFromPNG(Png);
    EXPECT_EQ(SurfaceSize(Back), (TSize{5, 4}));
    EXPECT_EQ(SurfacePixel(Back, 2, 2), RGB(200, 0, 0));
    EXPECT_EQ(SurfacePixel(Back, 0, 0), 0xFFFFFFu);
    const TRect Part{1, 1, 3, 2};
    // The right and bottom edges are exclusive, so 1, 1, 3, 2 cuts out a piece two pixels wide and
    // one high.
    TSurface* Piece = SurfaceFromPNG(SurfaceToPNG(S, &Part));
    EXPECT_EQ(SurfaceSize(Piece), (TSize{2, 1}));
    FreeSurface(Piece);
    FreeSurface(Back);
    FreeSurface(S);
    // The three inputs are not a PNG at all, a file cut off after 40 bytes, and a header that
    // claims 32767 pixels each way with nothing behind it. The last string needs its explicit
    // length because it contains zero bytes.
    for (const std::string& Bad : {std::string("nope"), Png.substr(0, 40), Png.substr(0, 16) + std::string("\0\0\x7f\xff\0\0\x7f\xff", 8)}) {
        SCOPED_TRACE(Bad.size());
        // FreeSurface around the call releases the surface if bad data is accepted after all.
        EXPECT_THROW(FreeSurface(SurfaceFromPNG(Bad)), EInvalidGraphic);
    }
}

TEST(Gdi, HandlesThatAreStaleOfAnotherKindOrNeverIssuedAreRefused) {
    const HPEN Pen = CreatePen(PS_SOLID, 1, 0);
    const HBRUSH Brush = CreateSolidBrush(0);
    EXPECT_TRUE(DeleteObject(Brush));
    struct Case {
        THandle H;
        const char* Message;
    };
    // The three wrong handles must give three different messages: freed, of another kind, and
    // never issued. The %s is filled in at run time with the handle as eight hex digits.
    const Case Cases[] = {
        {Brush, "Invalid brush handle $%s: the object was freed"},
        {Pen, "Handle $%s is a pen, not a brush"},
        {0x7FFFFFF0, "Invalid brush handle $%s: no such object"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Message);
        EXPECT_EQ(MessageOf<EInvalidGraphicOperation>([&] { GetBrushInfo(C.H); }), Fmt(C.Message, {IntToHex(C.H, 8)}));
    }
    // DeleteDC refuses a pen and leaves it alone, which the successful DeleteObject at the end
    // confirms.
    EXPECT_FALSE(DeleteDC(Pen));
    EXPECT_FALSE(DeleteDC(0));
    EXPECT_TRUE(DeleteObject(Pen));
}

TEST(Gdi, SelectedAndStockObjectsAreNotDeleted) {
    TSurfaceDC T(4, 4);
    const HPEN Pen = CreatePen(PS_SOLID, 1, 0);
    const HGDIOBJ Old = SelectObject(T.DC, Pen);
    // SelectObject returns the object it replaces, and a new context starts with the black stock
    // pen. That returned handle is what later puts the context back so that Pen can be deleted.
    EXPECT_EQ(Old, GetStockObject(BLACK_PEN));
    EXPECT_FALSE(DeleteObject(Pen));
    EXPECT_EQ(SelectObject(T.DC, Old), Pen);
    EXPECT_TRUE(DeleteObject(Pen));
    EXPECT_FALSE(DeleteObject(GetStockObject(WHITE_BRUSH)));
    // The refused delete must leave the stock brush usable, so its colour is read afterwards.
    EXPECT_EQ(GetBrushInfo(GetStockObject(WHITE_BRUSH)).lbColor, 0xFFFFFFu);
}

TEST(Gdi, ShapesCoverTheirBoxWithRightAndBottomExclusive) {
    TSurfaceDC T(8, 6);
    SelectObject(T.DC, GetStockObject(BLACK_BRUSH));
    // The box from 1, 1 to 5, 4 paints columns 1 to 4 and rows 1 to 3. Row 4 and column 5 stay
    // white.
    Rectangle(T.DC, 1, 1, 5, 4);
    EXPECT_EQ(T.RowText(0), "........");
    EXPECT_EQ(T.RowText(1), ".####...");
    EXPECT_EQ(T.RowText(3), ".####...");
    EXPECT_EQ(T.RowText(4), "........");
    // A hollow brush leaves the inside; the pen draws the outline only.
    TSurfaceDC U(6, 5);
    SelectObject(U.DC, GetStockObject(NULL_BRUSH));
    Rectangle(U.DC, 0, 0, 5, 4);
    EXPECT_EQ(U.RowText(0), "#####.");
    EXPECT_EQ(U.RowText(1), "#...#.");
    EXPECT_EQ(U.RowText(3), "#####.");
    // A line leaves out its end point.
    MoveToEx(U.DC, 0, 4, nullptr);
    // The line paints columns 0 to 3 and leaves out column 4, yet the current position still moves
    // to 4, 4, so a following line would start at the pixel left out.
    LineTo(U.DC, 4, 4);
    EXPECT_EQ(U.RowText(4), "####..");
    TPoint P;
    GetCurrentPositionEx(U.DC, P);
    EXPECT_EQ(P, (TPoint{4, 4}));
}

TEST(Gdi, MixModesAndRasterOperations) {
    TSurfaceDC T(4, 1);
    FillSurface(T.S, {0, 0, 4, 1}, RGB(0x0F, 0xF0, 0x55));
    SetROP2(T.DC, R2_XORPEN);
    const HPEN Pen = CreatePen(PS_SOLID, 1, RGB(0xFF, 0x0F, 0x00));
    SelectObject(T.DC, Pen);
    MoveToEx(T.DC, 0, 0, nullptr);
    LineTo(T.DC, 2, 0);
    // XOR works per channel: 0F with FF gives F0, F0 with 0F gives FF, and 55 with 00 stays 55.
    // Pixel 2 is the end point of the line and keeps its colour.
    EXPECT_EQ(SurfacePixel(T.S, 0, 0), RGB(0xF0, 0xFF, 0x55));
    EXPECT_EQ(SurfacePixel(T.S, 2, 0), RGB(0x0F, 0xF0, 0x55));
    SelectObject(T.DC, GetStockObject(BLACK_PEN));
    DeleteObject(Pen);

    // BitBlt from a memory context with the common raster operations.
    const HDC Mem = CreateCompatibleDC(T.DC);
    const HBITMAP Bitmap = CreateBitmap(4, 1);
    SelectObject(Mem, Bitmap);
    FillSurface(BitmapSurface(Bitmap), {0, 0, 4, 1}, RGB(0x33, 0x33, 0x33));
    struct Case {
        Cardinal Rop;
        TColorRef Dest, Expected;
    };
    // The source is 33 in every channel. Over 0F, paint gives 3F, and gives 03 and invert gives
    // 3C; the inverted copy is CC. PATCOPY ignores the source and uses the brush of the context,
    // which is white by default.
    const Case Cases[] = {
        {SRCCOPY, 0x123456, 0x333333}, {SRCPAINT, 0x0F0F0F, 0x3F3F3F}, {SRCAND, 0x0F0F0F, 0x030303},
        {SRCINVERT, 0x0F0F0F, 0x3C3C3C}, {NOTSRCCOPY, 0, 0xCCCCCC}, {DSTINVERT, 0x0F0F0F, 0xF0F0F0},
        {BLACKNESS, 0x123456, 0}, {WHITENESS, 0x123456, 0xFFFFFF}, {PATCOPY, 0, 0xFFFFFF},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Rop);
        FillSurface(T.S, {0, 0, 4, 1}, C.Dest);
        // Only pixels 1 and 2 are written, so pixels 0 and 3 show whether the operation spills
        // over its rectangle.
        BitBlt(T.DC, 1, 0, 2, 1, Mem, 0, 0, C.Rop);
        EXPECT_EQ(SurfacePixel(T.S, 0, 0), C.Dest);
        EXPECT_EQ(SurfacePixel(T.S, 1, 0), C.Expected);
        EXPECT_EQ(SurfacePixel(T.S, 3, 0), C.Dest);
    }
    EXPECT_FALSE(DeleteObject(Bitmap));  // still selected
    DeleteDC(Mem);
    // Deleting the memory context ended the selection, so the same call that failed two lines
    // earlier now succeeds.
    EXPECT_TRUE(DeleteObject(Bitmap));
}

TEST(Gdi, TheOriginAndTheClipOfASurfaceContext) {
    TSurface* S = CreateSurface(10, 4);
    TRegionData Clip(TRect{2, 0, 6, 4});
    const HDC DC = CreateSurfaceDC(S, {2, 1}, Clip);
    FillRect(DC, {0, 0, 10, 1}, GetStockObject(BLACK_BRUSH));  // logical row 0 is surface row 1
    std::string Row;
    for (Integer X = 0; X < 10; ++X) Row += SurfacePixel(S, X, 1) == 0 ? '#' : '.';
    // The rectangle starts at surface column 2 because of the origin and is cut at column 6 by the
    // clip, which is given in surface coordinates.
    EXPECT_EQ(Row, "..####....");
    EXPECT_EQ(GetPixel(DC, 0, 0), 0u);
    EXPECT_EQ(GetPixel(DC, 5, 0), CLR_INVALID);  // surface x 7 is outside the clip
    // The rectangle is logical and narrows the clip already there, and GetClipBox answers in the
    // same logical coordinates.
    IntersectClipRect(DC, 1, 0, 2, 3);
    TRect Box;
    EXPECT_EQ(GetClipBox(DC, Box), SIMPLEREGION);
    EXPECT_EQ(Box, (TRect{1, 0, 2, 3}));
    SetSurfaceDCClip(DC, {0, 0}, TRegionData(TRect{0, 0, 10, 4}));
    // Giving the context a new origin and clip does not by itself drop the narrower clip set
    // above. Selecting region 0 drops it, and the box is then the full surface clip.
    SelectClipRgn(DC, 0);
    EXPECT_EQ(GetClipBox(DC, Box), SIMPLEREGION);
    EXPECT_EQ(Box, (TRect{0, 0, 10, 4}));
    DeleteDC(DC);
    FreeSurface(S);
}

TEST(Gdi, HatchBrushesAndFloodFill) {
    TSurfaceDC T(8, 8);
    const HBRUSH Hatch = CreateHatchBrush(HS_CROSS, 0);
    SetBkMode(T.DC, TRANSPARENT);
    FillRect(T.DC, {0, 0, 8, 8}, Hatch);
    EXPECT_EQ(T.RowText(4), "########");
    // The cross pattern has its horizontal line in row 4 and its vertical line in column 4. The
    // gaps stay white only because the background mode is transparent.
    EXPECT_EQ(T.RowText(0), "....#...");
    DeleteObject(Hatch);

    // Fill the white area left of the vertical line, bounded by black.
    TSurfaceDC F(6, 3);
    FillSurface(F.S, {3, 0, 4, 3}, 0);
    const HBRUSH Red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(F.DC, Red);
    // In border mode the fill spreads over any colour until it meets the one given, here black.
    // The line in column 3 runs the full height, so the fill cannot pass round it.
    EXPECT_TRUE(ExtFloodFill(F.DC, 0, 0, 0, FLOODFILLBORDER));
    // Red is passed as the ink, so the filled part shows as '#', the black line as '?' and the
    // untouched white beyond it as '.'.
    EXPECT_EQ(F.RowText(1, RGB(255, 0, 0)), "###?..");
    SelectObject(F.DC, GetStockObject(WHITE_BRUSH));
    DeleteObject(Red);
}

TEST(Gdi, FontTableMapsFacesByNamePitchAndFamily) {
    struct Case {
        const char* Name;
        Byte PitchAndFamily;
        Integer Weight;
        const char* Face;
        const char* File;
    };
    // Names match without regard to case. An unknown name falls back on pitch and family, as the
    // fixed pitch and roman rows show, while Courier and Times are mapped by name although their
    // pitch byte is 0. An empty name gives the sans face.
    const Case Cases[] = {
        {"DejaVu Sans", 0, FW_NORMAL, "DejaVu Sans", "DejaVuSans.ttf"},
        {"dejavu serif", 0, FW_BOLD, "DejaVu Serif", "DejaVuSerif-Bold.ttf"},
        {"Some Unknown Face", FIXED_PITCH, FW_NORMAL, "DejaVu Sans Mono", "DejaVuSansMono.ttf"},
        {"Other", FF_ROMAN | VARIABLE_PITCH, FW_NORMAL, "DejaVu Serif", "DejaVuSerif.ttf"},
        {"Courier", 0, FW_BOLD, "DejaVu Sans Mono", "DejaVuSansMono-Bold.ttf"},
        {"Times", 0, FW_NORMAL, "DejaVu Serif", "DejaVuSerif.ttf"},
        {"", 0, FW_NORMAL, "DejaVu Sans", "DejaVuSans.ttf"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TLogFont Log;
        std::strcpy(Log.lfFaceName, C.Name);
        Log.lfPitchAndFamily = C.PitchAndFamily;
        Log.lfWeight = C.Weight;
        const TFontFaceInfo Info = ResolveFontFace(Log);
        EXPECT_EQ(Info.FaceName, C.Face);
        EXPECT_EQ(Info.FileName, std::string("/usr/share/fonts/truetype/dejavu/") + C.File);
    }
}

TEST(Gdi, TextMetricsOfDejaVuAtTwoSizes) {
    // The numbers come from the font files' own metrics (ascent 0.928, descent 0.236 of the em) and
    // hinted advances, which FreeType rounds to whole pixels per glyph.
    struct Case {
        Integer Height;
        Integer Ascent, Descent, Cell, Width;
    };
    // A negative height is the size of the em and a positive one the height of the cell. For 12,
    // the ascent is 11.1 and the descent 2.8, which round to 11 and 3 and make a cell of 14. The
    // width at 24 is not twice 70, because each glyph's advance is rounded separately.
    const Case Cases[] = {{-12, 11, 3, 14, 70}, {-24, 22, 6, 28, 145}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Height);
        TLogFont Log;
        Log.lfHeight = C.Height;
        std::strcpy(Log.lfFaceName, "DejaVu Sans");
        const TTextMetric M = FontMetrics(Log);
        EXPECT_EQ(M.tmAscent, C.Ascent);
        EXPECT_EQ(M.tmDescent, C.Descent);
        EXPECT_EQ(M.tmHeight, C.Cell);
        const TSize Size = FontTextExtent(Log, "Hello, world");
        EXPECT_EQ(Size.cy, C.Cell);
        EXPECT_EQ(Size.cx, C.Width);
        EXPECT_EQ(FontTextExtent(Log, "").cx, 0);
        // A cell height gives the same font as the matching character height.
        Log.lfHeight = C.Cell;
        EXPECT_EQ(FontMetrics(Log).tmHeight, C.Cell);
    }
    // The monospaced face: every character as wide as the next.
    TLogFont Mono;
    Mono.lfHeight = -12;
    std::strcpy(Mono.lfFaceName, "DejaVu Sans Mono");
    EXPECT_EQ(FontTextExtent(Mono, "iiii").cx, FontTextExtent(Mono, "WWWW").cx);
}

TEST(Gdi, TextOutPaintsInkInsideItsCellOnly) {
    TSurfaceDC T(60, 20);
    SetBkMode(T.DC, TRANSPARENT);
    SetTextColor(T.DC, RGB(255, 0, 0));
    TextOut(T.DC, 2, 2, "Hi");
    TSize Size;
    GetTextExtentPoint32(T.DC, "Hi", Size);
    Integer Ink = 0;
    for (Integer Y = 0; Y < 20; ++Y)
        for (Integer X = 0; X < 60; ++X) {
            const TColorRef C = SurfacePixel(T.S, X, Y);
            if (C == 0xFFFFFF) continue;
            ++Ink;
            EXPECT_TRUE(PtInRect(Bounds(2, 2, Size.cx, Size.cy), {X, Y})) << X << "," << Y;
            // Blending red over white leaves red at 255 and lowers green and blue by the same
            // amount, so the two must be equal at every edge pixel.
            EXPECT_EQ(GetGValue(C), GetBValue(C));  // red blended over white
        }
    // The checks in the loop would all pass on an empty surface, so this makes sure that something
    // was drawn.
    EXPECT_GT(Ink, 15);
    // An opaque background fills the whole cell.
    SetBkMode(T.DC, OPAQUE);
    SetBkColor(T.DC, RGB(0, 0, 255));
    TextOut(T.DC, 30, 2, "Hi");
    EXPECT_EQ(SurfacePixel(T.S, 30, 2), RGB(0, 0, 255));
    EXPECT_EQ(SurfacePixel(T.S, 29, 2), 0xFFFFFFu);
}

TEST(Gdi, DrawTextMeasuresAndWraps) {
    TSurfaceDC T(100, 60);
    TSize One;
    GetTextExtentPoint32(T.DC, "word", One);
    // The box is two pixels wider than one word, so a second word does not fit and three words
    // take three lines. The bottom starts at 0 and is filled in by DT_CALCRECT.
    TRect R{0, 0, One.cx + 2, 0};
    EXPECT_EQ(DrawText(T.DC, "word word word", R, DT_WORDBREAK | DT_CALCRECT), 3 * One.cy);
    EXPECT_EQ(R.Bottom, 3 * One.cy);
    TRect Single{0, 0, 100, 0};
    DrawText(T.DC, "&word", Single, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(Single.Width(), One.cx);  // the prefix character is not drawn
}

TEST(Gdi, DrawTextLaysOutAlignsWrapsAndMarksTheAccelerator) {
    TSurfaceDC T(120, 84);
    SetBkMode(T.DC, TRANSPARENT);
    const HBRUSH Frame = CreateSolidBrush(RGB(200, 200, 200));
    struct Case {
        TRect R;
        const char* Text;
        Cardinal Format;
    };
    const Case Cases[] = {
        {{2, 2, 118, 20}, "&Open", DT_SINGLELINE | DT_CENTER | DT_VCENTER},
        {{2, 22, 118, 36}, "Right", DT_SINGLELINE | DT_RIGHT},
        {{2, 38, 60, 82}, "Words that wrap in a box", DT_WORDBREAK},
        {{62, 38, 118, 52}, "Ellipsis at the end", DT_SINGLELINE | DT_END_ELLIPSIS},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Text);
        FrameRect(T.DC, C.R, Frame);
        // DrawText takes its rectangle by reference and may change it, so it gets a copy of the
        // constant case.
        TRect R = C.R;
        EXPECT_GT(DrawText(T.DC, C.Text, R, C.Format), 0);
    }
    // FrameRect takes the brush as an argument and never selects it, so it can be deleted without
    // selecting another first.
    DeleteObject(Frame);
    EXPECT_TRUE(MatchesGolden(T.S, "drawtext"));
}

TEST(Gdi, GlobalMemoryIsRegisteredWhileLocked) {
    const HGLOBAL H = GlobalAlloc(GHND, 6);
    EXPECT_EQ(GlobalSize(H), 6u);
    auto* P = static_cast<Byte*>(GlobalLock(H));
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P[5], 0);
    // An address is accepted only if the whole range lies in a locked block: 6 bytes fit and 7 do
    // not. After the unlock even a single byte is refused.
    EXPECT_EQ(MemoryFromAddress(AddressOf(P), 6), P);
    EXPECT_THROW(MemoryFromAddress(AddressOf(P), 7), EInvalidPointer);
    // GlobalFree returns the handle when it fails and 0 when it succeeds. GlobalUnlock returns
    // false once the last lock is gone, so false is the expected result here and not an error.
    EXPECT_EQ(GlobalFree(H), H);  // locked
    EXPECT_FALSE(GlobalUnlock(H));
    EXPECT_THROW(MemoryFromAddress(AddressOf(P), 1), EInvalidPointer);
    EXPECT_EQ(GlobalFree(H), 0u);
    EXPECT_EQ(GlobalLock(H), nullptr);
    EXPECT_EQ(GlobalSize(H), 0u);
    EXPECT_THROW(GlobalAlloc(0, MaxGlobalSize + 1), EOutOfResources);
    const HGLOBAL Empty = GlobalAlloc(GHND, 0);  // an empty block still locks
    EXPECT_NE(GlobalLock(Empty), nullptr);
    EXPECT_EQ(GlobalSize(Empty), 0u);
    GlobalUnlock(Empty);
    EXPECT_EQ(GlobalFree(Empty), 0u);
}

TEST(Gdi, IconsKeepTransparencyFromTheirMask) {
    const HBITMAP Color = CreateBitmap(2, 1);
    const HBITMAP Mask = CreateBitmap(2, 1, 1, 1);
    FillSurface(BitmapSurface(Color), {0, 0, 2, 1}, RGB(0, 128, 0));
    FillSurface(BitmapSurface(Mask), {0, 0, 1, 1}, 0);  // left opaque, right transparent
    const HICON Icon = CreateIconIndirect({true, 0, 0, Mask, Color});
    // The icon has its own copies of both bitmaps, so these can be deleted before it is drawn.
    DeleteObject(Color);
    DeleteObject(Mask);
    TSurfaceDC T(3, 1);
    FillSurface(T.S, {0, 0, 3, 1}, RGB(9, 9, 9));
    DrawIcon(T.DC, 1, 0, Icon);
    EXPECT_EQ(SurfacePixel(T.S, 1, 0), RGB(0, 128, 0));
    EXPECT_EQ(SurfacePixel(T.S, 2, 0), RGB(9, 9, 9));
    const TIconInfo Info = GetIconInfo(Icon);
    EXPECT_EQ(SurfacePixel(BitmapSurface(Info.hbmMask), 1, 0), 0xFFFFFFu);
    // GetIconInfo hands out bitmaps that belong to the caller, so both are deleted here, apart
    // from the icon itself.
    DeleteObject(Info.hbmMask);
    DeleteObject(Info.hbmColor);
    EXPECT_TRUE(DestroyIcon(Icon));
    EXPECT_FALSE(DestroyIcon(Icon));
}

// Threads that draw on surfaces of their own share the handle table, the font caches and FreeType:
// each gets the pixels it would get alone.
TEST(Gdi, ThreadsDrawingOnTheirOwnSurfacesGetThePixelsOfOneThread) {
    // Each call has its own surface, context, font and pens, so calls share only what the library
    // keeps inside. Odd sizes use the serif face and even ones the monospaced face, so both are in
    // use at once.
    auto Draw = [](Integer Size) {
        TSurfaceDC T(80, 30);
        TLogFont Log;
        Log.lfHeight = -Size;
        std::strcpy(Log.lfFaceName, Size % 2 ? "DejaVu Serif" : "DejaVu Sans Mono");
        const HFONT Font = CreateFontIndirect(Log);
        SelectObject(T.DC, Font);
        for (int I = 0; I < 20; ++I) {
            // Making and deleting a pen in every round keeps the shared handle table changing
            // while the other threads look up their own handles.
            const HPEN Pen = CreatePen(PS_DASH, 1, RGB(Byte(I), 0, 0));
            SelectObject(T.DC, Pen);
            MoveToEx(T.DC, 0, I, nullptr);
            LineTo(T.DC, 80, I);
            SelectObject(T.DC, GetStockObject(BLACK_PEN));
            DeleteObject(Pen);
            TextOut(T.DC, I, 4, "Threads \xC3\xA9");
        }
        // The font is still selected, so a stock font takes its place before the delete.
        SelectObject(T.DC, GetStockObject(SYSTEM_FONT));
        DeleteObject(Font);
        return SurfaceToPNG(T.S);
    };
    // Together first, so the threads also fill the font caches at the same time.
    std::vector<std::string> Alone, Together(6);
    std::vector<std::thread> Threads;
    for (Integer I = 0; I < 6; ++I) Threads.emplace_back([&, I] { Together[std::size_t(I)] = Draw(31 + I); });
    for (std::thread& T : Threads) T.join();
    for (Integer I = 0; I < 6; ++I) Alone.push_back(Draw(31 + I));
    // The images are compared as PNG bytes, which works because encoding the same pixels gives the
    // same bytes.
    EXPECT_EQ(Together, Alone);
}

}  // namespace
