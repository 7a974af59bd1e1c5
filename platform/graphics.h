// The Graphics unit: colours, fonts, pens and brushes, the canvas that draws with them into real
// pixels, and the graphics (bitmaps, icons, metafiles) with the picture that holds any of them.
//
// Events are plain closure fields behind side-effect-free setters. The library's own listeners
// (a canvas on its font, pen and brush) use the same public OnChange fields that anyone else can
// replace; whoever replaces one passes the change on to the handler it found.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/persistent.h"
#include "platform/theme.h"
#include "platform/typinfo.h"

class TStream;
class TBitmap;
class TCanvas;
class TGraphic;
class TPicture;

// ---------------------------------------------------------------------------------------------
// Colours: $00BBGGRR, or a system colour ($80000000 + index into the theme table), or one of the
// two special values.

using TColor = Integer;

inline constexpr TColor clSystemColor = TColor(0x80000000u);
constexpr TColor SystemColor(Integer Index) { return TColor(0x80000000u | Cardinal(Index)); }

inline constexpr TColor clScrollBar = SystemColor(COLOR_SCROLLBAR);
inline constexpr TColor clBackground = SystemColor(COLOR_BACKGROUND);
inline constexpr TColor clActiveCaption = SystemColor(COLOR_ACTIVECAPTION);
inline constexpr TColor clInactiveCaption = SystemColor(COLOR_INACTIVECAPTION);
inline constexpr TColor clMenu = SystemColor(COLOR_MENU);
inline constexpr TColor clWindow = SystemColor(COLOR_WINDOW);
inline constexpr TColor clWindowFrame = SystemColor(COLOR_WINDOWFRAME);
inline constexpr TColor clMenuText = SystemColor(COLOR_MENUTEXT);
inline constexpr TColor clWindowText = SystemColor(COLOR_WINDOWTEXT);
inline constexpr TColor clCaptionText = SystemColor(COLOR_CAPTIONTEXT);
inline constexpr TColor clActiveBorder = SystemColor(COLOR_ACTIVEBORDER);
inline constexpr TColor clInactiveBorder = SystemColor(COLOR_INACTIVEBORDER);
inline constexpr TColor clAppWorkSpace = SystemColor(COLOR_APPWORKSPACE);
inline constexpr TColor clHighlight = SystemColor(COLOR_HIGHLIGHT);
inline constexpr TColor clHighlightText = SystemColor(COLOR_HIGHLIGHTTEXT);
inline constexpr TColor clBtnFace = SystemColor(COLOR_BTNFACE);
inline constexpr TColor clBtnShadow = SystemColor(COLOR_BTNSHADOW);
inline constexpr TColor clGrayText = SystemColor(COLOR_GRAYTEXT);
inline constexpr TColor clBtnText = SystemColor(COLOR_BTNTEXT);
inline constexpr TColor clInactiveCaptionText = SystemColor(COLOR_INACTIVECAPTIONTEXT);
inline constexpr TColor clBtnHighlight = SystemColor(COLOR_BTNHIGHLIGHT);
inline constexpr TColor cl3DDkShadow = SystemColor(COLOR_3DDKSHADOW);
inline constexpr TColor cl3DLight = SystemColor(COLOR_3DLIGHT);
inline constexpr TColor clInfoText = SystemColor(COLOR_INFOTEXT);
inline constexpr TColor clInfoBk = SystemColor(COLOR_INFOBK);
inline constexpr TColor clHotLight = SystemColor(COLOR_HOTLIGHT);
inline constexpr TColor clGradientActiveCaption = SystemColor(COLOR_GRADIENTACTIVECAPTION);
inline constexpr TColor clGradientInactiveCaption = SystemColor(COLOR_GRADIENTINACTIVECAPTION);
inline constexpr TColor clMenuHighlight = SystemColor(COLOR_MENUHILIGHT);
inline constexpr TColor clMenuBar = SystemColor(COLOR_MENUBAR);

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clLtGray = 0xC0C0C0;
inline constexpr TColor clDkGray = 0x808080;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// The RGB value drawn: system colours through the theme; the low three bytes otherwise.
TColorRef ColorToRGB(TColor Color);
// The names used in stored forms ("clRed", "clBtnFace"), both ways; false for no such name/colour.
bool ColorToIdent(Integer Color, String& Ident);
bool IdentToColor(const String& Ident, Integer& Color);
// A name where there is one, else "$00BBGGRR"; and back (EConvertError for neither).
String ColorToString(TColor Color);
TColor StringToColor(const String& S);

// ---------------------------------------------------------------------------------------------
// Graphics objects

// Told of changes to a font or picture by an outside party; the object holds a counted reference.
class IChangeNotifier : public virtual IUnknown {
public:
    ZEL_INTERFACE("{856E8E4C-4FE6-4C4F-9B86-5B4D49C9E8A1}");
    virtual void Changed() = 0;

protected:
    ~IChangeNotifier() = default;
};

class TGraphicsObject : public TPersistent {
    ZEL_CLASS(TGraphicsObject, TPersistent)
public:
    const TNotifyEvent& GetOnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) noexcept { FOnChange = Value; }
    // The lock of the owner that guards the object's handle; kept for the owner (the drawing layer
    // has a lock of its own).
    void* GetOwnerCriticalSection() const noexcept { return FOwnerCriticalSection; }
    void SetOwnerCriticalSection(void* Value) noexcept { FOwnerCriticalSection = Value; }

protected:
    virtual void Changed();

private:
    TNotifyEvent FOnChange;
    void* FOwnerCriticalSection = nullptr;
};

ZEL_ENUM(TFontPitch, Byte, fpDefault, fpVariable, fpFixed)
ZEL_ENUM(TFontStyle, Byte, fsBold, fsItalic, fsUnderline, fsStrikeOut)
using TFontStyles = TSet<TFontStyle, Byte>;
using TFontCharset = Byte;

class TFont : public TGraphicsObject {
    ZEL_CLASS(TFont, TGraphicsObject)
public:
    TFont();  // the theme's font
    ~TFont() override;
    static void Publish(TClassBuilder<TFont>& c);

    void Assign(TPersistent* Source) override;

    // The font handle, made on first use; assigning one takes the handle over and the font's
    // properties from it.
    HFONT GetHandle();
    void SetHandle(HFONT Value);
    IChangeNotifier* GetFontAdapter() const noexcept { return FFontAdapter.Get(); }
    void SetFontAdapter(IChangeNotifier* Value) { FFontAdapter = TInterfacePtr<IChangeNotifier>(Value); }
    Integer GetPixelsPerInch() const noexcept { return FPixelsPerInch; }
    void SetPixelsPerInch(Integer Value);  // keeps Height; Size follows
    TFontCharset GetCharset() const noexcept { return FCharset; }
    void SetCharset(TFontCharset Value);
    TColor GetColor() const noexcept { return FColor; }
    void SetColor(TColor Value);
    Integer GetHeight() const noexcept { return FHeight; }
    void SetHeight(Integer Value);
    const String& GetName() const noexcept { return FName; }
    void SetName(const String& Value);
    TFontPitch GetPitch() const noexcept { return FPitch; }
    void SetPitch(TFontPitch Value);
    // Points: -Height * 72 / PixelsPerInch, rounded.
    Integer GetSize() const noexcept;
    void SetSize(Integer Value);
    TFontStyles GetStyle() const noexcept { return FStyle; }
    void SetStyle(TFontStyles Value);

    TLogFont LogFont() const;

protected:
    void Changed() override;

private:
    void FreeHandle();
    HFONT FHandle = 0;
    TInterfacePtr<IChangeNotifier> FFontAdapter;
    Integer FPixelsPerInch = ScreenPixelsPerInch;
    TFontCharset FCharset = DEFAULT_CHARSET;
    TColor FColor = clWindowText;
    Integer FHeight = 0;
    String FName;
    TFontPitch FPitch = fpDefault;
    TFontStyles FStyle;
};

ZEL_ENUM(TPenStyle, Byte, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame)
ZEL_ENUM(TPenMode, Byte, pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
         pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor)

class TPen : public TGraphicsObject {
    ZEL_CLASS(TPen, TGraphicsObject)
public:
    TPen() = default;
    ~TPen() override;
    static void Publish(TClassBuilder<TPen>& c);
    void Assign(TPersistent* Source) override;

    HPEN GetHandle();
    void SetHandle(HPEN Value);  // takes the handle over
    TColor GetColor() const noexcept { return FColor; }
    void SetColor(TColor Value);
    TPenMode GetMode() const noexcept { return FMode; }
    void SetMode(TPenMode Value);
    TPenStyle GetStyle() const noexcept { return FStyle; }
    void SetStyle(TPenStyle Value);
    Integer GetWidth() const noexcept { return FWidth; }
    void SetWidth(Integer Value);  // at least 1

private:
    void FreeHandle();
    HPEN FHandle = 0;
    TColor FColor = clBlack;
    TPenMode FMode = pmCopy;
    TPenStyle FStyle = psSolid;
    Integer FWidth = 1;
};

ZEL_ENUM(TBrushStyle, Byte, bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
         bsDiagCross)

class TBrush : public TGraphicsObject {
    ZEL_CLASS(TBrush, TGraphicsObject)
public:
    TBrush() = default;
    ~TBrush() override;
    static void Publish(TClassBuilder<TBrush>& c);
    void Assign(TPersistent* Source) override;

    HBRUSH GetHandle();
    void SetHandle(HBRUSH Value);  // takes the handle over
    // A pattern bitmap, not owned: the brush paints with a copy of its pixels taken when the handle
    // is made. Watched, so a bitmap freed first is forgotten.
    TBitmap* GetBitmap() const noexcept { return FBitmap; }
    void SetBitmap(TBitmap* Value);
    TColor GetColor() const noexcept { return FColor; }
    void SetColor(TColor Value);
    TBrushStyle GetStyle() const noexcept { return FStyle; }
    void SetStyle(TBrushStyle Value);

private:
    void FreeHandle();
    void BitmapDestroyed(TObject*);
    HBRUSH FHandle = 0;
    TBitmap* FBitmap = nullptr;
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

// ---------------------------------------------------------------------------------------------
// The canvas

ZEL_ENUM(TFillStyle, Byte, fsSurface, fsBorder)
ZEL_ENUM(TCanvasOrientation, Byte, coLeftToRight, coRightToLeft)
using TCopyMode = Integer;
inline constexpr TCopyMode cmBlackness = BLACKNESS, cmDstInvert = DSTINVERT, cmMergeCopy = MERGECOPY,
                           cmMergePaint = MERGEPAINT, cmNotSrcCopy = NOTSRCCOPY, cmNotSrcErase = NOTSRCERASE,
                           cmPatCopy = PATCOPY, cmPatInvert = PATINVERT, cmPatPaint = PATPAINT, cmSrcAnd = SRCAND,
                           cmSrcCopy = SRCCOPY, cmSrcErase = SRCERASE, cmSrcInvert = SRCINVERT,
                           cmSrcPaint = SRCPAINT, cmWhiteness = WHITENESS;
// TextFlags of TextOut and TextRect.
inline constexpr Integer ETO_RTLREADING = 0x80;

class TMetafileRecorder;

// Draws with its font, pen and brush into the device context of its Handle. A canvas without a
// handle asks CreateHandle for one; the base class has none to give. Every drawing operation is
// bracketed by OnChanging and OnChange.
class TCanvas : public TPersistent {
    ZEL_CLASS(TCanvas, TPersistent)
public:
    TCanvas();
    ~TCanvas() override;
    static void Publish(TClassBuilder<TCanvas>& c);

    void Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4);
    // Bitmap's Source drawn at Dest with the pixels of Color replaced by the brush.
    void BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color);
    void Chord(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4);
    void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);
    void Draw(Integer X, Integer Y, TGraphic* Graphic);
    void DrawFocusRect(const TRect& Rect);
    void Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2);
    void FillRect(const TRect& Rect);
    void FloodFill(Integer X, Integer Y, TColor Color, TFillStyle FillStyle);
    void FrameRect(const TRect& Rect);
    void LineTo(Integer X, Integer Y);
    void MoveTo(Integer X, Integer Y);
    void Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4);
    void Polygon(const std::vector<TPoint>& Points);
    void Polyline(const std::vector<TPoint>& Points);
    void Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2);
    void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
    void Refresh();  // selects the stock objects, so the next drawing selects ours afresh
    void RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3);
    void StretchDraw(const TRect& Rect, TGraphic* Graphic);
    TSize TextExtent(const String& Text);
    Integer TextHeight(const String& Text);
    void TextOut(Integer X, Integer Y, const String& Text);
    void TextRect(const TRect& Rect, Integer X, Integer Y, const String& Text);
    Integer TextWidth(const String& Text);

    // Lock serialises drawing between threads; Unlock without a Lock does nothing, so the count
    // never goes below zero; Unlock by a thread that does not hold the lock raises.
    void Lock();
    bool TryLock();
    void Unlock();
    Integer GetLockCount() const noexcept { return FLockCount; }

    TRect GetClipRect();
    HDC GetHandle();
    void SetHandle(HDC Value);
    bool HandleAllocated() const noexcept { return FHandle != 0; }
    TCanvasOrientation GetCanvasOrientation() const noexcept { return coLeftToRight; }
    TPoint GetPenPos() const noexcept { return FPenPos; }
    void SetPenPos(TPoint Value);
    TColor GetPixels(Integer X, Integer Y);
    void SetPixels(Integer X, Integer Y, TColor Value);
    Integer GetTextFlags() const noexcept { return FTextFlags; }
    void SetTextFlags(Integer Value) noexcept { FTextFlags = Value; }
    TBrush* GetBrush() const noexcept { return FBrush; }
    void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
    TCopyMode GetCopyMode() const noexcept { return FCopyMode; }
    void SetCopyMode(TCopyMode Value) noexcept { FCopyMode = Value; }
    TFont* GetFont() const noexcept { return FFont; }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    TPen* GetPen() const noexcept { return FPen; }
    void SetPen(TPen* Value) { FPen->Assign(Value); }

    const TNotifyEvent& GetOnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) noexcept { FOnChange = Value; }
    const TNotifyEvent& GetOnChanging() const noexcept { return FOnChanging; }
    void SetOnChanging(TNotifyEvent Value) noexcept { FOnChanging = Value; }

protected:
    virtual void Changed();
    virtual void Changing();
    // Gives the canvas a handle when it has none; the base class has none to give
    // (EInvalidOperation "Canvas does not allow drawing").
    virtual void CreateHandle();
    enum TCanvasState : Byte { csHandleValid = 1, csFontValid = 2, csPenValid = 4, csBrushValid = 8 };
    void RequiredState(Byte State);
    // Deselects our objects and forgets the handle (for descendants that free their context).
    void DeselectHandles();

    TMetafileRecorder* FRecorder = nullptr;  // a metafile canvas records what is drawn

private:
    friend class TMetafileRecorder;
    void FontChanged(TObject* Sender);
    void PenChanged(TObject* Sender);
    void BrushChanged(TObject* Sender);
    template <class Fn>
    void Drawing(Byte State, Fn&& Draw);

    HDC FHandle = 0;
    Byte FState = 0;
    TFont* FFont;
    TPen* FPen;
    TBrush* FBrush;
    TPoint FPenPos;
    TCopyMode FCopyMode = cmSrcCopy;
    Integer FTextFlags = 0;
    Integer FLockCount = 0;
    struct TLockState;
    std::unique_ptr<TLockState> FLock;
    TNotifyEvent FOnChange;
    TNotifyEvent FOnChanging;
};

// ---------------------------------------------------------------------------------------------
// Graphics

ZEL_ENUM(TProgressStage, Byte, psStarting, psRunning, psEnding)
using TProgressEvent = TClosure<void(TObject* Sender, TProgressStage Stage, Byte PercentDone, bool RedrawNow,
                                     const TRect& R, const String& Msg)>;

// Clipboard formats of the graphics.

using TGraphicClass = TClass;

// A picture of some kind: draws itself on a canvas, loads and saves itself, and tells of changes.
class TGraphic : public TPersistent {
    ZEL_CLASS(TGraphic, TPersistent)
public:
    TGraphic() = default;

    virtual bool GetEmpty() = 0;
    virtual Integer GetHeight() = 0;
    virtual void SetHeight(Integer Value) = 0;
    virtual Integer GetWidth() = 0;
    virtual void SetWidth(Integer Value) = 0;
    virtual HPALETTE GetPalette() { return 0; }
    virtual void SetPalette(HPALETTE) {}
    virtual bool GetTransparent() { return FTransparent; }
    virtual void SetTransparent(bool Value);
    bool GetModified() const noexcept { return FModified; }
    void SetModified(bool Value);
    bool GetPaletteModified() const noexcept { return FPaletteModified; }
    void SetPaletteModified(bool Value) noexcept { FPaletteModified = Value; }

    virtual void LoadFromFile(const String& Filename);
    virtual void SaveToFile(const String& Filename);
    virtual void LoadFromStream(TStream* Stream) = 0;
    virtual void SaveToStream(TStream* Stream) = 0;
    // Clipboard data as global memory (CF_DIB, CF_ENHMETAFILE); EInvalidGraphic for a format the
    // graphic cannot take.
    virtual void LoadFromClipboardFormat(Word AFormat, THandle AData, HPALETTE APalette);
    virtual void SaveToClipboardFormat(Word& AFormat, THandle& AData, HPALETTE& APalette);

    const TNotifyEvent& GetOnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) noexcept { FOnChange = Value; }
    const TProgressEvent& GetOnProgress() const noexcept { return FOnProgress; }
    void SetOnProgress(TProgressEvent Value) noexcept { FOnProgress = Value; }

    // What a picture stores in forms: the class name, then this data.
    virtual void ReadData(TStream* Stream) { LoadFromStream(Stream); }
    virtual void WriteData(TStream* Stream) { SaveToStream(Stream); }
    // Drawn by the canvas's Draw and StretchDraw.
    virtual void Draw(TCanvas* ACanvas, const TRect& Rect) = 0;

protected:
    virtual void Changed(TObject* Sender);
    void Progress(TObject* Sender, TProgressStage Stage, Byte PercentDone, bool RedrawNow, const TRect& R,
                  const String& Msg);
    void DefineProperties(TFiler* Filer) override;
    virtual bool Equals(TGraphic* Graphic);

private:
    void ReadStreamData(TStream* Stream) { ReadData(Stream); }
    void WriteStreamData(TStream* Stream) { WriteData(Stream); }
    TNotifyEvent FOnChange;
    TProgressEvent FOnProgress;
    bool FModified = false;
    bool FTransparent = false;
    bool FPaletteModified = false;
};

// The image of a graphic, shared by copies until one of them changes it (copy on write).
class TSharedImage : public TObject {
    ZEL_CLASS(TSharedImage, TObject)
public:
    void Reference() noexcept { ++FRefCount; }
    void Release();  // frees the image at zero

protected:
    TSharedImage() = default;
    virtual void FreeHandle() = 0;
    Integer GetRefCount() const noexcept { return FRefCount; }

private:
    Integer FRefCount = 0;
};

class TBitmapImage;
class TIconImage;
class TMetafileImage;

ZEL_ENUM(TPixelFormat, Byte, pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom)
ZEL_ENUM(TBitmapHandleType, Byte, bmDIB, bmDDB)
ZEL_ENUM(TTransparentMode, Byte, tmAuto, tmFixed)

class TBitmapImage : public TSharedImage {
    ZEL_CLASS(TBitmapImage, TSharedImage)
public:
    TBitmapImage() = default;
    ~TBitmapImage() override;

protected:
    void FreeHandle() override;

private:
    friend class TBitmap;
    friend class TBitmapCanvas;
    HBITMAP FHandle = 0;      // the pixels; 0 while dormant or empty
    HBITMAP FMaskHandle = 0;
    HPALETTE FPalette = 0;
    Integer FWidth = 0, FHeight = 0;
    TPixelFormat FPixelFormat = pfDevice;
    TBitmapHandleType FHandleType = bmDIB;
    std::string FDormant;  // the pixels as a BMP file while the handle is freed
};

// Pixels in a surface of the drawing layer; every format holds 32-bit pixels, and PixelFormat
// says how the bitmap is written to a file (24 or 32 bits) and reduces the colours of 1-bit
// bitmaps to black and white.
class TBitmap : public TGraphic {
    ZEL_CLASS(TBitmap, TGraphic)
public:
    TBitmap();
    ~TBitmap() override;

    void Assign(TPersistent* Source) override;  // shares the image until either changes it

    bool GetEmpty() override;
    Integer GetHeight() override;
    void SetHeight(Integer Value) override;
    Integer GetWidth() override;
    void SetWidth(Integer Value) override;
    void SetSize(Integer AWidth, Integer AHeight);
    HPALETTE GetPalette() override;
    void SetPalette(HPALETTE Value) override;
    void SetTransparent(bool Value) override;

    void LoadFromStream(TStream* Stream) override;  // BMP or PNG
    void SaveToStream(TStream* Stream) override;    // BMP
    void SaveToFile(const String& Filename) override;  // PNG for ".png", BMP otherwise
    void SaveToPNGStream(TStream* Stream);
    void LoadFromClipboardFormat(Word AFormat, THandle AData, HPALETTE APalette) override;
    void SaveToClipboardFormat(Word& AFormat, THandle& AData, HPALETTE& APalette) override;
    void ReadData(TStream* Stream) override;   // a 4-byte size, then a BMP file
    void WriteData(TStream* Stream) override;
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;

    TCanvas* GetCanvas();
    HBITMAP GetHandle();
    void SetHandle(HBITMAP Value);  // takes the handle over
    bool HandleAllocated() const;
    virtual TBitmapHandleType GetHandleType();
    virtual void SetHandleType(TBitmapHandleType Value);
    bool GetIgnorePalette() const noexcept { return FIgnorePalette; }
    void SetIgnorePalette(bool Value);
    HBITMAP GetMaskHandle();
    void SetMaskHandle(HBITMAP Value);
    bool GetMonochrome();
    void SetMonochrome(bool Value);
    TPixelFormat GetPixelFormat();
    void SetPixelFormat(TPixelFormat Value);
    // The address of row Row's pixels (Width 32-bit pixels, blue first), registered as library
    // memory until the pixels move (a resize, a new format, a new image, Dormant, FreeImage).
    // ERangeError for a row outside the bitmap.
    void* GetScanLine(Integer Row);
    TColor GetTransparentColor();
    void SetTransparentColor(TColor Value);
    TTransparentMode GetTransparentMode() const noexcept { return FTransparentMode; }
    void SetTransparentMode(TTransparentMode Value);

    void Dormant();    // keeps the pixels as a file image and frees the handle
    void FreeImage();  // drops the file image of a dormant bitmap once the handle is back
    void LoadFromResourceName(THandle Instance, const String& ResName);
    void LoadFromResourceID(THandle Instance, Integer ResID);
    // Makes the bitmap its own mask: white where it has TransparentColor, black elsewhere.
    void Mask(TColor TransparentColor);
    HBITMAP ReleaseHandle();      // the caller owns the handle; the bitmap keeps a copy of its pixels
    HBITMAP ReleaseMaskHandle();
    HPALETTE ReleasePalette();

    TSurface* Surface();  // the pixels, made writable (unshared) and with a handle

protected:
    void Changed(TObject* Sender) override;

private:
    friend class TBitmapCanvas;
    TBitmapImage* Image() const noexcept { return FImage; }
    void NewImage(HBITMAP Handle, TPixelFormat Format);
    void Unshare();
    void HandleNeeded();
    void PixelsMoved();
    void LoadBMP(const std::string& Bytes);
    std::string SaveBMP();

    TBitmapImage* FImage;
    TCanvas* FCanvas = nullptr;
    bool FIgnorePalette = false;
    TColor FTransparentColor = clDefault;
    TTransparentMode FTransparentMode = tmAuto;
    TRegisteredBlock FScanLines;
};

class TIconImage : public TSharedImage {
    ZEL_CLASS(TIconImage, TSharedImage)
public:
    TIconImage() = default;
    ~TIconImage() override;

protected:
    void FreeHandle() override;

private:
    friend class TIcon;
    HICON FHandle = 0;
    Integer FWidth = 0, FHeight = 0;
};

// An icon: a picture with transparency, read from and written to ICO files.
class TIcon : public TGraphic {
    ZEL_CLASS(TIcon, TGraphic)
public:
    TIcon();
    ~TIcon() override;
    void Assign(TPersistent* Source) override;

    bool GetEmpty() override;
    Integer GetHeight() override;
    void SetHeight(Integer Value) override;  // EInvalidGraphicOperation: an icon keeps its size
    Integer GetWidth() override;
    void SetWidth(Integer Value) override;
    bool GetTransparent() override { return true; }
    void LoadFromStream(TStream* Stream) override;  // the largest image of an ICO file
    void SaveToStream(TStream* Stream) override;    // a one-image ICO file, 32 bits per pixel
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;

    HICON GetHandle();
    void SetHandle(HICON Value);  // takes the handle over
    HICON ReleaseHandle();

private:
    void NewImage(HICON Handle);
    TIconImage* FImage;
};

class TMetafileImage : public TSharedImage {
    ZEL_CLASS(TMetafileImage, TSharedImage)
public:
    TMetafileImage() = default;
    ~TMetafileImage() override;

protected:
    void FreeHandle() override;

private:
    friend class TMetafile;
    friend class TMetafileCanvas;
    HENHMETAFILE FHandle = 0;  // its records
    Integer FWidth = 0, FHeight = 0;        // pixels
    Integer FMMWidth = 0, FMMHeight = 0;    // 0.01 mm
    Integer FInch = 0;
    String FCreatedBy, FDescription;
};

// Recorded drawing: a metafile canvas records the operations, the metafile replays them onto any
// canvas, scaled to the rectangle it is drawn in, and stores them in its own format.
class TMetafile : public TGraphic {
    ZEL_CLASS(TMetafile, TGraphic)
public:
    TMetafile();
    ~TMetafile() override;
    void Assign(TPersistent* Source) override;

    bool GetEmpty() override;
    Integer GetHeight() override;
    void SetHeight(Integer Value) override;
    Integer GetWidth() override;
    void SetWidth(Integer Value) override;
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;
    void LoadFromClipboardFormat(Word AFormat, THandle AData, HPALETTE APalette) override;
    void SaveToClipboardFormat(Word& AFormat, THandle& AData, HPALETTE& APalette) override;
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;

    void Clear();
    const String& GetCreatedBy() const noexcept;
    const String& GetDescription() const noexcept;
    // Both kinds are stored the same way; the flag is kept for who asks.
    bool GetEnhanced() const noexcept { return FEnhanced; }
    void SetEnhanced(bool Value);
    HENHMETAFILE GetHandle();
    void SetHandle(HENHMETAFILE Value);  // takes the handle over
    Integer GetMMWidth();
    void SetMMWidth(Integer Value);
    Integer GetMMHeight();
    void SetMMHeight(Integer Value);
    Integer GetInch() const noexcept;
    void SetInch(Integer Value);
    HENHMETAFILE ReleaseHandle();

private:
    friend class TMetafileCanvas;
    void Unshare();
    void NewImage();
    TMetafileImage* FImage;
    bool FEnhanced = true;
};

// Records what is drawn on it into its metafile; the records go into the metafile when the
// canvas is freed. Drawing also happens on a reference surface, so Pixels and text metrics work.
class TMetafileCanvas : public TCanvas {
    ZEL_CLASS(TMetafileCanvas, TCanvas)
public:
    TMetafileCanvas(TMetafile* AMetafile, HDC ReferenceDevice);
    TMetafileCanvas(TMetafile* AMetafile, HDC ReferenceDevice, const String& CreatedBy, const String& Description);
    ~TMetafileCanvas() override;

protected:
    void CreateHandle() override;

private:
    void MetafileDestroyed(TObject*);
    TMetafile* FMetafile;
    String FCreatedBy, FDescription;
    TSurface* FSurface = nullptr;
    std::unique_ptr<TMetafileRecorder> FOwnRecorder;
};

// ---------------------------------------------------------------------------------------------
// The picture

// Holds one graphic of any registered class; loads by file extension and clipboard format.
class TPicture : public TPersistent {
    ZEL_CLASS(TPicture, TPersistent)
public:
    TPicture() = default;
    ~TPicture() override;
    void Assign(TPersistent* Source) override;

    // The graphic as that class, made (empty) in place of any other.
    TBitmap* GetBitmap();
    void SetBitmap(TBitmap* Value) { SetGraphic(Value); }
    TIcon* GetIcon();
    void SetIcon(TIcon* Value) { SetGraphic(Value); }
    TMetafile* GetMetafile();
    void SetMetafile(TMetafile* Value) { SetGraphic(Value); }
    TGraphic* GetGraphic() const noexcept { return FGraphic; }
    void SetGraphic(TGraphic* Value);  // a copy of Value, of its class; nil empties the picture
    IChangeNotifier* GetPictureAdapter() const noexcept { return FPictureAdapter.Get(); }
    void SetPictureAdapter(IChangeNotifier* Value) { FPictureAdapter = TInterfacePtr<IChangeNotifier>(Value); }
    Integer GetHeight() const;
    Integer GetWidth() const;

    void LoadFromFile(const String& Filename);  // EInvalidGraphic for an unknown extension
    void SaveToFile(const String& Filename);
    void LoadFromClipboardFormat(Word AFormat, THandle AData, HPALETTE APalette);
    void SaveToClipboardFormat(Word& AFormat, THandle& AData, HPALETTE& APalette);

    // The class-wide format lists. A class that is no graphic class is refused
    // (EInvalidGraphicOperation).
    static bool SupportsClipboardFormat(Word AFormat);
    static void RegisterFileFormat(const String& AExtension, const String& ADescription, TGraphicClass AGraphicClass);
    // There are no string resources; the description is the resource number's text.
    static void RegisterFileFormatRes(const String& AExtension, Integer ADescriptionResID, TGraphicClass AGraphicClass);
    static void RegisterClipboardFormat(Word AFormat, TGraphicClass AGraphicClass);
    static void UnregisterGraphicClass(TGraphicClass AClass);
    // "Bitmaps (*.bmp)|*.bmp|..." for the file dialogs.
    static String GraphicFilter(TGraphicClass GraphicClass);

    const TNotifyEvent& GetOnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) noexcept { FOnChange = Value; }
    const TProgressEvent& GetOnProgress() const noexcept { return FOnProgress; }
    void SetOnProgress(TProgressEvent Value) noexcept { FOnProgress = Value; }

protected:
    virtual void Changed(TObject* Sender);
    void Progress(TObject* Sender, TProgressStage Stage, Byte PercentDone, bool RedrawNow, const TRect& R,
                  const String& Msg);
    void DefineProperties(TFiler* Filer) override;

private:
    template <class T>
    T* Force();
    void Adopt(TGraphic* NewGraphic);
    void ReadData(TStream* Stream);
    void WriteData(TStream* Stream);
    TGraphic* FGraphic = nullptr;
    TInterfacePtr<IChangeNotifier> FPictureAdapter;
    TNotifyEvent FOnChange;
    TProgressEvent FOnProgress;
};

// The unit's start: registers the graphic classes with the streaming system. Runs once. (The
// picture's own formats, bmp, png, ico, emf and wmf, CF_DIB and CF_ENHMETAFILE, are there from
// the first use of the format lists.)
void InitGraphics();

// The file codecs (BMP, ICO) on the surfaces of the drawing layer. They raise EInvalidGraphic for
// a truncated file, wrong offsets or sizes beyond the file, never read past the bytes given and
// never allocate more than the file could hold.
struct TDecodedImage {
    TSurface* Surface = nullptr;  // owned by the caller
    TPixelFormat Format = pf24bit;
};
TDecodedImage DecodeBMP(const std::string& Bytes, bool FileHeader = true);
std::string EncodeBMP(const TSurface* S, TPixelFormat Format, bool FileHeader = true);
TSurface* DecodeICO(const std::string& Bytes);  // with alpha
std::string EncodeICO(const TSurface* S);
