// Labels and static texts: measuring and drawing a caption, AutoSize, and the accelerators that
// move the focus to the FocusControl.
#include "platform/stdctrls.h"

#include <array>
#include <cctype>

#include "platform/classreg.h"

namespace {

// DrawText flags for a caption as the control shows it.
Cardinal CaptionFlags(TAlignment Alignment, bool WordWrap, bool ShowAccelChar) {
    // Indexed by Alignment, so the order must follow TAlignment: left, right, centre.
    static constexpr Cardinal Aligned[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    Cardinal Flags = DT_EXPANDTABS | Aligned[Alignment];
    Flags |= WordWrap ? DT_WORDBREAK : DT_SINGLELINE;
    if (!ShowAccelChar) Flags |= DT_NOPREFIX;
    return Flags;
}

// DrawText measures nothing of an empty text; an empty caption still takes one line.
String MeasuredText(const String& Caption) { return Caption.empty() ? String(" ") : Caption; }

// The size of the caption in the font: one line, or wrapped to Width.
TSize MeasureCaption(TFont* Font, const String& Caption, Integer Width, Cardinal Flags) {
    // One pixel is enough, because the canvas serves for measuring and nothing is drawn on it.
    TBitmap Scratch;
    Scratch.SetWidth(1);
    Scratch.SetHeight(1);
    TCanvas* Canvas = Scratch.GetCanvas();
    Canvas->GetFont()->Assign(Font);
    TRect R = Rect(0, 0, Width, 0);
    // DT_CALCRECT makes DrawText draw nothing and write the size it needs into R instead. Wrapped
    // text breaks at Width and grows in height; a single line widens R, so callers pass a Width of
    // 0 for it.
    DrawText(Canvas->GetHandle(), MeasuredText(Caption), R, Flags | DT_CALCRECT);
    return {R.Width(), R.Height()};
}

// Draws the caption into R of the canvas, placed by the layout; grey when disabled.
void DrawCaption(TCanvas* Canvas, TFont* Font, const String& Caption, TRect R, TTextLayout Layout, Cardinal Flags,
                 bool Enabled) {
    Canvas->GetFont()->Assign(Font);
    // The grey goes on the canvas's font, so the control's own font keeps its colour.
    if (!Enabled) Canvas->GetFont()->SetColor(clGrayText);
    // DrawText cannot centre or bottom-align wrapped text itself, so the text is measured first
    // and R.Top moved by the free room. With R 40 high and a text of 16, Room is 24: tlCenter
    // moves the top by 12, the remaining layout by 24. A text higher than R gives a negative Room
    // and starts above R.
    if (Layout != tlTop) {
        TRect Measured = Rect(R.Left, 0, R.Right, 0);
        DrawText(Canvas->GetHandle(), MeasuredText(Caption), Measured, Flags | DT_CALCRECT);
        const Integer Room = R.Height() - Measured.Height();
        R.Top += Layout == tlCenter ? Room / 2 : Room;
    }
    HDC DC = Canvas->GetHandle();
    // The background is already painted or meant to show through, so the text must not fill the
    // box behind its characters.
    SetBkMode(DC, TRANSPARENT);
    DrawText(DC, Caption, R, Flags);
}

// Moves the focus to Target when Key is Caption's accelerator; whether it did.
bool FocusByAccel(TMessage& Message, TControl* Self, TWinControl* Target, bool ShowAccelChar) {
    // Message.Result stays as it was when this returns false; it becomes 1 only after SetFocus was
    // called.
    if (!Target || !ShowAccelChar || !Self->IsEnabledInParents()) return false;
    if (!IsAccel(static_cast<Word>(Message.WParam), Self->GetCaption()) || !Target->CanFocus()) return false;
    Target->SetFocus();
    Message.Result = 1;
    return true;
}

}  // namespace

// Finds the first single ampersand and compares the character after it with Key, ignoring case. In
// "R&&D &Go" the pair is skipped and G is the accelerator, so both 'g' and 'G' match. Later
// ampersands are not looked at, and one at the very end counts for nothing.
bool IsAccel(Word Key, const String& Caption) {
    for (std::size_t I = 0; I + 1 < Caption.size(); ++I) {
        if (Caption[I] != '&') continue;
        if (Caption[I + 1] == '&') {
            ++I;  // "&&" shows one ampersand
            continue;
        }
        // toupper needs the value of an unsigned char; a negative char would be undefined
        // behaviour.
        const auto Accel = static_cast<unsigned char>(Caption[I + 1]);
        return Key < 256 && std::toupper(Accel) == std::toupper(static_cast<unsigned char>(Key));
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// TCustomLabel

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    FControlStyle = FControlStyle + TControlStyle{csOpaque, csReplicatable};
    FAutoSize = true;
    SetBounds(0, 0, 65, 17);
    // FAutoSize is set already, so this replaces the size just given with the caption's, unless
    // the component is loading.
    AdjustBounds();
}

void TCustomLabel::Publish(TClassBuilder<TCustomLabel>& c) {
    c.Message<CM_TEXTCHANGED, &TCustomLabel::CMTextChanged>();
    c.Message<CM_FONTCHANGED, &TCustomLabel::CMFontChanged>();
    c.Message<CM_DIALOGCHAR, &TCustomLabel::CMDialogChar>();
}

void TCustomLabel::SetAlignment(TAlignment Value) {
    if (Value == FAlignment) return;
    FAlignment = Value;
    // Alignment moves the text inside the bounds but does not change their size, so repainting is
    // enough.
    Invalidate();
}

void TCustomLabel::SetAutoSize(bool Value) {
    if (Value == FAutoSize) return;
    FAutoSize = Value;
    AdjustBounds();
}

// The label does not own Value. It asks to be told when Value is freed, so that Notification can
// clear the pointer, and withdraws that request from the control it held before.
void TCustomLabel::SetFocusControl(TWinControl* Value) {
    if (Value == FFocusControl) return;
    if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
    FFocusControl = Value;
    if (Value) Value->FreeNotification(this);
}

void TCustomLabel::SetShowAccelChar(bool Value) {
    if (Value == FShowAccelChar) return;
    FShowAccelChar = Value;
    // The ampersand takes up room when accelerators are off: "&Go" is measured as "Go" with them
    // and as "&Go" without.
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetTransparent(bool Value) {
    if (Value == FTransparent) return;
    FTransparent = Value;
    // csOpaque has to follow the flag: a label that paints no background must not claim to cover
    // what lies behind it.
    if (Value)
        FControlStyle = FControlStyle - TControlStyle{csOpaque};
    else
        FControlStyle = FControlStyle + TControlStyle{csOpaque};
    Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout Value) {
    if (Value == FLayout) return;
    FLayout = Value;
    Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value) {
    if (Value == FWordWrap) return;
    FWordWrap = Value;
    // With wrapping on, the width stays and the height follows the text; with it off, the width
    // becomes that of the single line.
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::Paint() {
    const TRect R = Rect(0, 0, FWidth, FHeight);
    if (!FTransparent) {
        FCanvas->GetBrush()->SetColor(FColor);
        FCanvas->GetBrush()->SetStyle(bsSolid);
        FCanvas->FillRect(R);
    }
    // IsEnabledInParents also takes the parents into account, so a label inside a disabled parent
    // is drawn grey too.
    DrawCaption(FCanvas, FFont, GetCaption(), R, FLayout,
                static_cast<Cardinal>(DrawTextBiDiModeFlags(
                    static_cast<Integer>(CaptionFlags(FAlignment, FWordWrap, FShowAccelChar)))),
                IsEnabledInParents());
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    // Without this, FocusByAccel would later use a freed control.
    if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TCustomLabel::Loaded() {
    TGraphicControl::Loaded();
    // The inherited Loaded goes first, because AdjustBounds does nothing while csLoading is set.
    AdjustBounds();
}

// Fits the bounds to the caption. While loading, the caption, font and other properties may not
// all have arrived, so the fitting waits for Loaded; a control being destroyed is left alone.
void TCustomLabel::AdjustBounds() {
    if (!FAutoSize || FComponentState.Contains(csLoading) || Destroying()) return;
    const TSize Size = MeasureCaption(FFont, GetCaption(), FWordWrap ? FWidth : 0,
                                      CaptionFlags(FAlignment, FWordWrap, FShowAccelChar));
    const Integer NewWidth = FWordWrap ? FWidth : Size.cx;
    // A right-justified label keeps its right edge: with FLeft 100, FWidth 65 and a new width of
    // 40, the left becomes 125 and the edge stays at 165.
    const Integer NewLeft = FAlignment == taRightJustify ? FLeft + FWidth - NewWidth : FLeft;
    SetBounds(NewLeft, FTop, NewWidth, Size.cy);
}

void TCustomLabel::CMTextChanged(TMessage&) {
    AdjustBounds();
    // The new text may need the same bounds as the old one, so the repaint is asked for in any
    // case.
    Invalidate();
}

void TCustomLabel::CMFontChanged(TMessage&) {
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::CMDialogChar(TMessage& Message) { FocusByAccel(Message, this, FFocusControl, FShowAccelChar); }

void TLabel::Publish(TClassBuilder<TLabel>& c) {
    PublishInherited(c, igAlign | igCaption | igColor | igFont | igClick | igDblClick | igMouseEvents);
    c.Property<&TLabel::GetAlignment, &TLabel::SetAlignment>("Alignment").Default(taLeftJustify);
    c.Property<&TLabel::GetAutoSize, &TLabel::SetAutoSize>("AutoSize").Default(true);
    c.Property<&TLabel::GetFocusControl, &TLabel::SetFocusControl>("FocusControl");
    c.Property<&TLabel::GetLayout, &TLabel::SetLayout>("Layout").Default(tlTop);
    c.Property<&TLabel::GetShowAccelChar, &TLabel::SetShowAccelChar>("ShowAccelChar").Default(true);
    c.Property<&TLabel::GetTransparent, &TLabel::SetTransparent>("Transparent").Default(false);
    c.Property<&TLabel::GetWordWrap, &TLabel::SetWordWrap>("WordWrap").Default(false);
}

// ---------------------------------------------------------------------------------------------
// TCustomStaticText

TCustomStaticText::TCustomStaticText(TComponent* AOwner) : TWinControl(AOwner) {
    FControlStyle = FControlStyle + TControlStyle{csReplicatable};
    FColor = clBtnFace;
    FAutoSize = true;
    SetBounds(0, 0, 65, 17);
    AdjustBounds();
}

void TCustomStaticText::Publish(TClassBuilder<TCustomStaticText>& c) {
    c.Message<CM_TEXTCHANGED, &TCustomStaticText::CMTextChanged>();
    c.Message<CM_FONTCHANGED, &TCustomStaticText::CMFontChanged>();
    c.Message<CM_DIALOGCHAR, &TCustomStaticText::CMDialogChar>();
}

void TCustomStaticText::SetAlignment(TAlignment Value) {
    if (Value == FAlignment) return;
    FAlignment = Value;
    Invalidate();
}

void TCustomStaticText::SetAutoSize(bool Value) {
    if (Value == FAutoSize) return;
    FAutoSize = Value;
    AdjustBounds();
}

void TCustomStaticText::SetBorderStyle(TStaticBorderStyle Value) {
    if (Value == FBorderStyle) return;
    FBorderStyle = Value;
    // The border is part of the size, so a new style can change the bounds as well as the look.
    AdjustBounds();
    Invalidate();
}

void TCustomStaticText::SetFocusControl(TWinControl* Value) {
    if (Value == FFocusControl) return;
    if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
    FFocusControl = Value;
    if (Value) Value->FreeNotification(this);
}

void TCustomStaticText::SetShowAccelChar(bool Value) {
    if (Value == FShowAccelChar) return;
    FShowAccelChar = Value;
    AdjustBounds();
    Invalidate();
}

// The distance from the outer edge to the text on one side. PaintWindow insets the text by it and
// AdjustBounds adds it twice, so both must go on using the same value.
Integer TCustomStaticText::BorderSize() const {
    switch (FBorderStyle) {
        // The frame and a pixel of room, so the text does not touch it.
        case sbsSingle: return Theme().BorderWidth + 1;
        case sbsSunken: return Theme().EdgeWidth + 1;
        default: return 0;
    }
}

void TCustomStaticText::PaintWindow(HDC DC) {
    TCanvas Canvas;
    // The canvas only borrows DC from the caller, so the handle is taken away again before the
    // canvas is destroyed, both on the normal path and on an exception.
    Canvas.SetHandle(DC);
    try {
        const TRect Whole = Rect(0, 0, FWidth, FHeight);
        Canvas.GetBrush()->SetColor(FColor);
        Canvas.FillRect(Whole);
        if (FBorderStyle == sbsSingle) {
            // FrameRect draws with the brush, not the pen, so the border colour goes there.
            Canvas.GetBrush()->SetColor(static_cast<TColor>(Theme().Border));
            Canvas.FrameRect(Whole);
        } else if (FBorderStyle == sbsSunken) {
            // A flat sunken edge: the shadow above and left, the highlight below and right.
            Canvas.GetPen()->SetColor(clBtnShadow);
            Canvas.MoveTo(0, FHeight - 1);
            Canvas.LineTo(0, 0);
            Canvas.LineTo(FWidth - 1, 0);
            Canvas.GetPen()->SetColor(clBtnHighlight);
            Canvas.LineTo(FWidth - 1, FHeight - 1);
            Canvas.LineTo(0, FHeight - 1);
        }
        const Integer B = BorderSize();
        DrawCaption(&Canvas, FFont, GetCaption(), Rect(B, B, FWidth - B, FHeight - B), tlTop,
                    static_cast<Cardinal>(DrawTextBiDiModeFlags(
                        static_cast<Integer>(CaptionFlags(FAlignment, false, FShowAccelChar)))),
                    IsEnabledInParents());
    } catch (...) {
        Canvas.SetHandle(0);
        throw;
    }
    Canvas.SetHandle(0);
}

void TCustomStaticText::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TCustomStaticText::Loaded() {
    TWinControl::Loaded();
    AdjustBounds();
}

void TCustomStaticText::AdjustBounds() {
    if (!FAutoSize || FComponentState.Contains(csLoading) || Destroying()) return;
    const TSize Size = MeasureCaption(FFont, GetCaption(), 0, CaptionFlags(FAlignment, false, FShowAccelChar));
    const Integer B = 2 * BorderSize();
    // With a BorderSize of 2 and a caption of 40 by 13, B is 4 and the control becomes 44 by 17.
    const Integer NewWidth = Size.cx + B;
    const Integer NewLeft = FAlignment == taRightJustify ? FLeft + FWidth - NewWidth : FLeft;
    SetBounds(NewLeft, FTop, NewWidth, Size.cy + B);
}

void TCustomStaticText::CMTextChanged(TMessage&) {
    AdjustBounds();
    Invalidate();
}

void TCustomStaticText::CMFontChanged(TMessage&) {
    AdjustBounds();
    Invalidate();
}

void TCustomStaticText::CMDialogChar(TMessage& Message) {
    FocusByAccel(Message, this, FFocusControl, FShowAccelChar);
}

void TStaticText::Publish(TClassBuilder<TStaticText>& c) {
    PublishInherited(c, igAlign | igCaption | igColor | igFont | igTabs | igClick | igDblClick | igMouseEvents);
    c.Property<&TStaticText::GetAlignment, &TStaticText::SetAlignment>("Alignment").Default(taLeftJustify);
    c.Property<&TStaticText::GetAutoSize, &TStaticText::SetAutoSize>("AutoSize").Default(true);
    c.Property<&TStaticText::GetBorderStyle, &TStaticText::SetBorderStyle>("BorderStyle").Default(sbsNone);
    c.Property<&TStaticText::GetFocusControl, &TStaticText::SetFocusControl>("FocusControl");
    c.Property<&TStaticText::GetShowAccelChar, &TStaticText::SetShowAccelChar>("ShowAccelChar").Default(true);
}

// ---------------------------------------------------------------------------------------------
// Unit start-up

namespace {
// One list serves both start-up and shutdown, so a class added here is registered and
// unregistered. The array size must grow with it: too many entries do not compile, too few leave
// empty ones.
std::array<TClass, 16> UnitClasses() {
    return {TCustomGroupBox::StaticClass(), TGroupBox::StaticClass(), TCustomLabel::StaticClass(),
            TLabel::StaticClass(), TCustomEdit::StaticClass(), TEdit::StaticClass(),
            TCustomMemo::StaticClass(), TMemo::StaticClass(),
            TButtonControl::StaticClass(), TButton::StaticClass(), TCustomCheckBox::StaticClass(),
            TCheckBox::StaticClass(), TRadioButton::StaticClass(), TScrollBar::StaticClass(),
            TCustomStaticText::StaticClass(), TStaticText::StaticClass()};
}
}  // namespace

void StdCtrlsInitialization() {
    for (TClass C : UnitClasses()) RegisterClass(C);
    StdCtrlsListsInitialization();
}

void StdCtrlsFinalization() {
    // Undoes the start-up in reverse: the lists go before the classes.
    StdCtrlsListsFinalization();
    for (TClass C : UnitClasses()) UnRegisterClass(C);
}
