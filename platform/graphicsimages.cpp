// The graphics: the base class, the shared images, bitmaps, icons, metafiles and the picture.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/graphics.h"
#include "platform/classreg.h"
#include "platform/filer.h"
#include "platform/streams.h"
#include "platform/graphicsrecords.h"

namespace {

// The bytes from the stream's position to its end, at most Limit.
std::string ReadRest(TStream* Stream, Int64 Limit = INT32_MAX) {
    if (!Stream) throw EInvalidGraphicOperation(String(rtl::SGraphicNoStream));
    const Integer Left = std::max(Stream->GetSize() - Stream->GetPosition(), 0);
    std::string Bytes(std::size_t(std::min<Int64>(Left, Limit)), '\0');
    if (!Bytes.empty()) Stream->ReadBuffer(Bytes.data(), Integer(Bytes.size()));
    return Bytes;
}

void WriteBytes(TStream* Stream, const std::string& Bytes) {
    if (!Stream) throw EInvalidGraphicOperation(String(rtl::SGraphicNoStream));
    if (!Bytes.empty()) Stream->WriteBuffer(Bytes.data(), Integer(Bytes.size()));
}

Integer ReadSize(TStream* Stream) {
    Integer Size = 0;
    Stream->ReadBuffer(&Size, 4);
    const Integer Left = Stream->GetSize() - Stream->GetPosition();
    if (Size < 0 || Size > Left)
        throw EInvalidGraphic(Fmt(rtl::SGraphicDataSize, {IntToStr(Size), IntToStr(Left)}));
    return Size;
}

[[noreturn]] void UnsupportedClipboardFormat(Word Format) {
    throw EInvalidGraphic(Fmt(rtl::SUnsupportedClipboardFormat, {IntToStr(Format)}));
}

// Global memory holding Bytes, for the clipboard.
HGLOBAL GlobalBytes(const std::string& Bytes) {
    const HGLOBAL H = GlobalAlloc(GHND, Bytes.size());
    if (!Bytes.empty()) std::memcpy(GlobalLock(H), Bytes.data(), Bytes.size());
    GlobalUnlock(H);
    return H;
}

std::string BytesOfGlobal(HGLOBAL H) {
    void* P = GlobalLock(H);
    if (!P) throw EInvalidGraphic(Fmt(rtl::SInvalidClipboardData, {IntToHex(H, 8)}));
    std::string Bytes(static_cast<const char*>(P), GlobalSize(H));
    GlobalUnlock(H);
    return Bytes;
}

HPALETTE CopyPalette(HPALETTE P) { return P ? CreatePalette(GetPaletteEntries(P)) : 0; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TGraphic

void TGraphic::SetTransparent(bool Value) {
    if (Value == FTransparent) return;
    FTransparent = Value;
    Changed(this);
}

void TGraphic::SetModified(bool Value) {
    if (Value) Changed(this);
    else FModified = false;
}

void TGraphic::Changed(TObject*) {
    FModified = true;
    if (FOnChange) FOnChange(this);
}

void TGraphic::Progress(TObject* Sender, TProgressStage Stage, Byte PercentDone, bool RedrawNow, const TRect& R,
                        const String& Msg) {
    if (FOnProgress) FOnProgress(Sender, Stage, PercentDone, RedrawNow, R, Msg);
}

void TGraphic::LoadFromFile(const String& Filename) {
    TFileStream Stream(Filename, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&Stream);
}

void TGraphic::SaveToFile(const String& Filename) {
    TFileStream Stream(Filename, fmCreate);
    SaveToStream(&Stream);
}

void TGraphic::LoadFromClipboardFormat(Word AFormat, THandle, HPALETTE) { UnsupportedClipboardFormat(AFormat); }

void TGraphic::SaveToClipboardFormat(Word& AFormat, THandle&, HPALETTE&) { UnsupportedClipboardFormat(AFormat); }

void TGraphic::DefineProperties(TFiler* Filer) {
    Filer->DefineBinaryProperty("Data", TStreamProc::Bind<&TGraphic::ReadStreamData>(this),
                                TStreamProc::Bind<&TGraphic::WriteStreamData>(this), !GetEmpty());
}

bool TGraphic::Equals(TGraphic* Graphic) {
    if (!Graphic || Graphic->ClassType() != ClassType()) return false;
    if (GetEmpty() || Graphic->GetEmpty()) return GetEmpty() && Graphic->GetEmpty();
    TStringStream A, B;
    WriteData(&A);
    Graphic->WriteData(&B);
    return A.GetDataString() == B.GetDataString();
}

// ---------------------------------------------------------------------------------------------
// Shared images

void TSharedImage::Release() {
    if (--FRefCount <= 0) Free();
}

TBitmapImage::~TBitmapImage() { FreeHandle(); }

void TBitmapImage::FreeHandle() {
    if (FHandle) DeleteObjectWhenFree(std::exchange(FHandle, 0));
    if (FMaskHandle) DeleteObjectWhenFree(std::exchange(FMaskHandle, 0));
    if (FPalette) DeleteObjectWhenFree(std::exchange(FPalette, 0));
}

TIconImage::~TIconImage() { FreeHandle(); }

void TIconImage::FreeHandle() {
    if (FHandle) DestroyIcon(std::exchange(FHandle, 0));
}

TMetafileImage::~TMetafileImage() { FreeHandle(); }

void TMetafileImage::FreeHandle() {
    if (FHandle) DeleteMetafileHandle(std::exchange(FHandle, 0));
}

// ---------------------------------------------------------------------------------------------
// TBitmap

// A bitmap's canvas draws through a memory context with the bitmap's pixels selected.
class TBitmapCanvas : public TCanvas {
    ZEL_CLASS(TBitmapCanvas, TCanvas)
public:
    explicit TBitmapCanvas(TBitmap* Bitmap) : FBitmap(Bitmap) {}
    ~TBitmapCanvas() override { FreeContext(); }

    void FreeContext() {
        if (!HandleAllocated()) return;
        const HDC DC = GetHandle();
        DeselectHandles();
        SetHandle(0);
        if (FOldBitmap) SelectObject(DC, std::exchange(FOldBitmap, 0));
        DeleteDC(DC);
    }

protected:
    // An empty bitmap's canvas draws nowhere: its context has no drawing area.
    void CreateHandle() override {
        FBitmap->Unshare();
        FBitmap->HandleNeeded();
        const HBITMAP Pixels = FBitmap->Image()->FHandle;
        const HDC DC = CreateCompatibleDC(0);
        if (Pixels)
            FOldBitmap = SelectObject(DC, Pixels);
        else
            IntersectClipRect(DC, 0, 0, 0, 0);
        SetHandle(DC);
    }

private:
    TBitmap* FBitmap;
    HBITMAP FOldBitmap = 0;
};

TBitmap::TBitmap() : FImage(new TBitmapImage) { FImage->Reference(); }

TBitmap::~TBitmap() {
    FScanLines.Reset(nullptr, 0);
    if (FCanvas) FCanvas->Free();
    FImage->Release();
}

void TBitmap::PixelsMoved() { FScanLines.Reset(nullptr, 0); }

void TBitmap::NewImage(HBITMAP Handle, TPixelFormat Format) {
    if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas)->FreeContext();
    PixelsMoved();
    auto* Image = new TBitmapImage;
    Image->Reference();
    Image->FHandle = Handle;
    Image->FPixelFormat = Format;
    if (Handle) {
        const TBitmapInfoRecord Info = GetBitmapInfo(Handle);
        Image->FWidth = Info.bmWidth;
        Image->FHeight = Info.bmHeight;
    }
    FImage->Release();
    FImage = Image;
}

void TBitmap::Unshare() {
    if (FImage->GetRefCount() <= 1) return;
    TBitmapImage* Old = FImage;
    HBITMAP Copy = 0;
    if (Old->FHandle) {
        const TSurface* From = BitmapSurface(Old->FHandle);
        const TSize Size = SurfaceSize(From);
        Copy = CreateBitmap(Size.cx, Size.cy, 1, GetBitmapInfo(Old->FHandle).bmBitsPixel);
        CopySurface(BitmapSurface(Copy), {0, 0}, From, {0, 0, Size.cx, Size.cy});
    }
    auto* Image = new TBitmapImage;
    Image->Reference();
    Image->FHandle = Copy;
    Image->FPalette = CopyPalette(Old->FPalette);
    Image->FWidth = Old->FWidth;
    Image->FHeight = Old->FHeight;
    Image->FPixelFormat = Old->FPixelFormat;
    Image->FHandleType = Old->FHandleType;
    Image->FDormant = Old->FDormant;
    if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas)->FreeContext();
    PixelsMoved();
    Old->Release();
    FImage = Image;
}

void TBitmap::HandleNeeded() {
    TBitmapImage* I = FImage;
    if (I->FHandle) return;
    if (!I->FDormant.empty()) {
        const TDecodedImage D = DecodeBMP(I->FDormant);
        I->FHandle = CreateBitmapFromSurface(D.Surface);
        return;
    }
    if (I->FWidth > 0 && I->FHeight > 0) I->FHandle = CreateBitmap(I->FWidth, I->FHeight);
}

TSurface* TBitmap::Surface() {
    Unshare();
    HandleNeeded();
    return FImage->FHandle ? BitmapSurface(FImage->FHandle) : nullptr;
}

void TBitmap::Changed(TObject* Sender) {
    if (FImage->FMaskHandle) DeleteObjectWhenFree(std::exchange(FImage->FMaskHandle, 0));
    inherited::Changed(Sender);
}

void TBitmap::Assign(TPersistent* Source) {
    if (!Source) {
        NewImage(0, pfDevice);
        Changed(this);
        return;
    }
    if (auto* B = dynamic_cast<TBitmap*>(Source)) {
        if (B == this) return;
        if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas)->FreeContext();
        PixelsMoved();
        B->FImage->Reference();
        FImage->Release();
        FImage = B->FImage;
        FTransparentColor = B->FTransparentColor;
        FTransparentMode = B->FTransparentMode;
        FIgnorePalette = B->FIgnorePalette;
        inherited::SetTransparent(B->GetTransparent());
        Changed(this);
        return;
    }
    if (auto* G = dynamic_cast<TGraphic*>(Source)) {
        SetSize(G->GetWidth(), G->GetHeight());
        if (!G->GetEmpty()) {
            FillSurface(Surface(), {0, 0, G->GetWidth(), G->GetHeight()}, 0xFFFFFF);
            GetCanvas()->Draw(0, 0, G);
        }
        Changed(this);
        return;
    }
    if (auto* P = dynamic_cast<TPicture*>(Source)) {
        Assign(P->GetGraphic());
        return;
    }
    inherited::Assign(Source);
}

bool TBitmap::GetEmpty() { return FImage->FWidth <= 0 || FImage->FHeight <= 0; }
Integer TBitmap::GetHeight() { return FImage->FHeight; }
Integer TBitmap::GetWidth() { return FImage->FWidth; }

void TBitmap::SetSize(Integer AWidth, Integer AHeight) {
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (AWidth == FImage->FWidth && AHeight == FImage->FHeight) return;
    Unshare();
    HandleNeeded();
    PixelsMoved();
    if (GetEmpty() && FCanvas) static_cast<TBitmapCanvas*>(FCanvas)->FreeContext();  // it drew nowhere
    TBitmapImage* I = FImage;
    I->FDormant.clear();
    if (I->FHandle) {
        if (AWidth > 0 && AHeight > 0) {
            ResizeSurface(BitmapSurface(I->FHandle), AWidth, AHeight);
        } else {
            if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas)->FreeContext();
            DeleteObjectWhenFree(std::exchange(I->FHandle, 0));
        }
    }
    I->FWidth = AWidth;
    I->FHeight = AHeight;
    Changed(this);
}

void TBitmap::SetHeight(Integer Value) { SetSize(FImage->FWidth, Value); }
void TBitmap::SetWidth(Integer Value) { SetSize(Value, FImage->FHeight); }

HPALETTE TBitmap::GetPalette() { return FImage->FPalette; }

void TBitmap::SetPalette(HPALETTE Value) {
    if (Value) GetPaletteEntries(Value);  // refuses a handle that is no palette
    if (Value == FImage->FPalette) return;
    Unshare();
    if (FImage->FPalette) DeleteObjectWhenFree(FImage->FPalette);
    FImage->FPalette = Value;
    SetPaletteModified(true);
    Changed(this);
}

void TBitmap::SetTransparent(bool Value) { inherited::SetTransparent(Value); }

void TBitmap::LoadBMP(const std::string& Bytes) {
    static constexpr char PngSignature[] = "\x89PNG\r\n\x1a\n";
    TDecodedImage D;
    if (Bytes.size() >= 8 && std::memcmp(Bytes.data(), PngSignature, 8) == 0) {
        D.Surface = SurfaceFromPNG(Bytes);
        D.Format = pf32bit;
    } else {
        D = DecodeBMP(Bytes);
    }
    NewImage(CreateBitmapFromSurface(D.Surface, D.Format == pf32bit ? 32 : 24), D.Format);
}

std::string TBitmap::SaveBMP() {
    if (GetEmpty()) return {};
    HandleNeeded();
    return EncodeBMP(BitmapSurface(FImage->FHandle), FImage->FPixelFormat);
}

void TBitmap::LoadFromStream(TStream* Stream) {
    const TRect Whole;
    Progress(this, psStarting, 0, false, Whole, "Loading");
    std::string Bytes = ReadRest(Stream);
    if (Bytes.empty()) {
        NewImage(0, pfDevice);
    } else {
        // A BMP file says how long it is; what follows it is not ours.
        if (Bytes.size() >= 6 && Bytes[0] == 'B' && Bytes[1] == 'M') {
            Cardinal Size = 0;
            std::memcpy(&Size, Bytes.data() + 2, 4);
            if (Size >= 14 && Size < Bytes.size()) {
                Stream->Seek(Integer(Size) - Integer(Bytes.size()), soCurrent);
                Bytes.resize(Size);
            }
        }
        LoadBMP(Bytes);
    }
    Progress(this, psEnding, 100, true, {0, 0, GetWidth(), GetHeight()}, "Loading");
    Changed(this);
}

void TBitmap::SaveToStream(TStream* Stream) { WriteBytes(Stream, SaveBMP()); }

void TBitmap::SaveToPNGStream(TStream* Stream) {
    if (GetEmpty()) throw EInvalidGraphicOperation(String(rtl::SEmptyBitmapPNG));
    HandleNeeded();
    WriteBytes(Stream, SurfaceToPNG(BitmapSurface(FImage->FHandle)));
}

void TBitmap::SaveToFile(const String& Filename) {
    const std::size_t Dot = Filename.rfind('.');
    if (Dot != String::npos && SameText(std::string_view(Filename).substr(Dot), ".png")) {
        TFileStream Stream(Filename, fmCreate);
        SaveToPNGStream(&Stream);
        return;
    }
    inherited::SaveToFile(Filename);
}

void TBitmap::ReadData(TStream* Stream) {
    const Integer Size = ReadSize(Stream);
    TStringStream Part(std::string(std::size_t(Size), '\0'));
    if (Size) Stream->ReadBuffer(const_cast<char*>(Part.GetDataString().data()), Size);
    LoadFromStream(&Part);
}

void TBitmap::WriteData(TStream* Stream) {
    const std::string Bytes = SaveBMP();
    const Integer Size = Integer(Bytes.size());
    Stream->WriteBuffer(&Size, 4);
    WriteBytes(Stream, Bytes);
}

void TBitmap::LoadFromClipboardFormat(Word AFormat, THandle AData, HPALETTE APalette) {
    if (AFormat != CF_DIB) UnsupportedClipboardFormat(AFormat);
    const TDecodedImage D = DecodeBMP(BytesOfGlobal(AData), false);
    NewImage(CreateBitmapFromSurface(D.Surface, D.Format == pf32bit ? 32 : 24), D.Format);
    if (APalette && IsLiveHandle(APalette, TGdiKind::Palette)) FImage->FPalette = CopyPalette(APalette);
    Changed(this);
}

void TBitmap::SaveToClipboardFormat(Word& AFormat, THandle& AData, HPALETTE& APalette) {
    if (GetEmpty()) throw EInvalidGraphicOperation(String(rtl::SEmptyBitmapClipboard));
    HandleNeeded();
    AFormat = CF_DIB;
    AData = GlobalBytes(EncodeBMP(BitmapSurface(FImage->FHandle), FImage->FPixelFormat, false));
    APalette = CopyPalette(FImage->FPalette);
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
    if (GetEmpty()) return;
    HandleNeeded();
    const HDC Dest = ACanvas->GetHandle();
    if (GetTransparent()) {
        // The transparent colour's pixels are left out.
        const TSurface* From = BitmapSurface(FImage->FHandle);
        const TSize Size = SurfaceSize(From);
        TSurface* Keyed = CreateSurface(Size.cx, Size.cy);
        CopySurface(Keyed, {0, 0}, From, {0, 0, Size.cx, Size.cy});
        const TColorRef Key = ColorToRGB(GetTransparentColor());
        for (Integer Y = 0; Y < Size.cy; ++Y) {
            auto* Row = reinterpret_cast<std::uint32_t*>(SurfaceRow(Keyed, Y));
            for (Integer X = 0; X < Size.cx; ++X)
                if (SurfacePixel(Keyed, X, Y) == Key) Row[X] = 0;
        }
        SurfaceChanged(Keyed);
        AlphaDrawSurface(Dest, Rect, Keyed, {0, 0, Size.cx, Size.cy});
        FreeSurface(Keyed);
        return;
    }
    const HDC Src = GetCanvas()->GetHandle();
    StretchBlt(Dest, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), Src, 0, 0, GetWidth(), GetHeight(),
               Cardinal(ACanvas->GetCopyMode()));
}

TCanvas* TBitmap::GetCanvas() {
    if (!FCanvas) {
        FCanvas = new TBitmapCanvas(this);
        // The bitmap hears of drawing through the canvas's public event, as anyone could.
        FCanvas->SetOnChange(TNotifyEvent::Bind<&TBitmap::Changed>(this));
    }
    return FCanvas;
}

HBITMAP TBitmap::GetHandle() {
    Unshare();
    HandleNeeded();
    return FImage->FHandle;
}

void TBitmap::SetHandle(HBITMAP Value) {
    if (Value) GetBitmapInfo(Value);  // refuses a handle that is no bitmap
    if (Value && Value == FImage->FHandle) return;
    NewImage(Value, Value && GetBitmapInfo(Value).bmBitsPixel == 1 ? pf1bit : pfDevice);
    Changed(this);
}

bool TBitmap::HandleAllocated() const { return FImage->FHandle != 0; }

TBitmapHandleType TBitmap::GetHandleType() { return FImage->FHandleType; }

// Every bitmap keeps its pixels in a surface of its own; the type is kept for who asks.
void TBitmap::SetHandleType(TBitmapHandleType Value) {
    if (Value == FImage->FHandleType) return;
    Unshare();
    FImage->FHandleType = Value;
    Changed(this);
}

void TBitmap::SetIgnorePalette(bool Value) {
    if (Value == FIgnorePalette) return;
    FIgnorePalette = Value;
    Changed(this);
}

HBITMAP TBitmap::GetMaskHandle() {
    if (!FImage->FMaskHandle && !GetEmpty()) {
        HandleNeeded();
        const TSurface* From = BitmapSurface(FImage->FHandle);
        const HBITMAP Mask = CreateBitmap(GetWidth(), GetHeight(), 1, 1);
        TSurface* To = BitmapSurface(Mask);
        const TColorRef Key = ColorToRGB(GetTransparentColor());
        for (Integer Y = 0; Y < GetHeight(); ++Y)
            for (Integer X = 0; X < GetWidth(); ++X)
                SetSurfacePixel(To, X, Y, SurfacePixel(From, X, Y) == Key ? 0xFFFFFF : 0);
        FImage->FMaskHandle = Mask;
    }
    return FImage->FMaskHandle;
}

void TBitmap::SetMaskHandle(HBITMAP Value) {
    if (Value) GetBitmapInfo(Value);
    if (Value == FImage->FMaskHandle) return;
    Unshare();
    if (FImage->FMaskHandle) DeleteObjectWhenFree(FImage->FMaskHandle);
    FImage->FMaskHandle = Value;
}

bool TBitmap::GetMonochrome() { return FImage->FPixelFormat == pf1bit; }

void TBitmap::SetMonochrome(bool Value) {
    if (Value == GetMonochrome()) return;
    SetPixelFormat(Value ? pf1bit : pfDevice);
}

TPixelFormat TBitmap::GetPixelFormat() { return FImage->FPixelFormat; }

void TBitmap::SetPixelFormat(TPixelFormat Value) {
    if (Value == FImage->FPixelFormat) return;
    Unshare();
    PixelsMoved();
    FImage->FPixelFormat = Value;
    if (Value == pf1bit && !GetEmpty()) {  // black and white, by brightness
        TSurface* S = Surface();
        for (Integer Y = 0; Y < GetHeight(); ++Y)
            for (Integer X = 0; X < GetWidth(); ++X) {
                const TColorRef C = SurfacePixel(S, X, Y);
                const unsigned Light = GetRValue(C) * 299u + GetGValue(C) * 587u + GetBValue(C) * 114u;
                SetSurfacePixel(S, X, Y, Light >= 128000u ? 0xFFFFFF : 0);
            }
    }
    Changed(this);
}

void* TBitmap::GetScanLine(Integer Row) {
    if (Row < 0 || Row >= GetHeight())
        throw ERangeError(Fmt(rtl::SScanLineIndex, {IntToStr(Row)}));
    TSurface* S = Surface();
    FScanLines.Reset(SurfaceRow(S, 0), std::size_t(SurfaceStride(S)) * std::size_t(GetHeight()));
    SurfaceChanged(S);  // what is written there is seen by the next drawing
    return SurfaceRow(S, Row);
}

TColor TBitmap::GetTransparentColor() {
    if (FTransparentColor != clDefault && FTransparentMode == tmFixed) return FTransparentColor | 0x02000000;
    if (GetMonochrome()) return clWhite;
    if (GetEmpty()) return clDefault;
    HandleNeeded();
    return TColor(SurfacePixel(BitmapSurface(FImage->FHandle), 0, GetHeight() - 1)) | 0x02000000;
}

void TBitmap::SetTransparentColor(TColor Value) {
    if (Value == FTransparentColor) return;
    FTransparentColor = Value;
    FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
    Changed(this);
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
    if (Value == FTransparentMode) return;
    FTransparentMode = Value;
    if (Value == tmAuto) FTransparentColor = clDefault;
    Changed(this);
}

void TBitmap::Dormant() {
    if (!FImage->FHandle) return;
    Unshare();
    if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas)->FreeContext();
    PixelsMoved();
    FImage->FDormant = EncodeBMP(BitmapSurface(FImage->FHandle), pf32bit);
    DeleteObjectWhenFree(std::exchange(FImage->FHandle, 0));
}

void TBitmap::FreeImage() {
    HandleNeeded();
    FImage->FDormant.clear();
}

void TBitmap::LoadFromResourceName(THandle Instance, const String& ResName) {
    TResourceStream Stream(Instance, ResName, "BITMAP");
    std::string Bytes = ReadRest(&Stream);
    if (Bytes.size() < 2 || Bytes[0] != 'B' || Bytes[1] != 'M') {
        const TDecodedImage D = DecodeBMP(Bytes, false);  // a bitmap resource holds no file header
        NewImage(CreateBitmapFromSurface(D.Surface, D.Format == pf32bit ? 32 : 24), D.Format);
    } else {
        LoadBMP(Bytes);
    }
    Changed(this);
}

void TBitmap::LoadFromResourceID(THandle Instance, Integer ResID) {
    String Name = "#";
    Name += IntToStr(ResID);
    LoadFromResourceName(Instance, Name);
}

void TBitmap::Mask(TColor TransparentColor) {
    if (GetEmpty()) return;
    const TColorRef Key = ColorToRGB(TransparentColor);
    TSurface* S = Surface();
    for (Integer Y = 0; Y < GetHeight(); ++Y)
        for (Integer X = 0; X < GetWidth(); ++X) SetSurfacePixel(S, X, Y, SurfacePixel(S, X, Y) == Key ? 0xFFFFFF : 0);
    PixelsMoved();
    FImage->FPixelFormat = pf1bit;
    Changed(this);
}

HBITMAP TBitmap::ReleaseHandle() {
    Unshare();
    HandleNeeded();
    const HBITMAP H = FImage->FHandle;
    if (!H) return 0;
    if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas)->FreeContext();
    PixelsMoved();
    // The caller owns H now; the bitmap keeps a copy of the pixels.
    const TSurface* From = BitmapSurface(H);
    const TSize Size = SurfaceSize(From);
    const HBITMAP Copy = CreateBitmap(Size.cx, Size.cy, 1, GetBitmapInfo(H).bmBitsPixel);
    CopySurface(BitmapSurface(Copy), {0, 0}, From, {0, 0, Size.cx, Size.cy});
    FImage->FHandle = Copy;
    return H;
}

HBITMAP TBitmap::ReleaseMaskHandle() {
    const HBITMAP H = GetMaskHandle();
    FImage->FMaskHandle = 0;
    return H;
}

HPALETTE TBitmap::ReleasePalette() {
    Unshare();
    return std::exchange(FImage->FPalette, 0);
}

// ---------------------------------------------------------------------------------------------
// TIcon

TIcon::TIcon() : FImage(new TIconImage) { FImage->Reference(); }

TIcon::~TIcon() { FImage->Release(); }

void TIcon::NewImage(HICON Handle) {
    auto* Image = new TIconImage;
    Image->Reference();
    Image->FHandle = Handle;
    if (Handle) {
        const TSize Size = SurfaceSize(IconSurface(Handle));
        Image->FWidth = Size.cx;
        Image->FHeight = Size.cy;
    }
    FImage->Release();
    FImage = Image;
}

void TIcon::Assign(TPersistent* Source) {
    if (!Source) {
        NewImage(0);
        Changed(this);
        return;
    }
    if (auto* I = dynamic_cast<TIcon*>(Source)) {
        if (I == this) return;
        I->FImage->Reference();
        FImage->Release();
        FImage = I->FImage;
        Changed(this);
        return;
    }
    inherited::Assign(Source);
}

bool TIcon::GetEmpty() { return FImage->FHandle == 0; }
Integer TIcon::GetHeight() { return FImage->FHeight; }
Integer TIcon::GetWidth() { return FImage->FWidth; }

void TIcon::SetHeight(Integer Value) {
    if (Value != GetHeight()) throw EInvalidGraphicOperation(String(rtl::SIconSize));
}

void TIcon::SetWidth(Integer Value) {
    if (Value != GetWidth()) throw EInvalidGraphicOperation(String(rtl::SIconSize));
}

void TIcon::LoadFromStream(TStream* Stream) {
    const std::string Bytes = ReadRest(Stream);
    NewImage(Bytes.empty() ? 0 : CreateIconFromSurface(DecodeICO(Bytes)));
    Changed(this);
}

void TIcon::SaveToStream(TStream* Stream) {
    if (GetEmpty()) return;
    WriteBytes(Stream, EncodeICO(IconSurface(FImage->FHandle)));
}

void TIcon::Draw(TCanvas* ACanvas, const TRect& Rect) {
    if (GetEmpty()) return;
    DrawIconEx(ACanvas->GetHandle(), Rect.Left, Rect.Top, FImage->FHandle, Rect.Width(), Rect.Height());
}

HICON TIcon::GetHandle() { return FImage->FHandle; }

void TIcon::SetHandle(HICON Value) {
    if (Value) GetIconInfo(Value);  // refuses a handle that is no icon
    if (Value == FImage->FHandle) return;
    if (Value) {
        const TIconInfo Info = GetIconInfo(Value);
        DeleteObject(Info.hbmMask);
        DeleteObject(Info.hbmColor);
    }
    NewImage(Value);
    Changed(this);
}

// The caller owns the handle given; the icon keeps a copy.
HICON TIcon::ReleaseHandle() {
    if (!FImage->FHandle) return 0;
    if (FImage->GetRefCount() > 1) NewImage(CopyIcon(FImage->FHandle));
    const HICON H = FImage->FHandle;
    FImage->FHandle = CopyIcon(H);
    return H;
}

// ---------------------------------------------------------------------------------------------
// TMetafile
//
// Stored as "ZMF1", then Width, Height, MMWidth, MMHeight, Inch and Enhanced (32-bit integers,
// little-endian), then CreatedBy, Description and the records, each a 32-bit length and its bytes.

namespace {

constexpr char MetafileSignature[4] = {'Z', 'M', 'F', '1'};

void PutInt(std::string& Out, Integer V) {
    for (int S = 0; S < 32; S += 8) Out += char((Cardinal(V) >> S) & 0xFF);
}

}  // namespace

TMetafile::TMetafile() : FImage(new TMetafileImage) { FImage->Reference(); }

TMetafile::~TMetafile() { FImage->Release(); }

void TMetafile::NewImage() {
    auto* Image = new TMetafileImage;
    Image->Reference();
    FImage->Release();
    FImage = Image;
}

void TMetafile::Unshare() {
    if (FImage->GetRefCount() <= 1) return;
    TMetafileImage* Old = FImage;
    auto* Image = new TMetafileImage;
    Image->Reference();
    Image->FHandle = Old->FHandle ? CopyMetafileHandle(Old->FHandle) : 0;
    Image->FWidth = Old->FWidth;
    Image->FHeight = Old->FHeight;
    Image->FMMWidth = Old->FMMWidth;
    Image->FMMHeight = Old->FMMHeight;
    Image->FInch = Old->FInch;
    Image->FCreatedBy = Old->FCreatedBy;
    Image->FDescription = Old->FDescription;
    Old->Release();
    FImage = Image;
}

void TMetafile::Assign(TPersistent* Source) {
    if (!Source) {
        Clear();
        return;
    }
    if (auto* M = dynamic_cast<TMetafile*>(Source)) {
        if (M == this) return;
        M->FImage->Reference();
        FImage->Release();
        FImage = M->FImage;
        FEnhanced = M->FEnhanced;
        Changed(this);
        return;
    }
    inherited::Assign(Source);
}

bool TMetafile::GetEmpty() { return FImage->FHandle == 0; }
Integer TMetafile::GetHeight() { return FImage->FHeight; }
Integer TMetafile::GetWidth() { return FImage->FWidth; }

void TMetafile::SetHeight(Integer Value) {
    if (Value == FImage->FHeight) return;
    Unshare();
    FImage->FHeight = std::max(Value, 0);
    FImage->FMMHeight = 0;
    Changed(this);
}

void TMetafile::SetWidth(Integer Value) {
    if (Value == FImage->FWidth) return;
    Unshare();
    FImage->FWidth = std::max(Value, 0);
    FImage->FMMWidth = 0;
    Changed(this);
}

void TMetafile::Clear() {
    NewImage();
    Changed(this);
}

const String& TMetafile::GetCreatedBy() const noexcept { return FImage->FCreatedBy; }
const String& TMetafile::GetDescription() const noexcept { return FImage->FDescription; }

void TMetafile::SetEnhanced(bool Value) {
    if (Value == FEnhanced) return;
    FEnhanced = Value;
    Changed(this);
}

HENHMETAFILE TMetafile::GetHandle() { return FImage->FHandle; }

void TMetafile::SetHandle(HENHMETAFILE Value) {
    if (Value) PlayMetafileRecords(MetafileRecords(Value), nullptr, {}, {});  // a live metafile with sound records
    if (Value == FImage->FHandle) return;
    Unshare();
    if (FImage->FHandle) DeleteMetafileHandle(FImage->FHandle);
    FImage->FHandle = Value;
    Changed(this);
}

namespace {
Integer ToHundredthsOfMM(Integer Pixels, Integer Inch) {
    return Integer(Int64(Pixels) * 2540 / (Inch > 0 ? Inch : ScreenPixelsPerInch));
}
Integer ToPixels(Integer MM, Integer Inch) {
    return Integer(Int64(MM) * (Inch > 0 ? Inch : ScreenPixelsPerInch) / 2540);
}
}  // namespace

Integer TMetafile::GetMMWidth() { return FImage->FMMWidth ? FImage->FMMWidth : ToHundredthsOfMM(FImage->FWidth, FImage->FInch); }
Integer TMetafile::GetMMHeight() { return FImage->FMMHeight ? FImage->FMMHeight : ToHundredthsOfMM(FImage->FHeight, FImage->FInch); }

void TMetafile::SetMMWidth(Integer Value) {
    Unshare();
    FImage->FMMWidth = std::max(Value, 0);
    FImage->FWidth = ToPixels(FImage->FMMWidth, FImage->FInch);
    Changed(this);
}

void TMetafile::SetMMHeight(Integer Value) {
    Unshare();
    FImage->FMMHeight = std::max(Value, 0);
    FImage->FHeight = ToPixels(FImage->FMMHeight, FImage->FInch);
    Changed(this);
}

Integer TMetafile::GetInch() const noexcept { return FImage->FInch; }

void TMetafile::SetInch(Integer Value) {
    if (Value == FImage->FInch) return;
    Unshare();
    FImage->FInch = std::max(Value, 0);
    Changed(this);
}

// The caller owns the handle given; the metafile keeps a copy of the records.
HENHMETAFILE TMetafile::ReleaseHandle() {
    if (!FImage->FHandle) return 0;
    Unshare();
    const HENHMETAFILE H = FImage->FHandle;
    FImage->FHandle = CopyMetafileHandle(H);
    return H;
}

void TMetafile::Draw(TCanvas* ACanvas, const TRect& Rect) {
    if (GetEmpty()) return;
    // The replay uses the canvas's tools; they are put back afterwards.
    TPen Pen;
    TBrush Brush;
    TFont Font;
    Pen.Assign(ACanvas->GetPen());
    Brush.Assign(ACanvas->GetBrush());
    Font.Assign(ACanvas->GetFont());
    const TCopyMode Mode = ACanvas->GetCopyMode();
    try {
        PlayMetafileRecords(MetafileRecords(FImage->FHandle), ACanvas, Rect, {GetWidth(), GetHeight()});
    } catch (...) {
        ACanvas->SetPen(&Pen);
        ACanvas->SetBrush(&Brush);
        ACanvas->SetFont(&Font);
        ACanvas->SetCopyMode(Mode);
        throw;
    }
    ACanvas->SetPen(&Pen);
    ACanvas->SetBrush(&Brush);
    ACanvas->SetFont(&Font);
    ACanvas->SetCopyMode(Mode);
}

void TMetafile::SaveToStream(TStream* Stream) {
    std::string Out(MetafileSignature, 4);
    for (Integer V : {FImage->FWidth, FImage->FHeight, FImage->FMMWidth, FImage->FMMHeight, FImage->FInch, Integer(FEnhanced)})
        PutInt(Out, V);
    for (const std::string* S : std::initializer_list<const std::string*>{&FImage->FCreatedBy, &FImage->FDescription,
                                 FImage->FHandle ? &MetafileRecords(FImage->FHandle) : nullptr}) {
        PutInt(Out, S ? Integer(S->size()) : 0);
        if (S) Out += *S;
    }
    WriteBytes(Stream, Out);
}

void TMetafile::LoadFromStream(TStream* Stream) {
    const std::string Bytes = ReadRest(Stream);
    std::size_t Pos = 0;
    auto Fail = [](std::string_view Why) -> void { throw EInvalidGraphic(Fmt(rtl::SInvalidMetafile, {Why})); };
    auto Int = [&] {
        if (Bytes.size() - Pos < 4) Fail(String(rtl::SMetafileTruncated));
        Cardinal U = 0;
        for (int I = 0; I < 4; ++I) U |= Cardinal(Byte(Bytes[Pos + std::size_t(I)])) << (8 * I);
        Pos += 4;
        return Integer(U);
    };
    auto Str = [&] {
        const Integer N = Int();
        if (N < 0 || std::size_t(N) > Bytes.size() - Pos) Fail(String(rtl::SMetafileText));
        std::string S = Bytes.substr(Pos, std::size_t(N));
        Pos += std::size_t(N);
        return S;
    };
    if (Bytes.size() < 4 || std::memcmp(Bytes.data(), MetafileSignature, 4) != 0) Fail(String(rtl::SMetafileSignature));
    Pos = 4;
    Integer Values[6];
    for (Integer& V : Values) V = Int();
    for (int I = 0; I < 5; ++I)
        if (Values[I] < 0) Fail(String(rtl::SMetafileNegative));
    String CreatedBy = Str(), Description = Str();
    const std::string Records = Str();
    PlayMetafileRecords(Records, nullptr, {}, {});
    NewImage();
    FImage->FWidth = Values[0];
    FImage->FHeight = Values[1];
    FImage->FMMWidth = Values[2];
    FImage->FMMHeight = Values[3];
    FImage->FInch = Values[4];
    FEnhanced = Values[5] != 0;
    FImage->FCreatedBy = std::move(CreatedBy);
    FImage->FDescription = std::move(Description);
    FImage->FHandle = Records.empty() ? 0 : CreateMetafileHandle(Records);
    Changed(this);
}

void TMetafile::LoadFromClipboardFormat(Word AFormat, THandle AData, HPALETTE) {
    if (AFormat != CF_ENHMETAFILE) UnsupportedClipboardFormat(AFormat);
    TStringStream Stream(BytesOfGlobal(AData));
    LoadFromStream(&Stream);
}

void TMetafile::SaveToClipboardFormat(Word& AFormat, THandle& AData, HPALETTE& APalette) {
    TStringStream Stream;
    SaveToStream(&Stream);
    AFormat = CF_ENHMETAFILE;
    AData = GlobalBytes(Stream.GetDataString());
    APalette = 0;
}

// ---------------------------------------------------------------------------------------------
// TPicture

namespace {

struct TFileFormat {
    String Extension;  // lower case, without the dot
    String Description;
    TGraphicClass Class;
};

// In registration order; lookups go from the newest, as a later registration wins.
struct TFormats {
    std::vector<TFileFormat> Files;
    std::vector<std::pair<Word, TGraphicClass>> Clipboard;
};

// The unit's own formats come first.
TFormats& Formats() {
    static TFormats F{
        {
            {"bmp", "Bitmaps", TBitmap::StaticClass()},
            {"png", "Portable Network Graphics", TBitmap::StaticClass()},
            {"ico", "Icons", TIcon::StaticClass()},
            {"emf", "Enhanced Metafiles", TMetafile::StaticClass()},
            {"wmf", "Metafiles", TMetafile::StaticClass()},
        },
        {{CF_DIB, TBitmap::StaticClass()}, {CF_ENHMETAFILE, TMetafile::StaticClass()}},
    };
    return F;
}

void CheckGraphicClass(TGraphicClass C) {
    if (!C || !C->InheritsFrom(TGraphic::StaticClass()))
        throw EInvalidGraphicOperation(Fmt(rtl::SNotGraphicClass, {C ? C->ClassName() : String("nil")}));
    if (!C->CanCreate()) throw EInvalidGraphicOperation(Fmt(rtl::SGraphicClassCreate, {C->ClassName()}));
}

TGraphic* NewGraphic(TGraphicClass C) {
    CheckGraphicClass(C);
    return static_cast<TGraphic*>(C->Create());
}

TGraphicClass ClassForExtension(const String& Filename) {
    const std::size_t Dot = Filename.rfind('.');
    const std::size_t Slash = Filename.find_last_of("/\\");
    const String Ext = Dot == String::npos || (Slash != String::npos && Dot < Slash)
                           ? String()
                           : AnsiLowerCase(std::string_view(Filename).substr(Dot + 1));
    const auto& Files = Formats().Files;
    for (auto It = Files.rbegin(); It != Files.rend(); ++It)
        if (It->Extension == Ext) return It->Class;
    throw EInvalidGraphic(Fmt(rtl::SUnknownExtension, {Ext}));
}

}  // namespace

TPicture::~TPicture() {
    if (FGraphic) FGraphic->Free();
}

void TPicture::Adopt(TGraphic* NewGraphic) {
    TGraphic* Old = std::exchange(FGraphic, NewGraphic);
    if (Old) Old->Free();
    if (FGraphic) {
        FGraphic->SetOnChange(TNotifyEvent::Bind<&TPicture::Changed>(this));
        FGraphic->SetOnProgress(TProgressEvent::Bind<&TPicture::Progress>(this));
    }
    Changed(this);
}

template <class T>
T* TPicture::Force() {
    if (auto* G = dynamic_cast<T*>(FGraphic)) return G;
    Adopt(new T);
    return static_cast<T*>(FGraphic);
}

TBitmap* TPicture::GetBitmap() { return Force<TBitmap>(); }
TIcon* TPicture::GetIcon() { return Force<TIcon>(); }
TMetafile* TPicture::GetMetafile() { return Force<TMetafile>(); }

void TPicture::SetGraphic(TGraphic* Value) {
    if (Value == FGraphic) return;
    if (!Value) {
        Adopt(nullptr);
        return;
    }
    TGraphic* Copy = NewGraphic(Value->ClassType());
    try {
        Copy->Assign(Value);
    } catch (...) {
        Copy->Free();
        throw;
    }
    Adopt(Copy);
}

void TPicture::Assign(TPersistent* Source) {
    if (!Source) SetGraphic(nullptr);
    else if (auto* P = dynamic_cast<TPicture*>(Source)) SetGraphic(P->FGraphic);
    else if (auto* G = dynamic_cast<TGraphic*>(Source)) SetGraphic(G);
    else inherited::Assign(Source);
}

Integer TPicture::GetHeight() const { return FGraphic ? FGraphic->GetHeight() : 0; }
Integer TPicture::GetWidth() const { return FGraphic ? FGraphic->GetWidth() : 0; }

void TPicture::Changed(TObject*) {
    if (FOnChange) FOnChange(this);
    if (FPictureAdapter) FPictureAdapter->Changed();
}

void TPicture::Progress(TObject* Sender, TProgressStage Stage, Byte PercentDone, bool RedrawNow, const TRect& R,
                        const String& Msg) {
    if (FOnProgress) FOnProgress(Sender, Stage, PercentDone, RedrawNow, R, Msg);
}

void TPicture::LoadFromFile(const String& Filename) {
    TGraphic* G = NewGraphic(ClassForExtension(Filename));
    try {
        G->SetOnProgress(TProgressEvent::Bind<&TPicture::Progress>(this));
        G->LoadFromFile(Filename);
    } catch (...) {
        G->Free();
        throw;
    }
    Adopt(G);
}

void TPicture::SaveToFile(const String& Filename) {
    if (FGraphic) FGraphic->SaveToFile(Filename);
}

void TPicture::LoadFromClipboardFormat(Word AFormat, THandle AData, HPALETTE APalette) {
    TGraphicClass C = nullptr;
    for (const auto& [Format, Class] : Formats().Clipboard)
        if (Format == AFormat) C = Class;  // the newest registration
    if (!C) UnsupportedClipboardFormat(AFormat);
    TGraphic* G = NewGraphic(C);
    try {
        G->LoadFromClipboardFormat(AFormat, AData, APalette);
    } catch (...) {
        G->Free();
        throw;
    }
    Adopt(G);
}

void TPicture::SaveToClipboardFormat(Word& AFormat, THandle& AData, HPALETTE& APalette) {
    if (!FGraphic) throw EInvalidGraphicOperation(String(rtl::SEmptyPictureClipboard));
    FGraphic->SaveToClipboardFormat(AFormat, AData, APalette);
}

bool TPicture::SupportsClipboardFormat(Word AFormat) {
    for (const auto& Entry : Formats().Clipboard)
        if (Entry.first == AFormat) return true;
    return false;
}

void TPicture::RegisterFileFormat(const String& AExtension, const String& ADescription, TGraphicClass AGraphicClass) {
    CheckGraphicClass(AGraphicClass);
    String Ext = AnsiLowerCase(AExtension);
    if (!Ext.empty() && Ext[0] == '.') Ext.erase(0, 1);
    Formats().Files.push_back({Ext, ADescription, AGraphicClass});
}

void TPicture::RegisterFileFormatRes(const String& AExtension, Integer ADescriptionResID, TGraphicClass AGraphicClass) {
    RegisterFileFormat(AExtension, IntToStr(ADescriptionResID), AGraphicClass);
}

void TPicture::RegisterClipboardFormat(Word AFormat, TGraphicClass AGraphicClass) {
    CheckGraphicClass(AGraphicClass);
    Formats().Clipboard.emplace_back(AFormat, AGraphicClass);
}

void TPicture::UnregisterGraphicClass(TGraphicClass AClass) {
    auto& F = Formats();
    std::erase_if(F.Files, [&](const TFileFormat& E) { return E.Class == AClass; });
    std::erase_if(F.Clipboard, [&](const auto& E) { return E.second == AClass; });
}

String TPicture::GraphicFilter(TGraphicClass GraphicClass) {
    String Filter, All;
    for (const TFileFormat* F = Formats().Files.data(), *End = F + Formats().Files.size(); F != End; ++F) {
        if (GraphicClass && !F->Class->InheritsFrom(GraphicClass)) continue;
        if (!Filter.empty()) Filter += '|';
        Filter.append(F->Description).append(" (*.").append(F->Extension).append(")|*.").append(F->Extension);
        All.append(All.empty() ? "*." : ";*.").append(F->Extension);
    }
    if (All.empty()) return Filter;
    String Result = "All (";
    Result.append(All).append(")|").append(All).append("|").append(Filter);
    return Result;
}

void TPicture::DefineProperties(TFiler* Filer) {
    Filer->DefineBinaryProperty("Data", TStreamProc::Bind<&TPicture::ReadData>(this),
                                TStreamProc::Bind<&TPicture::WriteData>(this), FGraphic != nullptr);
}

// The class name as a short string, then the graphic's own data.
void TPicture::ReadData(TStream* Stream) {
    Byte Length = 0;
    Stream->ReadBuffer(&Length, 1);
    String Name(Length, '\0');
    if (Length) Stream->ReadBuffer(Name.data(), Length);
    TGraphicClass C = nullptr;
    for (const TFileFormat& F : Formats().Files)
        if (SameText(F.Class->ClassName(), Name)) C = F.Class;
    for (const auto& Entry : Formats().Clipboard)
        if (SameText(Entry.second->ClassName(), Name)) C = Entry.second;
    if (!C) throw EInvalidGraphic(Fmt(rtl::SUnknownGraphicClass, {Name}));
    TGraphic* G = NewGraphic(C);
    try {
        G->ReadData(Stream);
    } catch (...) {
        G->Free();
        throw;
    }
    Adopt(G);
}

void TPicture::WriteData(TStream* Stream) {
    const String& Name = FGraphic->ClassName();
    const Byte Length = Byte(std::min<std::size_t>(Name.size(), 255));
    Stream->WriteBuffer(&Length, 1);
    Stream->WriteBuffer(Name.data(), Length);
    FGraphic->WriteData(Stream);
}

// ---------------------------------------------------------------------------------------------

void InitGraphics() {
    static const bool Done = [] {
        RegisterClasses({TBitmap::StaticClass(), TIcon::StaticClass(), TMetafile::StaticClass(), TFont::StaticClass(),
                         TPen::StaticClass(), TBrush::StaticClass(), TPicture::StaticClass()});
        return true;
    }();
    (void)Done;
}
