// Status bars: a row of panels at the bottom of a form, each with its text, width, bevel and
// alignment (the last one takes the rest of the bar), or one simple panel across the whole bar.
// With AutoHint the bar shows the application's hint as the mouse moves over controls; the size
// grip at its right sizes the form it lies in.
#pragma once

#include "platform/collections.h"
#include "platform/comctrls_bidiitem.h"
#include "platform/comctrls_common.h"

class TStatusBar;
class TStatusPanel;

ZEL_ENUM(TStatusPanelStyle, Byte, psText, psOwnerDraw)
ZEL_ENUM(TStatusPanelBevel, Byte, pbNone, pbLowered, pbRaised)

using TDrawPanelEvent = TClosure<void(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

class TStatusPanel : public TBiDiCollectionItem {
    ZEL_CLASS(TStatusPanel, TCollectionItem)
public:
    explicit TStatusPanel(TCollection* Collection);
    static void Publish(TClassBuilder<TStatusPanel>& c);
    void Assign(TPersistent* Source) override;
    // The panel's text, or the class's name while it has none.
    String GetDisplayName() override;

    TAlignment GetAlignment() const noexcept { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TStatusPanelBevel GetBevel() const noexcept { return FBevel; }
    void SetBevel(TStatusPanelBevel Value);
    TStatusPanelStyle GetStyle() const noexcept { return FStyle; }
    void SetStyle(TStatusPanelStyle Value);
    const String& GetText() const noexcept { return FText; }
    void SetText(const String& Value);
    Integer GetWidth() const noexcept { return FWidth; }
    // A negative width is taken as 0.
    void SetWidth(Integer Value);

    // The bar the panel belongs to (nil outside one).
    TStatusBar* GetStatusBar() const;

protected:
    TControl* GetBiDiParent() const override;

private:
    TAlignment FAlignment = taLeftJustify;
    TStatusPanelBevel FBevel = pbLowered;
    TStatusPanelStyle FStyle = psText;
    String FText;
    Integer FWidth = 50;
};

// The panels of one bar; every change repaints it.
class TStatusPanels : public TCollection {
    ZEL_CLASS(TStatusPanels, TCollection)
public:
    explicit TStatusPanels(TStatusBar* StatusBar);

    TStatusPanel* Add();
    TStatusPanel* GetItems(Integer Index) const;
    void SetItems(Integer Index, TStatusPanel* Value);
    TStatusBar* GetStatusBar() const noexcept { return FStatusBar; }

protected:
    TPersistent* GetOwner() override;
    void Update(TCollectionItem* Item) override;

private:
    TStatusBar* FStatusBar;
};

class TStatusBar : public TWinControl {
    ZEL_CLASS(TStatusBar, TWinControl)
public:
    explicit TStatusBar(TComponent* AOwner);
    ~TStatusBar() override;
    static void Publish(TClassBuilder<TStatusBar>& c);

    // The canvas owner-drawn panels paint on while OnDrawPanel runs.
    TCanvas* GetCanvas() const noexcept { return FCanvas; }
    // With AutoHint the bar shows the application's hint (the simple panel's text in simple mode
    // or without panels, else the first panel's) and fires OnHint.
    bool GetAutoHint() const noexcept { return FAutoHint; }
    void SetAutoHint(bool Value) noexcept { FAutoHint = Value; }
    TStatusPanels* GetPanels() const noexcept { return FPanels; }
    void SetPanels(TStatusPanels* Value) { FPanels->Assign(Value); }
    bool GetSimplePanel() const noexcept { return FSimplePanel; }
    void SetSimplePanel(bool Value);
    const String& GetSimpleText() const noexcept { return FSimpleText; }
    void SetSimpleText(const String& Value);
    // The grip at the right end, which sizes the form; it shows in a sizeable form only.
    bool GetSizeGrip() const noexcept { return FSizeGrip; }
    void SetSizeGrip(bool Value);
    // The theme's font while set; assigning Font turns it off.
    bool GetUseSystemFont() const noexcept { return FUseSystemFont; }
    void SetUseSystemFont(bool Value);
    bool IsFontStored() { return !FUseSystemFont && TControl::IsFontStored(); }
    TNotifyEvent GetOnHint() const noexcept { return FOnHint; }
    void SetOnHint(TNotifyEvent Value) noexcept { FOnHint = Value; }
    TDrawPanelEvent GetOnDrawPanel() const noexcept { return FOnDrawPanel; }
    void SetOnDrawPanel(TDrawPanelEvent Value) noexcept { FOnDrawPanel = Value; }

    // Where panel Index lies in the client area, inside its bevel (the last one reaches the grip
    // or the right edge); EListError outside the panels.
    TRect GetPanelRect(Integer Index);
    // The simple panel's place, inside its bevel.
    TRect GetSimpleRect();
    // The size grip's square in the client area; empty while it does not show.
    TRect GetGripRect();
    void PaintWindow(HDC DC) override;
    void WndProc(TMessage& Message) override;
    void Resize() override;

protected:
    void FontChanged(TObject* Sender) override;
    virtual void DrawPanel(TStatusPanel* Panel, const TRect& Rect);
    virtual bool DoHint();

private:
    friend class TStatusPanels;
    void CMBiDiModeChanged(TMessage& Message);
    void PanelsChanged();
    void ApplySystemFont();
    bool GripShows();
    TRect BarRect();  // the room the panels share: the client area less the grip
    // Panel nil: the simple panel.
    void PaintPanel(const TRect& Content, TStatusPanel* Panel);
    friend void ShowApplicationHint(const String& Hint);
    TCanvas* FCanvas;
    TStatusPanels* FPanels;
    bool FAutoHint = false;
    bool FSimplePanel = false;
    bool FSizeGrip = true;
    bool FUseSystemFont = true;
    bool FApplyingSystemFont = false;
    String FSimpleText;
    TNotifyEvent FOnHint;
    TDrawPanelEvent FOnDrawPanel;
};

// The application's hint changed (and it has no OnHint of its own): every status bar with AutoHint
// on the active form (on any form while none is active) shows it and fires its OnHint.
void ShowApplicationHint(const String& Hint);
