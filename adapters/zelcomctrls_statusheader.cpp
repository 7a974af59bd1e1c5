/*
 * Connects names of the status bar and header control families to the C++ accessors that serve
 * them. Each Members function gets a binder typed to one adapter and one toolkit class and makes
 * one call per name. The accessors are template arguments, so a wrong accessor name stops the
 * build. The quoted names repeat those in the adapter's Descriptors string, so a rename has to
 * touch both places. The functions keep no state of their own.
 */
#include "adapters/zelcomctrls_statusheader.h"

// Each property here pairs a getter with a setter, in step with the rw marks in Descriptors.
// Methods go in as member pointers, whose types carry their parameters and results.
void TStatusPanelClassInfo::Members(TzelMembers<TStatusPanelClassInfo, TStatusPanel>& m) {
    m.Property<&TStatusPanel::GetAlignment, &TStatusPanel::SetAlignment>("Alignment");
    m.Property<&TStatusPanel::GetBevel, &TStatusPanel::SetBevel>("Bevel");
    // As in the VCL, writing a different BiDiMode switches ParentBiDiMode off, so code that
    // restores both has to write ParentBiDiMode last if it is to stay true.
    m.Property<&TStatusPanel::GetBiDiMode, &TStatusPanel::SetBiDiMode>("BiDiMode");
    m.Property<&TStatusPanel::GetParentBiDiMode, &TStatusPanel::SetParentBiDiMode>("ParentBiDiMode");
    m.Property<&TStatusPanel::GetStyle, &TStatusPanel::SetStyle>("Style");
    m.Property<&TStatusPanel::GetText, &TStatusPanel::SetText>("Text");
    m.Property<&TStatusPanel::GetWidth, &TStatusPanel::SetWidth>("Width");
    m.Method<&TStatusPanel::ParentBiDiModeChanged>("ParentBiDiModeChanged");
    m.Method<&TStatusPanel::UseRightToLeftAlignment>("UseRightToLeftAlignment");
    m.Method<&TStatusPanel::UseRightToLeftReading>("UseRightToLeftReading");
}

void TStatusPanelsClassInfo::Members(TzelMembers<TStatusPanelsClassInfo, TStatusPanels>& m) {
    // Descriptors lists this as Items[Index], so the accessors work on one position at a time
    // rather than on the whole list.
    m.Property<&TStatusPanels::GetItems, &TStatusPanels::SetItems>("Items");
    m.Method<&TStatusPanels::Add>("Add");
}

void TStatusBarClassInfo::Members(TzelMembers<TStatusBarClassInfo, TStatusBar>& m) {
    m.Property<&TStatusBar::GetCanvas>("Canvas");
    m.Property<&TStatusBar::GetAutoHint, &TStatusBar::SetAutoHint>("AutoHint");
    m.Property<&TStatusBar::GetPanels, &TStatusBar::SetPanels>("Panels");
    // As in the VCL, this flag picks what the bar shows: SimpleText when true, the Panels
    // collection when false.
    m.Property<&TStatusBar::GetSimplePanel, &TStatusBar::SetSimplePanel>("SimplePanel");
    m.Property<&TStatusBar::GetSimpleText, &TStatusBar::SetSimpleText>("SimpleText");
    m.Property<&TStatusBar::GetSizeGrip, &TStatusBar::SetSizeGrip>("SizeGrip");
    m.Property<&TStatusBar::GetUseSystemFont, &TStatusBar::SetUseSystemFont>("UseSystemFont");
    // Event takes a getter and a setter as Property does, but the value is a handler; the names of
    // its parameters stand in Descriptors.
    m.Event<&TStatusBar::GetOnHint, &TStatusBar::SetOnHint>("OnHint");
    m.Event<&TStatusBar::GetOnDrawPanel, &TStatusBar::SetOnDrawPanel>("OnDrawPanel");
}

void THeaderSectionClassInfo::Members(TzelMembers<THeaderSectionClassInfo, THeaderSection>& m) {
    // Getter only, so read-only. As in the VCL, both edges follow from the widths: with sections
    // 50, 70 and 30 wide, the third has Left 120 and Right 150.
    m.Property<&THeaderSection::GetLeft>("Left");
    m.Property<&THeaderSection::GetRight>("Right");
    m.Property<&THeaderSection::GetAlignment, &THeaderSection::SetAlignment>("Alignment");
    m.Property<&THeaderSection::GetAllowClick, &THeaderSection::SetAllowClick>("AllowClick");
    m.Property<&THeaderSection::GetAutoSize, &THeaderSection::SetAutoSize>("AutoSize");
    m.Property<&THeaderSection::GetBiDiMode, &THeaderSection::SetBiDiMode>("BiDiMode");
    m.Property<&THeaderSection::GetImageIndex, &THeaderSection::SetImageIndex>("ImageIndex");
    // As in the VCL, the two limits bound Width: with MinWidth 20 and MaxWidth 100, writing 150 to
    // Width leaves 100.
    m.Property<&THeaderSection::GetMaxWidth, &THeaderSection::SetMaxWidth>("MaxWidth");
    m.Property<&THeaderSection::GetMinWidth, &THeaderSection::SetMinWidth>("MinWidth");
    m.Property<&THeaderSection::GetParentBiDiMode, &THeaderSection::SetParentBiDiMode>("ParentBiDiMode");
    m.Property<&THeaderSection::GetStyle, &THeaderSection::SetStyle>("Style");
    m.Property<&THeaderSection::GetText, &THeaderSection::SetText>("Text");
    m.Property<&THeaderSection::GetWidth, &THeaderSection::SetWidth>("Width");
    m.Method<&THeaderSection::ParentBiDiModeChanged>("ParentBiDiModeChanged");
    m.Method<&THeaderSection::UseRightToLeftAlignment>("UseRightToLeftAlignment");
    m.Method<&THeaderSection::UseRightToLeftReading>("UseRightToLeftReading");
}

void THeaderSectionsClassInfo::Members(TzelMembers<THeaderSectionsClassInfo, THeaderSections>& m) {
    m.Property<&THeaderSections::GetItems, &THeaderSections::SetItems>("Items");
    m.Method<&THeaderSections::Add>("Add");
}

void THeaderControlClassInfo::Members(TzelMembers<THeaderControlClassInfo, THeaderControl>& m) {
    // Passing no setter is what makes Canvas read-only; drawing changes the surface behind it, not
    // the property.
    m.Property<&THeaderControl::GetCanvas>("Canvas");
    m.Property<&THeaderControl::GetDragReorder, &THeaderControl::SetDragReorder>("DragReorder");
    m.Property<&THeaderControl::GetFullDrag, &THeaderControl::SetFullDrag>("FullDrag");
    m.Property<&THeaderControl::GetHotTrack, &THeaderControl::SetHotTrack>("HotTrack");
    m.Property<&THeaderControl::GetImages, &THeaderControl::SetImages>("Images");
    m.Property<&THeaderControl::GetSections, &THeaderControl::SetSections>("Sections");
    m.Property<&THeaderControl::GetStyle, &THeaderControl::SetStyle>("Style");
    m.Event<&THeaderControl::GetOnDrawSection, &THeaderControl::SetOnDrawSection>("OnDrawSection");
    m.Event<&THeaderControl::GetOnSectionClick, &THeaderControl::SetOnSectionClick>("OnSectionClick");
    m.Event<&THeaderControl::GetOnSectionDrag, &THeaderControl::SetOnSectionDrag>("OnSectionDrag");
    m.Event<&THeaderControl::GetOnSectionEndDrag, &THeaderControl::SetOnSectionEndDrag>("OnSectionEndDrag");
    m.Event<&THeaderControl::GetOnSectionResize, &THeaderControl::SetOnSectionResize>("OnSectionResize");
    m.Event<&THeaderControl::GetOnSectionTrack, &THeaderControl::SetOnSectionTrack>("OnSectionTrack");
}
