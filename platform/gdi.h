// The drawing layer: pixel surfaces, the GDI handle table with its objects (fonts, pens, brushes,
// bitmaps, icons, palettes, regions, device contexts, metafiles), the classic drawing calls on a
// device context, the font table with FreeType text, and global memory handles.
//
// A surface is a block of 32-bit pixels (opaque white when made). Every GDI object is reached
// through a 32-bit handle from one table: a handle that is stale, of another kind or never issued
// is refused with EInvalidGraphicOperation, never used. Handle numbers are never reused, so a
// stale handle cannot reach a newer object.
//
// Every call takes the layer's one lock, so threads may draw at the same time (on surfaces of
// their own: two threads drawing on one surface still need the canvas's Lock).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/region.h"
#include "platform/rtlconsts.h"  // EOutOfResources
#include "platform/types.h"

ZEL_DECLARE_EXCEPTION(EInvalidGraphic, Exception);           // a file or stream that is no valid image
ZEL_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception);  // a handle or an operation that cannot be used

// Screen pixels per inch: fonts convert points to pixels through it.
inline constexpr Integer ScreenPixelsPerInch = 96;

// Colours: $00BBGGRR.
constexpr TColorRef RGB(Byte R, Byte G, Byte B) noexcept {
    return TColorRef(R) | (TColorRef(G) << 8) | (TColorRef(B) << 16);
}
constexpr Byte GetRValue(TColorRef C) noexcept { return Byte(C); }
constexpr Byte GetGValue(TColorRef C) noexcept { return Byte(C >> 8); }
constexpr Byte GetBValue(TColorRef C) noexcept { return Byte(C >> 16); }

// ---------------------------------------------------------------------------------------------
// Surfaces

class TSurface;  // 32-bit pixels; opaque white when made

// The largest surface made: 32767 pixels a side and 2^26 pixels in all (EOutOfResources beyond).
inline constexpr Integer MaxSurfaceSide = 32767;
inline constexpr Int64 MaxSurfacePixels = Int64(1) << 26;

TSurface* CreateSurface(Integer Width, Integer Height);  // cleared to opaque white
void FreeSurface(TSurface* S);
void ResizeSurface(TSurface* S, Integer Width, Integer Height);  // keeps the common part; new pixels white
TSize SurfaceSize(const TSurface* S);
TColorRef SurfacePixel(const TSurface* S, Integer X, Integer Y);  // 0 outside the surface
void SetSurfacePixel(TSurface* S, Integer X, Integer Y, TColorRef Color);  // ignored outside
Byte SurfaceAlpha(const TSurface* S, Integer X, Integer Y);  // 255: opaque
void FillSurface(TSurface* S, const TRect& R, TColorRef Color);
// Src's SrcRect drawn at DestPos of Dest, only inside Clip (Dest coordinates; nullptr: no clip).
void CopySurface(TSurface* Dest, TPoint DestPos, const TSurface* Src, const TRect& SrcRect,
                 const TRegionData* Clip = nullptr);
std::string SurfaceToPNG(const TSurface* S, const TRect* Part = nullptr);  // PNG file bytes, deterministic
void SaveSurfaceToPNG(const TSurface* S, const String& FileName);
// A surface from PNG file bytes; EInvalidGraphic for bytes that are no PNG image.
TSurface* SurfaceFromPNG(const std::string& Bytes);

// Direct access to the rows: each row is Width 32-bit pixels $AARRGGBB (colour premultiplied by
// alpha), rows SurfaceStride bytes apart. The address stays valid until the surface is resized
// or freed.
Byte* SurfaceRow(TSurface* S, Integer Y);
const Byte* SurfaceRow(const TSurface* S, Integer Y);
Integer SurfaceStride(const TSurface* S);
// Tells the drawing layer that rows were written directly.
void SurfaceChanged(TSurface* S);
// Pixels with alpha below 255 are made opaque (composited over white).
void FlattenSurface(TSurface* S);

// ---------------------------------------------------------------------------------------------
// Logical objects

enum : Cardinal {
    PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5,
    PS_INSIDEFRAME = 6,
};
enum : Cardinal { BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_HATCHED = 2, BS_PATTERN = 3 };
enum : Cardinal {
    HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4,
    HS_DIAGCROSS = 5,
};
enum : Integer { FW_NORMAL = 400, FW_BOLD = 700 };
enum : Byte {
    DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2,
    FF_DONTCARE = 0x00, FF_ROMAN = 0x10, FF_SWISS = 0x20, FF_MODERN = 0x30, FF_SCRIPT = 0x40,
    FF_DECORATIVE = 0x50,
};
enum : Byte { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2, OEM_CHARSET = 255 };

struct TLogPen {
    Cardinal lopnStyle = PS_SOLID;
    TPoint lopnWidth{1, 0};  // X is the width
    TColorRef lopnColor = 0;
};

struct TLogBrush {
    Cardinal lbStyle = BS_SOLID;
    TColorRef lbColor = 0;
    Cardinal lbHatch = 0;  // the hatch style; for BS_PATTERN the bitmap handle
};

struct TLogFont {
    Integer lfHeight = 0;  // < 0: character height in pixels; > 0: cell height; 0: the default
    Integer lfWidth = 0;
    Integer lfEscapement = 0;
    Integer lfOrientation = 0;
    Integer lfWeight = FW_NORMAL;
    Byte lfItalic = 0;
    Byte lfUnderline = 0;
    Byte lfStrikeOut = 0;
    Byte lfCharSet = DEFAULT_CHARSET;
    Byte lfOutPrecision = 0;
    Byte lfClipPrecision = 0;
    Byte lfQuality = 0;
    Byte lfPitchAndFamily = DEFAULT_PITCH;
    char lfFaceName[32] = {};
};

struct TTextMetric {
    Integer tmHeight = 0;
    Integer tmAscent = 0;
    Integer tmDescent = 0;
    Integer tmInternalLeading = 0;
    Integer tmExternalLeading = 0;
    Integer tmAveCharWidth = 0;
    Integer tmMaxCharWidth = 0;
    Integer tmWeight = 0;
    Byte tmItalic = 0;
    Byte tmUnderlined = 0;
    Byte tmStruckOut = 0;
    Byte tmPitchAndFamily = 0;  // TMPF_FIXED_PITCH (1) set for a variable-pitch font, as the library has it
    Byte tmCharSet = 0;
};

struct TPaletteEntry {
    Byte peRed = 0;
    Byte peGreen = 0;
    Byte peBlue = 0;
    Byte peFlags = 0;
};

struct TIconInfo {
    bool fIcon = true;
    Cardinal xHotspot = 0;
    Cardinal yHotspot = 0;
    HBITMAP hbmMask = 0;   // 0: no mask
    HBITMAP hbmColor = 0;  // the picture
};

// ---------------------------------------------------------------------------------------------
// Objects and handles

enum class TGdiKind : Byte { Font, Pen, Brush, Bitmap, Icon, Palette, Region, DC, Metafile, Memory };
const char* GdiKindName(TGdiKind Kind);

// The kind of a live handle; EInvalidGraphicOperation for anything else.
TGdiKind GetObjectKind(HGDIOBJ H);
bool IsLiveHandle(THandle H) noexcept;
bool IsLiveHandle(THandle H, TGdiKind Kind) noexcept;

enum : Integer {
    WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4,
    NULL_BRUSH = 5, HOLLOW_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8,
    OEM_FIXED_FONT = 10, ANSI_FIXED_FONT = 11, ANSI_VAR_FONT = 12, SYSTEM_FONT = 13,
    DEVICE_DEFAULT_FONT = 14, DEFAULT_PALETTE = 15, SYSTEM_FIXED_FONT = 16, DEFAULT_GUI_FONT = 17,
};
// Stock objects live for the whole run; deleting one does nothing.
HGDIOBJ GetStockObject(Integer Index);
// Makes a font, pen, brush, bitmap or palette a stock object of the whole run (the theme's brushes).
void MakeStockObject(HGDIOBJ H);

HPEN CreatePen(Cardinal Style, Integer Width, TColorRef Color);
HPEN CreatePenIndirect(const TLogPen& LogPen);
HBRUSH CreateSolidBrush(TColorRef Color);
HBRUSH CreateHatchBrush(Cardinal Hatch, TColorRef Color);
HBRUSH CreatePatternBrush(HBITMAP Bitmap);  // copies the bitmap's pixels
HBRUSH CreateBrushIndirect(const TLogBrush& LogBrush);
HFONT CreateFontIndirect(const TLogFont& LogFont);
// A bitmap of 32-bit pixels, white; BitsPerPixel is remembered (1 is a monochrome bitmap).
HBITMAP CreateBitmap(Integer Width, Integer Height, Cardinal Planes = 1, Cardinal BitsPerPixel = 32);
HBITMAP CreateCompatibleBitmap(HDC DC, Integer Width, Integer Height);
// A bitmap or icon made of S, which it takes over (and frees).
HBITMAP CreateBitmapFromSurface(TSurface* S, Cardinal BitsPerPixel = 32);
HICON CreateIconFromSurface(TSurface* S);
HPALETTE CreatePalette(const std::vector<TPaletteEntry>& Entries);
HICON CreateIconIndirect(const TIconInfo& Info);  // copies the bitmaps
HICON CopyIcon(HICON Icon);
bool DestroyIcon(HICON Icon);
HRGN CreateRectRgn(Integer Left, Integer Top, Integer Right, Integer Bottom);
HRGN CreateRectRgnIndirect(const TRect& R);
HENHMETAFILE CreateMetafileHandle(const std::string& Records);
HENHMETAFILE CopyMetafileHandle(HENHMETAFILE H);
bool DeleteMetafileHandle(HENHMETAFILE H);

// Frees a font, pen, brush, bitmap, palette or region. False for an object selected into a
// device context (it stays alive) and for a stock object; EInvalidGraphicOperation for a handle
// that is no live object of those kinds.
bool DeleteObject(HGDIOBJ H);

// Frees the object now, or, while it is selected into a device context, as soon as it is not.
void DeleteObjectWhenFree(HGDIOBJ H);

// The object's description: for a font, pen and brush their logical record, for a bitmap its size.
TLogFont GetFontInfo(HFONT H);
TLogPen GetPenInfo(HPEN H);
TLogBrush GetBrushInfo(HBRUSH H);
struct TBitmapInfoRecord {
    Integer bmWidth = 0;
    Integer bmHeight = 0;
    Cardinal bmBitsPixel = 32;
};
TBitmapInfoRecord GetBitmapInfo(HBITMAP H);
TSurface* BitmapSurface(HBITMAP H);            // the bitmap's pixels, owned by the bitmap
TIconInfo GetIconInfo(HICON H);               // new bitmaps, which the caller deletes
TSurface* IconSurface(HICON H);                // the icon's picture with alpha, owned by the icon
std::vector<TPaletteEntry> GetPaletteEntries(HPALETTE H);
const std::string& MetafileRecords(HENHMETAFILE H);

// Regions
enum : Integer { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
enum : Integer { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
Integer CombineRgn(HRGN Dest, HRGN Src1, HRGN Src2, Integer Mode);
Integer GetRgnBox(HRGN H, TRect& R);
bool PtInRegion(HRGN H, Integer X, Integer Y);
const TRegionData& RegionData(HRGN H);

// ---------------------------------------------------------------------------------------------
// Device contexts

// A device context drawing into S: logical (0,0) is Origin in the surface; drawing is clipped to
// Clip (surface coordinates). The surface is not owned and must outlive the context.
HDC CreateSurfaceDC(TSurface* S, TPoint Origin, const TRegionData& Clip);
void SetSurfaceDCClip(HDC DC, TPoint Origin, const TRegionData& Clip);
// A memory context: it draws into the bitmap selected into it (a 1x1 bitmap at first).
HDC CreateCompatibleDC(HDC DC);
bool DeleteDC(HDC DC);  // false for a handle that is no live DC
TSurface* DCSurface(HDC DC);  // where it draws now
TPoint DCOrigin(HDC DC);

// Selects a font, pen, brush, bitmap (memory contexts only) or region (as the clip, copied) and
// gives back the one selected before (for a region: its complexity).
HGDIOBJ SelectObject(HDC DC, HGDIOBJ H);
HGDIOBJ GetCurrentObject(HDC DC, TGdiKind Kind);
HPALETTE SelectPalette(HDC DC, HPALETTE Palette, bool ForceBackground);
Cardinal RealizePalette(HDC DC);
Integer SaveDC(HDC DC);
bool RestoreDC(HDC DC, Integer Saved);  // Saved < 0: relative to the latest

// Clipping, in logical coordinates of the context.
Integer SelectClipRgn(HDC DC, HRGN Region);  // 0: the whole drawing area of the context
Integer IntersectClipRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom);
Integer ExcludeClipRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom);
Integer GetClipBox(HDC DC, TRect& R);

// Mix modes of the pen (and of brush fills).
enum : Integer {
    R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4, R2_MASKPENNOT = 5,
    R2_NOT = 6, R2_XORPEN = 7, R2_NOTMASKPEN = 8, R2_MASKPEN = 9, R2_NOTXORPEN = 10, R2_NOP = 11,
    R2_MERGENOTPEN = 12, R2_COPYPEN = 13, R2_MERGEPENNOT = 14, R2_MERGEPEN = 15, R2_WHITE = 16,
};
enum : Integer { TRANSPARENT = 1, OPAQUE = 2 };
enum : Cardinal { TA_LEFT = 0, TA_TOP = 0, TA_UPDATECP = 1, TA_RIGHT = 2, TA_CENTER = 6, TA_BOTTOM = 8, TA_BASELINE = 24 };

TColorRef SetTextColor(HDC DC, TColorRef Color);
TColorRef GetTextColor(HDC DC);
TColorRef SetBkColor(HDC DC, TColorRef Color);
TColorRef GetBkColor(HDC DC);
Integer SetBkMode(HDC DC, Integer Mode);
Integer GetBkMode(HDC DC);
Integer SetROP2(HDC DC, Integer Mode);
Integer GetROP2(HDC DC);
Cardinal SetTextAlign(HDC DC, Cardinal Align);
Cardinal GetTextAlign(HDC DC);
bool SetBrushOrgEx(HDC DC, Integer X, Integer Y, TPoint* Old = nullptr);

// Drawing. Coordinates are logical; right and bottom edges are exclusive, as the library draws.
bool MoveToEx(HDC DC, Integer X, Integer Y, TPoint* Old = nullptr);
bool GetCurrentPositionEx(HDC DC, TPoint& P);
bool LineTo(HDC DC, Integer X, Integer Y);  // the end point itself is not drawn
bool Polyline(HDC DC, const TPoint* Points, Integer Count);
bool Polygon(HDC DC, const TPoint* Points, Integer Count);
bool Rectangle(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom);
bool RoundRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom, Integer W, Integer H);
bool Ellipse(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom);
// Arcs run counter-clockwise from the ray through (X3,Y3) to the ray through (X4,Y4).
bool Arc(HDC DC, Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4);
bool Chord(HDC DC, Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4);
bool Pie(HDC DC, Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4);
Integer FillRect(HDC DC, const TRect& R, HBRUSH Brush);
Integer FrameRect(HDC DC, const TRect& R, HBRUSH Brush);
bool DrawFocusRect(HDC DC, const TRect& R);  // a dotted frame drawn by inverting, so twice removes it
bool InvertRect(HDC DC, const TRect& R);
bool PatBlt(HDC DC, Integer X, Integer Y, Integer W, Integer H, Cardinal Rop);
enum : Cardinal { FLOODFILLBORDER = 0, FLOODFILLSURFACE = 1 };
bool ExtFloodFill(HDC DC, Integer X, Integer Y, TColorRef Color, Cardinal Type);
TColorRef GetPixel(HDC DC, Integer X, Integer Y);  // CLR_INVALID outside the drawing area
TColorRef SetPixel(HDC DC, Integer X, Integer Y, TColorRef Color);
inline constexpr TColorRef CLR_INVALID = 0xFFFFFFFF;

// Raster operations of BitBlt and StretchBlt (any of the 256 ternary operations works).
enum : Cardinal {
    SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6, SRCINVERT = 0x00660046,
    SRCERASE = 0x00440328, NOTSRCCOPY = 0x00330008, NOTSRCERASE = 0x001100A6, MERGECOPY = 0x00C000CA,
    MERGEPAINT = 0x00BB0226, PATCOPY = 0x00F00021, PATPAINT = 0x00FB0A09, PATINVERT = 0x005A0049,
    DSTINVERT = 0x00550009, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062,
};
bool BitBlt(HDC Dest, Integer X, Integer Y, Integer W, Integer H, HDC Src, Integer XSrc, Integer YSrc, Cardinal Rop);
bool StretchBlt(HDC Dest, Integer X, Integer Y, Integer W, Integer H, HDC Src, Integer XSrc, Integer YSrc,
                Integer WSrc, Integer HSrc, Cardinal Rop);
// Draws Src's part with its alpha over the context (icons, transparent bitmaps).
void AlphaDrawSurface(HDC Dest, const TRect& DestRect, const TSurface* Src, const TRect& SrcRect);
enum : Cardinal { DI_MASK = 1, DI_IMAGE = 2, DI_NORMAL = 3 };
bool DrawIcon(HDC DC, Integer X, Integer Y, HICON Icon);
bool DrawIconEx(HDC DC, Integer X, Integer Y, HICON Icon, Integer W, Integer H, Cardinal Flags = DI_NORMAL);

// Text (UTF-8). TextOut draws at the text alignment's reference point; an opaque background
// fills the text's cell with the background colour.
bool TextOut(HDC DC, Integer X, Integer Y, std::string_view Text);
enum : Cardinal { ETO_OPAQUE = 2, ETO_CLIPPED = 4 };
bool ExtTextOut(HDC DC, Integer X, Integer Y, Cardinal Options, const TRect* R, std::string_view Text);
bool GetTextExtentPoint32(HDC DC, std::string_view Text, TSize& Size);
bool GetTextMetrics(HDC DC, TTextMetric& Metrics);
String GetTextFace(HDC DC);
enum : Cardinal {
    DT_TOP = 0, DT_LEFT = 0, DT_CENTER = 1, DT_RIGHT = 2, DT_VCENTER = 4, DT_BOTTOM = 8,
    DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800, DT_END_ELLIPSIS = 0x8000,
};
// Text laid out in R by Format; '&' marks the next character as the accelerator (underlined)
// unless DT_NOPREFIX. Gives the height of the text; with DT_CALCRECT only measures, into R.
Integer DrawText(HDC DC, std::string_view Text, TRect& R, Cardinal Format);

// Device capabilities
enum : Integer { HORZRES = 8, VERTRES = 10, BITSPIXEL = 12, PLANES = 14, LOGPIXELSX = 88, LOGPIXELSY = 90 };
Integer GetDeviceCaps(HDC DC, Integer Index);

// ---------------------------------------------------------------------------------------------
// The font table: face names resolved to the DejaVu files

struct TFontFaceInfo {
    String FaceName;  // the DejaVu face that is used
    String FileName;  // the file it is loaded from
    bool FixedPitch = false;
    bool Bold = false;       // from the bold file
    bool Italic = false;     // drawn with a slant
};
// The face that draws LogFont: an installed DejaVu face by name; any other name by pitch and family.
TFontFaceInfo ResolveFontFace(const TLogFont& LogFont);
// The face names of the table, for the screen's font list.
const std::vector<String>& InstalledFontFaces();
// Pixel height of the character cell of LogFont's size.
TTextMetric FontMetrics(const TLogFont& LogFont);
TSize FontTextExtent(const TLogFont& LogFont, std::string_view Text);

// ---------------------------------------------------------------------------------------------
// Global memory (clipboard data)

enum : Cardinal { GMEM_FIXED = 0, GMEM_MOVEABLE = 2, GMEM_ZEROINIT = 0x40, GHND = 0x42 };
// The largest block: 256 MB (EOutOfResources beyond).
inline constexpr std::size_t MaxGlobalSize = std::size_t(1) << 28;
HGLOBAL GlobalAlloc(Cardinal Flags, std::size_t Size);  // always zero-filled
// The block's memory, registered as library memory while it is locked; nullptr for a handle that
// is no live block.
void* GlobalLock(HGLOBAL H);
bool GlobalUnlock(HGLOBAL H);  // false once no lock is left
std::size_t GlobalSize(HGLOBAL H);  // 0 for a handle that is no live block
HGLOBAL GlobalFree(HGLOBAL H);  // 0 on success, H itself when it is no live block or still locked
