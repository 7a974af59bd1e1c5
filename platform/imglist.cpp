/*
 * Keeps images of one size side by side in two strips, one for the pixels and one for the mask,
 * stored in a table under a handle so that several lists can show the same set. New pictures are
 * first cut into cells of the list's size; an edit then arranges a vector of cell references and
 * hands it to Rebuild, which makes fresh strips and calls Change. Change runs the list's own
 * handler and then the registered links. Drawing works on a copy of one cell, recolours it and
 * combines it with the canvas through the mask.
 */
#include "platform/imglist.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "platform/filer.h"
#include "platform/rtlconsts.h"

// ---------------------------------------------------------------------------------------------
// TChangeLink

TChangeLink::~TChangeLink() {
    // Without this the list would keep a pointer to the dead link and call it at the next change.
    if (FSender) FSender->UnRegisterChanges(this);
}

void TChangeLink::Change() {
    if (FOnChange) FOnChange(FSender);
}

// FSender is not assigned here: UnRegisterChanges and RegisterChanges set it together with the
// list's own FClients, so the two sides agree. Null just ends the registration.
void TChangeLink::SetSender(TCustomImageList* Value) {
    if (Value == FSender) return;
    if (FSender) FSender->UnRegisterChanges(this);
    if (Value) Value->RegisterChanges(this);
}

// ---------------------------------------------------------------------------------------------
// The images behind a handle

struct TImageListData {
    HIMAGELIST Handle = 0;
    // Size and count belong to the handle, not to the list, so lists on one handle share them.
    Integer Width = 16, Height = 16, Count = 0;
    TBitmap Images, Masks;  // Count * Width x Height
    Integer Users = 0;      // the lists that show these images
};

namespace {

// These two values let a mask be ANDed straight onto a canvas: black clears a pixel, white leaves
// it as it was.
constexpr TColorRef Opaque = 0x000000, Transparent = 0xFFFFFF;

// Image-list handles, counted up and never reused, so a stale one is never taken for another.
struct THandleTable {
    // The table owns the data. Lists hold plain pointers to it, which stay good until Release
    // erases the entry.
    std::unordered_map<HIMAGELIST, std::unique_ptr<TImageListData>> Data;
    HIMAGELIST Next = 0x00A00000;
};
// Built on first use. A list calls this in its constructor, so the table is complete before the
// list is and, for a static list, is destroyed after it.
THandleTable& Handles() {
    static THandleTable table;
    return table;
}

// The new set is empty and has no users yet; the caller must count itself in Users, or Release
// would bring the count to -1 instead of 0.
TImageListData* NewData(Integer Width, Integer Height) {
    auto data = std::make_unique<TImageListData>();
    data->Handle = Handles().Next++;
    data->Width = Width;
    data->Height = Height;
    TImageListData* result = data.get();
    Handles().Data.emplace(result->Handle, std::move(data));
    return result;
}

// Besides bounding the surface, a width above 0 keeps the divisions by Width in CutCells and
// InsertCells valid.
void CheckSize(Integer Width, Integer Height) {
    if (Width <= 0 || Height <= 0 || Width > MaxSurfaceSide || Height > MaxSurfaceSide)
        throw EInvalidOperation(Fmt(rtl::SImageListSize, {IntToStr(Width), IntToStr(Height)}));
}

void RequireImage(const TObject* Image, const TComponent* List, const char* Method) {
    if (!Image) throw EInvalidOperation(Fmt(rtl::SImageListNoImage, {List->ClassName(), Method}));
}

// Cells of Width x Height cut from a picture: Opaque(x, y) tells where the picture shows; the
// image is made black where it does not.
template <class Pixel, class Shows>
void CutCells(TBitmap& Images, TBitmap& Masks, Integer Width, Integer Height, Integer SourceWidth,
              Integer SourceHeight, Pixel PixelAt, Shows ShowsAt) {
    // Leftover columns are dropped and a narrow picture still gives one cell: at Width 16, a
    // source 40 wide gives 40 / 16 = 2 cells and loses 8 columns, while one 10 wide gives 1 cell
    // whose columns 10 to 15 are transparent.
    const Integer count = std::max<Integer>(1, SourceWidth / Width);
    Images.SetSize(count * Width, Height);
    Masks.SetSize(count * Width, Height);
    TSurface* image = Images.Surface();
    TSurface* mask = Masks.Surface();
    for (Integer y = 0; y < Height; ++y)
        for (Integer x = 0; x < count * Width; ++x) {
            // ShowsAt and PixelAt are asked only about points within the source, so they need no
            // range check of their own.
            const bool inside = x < SourceWidth && y < SourceHeight;
            const bool shows = inside && ShowsAt(x, y);
            // Transparent pixels must be black, since Draw ORs the image onto the canvas and any
            // other value would tint what lies beneath.
            SetSurfacePixel(image, x, y, shows ? PixelAt(x, y) : 0);
            SetSurfacePixel(mask, x, y, shows ? Opaque : Transparent);
        }
}

void CutBitmap(TBitmap& Images, TBitmap& Masks, Integer Width, Integer Height, TBitmap* Image, TBitmap* Mask) {
    TSurface* source = Image->Surface();
    TSurface* maskSource = Mask ? Mask->Surface() : nullptr;
    const Integer maskWidth = Mask ? Mask->GetWidth() : 0, maskHeight = Mask ? Mask->GetHeight() : 0;
    CutCells(
        Images, Masks, Width, Height, Image->GetWidth(), Image->GetHeight(),
        [&](Integer x, Integer y) { return SurfacePixel(source, x, y); },
        [&](Integer x, Integer y) {
            // Only pure white in the mask hides a pixel; grey counts as opaque. So does any point
            // beyond a mask smaller than the image, and the whole image when there is no mask.
            return !maskSource || x >= maskWidth || y >= maskHeight || SurfacePixel(maskSource, x, y) != Transparent;
        });
}

void CutMasked(TBitmap& Images, TBitmap& Masks, Integer Width, Integer Height, TBitmap* Image, TColor MaskColor) {
    TSurface* source = Image->Surface();
    // With clDefault the key is read from the bottom-left pixel, at row Height - 1; the max keeps
    // that row at 0 for a bitmap without rows. Pixels must equal the key exactly to become
    // transparent.
    const TColorRef key = MaskColor == clDefault
                              ? SurfacePixel(source, 0, std::max<Integer>(Image->GetHeight() - 1, 0))
                              : ColorToRGB(MaskColor);
    CutCells(
        Images, Masks, Width, Height, Image->GetWidth(), Image->GetHeight(),
        [&](Integer x, Integer y) { return SurfacePixel(source, x, y); },
        [&](Integer x, Integer y) { return SurfacePixel(source, x, y) != key; });
}

// The icon is not scaled. A 32 x 32 icon in a 16 x 16 list gives its top-left quarter, because the
// width passed on is min(32, 16) and the cell height limits the rows.
void CutIcon(TBitmap& Images, TBitmap& Masks, Integer Width, Integer Height, TIcon* Icon) {
    const TSurface* source = IconSurface(Icon->GetHandle());
    const TSize size = SurfaceSize(source);
    // One image, whatever the icon's width.
    CutCells(
        Images, Masks, Width, Height, std::min(size.cx, Width), size.cy,
        [&](Integer x, Integer y) { return SurfacePixel(source, x, y); },
        [&](Integer x, Integer y) { return SurfaceAlpha(source, x, y) >= 128; });
}

// Blends channel by channel, so no carry runs from one colour into the next. With A = 200, B = 100
// and PercentB = 25 a channel becomes (200 * 75 + 100 * 25) / 100 = 175; fractions are cut off.
TColorRef Mix(TColorRef A, TColorRef B, Integer PercentB) {
    const auto channel = [&](int shift) {
        const Integer a = (A >> shift) & 0xFF, b = (B >> shift) & 0xFF;
        return static_cast<TColorRef>((a * (100 - PercentB) + b * PercentB) / 100) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

}  // namespace

// One cell of a strip: the bitmaps and the cell's position in them.
struct TCustomImageList::TCell {
    // The bitmaps are borrowed, so they must outlive the Rebuild call that reads the cell.
    TBitmap* Images;
    TBitmap* Masks;
    Integer Index;
};

// ---------------------------------------------------------------------------------------------
// TCustomImageList

TCustomImageList::TCustomImageList(TComponent* AOwner) : TCustomImageList(AOwner, 16, 16) {}

TCustomImageList::TCustomImageList(TComponent* AOwner, Integer AWidth, Integer AHeight) : TComponent(AOwner) {
    // Checked before NewData, so a refused size leaves no entry in the table.
    CheckSize(AWidth, AHeight);
    FData = NewData(AWidth, AHeight);
    FData->Users = 1;
}

// Unregistering sets each link's FSender to null, so no link is left pointing at a freed list.
// Each call removes one entry, which ends the loop.
TCustomImageList::~TCustomImageList() {
    while (!FClients.empty()) UnRegisterChanges(FClients.back());
    Release();
}

// The last user to leave decides by its own ShareImages whether the set is freed. If it is set,
// the entry stays in the table with Users at 0 and SetHandle can still pick it up. FData is null
// afterwards, so the caller must assign it again before the list is used.
void TCustomImageList::Release() {
    if (--FData->Users == 0 && !FShareImages) Handles().Data.erase(FData->Handle);
    FData = nullptr;
}

// Each Default equals the value a list made with the one-argument constructor starts with; change
// the two together.
void TCustomImageList::Publish(TClassBuilder<TCustomImageList>& c) {
    c.Property<&TCustomImageList::GetAllocBy, &TCustomImageList::SetAllocBy>("AllocBy").Default(4);
    c.Property<&TCustomImageList::GetBlendColor, &TCustomImageList::SetBlendColor>("BlendColor").Default(clNone);
    c.Property<&TCustomImageList::GetBkColor, &TCustomImageList::SetBkColor>("BkColor").Default(clNone);
    c.Property<&TCustomImageList::GetDrawingStyle, &TCustomImageList::SetDrawingStyle>("DrawingStyle").Default(dsNormal);
    c.Property<&TCustomImageList::GetHeight, &TCustomImageList::SetHeight>("Height").Default(16);
    c.Property<&TCustomImageList::GetImageType, &TCustomImageList::SetImageType>("ImageType").Default(itImage);
    c.Property<&TCustomImageList::GetMasked, &TCustomImageList::SetMasked>("Masked").Default(true);
    c.Property<&TCustomImageList::GetShareImages, &TCustomImageList::SetShareImages>("ShareImages").Default(false);
    c.Property<&TCustomImageList::GetWidth, &TCustomImageList::SetWidth>("Width").Default(16);
    c.Property<&TCustomImageList::GetOnChange, &TCustomImageList::SetOnChange>("OnChange");
}

Integer TCustomImageList::GetCount() const noexcept {
    return FData->Count;
}
Integer TCustomImageList::GetWidth() const noexcept {
    return FData->Width;
}
Integer TCustomImageList::GetHeight() const noexcept {
    return FData->Height;
}
HIMAGELIST TCustomImageList::GetHandle() const noexcept {
    return FData->Handle;
}

// Extra widens the range for insertion, where the position after the last image is valid: with 3
// images, 0 makes 0 to 2 acceptable and 1 makes 0 to 3 acceptable.
void TCustomImageList::CheckIndex(Integer Index, Integer Extra) const {
    if (Index < 0 || Index >= FData->Count + Extra)
        throw EInvalidOperation(Fmt(rtl::SImageIndexError, {IntToStr(Index), GetName().empty() ? ClassName() : GetName(),
                                                            IntToStr(FData->Count)}));
}

// Gives references into the present strips, not copies of the pixels. They hold until Rebuild
// replaces the strips, so fetch them anew for each edit.
std::vector<TCustomImageList::TCell> TCustomImageList::Cells() const {
    std::vector<TCell> cells;
    for (Integer i = 0; i < FData->Count; ++i) cells.push_back({&FData->Images, &FData->Masks, i});
    return cells;
}

// Each cell is read at Index * Width with the list's present size, so foreign strips must already
// be cut to that size. An empty vector gives an empty list.
void TCustomImageList::Rebuild(const std::vector<TCell>& Cells) {
    const Integer w = FData->Width, h = FData->Height, count = static_cast<Integer>(Cells.size());
    // Multiplied in 64 bits so that a large count cannot overflow before it is compared.
    if (static_cast<Int64>(count) * w > MaxSurfaceSide)
        throw EInvalidOperation(Fmt(rtl::SImageListFull, {GetName().empty() ? ClassName() : GetName(), IntToStr(count)}));
    // Built aside, so that a failure leaves the images as they were.
    TBitmap images, masks;
    images.SetSize(count * w, h);
    masks.SetSize(count * w, h);
    for (Integer i = 0; i < count; ++i) {
        const TCell& c = Cells[static_cast<std::size_t>(i)];
        CopySurface(images.Surface(), {i * w, 0}, c.Images->Surface(), Bounds(c.Index * w, 0, w, h));
        CopySurface(masks.Surface(), {i * w, 0}, c.Masks->Surface(), Bounds(c.Index * w, 0, w, h));
    }
    // The cells may refer to these very strips, so they are replaced only after the last cell has
    // been copied.
    FData->Images.Assign(&images);
    FData->Masks.Assign(&masks);
    FData->Count = count;
    // Called last, so that handlers find the new images and count in place.
    Change();
}

void TCustomImageList::InsertCells(Integer Index, TBitmap& Images, TBitmap& Masks) {
    std::vector<TCell> cells = Cells();
    std::vector<TCell> added;
    // CutCells makes the strip a whole number of cells wide, so this division leaves no remainder.
    for (Integer i = 0; i < Images.GetWidth() / FData->Width; ++i) added.push_back({&Images, &Masks, i});
    cells.insert(cells.begin() + Index, added.begin(), added.end());
    Rebuild(cells);
}

// The index is taken before inserting because the count grows by as many images as the bitmap
// holds: adding a strip of 3 to a list of 2 returns 2 and leaves 5.
Integer TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
    const Integer index = FData->Count;
    Insert(index, Image, Mask);
    return index;
}

Integer TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
    const Integer index = FData->Count;
    InsertMasked(index, Image, MaskColor);
    return index;
}

Integer TCustomImageList::AddIcon(TIcon* Image) {
    const Integer index = FData->Count;
    InsertIcon(index, Image);
    return index;
}

void TCustomImageList::AddImages(TCustomImageList* Value) {
    if (!Value) return;
    // Images of another size are cut to this list's size.
    TBitmap images, masks;
    images.Assign(&Value->FData->Images);
    masks.Assign(&Value->FData->Masks);
    std::vector<TCell> cells = Cells();
    const Integer w = FData->Width, h = FData->Height, vw = Value->FData->Width;
    TBitmap cutImages, cutMasks;
    // The cut strips are finished before Rebuild touches this list, so Value may be the list
    // itself.
    cutImages.SetSize(Value->GetCount() * w, h);
    cutMasks.SetSize(Value->GetCount() * w, h);
    // Starting out transparent and black matters for smaller sources: an image 8 wide put in a
    // cell 16 wide covers columns 0 to 7, and the rest keeps this fill.
    FillSurface(cutMasks.Surface(), Bounds(0, 0, cutMasks.GetWidth(), h), Transparent);
    FillSurface(cutImages.Surface(), Bounds(0, 0, cutImages.GetWidth(), h), 0);
    for (Integer i = 0; i < Value->GetCount(); ++i) {
        const TRect part = Bounds(i * vw, 0, std::min(w, vw), std::min(h, Value->GetHeight()));
        CopySurface(cutImages.Surface(), {i * w, 0}, images.Surface(), part);
        CopySurface(cutMasks.Surface(), {i * w, 0}, masks.Surface(), part);
        cells.push_back({&cutImages, &cutMasks, i});
    }
    Rebuild(cells);
}

// The index is checked before anything is cut. CutInto fills two local strips, which live until
// Rebuild has copied from them. A replacement takes cell 0 alone and ignores further images in the
// source.
template <class Cut>
void TCustomImageList::PutCells(Integer Index, bool Replacing, Cut&& CutInto) {
    CheckIndex(Index, Replacing ? 0 : 1);
    TBitmap images, masks;
    CutInto(images, masks, FData->Width, FData->Height);
    if (!Replacing) {
        InsertCells(Index, images, masks);
        return;
    }
    std::vector<TCell> cells = Cells();
    cells[static_cast<std::size_t>(Index)] = {&images, &masks, 0};
    Rebuild(cells);
}

void TCustomImageList::Insert(Integer Index, TBitmap* Image, TBitmap* Mask) {
    RequireImage(Image, this, "Insert");
    PutCells(Index, false, [&](TBitmap& I, TBitmap& M, Integer W, Integer H) { CutBitmap(I, M, W, H, Image, Mask); });
}

void TCustomImageList::InsertMasked(Integer Index, TBitmap* Image, TColor MaskColor) {
    RequireImage(Image, this, "InsertMasked");
    PutCells(Index, false,
             [&](TBitmap& I, TBitmap& M, Integer W, Integer H) { CutMasked(I, M, W, H, Image, MaskColor); });
}

void TCustomImageList::InsertIcon(Integer Index, TIcon* Image) {
    RequireImage(Image, this, "InsertIcon");
    PutCells(Index, false, [&](TBitmap& I, TBitmap& M, Integer W, Integer H) { CutIcon(I, M, W, H, Image); });
}

void TCustomImageList::Replace(Integer Index, TBitmap* Image, TBitmap* Mask) {
    RequireImage(Image, this, "Replace");
    PutCells(Index, true, [&](TBitmap& I, TBitmap& M, Integer W, Integer H) { CutBitmap(I, M, W, H, Image, Mask); });
}

void TCustomImageList::ReplaceMasked(Integer Index, TBitmap* NewImage, TColor MaskColor) {
    RequireImage(NewImage, this, "ReplaceMasked");
    PutCells(Index, true,
             [&](TBitmap& I, TBitmap& M, Integer W, Integer H) { CutMasked(I, M, W, H, NewImage, MaskColor); });
}

void TCustomImageList::ReplaceIcon(Integer Index, TIcon* Image) {
    RequireImage(Image, this, "ReplaceIcon");
    PutCells(Index, true, [&](TBitmap& I, TBitmap& M, Integer W, Integer H) { CutIcon(I, M, W, H, Image); });
}

void TCustomImageList::Delete(Integer Index) {
    CheckIndex(Index);
    std::vector<TCell> cells = Cells();
    cells.erase(cells.begin() + Index);
    // Overlays are adjusted before Rebuild, whose Change may lead a handler to draw them. Deleting
    // image 2 turns overlays {2, 5, -1, -1} into {-1, 4, -1, -1}; an unset -1 matches neither
    // test.
    for (Integer& overlay : FOverlays)
        if (overlay == Index)
            overlay = -1;
        else if (overlay > Index)
            --overlay;
    Rebuild(cells);
}

void TCustomImageList::Move(Integer CurIndex, Integer NewIndex) {
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    if (CurIndex == NewIndex) return;
    std::vector<TCell> cells = Cells();
    const TCell moving = cells[static_cast<std::size_t>(CurIndex)];
    cells.erase(cells.begin() + CurIndex);
    // NewIndex is the final position, counted after the removal: moving 0 to 2 in A B C D leaves B
    // C D and then gives B C A D.
    cells.insert(cells.begin() + NewIndex, moving);
    Rebuild(cells);
}

// Overlays are reset even when the list is already empty, but then no change is announced.
void TCustomImageList::Clear() {
    FOverlays.fill(-1);
    if (FData->Count == 0) return;
    Rebuild({});
}

void TCustomImageList::Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, bool Enabled) {
    RequireImage(Canvas, this, "Draw");
    CheckIndex(Index);
    const Integer w = FData->Width, h = FData->Height;
    const TRect cell = Bounds(Index * w, 0, w, h), dest = Bounds(X, Y, w, h), local = Bounds(0, 0, w, h);
    // The cell is copied out so that recolouring leaves the stored strip untouched.
    TBitmap image, mask;
    image.SetSize(w, h);
    mask.SetSize(w, h);
    CopySurface(image.Surface(), {0, 0}, FData->Images.Surface(), cell);
    CopySurface(mask.Surface(), {0, 0}, FData->Masks.Surface(), cell);
    TSurface* pixels = image.Surface();
    const TSurface* shape = mask.Surface();
    const bool blend = FDrawingStyle == dsFocus || FDrawingStyle == dsSelected;
    // With no blend colour set, the system highlight colour is used.
    const TColorRef blendColor = ColorToRGB(FBlendColor == clNone ? clHighlight : FBlendColor);
    const TColorRef shadow = ColorToRGB(clBtnShadow);
    for (Integer y = 0; y < h; ++y)
        for (Integer x = 0; x < w; ++x) {
            // An unmasked list treats the whole cell as opaque, so shadow and blend colours cover
            // it all.
            const bool opaque = !FMasked || SurfacePixel(shape, x, y) == Opaque;
            TColorRef p = SurfacePixel(pixels, x, y);
            // The order of the tests sets the precedence: a mask image ignores both state and
            // style, and a disabled image ignores the blend. Only opaque pixels are recoloured, as
            // transparent ones must stay black for the OR below.
            if (FImageType == itMask)
                p = SurfacePixel(shape, x, y);
            else if (!Enabled && opaque)
                p = shadow;
            else if (blend && opaque)
                p = Mix(p, blendColor, FDrawingStyle == dsFocus ? 25 : 50);
            SetSurfacePixel(pixels, x, y, p);
        }

    const TCopyMode mode = Canvas->GetCopyMode();
    // Here the cell overwrites its whole rectangle, so BkColor would never show and is not
    // painted.
    if (!FMasked || FImageType == itMask) {
        Canvas->SetCopyMode(cmSrcCopy);
        Canvas->CopyRect(dest, image.GetCanvas(), local);
    } else {
        if (FBkColor != clNone && FDrawingStyle != dsTransparent) {
            const TColor color = Canvas->GetBrush()->GetColor();
            const TBrushStyle style = Canvas->GetBrush()->GetStyle();
            Canvas->GetBrush()->SetColor(FBkColor);
            Canvas->GetBrush()->SetStyle(bsSolid);
            Canvas->FillRect(dest);
            Canvas->GetBrush()->SetColor(color);
            Canvas->GetBrush()->SetStyle(style);
        }
        // The mask clears the opaque part, the image (black elsewhere) fills it.
        Canvas->SetCopyMode(cmSrcAnd);
        // On a canvas pixel 0x123456, a transparent point gives 0x123456 AND white, then OR black,
        // and so stays the same; an opaque one becomes 0 and then takes the image's colour.
        Canvas->CopyRect(dest, mask.GetCanvas(), local);
        Canvas->SetCopyMode(cmSrcPaint);
        Canvas->CopyRect(dest, image.GetCanvas(), local);
    }
    Canvas->SetCopyMode(mode);
}

void TCustomImageList::DrawOverlay(TCanvas* Canvas, Integer X, Integer Y, Integer ImageIndex, Integer Overlay,
                                   bool Enabled) {
    // Checked before the base image is drawn, so a wrong overlay number draws nothing.
    if (Overlay < 0 || Overlay >= static_cast<Integer>(FOverlays.size()))
        throw EInvalidOperation(Fmt(rtl::SInvalidOverlay, {IntToStr(Overlay)}));
    Draw(Canvas, X, Y, ImageIndex, Enabled);
    const Integer overlay = FOverlays[static_cast<std::size_t>(Overlay)];
    if (overlay < 0) return;
    // dsTransparent keeps the second Draw from filling the cell with BkColor over the base image,
    // and from blending the overlay. The field is set directly because SetDrawingStyle would
    // announce a change; both ways out restore it.
    const TDrawingStyle style = std::exchange(FDrawingStyle, dsTransparent);
    try {
        Draw(Canvas, X, Y, overlay, Enabled);
    } catch (...) {
        FDrawingStyle = style;
        throw;
    }
    FDrawingStyle = style;
}

// A wrong overlay number returns false, but a wrong image index raises an exception. The number is
// tested first.
bool TCustomImageList::Overlay(Integer ImageIndex, Integer Overlay) {
    if (Overlay < 0 || Overlay >= static_cast<Integer>(FOverlays.size())) return false;
    CheckIndex(ImageIndex);
    FOverlays[static_cast<std::size_t>(Overlay)] = ImageIndex;
    return true;
}

void TCustomImageList::GetBitmap(Integer Index, TBitmap* Image) {
    if (!Image) return;
    CheckIndex(Index);
    Image->SetSize(FData->Width, FData->Height);
    // Draw leaves transparent points as they are unless BkColor fills them, so the background must
    // be set beforehand.
    FillSurface(Image->Surface(), Bounds(0, 0, FData->Width, FData->Height), 0xFFFFFF);
    Draw(Image->GetCanvas(), 0, 0, Index);
}

// Takes the stored pixels directly, so unlike GetBitmap the result does not depend on the drawing
// style or BkColor.
void TCustomImageList::GetIcon(Integer Index, TIcon* Image) {
    if (!Image) return;
    CheckIndex(Index);
    const Integer w = FData->Width, h = FData->Height;
    TBitmap image, mask;
    image.SetSize(w, h);
    mask.SetSize(w, h);
    CopySurface(image.Surface(), {0, 0}, FData->Images.Surface(), Bounds(Index * w, 0, w, h));
    CopySurface(mask.Surface(), {0, 0}, FData->Masks.Surface(), Bounds(Index * w, 0, w, h));
    TIconInfo info;
    info.hbmColor = image.GetHandle();
    info.hbmMask = FMasked ? mask.GetHandle() : 0;
    Image->SetHandle(CreateIconIndirect(info));
}

HBITMAP TCustomImageList::GetImageBitmap() {
    return FData->Images.GetHandle();
}

HBITMAP TCustomImageList::GetMaskBitmap() {
    return FData->Masks.GetHandle();
}

// The height comes from the bitmap, and a Width of 0 or less keeps the list's own. A bitmap 64 x
// 24 loaded with Width 0 into a 16 x 16 list makes it four images of 16 x 24.
bool TCustomImageList::LoadBitmap(TBitmap& Bitmap, Integer Width, TColor MaskColor) {
    const Integer w = Width > 0 ? Width : FData->Width, h = Bitmap.GetHeight();
    CheckSize(w, h);
    TBitmap images, masks;
    CutMasked(images, masks, w, h, &Bitmap, MaskColor);
    const Integer oldWidth = FData->Width, oldHeight = FData->Height;
    // The new size must be in place before Rebuild, which uses it to find the cells in the cut
    // strip. If Rebuild throws, the old size is put back to match the strips still held.
    FData->Width = w;
    FData->Height = h;
    FOverlays.fill(-1);
    try {
        std::vector<TCell> cells;
        for (Integer i = 0; i < images.GetWidth() / w; ++i) cells.push_back({&images, &masks, i});
        Rebuild(cells);
    } catch (...) {
        FData->Width = oldWidth;
        FData->Height = oldHeight;
        throw;
    }
    return true;
}

// Only a file that cannot be opened gives false; other exceptions from loading reach the caller.
bool TCustomImageList::FileLoad(TResType ResType, const String& Name, TColor MaskColor) {
    if (ResType != rtBitmap) return false;
    TBitmap bitmap;
    try {
        bitmap.LoadFromFile(Name);
    } catch (const EFOpenError&) {
        return false;
    }
    return LoadBitmap(bitmap, 0, MaskColor);
}

// The other resource loaders end up here. A missing resource gives false, while any other failure
// is passed on as an exception.
bool TCustomImageList::GetInstRes(HINSTANCE Instance, TResType ResType, const String& Name, Integer Width,
                                  TLoadResources LoadFlags, TColor MaskColor) {
    if (ResType != rtBitmap) return false;
    if (LoadFlags.Contains(lrFromFile)) return FileLoad(ResType, Name, MaskColor);
    TBitmap bitmap;
    try {
        bitmap.LoadFromResourceName(Instance, Name);
    } catch (const EResNotFound&) {
        return false;
    }
    return LoadBitmap(bitmap, Width, MaskColor);
}

bool TCustomImageList::GetResource(TResType ResType, const String& Name, Integer Width, TLoadResources LoadFlags,
                                   TColor MaskColor) {
    return GetInstRes(HInstance, ResType, Name, Width, LoadFlags, MaskColor);
}

bool TCustomImageList::ResInstLoad(HINSTANCE Instance, TResType ResType, const String& Name, TColor MaskColor) {
    return GetInstRes(Instance, ResType, Name, FData->Width, {}, MaskColor);
}

bool TCustomImageList::ResourceLoad(TResType ResType, const String& Name, TColor MaskColor) {
    return ResInstLoad(HInstance, ResType, Name, MaskColor);
}

void TCustomImageList::SetHandle(HIMAGELIST Value) {
    if (Value == FData->Handle) return;
    TImageListData* data = nullptr;
    if (Value) {
        // Looked up before anything is given up, so an unknown handle leaves the list on its
        // present images.
        const auto it = Handles().Data.find(Value);
        if (it == Handles().Data.end())
            throw EInvalidOperation(Fmt(rtl::SInvalidImageListHandle, {IntToHex(Value, 8)}));
        data = it->second.get();
    } else {
        // Handles count up from a value above 0, so 0 never equals the current one and always
        // yields a fresh set, of the present size.
        data = NewData(FData->Width, FData->Height);
    }
    ++data->Users;
    Release();
    FData = data;
    // Overlays are indexes into the former set and mean nothing in the new one.
    FOverlays.fill(-1);
    Change();
}

void TCustomImageList::SetSize(Integer AWidth, Integer AHeight) {
    CheckSize(AWidth, AHeight);
    // Setting the same size again keeps the images; a different one drops them all, since cells of
    // the old size no longer fit the strip.
    if (AWidth == FData->Width && AHeight == FData->Height) return;
    FData->Width = AWidth;
    FData->Height = AHeight;
    FOverlays.fill(-1);
    Rebuild({});
}

void TCustomImageList::SetWidth(Integer Value) {
    SetSize(Value, FData->Height);
}

void TCustomImageList::SetHeight(Integer Value) {
    SetSize(FData->Width, Value);
}

void TCustomImageList::SetBlendColor(TColor Value) {
    if (Value == FBlendColor) return;
    FBlendColor = Value;
    Change();
}

void TCustomImageList::SetBkColor(TColor Value) {
    if (Value == FBkColor) return;
    FBkColor = Value;
    Change();
}

void TCustomImageList::SetDrawingStyle(TDrawingStyle Value) {
    if (Value == FDrawingStyle) return;
    FDrawingStyle = Value;
    Change();
}

void TCustomImageList::SetImageType(TImageType Value) {
    if (Value == FImageType) return;
    FImageType = Value;
    Change();
}

void TCustomImageList::SetMasked(bool Value) {
    if (Value == FMasked) return;
    FMasked = Value;
    Change();
}

// A link belongs to one list at a time: it leaves its former list first, and registering twice
// with the same list does nothing. The list does not own the link.
void TCustomImageList::RegisterChanges(TChangeLink* Value) {
    if (!Value || Value->FSender == this) return;
    if (Value->FSender) Value->FSender->UnRegisterChanges(Value);
    Value->FSender = this;
    FClients.push_back(Value);
}

// Null or a link registered elsewhere is simply not found, and its FSender stays as it is.
void TCustomImageList::UnRegisterChanges(TChangeLink* Value) {
    const auto it = std::find(FClients.begin(), FClients.end(), Value);
    if (it == FClients.end()) return;
    FClients.erase(it);
    Value->FSender = nullptr;
}

void TCustomImageList::Change() {
    if (FOnChange) FOnChange(this);
    // A link may unregister itself while it hears of the change.
    const std::vector<TChangeLink*> clients = FClients;
    // Runs over a copy but looks each link up again, so one removed or destroyed by an earlier
    // handler is skipped. Links added meanwhile wait for the next change. FClients is read after
    // each call, so a handler must not free the list.
    for (TChangeLink* link : clients)
        if (std::find(FClients.begin(), FClients.end(), link) != FClients.end()) link->Change();
}

// ---------------------------------------------------------------------------------------------
// Streaming: the count, then the images and the masks as BMP files.

void TCustomImageList::DefineProperties(TFiler* Filer) {
    inherited::DefineProperties(Filer);
    // The last argument is the condition for writing: an empty list stores no bitmap data.
    Filer->DefineBinaryProperty("Bitmap", TStreamProc::Bind<&TCustomImageList::ReadData>(this),
                                TStreamProc::Bind<&TCustomImageList::WriteData>(this), FData->Count > 0);
}

// ReadData takes the three parts in this same order, so the two methods must change together.
void TCustomImageList::WriteData(TStream* Stream) {
    Integer count = FData->Count;
    Stream->WriteBuffer(&count, sizeof count);
    FData->Images.SaveToStream(Stream);
    FData->Masks.SaveToStream(Stream);
}

// Width and Height must be set before this runs, because the strips are checked against them.
// Everything is read into locals first, so a bad stream leaves the present images alone.
void TCustomImageList::ReadData(TStream* Stream) {
    Integer count = 0;
    Stream->ReadBuffer(&count, sizeof count);
    TBitmap images, masks;
    images.LoadFromStream(Stream);
    masks.LoadFromStream(Stream);
    const Integer w = FData->Width, h = FData->Height;
    // The count comes from the stream, so the product is formed in 64 bits. For 3 images of 16 x
    // 16 both strips must be exactly 48 x 16.
    const Int64 width = static_cast<Int64>(count) * w;
    if (count < 0 || images.GetWidth() != width || images.GetHeight() != h || masks.GetWidth() != width ||
        masks.GetHeight() != h)
        throw EReadError(Fmt(rtl::SImageListData, {GetName(), IntToStr(w), IntToStr(h)}));
    std::vector<TCell> cells;
    for (Integer i = 0; i < count; ++i) cells.push_back({&images, &masks, i});
    Rebuild(cells);
}

// The link tells the owner of changes and the free notification tells it when the list is
// destroyed, so both must follow the field. Either list may be null. On false nothing was touched,
// and the caller can skip its own update.
bool ReplaceImageList(TComponent* Owner, TCustomImageList*& Field, TCustomImageList* Value, TChangeLink* Link) {
    if (Value == Field) return false;
    if (Field) {
        Field->UnRegisterChanges(Link);
        Field->RemoveFreeNotification(Owner);
    }
    Field = Value;
    if (Value) {
        Value->RegisterChanges(Link);
        Value->FreeNotification(Owner);
    }
    return true;
}
