// Image lists: images of one size kept side by side in a strip bitmap with a mask, which
// controls, menus and actions draw by index; and the change links through which their users hear
// of every change.
#pragma once

#include <array>
#include <vector>

#include "platform/component.h"
#include "platform/graphics.h"

class TCustomImageList;
struct TImageListData;

using HIMAGELIST = THandle;

ZEL_ENUM(TDrawingStyle, Byte, dsFocus, dsSelected, dsNormal, dsTransparent)
ZEL_ENUM(TImageType, Byte, itImage, itMask)
ZEL_ENUM(TResType, Byte, rtBitmap, rtCursor, rtIcon)
ZEL_ENUM(TLoadResource, Byte, lrDefaultColor, lrDefaultSize, lrFromFile, lrMap3DColors, lrTransparent, lrMonoChrome)
using TLoadResources = TSet<TLoadResource, Byte>;

// Registered with an image list (RegisterChanges), it hears of each change of the list. Setting
// Sender registers the link with that list, so Sender is always a live list or nil.
class TChangeLink : public TObject {
    ZEL_CLASS(TChangeLink, TObject)
public:
    TChangeLink() = default;
    ~TChangeLink() override;

    virtual void Change();  // OnChange(Sender)
    TCustomImageList* GetSender() const noexcept { return FSender; }
    void SetSender(TCustomImageList* Value);
    TNotifyEvent GetOnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) noexcept { FOnChange = Value; }

private:
    friend class TCustomImageList;
    TCustomImageList* FSender = nullptr;
    TNotifyEvent FOnChange;
};

// Image I is the cell I * Width .. (I + 1) * Width of the strip; its mask is black where the image
// is opaque and white where it is transparent, and the image is black where its mask is white. The
// images live behind an image-list handle: another list may take the same handle (SetHandle) and
// shows the same images. A list frees its images with itself unless ShareImages is set, when the
// handle stays valid for whoever else uses it.
//
// An image index outside the list raises EInvalidOperation and changes nothing; so does a size
// of 0 or less, or an image argument that is nil. Every change tells OnChange and the change links.
class TCustomImageList : public TComponent {
    ZEL_CLASS(TCustomImageList, TComponent)
public:
    explicit TCustomImageList(TComponent* AOwner);
    // Images of AWidth x AHeight pixels.
    TCustomImageList(TComponent* AOwner, Integer AWidth, Integer AHeight);
    ~TCustomImageList() override;

    // The images of Image, one per Width pixels of its width (at least one); Mask white where they
    // are transparent (nil: opaque). The index of the first one added.
    Integer Add(TBitmap* Image, TBitmap* Mask);
    // The pixels of MaskColor transparent (clDefault: the colour of the bottom-left pixel).
    Integer AddMasked(TBitmap* Image, TColor MaskColor);
    // Transparent where the icon is (alpha below half).
    Integer AddIcon(TIcon* Image);
    void AddImages(TCustomImageList* Value);
    void Insert(Integer Index, TBitmap* Image, TBitmap* Mask);
    void InsertMasked(Integer Index, TBitmap* Image, TColor MaskColor);
    void InsertIcon(Integer Index, TIcon* Image);
    // Replaces the image at Index with the first image of the argument.
    void Replace(Integer Index, TBitmap* Image, TBitmap* Mask);
    void ReplaceMasked(Integer Index, TBitmap* NewImage, TColor MaskColor);
    void ReplaceIcon(Integer Index, TIcon* Image);
    void Delete(Integer Index);
    void Move(Integer CurIndex, Integer NewIndex);
    void Clear();

    // Draws image Index with DrawingStyle and ImageType; a disabled image is drawn in the shadow
    // colour. BkColor (unless clNone or dsTransparent) fills the transparent parts; an unmasked
    // list draws the whole cell.
    void Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, bool Enabled = true);
    // Image ImageIndex, then the image overlay Overlay (0 … 3) stands for, over it.
    void DrawOverlay(TCanvas* Canvas, Integer X, Integer Y, Integer ImageIndex, Integer Overlay, bool Enabled = true);
    // Makes image ImageIndex overlay Overlay (0 … 3); false for another overlay number.
    bool Overlay(Integer ImageIndex, Integer Overlay);
    // The image drawn on a white Width x Height bitmap (nil: nothing).
    void GetBitmap(Integer Index, TBitmap* Image);
    // The image with its mask as an icon (nil: nothing).
    void GetIcon(Integer Index, TIcon* Image);
    TPoint GetHotSpot() { return {0, 0}; }
    HBITMAP GetImageBitmap();
    HBITMAP GetMaskBitmap();

    // Loading from files and resources replaces the images: the bitmap is cut into images of
    // Width (GetInstRes: of the width given) and its MaskColor made transparent. Only bitmaps are
    // loaded (rtBitmap); false for other kinds and for a resource or file that is not there.
    bool FileLoad(TResType ResType, const String& Name, TColor MaskColor);
    bool GetResource(TResType ResType, const String& Name, Integer Width, TLoadResources LoadFlags, TColor MaskColor);
    bool GetInstRes(HINSTANCE Instance, TResType ResType, const String& Name, Integer Width,
                    TLoadResources LoadFlags, TColor MaskColor);
    bool ResourceLoad(TResType ResType, const String& Name, TColor MaskColor);
    bool ResInstLoad(HINSTANCE Instance, TResType ResType, const String& Name, TColor MaskColor);

    void RegisterChanges(TChangeLink* Value);
    void UnRegisterChanges(TChangeLink* Value);

    Integer GetCount() const noexcept;
    HIMAGELIST GetHandle() const noexcept;
    // Takes over the images of another list's handle (0: a new, empty set); EInvalidOperation for
    // anything that is no live image-list handle.
    void SetHandle(HIMAGELIST Value);
    bool HandleAllocated() const noexcept { return true; }  // the images always have their handle
    Integer GetAllocBy() const noexcept { return FAllocBy; }
    void SetAllocBy(Integer Value) noexcept { FAllocBy = Value; }
    TColor GetBlendColor() const noexcept { return FBlendColor; }
    void SetBlendColor(TColor Value);
    TColor GetBkColor() const noexcept { return FBkColor; }
    void SetBkColor(TColor Value);
    TDrawingStyle GetDrawingStyle() const noexcept { return FDrawingStyle; }
    void SetDrawingStyle(TDrawingStyle Value);
    Integer GetHeight() const noexcept;
    // A new size clears the images.
    void SetHeight(Integer Value);
    TImageType GetImageType() const noexcept { return FImageType; }
    void SetImageType(TImageType Value);
    bool GetMasked() const noexcept { return FMasked; }
    void SetMasked(bool Value);
    bool GetShareImages() const noexcept { return FShareImages; }
    void SetShareImages(bool Value) noexcept { FShareImages = Value; }
    Integer GetWidth() const noexcept;
    void SetWidth(Integer Value);
    TNotifyEvent GetOnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) noexcept { FOnChange = Value; }

    static void Publish(TClassBuilder<TCustomImageList>& c);

protected:
    // OnChange, then every registered link.
    virtual void Change();
    // The images are stored with the form as the binary property "Bitmap".
    void DefineProperties(TFiler* Filer) override;

private:
    struct TCell;
    void CheckIndex(Integer Index, Integer Extra = 0) const;
    // The images and masks become Cells, in order.
    void Rebuild(const std::vector<TCell>& Cells);
    std::vector<TCell> Cells() const;
    void InsertCells(Integer Index, TBitmap& Images, TBitmap& Masks);
    // The images CutInto(Images, Masks, Width, Height) makes, inserted at Index or, Replacing, the
    // first of them in the place of image Index.
    template <class Cut>
    void PutCells(Integer Index, bool Replacing, Cut&& CutInto);
    void SetSize(Integer AWidth, Integer AHeight);
    void Release();
    bool LoadBitmap(TBitmap& Bitmap, Integer Width, TColor MaskColor);
    void ReadData(TStream* Stream);
    void WriteData(TStream* Stream);

    TImageListData* FData;
    Integer FAllocBy = 4;
    TColor FBlendColor = clNone;
    TColor FBkColor = clNone;
    TDrawingStyle FDrawingStyle = dsNormal;
    TImageType FImageType = itImage;
    bool FMasked = true;
    bool FShareImages = false;
    std::array<Integer, 4> FOverlays{-1, -1, -1, -1};
    std::vector<TChangeLink*> FClients;
    TNotifyEvent FOnChange;
};

// Points an owner's image-list field at Value: the change link and the free-notification move from
// the old list to the new one. False when Value is already there. Every component with an Images
// property (action lists, menus, the controls that show images) sets it this way.
bool ReplaceImageList(TComponent* Owner, TCustomImageList*& Field, TCustomImageList* Value, TChangeLink* Link);
