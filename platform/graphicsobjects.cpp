// Colours and the graphics objects: fonts, pens and brushes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/graphics.h"

// ---------------------------------------------------------------------------------------------
// Colours

namespace {

// The pairs feed both lookup maps, so one table serves writing and reading of colour names.
struct TColorName {
    TColor Color;
    const char* Name;
};

constexpr TColorName ColorNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"}, {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"}, {clActiveCaption, "clActiveCaption"}, {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"}, {clBtnFace, "clBtnFace"}, {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"}, {clBtnText, "clBtnText"}, {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"}, {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"}, {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clInfoBk, "clInfoBk"}, {clInfoText, "clInfoText"},
    {clMenu, "clMenu"}, {clMenuBar, "clMenuBar"}, {clMenuHighlight, "clMenuHighlight"}, {clMenuText, "clMenuText"},
    {clNone, "clNone"}, {clScrollBar, "clScrollBar"}, {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"}, {clWindowFrame, "clWindowFrame"}, {clWindowText, "clWindowText"},
};

// Lookups in both directions over the one table. The two aliases added at the end go into ByName
// only, so they can be read but ColorToIdent does not give them back.
struct TColorIndex {
    std::unordered_map<TColor, const char*> ByColor;
    std::unordered_map<String, TColor> ByName;  // lower case
    TColorIndex() {
        for (const TColorName& N : ColorNames) {
            ByColor.emplace(N.Color, N.Name);  // the first name of a colour wins (clGray, not clDkGray)
            // Keys are stored in lower case, so a lookup must lower its text the same way, as
            // IdentToColor does.
            ByName.emplace(AnsiLowerCase(N.Name), N.Color);
        }
        ByName.emplace("clltgray", clLtGray);
        ByName.emplace("cldkgray", clDkGray);
    }
};

// Built on the first call and then shared, so it does not depend on the order in which static
// objects start up.
const TColorIndex& ColorIndex() {
    static const TColorIndex Index;
    return Index;
}

}  // namespace

TColorRef ColorToRGB(TColor Color) {
    // A negative value stands for a system colour and its low byte is the index: 0x8000000F,
    // negative as a signed integer, asks for system colour 15.
    if (Color < 0) return GetSysColor(Color & 0xFF);
    // Drops the top byte and keeps the three colour bytes: 0x02FF8040 becomes 0xFF8040.
    return TColorRef(Color) & 0xFFFFFF;
}

// Ident is written only on success; ColorToString relies on the result to choose its hexadecimal
// form.
bool ColorToIdent(Integer Color, String& Ident) {
    const auto& Map = ColorIndex().ByColor;
    const auto It = Map.find(Color);
    if (It == Map.end()) return false;
    Ident = It->second;
    return true;
}

bool IdentToColor(const String& Ident, Integer& Color) {
    const auto& Map = ColorIndex().ByName;
    const auto It = Map.find(AnsiLowerCase(Ident));
    if (It == Map.end()) return false;
    Color = It->second;
    return true;
}

// A colour without a name becomes a dollar sign and eight hex digits, so 0x123456 gives $00123456.
// The cast to Cardinal makes a negative colour print as its bit pattern.
String ColorToString(TColor Color) {
    String Name;
    if (ColorToIdent(Color, Name)) return Name;
    String Text = "$";
    Text += IntToHex(Cardinal(Color), 8);
    return Text;
}

// Names are tried first, in any letter case; other text is read as a number.
TColor StringToColor(const String& S) {
    Integer Color = 0;
    if (IdentToColor(S, Color)) return Color;
    return StrToInt(S);
}

// ---------------------------------------------------------------------------------------------
// TGraphicsObject

void TGraphicsObject::Changed() {
    if (FOnChange) FOnChange(this);
}

// ---------------------------------------------------------------------------------------------
// TFont

namespace {

// Computes A * B / C, rounded to nearest with halves away from zero. Half of C is added in the
// direction of the product's sign because integer division cuts towards zero: -13 * 72 / 96 is
// -936 / 96, and (-936 - 48) / 96 gives -10. The 64-bit product keeps large factors from
// overflowing. The rounding expects a positive C; zero gives -1.
Integer MulDivRound(Integer A, Integer B, Integer C) {
    if (C == 0) return -1;
    const Int64 P = Int64(A) * B;
    return Integer((P >= 0 ? P + C / 2 : P - C / 2) / C);
}

}  // namespace

// Name and height start from the theme rather than from constants, which is why Height is
// published without a default.
TFont::TFont() {
    const TTheme& T = Theme();
    FName = T.FontName;
    FHeight = T.FontHeight;
}

TFont::~TFont() { FreeHandle(); }

void TFont::Publish(TClassBuilder<TFont>& c) {
    c.Property<&TFont::GetCharset, &TFont::SetCharset>("Charset").Default(DEFAULT_CHARSET);
    c.Property<&TFont::GetColor, &TFont::SetColor>("Color").NoDefault().Idents(&ColorToIdent, &IdentToColor);
    c.Property<&TFont::GetHeight, &TFont::SetHeight>("Height").NoDefault();
    c.Property<&TFont::GetName, &TFont::SetName>("Name");
    c.Property<&TFont::GetPitch, &TFont::SetPitch>("Pitch").Default(fpDefault);
    // Size is worked out from Height and the pixels per inch, so storing it as well would be
    // redundant.
    c.Property<&TFont::GetSize, &TFont::SetSize>("Size").NotStored();
    c.Property<&TFont::GetStyle, &TFont::SetStyle>("Style").Default(0);
}

void TFont::FreeHandle() {
    // The field is zeroed as the handle is given up, so a second call does nothing and the next
    // GetHandle creates a new one.
    if (FHandle) DeleteObjectWhenFree(std::exchange(FHandle, 0));
}

// The handle goes before anyone is told, so a listener that asks for it gets one made from the new
// values. Setters whose value is part of the handle need only call this.
void TFont::Changed() {
    FreeHandle();
    inherited::Changed();
    if (FFontAdapter) FFontAdapter->Changed();
}

// Copies the fields directly instead of through the setters, so listeners hear of one change and
// not seven. The handle is not shared; this font makes its own when asked. Assigning a font to
// itself does nothing.
void TFont::Assign(TPersistent* Source) {
    if (auto* F = dynamic_cast<TFont*>(Source)) {
        if (F == this) return;
        FPixelsPerInch = F->FPixelsPerInch;
        FCharset = F->FCharset;
        FColor = F->FColor;
        FHeight = F->FHeight;
        FName = F->FName;
        FPitch = F->FPitch;
        FStyle = F->FStyle;
        Changed();
        return;
    }
    inherited::Assign(Source);
}

TLogFont TFont::LogFont() const {
    TLogFont Log;
    // The height passes through with its sign, which matters: in a LOGFONT a negative height
    // measures the characters and a positive one the whole cell.
    Log.lfHeight = FHeight;
    Log.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    Log.lfItalic = FStyle.Contains(fsItalic);
    Log.lfUnderline = FStyle.Contains(fsUnderline);
    Log.lfStrikeOut = FStyle.Contains(fsStrikeOut);
    Log.lfCharSet = FCharset;
    Log.lfPitchAndFamily = FPitch == fpFixed ? FIXED_PITCH : FPitch == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
    std::strncpy(Log.lfFaceName, FName.c_str(), sizeof Log.lfFaceName - 1);
    return Log;
}

HFONT TFont::GetHandle() {
    // Created on first need and kept until FreeHandle drops it.
    if (!FHandle) FHandle = CreateFontIndirect(LogFont());
    return FHandle;
}

// Takes over an existing handle and sets the fields to match it. The description is read before
// any field is touched. From then on the handle is this font's own, and FreeHandle will give it up
// at the next change.
void TFont::SetHandle(HFONT Value) {
    const TLogFont Log = GetFontInfo(Value);  // refuses a handle that is no font
    if (Value == FHandle) return;
    FreeHandle();
    FHeight = Log.lfHeight;
    FCharset = Log.lfCharSet;
    FName = Log.lfFaceName;
    // Only the low two bits hold the pitch; the higher bits hold the font family and must be
    // masked off.
    FPitch = (Log.lfPitchAndFamily & 3) == FIXED_PITCH ? fpFixed : (Log.lfPitchAndFamily & 3) == VARIABLE_PITCH ? fpVariable : fpDefault;
    TFontStyles Style;
    // Weights collapse to bold or not: 600 reads as bold, 500 as normal. A later LogFont writes
    // only FW_BOLD or FW_NORMAL, so the exact weight is not kept.
    if (Log.lfWeight >= 600) Style.Include(fsBold);
    if (Log.lfItalic) Style.Include(fsItalic);
    if (Log.lfUnderline) Style.Include(fsUnderline);
    if (Log.lfStrikeOut) Style.Include(fsStrikeOut);
    FStyle = Style;
    inherited::Changed();
    if (FFontAdapter) FFontAdapter->Changed();
    FHandle = Value;
}

void TFont::SetPixelsPerInch(Integer Value) {
    // Zero or less is refused because GetSize divides by this value.
    if (Value <= 0) throw EInvalidGraphicOperation(Fmt(rtl::SPixelsPerInch, {IntToStr(Value)}));
    // Only the conversion between Size and Height depends on this, so the handle stays and no
    // change is announced. A Height of -16 reads as Size 12 at 96 pixels per inch and as 8 at 144.
    FPixelsPerInch = Value;
}

void TFont::SetCharset(TFontCharset Value) {
    if (Value == FCharset) return;
    FCharset = Value;
    Changed();
}

void TFont::SetColor(TColor Value) {
    if (Value == FColor) return;
    FColor = Value;
    // The colour is no part of the font handle; listeners still hear of it.
    inherited::Changed();
    if (FFontAdapter) FFontAdapter->Changed();
}

void TFont::SetHeight(Integer Value) {
    if (Value == FHeight) return;
    FHeight = Value;
    Changed();
}

void TFont::SetName(const String& Value) {
    // An empty name is ignored and the font keeps the one it has.
    if (Value.empty() || Value == FName) return;
    FName = Value;
    Changed();
}

void TFont::SetPitch(TFontPitch Value) {
    if (Value == FPitch) return;
    FPitch = Value;
    Changed();
}

Integer TFont::GetSize() const noexcept { return -MulDivRound(FHeight, 72, FPixelsPerInch); }

// Stores a negative height, the character height. At 96 pixels per inch, Size 10 gives 960 / 72,
// rounded to 13, so Height becomes -13, and GetSize turns that back into 10.
void TFont::SetSize(Integer Value) { SetHeight(-MulDivRound(Value, FPixelsPerInch, 72)); }

void TFont::SetStyle(TFontStyles Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    Changed();
}

// ---------------------------------------------------------------------------------------------
// TPen

TPen::~TPen() { FreeHandle(); }

void TPen::Publish(TClassBuilder<TPen>& c) {
    c.Property<&TPen::GetColor, &TPen::SetColor>("Color").Default(clBlack).Idents(&ColorToIdent, &IdentToColor);
    c.Property<&TPen::GetMode, &TPen::SetMode>("Mode").Default(pmCopy);
    c.Property<&TPen::GetStyle, &TPen::SetStyle>("Style").Default(psSolid);
    c.Property<&TPen::GetWidth, &TPen::SetWidth>("Width").Default(1);
}

void TPen::FreeHandle() {
    if (FHandle) DeleteObjectWhenFree(std::exchange(FHandle, 0));
}

// The old handle is dropped first, then the fields are copied and one change is announced. The pen
// builds its own handle later.
void TPen::Assign(TPersistent* Source) {
    if (auto* P = dynamic_cast<TPen*>(Source)) {
        if (P == this) return;
        FreeHandle();
        FColor = P->FColor;
        FMode = P->FMode;
        FStyle = P->FStyle;
        FWidth = P->FWidth;
        Changed();
        return;
    }
    inherited::Assign(Source);
}

HPEN TPen::GetHandle() {
    if (!FHandle) {
        // Indexed by the pen style, so the entries must stay in the order of TPenStyle.
        static constexpr Cardinal Styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
        // A system colour is resolved here, so the handle keeps the colour of this moment until it
        // is freed. FMode takes no part.
        FHandle = CreatePen(Styles[FStyle], FWidth, ColorToRGB(FColor));
    }
    return FHandle;
}

void TPen::SetHandle(HPEN Value) {
    const TLogPen Log = GetPenInfo(Value);
    if (Value == FHandle) return;
    FreeHandle();
    // The handle knows only plain RGB, so a system colour constant does not survive the trip
    // through a handle.
    FColor = TColor(Log.lopnColor & 0xFFFFFF);
    // Styles beyond PS_INSIDEFRAME have no counterpart here and become solid.
    FStyle = Log.lopnStyle <= PS_INSIDEFRAME ? TPenStyle(Log.lopnStyle) : psSolid;
    FWidth = std::max<Integer>(Log.lopnWidth.X, 1);
    Changed();
    FHandle = Value;
}

void TPen::SetColor(TColor Value) {
    if (Value == FColor) return;
    FreeHandle();
    FColor = Value;
    Changed();
}

void TPen::SetMode(TPenMode Value) {
    if (Value == FMode) return;
    FMode = Value;  // the mode is the canvas's mix mode, no part of the handle
    Changed();
}

void TPen::SetStyle(TPenStyle Value) {
    if (Value == FStyle) return;
    FreeHandle();
    FStyle = Value;
    Changed();
}

void TPen::SetWidth(Integer Value) {
    // Clamped before the comparison, so a width of 0 or -5 on a pen of width 1 counts as no
    // change.
    Value = std::max<Integer>(Value, 1);
    if (Value == FWidth) return;
    FreeHandle();
    FWidth = Value;
    Changed();
}

// ---------------------------------------------------------------------------------------------
// TBrush

TBrush::~TBrush() {
    // Takes this brush off the bitmap's list of destroy watchers; otherwise the bitmap would later
    // call a brush that is gone.
    SetBitmap(nullptr);
    FreeHandle();
}

void TBrush::Publish(TClassBuilder<TBrush>& c) {
    c.Property<&TBrush::GetColor, &TBrush::SetColor>("Color").Default(clWhite).Idents(&ColorToIdent, &IdentToColor);
    c.Property<&TBrush::GetStyle, &TBrush::SetStyle>("Style").Default(bsSolid);
}

void TBrush::FreeHandle() {
    if (FHandle) DeleteObjectWhenFree(std::exchange(FHandle, 0));
}

void TBrush::Assign(TPersistent* Source) {
    if (auto* B = dynamic_cast<TBrush*>(Source)) {
        if (B == this) return;
        FreeHandle();
        // The bitmap is shared, not copied. SetBitmap registers this brush as a watcher of its
        // own, so both brushes learn when the bitmap is destroyed.
        SetBitmap(B->FBitmap);
        FColor = B->FColor;
        FStyle = B->FStyle;
        Changed();
        return;
    }
    inherited::Assign(Source);
}

HBRUSH TBrush::GetHandle() {
    if (!FHandle) {
        // A bitmap with content wins over style and colour; an empty one is passed over and the
        // style decides. Hatch numbers count from bsHorizontal, which gives 0, and SetHandle adds
        // the same offset back.
        if (FBitmap && !FBitmap->GetEmpty())
            FHandle = CreatePatternBrush(FBitmap->GetHandle());
        else if (FStyle == bsSolid)
            FHandle = CreateSolidBrush(ColorToRGB(FColor));
        else if (FStyle == bsClear)
            FHandle = CreateBrushIndirect({BS_NULL, 0, 0});
        else
            FHandle = CreateHatchBrush(Cardinal(FStyle - bsHorizontal), ColorToRGB(FColor));
    }
    return FHandle;
}

void TBrush::SetHandle(HBRUSH Value) {
    const TLogBrush Log = GetBrushInfo(Value);
    if (Value == FHandle) return;
    FreeHandle();
    // GetHandle prefers a bitmap, so the old one must go or it would return at the next rebuild.
    SetBitmap(nullptr);
    FColor = TColor(Log.lbColor & 0xFFFFFF);
    FStyle = Log.lbStyle == BS_NULL ? bsClear : Log.lbStyle == BS_HATCHED ? TBrushStyle(bsHorizontal + Log.lbHatch) : bsSolid;
    Changed();
    FHandle = Value;
}

// The bitmap is going away, so the pointer is just cleared, with no call back to it, and the
// pattern handle made from it is dropped. No change is announced.
void TBrush::BitmapDestroyed(TObject*) {
    FBitmap = nullptr;
    FreeHandle();
}

void TBrush::SetBitmap(TBitmap* Value) {
    if (Value == FBitmap) return;
    const auto Watcher = TClosure<void(TObject*)>::Bind<&TBrush::BitmapDestroyed>(this);
    // The old bitmap must be released from watching before the pointer changes; its later
    // destruction would otherwise clear FBitmap while that points to the new one.
    if (FBitmap) FBitmap->RemoveDestroyWatcher(Watcher);
    FBitmap = Value;
    if (FBitmap) FBitmap->AddDestroyWatcher(Watcher);
    FreeHandle();
    Changed();
}

void TBrush::SetColor(TColor Value) {
    // Setting a colour makes a clear brush solid, so the same colour is still a change while the
    // style is bsClear. To end with a clear brush, set the colour first and the style after it.
    if (Value == FColor && FStyle != bsClear) return;
    FreeHandle();
    FColor = Value;
    if (FStyle == bsClear) FStyle = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle Value) {
    if (Value == FStyle) return;
    FreeHandle();
    FStyle = Value;
    Changed();
}
