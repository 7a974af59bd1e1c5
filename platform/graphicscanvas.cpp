// The canvas, and the metafile canvas with the records it makes.
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/graphics.h"
#include "platform/graphicsrecords.h"

// ---------------------------------------------------------------------------------------------
// TCanvas

struct TCanvas::TLockState {
    std::recursive_mutex Mutex;
    std::thread::id Owner;
};

TCanvas::TCanvas() : FFont(new TFont), FPen(new TPen), FBrush(new TBrush), FLock(std::make_unique<TLockState>()) {
    FFont->SetOnChange(TNotifyEvent::Bind<&TCanvas::FontChanged>(this));
    FPen->SetOnChange(TNotifyEvent::Bind<&TCanvas::PenChanged>(this));
    FBrush->SetOnChange(TNotifyEvent::Bind<&TCanvas::BrushChanged>(this));
}

TCanvas::~TCanvas() {
    // A lock still held by this thread is given back, so the mutex is not destroyed while held.
    while (FLockCount > 0 && FLock->Owner == std::this_thread::get_id()) Unlock();
    DeselectHandles();
    FFont->Free();
    FPen->Free();
    FBrush->Free();
}

void TCanvas::Publish(TClassBuilder<TCanvas>& c) {
    c.Property<&TCanvas::GetBrush, &TCanvas::SetBrush>("Brush");
    c.Property<&TCanvas::GetCopyMode, &TCanvas::SetCopyMode>("CopyMode").Default(cmSrcCopy);
    c.Property<&TCanvas::GetFont, &TCanvas::SetFont>("Font");
    c.Property<&TCanvas::GetPen, &TCanvas::SetPen>("Pen");
}

void TCanvas::Changed() {
    if (FOnChange) FOnChange(this);
}

void TCanvas::Changing() {
    if (FOnChanging) FOnChanging(this);
}

void TCanvas::CreateHandle() {}

void TCanvas::FontChanged(TObject*) { FState &= Byte(~csFontValid); }
void TCanvas::PenChanged(TObject*) { FState &= Byte(~csPenValid); }
void TCanvas::BrushChanged(TObject*) { FState &= Byte(~csBrushValid); }

void TCanvas::DeselectHandles() {
    if (FHandle && IsLiveHandle(FHandle, TGdiKind::DC) && (FState & (csFontValid | csPenValid | csBrushValid))) {
        SelectObject(FHandle, GetStockObject(BLACK_PEN));
        SelectObject(FHandle, GetStockObject(WHITE_BRUSH));
        SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
    }
    FState &= Byte(~(csFontValid | csPenValid | csBrushValid));
}

HDC TCanvas::GetHandle() {
    RequiredState(csHandleValid | csFontValid | csPenValid | csBrushValid);
    return FHandle;
}

void TCanvas::SetHandle(HDC Value) {
    if (Value == FHandle) return;
    if (Value) GetDeviceCaps(Value, PLANES);  // refuses a handle that is no device context
    DeselectHandles();
    FHandle = Value;
    FState = Value ? Byte(csHandleValid) : Byte(0);
    if (Value) MoveToEx(Value, FPenPos.X, FPenPos.Y, nullptr);
}

void TCanvas::RequiredState(Byte State) {
    if (!FHandle) CreateHandle();
    if (!FHandle) throw EInvalidOperation(String(rtl::SNoCanvasHandle));
    FState |= csHandleValid;
    if ((State & csFontValid) && !(FState & csFontValid)) {
        SelectObject(FHandle, FFont->GetHandle());
        SetTextColor(FHandle, ColorToRGB(FFont->GetColor()));
        FState |= csFontValid;
    }
    if ((State & csPenValid) && !(FState & csPenValid)) {
        static constexpr Integer Mixes[] = {R2_BLACK, R2_WHITE, R2_NOP, R2_NOT, R2_COPYPEN, R2_NOTCOPYPEN,
                                            R2_MERGEPENNOT, R2_MASKPENNOT, R2_MERGENOTPEN, R2_MASKNOTPEN,
                                            R2_MERGEPEN, R2_NOTMERGEPEN, R2_MASKPEN, R2_NOTMASKPEN, R2_XORPEN,
                                            R2_NOTXORPEN};
        SelectObject(FHandle, FPen->GetHandle());
        SetROP2(FHandle, Mixes[FPen->GetMode()]);
        FState |= csPenValid;
    }
    if ((State & csBrushValid) && !(FState & csBrushValid)) {
        SelectObject(FHandle, FBrush->GetHandle());
        SetBkColor(FHandle, ColorToRGB(FBrush->GetColor()));
        SetBkMode(FHandle, FBrush->GetStyle() == bsSolid ? OPAQUE : TRANSPARENT);
        FState |= csBrushValid;
    }
}

template <class Fn>
void TCanvas::Drawing(Byte State, Fn&& Draw) {
    Changing();
    RequiredState(Byte(csHandleValid | State));
    Draw();
    Changed();
}

namespace {
constexpr Byte PenAndBrush = 4 | 8;
}

void TCanvas::Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4) {
    Drawing(csPenValid | csBrushValid, [&] {
        ::Arc(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
        if (FRecorder) FRecorder->Shape(*this, mrArc, {X1, Y1, X2, Y2, X3, Y3, X4, Y4});
    });
}

void TCanvas::Chord(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4) {
    Drawing(PenAndBrush, [&] {
        ::Chord(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
        if (FRecorder) FRecorder->Shape(*this, mrChord, {X1, Y1, X2, Y2, X3, Y3, X4, Y4});
    });
}

void TCanvas::Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4) {
    Drawing(PenAndBrush, [&] {
        ::Pie(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
        if (FRecorder) FRecorder->Shape(*this, mrPie, {X1, Y1, X2, Y2, X3, Y3, X4, Y4});
    });
}

void TCanvas::Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2) {
    Drawing(PenAndBrush, [&] {
        ::Ellipse(FHandle, X1, Y1, X2, Y2);
        if (FRecorder) FRecorder->Shape(*this, mrEllipse, {X1, Y1, X2, Y2});
    });
}

void TCanvas::Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2) {
    Drawing(PenAndBrush, [&] {
        ::Rectangle(FHandle, X1, Y1, X2, Y2);
        if (FRecorder) FRecorder->Shape(*this, mrRectangle, {X1, Y1, X2, Y2});
    });
}

void TCanvas::RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3) {
    Drawing(PenAndBrush, [&] {
        ::RoundRect(FHandle, X1, Y1, X2, Y2, X3, Y3);
        if (FRecorder) FRecorder->Shape(*this, mrRoundRect, {X1, Y1, X2, Y2, X3, Y3});
    });
}

void TCanvas::Polygon(const std::vector<TPoint>& Points) {
    Drawing(PenAndBrush, [&] {
        ::Polygon(FHandle, Points.data(), Integer(Points.size()));
        if (FRecorder) FRecorder->Points(*this, mrPolygon, Points);
    });
}

void TCanvas::Polyline(const std::vector<TPoint>& Points) {
    Drawing(csPenValid | csBrushValid, [&] {
        ::Polyline(FHandle, Points.data(), Integer(Points.size()));
        if (FRecorder) FRecorder->Points(*this, mrPolyline, Points);
    });
}

void TCanvas::FillRect(const TRect& Rect) {
    Drawing(csBrushValid, [&] {
        ::FillRect(FHandle, Rect, FBrush->GetHandle());
        if (FRecorder) FRecorder->Shape(*this, mrFillRect, {Rect.Left, Rect.Top, Rect.Right, Rect.Bottom});
    });
}

void TCanvas::FrameRect(const TRect& Rect) {
    Drawing(csBrushValid, [&] {
        ::FrameRect(FHandle, Rect, FBrush->GetHandle());
        if (FRecorder) FRecorder->Shape(*this, mrFrameRect, {Rect.Left, Rect.Top, Rect.Right, Rect.Bottom});
    });
}

void TCanvas::DrawFocusRect(const TRect& Rect) {
    Drawing(csBrushValid, [&] {
        ::DrawFocusRect(FHandle, Rect);
        if (FRecorder) FRecorder->Shape(*this, mrFocusRect, {Rect.Left, Rect.Top, Rect.Right, Rect.Bottom});
    });
}

void TCanvas::FloodFill(Integer X, Integer Y, TColor Color, TFillStyle FillStyle) {
    Drawing(csBrushValid, [&] {
        ExtFloodFill(FHandle, X, Y, ColorToRGB(Color), FillStyle == fsSurface ? FLOODFILLSURFACE : FLOODFILLBORDER);
        if (FRecorder) FRecorder->Shape(*this, mrFloodFill, {X, Y, Color, Integer(FillStyle)});
    });
}

void TCanvas::MoveTo(Integer X, Integer Y) {
    RequiredState(csHandleValid);
    MoveToEx(FHandle, X, Y, nullptr);
    FPenPos = {X, Y};
    if (FRecorder) FRecorder->Shape(*this, mrMoveTo, {X, Y});
}

void TCanvas::SetPenPos(TPoint Value) { MoveTo(Value.X, Value.Y); }

void TCanvas::LineTo(Integer X, Integer Y) {
    Drawing(PenAndBrush, [&] {
        ::LineTo(FHandle, X, Y);
        FPenPos = {X, Y};
        if (FRecorder) FRecorder->Shape(*this, mrLineTo, {X, Y});
    });
}

void TCanvas::Refresh() {
    DeselectHandles();
}

TSize TCanvas::TextExtent(const String& Text) {
    RequiredState(csHandleValid | csFontValid);
    TSize Size;
    GetTextExtentPoint32(FHandle, Text, Size);
    return Size;
}

Integer TCanvas::TextHeight(const String& Text) { return TextExtent(Text).cy; }
Integer TCanvas::TextWidth(const String& Text) { return TextExtent(Text).cx; }

void TCanvas::TextOut(Integer X, Integer Y, const String& Text) {
    Drawing(csFontValid | csBrushValid, [&] {
        ExtTextOut(FHandle, X, Y, Cardinal(FTextFlags), nullptr, Text);
        TSize Size;
        GetTextExtentPoint32(FHandle, Text, Size);
        MoveToEx(FHandle, X + Size.cx, Y, nullptr);
        FPenPos = {X + Size.cx, Y};
        if (FRecorder) FRecorder->Text(*this, mrTextOut, {X, Y}, Text);
    });
}

void TCanvas::TextRect(const TRect& Rect, Integer X, Integer Y, const String& Text) {
    Drawing(csFontValid | csBrushValid, [&] {
        Cardinal Options = ETO_CLIPPED | Cardinal(FTextFlags);
        if (FBrush->GetStyle() != bsClear) Options |= ETO_OPAQUE;
        ExtTextOut(FHandle, X, Y, Options, &Rect, Text);
        if (FRecorder) FRecorder->Text(*this, mrTextRect, {Rect.Left, Rect.Top, Rect.Right, Rect.Bottom, X, Y}, Text);
    });
}

TColor TCanvas::GetPixels(Integer X, Integer Y) {
    RequiredState(csHandleValid);
    const TColorRef C = GetPixel(FHandle, X, Y);
    return C == CLR_INVALID ? TColor(-1) : TColor(C);
}

void TCanvas::SetPixels(Integer X, Integer Y, TColor Value) {
    Drawing(csPenValid, [&] {
        SetPixel(FHandle, X, Y, ColorToRGB(Value));
        if (FRecorder) FRecorder->Shape(*this, mrPixel, {X, Y, Value});
    });
}

TRect TCanvas::GetClipRect() {
    RequiredState(csHandleValid);
    TRect R;
    GetClipBox(FHandle, R);
    return R;
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
    if (!Canvas) throw EInvalidOperation(String(rtl::SCopyRectNoCanvas));
    Drawing(csFontValid | csBrushValid, [&] {
        Canvas->RequiredState(csHandleValid | csBrushValid);
        StretchBlt(FHandle, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Canvas->FHandle, Source.Left, Source.Top,
                   Source.Width(), Source.Height(), Cardinal(FCopyMode));
        if (FRecorder) FRecorder->Image(*this, Dest, Canvas->FHandle, Source);
    });
}

void TCanvas::Draw(Integer X, Integer Y, TGraphic* Graphic) {
    if (!Graphic || Graphic->GetEmpty()) return;
    StretchDraw(Bounds(X, Y, Graphic->GetWidth(), Graphic->GetHeight()), Graphic);
}

// A metafile records the pixels the graphic gave (with what lay beneath, where it is transparent).
void TCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic) {
    if (!Graphic || Graphic->GetEmpty()) return;
    Drawing(0, [&] {
        Graphic->Draw(this, Rect);
        if (FRecorder) FRecorder->Image(*this, Rect, FHandle, Rect);
    });
}

void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color) {
    if (!Bitmap || Bitmap->GetEmpty()) return;
    Drawing(csBrushValid, [&] {
        // The source part, with Color replaced by the brush colour, then copied as it is.
        const HDC Mem = CreateCompatibleDC(0);
        const HBITMAP Part = CreateBitmap(std::max(Source.Width(), 0), std::max(Source.Height(), 0));
        SelectObject(Mem, Part);
        TSurface* S = BitmapSurface(Part);
        CopySurface(S, {0, 0}, Bitmap->Surface(), Source);
        const TColorRef Key = ColorToRGB(Color), Fill = ColorToRGB(FBrush->GetColor());
        for (Integer Y = 0; Y < Source.Height(); ++Y)
            for (Integer X = 0; X < Source.Width(); ++X)
                if (SurfacePixel(S, X, Y) == Key) SetSurfacePixel(S, X, Y, Fill);
        StretchBlt(FHandle, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Mem, 0, 0, Source.Width(),
                   Source.Height(), SRCCOPY);
        if (FRecorder) FRecorder->Image(*this, Dest, Mem, {0, 0, Source.Width(), Source.Height()});
        DeleteDC(Mem);
        DeleteObject(Part);
    });
}

void TCanvas::Lock() {
    FLock->Mutex.lock();
    FLock->Owner = std::this_thread::get_id();
    ++FLockCount;
}

bool TCanvas::TryLock() {
    if (!FLock->Mutex.try_lock()) return false;
    FLock->Owner = std::this_thread::get_id();
    ++FLockCount;
    return true;
}

void TCanvas::Unlock() {
    if (FLockCount == 0) return;
    if (FLock->Owner != std::this_thread::get_id())
        throw EInvalidOperation(Fmt(rtl::SUnlockNotHeld, {"TCanvas.Unlock"}));
    --FLockCount;
    FLock->Mutex.unlock();
}

// ---------------------------------------------------------------------------------------------
// TMetafileCanvas

TMetafileCanvas::TMetafileCanvas(TMetafile* AMetafile, HDC ReferenceDevice)
    : TMetafileCanvas(AMetafile, ReferenceDevice, String(), String()) {}

TMetafileCanvas::TMetafileCanvas(TMetafile* AMetafile, HDC ReferenceDevice, const String& CreatedBy,
                                 const String& Description)
    : FMetafile(AMetafile), FCreatedBy(CreatedBy), FDescription(Description),
      FOwnRecorder(std::make_unique<TMetafileRecorder>()) {
    if (!AMetafile) throw EInvalidGraphicOperation(String(rtl::SMetafileCanvasNoMetafile));
    if (ReferenceDevice) GetDeviceCaps(ReferenceDevice, PLANES);  // refuses a handle that is no device context
    FMetafile->AddDestroyWatcher(TClosure<void(TObject*)>::Bind<&TMetafileCanvas::MetafileDestroyed>(this));
    FRecorder = FOwnRecorder.get();
}

TMetafileCanvas::~TMetafileCanvas() {
    const HDC DC = HandleAllocated() ? GetHandle() : 0;
    DeselectHandles();
    SetHandle(0);
    if (DC) DeleteDC(DC);
    FreeSurface(FSurface);
    if (FMetafile) {
        FMetafile->RemoveDestroyWatcher(TClosure<void(TObject*)>::Bind<&TMetafileCanvas::MetafileDestroyed>(this));
        FMetafile->Unshare();
        TMetafileImage* Image = FMetafile->FImage;
        if (Image->FWidth <= 0 || Image->FHeight <= 0) {
            const TRect B = FRecorder->Bounds();
            Image->FWidth = std::max(B.Right, 0);
            Image->FHeight = std::max(B.Bottom, 0);
        }
        if (Image->FHandle) DeleteMetafileHandle(Image->FHandle);
        Image->FHandle = CreateMetafileHandle(FRecorder->Records());
        Image->FCreatedBy = FCreatedBy;
        Image->FDescription = FDescription;
        if (!Image->FInch) Image->FInch = ScreenPixelsPerInch;
        FMetafile->Changed(FMetafile);
    }
}

void TMetafileCanvas::MetafileDestroyed(TObject*) { FMetafile = nullptr; }

void TMetafileCanvas::CreateHandle() {
    // The reference surface: the metafile's size, or the screen's for a metafile without one.
    Integer W = FMetafile ? FMetafile->GetWidth() : 0, H = FMetafile ? FMetafile->GetHeight() : 0;
    if (W <= 0 || H <= 0) {
        W = Theme().ScreenWidth;
        H = Theme().ScreenHeight;
    }
    FSurface = CreateSurface(W, H);
    SetHandle(CreateSurfaceDC(FSurface, {0, 0}, TRegionData(TRect{0, 0, W, H})));
}
