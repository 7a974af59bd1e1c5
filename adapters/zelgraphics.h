// Adapters of the Graphics unit: the graphics objects (font, pen, brush), the canvas and the
// metafile canvas, the graphics (metafile, bitmap, icon) with their shared images, and the picture.
// None of the wrapped objects is a component: connections reach them through a variable whose
// Self holds one. TCanvasClassInfo is also the base of the control canvas adapter.
#pragma once

#include "adapters/zelclasses.h"
#include "platform/graphics.h"

// Common base of the font, pen and brush adapters. It lists no constructor, while those three each
// list Create().
class TGraphicsObjectClassInfo
    : public TzelAdapter<TGraphicsObjectClassInfo, TGraphicsObject, TPersistentClassInfo> {
    ZEL_CLASS(TGraphicsObjectClassInfo, TPersistentClassInfo)
public:
    // The rw describes a property with both accessors, not one that accepts values: the setter
    // bound for OwnerCriticalSection throws on every write.
    static constexpr TzelCompact Descriptors{
        .Properties = "OwnerCriticalSection rw",
        .Events = "OnChange(Sender)",
    };
    static void Members(TzelMembers<TGraphicsObjectClassInfo, TGraphicsObject>& m);
};

class TFontClassInfo : public TzelAdapter<TFontClassInfo, TFont, TGraphicsObjectClassInfo> {
    ZEL_CLASS(TFontClassInfo, TGraphicsObjectClassInfo)
public:
    // FontAdapter, Handle and PixelsPerInch are public and the seven entries after them published.
    // OnChange is absent because it comes from the parent adapter.
    static constexpr TzelCompact Descriptors{
        .Properties = "FontAdapter rw · Handle rw · PixelsPerInch rw · Charset rw/publ · Color rw/publ · "
                      "Height rw/publ · Name rw/publ · Pitch rw/publ · Size rw/publ · Style rw/publ",
        .Constructors = "Create()",
    };
    static void Members(TzelMembers<TFontClassInfo, TFont>& m);
};

class TPenClassInfo : public TzelAdapter<TPenClassInfo, TPen, TGraphicsObjectClassInfo> {
    ZEL_CLASS(TPenClassInfo, TGraphicsObjectClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties = "Handle rw · Color rw/publ · Mode rw/publ · Style rw/publ · Width rw/publ",
        .Constructors = "Create()",
    };
    static void Members(TzelMembers<TPenClassInfo, TPen>& m);
};

class TBrushClassInfo : public TzelAdapter<TBrushClassInfo, TBrush, TGraphicsObjectClassInfo> {
    ZEL_CLASS(TBrushClassInfo, TGraphicsObjectClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties = "Bitmap rw · Handle rw · Color rw/publ · Style rw/publ",
        .Constructors = "Create()",
    };
    static void Members(TzelMembers<TBrushClassInfo, TBrush>& m);
};

class TCanvasClassInfo : public TzelAdapter<TCanvasClassInfo, TCanvas, TPersistentClassInfo> {
    ZEL_CLASS(TCanvasClassInfo, TPersistentClassInfo)
public:
    // Brush, Font and Pen are objects with adapters of their own, so a change such as a new pen
    // colour goes through the Pen object and needs no write to this property. Pixels[X,Y] names
    // two indexes, and both are needed to read or write a point.
    static constexpr TzelCompact Descriptors{
        .Properties = "ClipRect r · Handle rw · LockCount r · CanvasOrientation r · PenPos rw · Pixels[X,Y] rw · "
                      "TextFlags rw · Brush rw/publ · CopyMode rw/publ · Font rw/publ · Pen rw/publ",
        .Methods = "Arc(X1,Y1,X2,Y2,X3,Y3,X4,Y4) · BrushCopy(Dest,Bitmap,Source,Color) · "
                   "Chord(X1,Y1,X2,Y2,X3,Y3,X4,Y4) · CopyRect(Dest,Canvas,Source) · Draw(X,Y,Graphic) · "
                   "DrawFocusRect(Rect) · FillRect(Rect) · FloodFill(X,Y,Color,FillStyle) · FrameRect(Rect) · "
                   "LineTo(X,Y) · Lock() · MoveTo(X,Y) · Pie(X1,Y1,X2,Y2,X3,Y3,X4,Y4) · Refresh() · "
                   "RoundRect(X1,Y1,X2,Y2,X3,Y3) · StretchDraw(Rect,Graphic) · TextExtent(Text)→ · "
                   "TextHeight(Text)→ · TextOut(X,Y,Text) · TextRect(Rect,X,Y,Text) · TextWidth(Text)→ · "
                   "TryLock()→ · Unlock()",
        .Constructors = "Create()",
        .Events = "OnChange(Sender) · OnChanging(Sender)",
    };
    static void Members(TzelMembers<TCanvasClassInfo, TCanvas>& m);
};

class TGraphicClassInfo : public TzelAdapter<TGraphicClassInfo, TGraphic, TPersistentClassInfo> {
    ZEL_CLASS(TGraphicClassInfo, TPersistentClassInfo)
public:
    // Width and Height can be written here, while TPictureClassInfo offers them as read only.
    // Neither this adapter nor its metafile, bitmap and icon descendants list a constructor of
    // their own.
    static constexpr TzelCompact Descriptors{
        .Properties = "Empty r · Height rw · Modified rw · Palette rw · PaletteModified rw · Transparent rw · Width rw",
        .Methods = "LoadFromFile(Filename) · SaveToFile(Filename) · LoadFromStream(Stream) · SaveToStream(Stream) · "
                   "LoadFromClipboardFormat(AFormat,AData,APalette) · SaveToClipboardFormat(AFormat,AData,APalette)",
        .Events = "OnChange(Sender) · OnProgress(Sender,Stage,PercentDone,RedrawNow,R,Msg)",
    };
    static void Members(TzelMembers<TGraphicClassInfo, TGraphic>& m);
};

class TPictureClassInfo : public TzelAdapter<TPictureClassInfo, TPicture, TPersistentClassInfo> {
    ZEL_CLASS(TPictureClassInfo, TPersistentClassInfo)
public:
    // The last five methods act on the picture class as a whole, so a format registered through
    // one bound picture holds for the others too. The result arrow on SupportsClipboardFormat has
    // to match a binding that returns a value.
    static constexpr TzelCompact Descriptors{
        .Properties = "Bitmap rw · Graphic rw · PictureAdapter rw · Height r · Icon rw · Metafile rw · Width r",
        .Methods = "LoadFromFile(Filename) · SaveToFile(Filename) · LoadFromClipboardFormat(AFormat,AData,APalette) · "
                   "SaveToClipboardFormat(AFormat,AData,APalette) · SupportsClipboardFormat(AFormat)→ · "
                   "RegisterFileFormat(AExtension,ADescription,AGraphicClass) · "
                   "RegisterFileFormatRes(AExtension,ADescriptionResID,AGraphicClass) · "
                   "RegisterClipboardFormat(AFormat,AGraphicClass) · UnregisterGraphicClass(AClass)",
        .Constructors = "Create()",
        .Events = "OnChange(Sender) · OnProgress(Sender,Stage,PercentDone,RedrawNow,R,Msg)",
    };
    static void Members(TzelMembers<TPictureClassInfo, TPicture>& m);
};

// Records drawing into a metafile. In the VCL the drawing reaches AMetafile when the canvas is
// destroyed, so the canvas must be freed before the metafile is used.
class TMetafileCanvasClassInfo
    : public TzelAdapter<TMetafileCanvasClassInfo, TMetafileCanvas, TCanvasClassInfo> {
    ZEL_CLASS(TMetafileCanvasClassInfo, TCanvasClassInfo)
public:
    // CreateWithComment is the way to set the CreatedBy and Description texts, which
    // TMetafileClassInfo offers as read only. Constructors are described here alone and have no
    // binding in Members, which is why that body can be empty.
    static constexpr TzelCompact Descriptors{
        .Constructors = "Create(AMetafile,ReferenceDevice) · "
                        "CreateWithComment(AMetafile,ReferenceDevice,CreatedBy,Description)",
    };
    static void Members(TzelMembers<TMetafileCanvasClassInfo, TMetafileCanvas>&) {}
};

class TSharedImageClassInfo : public TzelAdapter<TSharedImageClassInfo, TSharedImage, TObjectClassInfo> {
    ZEL_CLASS(TSharedImageClassInfo, TObjectClassInfo)
public:
    // The count is r/prot: shared images are held by several graphics at once, and a count changed
    // from outside would free an image too early or never.
    static constexpr TzelCompact Descriptors{.Properties = "RefCount r/prot"};
    static void Members(TzelMembers<TSharedImageClassInfo, TSharedImage>& m);
};

// Registered under their own class names so that their objects find an adapter; no members.
class TMetafileImageClassInfo
    : public TzelAdapter<TMetafileImageClassInfo, TMetafileImage, TSharedImageClassInfo> {
    ZEL_CLASS(TMetafileImageClassInfo, TSharedImageClassInfo)
public:
    static constexpr TzelCompact Descriptors{};
    static void Members(TzelMembers<TMetafileImageClassInfo, TMetafileImage>&) {}
};

class TMetafileClassInfo : public TzelAdapter<TMetafileClassInfo, TMetafile, TGraphicClassInfo> {
    ZEL_CLASS(TMetafileClassInfo, TGraphicClassInfo)
public:
    // MMWidth and MMHeight are in hundredths of a millimetre, so 2540 is one inch, while the
    // inherited Width and Height are in pixels. ReleaseHandle()→ returns the handle it detaches,
    // and the caller then has to free it.
    static constexpr TzelCompact Descriptors{
        .Properties = "CreatedBy r · Description r · Enhanced rw · Handle rw · MMWidth rw · MMHeight rw · Inch rw",
        .Methods = "Clear() · ReleaseHandle()→",
    };
    static void Members(TzelMembers<TMetafileClassInfo, TMetafile>& m);
};

class TBitmapImageClassInfo : public TzelAdapter<TBitmapImageClassInfo, TBitmapImage, TSharedImageClassInfo> {
    ZEL_CLASS(TBitmapImageClassInfo, TSharedImageClassInfo)
public:
    static constexpr TzelCompact Descriptors{};
    static void Members(TzelMembers<TBitmapImageClassInfo, TBitmapImage>&) {}
};

class TBitmapClassInfo : public TzelAdapter<TBitmapClassInfo, TBitmap, TGraphicClassInfo> {
    ZEL_CLASS(TBitmapClassInfo, TGraphicClassInfo)
public:
    // Canvas is read only as a reference: the canvas object cannot be exchanged, but drawing on it
    // changes the bitmap. ScanLine[Row] takes one index, the row, and gives the address of its
    // pixel data.
    static constexpr TzelCompact Descriptors{
        .Properties = "Canvas r · Handle rw · HandleType rw · IgnorePalette rw · MaskHandle rw · Monochrome rw · "
                      "PixelFormat rw · ScanLine[Row] r · TransparentColor rw · TransparentMode rw",
        .Methods = "Dormant() · FreeImage() · LoadFromResourceName(Instance,ResName) · "
                   "LoadFromResourceID(Instance,ResID) · Mask(TransparentColor) · ReleaseHandle()→ · "
                   "ReleaseMaskHandle()→ · ReleasePalette()→",
    };
    static void Members(TzelMembers<TBitmapClassInfo, TBitmap>& m);
};

class TIconImageClassInfo : public TzelAdapter<TIconImageClassInfo, TIconImage, TSharedImageClassInfo> {
    ZEL_CLASS(TIconImageClassInfo, TSharedImageClassInfo)
public:
    static constexpr TzelCompact Descriptors{};
    static void Members(TzelMembers<TIconImageClassInfo, TIconImage>&) {}
};

class TIconClassInfo : public TzelAdapter<TIconClassInfo, TIcon, TGraphicClassInfo> {
    ZEL_CLASS(TIconClassInfo, TGraphicClassInfo)
public:
    // Only the handle members are new; size, loading and saving come from TGraphicClassInfo.
    static constexpr TzelCompact Descriptors{
        .Properties = "Handle rw",
        .Methods = "ReleaseHandle()→",
    };
    static void Members(TzelMembers<TIconClassInfo, TIcon>& m);
};

// Registers the fifteen adapters declared above under the names of their wrapped classes. Call it
// before the first lookup of a graphics class.
void zelgraphics_Initialization();
// Does nothing to the registry, so the registered adapters stay there after it has run.
void zelgraphics_Finalization();
