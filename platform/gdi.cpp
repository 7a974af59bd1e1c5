/*
 * Implements device contexts, drawing objects, text and global memory in software on cairo image
 * surfaces, with FreeType rendering the glyphs. Objects live in one handle table that checks kinds
 * and counts how many contexts hold each. A drawing call looks up its context, turns logical into
 * surface coordinates, cuts the result to the context's cached clip and writes premultiplied
 * pixels directly or through a coverage mask. Direct access to pixels has to be framed by cairo's
 * flush before and mark-dirty after. A shared recursive lock protects the table and the caches.
 */
#include "platform/gdi.h"

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <tuple>
#include <unordered_map>

#include "platform/rtlconsts.h"
#include "platform/system.h"

// ---------------------------------------------------------------------------------------------
// One lock for the whole layer: the handle table, the font caches and FreeType are shared by
// every thread that draws. Every entry point takes it (it is recursive: they call each other).

namespace {
// Allocated and not destroyed, so code that still draws during static destruction finds a working
// lock. The language makes the first call safe between threads.
std::recursive_mutex& GdiMutex() {
    static std::recursive_mutex* M = new std::recursive_mutex;  // lives to the end of the run
    return *M;
}
// Holds the lock for the enclosing scope, so an exception thrown by a check releases it as well.
struct TGdiGuard {
    std::lock_guard<std::recursive_mutex> Lock{GdiMutex()};
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// Surfaces

class TSurface {
public:
    // The cairo image is freed by FreeSurface, not by a destructor. Width and Height repeat the
    // image's size and must change together with it.
    cairo_surface_t* Cairo = nullptr;
    Integer Width = 0;
    Integer Height = 0;
};

namespace {

using Pixel = std::uint32_t;  // $AARRGGBB, premultiplied

constexpr Pixel OpaqueWhite = 0xFFFFFFFF;

// A TColorRef keeps red in its low byte while a pixel keeps it in bits 16 to 23: 0x0000FF, pure
// red, becomes 0xFFFF0000. The result is fully opaque.
Pixel ToPixel(TColorRef C) noexcept {
    return 0xFF000000u | (Pixel(GetRValue(C)) << 16) | (Pixel(GetGValue(C)) << 8) | GetBValue(C);
}

// Undoes the premultiplication with rounding: alpha 128 and a stored red of 64 give (64 * 255 +
// 64) / 128 = 128. Alpha 0 is left out to avoid dividing by zero, and the cap at 255 covers a
// channel larger than its alpha.
TColorRef ToColor(Pixel P) noexcept {
    const unsigned A = P >> 24;
    unsigned R = (P >> 16) & 0xFF, G = (P >> 8) & 0xFF, B = P & 0xFF;
    if (A != 0xFF && A != 0) {
        R = std::min(255u, (R * 255 + A / 2) / A);
        G = std::min(255u, (G * 255 + A / 2) / A);
        B = std::min(255u, (B * 255 + A / 2) / A);
    }
    return RGB(Byte(R), Byte(G), Byte(B));
}

// The product is taken in 64 bits so that two large sides cannot wrap round and pass the test. A
// side of zero is allowed.
void CheckSurfaceSize(Integer Width, Integer Height) {
    if (Width < 0 || Height < 0 || Width > MaxSurfaceSide || Height > MaxSurfaceSide ||
        Int64(Width) * Height > MaxSurfacePixels)
        throw EOutOfResources(Fmt(rtl::SSurfaceSize, {IntToStr(Width), IntToStr(Height)}));
}

// On failure cairo hands back an error surface instead of null. It has to be tested by status and
// destroyed like a real one.
cairo_surface_t* NewCairoSurface(Integer Width, Integer Height) {
    cairo_surface_t* S = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height);
    if (cairo_surface_status(S) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(S);
        throw EOutOfResources(Fmt(rtl::SSurfaceSize, {IntToStr(Width), IntToStr(Height)}));
    }
    return S;
}

// Steps by cairo's stride, which may be larger than four times the width. Y is not checked here,
// so callers clip first.
Pixel* Row(const TSurface* S, Integer Y) {
    return reinterpret_cast<Pixel*>(cairo_image_surface_get_data(S->Cairo) +
                                    std::ptrdiff_t(Y) * cairo_image_surface_get_stride(S->Cairo));
}

TRect SurfaceRect(const TSurface* S) { return {0, 0, S->Width, S->Height}; }

void CheckSurface(const TSurface* S) {
    if (!S) throw EInvalidGraphicOperation(String(rtl::SNoSurface));
}

// Writes every pixel of R (already inside the surface).
void FillPixels(TSurface* S, const TRect& R, Pixel P) {
    for (Integer Y = R.Top; Y < R.Bottom; ++Y) std::fill(Row(S, Y) + R.Left, Row(S, Y) + R.Right, P);
}

// The write callback for cairo's PNG encoder: each piece it delivers is appended to the string
// passed as the closure.
cairo_status_t AppendBytes(void* Closure, const unsigned char* Data, unsigned int Length) {
    static_cast<std::string*>(Closure)->append(reinterpret_cast<const char*>(Data), Length);
    return CAIRO_STATUS_SUCCESS;
}

// A reading position in a string it does not own. The string must outlive the load.
struct TByteReader {
    const std::string* Bytes;
    std::size_t Pos = 0;
};

// Comparing the remaining bytes with Length, instead of adding Length to Pos, cannot overflow
// because Pos does not pass the size. A short rest is a read error, so a truncated file fails
// instead of being padded.
cairo_status_t ReadBytes(void* Closure, unsigned char* Data, unsigned int Length) {
    auto* R = static_cast<TByteReader*>(Closure);
    if (R->Bytes->size() - R->Pos < Length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(Data, R->Bytes->data() + R->Pos, Length);
    R->Pos += Length;
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// The new surface starts opaque white and belongs to the caller, who gives it to FreeSurface or to
// an object that owns it, such as a bitmap or an icon.
TSurface* CreateSurface(Integer Width, Integer Height) {
    const TGdiGuard Guard;
    CheckSurfaceSize(Width, Height);
    auto S = std::make_unique<TSurface>();
    S->Cairo = NewCairoSurface(Width, Height);
    S->Width = Width;
    S->Height = Height;
    FillPixels(S.get(), SurfaceRect(S.get()), OpaqueWhite);
    cairo_surface_mark_dirty(S->Cairo);
    return S.release();
}

// Null is accepted, which TSurfaceOwner relies on when it was never given a surface.
void FreeSurface(TSurface* S) {
    const TGdiGuard Guard;
    if (!S) return;
    cairo_surface_destroy(S->Cairo);
    delete S;
}

// Swaps the image inside the same TSurface, so bitmaps and contexts that point to it stay valid.
// The new image is allocated before the old one is touched, and a failed allocation leaves the
// surface as it was. The common top-left part is kept and the rest is white.
void ResizeSurface(TSurface* S, Integer Width, Integer Height) {
    const TGdiGuard Guard;
    CheckSurface(S);
    if (Width == S->Width && Height == S->Height) return;
    CheckSurfaceSize(Width, Height);
    cairo_surface_t* New = NewCairoSurface(Width, Height);
    cairo_surface_flush(S->Cairo);
    TSurface Fresh{New, Width, Height};
    FillPixels(&Fresh, SurfaceRect(&Fresh), OpaqueWhite);
    const Integer W = std::min(Width, S->Width), H = std::min(Height, S->Height);
    for (Integer Y = 0; Y < H; ++Y) std::memcpy(Row(&Fresh, Y), Row(S, Y), std::size_t(W) * sizeof(Pixel));
    cairo_surface_mark_dirty(New);
    cairo_surface_destroy(S->Cairo);
    S->Cairo = New;
    S->Width = Width;
    S->Height = Height;
}

TSize SurfaceSize(const TSurface* S) {
    const TGdiGuard Guard;
    CheckSurface(S);
    return {S->Width, S->Height};
}

// A position outside the surface reads as 0, the same value as black. Callers that must tell the
// two apart have to test the bounds themselves.
TColorRef SurfacePixel(const TSurface* S, Integer X, Integer Y) {
    const TGdiGuard Guard;
    CheckSurface(S);
    if (!PtInRect(SurfaceRect(S), {X, Y})) return 0;
    cairo_surface_flush(S->Cairo);
    return ToColor(Row(S, Y)[X]);
}

// Shows the frame that direct pixel writes need: flush so that cairo's pending drawing is in
// memory, write, then mark dirty so that cairo drops what it has cached.
void SetSurfacePixel(TSurface* S, Integer X, Integer Y, TColorRef Color) {
    const TGdiGuard Guard;
    CheckSurface(S);
    if (!PtInRect(SurfaceRect(S), {X, Y})) return;
    cairo_surface_flush(S->Cairo);
    Row(S, Y)[X] = ToPixel(Color);
    cairo_surface_mark_dirty(S->Cairo);
}

Byte SurfaceAlpha(const TSurface* S, Integer X, Integer Y) {
    const TGdiGuard Guard;
    CheckSurface(S);
    if (!PtInRect(SurfaceRect(S), {X, Y})) return 0;
    cairo_surface_flush(S->Cairo);
    return Byte(Row(S, Y)[X] >> 24);
}

// Takes surface coordinates and knows nothing of a context's clip. Callers with a context, such as
// ExtTextOut, pass rectangles that are already clipped.
void FillSurface(TSurface* S, const TRect& R, TColorRef Color) {
    const TGdiGuard Guard;
    CheckSurface(S);
    const TRect Part = IntersectRect(R, SurfaceRect(S));
    if (IsRectEmpty(Part)) return;
    cairo_surface_flush(S->Cairo);
    FillPixels(S, Part, ToPixel(Color));
    cairo_surface_mark_dirty(S->Cairo);
}

void CopySurface(TSurface* Dest, TPoint DestPos, const TSurface* Src, const TRect& SrcRect,
                 const TRegionData* Clip) {
    CheckSurface(Dest);
    CheckSurface(Src);
    const TRect From = IntersectRect(SrcRect, SurfaceRect(Src));
    if (IsRectEmpty(From)) return;
    // The offset comes from the rectangle before clipping, so cutting its left or top side does
    // not shift the picture. With SrcRect.Left at -5 and a target of 10 the offset is 15, and
    // source column 0 lands on column 15 as it should.
    const Integer DX = DestPos.X - SrcRect.Left, DY = DestPos.Y - SrcRect.Top;
    // The area is the readable source moved to the target, then cut to the target surface and the
    // optional clip. Each rectangle left in it therefore has source pixels behind it, and the raw
    // row copies stay in bounds.
    TRegionData Area(OffsetRect(From, DX, DY));
    Area.Intersect(SurfaceRect(Dest));
    if (Clip) Area.Intersect(*Clip);
    if (Area.IsEmpty()) return;
    cairo_surface_flush(Src->Cairo);
    cairo_surface_flush(Dest->Cairo);
    const bool Same = Dest == Src;
    std::vector<Pixel> Copy;
    if (Same) {  // overlapping parts of one surface: read from a copy
        Copy.resize(std::size_t(From.Width()) * From.Height());
        for (Integer Y = From.Top; Y < From.Bottom; ++Y)
            std::memcpy(&Copy[std::size_t(Y - From.Top) * From.Width()], Row(Src, Y) + From.Left,
                        std::size_t(From.Width()) * sizeof(Pixel));
    }
    for (const TRect& R : Area.Rects())
        for (Integer Y = R.Top; Y < R.Bottom; ++Y) {
            // Goes back from target to source by taking off DX and DY. In the copy, which holds
            // just the From rectangle, its left and top come off as well.
            const Pixel* From_ = Same ? &Copy[std::size_t(Y - DY - From.Top) * From.Width() + (R.Left - DX - From.Left)]
                                      : Row(Src, Y - DY) + (R.Left - DX);
            std::memmove(Row(Dest, Y) + R.Left, From_, std::size_t(R.Width()) * sizeof(Pixel));
        }
    cairo_surface_mark_dirty(Dest->Cairo);
}

// The whole surface is encoded directly. A part is first cut to the surface and copied to a
// temporary one, alpha included, as cairo writes complete images.
std::string SurfaceToPNG(const TSurface* S, const TRect* Part) {
    const TGdiGuard Guard;
    CheckSurface(S);
    std::string Bytes;
    cairo_surface_flush(S->Cairo);
    if (Part && !(*Part == SurfaceRect(S))) {
        const TRect R = IntersectRect(*Part, SurfaceRect(S));
        TSurface* Sub = CreateSurface(R.Width(), R.Height());
        CopySurface(Sub, {0, 0}, S, R);
        cairo_surface_write_to_png_stream(Sub->Cairo, AppendBytes, &Bytes);
        FreeSurface(Sub);
    } else {
        cairo_surface_write_to_png_stream(S->Cairo, AppendBytes, &Bytes);
    }
    return Bytes;
}

void SaveSurfaceToPNG(const TSurface* S, const String& FileName) {
    const TGdiGuard Guard;
    const std::string Bytes = SurfaceToPNG(S);
    std::ofstream Out(FileName, std::ios::binary | std::ios::trunc);
    Out.write(Bytes.data(), std::streamsize(Bytes.size()));
    // One test after writing catches a file that could not be opened as well as a failed write,
    // since either leaves the stream in a failed state.
    if (!Out) throw EInvalidGraphicOperation(Fmt(rtl::SPNGWriteError, {FileName, "the file cannot be written"}));
}

// Checks the signature and the size in the header before it decodes, then repaints the result into
// a surface of the layer's own pixel format. The caller owns the returned surface.
TSurface* SurfaceFromPNG(const std::string& Bytes) {
    const TGdiGuard Guard;
    static constexpr unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (Bytes.size() < 8 || std::memcmp(Bytes.data(), Signature, 8) != 0)
        throw EInvalidGraphic(Fmt(rtl::SInvalidPNG, {"no PNG signature"}));
    // The header's dimensions are checked before cairo allocates anything for them.
    if (Bytes.size() < 24) throw EInvalidGraphic(Fmt(rtl::SInvalidPNG, {String(rtl::SImageTruncated)}));
    // PNG stores its numbers with the high byte first.
    auto Big = [&](std::size_t At) {
        return (Cardinal(Byte(Bytes[At])) << 24) | (Cardinal(Byte(Bytes[At + 1])) << 16) |
               (Cardinal(Byte(Bytes[At + 2])) << 8) | Byte(Bytes[At + 3]);
    };
    // Eight bytes of signature, four of chunk length and four of chunk type come before the width
    // at 16 and the height at 20. That is why at least 24 bytes were asked for.
    const Cardinal W = Big(16), H = Big(20);
    // The last condition ties the claimed size to the data: a file of 100 bytes can describe at
    // most 100 * 1032 * 8 = 825600 pixels. A tiny file with a huge header is turned down before
    // memory is reserved for it.
    if (W == 0 || H == 0 || W > Cardinal(MaxSurfaceSide) || H > Cardinal(MaxSurfaceSide) ||
        // Deflate packs at most about 1032 bytes into one, and a byte holds at most 8 pixels.
        Int64(W) * H > MaxSurfacePixels || Int64(W) * H > Int64(Bytes.size()) * 1032 * 8)
        throw EInvalidGraphic(Fmt(rtl::SInvalidPNG, {Fmt("dimensions %s x %s", {IntToStr(W), IntToStr(H)})}));
    TByteReader Reader{&Bytes};
    cairo_surface_t* Loaded = cairo_image_surface_create_from_png_stream(ReadBytes, &Reader);
    if (cairo_surface_status(Loaded) != CAIRO_STATUS_SUCCESS) {
        // The reason is read before the error surface is destroyed.
        const String Why = cairo_status_to_string(cairo_surface_status(Loaded));
        cairo_surface_destroy(Loaded);
        throw EInvalidGraphic(Fmt(rtl::SInvalidPNG, {Why}));
    }
    const Integer LW = cairo_image_surface_get_width(Loaded), LH = cairo_image_surface_get_height(Loaded);
    auto S = std::make_unique<TSurface>();
    // Cairo picks the loaded image's format from the file, while Row expects 32-bit ARGB. Painting
    // into a new surface brings all files to that format, and the SOURCE operator copies alpha as
    // it is instead of blending.
    S->Cairo = NewCairoSurface(LW, LH);
    S->Width = LW;
    S->Height = LH;
    cairo_t* Cr = cairo_create(S->Cairo);
    cairo_set_operator(Cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(Cr, Loaded, 0, 0);
    cairo_paint(Cr);
    cairo_destroy(Cr);
    cairo_surface_destroy(Loaded);
    cairo_surface_flush(S->Cairo);
    return S.release();
}

// Hands out a pointer for direct access, flushed beforehand. After writing through it the caller
// must call SurfaceChanged. The pointer ends with the next ResizeSurface or FreeSurface.
Byte* SurfaceRow(TSurface* S, Integer Y) {
    const TGdiGuard Guard;
    CheckSurface(S);
    if (Y < 0 || Y >= S->Height) throw ERangeError(Fmt(rtl::SSurfaceRow, {IntToStr(Y)}));
    cairo_surface_flush(S->Cairo);
    return reinterpret_cast<Byte*>(Row(S, Y));
}

// Casts the const away to share the checks of the other overload. The caller gets back a pointer
// that is const again.
const Byte* SurfaceRow(const TSurface* S, Integer Y) {
    const TGdiGuard Guard;
    return SurfaceRow(const_cast<TSurface*>(S), Y);
}

// The distance between rows in bytes, to be used in place of width times four when walking from
// one row to the next.
Integer SurfaceStride(const TSurface* S) {
    const TGdiGuard Guard;
    CheckSurface(S);
    return cairo_image_surface_get_stride(S->Cairo);
}

void SurfaceChanged(TSurface* S) {
    const TGdiGuard Guard;
    CheckSurface(S);
    cairo_surface_mark_dirty(S->Cairo);
}

// Puts the picture on a white ground and makes it opaque. As the channels are premultiplied, white
// adds just 255 - alpha: half-transparent black with alpha 128 becomes 0xFF7F7F7F. A channel is at
// most its alpha, so the sum stays within 255.
void FlattenSurface(TSurface* S) {
    const TGdiGuard Guard;
    CheckSurface(S);
    cairo_surface_flush(S->Cairo);
    for (Integer Y = 0; Y < S->Height; ++Y)
        for (Pixel& P : std::span<Pixel>(Row(S, Y), std::size_t(S->Width))) {
            const unsigned A = P >> 24, Rest = 255 - A;
            if (A == 255) continue;
            auto Over = [&](unsigned Shift) { return ((P >> Shift) & 0xFF) + Rest; };  // premultiplied over white
            P = 0xFF000000u | (Over(16) << 16) | (Over(8) << 8) | Over(0);
        }
    cairo_surface_mark_dirty(S->Cairo);
}

// ---------------------------------------------------------------------------------------------
// The handle table

namespace {

// The base of all that a handle can stand for. The destructor is virtual because the table frees
// objects through pointers to this type.
struct TGdiObject {
    explicit TGdiObject(TGdiKind K) : Kind(K) {}
    virtual ~TGdiObject() = default;
    TGdiKind Kind;
    // Grows with each state that refers to the object, so one pen in a context and in two saved
    // states of it counts three. DeleteObject refuses while this is above zero.
    Integer Selected = 0;  // device contexts (and their saved states) holding it
    bool Stock = false;
    // Set by DeleteObjectWhenFree. Deselect then removes the object when its last holder lets go.
    bool DeleteWhenFree = false;
};

struct TPenObject : TGdiObject {
    // StaticKind links the C++ type to the stored kind, so the typed Get can check a handle before
    // it casts. The other object types follow the same pattern.
    static constexpr TGdiKind StaticKind = TGdiKind::Pen;
    TPenObject() : TGdiObject(StaticKind) {}
    TLogPen Log;
};

// Frees the surface together with the object that contains it. Copying is forbidden because two
// owners would free the same surface twice.
struct TSurfaceOwner {
    TSurface* Surface = nullptr;
    TSurfaceOwner() = default;
    TSurfaceOwner(const TSurfaceOwner&) = delete;
    TSurfaceOwner& operator=(const TSurfaceOwner&) = delete;
    ~TSurfaceOwner() { FreeSurface(Surface); }
};

struct TBrushObject : TGdiObject {
    static constexpr TGdiKind StaticKind = TGdiKind::Brush;
    TBrushObject() : TGdiObject(StaticKind) {}
    TLogBrush Log;
    // The brush has its own copy, so the bitmap it came from may be changed or deleted without
    // effect on the brush.
    TSurfaceOwner Pattern;  // BS_PATTERN: a copy of the bitmap's pixels
};

class TFontInstance;

// A logical font resolved to the face and size that draw it.
struct TResolvedFont {
    // Not owned: the instances live in the cache inside Resolve. Null means that the font has not
    // been resolved yet.
    TFontInstance* Instance = nullptr;
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    Integer Weight = 0;
};

struct TFontObject : TGdiObject {
    static constexpr TGdiKind StaticKind = TGdiKind::Font;
    TFontObject() : TGdiObject(StaticKind) {}
    TLogFont Log;
    TResolvedFont Resolved;  // found on first use; font instances live for the whole run
};

struct TBitmapObject : TGdiObject {
    static constexpr TGdiKind StaticKind = TGdiKind::Bitmap;
    TBitmapObject() : TGdiObject(StaticKind) {}
    TSurfaceOwner Pixels;
    // Reported to callers and passed on by CreateCompatibleBitmap. The pixels themselves are
    // 32-bit whatever it says.
    Cardinal BitsPerPixel = 32;
};

struct TIconObject : TGdiObject {
    static constexpr TGdiKind StaticKind = TGdiKind::Icon;
    TIconObject() : TGdiObject(StaticKind) {}
    TSurfaceOwner Picture;  // with alpha
    bool IsIcon = true;
    Cardinal HotX = 0, HotY = 0;
};

struct TPaletteObject : TGdiObject {
    static constexpr TGdiKind StaticKind = TGdiKind::Palette;
    TPaletteObject() : TGdiObject(StaticKind) {}
    std::vector<TPaletteEntry> Entries;
};

struct TRegionObject : TGdiObject {
    static constexpr TGdiKind StaticKind = TGdiKind::Region;
    TRegionObject() : TGdiObject(StaticKind) {}
    TRegionData Data;
};

struct TMetafileObject : TGdiObject {
    static constexpr TGdiKind StaticKind = TGdiKind::Metafile;
    TMetafileObject() : TGdiObject(StaticKind) {}
    std::string Records;
};

struct TMemoryObject : TGdiObject {
    static constexpr TGdiKind StaticKind = TGdiKind::Memory;
    TMemoryObject() : TGdiObject(StaticKind) {}
    std::vector<Byte> Data;
    // Counts nested GlobalLock calls. The block is registered at the first and unregistered at the
    // last.
    Integer Locks = 0;
    TRegisteredBlock Registration;  // while locked
};

// What a device context draws with; SaveDC keeps copies.
struct TDCState {
    // Each nonzero handle in a state counts once in the Selected field of its object. Copying or
    // dropping a state therefore has to go with SelectState or DeselectState.
    HFONT Font = 0;
    HPEN Pen = 0;
    HBRUSH Brush = 0;
    HPALETTE Palette = 0;
    TColorRef TextColor = 0;
    TColorRef BkColor = 0xFFFFFF;
    Integer BkMode = OPAQUE;
    Integer Rop2 = R2_COPYPEN;
    Cardinal TextAlign = TA_LEFT | TA_TOP;
    TPoint Pos;
    TPoint BrushOrg;
    // Tells no selected clip, where drawing is limited by the base clip alone, from a selected
    // clip that is empty and lets nothing through.
    bool HasUserClip = false;
    TRegionData UserClip;  // surface coordinates
};

// A context draws either on a surface lent by the caller or, as a memory context, on the surface
// of its selected bitmap. It owns neither, so deleting the context frees no pixels.
struct TDCObject : TGdiObject {
    static constexpr TGdiKind StaticKind = TGdiKind::DC;
    TDCObject() : TGdiObject(StaticKind) {}
    TSurface* Surface = nullptr;  // a surface DC's surface, or the selected bitmap's
    HBITMAP Bitmap = 0;           // memory contexts
    bool Memory = false;
    // Added to logical coordinates to get surface coordinates. It stays zero in memory contexts,
    // since SetSurfaceDCClip refuses them.
    TPoint Origin;
    TRegionData BaseClip;  // surface coordinates; a memory context uses its whole bitmap
    TDCState State;
    std::vector<TDCState> Saved;
    // The drawing area, worked out once per change of what it depends on.
    Cardinal ClipChanges = 1;  // counts changes of the base or the selected clip
    // Starts at 0 while ClipChanges starts at 1, so the first ClipOf computes the area. The cache
    // is mutable because ClipOf takes a const context.
    mutable Cardinal CachedChanges = 0;
    mutable const TSurface* CachedSurface = nullptr;
    mutable TSize CachedSize;
    mutable TRegionData CachedClip;
};

// Owns all objects and gives out ascending handle numbers. Removing an object does not put its
// number back into use, so an old handle is reported as freed instead of reaching some newer
// object.
class TGdiTable {
public:
    THandle Add(std::unique_ptr<TGdiObject> Object) {
        const THandle H = FNext++;
        FObjects.emplace(H, std::move(Object));
        return H;
    }

    TGdiObject* Find(THandle H) const noexcept {
        const auto It = FObjects.find(H);
        return It == FObjects.end() ? nullptr : It->second.get();
    }

    TGdiObject& Get(THandle H, const char* Expected) const {
        TGdiObject* Object = Find(H);
        // A number in the range already given out belonged to an object that is gone. Any other
        // number was not issued by this table, and the message says which of the two it is.
        if (!Object)
            throw EInvalidGraphicOperation(Fmt(H >= FirstHandle && H < FNext ? rtl::SGdiHandleFreed : rtl::SGdiHandleUnknown,
                                               {Expected, IntToHex(H, 8)}));
        return *Object;
    }

    template <class T>
    T& Get(THandle H) const {
        // The kind is compared before the cast, so a pen handle passed where a font is due raises
        // an error that names both kinds.
        TGdiObject& Object = Get(H, GdiKindName(T::StaticKind));
        if (Object.Kind != T::StaticKind)
            throw EInvalidGraphicOperation(
                Fmt(rtl::SGdiHandleKind, {IntToHex(H, 8), GdiKindName(Object.Kind), GdiKindName(T::StaticKind)}));
        return static_cast<T&>(Object);
    }

    // Erasing the entry runs the object's destructor, which also frees a surface held by a
    // TSurfaceOwner. References to the object end here.
    void Remove(THandle H) { FObjects.erase(H); }

private:
    static constexpr THandle FirstHandle = 0x00010000;
    THandle FNext = FirstHandle;
    std::unordered_map<THandle, std::unique_ptr<TGdiObject>> FObjects;
};

TGdiTable& Table() {
    static TGdiTable* T = new TGdiTable;  // lives to the end of the run, as stock objects do
    return *T;
}

template <class T>
T& Get(THandle H) {
    return Table().Get<T>(H);
}

template <class T>
std::pair<THandle, T*> Issue() {
    // The raw pointer lets the caller fill in the object after the table has taken it over. It
    // stays valid when the table grows, since the table moves the owning pointers and not the
    // objects.
    auto Object = std::make_unique<T>();
    T* Raw = Object.get();
    return {Table().Add(std::move(Object)), Raw};
}

// Clears the field first and copies at most one byte less than its size, so a long name is cut and
// still ends with a zero.
void CopyFaceName(TLogFont& Log, std::string_view Name) {
    std::memset(Log.lfFaceName, 0, sizeof Log.lfFaceName);
    std::memcpy(Log.lfFaceName, Name.data(), std::min(Name.size(), sizeof Log.lfFaceName - 1));
}

// Builds a new object at each call, and GetStockObject keeps the result. The fonts ask for a
// height of -12, which EmPixelsFor reads as an em square of 12 pixels. An unknown index gives 0.
HGDIOBJ MakeStock(Integer Index) {
    auto Pen = [](Cardinal Style, TColorRef Color) { return CreatePen(Style, 1, Color); };
    auto Font = [](std::string_view Face, Byte Pitch) {
        TLogFont Log;
        Log.lfHeight = -12;
        Log.lfPitchAndFamily = Pitch;
        CopyFaceName(Log, Face);
        return CreateFontIndirect(Log);
    };
    switch (Index) {
        case WHITE_BRUSH: return CreateSolidBrush(0xFFFFFF);
        case LTGRAY_BRUSH: return CreateSolidBrush(0xC0C0C0);
        case GRAY_BRUSH: return CreateSolidBrush(0x808080);
        case DKGRAY_BRUSH: return CreateSolidBrush(0x404040);
        case BLACK_BRUSH: return CreateSolidBrush(0);
        case NULL_BRUSH: return CreateBrushIndirect({BS_NULL, 0, 0});
        case WHITE_PEN: return Pen(PS_SOLID, 0xFFFFFF);
        case BLACK_PEN: return Pen(PS_SOLID, 0);
        case NULL_PEN: return Pen(PS_NULL, 0);
        case OEM_FIXED_FONT:
        case ANSI_FIXED_FONT:
        case SYSTEM_FIXED_FONT: return Font("DejaVu Sans Mono", FIXED_PITCH | FF_MODERN);
        case ANSI_VAR_FONT:
        case SYSTEM_FONT:
        case DEVICE_DEFAULT_FONT:
        case DEFAULT_GUI_FONT: return Font("DejaVu Sans", VARIABLE_PITCH | FF_SWISS);
        case DEFAULT_PALETTE: {
            std::vector<TPaletteEntry> Entries;  // the 16 colours every palette starts with
            // These are TColorRef values with red in the low byte, so 0x000080 is dark red and
            // 0x800000 dark blue.
            for (TColorRef C : {0x000000u, 0x000080u, 0x008000u, 0x008080u, 0x800000u, 0x800080u, 0x808000u,
                                0xC0C0C0u, 0x808080u, 0x0000FFu, 0x00FF00u, 0x00FFFFu, 0xFF0000u, 0xFF00FFu,
                                0xFFFF00u, 0xFFFFFFu})
                Entries.push_back({GetRValue(C), GetGValue(C), GetBValue(C), 0});
            return CreatePalette(Entries);
        }
        default: return 0;
    }
}

// The 1x1 bitmap that a memory context holds until a real one is selected. Being a stock object it
// cannot be deleted, and SelectObject lets any number of contexts share it.
HBITMAP StockBitmap() {
    static HBITMAP H = [] {
        const HBITMAP B = CreateBitmap(1, 1, 1, 1);
        MakeStockObject(B);
        return B;
    }();
    return H;
}

// A zero handle is skipped, and a dead one raises an error instead of being counted.
void Select(THandle H) {
    if (H) ++Table().Get(H, "object").Selected;
}
// Uses Find, so a handle whose object has already gone is passed over quietly. The last release
// carries out a deletion that was put off by DeleteObjectWhenFree.
void Deselect(THandle H) {
    TGdiObject* O = H ? Table().Find(H) : nullptr;
    if (O && --O->Selected <= 0 && O->DeleteWhenFree) Table().Remove(H);
}
// Covers the four objects kept in a state. The bitmap of a memory context is not part of it and is
// counted separately.
void SelectState(const TDCState& S) {
    for (THandle H : {S.Font, S.Pen, S.Brush, S.Palette}) Select(H);
}
void DeselectState(const TDCState& S) {
    for (THandle H : {S.Font, S.Pen, S.Brush, S.Palette}) Deselect(H);
}

}  // namespace

// Gives the words that the error messages use for a kind. An unlisted kind reads as object.
const char* GdiKindName(TGdiKind Kind) {
    const TGdiGuard Guard;
    switch (Kind) {
        case TGdiKind::Font: return "font";
        case TGdiKind::Pen: return "pen";
        case TGdiKind::Brush: return "brush";
        case TGdiKind::Bitmap: return "bitmap";
        case TGdiKind::Icon: return "icon";
        case TGdiKind::Palette: return "palette";
        case TGdiKind::Region: return "region";
        case TGdiKind::DC: return "device context";
        case TGdiKind::Metafile: return "metafile";
        case TGdiKind::Memory: return "global memory";
    }
    return "object";
}

TGdiKind GetObjectKind(HGDIOBJ H) {
    const TGdiGuard Guard;
    return Table().Get(H, "object").Kind;
}
// Answers without raising an error, so the functions that report a dead handle by their result ask
// here first and call Get afterwards.
bool IsLiveHandle(THandle H) noexcept {
    const TGdiGuard Guard;
    return Table().Find(H) != nullptr;
}
bool IsLiveHandle(THandle H, TGdiKind Kind) noexcept {
    const TGdiGuard Guard;
    const TGdiObject* O = Table().Find(H);
    return O && O->Kind == Kind;
}

// Makes each stock object on first request and returns the same handle from then on. The 0 of an
// unknown index is remembered too.
HGDIOBJ GetStockObject(Integer Index) {
    const TGdiGuard Guard;
    static std::map<Integer, HGDIOBJ> Stock;
    if (const auto It = Stock.find(Index); It != Stock.end()) return It->second;
    const HGDIOBJ H = MakeStock(Index);
    if (H) MakeStockObject(H);
    Stock.emplace(Index, H);
    return H;
}

// From here on DeleteObject returns false for the object, so a caller who deletes a shared object
// by habit does no harm.
void MakeStockObject(HGDIOBJ H) {
    const TGdiGuard Guard;
    Table().Get(H, "object").Stock = true;
}

HPEN CreatePen(Cardinal Style, Integer Width, TColorRef Color) {
    const TGdiGuard Guard;
    return CreatePenIndirect({Style, {Width, 0}, Color});
}

// A negative width is stored as 0. PenWidth later draws widths below 1 as 1, so such a pen still
// makes a line.
HPEN CreatePenIndirect(const TLogPen& LogPen) {
    const TGdiGuard Guard;
    auto [H, Pen] = Issue<TPenObject>();
    Pen->Log = LogPen;
    Pen->Log.lopnWidth.X = std::max<Integer>(LogPen.lopnWidth.X, 0);
    return H;
}

HBRUSH CreateSolidBrush(TColorRef Color) {
    const TGdiGuard Guard;
    return CreateBrushIndirect({BS_SOLID, Color, 0});
}
HBRUSH CreateHatchBrush(Cardinal Hatch, TColorRef Color) {
    const TGdiGuard Guard;
    return CreateBrushIndirect({BS_HATCHED, Color, Hatch});
}
HBRUSH CreatePatternBrush(HBITMAP Bitmap) {
    const TGdiGuard Guard;
    return CreateBrushIndirect({BS_PATTERN, 0, Bitmap});
}

// The pattern is copied before the brush is issued, so a bad bitmap handle raises its error
// without leaving a half-made brush in the table.
HBRUSH CreateBrushIndirect(const TLogBrush& LogBrush) {
    const TGdiGuard Guard;
    TSurface* Pattern = nullptr;
    if (LogBrush.lbStyle == BS_PATTERN) {
        const TSurface* Src = Get<TBitmapObject>(LogBrush.lbHatch).Pixels.Surface;
        Pattern = CreateSurface(Src->Width, Src->Height);
        CopySurface(Pattern, {0, 0}, Src, SurfaceRect(Src));
    }
    auto [H, Brush] = Issue<TBrushObject>();
    Brush->Log = LogBrush;
    // Styles beyond the supported ones fall back to a solid brush.
    if (LogBrush.lbStyle > BS_PATTERN) Brush->Log.lbStyle = BS_SOLID;
    // The hatch number is used as an index into HatchBits by TBrushPaint::At. Capping it at
    // HS_DIAGCROSS keeps that access inside the table.
    if (LogBrush.lbStyle == BS_HATCHED) Brush->Log.lbHatch = std::min<Cardinal>(LogBrush.lbHatch, HS_DIAGCROSS);
    Brush->Pattern.Surface = Pattern;
    return H;
}

HFONT CreateFontIndirect(const TLogFont& LogFont) {
    const TGdiGuard Guard;
    auto [H, Font] = Issue<TFontObject>();
    Font->Log = LogFont;
    // FaceFor reads the name up to its zero byte, so one is forced at the end in case the caller
    // filled the whole field.
    Font->Log.lfFaceName[sizeof Font->Log.lfFaceName - 1] = 0;
    return H;
}

// The unnamed parameter is ignored and the depth is just recorded. The surface starts white, like
// any from CreateSurface.
HBITMAP CreateBitmap(Integer Width, Integer Height, Cardinal, Cardinal BitsPerPixel) {
    const TGdiGuard Guard;
    TSurface* S = CreateSurface(Width, Height);
    auto [H, Bitmap] = Issue<TBitmapObject>();
    Bitmap->Pixels.Surface = S;
    Bitmap->BitsPerPixel = BitsPerPixel;
    return H;
}

// The bitmap takes over S and frees it when it is deleted, so the caller must not free it.
// CreateIconFromSurface does the same for icons.
HBITMAP CreateBitmapFromSurface(TSurface* S, Cardinal BitsPerPixel) {
    const TGdiGuard Guard;
    CheckSurface(S);
    auto [H, Bitmap] = Issue<TBitmapObject>();
    Bitmap->Pixels.Surface = S;
    Bitmap->BitsPerPixel = BitsPerPixel;
    return H;
}

HICON CreateIconFromSurface(TSurface* S) {
    const TGdiGuard Guard;
    CheckSurface(S);
    auto [H, Icon] = Issue<TIconObject>();
    Icon->Picture.Surface = S;
    return H;
}

// In a memory context the depth comes from the selected bitmap. A new one still holds the 1-bit
// stock bitmap, so a bitmap made from it at that point reports 1 bit, while a surface context
// gives 32.
HBITMAP CreateCompatibleBitmap(HDC DC, Integer Width, Integer Height) {
    const TGdiGuard Guard;
    const TDCObject& Context = Get<TDCObject>(DC);
    const Cardinal Bits = Context.Memory ? Get<TBitmapObject>(Context.Bitmap).BitsPerPixel : 32;
    return CreateBitmap(Width, Height, 1, Bits);
}

HPALETTE CreatePalette(const std::vector<TPaletteEntry>& Entries) {
    const TGdiGuard Guard;
    auto [H, Palette] = Issue<TPaletteObject>();
    Palette->Entries = Entries;
    return H;
}

// The colour bitmap is required and the mask may be 0. Both are read into a new picture, so the
// caller keeps them and still has to delete them.
HICON CreateIconIndirect(const TIconInfo& Info) {
    const TGdiGuard Guard;
    const TSurface* Color = Get<TBitmapObject>(Info.hbmColor).Pixels.Surface;
    const TSurface* Mask = Info.hbmMask ? Get<TBitmapObject>(Info.hbmMask).Pixels.Surface : nullptr;
    TSurface* Picture = CreateSurface(Color->Width, Color->Height);
    CopySurface(Picture, {0, 0}, Color, SurfaceRect(Color));
    if (Mask) {  // a white mask pixel is transparent
        cairo_surface_flush(Mask->Cairo);
        // Where mask and picture differ in size, just the common part is masked. Zero clears alpha
        // and colour together, as premultiplied pixels need.
        for (Integer Y = 0; Y < Picture->Height && Y < Mask->Height; ++Y)
            for (Integer X = 0; X < Picture->Width && X < Mask->Width; ++X)
                if ((Row(Mask, Y)[X] & 0xFFFFFF) == 0xFFFFFF) Row(Picture, Y)[X] = 0;
        cairo_surface_mark_dirty(Picture->Cairo);
    }
    auto [H, Icon] = Issue<TIconObject>();
    Icon->Picture.Surface = Picture;
    Icon->IsIcon = Info.fIcon;
    Icon->HotX = Info.xHotspot;
    Icon->HotY = Info.yHotspot;
    return H;
}

HICON CopyIcon(HICON Icon) {
    const TGdiGuard Guard;
    // This reference survives Issue below, because adding to the table does not move existing
    // objects.
    const TIconObject& From = Get<TIconObject>(Icon);
    TSurface* Picture = CreateSurface(From.Picture.Surface->Width, From.Picture.Surface->Height);
    CopySurface(Picture, {0, 0}, From.Picture.Surface, SurfaceRect(From.Picture.Surface));
    auto [H, Copy] = Issue<TIconObject>();
    Copy->Picture.Surface = Picture;
    Copy->IsIcon = From.IsIcon;
    Copy->HotX = From.HotX;
    Copy->HotY = From.HotY;
    return H;
}

// Returns false for a dead handle or one of another kind, instead of raising an error. The icon's
// picture is freed with it.
bool DestroyIcon(HICON Icon) {
    const TGdiGuard Guard;
    if (!IsLiveHandle(Icon, TGdiKind::Icon)) return false;
    Table().Remove(Icon);
    return true;
}

HRGN CreateRectRgn(Integer Left, Integer Top, Integer Right, Integer Bottom) {
    const TGdiGuard Guard;
    return CreateRectRgnIndirect({Left, Top, Right, Bottom});
}

HRGN CreateRectRgnIndirect(const TRect& R) {
    const TGdiGuard Guard;
    auto [H, Region] = Issue<TRegionObject>();
    Region->Data.Union(R);
    return H;
}

HENHMETAFILE CreateMetafileHandle(const std::string& Records) {
    const TGdiGuard Guard;
    auto [H, Metafile] = Issue<TMetafileObject>();
    Metafile->Records = Records;
    return H;
}

HENHMETAFILE CopyMetafileHandle(HENHMETAFILE H) {
    const TGdiGuard Guard;
    return CreateMetafileHandle(Get<TMetafileObject>(H).Records);
}

bool DeleteMetafileHandle(HENHMETAFILE H) {
    const TGdiGuard Guard;
    if (!IsLiveHandle(H, TGdiKind::Metafile)) return false;
    Table().Remove(H);
    return true;
}

// Contexts, icons, metafiles and memory blocks are refused with an error because they have their
// own functions: DeleteDC, DestroyIcon, DeleteMetafileHandle and GlobalFree. A stock object or one
// still selected gives false and stays alive.
bool DeleteObject(HGDIOBJ H) {
    const TGdiGuard Guard;
    TGdiObject& Object = Table().Get(H, "object");
    switch (Object.Kind) {
        case TGdiKind::Font:
        case TGdiKind::Pen:
        case TGdiKind::Brush:
        case TGdiKind::Bitmap:
        case TGdiKind::Palette:
        case TGdiKind::Region: break;
        default: throw EInvalidGraphicOperation(Fmt(rtl::SGdiWrongObject, {"DeleteObject", GdiKindName(Object.Kind)}));
    }
    if (Object.Stock || Object.Selected > 0) return false;
    Table().Remove(H);
    return true;
}

// Deletes at once if it can. Otherwise the object is marked, and Deselect removes it when the last
// context or saved state lets go. Stock objects are not marked and stay.
void DeleteObjectWhenFree(HGDIOBJ H) {
    const TGdiGuard Guard;
    if (!DeleteObject(H)) {
        TGdiObject& Object = Table().Get(H, "object");
        if (!Object.Stock) Object.DeleteWhenFree = true;
    }
}

TLogFont GetFontInfo(HFONT H) {
    const TGdiGuard Guard;
    return Get<TFontObject>(H).Log;
}
TLogPen GetPenInfo(HPEN H) {
    const TGdiGuard Guard;
    return Get<TPenObject>(H).Log;
}
// For a pattern brush lbHatch is still the handle of the bitmap it was made from, and that bitmap
// may have been deleted since.
TLogBrush GetBrushInfo(HBRUSH H) {
    const TGdiGuard Guard;
    return Get<TBrushObject>(H).Log;
}

TBitmapInfoRecord GetBitmapInfo(HBITMAP H) {
    const TGdiGuard Guard;
    const TBitmapObject& B = Get<TBitmapObject>(H);
    return {B.Pixels.Surface->Width, B.Pixels.Surface->Height, B.BitsPerPixel};
}

// The surface stays the property of the bitmap. It must not be freed by the caller or used after
// the bitmap is deleted.
TSurface* BitmapSurface(HBITMAP H) {
    const TGdiGuard Guard;
    return Get<TBitmapObject>(H).Pixels.Surface;
}

// Makes two new bitmaps at each call, and they belong to the caller.
TIconInfo GetIconInfo(HICON H) {
    const TGdiGuard Guard;
    const TIconObject& Icon = Get<TIconObject>(H);
    const TSurface* P = Icon.Picture.Surface;
    const HBITMAP Color = CreateBitmap(P->Width, P->Height);
    const HBITMAP Mask = CreateBitmap(P->Width, P->Height, 1, 1);
    TSurface* C = BitmapSurface(Color);
    TSurface* M = BitmapSurface(Mask);
    CopySurface(C, {0, 0}, P, SurfaceRect(P));
    cairo_surface_flush(P->Cairo);
    // The reverse of the mask rule in CreateIconIndirect: white where alpha is 0, black elsewhere.
    // A half-transparent pixel counts as part of the picture.
    for (Integer Y = 0; Y < P->Height; ++Y)
        for (Integer X = 0; X < P->Width; ++X) Row(M, Y)[X] = (Row(P, Y)[X] >> 24) ? 0xFF000000u : OpaqueWhite;
    cairo_surface_mark_dirty(M->Cairo);
    return {Icon.IsIcon, Icon.HotX, Icon.HotY, Mask, Color};
}

TSurface* IconSurface(HICON H) {
    const TGdiGuard Guard;
    return Get<TIconObject>(H).Picture.Surface;
}

std::vector<TPaletteEntry> GetPaletteEntries(HPALETTE H) {
    const TGdiGuard Guard;
    return Get<TPaletteObject>(H).Entries;
}
// The reference points into the metafile object and ends when that is deleted. A caller that needs
// the records for longer has to copy them.
const std::string& MetafileRecords(HENHMETAFILE H) {
    const TGdiGuard Guard;
    return Get<TMetafileObject>(H).Records;
}

// ---------------------------------------------------------------------------------------------
// Regions

namespace {
Integer Complexity(const TRegionData& R) {
    return R.IsEmpty() ? NULLREGION : R.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
}  // namespace

// Works on copies of the operands and stores the result at the end, so Dest may be one of the
// sources. RGN_COPY does not look at Src2, which may then be 0. An unknown mode returns RGN_ERROR
// and leaves Dest unchanged.
Integer CombineRgn(HRGN Dest, HRGN Src1, HRGN Src2, Integer Mode) {
    const TGdiGuard Guard;
    TRegionData& D = Get<TRegionObject>(Dest).Data;
    const TRegionData A = Get<TRegionObject>(Src1).Data;
    if (Mode == RGN_COPY) {
        D = A;
        return Complexity(D);
    }
    const TRegionData B = Get<TRegionObject>(Src2).Data;
    TRegionData R = A;
    switch (Mode) {
        case RGN_AND: R.Intersect(B); break;
        case RGN_OR: R.Union(B); break;
        case RGN_DIFF: R.Subtract(B); break;
        // Exclusive or is the union less the common part: the spans 0 to 10 and 5 to 15 leave 0 to
        // 5 and 10 to 15. The common part is computed first, from the untouched operand.
        case RGN_XOR: {
            TRegionData Common = A;
            Common.Intersect(B);
            R.Union(B);
            R.Subtract(Common);
            break;
        }
        default: return RGN_ERROR;
    }
    D = R;
    return Complexity(D);
}

Integer GetRgnBox(HRGN H, TRect& R) {
    const TGdiGuard Guard;
    const TRegionData& D = Get<TRegionObject>(H).Data;
    R = D.Bounds();
    return Complexity(D);
}

bool PtInRegion(HRGN H, Integer X, Integer Y) {
    const TGdiGuard Guard;
    return Get<TRegionObject>(H).Data.Contains({X, Y});
}
const TRegionData& RegionData(HRGN H) {
    const TGdiGuard Guard;
    return Get<TRegionObject>(H).Data;
}

// ---------------------------------------------------------------------------------------------
// Device contexts

namespace {

// The default objects are counted like selected ones, so the later DeselectState of this state
// balances.
void InitState(TDCState& S) {
    S.Font = GetStockObject(SYSTEM_FONT);
    S.Pen = GetStockObject(BLACK_PEN);
    S.Brush = GetStockObject(WHITE_BRUSH);
    S.Palette = GetStockObject(DEFAULT_PALETTE);
    SelectState(S);
}

// A memory context is limited by its bitmap's present size and not by a stored region, so
// selecting another bitmap needs no update of BaseClip.
TRegionData BaseClipOf(const TDCObject& DC) {
    return DC.Memory ? TRegionData(SurfaceRect(DC.Surface)) : DC.BaseClip;
}

// Where drawing may change pixels, in surface coordinates.
const TRegionData& ClipOf(const TDCObject& DC) {
    const TSize Size{DC.Surface->Width, DC.Surface->Height};
    // Three things can make the cached area stale. The counter records changes of the base or the
    // selected clip, the pointer notices a newly selected bitmap, and the size notices
    // ResizeSurface, which keeps the pointer. The returned reference may be rewritten by the next
    // call for the same context.
    if (DC.CachedChanges != DC.ClipChanges || DC.CachedSurface != DC.Surface || !(DC.CachedSize == Size)) {
        TRegionData Clip = BaseClipOf(DC);
        if (DC.State.HasUserClip) Clip.Intersect(DC.State.UserClip);
        // The raw pixel writes in the drawing functions depend on this cut to stay inside the
        // surface, even when the caller's clip is larger.
        Clip.Intersect(SurfaceRect(DC.Surface));
        DC.CachedClip = std::move(Clip);
        DC.CachedChanges = DC.ClipChanges;
        DC.CachedSurface = DC.Surface;
        DC.CachedSize = Size;
    }
    return DC.CachedClip;
}

TRect ToSurface(const TDCObject& DC, const TRect& R) { return OffsetRect(R, DC.Origin.X, DC.Origin.Y); }

}  // namespace

// The surface is borrowed and has to live as long as the context. Clip is given in surface
// coordinates, whatever the origin.
HDC CreateSurfaceDC(TSurface* S, TPoint Origin, const TRegionData& Clip) {
    const TGdiGuard Guard;
    CheckSurface(S);
    auto Object = std::make_unique<TDCObject>();
    Object->Surface = S;
    Object->Origin = Origin;
    Object->BaseClip = Clip;
    InitState(Object->State);
    return Table().Add(std::move(Object));
}

// Lets an existing context be aimed at another part of its surface. A selected clip is kept as it
// stands in surface coordinates, and the counter makes ClipOf compute the area again.
void SetSurfaceDCClip(HDC DC, TPoint Origin, const TRegionData& Clip) {
    const TGdiGuard Guard;
    TDCObject& Context = Get<TDCObject>(DC);
    if (Context.Memory) throw EInvalidGraphicOperation(Fmt(rtl::SGdiWrongObject, {"SetSurfaceDCClip", "memory device context"}));
    Context.Origin = Origin;
    Context.BaseClip = Clip;
    ++Context.ClipChanges;
}

// The given context is just checked to be one, as nothing is taken from it. The result draws on
// the shared 1x1 bitmap until another is selected.
HDC CreateCompatibleDC(HDC DC) {
    const TGdiGuard Guard;
    if (DC) Get<TDCObject>(DC);
    auto Object = std::make_unique<TDCObject>();
    Object->Memory = true;
    Object->Bitmap = StockBitmap();
    Object->Surface = Get<TBitmapObject>(Object->Bitmap).Pixels.Surface;
    Select(Object->Bitmap);
    InitState(Object->State);
    return Table().Add(std::move(Object));
}

// The current state, each saved state and the bitmap all hold counts, and all must be given back
// before the context goes. Objects waiting for deletion disappear at this point if no other
// context holds them.
bool DeleteDC(HDC DC) {
    const TGdiGuard Guard;
    if (!IsLiveHandle(DC, TGdiKind::DC)) return false;
    TDCObject& Context = Get<TDCObject>(DC);
    DeselectState(Context.State);
    for (const TDCState& S : Context.Saved) DeselectState(S);
    Deselect(Context.Bitmap);
    Table().Remove(DC);
    return true;
}

TSurface* DCSurface(HDC DC) {
    const TGdiGuard Guard;
    return Get<TDCObject>(DC).Surface;
}
TPoint DCOrigin(HDC DC) {
    const TGdiGuard Guard;
    return Get<TDCObject>(DC).Origin;
}

HGDIOBJ SelectObject(HDC DC, HGDIOBJ H) {
    const TGdiGuard Guard;
    TDCObject& Context = Get<TDCObject>(DC);
    TGdiObject& Object = Table().Get(H, "object");
    auto Swap = [&](THandle& Slot) {
        const THandle Old = Slot;
        // The new object is counted before the old one is released. In the other order, selecting
        // an object that is already selected and marked for deletion would drop its count to 0 and
        // remove it.
        Select(H);
        Deselect(Old);
        Slot = H;
        return Old;
    };
    switch (Object.Kind) {
        case TGdiKind::Font: return Swap(Context.State.Font);
        case TGdiKind::Pen: return Swap(Context.State.Pen);
        case TGdiKind::Brush: return Swap(Context.State.Brush);
        case TGdiKind::Bitmap: {
            if (!Context.Memory) return 0;
            // A bitmap is in one memory context at a time (the shared 1x1 one excepted).
            if (Object.Selected > 0 && H != Context.Bitmap && !Object.Stock) return 0;
            const HBITMAP Old = Swap(Context.Bitmap);
            // The drawing surface follows the bitmap. ClipChanges need not be raised, as ClipOf
            // compares the surface pointer.
            Context.Surface = static_cast<TBitmapObject&>(Object).Pixels.Surface;
            return Old;
        }
        // A region is copied into the clip instead of being held, so the result is the kind of the
        // resulting area and not a previous handle.
        case TGdiKind::Region: return SelectClipRgn(DC, H);
        default: throw EInvalidGraphicOperation(Fmt(rtl::SGdiWrongObject, {"SelectObject", GdiKindName(Object.Kind)}));
    }
}

HGDIOBJ GetCurrentObject(HDC DC, TGdiKind Kind) {
    const TGdiGuard Guard;
    const TDCObject& Context = Get<TDCObject>(DC);
    switch (Kind) {
        case TGdiKind::Font: return Context.State.Font;
        case TGdiKind::Pen: return Context.State.Pen;
        case TGdiKind::Brush: return Context.State.Brush;
        case TGdiKind::Palette: return Context.State.Palette;
        case TGdiKind::Bitmap: return Context.Bitmap;
        default: return 0;
    }
}

HPALETTE SelectPalette(HDC DC, HPALETTE Palette, bool) {
    const TGdiGuard Guard;
    TDCObject& Context = Get<TDCObject>(DC);
    // The lookup is made for its check alone: a handle that is not a palette raises an error
    // before anything changes.
    Get<TPaletteObject>(Palette);
    const HPALETTE Old = Context.State.Palette;
    Select(Palette);
    Deselect(Old);
    Context.State.Palette = Palette;
    return Old;
}

// Every surface holds true colours, so realizing a palette maps nothing.
Cardinal RealizePalette(HDC DC) {
    const TGdiGuard Guard;
    Get<TDCObject>(DC);
    return 0;
}

// The copy on the stack holds the same objects as the current state, so they are counted once
// more. The returned depth is the level that RestoreDC accepts. Bitmap and origin are not saved.
Integer SaveDC(HDC DC) {
    const TGdiGuard Guard;
    TDCObject& Context = Get<TDCObject>(DC);
    Context.Saved.push_back(Context.State);
    SelectState(Context.State);
    return Integer(Context.Saved.size());
}

bool RestoreDC(HDC DC, Integer Saved) {
    const TGdiGuard Guard;
    TDCObject& Context = Get<TDCObject>(DC);
    const Integer Count = Integer(Context.Saved.size());
    // A negative number counts back from the newest level: with three levels saved, -1 gives 3 + 1
    // - 1 = 3. Level 0 and levels beyond the stack are refused before anything is released.
    const Integer Level = Saved < 0 ? Count + 1 + Saved : Saved;
    if (Level < 1 || Level > Count) return false;
    DeselectState(Context.State);
    ++Context.ClipChanges;
    // The saved state becomes current and brings its counts along, so it is not selected again.
    // Restoring level 2 of 3 releases the old current state and level 3, and leaves level 1 on the
    // stack.
    Context.State = Context.Saved[std::size_t(Level - 1)];
    for (std::size_t I = std::size_t(Level); I < Context.Saved.size(); ++I) DeselectState(Context.Saved[I]);
    Context.Saved.resize(std::size_t(Level - 1));
    return true;
}

// Takes a copy of the region and moves it to surface coordinates. Later changes to the region or
// its deletion have no effect on the context. Handle 0 takes the selected clip away.
Integer SelectClipRgn(HDC DC, HRGN Region) {
    const TGdiGuard Guard;
    TDCObject& Context = Get<TDCObject>(DC);
    ++Context.ClipChanges;
    if (!Region) {
        Context.State.HasUserClip = false;
        Context.State.UserClip.Clear();
    } else {
        TRegionData Clip = Get<TRegionObject>(Region).Data;
        Clip.Offset(Context.Origin.X, Context.Origin.Y);
        Context.State.HasUserClip = true;
        Context.State.UserClip = std::move(Clip);
    }
    return Complexity(ClipOf(Context));
}

Integer IntersectClipRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) {
    const TGdiGuard Guard;
    TDCObject& Context = Get<TDCObject>(DC);
    ++Context.ClipChanges;
    const TRect R = ToSurface(Context, {Left, Top, Right, Bottom});
    // Without a selected clip the rectangle itself becomes the clip. It may reach beyond the
    // surface, as ClipOf cuts it.
    if (!Context.State.HasUserClip) {
        Context.State.HasUserClip = true;
        Context.State.UserClip = TRegionData(R);
    } else {
        Context.State.UserClip.Intersect(R);
    }
    return Complexity(ClipOf(Context));
}

Integer ExcludeClipRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) {
    const TGdiGuard Guard;
    TDCObject& Context = Get<TDCObject>(DC);
    ++Context.ClipChanges;
    if (!Context.State.HasUserClip) {
        Context.State.HasUserClip = true;
        // Subtracting needs something to subtract from, so with no selected clip the whole base
        // area is taken first.
        Context.State.UserClip = BaseClipOf(Context);
    }
    Context.State.UserClip.Subtract(ToSurface(Context, {Left, Top, Right, Bottom}));
    return Complexity(ClipOf(Context));
}

// Reports the box in logical coordinates, hence the origin taken off again.
Integer GetClipBox(HDC DC, TRect& R) {
    const TGdiGuard Guard;
    const TDCObject& Context = Get<TDCObject>(DC);
    const TRegionData& Clip = ClipOf(Context);
    R = OffsetRect(Clip.Bounds(), -Context.Origin.X, -Context.Origin.Y);
    return Complexity(Clip);
}

// Makes a setter that returns the previous value and a matching getter for one field of the state.
// As the fields sit in TDCState, SaveDC and RestoreDC cover them.
#define ZEL_DC_SETTER(Name, Field, Type)             \
    Type Set##Name(HDC DC, Type Value) {             \
        const TGdiGuard Guard;                       \
        TDCObject& Context = Get<TDCObject>(DC);     \
        return std::exchange(Context.State.Field, Value); \
    }                                                \
    Type Get##Name(HDC DC) {                         \
        const TGdiGuard Guard;                       \
        return Get<TDCObject>(DC).State.Field;       \
    }
ZEL_DC_SETTER(TextColor, TextColor, TColorRef)
ZEL_DC_SETTER(BkColor, BkColor, TColorRef)
ZEL_DC_SETTER(BkMode, BkMode, Integer)
ZEL_DC_SETTER(ROP2, Rop2, Integer)
ZEL_DC_SETTER(TextAlign, TextAlign, Cardinal)
#undef ZEL_DC_SETTER

bool SetBrushOrgEx(HDC DC, Integer X, Integer Y, TPoint* Old) {
    const TGdiGuard Guard;
    TDCObject& Context = Get<TDCObject>(DC);
    if (Old) *Old = Context.State.BrushOrg;
    // Kept in logical terms. TBrushPaint adds the context's origin when it lines up hatches and
    // patterns.
    Context.State.BrushOrg = {X, Y};
    return true;
}

// A memory context reports the size and depth of its selected bitmap. An index that is not listed
// gives 0.
Integer GetDeviceCaps(HDC DC, Integer Index) {
    const TGdiGuard Guard;
    const TDCObject& Context = Get<TDCObject>(DC);
    switch (Index) {
        case HORZRES: return Context.Surface->Width;
        case VERTRES: return Context.Surface->Height;
        case BITSPIXEL: return Context.Memory ? Integer(Get<TBitmapObject>(Context.Bitmap).BitsPerPixel) : 32;
        case PLANES: return 1;
        case LOGPIXELSX:
        case LOGPIXELSY: return ScreenPixelsPerInch;
        default: return 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing

namespace {

// The binary mix of pen P and destination D by a mix mode (R2_*); bit (P*2 + D) of the mode's
// index is the result bit.
Pixel Mix2(Integer Mode, Pixel P, Pixel D) noexcept {
    // Mode numbers start at 1. R2_COPYPEN is 13, so the code is 12, binary 1100: the result bit is
    // set where the pen bit is, whatever the destination. R2_XORPEN is 7, code 6, binary 0110: set
    // where the two differ.
    const unsigned Code = unsigned(Mode - 1) & 15;
    Pixel R = 0;
    for (unsigned K = 0; K < 4; ++K)
        if (Code & (1u << K)) R |= ((K & 2) ? P : ~P) & ((K & 1) ? D : ~D);
    // The mix is applied to the colour bits, and the alpha byte is set to opaque, since inverting
    // it would leave holes.
    return 0xFF000000u | (R & 0xFFFFFF);
}

// The ternary raster operation of BitBlt: bit (P*4 + S*2 + D) of the code is the result bit.
Pixel Mix3(unsigned Code, Pixel P, Pixel S, Pixel D) noexcept {
    // Shortcuts for the plain copies and fills. Source copy returns the pixel with its alpha,
    // while the general path below makes the result opaque.
    switch (Code) {
        case 0xCC: return S;
        case 0xF0: return P;
        case 0x00: return 0xFF000000u;
        case 0xFF: return OpaqueWhite;
        default: break;
    }
    Pixel R = 0;
    // Code 0x5A has bits 1, 3, 4 and 6 set, the cases where pattern and destination differ, so it
    // is their exclusive or. Each of the eight terms picks out one combination of the three
    // inputs.
    for (unsigned K = 0; K < 8; ++K)
        if (Code & (1u << K)) R |= ((K & 4) ? P : ~P) & ((K & 2) ? S : ~S) & ((K & 1) ? D : ~D);
    return 0xFF000000u | (R & 0xFFFFFF);
}

// 8x8 hatch patterns, one byte per row, bit 7 the leftmost pixel.
constexpr Byte HatchBits[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

// What a brush paints at a surface pixel: nothing for a hollow brush or a transparent hatch gap.
class TBrushPaint {
public:
    // Notes the colours, the mode and the origin when it is built, and keeps a pointer to the
    // brush. It is meant for a single drawing call and must not outlive the brush.
    TBrushPaint(const TDCObject& DC, HBRUSH H) : FBrush(&Get<TBrushObject>(H)) {
        FOrgX = DC.Origin.X + DC.State.BrushOrg.X;
        FOrgY = DC.Origin.Y + DC.State.BrushOrg.Y;
        FColor = ToPixel(FBrush->Log.lbColor);
        FBack = ToPixel(DC.State.BkColor);
        FOpaque = DC.State.BkMode == OPAQUE;
        if (FBrush->Pattern.Surface) cairo_surface_flush(FBrush->Pattern.Surface->Cairo);
    }
    bool Hollow() const noexcept { return FBrush->Log.lbStyle == BS_NULL; }
    bool Solid() const noexcept { return FBrush->Log.lbStyle == BS_SOLID; }
    Pixel Color() const noexcept { return FColor; }
    std::optional<Pixel> At(Integer X, Integer Y) const noexcept {
        switch (FBrush->Log.lbStyle) {
            case BS_SOLID: return FColor;
            case BS_HATCHED: {
                // Masking the unsigned difference also works to the left of the origin: a distance
                // of -1 gives column 7, so the hatch goes on without a break.
                const unsigned PX = unsigned(X - FOrgX) & 7, PY = unsigned(Y - FOrgY) & 7;
                if (HatchBits[FBrush->Log.lbHatch][PY] & (0x80 >> PX)) return FColor;
                // The gaps of a hatch take the background colour in opaque mode. In transparent
                // mode the pixel underneath is left alone.
                return FOpaque ? std::optional<Pixel>(FBack) : std::nullopt;
            }
            case BS_PATTERN: {
                const TSurface* P = FBrush->Pattern.Surface;
                // An empty pattern paints nothing, and the remainders below would divide by zero.
                if (P->Width == 0 || P->Height == 0) return std::nullopt;
                // The remainder of a negative number is negative, so the size is added and the
                // remainder taken again: -1 in a pattern 5 wide gives -1, then 4.
                const Integer PX = ((X - FOrgX) % P->Width + P->Width) % P->Width;
                const Integer PY = ((Y - FOrgY) % P->Height + P->Height) % P->Height;
                return Row(P, PY)[PX] | 0xFF000000u;
            }
            default: return std::nullopt;
        }
    }

private:
    const TBrushObject* FBrush;
    Integer FOrgX = 0, FOrgY = 0;
    Pixel FColor = 0, FBack = 0;
    bool FOpaque = true;
};

// Pixels to paint, as a coverage mask over a rectangle of the surface: shapes are rasterised by
// cairo without antialiasing (so edges are crisp and the same everywhere), then combined with the
// destination by the context's mix mode.
class TCoverage {
public:
    // The mask is just as large as the part of the shape that the clip can show. If there is none,
    // Cr() stays null, and each drawing function tests for that before it draws.
    TCoverage(const TDCObject& DC, const TRect& Bounds) : FClip(ClipOf(DC)) {
        FArea = IntersectRect(FClip.Bounds(), Bounds);
        if (IsRectEmpty(FArea)) return;
        FMask = cairo_image_surface_create(CAIRO_FORMAT_A8, FArea.Width(), FArea.Height());
        FCr = cairo_create(FMask);
        cairo_set_antialias(FCr, CAIRO_ANTIALIAS_NONE);
        // The translation lets the callers build paths in logical coordinates while the mask
        // starts at its own corner.
        cairo_translate(FCr, DC.Origin.X - FArea.Left, DC.Origin.Y - FArea.Top);
    }
    TCoverage(const TCoverage&) = delete;
    TCoverage& operator=(const TCoverage&) = delete;
    ~TCoverage() {
        if (FCr) cairo_destroy(FCr);
        if (FMask) cairo_surface_destroy(FMask);
    }
    cairo_t* Cr() const noexcept { return FCr; }

    // Paints the covered pixels: Source gives the colour at a surface pixel (none: leave it).
    template <class SourceFn>
    void Paint(TSurface* S, Integer Mode, SourceFn&& Source) {
        // R2_NOP leaves the destination as it is, so the walk over the mask can be saved.
        if (!FCr || Mode == R2_NOP) return;
        cairo_surface_flush(FMask);
        cairo_surface_flush(S->Cairo);
        const Byte* Data = cairo_image_surface_get_data(FMask);
        const Integer Stride = cairo_image_surface_get_stride(FMask);
        for (const TRect& C : FClip.Rects()) {
            const TRect R = IntersectRect(C, FArea);
            for (Integer Y = R.Top; Y < R.Bottom; ++Y) {
                // Moved back by FArea.Left so that the surface column X can index the mask row
                // directly. The clip rectangle is cut to FArea first, which keeps the index inside
                // the mask.
                const Byte* M = Data + std::ptrdiff_t(Y - FArea.Top) * Stride - FArea.Left;
                Pixel* D = Row(S, Y);
                for (Integer X = R.Left; X < R.Right; ++X) {
                    // Without antialiasing the mask holds full or no coverage, and half serves as
                    // the dividing line.
                    if (M[X] < 128) continue;
                    if (const std::optional<Pixel> P = Source(X, Y))
                        D[X] = Mode == R2_COPYPEN ? *P : Mix2(Mode, *P, D[X]);
                }
            }
        }
        cairo_surface_mark_dirty(S->Cairo);
        // Ready for the next part of the same shape.
        cairo_save(FCr);
        // Empties the mask so that the outline can follow the interior in the same object. Save
        // and restore bring back the translation and the operator for the next path.
        cairo_identity_matrix(FCr);
        cairo_set_operator(FCr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(FCr);
        cairo_restore(FCr);
    }

private:
    TRegionData FClip;
    TRect FArea;
    cairo_surface_t* FMask = nullptr;
    cairo_t* FCr = nullptr;
};

const TPenObject& PenOf(const TDCObject& DC) { return Get<TPenObject>(DC.State.Pen); }

bool PenVisible(const TPenObject& Pen) { return Pen.Log.lopnStyle != PS_NULL; }
// Width 0 means the thinnest line, drawn as one pixel.
Integer PenWidth(const TPenObject& Pen) { return std::max<Integer>(Pen.Log.lopnWidth.X, 1); }

// Strokes the current path with the pen: dashes for the styled pens of width 1; a dash gap shows
// the background colour when the background mode is opaque.
void StrokeWithPen(TDCObject& DC, TCoverage& Cov) {
    const TPenObject& Pen = PenOf(DC);
    cairo_t* Cr = Cov.Cr();
    // An invisible pen still has to drop the path. Otherwise it would be added to the next one
    // built in this context.
    if (!Cr || !PenVisible(Pen)) {
        if (Cr) cairo_new_path(Cr);
        return;
    }
    const Integer Width = PenWidth(Pen);
    cairo_set_line_width(Cr, Width);
    // Wide lines get round ends and joins, thin ones plain ends and sharp corners.
    const bool Wide = Width > 1;
    cairo_set_line_cap(Cr, Wide ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(Cr, Wide ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    // Lengths in pixels, line and gap in turn, chosen by the pen style as index. The first entry
    // is empty because solid pens have no dashes.
    static const std::vector<double> Dashes[] = {{}, {18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}};
    const Cardinal Style = Pen.Log.lopnStyle;
    // A dash style on a pen wider than one pixel is drawn as a solid line.
    const bool Dashed = !Wide && Style >= PS_DASH && Style <= PS_DASHDOTDOT;
    const Pixel Color = ToPixel(Pen.Log.lopnColor);
    auto Solid = [Color](Integer, Integer) { return std::optional<Pixel>(Color); };
    if (Dashed) {
        cairo_path_t* Path = cairo_copy_path(Cr);
        if (DC.State.BkMode == OPAQUE) {  // the gaps first, in the background colour
            cairo_stroke_preserve(Cr);
            const Pixel Back = ToPixel(DC.State.BkColor);
            Cov.Paint(DC.Surface, DC.State.Rop2, [Back](Integer, Integer) { return std::optional<Pixel>(Back); });
        }
        cairo_new_path(Cr);
        cairo_append_path(Cr, Path);
        cairo_path_destroy(Path);
        const std::vector<double>& D = Dashes[Style];
        cairo_set_dash(Cr, D.data(), Integer(D.size()), 0);
    }
    cairo_stroke(Cr);
    // The context is used again for the next part of a shape, so the dashes must not stay set.
    cairo_set_dash(Cr, nullptr, 0, 0);
    Cov.Paint(DC.Surface, DC.State.Rop2, Solid);
}

// Filling uses up the path, which is why the shape functions build it a second time for the
// outline. A hollow brush drops the path without painting.
void FillWithBrush(TDCObject& DC, TCoverage& Cov) {
    cairo_t* Cr = Cov.Cr();
    if (!Cr) return;
    const TBrushPaint Brush(DC, DC.State.Brush);
    if (Brush.Hollow()) {
        cairo_new_path(Cr);
        return;
    }
    cairo_fill(Cr);
    Cov.Paint(DC.Surface, DC.State.Rop2, [&Brush](Integer X, Integer Y) { return Brush.At(X, Y); });
}

// The bounds of a shape in surface coordinates, with room for the pen.
TRect ShapeBounds(const TDCObject& DC, TRect R) {
    // The room for the pen keeps wide lines and round ends from being cut by the mask. Corners
    // given in reverse order are sorted first.
    const Integer Pad = PenWidth(PenOf(DC)) + 2;
    R = {std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right), std::max(R.Top, R.Bottom)};
    return InflateRect(ToSurface(DC, R), Pad, Pad);
}

TRect PointsBounds(const TPoint* Points, Integer Count) {
    // Each point counts as a square of one pixel, so a horizontal or vertical line has a box that
    // is not empty. At least one point is required.
    TRect R{Points[0].X, Points[0].Y, Points[0].X + 1, Points[0].Y + 1};
    for (Integer I = 1; I < Count; ++I)
        R = UnionRect(R, {Points[I].X, Points[I].Y, Points[I].X + 1, Points[I].Y + 1});
    return R;
}

// A closed outline whose stroke stays inside the bounding box, as the library's shapes do; the
// path runs through pixel centres.
struct TInsetBox {
    double Left, Top, Right, Bottom;
};
// With a pen of width 1 a box from 0 to 10 gives a path from 0.5 to 9.5, through the centres of
// pixels 0 and 9, so column 10 stays free. A pen of width 3 gives 1.5 to 8.5.
TInsetBox PenBox(const TDCObject& DC, Integer L, Integer T, Integer R, Integer B) {
    if (R < L) std::swap(L, R);
    if (B < T) std::swap(T, B);
    const TPenObject& Pen = PenOf(DC);
    const double Inset = PenVisible(Pen) ? PenWidth(Pen) / 2.0 : 0.5;
    return {L + Inset, T + Inset, R - Inset, B - Inset};
}

// Draws a unit circle under a scaled matrix. The matrix is restored before the path is stroked,
// otherwise the pen would be stretched along with the circle.
void EllipsePath(cairo_t* Cr, const TInsetBox& Box) {
    const double W = std::max(Box.Right - Box.Left, 0.0), H = std::max(Box.Bottom - Box.Top, 0.0);
    // A flat box has no ellipse, and a scale of 0 would put the cairo context into an error state.
    if (W <= 0 || H <= 0) return;
    cairo_save(Cr);
    cairo_translate(Cr, (Box.Left + Box.Right) / 2, (Box.Top + Box.Bottom) / 2);
    cairo_scale(Cr, W / 2, H / 2);
    cairo_arc(Cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(Cr);
    cairo_close_path(Cr);
}

enum class TArcKind { Arc, Chord, Pie };

// The first two points span the ellipse. The third and fourth give the directions of start and end
// as seen from its centre and need not lie on the curve.
bool DrawArc(HDC H, TArcKind Kind, Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4,
             Integer Y4) {
    TDCObject& DC = Get<TDCObject>(H);
    TCoverage Cov(DC, ShapeBounds(DC, {X1, Y1, X2, Y2}));
    cairo_t* Cr = Cov.Cr();
    if (!Cr) return true;
    const TInsetBox Box = PenBox(DC, X1, Y1, X2, Y2);
    const double CX = (Box.Left + Box.Right) / 2, CY = (Box.Top + Box.Bottom) / 2;
    // The lower limit keeps the divisions below defined for a box without width or height.
    const double RX = std::max((Box.Right - Box.Left) / 2, 0.01), RY = std::max((Box.Bottom - Box.Top) / 2, 0.01);
    // Angles on the unit circle of the scaled ellipse; the library's y grows downwards and its arcs
    // run counter-clockwise on screen, which is cairo's negative direction.
    const double A1 = std::atan2((Y3 + 0.5 - CY) / RY, (X3 + 0.5 - CX) / RX);
    const double A2 = std::atan2((Y4 + 0.5 - CY) / RY, (X4 + 0.5 - CX) / RX);
    auto Path = [&] {
        cairo_save(Cr);
        cairo_translate(Cr, CX, CY);
        cairo_scale(Cr, RX, RY);
        if (Kind == TArcKind::Pie) cairo_move_to(Cr, 0, 0);
        // The end angle must lie below the start when running backwards. From 0 to a quarter turn
        // the end becomes -3/4 of a turn, so the arc takes the long way over the top. Equal angles
        // give the full ellipse.
        cairo_arc_negative(Cr, 0, 0, 1, A1, A2 >= A1 ? A2 - 2 * M_PI : A2);
        if (Kind != TArcKind::Arc) cairo_close_path(Cr);
        cairo_restore(Cr);
    };
    // An arc has no interior. For a chord or a pie the fill comes first and the outline is drawn
    // over its edge.
    if (Kind != TArcKind::Arc) {
        Path();
        FillWithBrush(DC, Cov);
    }
    Path();
    StrokeWithPen(DC, Cov);
    return true;
}

}  // namespace

bool MoveToEx(HDC DC, Integer X, Integer Y, TPoint* Old) {
    const TGdiGuard Guard;
    TDCObject& Context = Get<TDCObject>(DC);
    if (Old) *Old = Context.State.Pos;
    Context.State.Pos = {X, Y};
    return true;
}

bool GetCurrentPositionEx(HDC DC, TPoint& P) {
    const TGdiGuard Guard;
    P = Get<TDCObject>(DC).State.Pos;
    return true;
}

bool LineTo(HDC H, Integer X, Integer Y) {
    const TGdiGuard Guard;
    TDCObject& DC = Get<TDCObject>(H);
    const TPoint From = DC.State.Pos;
    // The current position moves even when the line is clipped away or has no length, so a chain
    // of LineTo calls stays connected.
    DC.State.Pos = {X, Y};
    const TPoint Ends[2] = {From, {X, Y}};
    TCoverage Cov(DC, InflateRect(ToSurface(DC, PointsBounds(Ends, 2)), PenWidth(PenOf(DC)) + 2, PenWidth(PenOf(DC)) + 2));
    cairo_t* Cr = Cov.Cr();
    // A line without length paints nothing. Leaving here also avoids the division by Len below.
    if (!Cr || From == Ends[1]) return true;
    // A one-pixel line covers the pixels from its start up to, not including, its end.
    const double DX = X - From.X, DY = Y - From.Y;
    const double Len = std::hypot(DX, DY);
    const bool Thin = PenWidth(PenOf(DC)) == 1;
    const double Stop = Thin ? 0.5 : 0.0;
    cairo_move_to(Cr, From.X + 0.5, From.Y + 0.5);
    // The end is drawn back by half a pixel along the line, so a thin slanted line leaves out its
    // last pixel. The next LineTo paints that pixel as its first.
    cairo_line_to(Cr, X + 0.5 - DX / Len * Stop, Y + 0.5 - DY / Len * Stop);
    // From (2,5) to (6,5) the path runs from 2.0 to 6.0 at a height of 5.5 and covers pixels 2 to
    // 5 whole. The path begun above is thrown away first.
    if (Thin && (DX == 0 || DY == 0)) {  // axis lines: start half a pixel back so the first pixel is whole
        cairo_new_path(Cr);
        cairo_move_to(Cr, From.X + 0.5 - DX / Len * 0.5, From.Y + 0.5 - DY / Len * 0.5);
        cairo_line_to(Cr, X + 0.5 - DX / Len * 0.5, Y + 0.5 - DY / Len * 0.5);
    }
    StrokeWithPen(DC, Cov);
    return true;
}

// Draws through the pixel centres of the given points. The current position is neither used nor
// changed.
bool Polyline(HDC H, const TPoint* Points, Integer Count) {
    const TGdiGuard Guard;
    TDCObject& DC = Get<TDCObject>(H);
    if (!Points || Count < 2) return false;
    TCoverage Cov(DC, ShapeBounds(DC, PointsBounds(Points, Count)));
    cairo_t* Cr = Cov.Cr();
    if (!Cr) return true;
    cairo_move_to(Cr, Points[0].X + 0.5, Points[0].Y + 0.5);
    for (Integer I = 1; I < Count; ++I) cairo_line_to(Cr, Points[I].X + 0.5, Points[I].Y + 0.5);
    StrokeWithPen(DC, Cov);
    return true;
}

bool Polygon(HDC H, const TPoint* Points, Integer Count) {
    const TGdiGuard Guard;
    TDCObject& DC = Get<TDCObject>(H);
    if (!Points || Count < 2) return false;
    TCoverage Cov(DC, ShapeBounds(DC, PointsBounds(Points, Count)));
    cairo_t* Cr = Cov.Cr();
    if (!Cr) return true;
    auto Path = [&](double Offset) {
        cairo_move_to(Cr, Points[0].X + Offset, Points[0].Y + Offset);
        for (Integer I = 1; I < Count; ++I) cairo_line_to(Cr, Points[I].X + Offset, Points[I].Y + Offset);
        cairo_close_path(Cr);
    };
    // With the even-odd rule an area that the outline encloses twice stays empty, such as the
    // middle of a five-pointed star drawn in one stroke.
    cairo_set_fill_rule(Cr, CAIRO_FILL_RULE_EVEN_ODD);
    Path(0.5);
    FillWithBrush(DC, Cov);
    Path(0.5);
    StrokeWithPen(DC, Cov);
    return true;
}

bool Rectangle(HDC H, Integer Left, Integer Top, Integer Right, Integer Bottom) {
    const TGdiGuard Guard;
    TDCObject& DC = Get<TDCObject>(H);
    TCoverage Cov(DC, ShapeBounds(DC, {Left, Top, Right, Bottom}));
    cairo_t* Cr = Cov.Cr();
    if (!Cr) return true;
    const TInsetBox Box = PenBox(DC, Left, Top, Right, Bottom);
    const bool Pen = PenVisible(PenOf(DC));
    // The interior: inside the outline, or the whole box without a pen.
    const double In = Pen ? PenWidth(PenOf(DC)) / 2.0 : -0.5;
    // Leaves out the fill when the outline covers the whole box. The tiny allowance keeps rounding
    // from turning a box of just the right size away.
    if (Box.Right - Box.Left > 2 * In - 1e-9 && Box.Bottom - Box.Top > 2 * In - 1e-9) {
        cairo_rectangle(Cr, Box.Left + In - 0.5 + (Pen ? 0.0 : 0.0), Box.Top + In - 0.5,
                        Box.Right - Box.Left - 2 * In + 1, Box.Bottom - Box.Top - 2 * In + 1);
        FillWithBrush(DC, Cov);
    }
    if (Pen) {
        cairo_rectangle(Cr, Box.Left, Box.Top, Box.Right - Box.Left, Box.Bottom - Box.Top);
        StrokeWithPen(DC, Cov);
    }
    return true;
}

bool RoundRect(HDC H, Integer Left, Integer Top, Integer Right, Integer Bottom, Integer W, Integer Ht) {
    const TGdiGuard Guard;
    TDCObject& DC = Get<TDCObject>(H);
    TCoverage Cov(DC, ShapeBounds(DC, {Left, Top, Right, Bottom}));
    cairo_t* Cr = Cov.Cr();
    if (!Cr) return true;
    const TInsetBox Box = PenBox(DC, Left, Top, Right, Bottom);
    // The last two arguments are the full width and height of the corner ellipse, hence the
    // halves. The limit of half the box keeps opposite corners from overlapping.
    const double RX = std::min(std::abs(W) / 2.0, (Box.Right - Box.Left) / 2);
    const double RY = std::min(std::abs(Ht) / 2.0, (Box.Bottom - Box.Top) / 2);
    auto Path = [&] {
        // Without a radius the corners are square. Scaling by 0 would break the cairo context.
        if (RX <= 0 || RY <= 0) {
            cairo_rectangle(Cr, Box.Left, Box.Top, Box.Right - Box.Left, Box.Bottom - Box.Top);
            return;
        }
        auto Corner = [&](double CX, double CY, double From) {
            cairo_save(Cr);
            cairo_translate(Cr, CX, CY);
            cairo_scale(Cr, RX, RY);
            cairo_arc(Cr, 0, 0, 1, From, From + M_PI / 2);
            cairo_restore(Cr);
        };
        cairo_new_sub_path(Cr);
        // The four quarter turns run clockwise on screen from the top right. Cairo joins the end
        // of each arc to the start of the next with a straight line, which makes the sides.
        Corner(Box.Right - RX, Box.Top + RY, -M_PI / 2);
        Corner(Box.Right - RX, Box.Bottom - RY, 0);
        Corner(Box.Left + RX, Box.Bottom - RY, M_PI / 2);
        Corner(Box.Left + RX, Box.Top + RY, M_PI);
        cairo_close_path(Cr);
    };
    Path();
    FillWithBrush(DC, Cov);
    Path();
    StrokeWithPen(DC, Cov);
    return true;
}

// The path is built once for the interior and once for the outline, with the outline on top.
bool Ellipse(HDC H, Integer Left, Integer Top, Integer Right, Integer Bottom) {
    const TGdiGuard Guard;
    TDCObject& DC = Get<TDCObject>(H);
    TCoverage Cov(DC, ShapeBounds(DC, {Left, Top, Right, Bottom}));
    cairo_t* Cr = Cov.Cr();
    if (!Cr) return true;
    const TInsetBox Box = PenBox(DC, Left, Top, Right, Bottom);
    EllipsePath(Cr, Box);
    FillWithBrush(DC, Cov);
    EllipsePath(Cr, Box);
    StrokeWithPen(DC, Cov);
    return true;
}

bool Arc(HDC DC, Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4) {
    const TGdiGuard Guard;
    return DrawArc(DC, TArcKind::Arc, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}
bool Chord(HDC DC, Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4) {
    const TGdiGuard Guard;
    return DrawArc(DC, TArcKind::Chord, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}
bool Pie(HDC DC, Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4) {
    const TGdiGuard Guard;
    return DrawArc(DC, TArcKind::Pie, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

namespace {

// Applies a raster operation to every pixel of R (logical) inside the clip; Src gives the source
// pixel at a surface position (or none for operations without a source).
template <class SourceFn>
void RasterRect(TDCObject& DC, const TRect& R, unsigned Code, SourceFn&& Src) {
    // A copy of the clip, because it is cut down further to the rectangle and the cached one must
    // stay whole.
    TRegionData Area = ClipOf(DC);
    Area.Intersect(ToSurface(DC, R));
    if (Area.IsEmpty()) return;
    // The high half of the code holds the results for a pattern bit of 1 and the low half those
    // for 0. Equal halves mean that the brush has no effect, as with 0xCC, so it is not looked up
    // at all. 0xF0 has different halves and needs it.
    const bool UsesPattern = ((Code >> 4) & 0x0F) != (Code & 0x0F);
    std::optional<TBrushPaint> Brush;
    if (UsesPattern) Brush.emplace(DC, DC.State.Brush);
    TSurface* S = DC.Surface;
    cairo_surface_flush(S->Cairo);
    for (const TRect& Part : Area.Rects())
        for (Integer Y = Part.Top; Y < Part.Bottom; ++Y) {
            Pixel* D = Row(S, Y);
            for (Integer X = Part.Left; X < Part.Right; ++X) {
                // Where the brush leaves a pixel alone, the destination pixel stands in for the
                // pattern.
                const Pixel P = Brush ? Brush->At(X, Y).value_or(D[X]) : 0;
                D[X] = Mix3(Code, P, Src(X, Y), D[X]);
            }
        }
    cairo_surface_mark_dirty(S->Cairo);
}

auto NoSource = [](Integer, Integer) { return Pixel(0); };

}  // namespace

// Paints with the brush passed in, not the selected one, and pays no heed to the mix mode. A
// hollow brush or an area that is clipped away also returns 1.
Integer FillRect(HDC H, const TRect& R, HBRUSH Brush) {
    const TGdiGuard Guard;
    TDCObject& DC = Get<TDCObject>(H);
    const TBrushPaint Paint(DC, Brush);
    if (Paint.Hollow()) return 1;
    TRegionData Area = ClipOf(DC);
    Area.Intersect(ToSurface(DC, R));
    if (Area.IsEmpty()) return 1;
    TSurface* S = DC.Surface;
    cairo_surface_flush(S->Cairo);
    for (const TRect& Part : Area.Rects()) {
        // One colour for all pixels allows filling whole rows. Hatches and patterns have to be
        // asked pixel by pixel.
        if (Paint.Solid()) {
            FillPixels(S, Part, Paint.Color());
            continue;
        }
        for (Integer Y = Part.Top; Y < Part.Bottom; ++Y)
            for (Integer X = Part.Left; X < Part.Right; ++X)
                if (const std::optional<Pixel> P = Paint.At(X, Y)) Row(S, Y)[X] = *P;
    }
    cairo_surface_mark_dirty(S->Cairo);
    return 1;
}

Integer FrameRect(HDC DC, const TRect& R, HBRUSH Brush) {
    const TGdiGuard Guard;
    if (IsRectEmpty(R)) return 1;
    FillRect(DC, {R.Left, R.Top, R.Right, R.Top + 1}, Brush);
    FillRect(DC, {R.Left, R.Bottom - 1, R.Right, R.Bottom}, Brush);
    // The upright sides leave out the top and bottom rows, which are already painted.
    FillRect(DC, {R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1}, Brush);
    FillRect(DC, {R.Right - 1, R.Top + 1, R.Right, R.Bottom - 1}, Brush);
    return 1;
}

bool InvertRect(HDC H, const TRect& R) {
    const TGdiGuard Guard;
    // Code 0x55 gives the inverted destination and uses neither brush nor source. Doing it twice
    // brings the old colours back.
    RasterRect(Get<TDCObject>(H), R, 0x55, NoSource);
    return true;
}

bool DrawFocusRect(HDC H, const TRect& R) {
    const TGdiGuard Guard;
    TDCObject& DC = Get<TDCObject>(H);
    if (IsRectEmpty(R)) return true;
    // Every other pixel of the frame, inverted.
    TRegionData Area = ClipOf(DC);
    Area.Intersect(ToSurface(DC, R));
    const TRect S = ToSurface(DC, R);
    TSurface* Surf = DC.Surface;
    cairo_surface_flush(Surf->Cairo);
    // Exclusive or on the colour bits makes a second call with the same rectangle remove the
    // frame. The dots follow surface coordinates and not the rectangle, so overlapping frames
    // share one grid.
    auto Flip = [&](Integer X, Integer Y) {
        if (((X + Y) & 1) == 0 && Area.Contains({X, Y})) Row(Surf, Y)[X] ^= 0x00FFFFFF;
    };
    for (Integer X = S.Left; X < S.Right; ++X) {
        Flip(X, S.Top);
        // In a frame one pixel high the two rows are the same, and flipping a pixel twice would
        // make it vanish. The test on the columns below does likewise for a width of one.
        if (S.Bottom - 1 > S.Top) Flip(X, S.Bottom - 1);
    }
    for (Integer Y = S.Top + 1; Y < S.Bottom - 1; ++Y) {
        Flip(S.Left, Y);
        if (S.Right - 1 > S.Left) Flip(S.Right - 1, Y);
    }
    cairo_surface_mark_dirty(Surf->Cairo);
    return true;
}

bool PatBlt(HDC H, Integer X, Integer Y, Integer W, Integer Ht, Cardinal Rop) {
    const TGdiGuard Guard;
    TDCObject& DC = Get<TDCObject>(H);
    // Negative sizes extend to the left or upwards, so the corners are put in order.
    const TRect R{std::min(X, X + W), std::min(Y, Y + Ht), std::max(X, X + W), std::max(Y, Y + Ht)};
    // The operation proper sits in bits 16 to 23 of the constant: PATCOPY, 0x00F00021, gives 0xF0.
    RasterRect(DC, R, (Rop >> 16) & 0xFF, NoSource);
    return true;
}

bool ExtFloodFill(HDC H, Integer X, Integer Y, TColorRef Color, Cardinal Type) {
    const TGdiGuard Guard;
    TDCObject& DC = Get<TDCObject>(H);
    const TRegionData Clip = ClipOf(DC);
    const TPoint Start{X + DC.Origin.X, Y + DC.Origin.Y};
    if (!Clip.Contains(Start)) return false;
    TSurface* S = DC.Surface;
    cairo_surface_flush(S->Cairo);
    const Pixel Target = ToPixel(Color) & 0xFFFFFF;
    // One type spreads over pixels of the given colour, the other spreads over everything until it
    // meets that colour. Alpha is left out of the comparison.
    auto Fillable = [&](Pixel P) {
        return Type == FLOODFILLSURFACE ? (P & 0xFFFFFF) == Target : (P & 0xFFFFFF) != Target;
    };
    if (!Fillable(Row(S, Start.Y)[Start.X])) return false;
    // Mark the area first, then paint it, so a brush colour equal to the target cannot loop.
    const TRect B = Clip.Bounds();
    std::vector<bool> Mark(std::size_t(B.Width()) * B.Height());
    // Valid only inside the clip's bounds, so the loops test bounds or clip before they ask for an
    // index.
    auto Index = [&](Integer PX, Integer PY) { return std::size_t(PY - B.Top) * B.Width() + (PX - B.Left); };
    std::vector<TPoint> Stack{Start};
    // Takes a start point, stretches it to a full run on its row and puts the neighbours above and
    // below on the stack. Points that were reached twice are dropped by the mark test. The stack
    // of its own keeps a large area from exhausting the call stack.
    while (!Stack.empty()) {
        const TPoint P = Stack.back();
        Stack.pop_back();
        if (!Clip.Contains(P) || Mark[Index(P.X, P.Y)] || !Fillable(Row(S, P.Y)[P.X])) continue;
        Integer L = P.X, R = P.X;
        while (L - 1 >= B.Left && Clip.Contains({L - 1, P.Y}) && !Mark[Index(L - 1, P.Y)] && Fillable(Row(S, P.Y)[L - 1])) --L;
        while (R + 1 < B.Right && Clip.Contains({R + 1, P.Y}) && !Mark[Index(R + 1, P.Y)] && Fillable(Row(S, P.Y)[R + 1])) ++R;
        for (Integer I = L; I <= R; ++I) {
            Mark[Index(I, P.Y)] = true;
            if (P.Y > B.Top) Stack.push_back({I, P.Y - 1});
            if (P.Y + 1 < B.Bottom) Stack.push_back({I, P.Y + 1});
        }
    }
    const TBrushPaint Brush(DC, DC.State.Brush);
    for (Integer PY = B.Top; PY < B.Bottom; ++PY)
        for (Integer PX = B.Left; PX < B.Right; ++PX)
            if (Mark[Index(PX, PY)])
                if (const std::optional<Pixel> P = Brush.At(PX, PY)) Row(S, PY)[PX] = *P;
    cairo_surface_mark_dirty(S->Cairo);
    return true;
}

// A point outside the clip gives CLR_INVALID, even if the surface has a pixel there. SetPixel
// treats such a point the same way and changes nothing.
TColorRef GetPixel(HDC H, Integer X, Integer Y) {
    const TGdiGuard Guard;
    const TDCObject& DC = Get<TDCObject>(H);
    const TPoint P{X + DC.Origin.X, Y + DC.Origin.Y};
    if (!ClipOf(DC).Contains(P)) return CLR_INVALID;
    cairo_surface_flush(DC.Surface->Cairo);
    return ToColor(Row(DC.Surface, P.Y)[P.X]);
}

TColorRef SetPixel(HDC H, Integer X, Integer Y, TColorRef Color) {
    const TGdiGuard Guard;
    const TDCObject& DC = Get<TDCObject>(H);
    const TPoint P{X + DC.Origin.X, Y + DC.Origin.Y};
    if (!ClipOf(DC).Contains(P)) return CLR_INVALID;
    cairo_surface_flush(DC.Surface->Cairo);
    Row(DC.Surface, P.Y)[P.X] = ToPixel(Color);
    cairo_surface_mark_dirty(DC.Surface->Cairo);
    return Color & 0xFFFFFF;
}

bool StretchBlt(HDC Dest, Integer X, Integer Y, Integer W, Integer H, HDC Src, Integer XSrc, Integer YSrc, Integer WSrc,
                Integer HSrc, Cardinal Rop) {
    TDCObject& D = Get<TDCObject>(Dest);
    const unsigned Code = (Rop >> 16) & 0xFF;
    // Bits 2, 3, 6 and 7 of the code are the results for a source bit of 1. Shifted down by two
    // they are compared with those for 0. 0xCC gives 0x33 against 0x00 and needs the source, 0xF0
    // gives 0x30 on both sides and does not.
    const bool UsesSource = ((Code >> 2) & 0x33) != (Code & 0x33);
    // Returns before Src is looked up, so an operation that needs no source may pass 0 for it.
    if (!UsesSource) return PatBlt(Dest, X, Y, W, H, Rop);
    const TDCObject& S = Get<TDCObject>(Src);
    if (W == 0 || H == 0 || WSrc == 0 || HSrc == 0) return true;
    // Negative sizes mirror, as the library's do.
    const bool FlipX = (W < 0) != (WSrc < 0), FlipY = (H < 0) != (HSrc < 0);
    const TRect DR{std::min(X, X + W), std::min(Y, Y + H), std::max(X, X + W), std::max(Y, Y + H)};
    const TRect SR{std::min(XSrc, XSrc + WSrc), std::min(YSrc, YSrc + HSrc), std::max(XSrc, XSrc + WSrc),
                   std::max(YSrc, YSrc + HSrc)};
    const TRect SS = ToSurface(S, SR);
    // The source pixels, read first (source and destination may be one surface).
    std::vector<Pixel> Copy(std::size_t(SR.Width()) * SR.Height(), OpaqueWhite);
    cairo_surface_flush(S.Surface->Cairo);
    // The read is cut to the source surface but not to the source context's clip. What lies
    // outside the surface keeps the white that the copy starts with.
    const TRect Readable = IntersectRect(SS, SurfaceRect(S.Surface));
    for (Integer SY = Readable.Top; SY < Readable.Bottom; ++SY)
        for (Integer SX = Readable.Left; SX < Readable.Right; ++SX)
            Copy[std::size_t(SY - SS.Top) * SR.Width() + (SX - SS.Left)] = Row(S.Surface, SY)[SX];
    const TRect DS = ToSurface(D, DR);
    // A plain copy at the same size goes row by row without asking for single pixels. The source
    // was copied beforehand, so the two areas may overlap.
    if (Code == 0xCC && !FlipX && !FlipY && DR.Width() == SR.Width() && DR.Height() == SR.Height()) {
        TRegionData Area = ClipOf(D);
        Area.Intersect(DS);
        cairo_surface_flush(D.Surface->Cairo);
        for (const TRect& Part : Area.Rects())
            for (Integer PY = Part.Top; PY < Part.Bottom; ++PY)
                std::memcpy(Row(D.Surface, PY) + Part.Left,
                            &Copy[std::size_t(PY - DS.Top) * SR.Width() + (Part.Left - DS.Left)],
                            std::size_t(Part.Width()) * sizeof(Pixel));
        cairo_surface_mark_dirty(D.Surface->Cairo);
        return true;
    }
    RasterRect(D, DR, Code, [&](Integer PX, Integer PY) {
        // Takes the nearest source pixel: when 5 columns are stretched to 10, target column 7
        // reads 7 * 5 / 10 = 3. The product is taken in 64 bits so that large sizes do not
        // overflow.
        Integer IX = Integer(Int64(PX - DS.Left) * SR.Width() / DR.Width());
        Integer IY = Integer(Int64(PY - DS.Top) * SR.Height() / DR.Height());
        // Mirroring counts from the far end, so column 0 of the target reads the last column of
        // the source.
        if (FlipX) IX = SR.Width() - 1 - IX;
        if (FlipY) IY = SR.Height() - 1 - IY;
        return Copy[std::size_t(IY) * SR.Width() + IX];
    });
    return true;
}

bool BitBlt(HDC Dest, Integer X, Integer Y, Integer W, Integer H, HDC Src, Integer XSrc, Integer YSrc, Cardinal Rop) {
    const TGdiGuard Guard;
    // Both widths get the same sign, as do both heights, so nothing is mirrored here and the sizes
    // match for the fast path.
    return StretchBlt(Dest, X, Y, W, H, Src, XSrc, YSrc, W, H, Rop);
}

// Blends by the source's alpha through cairo, unlike CopySurface and the raster operations, which
// replace or combine bits.
void AlphaDrawSurface(HDC Dest, const TRect& DestRect, const TSurface* Src, const TRect& SrcRect) {
    const TGdiGuard Guard;
    TDCObject& D = Get<TDCObject>(Dest);
    CheckSurface(Src);
    if (IsRectEmpty(DestRect) || IsRectEmpty(SrcRect)) return;
    const TRegionData Clip = ClipOf(D);
    if (Clip.IsEmpty()) return;
    cairo_t* Cr = cairo_create(D.Surface->Cairo);
    // All clip rectangles go into one path and are clipped together, since clipping by them one
    // after another would leave just their intersection. The target rectangle is then applied as a
    // second clip on purpose, to intersect with the first.
    for (const TRect& R : Clip.Rects()) cairo_rectangle(Cr, R.Left, R.Top, R.Width(), R.Height());
    cairo_clip(Cr);
    const TRect DS = ToSurface(D, DestRect);
    cairo_rectangle(Cr, DS.Left, DS.Top, DS.Width(), DS.Height());
    cairo_clip(Cr);
    cairo_translate(Cr, DS.Left, DS.Top);
    // After scaling, one unit is one source pixel, so the source offset below is given in source
    // pixels. A part 16 wide drawn 32 wide has a factor of 2.
    cairo_scale(Cr, double(DS.Width()) / SrcRect.Width(), double(DS.Height()) / SrcRect.Height());
    cairo_set_source_surface(Cr, Src->Cairo, -SrcRect.Left, -SrcRect.Top);
    // Takes the nearest pixel instead of mixing neighbours, so enlarged icons keep hard edges.
    cairo_pattern_set_filter(cairo_get_source(Cr), CAIRO_FILTER_NEAREST);
    cairo_paint(Cr);
    cairo_destroy(Cr);
    cairo_surface_flush(D.Surface->Cairo);
}

bool DrawIcon(HDC DC, Integer X, Integer Y, HICON Icon) {
    const TGdiGuard Guard;
    return DrawIconEx(DC, X, Y, Icon, 0, 0);
}

bool DrawIconEx(HDC DC, Integer X, Integer Y, HICON Icon, Integer W, Integer H, Cardinal Flags) {
    const TGdiGuard Guard;
    const TSurface* P = Get<TIconObject>(Icon).Picture.Surface;
    // A zero width or height means the icon's own size, and each is decided separately. DrawIcon
    // relies on it.
    if (W == 0) W = P->Width;
    if (H == 0) H = P->Height;
    // Flags without the image bit draw nothing, as the picture carries its mask in its alpha
    // channel.
    if ((Flags & DI_IMAGE) == 0) return true;
    AlphaDrawSurface(DC, {X, Y, X + W, Y + H}, P, SurfaceRect(P));
    return true;
}

// ---------------------------------------------------------------------------------------------
// The font table and text

namespace {

const char* const FontFolder = "/usr/share/fonts/truetype/dejavu/";

struct TFaceFiles {
    const char* Name;
    const char* Regular;
    const char* Bold;
    bool Fixed;
    Byte Family;
};

// Only the faces every installation of the fonts has: the three families, regular and bold.
constexpr TFaceFiles Faces[] = {
    {"DejaVu Sans", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf", false, FF_SWISS},
    {"DejaVu Serif", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", false, FF_ROMAN},
    {"DejaVu Sans Mono", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", true, FF_MODERN},
};

// An exact name wins, then the pitch and family bits, then words in the name. There is a result
// for any input, so text can be drawn with an unknown font name.
const TFaceFiles& FaceFor(const TLogFont& Log) {
    const std::string_view Name(Log.lfFaceName);
    for (const TFaceFiles& F : Faces)
        if (SameText(Name, F.Name)) return F;
    // The low two bits hold the pitch and the high half of the byte holds the family.
    const Byte Pitch = Log.lfPitchAndFamily & 3, Family = Log.lfPitchAndFamily & 0xF0;
    if (Pitch == FIXED_PITCH || Family == FF_MODERN) return Faces[2];
    if (Family == FF_ROMAN) return Faces[1];
    if (Family == FF_SWISS || Pitch == VARIABLE_PITCH) return Faces[0];
    // Nothing but a name: its words tell the family.
    const String Lower = AnsiLowerCase(Name);
    auto Has = [&](std::string_view W) { return Lower.find(W) != String::npos; };
    if (Has("mono") || Has("courier") || Has("console") || Has("fixed") || Has("typewriter")) return Faces[2];
    // A name with both words, as in sans serif, contains serif without being one, so sans is ruled
    // out first.
    if (!Has("sans") && (Has("serif") || Has("times") || Has("roman") || Has("georgia"))) return Faces[1];
    return Faces[0];
}

constexpr double ItalicSlant = 0.2;  // x shifted by 0.2 of the height above the baseline

struct TGlyph {
    // One byte per pixel, rows packed without padding, so the row length is Width.
    std::vector<Byte> Coverage;
    Integer Width = 0, Rows = 0, Left = 0, Top = 0;  // Top: rows above the baseline
    Integer Advance = 0;
};

// One face at one pixel size: its metrics and its rendered glyphs.
class TFontInstance {
public:
    TFontInstance(const String& File, Integer EmPixels, bool Italic) {
        // If the file cannot be opened the constructor throws before there is a face to release.
        // The destructor does not run in that case.
        if (FT_Error E = FT_New_Face(Library(), File.c_str(), 0, &FFace))
            throw EInvalidGraphicOperation(Fmt(rtl::SFontFileMissing, {File, IntToStr(E)}));
        FT_Set_Pixel_Sizes(FFace, 0, FT_UInt(std::max<Integer>(EmPixels, 1)));
        if (Italic) {
            // FreeType's matrix uses 16.16 fixed point, where 0x10000 is 1. The second value moves
            // x by a fifth of the height, which slants the upright outlines, as no italic files
            // are used.
            FT_Matrix Slant{0x10000, FT_Fixed(ItalicSlant * 0x10000), 0, 0x10000};
            FT_Set_Transform(FFace, &Slant, nullptr);
        }
        const auto* OS2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(FFace, FT_SFNT_OS2));
        // Turns font units into pixels: 1536 units in an em of 2048 at 16 pixels make 12. The
        // heights come from the OS/2 table when the font has one and from the general header
        // values otherwise.
        const double Scale = double(std::max<Integer>(EmPixels, 1)) / FFace->units_per_EM;
        const double WinAscent = OS2 ? OS2->usWinAscent : FFace->ascender;
        const double WinDescent = OS2 ? OS2->usWinDescent : -FFace->descender;
        Metrics.tmAscent = Integer(std::lround(WinAscent * Scale));
        Metrics.tmDescent = Integer(std::lround(WinDescent * Scale));
        Metrics.tmHeight = Metrics.tmAscent + Metrics.tmDescent;
        Metrics.tmInternalLeading = std::max<Integer>(Metrics.tmHeight - EmPixels, 0);
        Metrics.tmExternalLeading = 0;
        // Renders a glyph, so it has to come after the size and the slant are set.
        Metrics.tmAveCharWidth = Glyph(U'x').Advance;
        Metrics.tmMaxCharWidth = Integer(std::lround(double(FFace->max_advance_width) * Scale));
        // FreeType counts upwards from the baseline and gives a negative value below it. The sign
        // is turned so that it can be added to a y that grows downwards.
        UnderlinePos = Integer(std::lround(-FFace->underline_position * Scale));
        LineThickness = std::max<Integer>(1, Integer(std::lround(FFace->underline_thickness * Scale)));
        StrikePos = Integer(std::lround((OS2 ? OS2->yStrikeoutPosition : FFace->ascender / 3) * Scale));
    }
    TFontInstance(const TFontInstance&) = delete;
    TFontInstance& operator=(const TFontInstance&) = delete;
    ~TFontInstance() { FT_Done_Face(FFace); }

    // Renders a character on first use and keeps it. ASCII takes a short way through an array of
    // pointers. A character that fails to load is kept as an empty glyph without advance, so it is
    // not tried again.
    const TGlyph& Glyph(char32_t Code) {
        if (Code < 128 && FAscii[Code]) return *FAscii[Code];
        const auto It = FGlyphs.find(Code);
        if (It != FGlyphs.end()) return It->second;
        TGlyph& G = FGlyphs[Code];
        if (FT_Load_Char(FFace, Code, FT_LOAD_DEFAULT | FT_LOAD_RENDER) == 0) {
            const FT_GlyphSlot Slot = FFace->glyph;
            const FT_Bitmap& B = Slot->bitmap;
            G.Width = Integer(B.width);
            G.Rows = Integer(B.rows);
            G.Left = Slot->bitmap_left;
            G.Top = Slot->bitmap_top;
            // Advances come in 64ths of a pixel, and adding 32 rounds them: 480, which is 7.5
            // pixels, gives 512 >> 6 = 8.
            G.Advance = Integer((Slot->advance.x + 32) >> 6);
            G.Coverage.resize(std::size_t(G.Width) * G.Rows);
            // Copied row by row because FreeType's rows may be longer than the glyph is wide.
            for (Integer Y = 0; Y < G.Rows; ++Y)
                std::memcpy(&G.Coverage[std::size_t(Y) * G.Width], B.buffer + std::ptrdiff_t(Y) * B.pitch, std::size_t(G.Width));
        }
        if (Code < 128) FAscii[Code] = &G;
        return G;
    }

    TTextMetric Metrics;
    Integer UnderlinePos = 0, LineThickness = 1, StrikePos = 0;

private:
    static FT_Library Library() {
        // One FreeType library serves all faces and is set up when the first one is opened. The
        // class does not release it.
        static FT_Library L = [] {
            FT_Library Lib = nullptr;
            FT_Init_FreeType(&Lib);
            return Lib;
        }();
        return L;
    }
    FT_Face FFace = nullptr;
    std::unordered_map<char32_t, TGlyph> FGlyphs;  // node-based: addresses stay put
    const TGlyph* FAscii[128] = {};
};

// The pixel size of the em square for a logical height.
Integer EmPixelsFor(const TLogFont& Log, const TFaceFiles& Face) {
    // A negative height is the em square itself and 0 stands for 12 pixels. A positive height is
    // that of the whole cell and has to be converted.
    if (Log.lfHeight < 0) return -Log.lfHeight;
    if (Log.lfHeight == 0) return 12;
    // A cell height: scale by the face's ascent and descent.
    static std::map<const TFaceFiles*, double> CellPerEm;
    auto It = CellPerEm.find(&Face);
    if (It == CellPerEm.end()) {
        // A trial at 1000 pixels measures the cell height per em with little rounding error. It is
        // made once for each face, from the regular file.
        TFontInstance Probe(String(FontFolder) + Face.Regular, 1000, false);
        It = CellPerEm.emplace(&Face, Probe.Metrics.tmHeight / 1000.0).first;
    }
    // With a ratio of 1.2, a cell height of 24 gives an em of 20. Tiny heights end at 1.
    return std::max<Integer>(1, Integer(std::lround(Log.lfHeight / It->second)));
}

// Weights of 600 and more use the bold file. Underline and strikeout are not part of the cache
// key, since they are drawn as lines, so fonts that differ in nothing else share their glyphs.
TResolvedFont Resolve(const TLogFont& Log) {
    const TFaceFiles& Face = FaceFor(Log);
    const bool Bold = Log.lfWeight >= 600, Italic = Log.lfItalic != 0;
    const String File = String(FontFolder) + (Bold ? Face.Bold : Face.Regular);
    const Integer Em = EmPixelsFor(Log, Face);
    static std::map<std::tuple<String, Integer, bool>, std::unique_ptr<TFontInstance>> Instances;
    auto& Slot = Instances[{File, Em, Italic}];
    // If opening the file throws, the slot stays empty and the next call tries again.
    if (!Slot) Slot = std::make_unique<TFontInstance>(File, Em, Italic);
    return {Slot.get(), Bold, Italic, Log.lfUnderline != 0, Log.lfStrikeOut != 0, Bold ? FW_BOLD : FW_NORMAL};
}

// UTF-8 to code points; a byte that starts no valid sequence stands for itself (Latin-1).
template <class Fn>
void ForEachCodePoint(std::string_view Text, Fn&& F) {
    for (std::size_t I = 0; I < Text.size();) {
        const Byte C = Byte(Text[I]);
        // The leading bits of the first byte tell the length of a sequence: 110 for two bytes,
        // 1110 for three and 11110 for four. Zero marks a byte that cannot start one.
        std::size_t Len = C < 0x80 ? 1 : (C >> 5) == 6 ? 2 : (C >> 4) == 14 ? 3 : (C >> 3) == 30 ? 4 : 0;
        char32_t Code = C;
        bool Valid = Len > 0 && I + Len <= Text.size();
        if (Valid && Len > 1) {
            // Keeps the payload bits of the first byte, and each further byte adds six. C3 A9
            // gives 3, then 3 * 64 + 0x29 = 0xE9.
            Code = C & (0x7F >> Len);
            for (std::size_t K = 1; K < Len; ++K) {
                const Byte Next = Byte(Text[I + K]);
                if ((Next >> 6) != 2) Valid = false;
                Code = (Code << 6) | (Next & 0x3F);
            }
        }
        // After a bad sequence the reading goes on one byte later, so the bytes behind it get
        // their own chance and the loop moves ahead in any case.
        if (!Valid) {
            Code = C;
            Len = 1;
        }
        F(Code);
        I += Len;
    }
}

// The sum of whole-pixel advances, without kerning. DrawTextRun moves by the same advances, so
// measured and drawn widths agree.
Integer TextWidthOf(TFontInstance& Font, std::string_view Text) {
    Integer W = 0;
    ForEachCodePoint(Text, [&](char32_t C) { W += Font.Glyph(C).Advance; });
    return W;
}

// The result is kept in the font object, so the search for a face is made once per font handle and
// not at each drawing call.
const TResolvedFont& FontOfDC(const TDCObject& DC) {
    TFontObject& Font = Get<TFontObject>(DC.State.Font);
    if (!Font.Resolved.Instance) Font.Resolved = Resolve(Font.Log);
    return Font.Resolved;
}

// Draws Text with its cell's top-left at (X, Y) in surface coordinates, only inside Clip.
void DrawTextRun(TSurface* S, const TRegionData& Clip, const TResolvedFont& Font, Integer X, Integer Y,
                 std::string_view Text, TColorRef Color) {
    TFontInstance& F = *Font.Instance;
    // The caller gives the top of the cell, while glyphs are placed relative to the baseline.
    const Integer Baseline = Y + F.Metrics.tmAscent;
    const unsigned CR = GetRValue(Color), CG = GetGValue(Color), CB = GetBValue(Color);
    cairo_surface_flush(S->Cairo);
    Integer PenX = X;
    const TRect Bounds = Clip.Bounds();
    ForEachCodePoint(Text, [&](char32_t Code) {
        const TGlyph& G = F.Glyph(Code);
        const TRect Box{PenX + G.Left, Baseline - G.Top, PenX + G.Left + G.Width, Baseline - G.Top + G.Rows};
        // A glyph outside the clip's bounds is skipped, but the pen position still moves on, so
        // the rest of the text stays in place.
        if (!IsRectEmpty(IntersectRect(Box, Bounds)))
            for (const TRect& C : Clip.Rects()) {
                const TRect R = IntersectRect(C, Box);
                for (Integer PY = R.Top; PY < R.Bottom; ++PY) {
                    // The glyph's row; its column PX - Box.Left is inside it, as R lies in Box.
                    const Byte* Cov = G.Coverage.data() + std::size_t(PY - Box.Top) * std::size_t(G.Width);
                    Pixel* D = Row(S, PY);
                    for (Integer PX = R.Left; PX < R.Right; ++PX) {
                        const unsigned A = Cov[PX - Box.Left];
                        if (A == 0) continue;
                        const Pixel Old = D[PX];
                        auto Blend = [&](unsigned Src, unsigned Shift) {
                            // A weighted mean with rounding: black at coverage 128 over white
                            // gives (0 + 255 * 127 + 127) / 255 = 127. The pixel is stored as
                            // opaque.
                            return (Src * A + ((Old >> Shift) & 0xFF) * (255 - A) + 127) / 255;
                        };
                        D[PX] = 0xFF000000u | (Blend(CR, 16) << 16) | (Blend(CG, 8) << 8) | Blend(CB, 0);
                    }
                }
            }
        PenX += G.Advance;
    });
    // Reaches from the start to the pen position after the last glyph, so the lines have to follow
    // the text loop.
    auto Line = [&](Integer Top) {
        TRegionData Area(TRect{X, Top, PenX, Top + F.LineThickness});
        Area.Intersect(Clip);
        for (const TRect& R : Area.Rects()) FillPixels(S, R, ToPixel(Color));
    };
    // At least one pixel below the baseline, so that at small sizes the line does not run into the
    // letters.
    if (Font.Underline) Line(Baseline + std::max<Integer>(F.UnderlinePos - F.LineThickness / 2, 1));
    if (Font.StrikeOut) Line(Baseline - F.StrikePos);
    cairo_surface_mark_dirty(S->Cairo);
}

}  // namespace

// Makes the same choice of file as Resolve without opening it, so it also works for a face that
// cannot be loaded.
TFontFaceInfo ResolveFontFace(const TLogFont& LogFont) {
    const TGdiGuard Guard;
    const TFaceFiles& Face = FaceFor(LogFont);
    const bool Bold = LogFont.lfWeight >= 600;
    return {Face.Name, String(FontFolder) + (Bold ? Face.Bold : Face.Regular), Face.Fixed, Bold, LogFont.lfItalic != 0};
}

const std::vector<String>& InstalledFontFaces() {
    const TGdiGuard Guard;
    static const std::vector<String> Names = [] {
        std::vector<String> N;
        for (const TFaceFiles& F : Faces) N.emplace_back(F.Name);
        return N;
    }();
    return Names;
}

TTextMetric FontMetrics(const TLogFont& LogFont) {
    const TGdiGuard Guard;
    const TResolvedFont F = Resolve(LogFont);
    // A copy, because the instance is shared by fonts that differ in underline or strikeout. Those
    // attributes are then filled in for this font.
    TTextMetric M = F.Instance->Metrics;
    M.tmWeight = F.Weight;
    M.tmItalic = F.Italic;
    M.tmUnderlined = F.Underline;
    M.tmStruckOut = F.StrikeOut;
    M.tmCharSet = LogFont.lfCharSet;
    const TFaceFiles& Face = FaceFor(LogFont);
    // The low bit is set for variable pitch and clear for fixed pitch, the opposite of what its
    // name in the original interface suggests.
    M.tmPitchAndFamily = Byte((Face.Fixed ? 0 : 1) | Face.Family);
    return M;
}

// The height is that of the cell and does not depend on the text, so an empty string has width 0
// and a full height.
TSize FontTextExtent(const TLogFont& LogFont, std::string_view Text) {
    const TGdiGuard Guard;
    const TResolvedFont F = Resolve(LogFont);
    return {TextWidthOf(*F.Instance, Text), F.Instance->Metrics.tmHeight};
}

bool GetTextExtentPoint32(HDC DC, std::string_view Text, TSize& Size) {
    const TGdiGuard Guard;
    const TResolvedFont& Font = FontOfDC(Get<TDCObject>(DC));
    Size = {TextWidthOf(*Font.Instance, Text), Font.Instance->Metrics.tmHeight};
    return true;
}

bool GetTextMetrics(HDC DC, TTextMetric& Metrics) {
    const TGdiGuard Guard;
    Metrics = FontMetrics(Get<TFontObject>(Get<TDCObject>(DC).State.Font).Log);
    return true;
}

String GetTextFace(HDC DC) {
    const TGdiGuard Guard;
    return ResolveFontFace(Get<TFontObject>(Get<TDCObject>(DC).State.Font).Log).FaceName;
}

// Works out the text's corner from the alignment, paints up to two backgrounds and then draws the
// glyphs. The width is measured first, because alignment, background and the new position all
// depend on it.
bool ExtTextOut(HDC H, Integer X, Integer Y, Cardinal Options, const TRect* R, std::string_view Text) {
    const TGdiGuard Guard;
    TDCObject& DC = Get<TDCObject>(H);
    const TResolvedFont& Font = FontOfDC(DC);
    const Integer Width = TextWidthOf(*Font.Instance, Text);
    const TTextMetric& M = Font.Instance->Metrics;
    const Cardinal Align = DC.State.TextAlign;
    // In this mode the current position replaces the given coordinates.
    if (Align & TA_UPDATECP) {
        X = DC.State.Pos.X;
        Y = DC.State.Pos.Y;
    }
    Integer Left = X, Top = Y;
    // The bits of TA_CENTER include that of TA_RIGHT, so centring is compared in full and tested
    // first. TA_BASELINE and TA_BOTTOM are related in the same way.
    if ((Align & TA_CENTER) == TA_CENTER) Left = X - Width / 2;
    else if (Align & TA_RIGHT) Left = X - Width;
    if ((Align & TA_BASELINE) == TA_BASELINE) Top = Y - M.tmAscent;
    else if (Align & TA_BOTTOM) Top = Y - M.tmHeight;
    // The position moves to the end of the text, so the next call continues there. Right-aligned
    // text moves it to the left end instead.
    if (Align & TA_UPDATECP) DC.State.Pos.X = (Align & TA_RIGHT) && (Align & TA_CENTER) != TA_CENTER ? Left : Left + Width;
    TRegionData Clip = ClipOf(DC);
    if (R && (Options & ETO_CLIPPED)) Clip.Intersect(ToSurface(DC, *R));
    // The rectangle is filled in the background colour whatever the background mode is. The mode
    // decides about the text's own cell further down.
    if (R && (Options & ETO_OPAQUE)) {
        TRegionData Back = ClipOf(DC);
        Back.Intersect(ToSurface(DC, *R));
        for (const TRect& Part : Back.Rects()) FillSurface(DC.Surface, Part, DC.State.BkColor);
    }
    const TRect Cell = ToSurface(DC, {Left, Top, Left + Width, Top + M.tmHeight});
    if (DC.State.BkMode == OPAQUE) {
        TRegionData Back = Clip;
        Back.Intersect(Cell);
        for (const TRect& Part : Back.Rects()) FillSurface(DC.Surface, Part, DC.State.BkColor);
    }
    DrawTextRun(DC.Surface, Clip, Font, Cell.Left, Cell.Top, Text, DC.State.TextColor);
    return true;
}

bool TextOut(HDC DC, Integer X, Integer Y, std::string_view Text) {
    const TGdiGuard Guard;
    return ExtTextOut(DC, X, Y, 0, nullptr, Text);
}

// Splits the text into lines, wraps or shortens them, and then either measures or draws. Measuring
// comes after both steps, so DT_CALCRECT reports what a drawing call with the same width would
// need.
Integer DrawText(HDC H, std::string_view Text, TRect& R, Cardinal Format) {
    const TGdiGuard Guard;
    TDCObject& DC = Get<TDCObject>(H);
    const TResolvedFont& Font = FontOfDC(DC);
    TFontInstance& F = *Font.Instance;
    const Integer LineHeight = F.Metrics.tmHeight;
    // The lines, with prefix characters taken out and the accelerator's position kept.
    struct TLine {
        String Text;
        Integer Accel = -1;  // byte offset of the underlined character
    };
    std::vector<TLine> Lines(1);
    auto Add = [&](std::string_view Piece) {
        for (std::size_t I = 0; I < Piece.size(); ++I) {
            const char C = Piece[I];
            // A doubled sign stands for one literal character, a single one marks the character
            // after it, and one at the very end is dropped. For "&Save && exit" the text is "Save
            // & exit" and the mark is at 0.
            if (!(Format & DT_NOPREFIX) && C == '&') {
                if (I + 1 < Piece.size() && Piece[I + 1] == '&') {
                    Lines.back().Text += '&';
                    ++I;
                } else if (I + 1 < Piece.size()) {
                    Lines.back().Accel = Integer(Lines.back().Text.size());
                }
                continue;
            }
            // A carriage return followed by a line feed counts as one break. In single-line mode
            // breaks turn into spaces further down.
            if (!(Format & DT_SINGLELINE) && (C == '\n' || C == '\r')) {
                if (C == '\r' && I + 1 < Piece.size() && Piece[I + 1] == '\n') ++I;
                Lines.emplace_back();
                continue;
            }
            if (C == '\t' && (Format & DT_EXPANDTABS)) {
                Lines.back().Text += "        ";
                continue;
            }
            Lines.back().Text += (C == '\n' || C == '\r') ? ' ' : C;
        }
    };
    Add(Text);
    const Integer MaxWidth = R.Width();
    if ((Format & DT_WORDBREAK) && !(Format & DT_SINGLELINE)) {
        std::vector<TLine> Wrapped;
        for (TLine& L : Lines) {
            std::string_view Rest = L.Text;
            // Runs at least once per line, so an empty line survives wrapping and keeps its
            // height.
            do {
                std::size_t Cut = Rest.size();
                if (TextWidthOf(F, Rest) > MaxWidth) {
                    std::size_t LastSpace = String::npos;
                    for (std::size_t I = 1; I <= Rest.size(); ++I) {
                        if (I < Rest.size() && Rest[I] == ' ') LastSpace = I;
                        if (TextWidthOf(F, Rest.substr(0, I)) > MaxWidth) {
                            // Cuts at the last space that fits. A word too long for the width is
                            // cut before the character that overflows, but after at least one
                            // byte, so the loop ends even at width 0.
                            Cut = LastSpace != String::npos ? LastSpace : std::max<std::size_t>(I - 1, 1);
                            break;
                        }
                    }
                }
                Wrapped.push_back({String(Rest.substr(0, Cut)), -1});
                Rest.remove_prefix(Cut);
                while (!Rest.empty() && Rest.front() == ' ') Rest.remove_prefix(1);
            } while (!Rest.empty());
            if (L.Accel >= 0 && !Wrapped.empty()) Wrapped.back().Accel = -1;  // wrapped: the underline is dropped
        }
        Lines = std::move(Wrapped);
    }
    // The ellipsis is applied when there is one line, whether from DT_SINGLELINE or because the
    // text has no break.
    if ((Format & DT_END_ELLIPSIS) && Lines.size() == 1 && TextWidthOf(F, Lines[0].Text) > MaxWidth) {
        String& T = Lines[0].Text;
        while (!T.empty() && TextWidthOf(F, T + "...") > MaxWidth) {
            T.pop_back();
            while (!T.empty() && (Byte(T.back()) & 0xC0) == 0x80) T.pop_back();
        }
        while (!T.empty() && T.back() == ' ') T.pop_back();
        T += "...";
        // The underline goes if its character was cut off. With the three dots included in the
        // size, the kept text ends at size - 3.
        if (Lines[0].Accel >= Integer(T.size()) - 3) Lines[0].Accel = -1;
    }
    const Integer Height = LineHeight * Integer(Lines.size());
    // Nothing is drawn. The left and top of R are kept, and the other two sides move to the widest
    // line and the total height.
    if (Format & DT_CALCRECT) {
        Integer W = 0;
        for (const TLine& L : Lines) W = std::max(W, TextWidthOf(F, L.Text));
        R.Right = R.Left + W;
        R.Bottom = R.Top + Height;
        return Height;
    }
    Integer Top = R.Top;
    // Vertical placement applies to single-line text. Otherwise the lines start at the top.
    if (Format & DT_SINGLELINE) {
        if (Format & DT_VCENTER) Top = R.Top + (R.Height() - LineHeight) / 2;
        else if (Format & DT_BOTTOM) Top = R.Bottom - LineHeight;
    }
    TRegionData Clip = ClipOf(DC);
    // Text that does not fit is cut at the rectangle unless DT_NOCLIP is given. The context's clip
    // applies in both cases.
    if (!(Format & DT_NOCLIP)) Clip.Intersect(ToSurface(DC, R));
    for (const TLine& L : Lines) {
        const Integer W = TextWidthOf(F, L.Text);
        Integer Left = R.Left;
        if (Format & DT_CENTER) Left = R.Left + (R.Width() - W) / 2;
        else if (Format & DT_RIGHT) Left = R.Right - W;
        const TRect Cell = ToSurface(DC, {Left, Top, Left + W, Top + LineHeight});
        if (DC.State.BkMode == OPAQUE) {
            TRegionData Back = Clip;
            Back.Intersect(Cell);
            for (const TRect& Part : Back.Rects()) FillSurface(DC.Surface, Part, DC.State.BkColor);
        }
        DrawTextRun(DC.Surface, Clip, Font, Cell.Left, Cell.Top, L.Text, DC.State.TextColor);
        if (L.Accel >= 0) {
            // The underline starts after the width of the text before the marked character and is
            // as long as that character. Continuation bytes are taken along, so a character of
            // several bytes is measured whole.
            const Integer From = TextWidthOf(F, std::string_view(L.Text).substr(0, std::size_t(L.Accel)));
            std::size_t Len = 1;
            while (std::size_t(L.Accel) + Len < L.Text.size() && (Byte(L.Text[std::size_t(L.Accel) + Len]) & 0xC0) == 0x80) ++Len;
            const Integer To = From + TextWidthOf(F, std::string_view(L.Text).substr(std::size_t(L.Accel), Len));
            TRegionData Under(TRect{Cell.Left + From, Cell.Top + F.Metrics.tmAscent + 1, Cell.Left + To,
                                    Cell.Top + F.Metrics.tmAscent + 1 + F.LineThickness});
            Under.Intersect(Clip);
            for (const TRect& Part : Under.Rects()) FillSurface(DC.Surface, Part, DC.State.TextColor);
        }
        Top += LineHeight;
    }
    return Height;
}

// ---------------------------------------------------------------------------------------------
// Global memory

HGLOBAL GlobalAlloc(Cardinal, std::size_t Size) {
    const TGdiGuard Guard;
    // Tested before one is added to the size below, so the sum cannot wrap round to 0.
    if (Size > MaxGlobalSize) throw EOutOfResources(Fmt(rtl::SGlobalSize, {IntToStr(Int64(Size))}));
    auto [H, Block] = Issue<TMemoryObject>();
    Block->Data.assign(Size + 1, 0);  // one byte more, so even an empty block has an address
    return H;
}

// Locks nest. The first one registers the block with the size that was asked for, without the
// extra byte. The address stays the same for the life of the block, as the data is not resized.
void* GlobalLock(HGLOBAL H) {
    const TGdiGuard Guard;
    if (!IsLiveHandle(H, TGdiKind::Memory)) return nullptr;
    TMemoryObject& Block = Get<TMemoryObject>(H);
    if (Block.Locks++ == 0) Block.Registration.Reset(Block.Data.data(), Block.Data.size() - 1);
    return Block.Data.data();
}

// Returns whether the block is still locked. False can therefore mean the last unlock as well as a
// dead handle or a block that was not locked.
bool GlobalUnlock(HGLOBAL H) {
    const TGdiGuard Guard;
    if (!IsLiveHandle(H, TGdiKind::Memory)) return false;
    TMemoryObject& Block = Get<TMemoryObject>(H);
    if (Block.Locks == 0) return false;
    if (--Block.Locks == 0) Block.Registration.Reset(nullptr, 0);
    return Block.Locks > 0;
}

// Takes off the extra byte again, so the caller sees the size asked for. A dead handle gives 0,
// the same as an empty block.
std::size_t GlobalSize(HGLOBAL H) {
    const TGdiGuard Guard;
    return IsLiveHandle(H, TGdiKind::Memory) ? Get<TMemoryObject>(H).Data.size() - 1 : 0;
}

// Returns 0 on success and the handle itself on failure. A locked block is not freed, because
// someone may still hold its address.
HGLOBAL GlobalFree(HGLOBAL H) {
    const TGdiGuard Guard;
    if (!IsLiveHandle(H, TGdiKind::Memory) || Get<TMemoryObject>(H).Locks > 0) return H;
    Table().Remove(H);
    return 0;
}
