/*
 * Connects names of the tool bar and cool bar families to their C++ accessors, from the single
 * button or band up to the bar that holds it. The two families are built differently: tool buttons
 * are controls that the bar exposes through a read-only indexed list, while bands are items of a
 * collection that the cool bar exposes as a property. Each function only makes binder calls, so it
 * can be read against the Descriptors of its adapter entry by entry.
 */
#include "adapters/zelcomctrls_toolbar.h"

void TToolButtonClassInfo::Members(TzelMembers<TToolButtonClassInfo, TToolButton>& m) {
    // As in the VCL, this is the button's position on its tool bar, or -1 while it has none. No
    // setter is bound, so a button can't be moved through it.
    m.Property<&TToolButton::GetIndex>("Index");
    m.Property<&TToolButton::GetAllowAllUp, &TToolButton::SetAllowAllUp>("AllowAllUp");
    m.Property<&TToolButton::GetAutoSize, &TToolButton::SetAutoSize>("AutoSize");
    m.Property<&TToolButton::GetDown, &TToolButton::SetDown>("Down");
    m.Property<&TToolButton::GetDropdownMenu, &TToolButton::SetDropdownMenu>("DropdownMenu");
    m.Property<&TToolButton::GetGrouped, &TToolButton::SetGrouped>("Grouped");
    m.Property<&TToolButton::GetImageIndex, &TToolButton::SetImageIndex>("ImageIndex");
    // As in the VCL, turning Indeterminate on releases the button, so Down reads false afterwards.
    m.Property<&TToolButton::GetIndeterminate, &TToolButton::SetIndeterminate>("Indeterminate");
    m.Property<&TToolButton::GetMarked, &TToolButton::SetMarked>("Marked");
    // As in the VCL, assigning a menu item copies its caption, image index and similar values onto
    // the button. Values meant to differ have to be written after this one.
    m.Property<&TToolButton::GetMenuItem, &TToolButton::SetMenuItem>("MenuItem");
    m.Property<&TToolButton::GetWrap, &TToolButton::SetWrap>("Wrap");
    m.Property<&TToolButton::GetStyle, &TToolButton::SetStyle>("Style");
    m.Method<&TToolButton::CheckMenuDropdown>("CheckMenuDropdown");
}

void TToolBarClassInfo::Members(TzelMembers<TToolBarClassInfo, TToolBar>& m) {
    m.Property<&TToolBar::GetButtonCount>("ButtonCount");
    // An indexed getter, described as Buttons[Index]. Valid positions run from 0 to ButtonCount -
    // 1: with four buttons, 0 to 3.
    m.Property<&TToolBar::GetButtons>("Buttons");
    m.Property<&TToolBar::GetCanvas>("Canvas");
    m.Property<&TToolBar::GetRowCount>("RowCount");
    m.Property<&TToolBar::GetButtonHeight, &TToolBar::SetButtonHeight>("ButtonHeight");
    m.Property<&TToolBar::GetButtonWidth, &TToolBar::SetButtonWidth>("ButtonWidth");
    m.Property<&TToolBar::GetDisabledImages, &TToolBar::SetDisabledImages>("DisabledImages");
    m.Property<&TToolBar::GetFlat, &TToolBar::SetFlat>("Flat");
    m.Property<&TToolBar::GetHotImages, &TToolBar::SetHotImages>("HotImages");
    m.Property<&TToolBar::GetImages, &TToolBar::SetImages>("Images");
    m.Property<&TToolBar::GetIndent, &TToolBar::SetIndent>("Indent");
    m.Property<&TToolBar::GetList, &TToolBar::SetList>("List");
    m.Property<&TToolBar::GetShowCaptions, &TToolBar::SetShowCaptions>("ShowCaptions");
    m.Property<&TToolBar::GetTransparent, &TToolBar::SetTransparent>("Transparent");
    m.Property<&TToolBar::GetWrapable, &TToolBar::SetWrapable>("Wrapable");
    // Takes the button whose menu is to be shown and gives back a result, as its arrow in
    // Descriptors tells.
    m.Method<&TToolBar::TrackMenu>("TrackMenu");
    // The advanced events are separate bindings from the plain ones further down, with handlers of
    // another shape: these add Stage, and the button one also Flags. A handler written for one
    // form doesn't fit the other.
    m.Event<&TToolBar::GetOnAdvancedCustomDraw, &TToolBar::SetOnAdvancedCustomDraw>("OnAdvancedCustomDraw");
    m.Event<&TToolBar::GetOnAdvancedCustomDrawButton, &TToolBar::SetOnAdvancedCustomDrawButton>(
        "OnAdvancedCustomDrawButton");
    m.Event<&TToolBar::GetOnCustomDraw, &TToolBar::SetOnCustomDraw>("OnCustomDraw");
    m.Event<&TToolBar::GetOnCustomDrawButton, &TToolBar::SetOnCustomDrawButton>("OnCustomDrawButton");
}

void TCoolBandClassInfo::Members(TzelMembers<TCoolBandClassInfo, TCoolBand>& m) {
    // The one band property without a setter; MinHeight is the writable value for influencing it.
    m.Property<&TCoolBand::GetHeight>("Height");
    m.Property<&TCoolBand::GetBitmap, &TCoolBand::SetBitmap>("Bitmap");
    m.Property<&TCoolBand::GetBorderStyle, &TCoolBand::SetBorderStyle>("BorderStyle");
    m.Property<&TCoolBand::GetBreak, &TCoolBand::SetBreak>("Break");
    m.Property<&TCoolBand::GetColor, &TCoolBand::SetColor>("Color");
    m.Property<&TCoolBand::GetControl, &TCoolBand::SetControl>("Control");
    m.Property<&TCoolBand::GetFixedBackground, &TCoolBand::SetFixedBackground>("FixedBackground");
    m.Property<&TCoolBand::GetFixedSize, &TCoolBand::SetFixedSize>("FixedSize");
    m.Property<&TCoolBand::GetHorizontalOnly, &TCoolBand::SetHorizontalOnly>("HorizontalOnly");
    m.Property<&TCoolBand::GetImageIndex, &TCoolBand::SetImageIndex>("ImageIndex");
    m.Property<&TCoolBand::GetMinHeight, &TCoolBand::SetMinHeight>("MinHeight");
    m.Property<&TCoolBand::GetMinWidth, &TCoolBand::SetMinWidth>("MinWidth");
    // As in the VCL, writing Color switches ParentColor off, and writing Bitmap does the same to
    // ParentBitmap. To keep a band following its bar, write the Parent flags after the values.
    m.Property<&TCoolBand::GetParentColor, &TCoolBand::SetParentColor>("ParentColor");
    m.Property<&TCoolBand::GetParentBitmap, &TCoolBand::SetParentBitmap>("ParentBitmap");
    m.Property<&TCoolBand::GetText, &TCoolBand::SetText>("Text");
    m.Property<&TCoolBand::GetVisible, &TCoolBand::SetVisible>("Visible");
    m.Property<&TCoolBand::GetWidth, &TCoolBand::SetWidth>("Width");
}

void TCoolBandsClassInfo::Members(TzelMembers<TCoolBandsClassInfo, TCoolBands>& m) {
    // Leads from the collection back to its bar. It is read-only, so a collection can't be handed
    // to another bar through it.
    m.Property<&TCoolBands::GetCoolBar>("CoolBar");
    m.Property<&TCoolBands::GetItems, &TCoolBands::SetItems>("Items");
    m.Method<&TCoolBands::Add>("Add");
    // As in the VCL, this looks for the band whose Control is the given control and yields nil
    // when there is none, so the result needs a check before use.
    m.Method<&TCoolBands::FindBand>("FindBand");
}

void TCoolBarClassInfo::Members(TzelMembers<TCoolBarClassInfo, TCoolBar>& m) {
    m.Property<&TCoolBar::GetBandBorderStyle, &TCoolBar::SetBandBorderStyle>("BandBorderStyle");
    m.Property<&TCoolBar::GetBandMaximize, &TCoolBar::SetBandMaximize>("BandMaximize");
    m.Property<&TCoolBar::GetBands, &TCoolBar::SetBands>("Bands");
    // Shares its name with a band property but is bound to the bar's own accessors; the two are
    // separate values.
    m.Property<&TCoolBar::GetFixedSize, &TCoolBar::SetFixedSize>("FixedSize");
    m.Property<&TCoolBar::GetFixedOrder, &TCoolBar::SetFixedOrder>("FixedOrder");
    m.Property<&TCoolBar::GetImages, &TCoolBar::SetImages>("Images");
    m.Property<&TCoolBar::GetBitmap, &TCoolBar::SetBitmap>("Bitmap");
    m.Property<&TCoolBar::GetShowText, &TCoolBar::SetShowText>("ShowText");
    m.Property<&TCoolBar::GetVertical, &TCoolBar::SetVertical>("Vertical");
    // The only event the cool bar adds; its other events are inherited and appear in Descriptors
    // with a ~.
    m.Event<&TCoolBar::GetOnChange, &TCoolBar::SetOnChange>("OnChange");
}
