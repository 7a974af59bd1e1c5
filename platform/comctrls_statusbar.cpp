// Status bars and their panels: layout, painting from the theme, owner-drawn panels, the
// application's hint shown with AutoHint, and the size grip that sizes the form.
#include "platform/comctrls_statusbar.h"

#include <algorithm>
#include <vector>

#include "platform/extctrls.h"
#include "platform/forms.h"
#include "platform/theme.h"

namespace {

constexpr Integer PanelGap = 2;     // between two panels
constexpr Integer PanelTop = 2;     // above the panels' bevels
constexpr Integer TextMargin = 3;   // from a bevel to the text
// The same 15 pixels are the side of the grip's square in GetGripRect and the width BarRect keeps
// free for it.
constexpr Integer GripSize = 15;

// Every status bar while it exists, for the application's hint (made on first use, never freed:
// bars may outlive any static's destruction order).
std::vector<TStatusBar*>& LiveBars() {
    static auto* Bars = new std::vector<TStatusBar*>;
    return *Bars;
}

// Panels whose constructor runs: their collection hears of them before they are whole, so it
// waits until the constructor ends.
thread_local Integer PanelsBeingMade = 0;
// Called in the constructor's base initializer, so the count is up before the base class puts the
// panel into its collection. TStatusPanels::Update stays silent while the count is not zero. It is
// a count rather than a flag, so a panel made while another is being made doesn't end the wait
// early.
TCollection* Announce(TCollection* Collection) {
    ++PanelsBeingMade;
    return Collection;
}

// DrawText's alignment, mirrored for a right-to-left item, and its reading order.
Cardinal TextFormat(TAlignment Alignment, bool RightToLeftAlignment, bool RightToLeftReading) {
    static constexpr Cardinal Aligned[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    static constexpr Cardinal Mirrored[] = {DT_RIGHT, DT_LEFT, DT_CENTER};
    const auto Index = static_cast<std::size_t>(Alignment);
    // Alignment indexes the tables, so their order must follow TAlignment's. Left under a mirrored
    // layout takes Mirrored[0], DT_RIGHT; centre is the same in both. The reading order is a
    // separate bit and doesn't move the text by this table.
    return (RightToLeftAlignment ? Mirrored : Aligned)[Index] | (RightToLeftReading ? DT_RTLREADING : 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TStatusPanel

TStatusPanel::TStatusPanel(TCollection* Collection) : TBiDiCollectionItem(Announce(Collection)) {
    // The count must fall before the calls below, or Update would drop this panel's first notice
    // and the bar would not repaint for it.
    --PanelsBeingMade;
    ParentBiDiModeChanged();
    Changed(true);
}

void TStatusPanel::Publish(TClassBuilder<TStatusPanel>& c) {
    c.Property<&TStatusPanel::GetAlignment, &TStatusPanel::SetAlignment>("Alignment").Default(taLeftJustify);
    c.Property<&TStatusPanel::GetBevel, &TStatusPanel::SetBevel>("Bevel").Default(pbLowered);
    c.Property<&TStatusPanel::GetBiDiMode, &TStatusPanel::SetBiDiMode>("BiDiMode")
        .Stored<&TStatusPanel::IsBiDiModeStored>();
    c.Property<&TStatusPanel::GetParentBiDiMode, &TStatusPanel::SetParentBiDiMode>("ParentBiDiMode").Default(true);
    c.Property<&TStatusPanel::GetStyle, &TStatusPanel::SetStyle>("Style").Default(psText);
    c.Property<&TStatusPanel::GetText, &TStatusPanel::SetText>("Text");
    c.Property<&TStatusPanel::GetWidth, &TStatusPanel::SetWidth>("Width");
}

// Copies the fields directly instead of through the setters, so the bar hears of one change at the
// end rather than one per property. A source that is no status panel is left to the base class.
void TStatusPanel::Assign(TPersistent* Source) {
    auto* From = dynamic_cast<TStatusPanel*>(Source);
    if (!From) {
        TCollectionItem::Assign(Source);
        return;
    }
    FAlignment = From->FAlignment;
    FBevel = From->FBevel;
    AssignBiDiMode(*From);
    FStyle = From->FStyle;
    FText = From->FText;
    FWidth = From->FWidth;
    Changed(false);
}

String TStatusPanel::GetDisplayName() { return FText.empty() ? TCollectionItem::GetDisplayName() : FText; }

// Null when the panel's collection is no TStatusPanels or there is none; GetBiDiParent passes that
// null on.
TStatusBar* TStatusPanel::GetStatusBar() const {
    auto* Panels = dynamic_cast<TStatusPanels*>(GetCollection());
    return Panels ? Panels->GetStatusBar() : nullptr;
}

void TStatusPanel::SetAlignment(TAlignment Value) {
    if (Value == FAlignment) return;
    FAlignment = Value;
    Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel Value) {
    if (Value == FBevel) return;
    FBevel = Value;
    Changed(false);
}

TControl* TStatusPanel::GetBiDiParent() const { return GetStatusBar(); }

void TStatusPanel::SetStyle(TStatusPanelStyle Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    Changed(false);
}

void TStatusPanel::SetText(const String& Value) {
    if (Value == FText) return;
    FText = Value;
    Changed(false);
}

void TStatusPanel::SetWidth(Integer Value) {
    // Clamped before the comparison, so setting -5 on a panel of width 0 counts as no change.
    Value = std::max(Value, 0);
    if (Value == FWidth) return;
    FWidth = Value;
    Changed(true);  // the panels after it move
}

// ---------------------------------------------------------------------------------------------
// TStatusPanels

TStatusPanels::TStatusPanels(TStatusBar* StatusBar)
    : TCollection(TStatusPanel::StaticClass()), FStatusBar(StatusBar) {}

// The cast relies on the constructor having given the collection TStatusPanel as its item class.
TStatusPanel* TStatusPanels::Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }

TStatusPanel* TStatusPanels::GetItems(Integer Index) const {
    return static_cast<TStatusPanel*>(TCollection::GetItems(Index));
}

void TStatusPanels::SetItems(Integer Index, TStatusPanel* Value) { TCollection::SetItems(Index, Value); }

TPersistent* TStatusPanels::GetOwner() { return FStatusBar; }

// The item is ignored: a change to one panel repaints the whole bar, as no layout is cached and
// GetPanelRect works the places out anew.
void TStatusPanels::Update(TCollectionItem*) {
    if (FStatusBar && PanelsBeingMade == 0) FStatusBar->PanelsChanged();
}

// ---------------------------------------------------------------------------------------------
// TStatusBar

TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner), FPanels(new TStatusPanels(this)) {
    auto* Canvas = new TControlCanvas();
    Canvas->SetControl(this);
    FCanvas = Canvas;
    FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
    FColor = clBtnFace;
    FParentColor = false;
    SetAlign(alBottom);
    ApplySystemFont();
    SetBounds(0, 0, 150, 19);
    LiveBars().push_back(this);
    // The first bar sets the hook, and a hook already there is kept. It stays set after the last
    // bar is gone, which does no harm since ShowApplicationHint then finds no bars to walk.
    if (!ApplicationHintHook) ApplicationHintHook = &ShowApplicationHint;
}

// The order matters. The bar leaves the live list first so no hint reaches it, the canvas gives up
// its handle while the window still exists, and the window goes while the panels and canvas can
// still answer its last messages.
TStatusBar::~TStatusBar() {
    auto& Bars = LiveBars();
    Bars.erase(std::remove(Bars.begin(), Bars.end(), this), Bars.end());
    static_cast<TControlCanvas*>(FCanvas)->FreeHandle();
    if (FHandle) DestroyHandle();
    TStatusPanels* Panels = FPanels;
    FPanels = nullptr;  // the panels that go tell nobody
    delete Panels;
    delete FCanvas;
    FCanvas = nullptr;
}

void TStatusBar::Publish(TClassBuilder<TStatusBar>& c) {
    PublishInherited(c, igAction | igAlign | igClick | igDblClick | igMouseEvents);
    // The bar starts in the face colour and the theme's font, not its parent's.
    c.Property<&TStatusBar::GetColor, &TStatusBar::SetColor>("Color")
        .Default(clBtnFace)
        .Stored<&TStatusBar::IsColorStored>()
        .Idents(&ColorToIdent, &IdentToColor);
    c.Property<&TStatusBar::GetFont, &TStatusBar::SetFont>("Font").Stored<&TStatusBar::IsFontStored>();
    c.Property<&TStatusBar::GetParentColor, &TStatusBar::SetParentColor>("ParentColor").Default(false);
    c.Property<&TStatusBar::GetParentFont, &TStatusBar::SetParentFont>("ParentFont").Default(false);
    c.Property<&TStatusBar::GetAutoHint, &TStatusBar::SetAutoHint>("AutoHint").Default(false);
    c.Property<&TStatusBar::GetBorderWidth, &TStatusBar::SetBorderWidth>("BorderWidth").Default(0);
    c.Property<&TStatusBar::GetPanels, &TStatusBar::SetPanels>("Panels");
    c.Property<&TStatusBar::GetSimplePanel, &TStatusBar::SetSimplePanel>("SimplePanel").Default(false);
    c.Property<&TStatusBar::GetSimpleText, &TStatusBar::SetSimpleText>("SimpleText");
    c.Property<&TStatusBar::GetSizeGrip, &TStatusBar::SetSizeGrip>("SizeGrip").Default(true);
    c.Property<&TStatusBar::GetUseSystemFont, &TStatusBar::SetUseSystemFont>("UseSystemFont").Default(true);
    c.Property<&TStatusBar::GetOnHint, &TStatusBar::SetOnHint>("OnHint");
    c.Property<&TStatusBar::GetOnDrawPanel, &TStatusBar::SetOnDrawPanel>("OnDrawPanel");
    c.Property<&TStatusBar::GetOnResize, &TStatusBar::SetOnResize>("OnResize");
    c.Message<CM_BIDIMODECHANGED, &TStatusBar::CMBiDiModeChanged>();
}

void TStatusBar::SetSimplePanel(bool Value) {
    if (Value == FSimplePanel) return;
    FSimplePanel = Value;
    Invalidate();
}

void TStatusBar::SetSimpleText(const String& Value) {
    if (Value == FSimpleText) return;
    FSimpleText = Value;
    Invalidate();
}

void TStatusBar::SetSizeGrip(bool Value) {
    if (Value == FSizeGrip) return;
    FSizeGrip = Value;
    Invalidate();
}

void TStatusBar::SetUseSystemFont(bool Value) {
    if (Value == FUseSystemFont) return;
    // Turning this off leaves the current font in place; turning it on copies the theme's font
    // over whatever font the bar had.
    FUseSystemFont = Value;
    if (Value) ApplySystemFont();
}

void TStatusBar::ApplySystemFont() {
    // Assigning to FFont ends in FontChanged, which takes a change for a font of the user's own
    // and clears FUseSystemFont unless this flag is up.
    FApplyingSystemFont = true;
    TFont System;  // the theme's font
    FFont->Assign(&System);
    FApplyingSystemFont = false;
    FParentFont = false;
}

void TStatusBar::FontChanged(TObject* Sender) {
    if (!FApplyingSystemFont) FUseSystemFont = false;  // a font of its own replaces the theme's
    TWinControl::FontChanged(Sender);
}

void TStatusBar::CMBiDiModeChanged(TMessage&) {
    // Panels are collection items, not controls, so the bar has to pass the change on to them.
    for (Integer I = 0; I < FPanels->GetCount(); ++I) FPanels->GetItems(I)->ParentBiDiModeChanged();
    Invalidate();
}

void TStatusBar::PanelsChanged() {
    // FPanels is null while the destructor deletes the panels, and their removal must not repaint
    // a bar that is going.
    if (!Destroying() && FPanels) Invalidate();
}

void TStatusBar::Resize() {
    TWinControl::Resize();
    Invalidate();  // the last panel and the grip follow the right edge
}

// The grip needs a form whose border can be sized and that isn't maximized. Layout, painting and
// hit testing all come back to this test, so they agree on whether the corner is taken.
bool TStatusBar::GripShows() {
    if (!FSizeGrip) return false;
    TCustomForm* Form = GetParentForm(this);
    if (!Form) return false;
    const TFormBorderStyle Border = Form->GetBorderStyle();
    return (Border == bsSizeable || Border == bsSizeToolWin) && Form->GetWindowState() != wsMaximized;
}

TRect TStatusBar::GetGripRect() {
    if (!GripShows()) return {};
    const TRect Client = GetClientRect();
    // A bar lower than 15 pixels gets a smaller square. A client area of 150 by 19 gives 135, 4,
    // 150, 19; one only 10 high gives a square of 10.
    const Integer Size = std::min(GripSize, Client.Height());
    return {Client.Right - Size, Client.Bottom - Size, Client.Right, Client.Bottom};
}

TRect TStatusBar::BarRect() {
    TRect R = GetClientRect();
    R.Top += PanelTop;
    // Keeps the width from going negative when the bar is narrower than the grip.
    if (GripShows()) R.Right = std::max(R.Left, R.Right - GripSize);
    return R;
}

// The last panel ignores its own width and runs to the bar's end. With a client area of 150 by 19,
// the grip showing and widths 50, 40 and 10, the panels span 1 to 47, 51 to 87 and 91 to 134, all
// from 3 down to 18. The inset of one pixel leaves room for the bevel that PaintPanel draws around
// the result.
TRect TStatusBar::GetPanelRect(Integer Index) {
    (void)FPanels->GetItems(Index);  // EListError outside the panels
    const TRect Bar = BarRect();
    Integer Left = Bar.Left;
    for (Integer I = 0; I < Index; ++I) Left += FPanels->GetItems(I)->GetWidth();
    const bool Last = Index == FPanels->GetCount() - 1;
    // A last panel that starts beyond the bar's end gets no width instead of a negative one. Any
    // other panel loses the gap and the inset, 4 pixels together, so one of width 4 or less comes
    // out empty and PaintPanel skips it.
    const Integer Right = Last ? std::max(Bar.Right, Left) : Left + FPanels->GetItems(Index)->GetWidth() - PanelGap;
    return InflateRect(TRect{Left, Bar.Top, std::max(Left, Right), Bar.Bottom}, -1, -1);
}

TRect TStatusBar::GetSimpleRect() { return InflateRect(BarRect(), -1, -1); }

void TStatusBar::DrawPanel(TStatusPanel* Panel, const TRect& Rect) { Fire(FOnDrawPanel, this, Panel, Rect); }

// Tells whether a handler was there to call, not what it did with the hint.
bool TStatusBar::DoHint() {
    if (!FOnHint.Assigned()) return false;
    Fire(FOnHint, this);
    return true;
}

// A null Panel stands for the simple panel: no bevel, FSimpleText as the text and the bar's own
// reading direction.
void TStatusBar::PaintPanel(const TRect& Content, TStatusPanel* Panel) {
    const TStatusPanelBevel Kind = Panel ? Panel->GetBevel() : pbNone;
    if (Content.Right <= Content.Left) return;
    // Undoes the inset of GetPanelRect, so the bevel lies just outside Content and the fill below
    // doesn't cover it.
    TRect Edge = InflateRect(Content, 1, 1);
    if (Kind == pbLowered) Frame3D(FCanvas, Edge, clBtnShadow, clBtnHighlight, 1);
    if (Kind == pbRaised) Frame3D(FCanvas, Edge, clBtnHighlight, clBtnShadow, 1);
    // The style must be set again for each panel, because the text of the one before left the
    // brush at bsClear.
    FCanvas->GetBrush()->SetStyle(bsSolid);
    FCanvas->GetBrush()->SetColor(FColor);
    // Filled before the owner-draw test, so a handler starts on the bar's colour.
    FCanvas->FillRect(Content);
    if (Panel && Panel->GetStyle() == psOwnerDraw) {
        DrawPanel(Panel, Content);
        return;
    }
    FCanvas->GetBrush()->SetStyle(bsClear);
    TRect R = InflateRect(Content, -TextMargin, 0);
    // The simple panel reads as the bar does.
    const Cardinal Format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS |
                            (Panel ? TextFormat(Panel->GetAlignment(), Panel->UseRightToLeftAlignment(),
                                                Panel->UseRightToLeftReading())
                                   : TextFormat(taLeftJustify, UseRightToLeftAlignment(), UseRightToLeftReading()));
    // DT_NOPREFIX keeps an ampersand in the text as it is, and DT_END_ELLIPSIS shortens text that
    // is too wide.
    DrawText(FCanvas->GetHandle(), Panel ? Panel->GetText() : FSimpleText, R, Format);
}

void TStatusBar::PaintWindow(HDC DC) {
    // The canvas drops any handle of its own and borrows DC for this paint. Both ways out set the
    // handle back to 0, since DC belongs to the caller and must not be used after the call.
    static_cast<TControlCanvas*>(FCanvas)->FreeHandle();
    FCanvas->SetHandle(DC);
    try {
        TWinControl::PaintWindow(DC);
        const TRect Client = GetClientRect();
        FCanvas->GetBrush()->SetStyle(bsSolid);
        FCanvas->GetBrush()->SetColor(FColor);
        FCanvas->FillRect(Client);
        FCanvas->SetFont(FFont);
        // A bar without panels paints as a simple one even with SimplePanel off;
        // ShowApplicationHint makes the same choice.
        if (FSimplePanel || FPanels->GetCount() == 0) {
            PaintPanel(GetSimpleRect(), nullptr);
        } else {
            for (Integer I = 0; I < FPanels->GetCount(); ++I) {
                PaintPanel(GetPanelRect(I), FPanels->GetItems(I));
                FCanvas->SetFont(FFont);  // whatever an owner-drawn panel left
            }
        }
        if (const TRect Grip = GetGripRect(); !IsRectEmpty(Grip)) {
            // Three ridges across the corner, each a highlight above two shadow lines.
            FCanvas->GetPen()->SetWidth(1);
            for (Integer Ridge = 0; Ridge < 3; ++Ridge) {
                // The ridges lie at distances 2 to 4, 6 to 8 and 10 to 12 from the corner, with
                // one pixel of the bar's colour between them.
                const Integer From = 4 * Ridge + 2;
                const TColor Colors[] = {clBtnHighlight, clBtnShadow, clBtnShadow};
                for (Integer Line = 0; Line < 3; ++Line) {
                    const Integer D = From + Line;
                    // In a grip of 10 pixels the third ridge, starting at 10, is left out.
                    if (D >= Grip.Width()) break;
                    FCanvas->GetPen()->SetColor(Colors[Line]);
                    // Each line is a diagonal cutting the corner. With the corner at 150, 19 and D
                    // of 2 it runs from 147, 19 to 150, 16.
                    FCanvas->MoveTo(Grip.Right - D - 1, Grip.Bottom);
                    FCanvas->LineTo(Grip.Right, Grip.Bottom - D - 1);
                }
            }
        }
    } catch (...) {
        FCanvas->SetHandle(0);
        throw;
    }
    FCanvas->SetHandle(0);
}

void TStatusBar::WndProc(TMessage& Message) {
    // Over the grip the bar answers as the form's bottom-right corner, and a press there sizes
    // the form the window system's way.
    if (Message.Msg == WM_NCHITTEST && !GetComponentState().Contains(csDesigning)) {
        const TRect Grip = GetGripRect();
        // The message carries screen coordinates, while the grip is in client ones.
        if (!IsRectEmpty(Grip) && PtInRect(Grip, ScreenToClient(PointFromLParam(Message.LParam)))) {
            Message.Result = HTBOTTOMRIGHT;
            return;
        }
    }
    if (Message.Msg == WM_NCLBUTTONDOWN && Message.WParam == HTBOTTOMRIGHT) {
        if (TCustomForm* Form = GetParentForm(this); Form && Form->HandleAllocated()) {
            // The hit test above makes the press arrive here as a non-client one. The form gets it
            // with the same code and screen point, as if its own corner had been pressed.
            SendMessage(Form->GetHandle(), WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, Message.LParam);
            return;
        }
    }
    TWinControl::WndProc(Message);
}

void ShowApplicationHint(const String& Hint) {
    // Without an active form, bars on every form take the hint; otherwise only those on the active
    // one.
    TCustomForm* Active = Screen ? Screen->GetActiveForm() : nullptr;
    // A copy: a handler may make or free bars.
    const std::vector<TStatusBar*> Bars = LiveBars();
    for (TStatusBar* Bar : Bars) {
        // This must come before anything reads Bar, as a handler called earlier in the loop may
        // have freed it. The destructor takes a bar off the live list, so a pointer missing there
        // is not touched.
        if (std::find(LiveBars().begin(), LiveBars().end(), Bar) == LiveBars().end()) continue;
        if (!Bar->FAutoHint || Bar->Destroying() || (Active && GetParentForm(Bar) != Active)) continue;
        if (Bar->FSimplePanel || Bar->FPanels->GetCount() == 0)
            Bar->SetSimpleText(Hint);
        else
            Bar->FPanels->GetItems(0)->SetText(Hint);
        // Runs after the text is set, so a handler can put its own text in place of the hint. Bar
        // may be gone once this returns, and nothing below uses it.
        Bar->DoHint();
    }
}
