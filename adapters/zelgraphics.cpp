/*
 * Ties the names in the graphics adapters' descriptors to the getters, setters, methods and events
 * of the wrapped classes, and enters the adapters in the class registry. A binding meets its
 * descriptor entry through the name string, so a renamed member has to be changed in both places.
 * The Members functions touch no wrapped object: they hand accessors to the binder as template
 * arguments, to be used later on whatever object the adapter is bound to. Descendants bind just
 * what they add to their parent. zelgraphics_Initialization has to run before a lookup by class
 * name can find these adapters.
 */
#include "adapters/zelgraphics.h"

#include "core/zelregistry.h"

namespace {

// Protected members the adapters reach, as a descendant of the wrapped class could.
struct TSharedImageAccess : TSharedImage {
    using TSharedImage::GetRefCount;
};

// The placeholder takes the run-time class name, so a write through a font's adapter reads "The
// OwnerCriticalSection of a TFont belongs to its owner and cannot be assigned".
constexpr std::string_view SOwnerCriticalSectionWrite =
    "The OwnerCriticalSection of a %s belongs to its owner and cannot be assigned";

// The lock address only the owner may set: a foreign address stored there would be used as a
// lock by the owner, so a write through the adapter is refused.
void RefuseOwnerCriticalSection(TGraphicsObject& O, void*) {
    // The value parameter has no name because it plays no part: a null pointer is refused like any
    // other address, and the exception leaves the object unchanged.
    throw EInvalidOperation(Fmt(SOwnerCriticalSectionWrite, {O.ClassName()}));
}

}  // namespace

void TGraphicsObjectClassInfo::Members(TzelMembers<TGraphicsObjectClassInfo, TGraphicsObject>& m) {
    // The refusal sits in the setter's place, so the property still counts as rw, as its
    // descriptor says, and a write ends in EInvalidOperation with a reason.
    m.Property<&TGraphicsObject::GetOwnerCriticalSection, &RefuseOwnerCriticalSection>("OwnerCriticalSection");
    // Bound once for the whole family: the font, pen and brush descriptors do not list OnChange
    // and rely on this binding.
    m.Event<&TGraphicsObject::GetOnChange, &TGraphicsObject::SetOnChange>("OnChange");
}

void TFontClassInfo::Members(TzelMembers<TFontClassInfo, TFont>& m) {
    m.Property<&TFont::GetFontAdapter, &TFont::SetFontAdapter>("FontAdapter");
    m.Property<&TFont::GetHandle, &TFont::SetHandle>("Handle");
    m.Property<&TFont::GetPixelsPerInch, &TFont::SetPixelsPerInch>("PixelsPerInch");
    m.Property<&TFont::GetCharset, &TFont::SetCharset>("Charset");
    m.Property<&TFont::GetColor, &TFont::SetColor>("Color");
    // Height and Size express one measure in two units, so the last one written wins. In the VCL,
    // a Height of -16 at 96 PixelsPerInch is a Size of 12, from 16 * 72 / 96.
    m.Property<&TFont::GetHeight, &TFont::SetHeight>("Height");
    m.Property<&TFont::GetName, &TFont::SetName>("Name");
    m.Property<&TFont::GetPitch, &TFont::SetPitch>("Pitch");
    m.Property<&TFont::GetSize, &TFont::SetSize>("Size");
    m.Property<&TFont::GetStyle, &TFont::SetStyle>("Style");
}

void TPenClassInfo::Members(TzelMembers<TPenClassInfo, TPen>& m) {
    m.Property<&TPen::GetHandle, &TPen::SetHandle>("Handle");
    m.Property<&TPen::GetColor, &TPen::SetColor>("Color");
    m.Property<&TPen::GetMode, &TPen::SetMode>("Mode");
    m.Property<&TPen::GetStyle, &TPen::SetStyle>("Style");
    m.Property<&TPen::GetWidth, &TPen::SetWidth>("Width");
}

void TBrushClassInfo::Members(TzelMembers<TBrushClassInfo, TBrush>& m) {
    m.Property<&TBrush::GetBitmap, &TBrush::SetBitmap>("Bitmap");
    m.Property<&TBrush::GetHandle, &TBrush::SetHandle>("Handle");
    m.Property<&TBrush::GetColor, &TBrush::SetColor>("Color");
    m.Property<&TBrush::GetStyle, &TBrush::SetStyle>("Style");
}

void TCanvasClassInfo::Members(TzelMembers<TCanvasClassInfo, TCanvas>& m) {
    // A single template argument supplies a getter and no setter, which makes the property read
    // only and has to agree with the r in the descriptor.
    m.Property<&TCanvas::GetClipRect>("ClipRect");
    m.Property<&TCanvas::GetHandle, &TCanvas::SetHandle>("Handle");
    m.Property<&TCanvas::GetLockCount>("LockCount");
    m.Property<&TCanvas::GetCanvasOrientation>("CanvasOrientation");
    m.Property<&TCanvas::GetPenPos, &TCanvas::SetPenPos>("PenPos");
    // Looks like a plain property, but its accessors also take the two indexes that the descriptor
    // writes as Pixels[X,Y].
    m.Property<&TCanvas::GetPixels, &TCanvas::SetPixels>("Pixels");
    m.Property<&TCanvas::GetTextFlags, &TCanvas::SetTextFlags>("TextFlags");
    m.Property<&TCanvas::GetBrush, &TCanvas::SetBrush>("Brush");
    m.Property<&TCanvas::GetCopyMode, &TCanvas::SetCopyMode>("CopyMode");
    m.Property<&TCanvas::GetFont, &TCanvas::SetFont>("Font");
    m.Property<&TCanvas::GetPen, &TCanvas::SetPen>("Pen");

    m.Method<&TCanvas::Arc>("Arc");
    m.Method<&TCanvas::BrushCopy>("BrushCopy");
    m.Method<&TCanvas::Chord>("Chord");
    m.Method<&TCanvas::CopyRect>("CopyRect");
    m.Method<&TCanvas::Draw>("Draw");
    m.Method<&TCanvas::DrawFocusRect>("DrawFocusRect");
    m.Method<&TCanvas::FillRect>("FillRect");
    m.Method<&TCanvas::FloodFill>("FloodFill");
    m.Method<&TCanvas::FrameRect>("FrameRect");
    m.Method<&TCanvas::LineTo>("LineTo");
    // Lock and Unlock are bound as independent calls and nothing here pairs them. A caller that
    // locks must unlock on every path, also after an exception, and after TryLock only when it
    // reported success.
    m.Method<&TCanvas::Lock>("Lock");
    m.Method<&TCanvas::MoveTo>("MoveTo");
    m.Method<&TCanvas::Pie>("Pie");
    m.Method<&TCanvas::Refresh>("Refresh");
    m.Method<&TCanvas::RoundRect>("RoundRect");
    m.Method<&TCanvas::StretchDraw>("StretchDraw");
    m.Method<&TCanvas::TextExtent>("TextExtent");
    m.Method<&TCanvas::TextHeight>("TextHeight");
    m.Method<&TCanvas::TextOut>("TextOut");
    m.Method<&TCanvas::TextRect>("TextRect");
    m.Method<&TCanvas::TextWidth>("TextWidth");
    m.Method<&TCanvas::TryLock>("TryLock");
    m.Method<&TCanvas::Unlock>("Unlock");

    m.Event<&TCanvas::GetOnChange, &TCanvas::SetOnChange>("OnChange");
    m.Event<&TCanvas::GetOnChanging, &TCanvas::SetOnChanging>("OnChanging");
}

void TGraphicClassInfo::Members(TzelMembers<TGraphicClassInfo, TGraphic>& m) {
    m.Property<&TGraphic::GetEmpty>("Empty");
    m.Property<&TGraphic::GetHeight, &TGraphic::SetHeight>("Height");
    m.Property<&TGraphic::GetModified, &TGraphic::SetModified>("Modified");
    m.Property<&TGraphic::GetPalette, &TGraphic::SetPalette>("Palette");
    m.Property<&TGraphic::GetPaletteModified, &TGraphic::SetPaletteModified>("PaletteModified");
    m.Property<&TGraphic::GetTransparent, &TGraphic::SetTransparent>("Transparent");
    m.Property<&TGraphic::GetWidth, &TGraphic::SetWidth>("Width");

    // The file and stream methods are bound on the base class alone. A pointer to a virtual member
    // still dispatches on the real class of the object, so a bitmap or a metafile reads its own
    // format without a binding of its own.
    m.Method<&TGraphic::LoadFromFile>("LoadFromFile");
    m.Method<&TGraphic::SaveToFile>("SaveToFile");
    m.Method<&TGraphic::LoadFromStream>("LoadFromStream");
    m.Method<&TGraphic::SaveToStream>("SaveToStream");
    // The data and palette handles arrive by address: checked 4-byte blocks of library memory.
    m.Method<&TGraphic::LoadFromClipboardFormat>("LoadFromClipboardFormat");
    // The format travels in its var holder; the data and palette handles are written into the
    // caller's variables, whose addresses must be 4-byte blocks of library memory.
    m.Method<&TGraphic::SaveToClipboardFormat>("SaveToClipboardFormat");

    m.Event<&TGraphic::GetOnChange, &TGraphic::SetOnChange>("OnChange");
    m.Event<&TGraphic::GetOnProgress, &TGraphic::SetOnProgress>("OnProgress");
}

void TPictureClassInfo::Members(TzelMembers<TPictureClassInfo, TPicture>& m) {
    // Bitmap, Icon and Metafile are typed views of the one graphic a picture holds. In the VCL
    // even reading one of them replaces a graphic of another type with an empty one, so code that
    // only inspects a picture should read Graphic.
    m.Property<&TPicture::GetBitmap, &TPicture::SetBitmap>("Bitmap");
    m.Property<&TPicture::GetGraphic, &TPicture::SetGraphic>("Graphic");
    m.Property<&TPicture::GetPictureAdapter, &TPicture::SetPictureAdapter>("PictureAdapter");
    // Read only here, although TGraphic has a setter: the picture reports the size of the graphic
    // it holds.
    m.Property<&TPicture::GetHeight>("Height");
    m.Property<&TPicture::GetIcon, &TPicture::SetIcon>("Icon");
    m.Property<&TPicture::GetMetafile, &TPicture::SetMetafile>("Metafile");
    m.Property<&TPicture::GetWidth>("Width");

    m.Method<&TPicture::LoadFromFile>("LoadFromFile");
    m.Method<&TPicture::SaveToFile>("SaveToFile");
    m.Method<&TPicture::LoadFromClipboardFormat>("LoadFromClipboardFormat");
    m.Method<&TPicture::SaveToClipboardFormat>("SaveToClipboardFormat");
    // Class-wide operations of the picture class, whatever picture the adapter is bound to.
    m.Method<[](TPicture&, Word AFormat) { return TPicture::SupportsClipboardFormat(AFormat); }>("SupportsClipboardFormat");
    // The lambda gives a static function the shape of a member call: the unnamed first parameter
    // takes the bound picture and ignores it, and the others follow the order in the descriptor.
    // It must stay without captures to be usable as a template argument.
    m.Method<[](TPicture&, const String& AExtension, const String& ADescription, TClass AGraphicClass) {
        TPicture::RegisterFileFormat(AExtension, ADescription, AGraphicClass);
    }>("RegisterFileFormat");
    // The same registration with the description given as the number of a string resource instead
    // of text.
    m.Method<[](TPicture&, const String& AExtension, Integer ADescriptionResID, TClass AGraphicClass) {
        TPicture::RegisterFileFormatRes(AExtension, ADescriptionResID, AGraphicClass);
    }>("RegisterFileFormatRes");
    m.Method<[](TPicture&, Word AFormat, TClass AGraphicClass) {
        TPicture::RegisterClipboardFormat(AFormat, AGraphicClass);
    }>("RegisterClipboardFormat");
    // Takes the class alone, so it cannot drop one extension or clipboard format of a class and
    // keep another.
    m.Method<[](TPicture&, TClass AClass) { TPicture::UnregisterGraphicClass(AClass); }>("UnregisterGraphicClass");

    m.Event<&TPicture::GetOnChange, &TPicture::SetOnChange>("OnChange");
    m.Event<&TPicture::GetOnProgress, &TPicture::SetOnProgress>("OnProgress");
}

void TSharedImageClassInfo::Members(TzelMembers<TSharedImageClassInfo, TSharedImage>& m) {
    // Named through TSharedImageAccess because the getter is protected in TSharedImage and could
    // not be named here directly. The using declaration changes access only: the expression is
    // still a pointer to a member of TSharedImage, so it applies to the bound object without a
    // cast.
    m.Property<&TSharedImageAccess::GetRefCount>("RefCount");
}

void TMetafileClassInfo::Members(TzelMembers<TMetafileClassInfo, TMetafile>& m) {
    m.Property<&TMetafile::GetCreatedBy>("CreatedBy");
    m.Property<&TMetafile::GetDescription>("Description");
    m.Property<&TMetafile::GetEnhanced, &TMetafile::SetEnhanced>("Enhanced");
    m.Property<&TMetafile::GetHandle, &TMetafile::SetHandle>("Handle");
    m.Property<&TMetafile::GetMMWidth, &TMetafile::SetMMWidth>("MMWidth");
    m.Property<&TMetafile::GetMMHeight, &TMetafile::SetMMHeight>("MMHeight");
    m.Property<&TMetafile::GetInch, &TMetafile::SetInch>("Inch");

    m.Method<&TMetafile::Clear>("Clear");
    m.Method<&TMetafile::ReleaseHandle>("ReleaseHandle");
}

void TBitmapClassInfo::Members(TzelMembers<TBitmapClassInfo, TBitmap>& m) {
    m.Property<&TBitmap::GetCanvas>("Canvas");
    m.Property<&TBitmap::GetHandle, &TBitmap::SetHandle>("Handle");
    m.Property<&TBitmap::GetHandleType, &TBitmap::SetHandleType>("HandleType");
    m.Property<&TBitmap::GetIgnorePalette, &TBitmap::SetIgnorePalette>("IgnorePalette");
    m.Property<&TBitmap::GetMaskHandle, &TBitmap::SetMaskHandle>("MaskHandle");
    m.Property<&TBitmap::GetMonochrome, &TBitmap::SetMonochrome>("Monochrome");
    m.Property<&TBitmap::GetPixelFormat, &TBitmap::SetPixelFormat>("PixelFormat");
    // Without a setter the row address cannot be replaced, but the pixels behind it can still be
    // written. Rows run from 0 to Height - 1.
    m.Property<&TBitmap::GetScanLine>("ScanLine");
    m.Property<&TBitmap::GetTransparentColor, &TBitmap::SetTransparentColor>("TransparentColor");
    m.Property<&TBitmap::GetTransparentMode, &TBitmap::SetTransparentMode>("TransparentMode");

    m.Method<&TBitmap::Dormant>("Dormant");
    m.Method<&TBitmap::FreeImage>("FreeImage");
    m.Method<&TBitmap::LoadFromResourceName>("LoadFromResourceName");
    m.Method<&TBitmap::LoadFromResourceID>("LoadFromResourceID");
    m.Method<&TBitmap::Mask>("Mask");
    // The three Release methods return a handle that the bitmap gives up, so the caller becomes
    // responsible for freeing it. Dropping the result leaks the handle.
    m.Method<&TBitmap::ReleaseHandle>("ReleaseHandle");
    m.Method<&TBitmap::ReleaseMaskHandle>("ReleaseMaskHandle");
    m.Method<&TBitmap::ReleasePalette>("ReleasePalette");
}

void TIconClassInfo::Members(TzelMembers<TIconClassInfo, TIcon>& m) {
    m.Property<&TIcon::GetHandle, &TIcon::SetHandle>("Handle");
    m.Method<&TIcon::ReleaseHandle>("ReleaseHandle");
}

void zelgraphics_Initialization() {
    // The key is the name of the wrapped class, not of the adapter: "TFont" leads to
    // TFontClassInfo. Parents stand before their descendants in the table. An adapter added to
    // this unit needs a row here, or a search for its class name will not find it.
    const std::pair<const char*, TClass> Adapters[] = {
        {"TGraphicsObject", TGraphicsObjectClassInfo::StaticClass()},
        {"TFont", TFontClassInfo::StaticClass()},
        {"TPen", TPenClassInfo::StaticClass()},
        {"TBrush", TBrushClassInfo::StaticClass()},
        {"TCanvas", TCanvasClassInfo::StaticClass()},
        {"TGraphic", TGraphicClassInfo::StaticClass()},
        {"TPicture", TPictureClassInfo::StaticClass()},
        {"TMetafileCanvas", TMetafileCanvasClassInfo::StaticClass()},
        {"TSharedImage", TSharedImageClassInfo::StaticClass()},
        {"TMetafileImage", TMetafileImageClassInfo::StaticClass()},
        {"TMetafile", TMetafileClassInfo::StaticClass()},
        {"TBitmapImage", TBitmapImageClassInfo::StaticClass()},
        {"TBitmap", TBitmapClassInfo::StaticClass()},
        {"TIconImage", TIconImageClassInfo::StaticClass()},
        {"TIcon", TIconClassInfo::StaticClass()},
    };
    for (const auto& [Name, Adapter] : Adapters) TzelClassRegistry::RegisterClass(Name, Adapter);
}

// The descriptor strings are made once per adapter class and live with the process.
void zelgraphics_Finalization() {}
