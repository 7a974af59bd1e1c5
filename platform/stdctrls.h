// The StdCtrls unit: the standard controls forms are mostly made of. Labels and static texts
// show a caption (with an `&` accelerator that moves the focus to their FocusControl); all paint
// from the theme table and take input only as the window system delivers it.
#pragma once

#include "platform/controls.h"

ZEL_ENUM(TTextLayout, Byte, tlTop, tlCenter, tlBottom)
ZEL_ENUM(TStaticBorderStyle, Byte, sbsNone, sbsSingle, sbsSunken)

// Whether Key is the accelerator of Caption: the character after a single `&` (not `&&`), without
// regard to case.
bool IsAccel(Word Key, const String& Caption);

// ---------------------------------------------------------------------------------------------
// Labels

class TCustomLabel : public TGraphicControl {
    ZEL_CLASS(TCustomLabel, TGraphicControl)
public:
    explicit TCustomLabel(TComponent* AOwner);
    static void Publish(TClassBuilder<TCustomLabel>& c);

    // Protected in the library's sense (the ready class publishes them).
    TAlignment GetAlignment() const noexcept { return FAlignment; }
    void SetAlignment(TAlignment Value);
    void SetAutoSize(bool Value) override;
    TWinControl* GetFocusControl() const noexcept { return FFocusControl; }
    void SetFocusControl(TWinControl* Value);
    bool GetShowAccelChar() const noexcept { return FShowAccelChar; }
    void SetShowAccelChar(bool Value);
    // An opaque label fills its rectangle with its colour; a transparent one leaves the parent's
    // pixels and draws only its text.
    bool GetTransparent() const noexcept { return FTransparent; }
    void SetTransparent(bool Value);
    TTextLayout GetLayout() const noexcept { return FLayout; }
    void SetLayout(TTextLayout Value);
    bool GetWordWrap() const noexcept { return FWordWrap; }
    void SetWordWrap(bool Value);

protected:
    void Paint() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;
    // Fits the bounds to the caption when AutoSize is on: the width and height of one line, or with
    // WordWrap the height for the current width. A right-justified label keeps its right edge.
    virtual void AdjustBounds();
    void CMTextChanged(TMessage& Message);
    void CMFontChanged(TMessage& Message);
    void CMDialogChar(TMessage& Message);

private:
    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlTop;
    TWinControl* FFocusControl = nullptr;
    bool FShowAccelChar = true;
    bool FTransparent = false;
    bool FWordWrap = false;
};

class TLabel : public TCustomLabel {
    ZEL_CLASS(TLabel, TCustomLabel)
public:
    explicit TLabel(TComponent* AOwner) : TCustomLabel(AOwner) {}
    static void Publish(TClassBuilder<TLabel>& c);
};

// ---------------------------------------------------------------------------------------------
// Static texts: a label with a window of its own (and so a border, and a place in the z-order
// among windows).

class TCustomStaticText : public TWinControl {
    ZEL_CLASS(TCustomStaticText, TWinControl)
public:
    explicit TCustomStaticText(TComponent* AOwner);
    static void Publish(TClassBuilder<TCustomStaticText>& c);

    TAlignment GetAlignment() const noexcept { return FAlignment; }
    void SetAlignment(TAlignment Value);
    void SetAutoSize(bool Value) override;
    TStaticBorderStyle GetBorderStyle() const noexcept { return FBorderStyle; }
    void SetBorderStyle(TStaticBorderStyle Value);
    TWinControl* GetFocusControl() const noexcept { return FFocusControl; }
    void SetFocusControl(TWinControl* Value);
    bool GetShowAccelChar() const noexcept { return FShowAccelChar; }
    void SetShowAccelChar(bool Value);

protected:
    void PaintWindow(HDC DC) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;
    virtual void AdjustBounds();
    void CMTextChanged(TMessage& Message);
    void CMFontChanged(TMessage& Message);
    void CMDialogChar(TMessage& Message);

private:
    Integer BorderSize() const;
    TAlignment FAlignment = taLeftJustify;
    TStaticBorderStyle FBorderStyle = sbsNone;
    TWinControl* FFocusControl = nullptr;
    bool FShowAccelChar = true;
};

class TStaticText : public TCustomStaticText {
    ZEL_CLASS(TStaticText, TCustomStaticText)
public:
    explicit TStaticText(TComponent* AOwner) : TCustomStaticText(AOwner) {}
    static void Publish(TClassBuilder<TStaticText>& c);
};

// Registers the unit's classes with the reader, and takes them back.
void StdCtrlsInitialization();
void StdCtrlsFinalization();
