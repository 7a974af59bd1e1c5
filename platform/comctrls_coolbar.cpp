// Cool bars: bands in rows, laid out along the bar (across it when vertical), moved and sized by
// dragging their grippers, and streamed as a collection whose controls are named references.
#include "platform/comctrls_coolbar.h"

#include <algorithm>
#include <cstdlib>

#include "platform/extctrls.h"
#include "platform/rtlconsts.h"
#include "platform/stdctrls.h"
#include "platform/theme.h"

namespace {

constexpr Integer GripWidth = 10;  // the gripper before a band's image, text and control
constexpr Integer FixedGap = 4;    // what a band of fixed size has instead
// Kept on each side of a band's control. A control 21 high therefore asks for 21 + 2 * 2 = 25,
// which is also the default FMinHeight.
constexpr Integer ControlMargin = 2;

// Falls back on the class name, so that the error texts of SetControl still name a component that
// has no name.
String BarName(const TComponent* C) {
    return C->GetName().empty() ? C->ClassName() : C->GetName();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TCoolBand

TCoolBand::TCoolBand(TCollection* Collection) : TCollectionItem(Collection), FBitmap(new TBitmap) {
    // Routes changes of the bitmap object itself to BitmapChanged, which is why SetBitmap needs no
    // Changed of its own.
    FBitmap->SetOnChange(TNotifyEvent::Bind<&TCoolBand::BitmapChanged>(this));
}

TCoolBand::~TCoolBand() {
    delete FBitmap;
}

void TCoolBand::Publish(TClassBuilder<TCoolBand>& c) {
    c.Property<&TCoolBand::GetBitmap, &TCoolBand::SetBitmap>("Bitmap").Stored<&TCoolBand::IsBitmapStored>();
    c.Property<&TCoolBand::GetBorderStyle, &TCoolBand::SetBorderStyle>("BorderStyle").Default(bsNone);
    c.Property<&TCoolBand::GetBreak, &TCoolBand::SetBreak>("Break").Default(true);
    c.Property<&TCoolBand::GetColor, &TCoolBand::SetColor>("Color")
        .Default(clBtnFace)
        .Stored<&TCoolBand::IsColorStored>()
        .Idents(&ColorToIdent, &IdentToColor);
    c.Property<&TCoolBand::GetControl, &TCoolBand::SetControl>("Control");
    c.Property<&TCoolBand::GetFixedBackground, &TCoolBand::SetFixedBackground>("FixedBackground").Default(true);
    c.Property<&TCoolBand::GetFixedSize, &TCoolBand::SetFixedSize>("FixedSize").Default(false);
    c.Property<&TCoolBand::GetHorizontalOnly, &TCoolBand::SetHorizontalOnly>("HorizontalOnly").Default(false);
    c.Property<&TCoolBand::GetImageIndex, &TCoolBand::SetImageIndex>("ImageIndex").Default(-1);
    c.Property<&TCoolBand::GetMinHeight, &TCoolBand::SetMinHeight>("MinHeight").Default(25);
    c.Property<&TCoolBand::GetMinWidth, &TCoolBand::SetMinWidth>("MinWidth").Default(0);
    c.Property<&TCoolBand::GetParentColor, &TCoolBand::SetParentColor>("ParentColor").Default(true);
    c.Property<&TCoolBand::GetParentBitmap, &TCoolBand::SetParentBitmap>("ParentBitmap").Default(true);
    c.Property<&TCoolBand::GetText, &TCoolBand::SetText>("Text");
    c.Property<&TCoolBand::GetVisible, &TCoolBand::SetVisible>("Visible").Default(true);
    c.Property<&TCoolBand::GetWidth, &TCoolBand::SetWidth>("Width").Default(0);
}

// Copies the fields directly, so that one Changed at the end covers them. FControl is left out
// because two bands may not hold the same control, and FBounds because the layout computes it.
void TCoolBand::Assign(TPersistent* Source) {
    auto* B = dynamic_cast<TCoolBand*>(Source);
    if (!B) return TCollectionItem::Assign(Source);
    FBitmap->Assign(B->FBitmap);
    FBorderStyle = B->FBorderStyle;
    FBreak = B->FBreak;
    FColor = B->FColor;
    FFixedBackground = B->FFixedBackground;
    FFixedSize = B->FFixedSize;
    FHorizontalOnly = B->FHorizontalOnly;
    FImageIndex = B->FImageIndex;
    FMinHeight = B->FMinHeight;
    FMinWidth = B->FMinWidth;
    // Must come after the bitmap is assigned: BitmapChanged can clear this flag on the way, and
    // the source's value has to win.
    FParentBitmap = B->FParentBitmap;
    FParentColor = B->FParentColor;
    FText = B->FText;
    FVisible = B->FVisible;
    FWidth = B->FWidth;
    Changed(false);
}

String TCoolBand::GetDisplayName() {
    if (!FText.empty()) return FText;
    if (FControl) return FControl->GetName().empty() ? FControl->ClassName() : FControl->GetName();
    return TCollectionItem::GetDisplayName();
}

// Null when the band's collection is not a TCoolBands, so callers test the result before using it.
TCoolBar* TCoolBand::GetCoolBar() const {
    auto* Bands = dynamic_cast<TCoolBands*>(GetCollection());
    return Bands ? Bands->GetCoolBar() : nullptr;
}

bool TCoolBand::IsBitmapStored() const {
    return !FParentBitmap && !FBitmap->GetEmpty();
}

// A picture of its own detaches the band from the bar's background. Emptying the bitmap does not
// set FParentBitmap again.
void TCoolBand::BitmapChanged(TObject*) {
    if (!FBitmap->GetEmpty()) FParentBitmap = false;
    Changed(false);
}

void TCoolBand::SetBitmap(TBitmap* Value) {
    FBitmap->Assign(Value);
}

void TCoolBand::SetBorderStyle(TBorderStyle Value) {
    if (Value == FBorderStyle) return;
    FBorderStyle = Value;
    Changed(false);
}
void TCoolBand::SetBreak(bool Value) {
    if (Value == FBreak) return;
    FBreak = Value;
    Changed(false);
}
void TCoolBand::SetColor(TColor Value) {
    // Cleared before the comparison, so that giving the band the colour it already has still makes
    // that colour its own and has it streamed.
    FParentColor = false;
    if (Value == FColor) return;
    FColor = Value;
    Changed(false);
}
void TCoolBand::SetFixedBackground(bool Value) {
    if (Value == FFixedBackground) return;
    FFixedBackground = Value;
    Changed(false);
}
void TCoolBand::SetFixedSize(bool Value) {
    if (Value == FFixedSize) return;
    FFixedSize = Value;
    Changed(false);
}
void TCoolBand::SetHorizontalOnly(bool Value) {
    if (Value == FHorizontalOnly) return;
    FHorizontalOnly = Value;
    // The control is shown or hidden before Changed sets off the layout, so that control and rows
    // follow the same Showing.
    ShowControl();
    Changed(false);
}
void TCoolBand::SetImageIndex(TImageIndex Value) {
    if (Value == FImageIndex) return;
    FImageIndex = Value;
    Changed(false);
}
void TCoolBand::SetMinHeight(Integer Value) {
    // Clamped before the comparison: -5 on a band whose minimum is 0 counts as no change and costs
    // no layout.
    Value = std::max<Integer>(Value, 0);
    if (Value == FMinHeight) return;
    FMinHeight = Value;
    Changed(false);
}
void TCoolBand::SetMinWidth(Integer Value) {
    Value = std::max<Integer>(Value, 0);
    if (Value == FMinWidth) return;
    FMinWidth = Value;
    Changed(false);
}
void TCoolBand::SetParentBitmap(bool Value) {
    if (Value == FParentBitmap) return;
    FParentBitmap = Value;
    Changed(false);
}
void TCoolBand::SetParentColor(bool Value) {
    if (Value == FParentColor) return;
    FParentColor = Value;
    // Turning the flag on takes over the bar's colour of this moment; turning it off keeps the
    // FColor the band has. While the flag is on, PaintBand does not fill with FColor.
    if (Value)
        if (TCoolBar* Bar = GetCoolBar()) FColor = Bar->GetColor();
    Changed(false);
}
void TCoolBand::SetText(const String& Value) {
    if (Value == FText) return;
    FText = Value;
    Changed(false);
}
void TCoolBand::SetVisible(bool Value) {
    if (Value == FVisible) return;
    FVisible = Value;
    ShowControl();
    Changed(false);
}
void TCoolBand::SetWidth(Integer Value) {
    Value = std::max<Integer>(Value, 0);
    if (Value == FWidth) return;
    FWidth = Value;
    Changed(false);
}

// The one test for both LayOut and ShowControl, so a band without a place in the rows does not
// leave its control visible. A band without a bar goes by FVisible alone.
bool TCoolBand::Showing() const {
    const TCoolBar* Bar = GetCoolBar();
    return FVisible && !(FHorizontalOnly && Bar && Bar->GetVertical());
}

void TCoolBand::ShowControl() {
    if (FControl) FControl->SetVisible(Showing());
}

// Both refusals come before the first assignment, so a throw leaves the band, its old control and
// the new one as they were.
void TCoolBand::SetControl(TWinControl* Value) {
    if (Value == FControl) return;
    TCoolBar* Bar = GetCoolBar();
    if (Value && Bar) {
        if (Value == Bar || Value->ContainsControl(Bar))
            throw EInvalidOperation(Fmt(rtl::SCoolBandControlParent, {BarName(Value), BarName(Bar)}));
        if (TCoolBand* Other = Bar->GetBands()->FindBand(Value); Other && Other != this)
            throw EInvalidOperation(Fmt(rtl::SCoolBandControlTaken, {BarName(Value), BarName(Bar)}));
    }
    // Set before the control gets its new parent, so that a layout set off by SetParent already
    // finds the control in its band.
    FControl = Value;
    if (Value && Bar) {
        // Has the bar told when the control is destroyed, even if another component owns it;
        // Notification then clears FControl through ForgetControl.
        Value->FreeNotification(Bar);
        if (Value->GetParent() != Bar) Value->SetParent(Bar);
        // A band made in code starts as wide as its header and control need.
        if (FWidth == 0 && !Bar->GetComponentState().Contains(csLoading))
            FWidth = Bar->HeaderWidth(this) + Value->GetWidth() + 2 * ControlMargin;
        ShowControl();
    }
    Changed(false);
}

// ---------------------------------------------------------------------------------------------
// TCoolBands

TCoolBands::TCoolBands(TCoolBar* CoolBar) : TCollection(TCoolBand::StaticClass()), FCoolBar(CoolBar) {}

TPersistent* TCoolBands::GetOwner() {
    return FCoolBar;
}

std::vector<TCoolBand*> TCoolBands::Built() const {
    std::vector<TCoolBand*> Bands;
    Bands.reserve(static_cast<std::size_t>(GetCount()));
    // While a new band is still in its base constructor its dynamic type is not yet TCoolBand, so
    // the cast gives null and the item is skipped.
    for (Integer I = 0; I < GetCount(); ++I)
        if (auto* B = dynamic_cast<TCoolBand*>(TCollection::GetItems(I))) Bands.push_back(B);
    return Bands;
}

// A null AControl has to be turned away first, or it would match the first band that holds no
// control.
TCoolBand* TCoolBands::FindBand(TControl* AControl) const {
    if (!AControl) return nullptr;
    for (TCoolBand* B : Built())
        if (B->FControl == AControl) return B;
    return nullptr;
}

void TCoolBands::Notify(TCollectionItem* Item, TCollectionNotification Action) {
    TCollection::Notify(Item, Action);
    // Whatever is not an addition takes the item out, so the bar drops its raw pointers in FRows
    // and FDragBand here. Update may be held back by BeginUpdate and would come too late for that.
    if (Action != cnAdded && FCoolBar) FCoolBar->BandLeaving(Item);
}

// The item is ignored, because a change of one band can move its neighbours and the rows below;
// the whole bar is laid out again.
void TCoolBands::Update(TCollectionItem*) {
    if (FCoolBar) FCoolBar->BandsChanged();
}

// ---------------------------------------------------------------------------------------------
// TCoolBar

TCoolBar::TCoolBar(TComponent* AOwner)
    : TToolWindow(AOwner),
      FBands(new TCoolBands(this)),
      FBitmap(new TBitmap),
      FImageLink(new TChangeLink),
      FCanvas(new TControlCanvas) {
    FCanvas->SetControl(this);
    FBitmap->SetOnChange(TNotifyEvent::Bind<&TCoolBar::BitmapChanged>(this));
    FImageLink->SetOnChange(TNotifyEvent::Bind<&TCoolBar::ImagesChanged>(this));
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csSetCaption};
    SetEdgeBorders({ebTop});
    SetBounds(0, 0, 150, 75);
    SetAlign(alTop);
}

// The raw band pointers go before the bands they point to. Freeing the bands still calls
// BandLeaving, which then finds nothing to remove. FBands is nulled afterwards because
// BandsChanged, AlignControls and ForgetControl test it and return.
TCoolBar::~TCoolBar() {
    FDragBand = nullptr;
    FRows.clear();
    FBands->Free();
    FBands = nullptr;
    delete FImageLink;
    delete FBitmap;
    delete FCanvas;
}

void TCoolBar::Publish(TClassBuilder<TCoolBar>& c) {
    c.Property<&TCoolBar::GetAutoSize, &TCoolBar::SetAutoSize>("AutoSize").Default(false);
    c.Property<&TCoolBar::GetBandBorderStyle, &TCoolBar::SetBandBorderStyle>("BandBorderStyle").Default(bsSingle);
    c.Property<&TCoolBar::GetBandMaximize, &TCoolBar::SetBandMaximize>("BandMaximize").Default(bmClick);
    c.Property<&TCoolBar::GetBands, &TCoolBar::SetBands>("Bands");
    c.Property<&TCoolBar::GetBorderWidth, &TCoolBar::SetBorderWidth>("BorderWidth").Default(0);
    c.Property<&TCoolBar::GetCtl3D, &TCoolBar::SetCtl3D>("Ctl3D").Default(true);
    c.Property<&TCoolBar::GetFixedSize, &TCoolBar::SetFixedSize>("FixedSize").Default(false);
    c.Property<&TCoolBar::GetFixedOrder, &TCoolBar::SetFixedOrder>("FixedOrder").Default(false);
    c.Property<&TCoolBar::GetImages, &TCoolBar::SetImages>("Images");
    c.Property<&TCoolBar::GetBitmap, &TCoolBar::SetBitmap>("Bitmap");
    c.Property<&TCoolBar::GetShowText, &TCoolBar::SetShowText>("ShowText").Default(true);
    c.Property<&TCoolBar::GetVertical, &TCoolBar::SetVertical>("Vertical").Default(false);
    c.Property<&TCoolBar::GetOnChange, &TCoolBar::SetOnChange>("OnChange");
    c.Property<&TCoolBar::GetOnClick, &TCoolBar::SetOnClick>("OnClick");
    c.Property<&TCoolBar::GetOnDblClick, &TCoolBar::SetOnDblClick>("OnDblClick");
    c.Property<&TCoolBar::GetOnMouseDown, &TCoolBar::SetOnMouseDown>("OnMouseDown");
    c.Property<&TCoolBar::GetOnMouseMove, &TCoolBar::SetOnMouseMove>("OnMouseMove");
    c.Property<&TCoolBar::GetOnMouseUp, &TCoolBar::SetOnMouseUp>("OnMouseUp");
    c.Property<&TCoolBar::GetOnResize, &TCoolBar::SetOnResize>("OnResize");
    c.Message<CM_CONTROLLISTCHANGE, &TCoolBar::CMControlListChange>();
}

void TCoolBar::SetBandBorderStyle(TBorderStyle Value) {
    if (Value == FBandBorderStyle) return;
    FBandBorderStyle = Value;
    // The lines are drawn inside the bands' own bounds and add nothing to a width or height, so a
    // repaint is enough.
    Invalidate();
}

void TCoolBar::SetBitmap(TBitmap* Value) {
    FBitmap->Assign(Value);
}
void TCoolBar::BitmapChanged(TObject*) {
    Invalidate();
}

// Needs a layout, not just a repaint: the header of a sizable band goes from 10 to 4 pixels, and
// its control moves with it.
void TCoolBar::SetFixedSize(bool Value) {
    if (Value == FFixedSize) return;
    FFixedSize = Value;
    BandsChanged();
}

void TCoolBar::SetImages(TCustomImageList* Value) {
    // HeaderWidth counts the width of the image list, so a replaced list shifts the texts and
    // controls behind the images.
    if (ReplaceImageList(this, FImages, Value, FImageLink)) BandsChanged();
}
void TCoolBar::ImagesChanged(TObject*) {
    BandsChanged();
}

void TCoolBar::SetShowText(bool Value) {
    if (Value == FShowText) return;
    FShowText = Value;
    BandsChanged();
}

void TCoolBar::SetVertical(bool Value) {
    if (Value == FVertical) return;
    FVertical = Value;
    // Showing depends on FVertical, so bands that are HorizontalOnly have their controls shown or
    // hidden before the rows are built anew.
    for (TCoolBand* B : FBands->Built()) B->ShowControl();
    BandsChanged();
}

// The common end of the changes that affect the layout. Realign leads to AlignControls, which
// fills FRows and places the controls; AdjustSize then lets CanAutoSize fit the bar to them;
// Invalidate repaints. FRows is replaced on the way, so pointers into it must not be used after
// this call.
void TCoolBar::BandsChanged() {
    if (Destroying() || !FBands) return;
    Realign();
    AdjustSize();
    Invalidate();
}

// Called from MouseMove and MaximizeBand but not from BandsChanged, so setting a band's properties
// in code does not raise OnChange.
void TCoolBar::Change() {
    Fire(FOnChange, this);
}

void TCoolBar::Loaded() {
    TToolWindow::Loaded();
    // With the bar and its bands read in, the controls get the visibility that Showing now gives,
    // ahead of the closing layout.
    for (TCoolBand* B : FBands->Built()) B->ShowControl();
    BandsChanged();
}

void TCoolBar::BandLeaving(const TCollectionItem* Band) {
    // The bands are cast up to the base type so that only addresses are compared; nothing of the
    // leaving item is touched.
    const auto Same = [Band](const TCoolBand* B) { return static_cast<const TCollectionItem*>(B) == Band; };
    if (FDragBand && Same(FDragBand)) FDragBand = nullptr;
    for (TRow& Row : FRows) std::erase_if(Row.Bands, Same);
    // No row may stay empty: MoveToRow takes front() of a row's bands without a test.
    std::erase_if(FRows, [](const TRow& Row) { return Row.Bands.empty(); });
}

// The control comes as a plain address and may be partly destroyed already, so it is compared but
// not used. The band stays in the bar, without a control.
void TCoolBar::ForgetControl(const void* Control) {
    if (!FBands) return;
    for (TCoolBand* B : FBands->Built())
        if (static_cast<const void*>(B->FControl) == Control) {
            B->FControl = nullptr;
            if (!Destroying()) BandsChanged();
        }
}

void TCoolBar::Notification(TComponent* AComponent, TOperation Operation) {
    TToolWindow::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FImages) SetImages(nullptr);
    // A band's control that goes leaves its band empty.
    ForgetControl(AComponent);
}

// A band's control taken out of the bar leaves its band; the address is only compared.
void TCoolBar::CMControlListChange(TMessage& Message) {
    // A zero LParam means that the control in WParam is being removed; a control that is joining
    // needs nothing here.
    if (Message.LParam != 0 || !FBands) return;
    const auto Leaving = static_cast<std::uintptr_t>(Message.WParam);
    for (TCoolBand* B : FBands->Built())
        if (reinterpret_cast<std::uintptr_t>(B->FControl) == Leaving) {
            B->FControl = nullptr;
            BandsChanged();
        }
}

// ---------------------------------------------------------------------------------------------
// Layout

TRect TCoolBar::Physical(const TRect& R) const noexcept {
    // Swapping x and y is its own inverse, so the same function serves in both directions. On a
    // vertical bar the logical {10, 0, 60, 25} becomes {0, 10, 25, 60}, and a second call gives
    // the first rectangle back.
    return FVertical ? TRect{R.Top, R.Left, R.Bottom, R.Right} : R;
}

TPoint TCoolBar::Logical(TPoint P) const noexcept {
    return FVertical ? TPoint{P.Y, P.X} : P;
}

// The size is passed in instead of read from the bar, because CanAutoSize asks about a size the
// bar does not have yet. AdjustClientRect works in real coordinates, so the swap comes after it.
TRect TCoolBar::LogicalClient(Integer Width, Integer Height) {
    TRect R{0, 0, Width, Height};
    AdjustClientRect(R);
    return Physical(R);
}

// With a gripper, an image 16 wide and a text 30 wide this gives 10 + (16 + 2) + (30 + 4) = 62.
// PaintBand advances by the same steps, so a change here must be made there too, or the control
// will not start where the header ends.
Integer TCoolBar::HeaderWidth(const TCoolBand* Band) const {
    Integer W = Band->FFixedSize || FFixedSize ? FixedGap : GripWidth;
    if (FImages && Band->FImageIndex >= 0) W += FImages->GetWidth() + 2;
    if (FShowText && !Band->FText.empty()) W += FontTextExtent(GetFont()->LogFont(), Band->FText).cx + 4;
    return W;
}

// FMinWidth counts the room behind the header only: with a header of 62 and an FMinWidth of 40 the
// band does not go below 102.
Integer TCoolBar::MinBandWidth(const TCoolBand* Band) const {
    return HeaderWidth(Band) + Band->FMinWidth;
}

// Measures across the rows, which on a vertical bar is the control's width. A control 30 high asks
// for 34; LayOut then gives it 34 - 4 = 30 again, so repeated layouts do not make it creep.
Integer TCoolBar::NaturalHeight(const TCoolBand* Band) const {
    Integer H = Band->FMinHeight;
    if (Band->FControl) {
        const TControl* C = Band->FControl;
        H = std::max(H, (FVertical ? C->GetWidth() : C->GetHeight()) + 2 * ControlMargin);
    }
    return H;
}

std::vector<TCoolBar::TRow> TCoolBar::LayOut(Integer Width, Integer Height, bool Place) {
    const TRect Client = LogicalClient(Width, Height);
    std::vector<TRow> Rows;
    for (TCoolBand* B : FBands->Built()) {
        if (!B->Showing()) continue;
        // The first band shown opens a row whatever its FBreak says. Hidden bands were skipped
        // above together with their break, so they do not split a row.
        if (Rows.empty() || B->FBreak) Rows.emplace_back();
        Rows.back().Bands.push_back(B);
    }
    Integer Y = Client.Top;
    for (TRow& Row : Rows) {
        Integer H = 0;
        for (const TCoolBand* B : Row.Bands) H = std::max(H, NaturalHeight(B));
        Row.Top = Y;
        Row.Bottom = Y + H;
        Integer X = Client.Left;
        for (std::size_t K = 0; K < Row.Bands.size(); ++K) {
            TCoolBand* B = Row.Bands[K];
            // What the bands after this one need at least.
            Integer Rest = 0;
            // For example, a client 300 wide holds bands with minimums 50, 60 and 70 and an FWidth
            // of 250, 100 and 0. The first is cut to 300 - 130 = 170, the second to 300 - 170 - 70
            // = 60, and the last takes the remaining 70.
            for (std::size_t J = K + 1; J < Row.Bands.size(); ++J) Rest += MinBandWidth(Row.Bands[J]);
            const bool Last = K + 1 == Row.Bands.size();
            // The last band fills the row and its FWidth is not looked at. FWidth itself is not
            // changed by the layout, so a band squeezed now gets its width back when the bar
            // grows.
            Integer W = Last ? Client.Right - X : std::max(B->FWidth, MinBandWidth(B));
            if (!Last) W = std::min(W, std::max(MinBandWidth(B), Client.Right - X - Rest));
            // Minimums win over the client: when they do not fit, the row runs past the right edge
            // instead of squeezing a header.
            W = std::max(W, MinBandWidth(B));
            // Written even when Place is false; only moving the controls depends on Place.
            B->FBounds = Physical({X, Row.Top, X + W, Row.Bottom});
            if (Place && B->FControl) {
                const Integer Left = X + HeaderWidth(B);
                // The right edge is held at Left or beyond. A band of bare gripper width, 10,
                // would otherwise give its control a right edge at X + 8 and a left edge at X +
                // 10.
                const TRect Area{Left, Row.Top + ControlMargin, std::max(Left, X + W - ControlMargin),
                                 Row.Bottom - ControlMargin};
                B->FControl->SetBoundsRect(Physical(Area));
            }
            X += W;
        }
        Y = Row.Bottom;
    }
    return Rows;
}

void TCoolBar::AlignControls(TControl* AControl, TRect& Rect) {
    TToolWindow::AlignControls(AControl, Rect);
    // Placing a control can make the bar align its children again; the flag stops that inner call
    // from starting a second layout.
    if (FLayingOut || !FBands) return;
    FLayingOut = true;
    try {
        FRows = LayOut(GetWidth(), GetHeight(), true);
    } catch (...) {
        // Without this reset an exception would leave the flag set, and later layouts would be
        // skipped. FRows still holds the previous rows, since LayOut had not returned.
        FLayingOut = false;
        throw;
    }
    FLayingOut = false;
}

bool TCoolBar::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
    const std::vector<TRow> Rows = LayOut(NewWidth, NewHeight, false);
    const TRect Client = LogicalClient(NewWidth, NewHeight);
    const TRect Whole = Physical({0, 0, NewWidth, NewHeight});
    // Rows of 25 and 34 under a top border of 2 give 59 + 2 + 0 = 61. The test for no rows is
    // needed because front and back of an empty vector are undefined. Only the size across the
    // rows is replaced; the length along them stays as proposed.
    const Integer Extent = (Rows.empty() ? 0 : Rows.back().Bottom - Rows.front().Top) + (Client.Top - Whole.Top) +
                           (Whole.Bottom - Client.Bottom);
    (FVertical ? NewWidth : NewHeight) = Extent;
    return true;
}

// The result points into FRows and lasts until the next layout. It is null for a band that is in
// no row, such as a hidden one.
const TCoolBar::TRow* TCoolBar::RowOf(const TCoolBand* Band) const {
    for (const TRow& Row : FRows)
        if (std::find(Row.Bands.begin(), Row.Bands.end(), Band) != Row.Bands.end()) return &Row;
    return nullptr;
}

// Turns the bounds into logical coordinates, cuts them down to the header's first part and turns
// them back. A fixed band still yields its strip of 4 pixels, but DragTo and MaximizeBand refuse
// such a band.
TRect TCoolBar::GripRect(const TCoolBand* Band) const {
    const TRect L = Physical(Band->FBounds);
    return Physical({L.Left, L.Top, L.Left + (Band->FFixedSize || FFixedSize ? FixedGap : GripWidth), L.Bottom});
}

// Expects a logical point, so the grip rectangles are turned to match. PtInRect leaves out the
// right and bottom edges, so a point on a shared edge belongs to the band that starts there.
TCoolBand* TCoolBar::GripAt(TPoint P) const {
    for (const TRow& Row : FRows)
        for (TCoolBand* B : Row.Bands)
            if (PtInRect(Physical(GripRect(B)), P)) return B;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The user's dragging

void TCoolBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TToolWindow::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    const TPoint P = Logical({X, Y});
    TCoolBand* B = GripAt(P);
    if (!B) return;
    if (Shift.Contains(ssDouble)) {
        // The second press of a double click on a gripper, where the press was.
        if (FBandMaximize == bmDblClick) MaximizeBand(B);
        // No drag starts here, so FDragBand stays null and the release that follows is not taken
        // for a click.
        return;
    }
    FDragBand = B;
    // Remembers where in the gripper the press was, so that the edge does not jump to the mouse:
    // pressed at 107 on a band that starts at 100 the offset is 7, and with the mouse at 150 the
    // edge is wanted at 143.
    FDragOffset = P.X - Physical(B->FBounds).Left;
    FDragStart = {X, Y};
    FDragMoved = false;
}

void TCoolBar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    TToolWindow::MouseMove(Shift, X, Y);
    if (!FDragBand) return;
    // Past the drag threshold the press is a drag, whatever it changes, and no click.
    const Integer Threshold = Mouse ? Mouse->GetDragThreshold() : 5;
    // Once set, the flag stays until the release, so moving out and back to the start does not
    // become a click again.
    if (std::abs(X - FDragStart.X) > Threshold || std::abs(Y - FDragStart.Y) > Threshold) FDragMoved = true;
    if (DragTo(Logical({X, Y}))) {
        // A move below the threshold can already resize a band, and the release must not maximise
        // it after that.
        FDragMoved = true;
        Change();
    }
}

void TCoolBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    // The drag state is taken into locals and cleared first, so the drag is over before
    // MaximizeBand or an event handler runs. A release of another button ends the drag too,
    // without maximising. BandLeaving has nulled FDragBand if the band went away meanwhile.
    TCoolBand* B = FDragBand;
    const bool Moved = FDragMoved;
    FDragBand = nullptr;
    FDragMoved = false;
    if (B && !Moved && Button == mbLeft && FBandMaximize == bmClick) MaximizeBand(B);
    TToolWindow::MouseUp(Button, Shift, X, Y);
}

void TCoolBar::MaximizeBand(TCoolBand* Band) {
    if (FFixedSize || Band->FFixedSize) return;
    const TRow* Row = RowOf(Band);
    // A band alone in its row already fills it.
    if (!Row || Row->Bands.size() < 2) return;
    const TRect Client = LogicalClient(GetWidth(), GetHeight());
    Integer Others = 0;
    for (TCoolBand* B : Row->Bands)
        if (B != Band) Others += MinBandWidth(B);
    // In a client 300 wide, with neighbours whose minimums are 60 and 70, the band gets 170. If
    // the minimums do not fit, this may come out too small, and LayOut raises it to the band's own
    // minimum.
    const Integer Wanted = Client.Width() - Others;
    bool Changed = false;
    FBands->BeginUpdate();
    try {
        for (TCoolBand* B : Row->Bands) {
            const Integer W = B == Band ? Wanted : MinBandWidth(B);
            // Tracks real changes, so that clicking the gripper of a band that is already
            // maximised neither lays out again nor raises OnChange.
            if (B->FWidth != W) {
                B->FWidth = W;
                Changed = true;
            }
        }
    } catch (...) {
        FBands->EndUpdate();
        throw;
    }
    FBands->EndUpdate();
    if (!Changed) return;
    BandsChanged();
    Change();
}

// Finds the row under the mouse first. Another row hands over to MoveToRow; within the same row
// the drag resizes the band before the gripper, or trades places with it once dragged past its
// left edge.
bool TCoolBar::DragTo(TPoint P) {
    if (FFixedSize || FDragBand->FFixedSize || FRows.empty()) return false;
    const TRow* Row = RowOf(FDragBand);
    if (!Row) return false;
    // Which row the mouse is in: -1 above the first, the row count below the last.
    Integer Target = 0;
    // With rows from 2 to 27 and from 27 to 61, y = 1 gives -1, 26 gives 0, 27 gives 1 and 61
    // gives 2: a shared edge belongs to the lower row.
    if (P.Y < FRows.front().Top)
        Target = -1;
    else if (P.Y >= FRows.back().Bottom)
        Target = RowCount();
    else
        while (Target < RowCount() && P.Y >= FRows[static_cast<std::size_t>(Target)].Bottom) ++Target;
    // RowOf returns a pointer into FRows' storage, so the difference from its start is the row's
    // index.
    const Integer Here = static_cast<Integer>(Row - FRows.data());
    // Off the bar's last row into nothing when the band is the row's only one changes nothing.
    const bool Alone = Row->Bands.size() == 1;
    if (Target != Here &&
        !(Alone && ((Target == -1 && Here == 0) || (Target == RowCount() && Here == RowCount() - 1)))) {
        if (FFixedOrder) return false;
        // Passes the left edge the band would have, not the mouse position.
        return MoveToRow(FDragBand, Target, P.X - FDragOffset);
    }
    // Within the row: the gripper is the left edge, so the band before it grows or shrinks.
    auto It = std::find(Row->Bands.begin(), Row->Bands.end(), FDragBand);
    // The row's first band has none before it whose width its gripper could change.
    if (It == Row->Bands.begin()) return false;
    TCoolBand* Before = *(It - 1);
    const TRect Client = LogicalClient(GetWidth(), GetHeight());
    Integer Rest = 0;
    // Starts at the dragged band itself, so its own minimum is kept free as well.
    for (auto J = It; J != Row->Bands.end(); ++J) Rest += MinBandWidth(*J);
    const Integer BeforeLeft = Physical(Before->FBounds).Left;
    // Dragged past the band before it, the band takes its place.
    if (!FFixedOrder && P.X - FDragOffset <= BeforeLeft) return MoveToRow(FDragBand, Here, P.X - FDragOffset);
    // The outer max keeps the upper bound from falling below the lower one in a crowded row, which
    // std::clamp does not allow. With Before at 0, a client of 300 and a Rest of 130 the limit is
    // 170.
    const Integer Max = std::max(MinBandWidth(Before), Client.Right - BeforeLeft - Rest);
    const Integer W = std::clamp(P.X - FDragOffset - BeforeLeft, MinBandWidth(Before), Max);
    const Integer Old = Physical(Before->FBounds).Width();
    // Both tests are needed: a squeezed band can look W wide while its FWidth asks for more, and
    // then the new width still has to be stored.
    if (W == Old && Before->FWidth == W) return false;
    // The band dragged keeps its right edge where the row allows.
    if (It + 1 != Row->Bands.end())
        FDragBand->FWidth = std::max(MinBandWidth(FDragBand), Physical(FDragBand->FBounds).Right - BeforeLeft - W);
    // Both widths are in place before the single layout below. If Before starts at 0 and the
    // dragged band ends at 180, a W of 120 leaves the dragged band 60, unless its minimum is
    // larger.
    Before->FWidth = W;
    BandsChanged();
    // False when only the stored width changed and not the one on screen, so OnChange is not
    // raised for it.
    return W != Old;
}

// Rows are not stored anywhere as such: they follow from the order of the bands and their FBreak
// flags. A move is therefore a new index plus corrected breaks on the neighbours, held together by
// BeginUpdate.
bool TCoolBar::MoveToRow(TCoolBand* Band, Integer RowIndex, Integer X) {
    FBands->BeginUpdate();
    try {
        // The band leaves its row: the next band of that row starts it instead.
        const TRow* Old = RowOf(Band);
        // Otherwise the bands left behind would lose their break along with their first band and
        // slide up into the row above.
        if (Old && Old->Bands.front() == Band && Old->Bands.size() > 1) Old->Bands[1]->FBreak = true;
        Integer NewIndex;
        bool Starts;
        if (RowIndex < 0) {
            NewIndex = 0;
            Starts = true;
            // The band goes to the front of the collection, and the former first band needs a
            // break to stay in a row of its own below it.
            if (!FRows.empty()) FRows.front().Bands.front()->FBreak = true;
        } else if (RowIndex >= RowCount()) {
            // The last place in the whole collection, behind hidden bands as well.
            NewIndex = FBands->GetCount() - 1;
            Starts = true;
        } else {
            const TRow& Row = FRows[static_cast<std::size_t>(RowIndex)];
            // Before the first band of the row whose middle lies past X.
            std::size_t K = 0;
            // With bands from 0 to 100 and from 100 to 200 the middles are 50 and 150, so an X of
            // 120 lands between them. The moved band is passed over, since it cannot be its own
            // neighbour.
            while (K < Row.Bands.size() &&
                   (Row.Bands[K] == Band ||
                    (Physical(Row.Bands[K]->FBounds).Left + Physical(Row.Bands[K]->FBounds).Right) / 2 <= X))
                ++K;
            Starts = K == 0;
            TCoolBand* Next = K < Row.Bands.size() ? Row.Bands[K] : nullptr;
            // The moved band takes over the start of the row; a break left on the old first band
            // would split the two.
            if (Starts && Next) Next->FBreak = false;
            if (Next) {
                NewIndex = Next->GetIndex();
                // Taking the band out moves the later ones down by one: from 1 to before the band
                // at 4 the new index is 3, while from 6 to before 4 it is 4.
                if (Band->GetIndex() < NewIndex) --NewIndex;
            } else {
                NewIndex = Row.Bands.back()->GetIndex();
                // Goes right behind the row's last band. If that is at 4, a band from 6 moves to
                // 5, and one from 1 moves to 4 because the last band slips to 3.
                if (Band->GetIndex() > NewIndex) ++NewIndex;
            }
        }
        Band->FBreak = Starts;
        Band->SetIndex(NewIndex);
    } catch (...) {
        FBands->EndUpdate();
        throw;
    }
    FBands->EndUpdate();
    // FBreak was written past its setter and the index may have stayed the same, so the layout is
    // asked for explicitly.
    BandsChanged();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Painting

void TCoolBar::PaintBand(TCanvas* C, TCoolBand* Band, bool LastInRow) {
    const TRect R = Band->FBounds;
    if (!Band->FParentBitmap && !Band->FBitmap->GetEmpty()) {
        // Tiles from the bar's corner, or from the band's when the background moves with it.
        const TPoint Origin = Band->FFixedBackground ? TPoint{0, 0} : TPoint{R.Left, R.Top};
        const Integer W = Band->FBitmap->GetWidth(), H = Band->FBitmap->GetHeight();
        // Steps back to the tile that covers the band's corner: with tiles 32 wide and a band at
        // 70, drawing starts at 64. Counting from the bar's corner makes the pattern run on from
        // band to band.
        const Integer X0 = Origin.X + (R.Left - Origin.X) / W * W, Y0 = Origin.Y + (R.Top - Origin.Y) / H * H;
        // Tiles may start before the band and end after it, so they are clipped to it.
        // SelectClipRgn works on a copy, which leaves this region to be deleted here.
        const HRGN Clip = CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom);
        SelectClipRgn(C->GetHandle(), Clip);
        for (Integer Y = Y0; Y < R.Bottom; Y += H)
            for (Integer X = X0; X < R.Right; X += W) C->Draw(X, Y, Band->FBitmap);
        SelectClipRgn(C->GetHandle(), 0);
        DeleteObject(Clip);
    } else if (!Band->FParentColor) {
        // With FParentColor still on nothing is filled, and the background drawn by PaintWindow
        // shows through.
        C->GetBrush()->SetColor(Band->FColor);
        C->FillRect(R);
    }
    const TRect L = Physical(R);
    Integer X = L.Left;
    if (!Band->FFixedSize && !FFixedSize) {
        // Two raised ridges across the band.
        for (Integer Line = 0; Line < 2; ++Line) {
            // For a band at 100 the ridges cover 102 to 104 and 105 to 107, inside the gripper's
            // 10 pixels.
            TRect Ridge = Physical({L.Left + 2 + Line * 3, L.Top + 3, L.Left + 4 + Line * 3, L.Bottom - 3});
            Frame3D(C, Ridge, clBtnHighlight, clBtnShadow, 1);
        }
        X += GripWidth;
    } else {
        X += FixedGap;
    }
    if (FImages && Band->FImageIndex >= 0 && Band->FImageIndex < FImages->GetCount()) {
        // Only the corner is used; the rectangle just carries it through Physical. In a row 34
        // high an image of 16 starts 9 below the top.
        const TRect At = Physical({X, L.Top + (L.Height() - FImages->GetHeight()) / 2, X, 0});
        FImages->Draw(C, At.Left, At.Top, Band->FImageIndex);
        X += FImages->GetWidth() + 2;
    }
    if (FShowText && !Band->FText.empty()) {
        C->GetFont()->Assign(GetFont());
        // A clear brush keeps the text from painting a box over the band's background. It is set
        // back to solid below for the fills that follow.
        C->GetBrush()->SetStyle(bsClear);
        const TSize S = C->TextExtent(Band->FText);
        // Text is written left to right on a vertical bar too, so there its width is what has to
        // be centred across the row.
        const TRect At = Physical({X, L.Top + (L.Height() - (FVertical ? S.cx : S.cy)) / 2, X, 0});
        C->TextOut(At.Left, At.Top, Band->FText);
        C->GetBrush()->SetStyle(bsSolid);
    }
    if (Band->FBorderStyle == bsSingle && Band->FControl) {
        // One pixel out, the frame lies within ControlMargin and does not cover the control.
        TRect Around = InflateRect(Band->FControl->GetBoundsRect(), 1, 1);
        Frame3D(C, Around, clBtnShadow, clBtnHighlight, 1);
    }
    if (FBandBorderStyle == bsSingle && !LastInRow) {
        // An etched line after the band.
        const TRect Line = Physical({L.Right - 2, L.Top + 1, L.Right, L.Bottom - 1});
        TRect Etch = Line;
        Frame3D(C, Etch, clBtnShadow, clBtnHighlight, 1);
    }
}

void TCoolBar::PaintWindow(HDC DC) {
    FCanvas->FreeHandle();
    FCanvas->SetHandle(DC);
    try {
        TToolWindow::PaintWindow(DC);
        TRect Client = GetClientRect();
        AdjustClientRect(Client);
        // The sizes are the loops' steps, and a step of zero would never end.
        if (!FBitmap->GetEmpty() && FBitmap->GetWidth() > 0 && FBitmap->GetHeight() > 0)
            for (Integer Y = Client.Top; Y < Client.Bottom; Y += FBitmap->GetHeight())
                for (Integer X = Client.Left; X < Client.Right; X += FBitmap->GetWidth()) FCanvas->Draw(X, Y, FBitmap);
        FCanvas->GetPen()->SetStyle(psSolid);
        FCanvas->GetBrush()->SetStyle(bsSolid);
        for (std::size_t I = 0; I < FRows.size(); ++I) {
            const TRow& Row = FRows[I];
            for (std::size_t K = 0; K < Row.Bands.size(); ++K)
                PaintBand(FCanvas, Row.Bands[K], K + 1 == Row.Bands.size());
            // Takes the last two pixels of the row, and only where another row follows.
            if (FBandBorderStyle == bsSingle && I + 1 < FRows.size()) {
                const TRect L = LogicalClient(GetWidth(), GetHeight());
                TRect Etch = Physical({L.Left, Row.Bottom - 2, L.Right, Row.Bottom});
                Frame3D(FCanvas, Etch, clBtnShadow, clBtnHighlight, 1);
            }
        }
    } catch (...) {
        // The DC belongs to the caller, so the canvas gives it up on failure as well as on
        // success.
        FCanvas->SetHandle(0);
        throw;
    }
    FCanvas->SetHandle(0);
}
