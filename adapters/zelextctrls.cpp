/*
 * Binds the names that the ExtCtrls adapters add to the toolkit's own accessors, then registers
 * the adapters by class name. Each Members function fills a typed table; the accessors are
 * template arguments, so a misspelt one fails to compile, while a misspelt name string does not.
 * Names marked ~ in the descriptors rest on an ancestor's binding, which is why TPanel, TPage,
 * TRadioGroup and TControlBar have no function here. zelextctrls_Initialization puts all fifteen
 * adapters in the registry and has to run before they can be looked up there.
 */
#include "adapters/zelextctrls.h"

#include "core/zelregistry.h"

void TShapeClassInfo::Members(TzelMembers<TShapeClassInfo, TShape>& m) {
    // A getter with a setter makes the name readable and writable, which must agree with rw in the
    // descriptor.
    m.Property<&TShape::GetBrush, &TShape::SetBrush>("Brush");
    m.Property<&TShape::GetPen, &TShape::SetPen>("Pen");
    m.Property<&TShape::GetShape, &TShape::SetShape>("Shape");
    // StyleChanged takes a Sender like an event handler, but it is a method to be called, not a
    // slot to be filled, hence Method and not Event.
    m.Method<&TShape::StyleChanged>("StyleChanged");
}

void TPaintBoxClassInfo::Members(TzelMembers<TPaintBoxClassInfo, TPaintBox>& m) {
    // The descriptor also lists ~Canvas, but that only raises TGraphicControl's property and needs
    // no binding here.
    m.Event<&TPaintBox::GetOnPaint, &TPaintBox::SetOnPaint>("OnPaint");
}

void TImageClassInfo::Members(TzelMembers<TImageClassInfo, TImage>& m) {
    // Without a setter the name is read-only, as the plain r in the descriptor says. It is
    // TImage's own Canvas, not the one the paint box raises from TGraphicControl.
    m.Property<&TImage::GetCanvas>("Canvas");  // the picture's bitmap's canvas, made on first use
    m.Property<&TImage::GetCenter, &TImage::SetCenter>("Center");
    m.Property<&TImage::GetIncrementalDisplay, &TImage::SetIncrementalDisplay>("IncrementalDisplay");
    m.Property<&TImage::GetPicture, &TImage::SetPicture>("Picture");
    m.Property<&TImage::GetStretch, &TImage::SetStretch>("Stretch");
    m.Property<&TImage::GetTransparent, &TImage::SetTransparent>("Transparent");
    m.Event<&TImage::GetOnProgress, &TImage::SetOnProgress>("OnProgress");
}

void TBevelClassInfo::Members(TzelMembers<TBevelClassInfo, TBevel>& m) {
    // TShape binds the name "Shape" too. The two do not clash, since each table belongs to one
    // adapter class.
    m.Property<&TBevel::GetShape, &TBevel::SetShape>("Shape");
    m.Property<&TBevel::GetStyle, &TBevel::SetStyle>("Style");
}

void TTimerClassInfo::Members(TzelMembers<TTimerClassInfo, TTimer>& m) {
    m.Property<&TTimer::GetEnabled, &TTimer::SetEnabled>("Enabled");
    m.Property<&TTimer::GetInterval, &TTimer::SetInterval>("Interval");  // a 4-byte unsigned buffer
    // Installed and given back through SetOnTimer, so the timer starts afresh each time.
    m.Event<&TTimer::GetOnTimer, &TTimer::SetOnTimer>("OnTimer");
}

void TCustomPanelClassInfo::Members(TzelMembers<TCustomPanelClassInfo, TCustomPanel>& m) {
    m.Property<&TCustomPanel::GetAlignment, &TCustomPanel::SetAlignment>("Alignment");
    // The panel's own bevels and border, answered before the windowed control's of the same names.
    m.Property<&TCustomPanel::GetBevelInner, &TCustomPanel::SetBevelInner>("BevelInner");
    m.Property<&TCustomPanel::GetBevelOuter, &TCustomPanel::SetBevelOuter>("BevelOuter");
    m.Property<&TCustomPanel::GetBevelWidth, &TCustomPanel::SetBevelWidth>("BevelWidth");
    m.Property<&TCustomPanel::GetBorderWidth, &TCustomPanel::SetBorderWidth>("BorderWidth");
    // From here on the names have no counterpart in TWinControl's list, unlike the bevel and
    // border width bindings before them.
    m.Property<&TCustomPanel::GetBorderStyle, &TCustomPanel::SetBorderStyle>("BorderStyle");
    m.Property<&TCustomPanel::GetFullRepaint, &TCustomPanel::SetFullRepaint>("FullRepaint");
    m.Property<&TCustomPanel::GetLocked, &TCustomPanel::SetLocked>("Locked");
}

void TNotebookClassInfo::Members(TzelMembers<TNotebookClassInfo, TNotebook>& m) {
    // ActivePage gives the current page by name and PageIndex by number. They are two views of one
    // state, so setting either changes what the other returns.
    m.Property<&TNotebook::GetActivePage, &TNotebook::SetActivePage>("ActivePage");
    m.Property<&TNotebook::GetPageIndex, &TNotebook::SetPageIndex>("PageIndex");
    m.Property<&TNotebook::GetPages, &TNotebook::SetPages>("Pages");
    m.Event<&TNotebook::GetOnPageChanged, &TNotebook::SetOnPageChanged>("OnPageChanged");
}

void THeaderClassInfo::Members(TzelMembers<THeaderClassInfo, THeader>& m) {
    // An indexed property goes through the same call as a plain one: its getter takes the
    // section's index, its setter the index and the new width. The descriptor shows this as
    // SectionWidth[X].
    m.Property<&THeader::GetSectionWidth, &THeader::SetSectionWidth>("SectionWidth");
    m.Property<&THeader::GetAllowResize, &THeader::SetAllowResize>("AllowResize");
    m.Property<&THeader::GetBorderStyle, &THeader::SetBorderStyle>("BorderStyle");
    m.Property<&THeader::GetSections, &THeader::SetSections>("Sections");
    // In the toolkit OnSizing comes repeatedly while a section border is dragged and OnSized once
    // when the drag ends.
    m.Event<&THeader::GetOnSizing, &THeader::SetOnSizing>("OnSizing");
    m.Event<&THeader::GetOnSized, &THeader::SetOnSized>("OnSized");
}

// Bound on the custom class, so TRadioGroup only has to raise the three names. An ItemIndex of -1
// means that no button is chosen.
void TCustomRadioGroupClassInfo::Members(TzelMembers<TCustomRadioGroupClassInfo, TCustomRadioGroup>& m) {
    m.Property<&TCustomRadioGroup::GetColumns, &TCustomRadioGroup::SetColumns>("Columns");
    m.Property<&TCustomRadioGroup::GetItemIndex, &TCustomRadioGroup::SetItemIndex>("ItemIndex");
    m.Property<&TCustomRadioGroup::GetItems, &TCustomRadioGroup::SetItems>("Items");
}

void TSplitterClassInfo::Members(TzelMembers<TSplitterClassInfo, TSplitter>& m) {
    m.Property<&TSplitter::GetAutoSnap, &TSplitter::SetAutoSnap>("AutoSnap");
    m.Property<&TSplitter::GetBeveled, &TSplitter::SetBeveled>("Beveled");
    m.Property<&TSplitter::GetMinSize, &TSplitter::SetMinSize>("MinSize");
    m.Property<&TSplitter::GetResizeStyle, &TSplitter::SetResizeStyle>("ResizeStyle");
    // The splitter's own OnCanResize, beside the control's event of the same name.
    m.Event<&TSplitter::GetOnCanResize, &TSplitter::SetOnCanResize>("OnCanResize");
    m.Event<&TSplitter::GetOnMoved, &TSplitter::SetOnMoved>("OnMoved");
    m.Event<&TSplitter::GetOnPaint, &TSplitter::SetOnPaint>("OnPaint");
}

// These bindings serve TControlBar as well, whose adapter redeclares the properties and events and
// has an empty Members.
void TCustomControlBarClassInfo::Members(TzelMembers<TCustomControlBarClassInfo, TCustomControlBar>& m) {
    m.Property<&TCustomControlBar::GetPicture, &TCustomControlBar::SetPicture>("Picture");
    m.Property<&TCustomControlBar::GetAutoDock, &TCustomControlBar::SetAutoDock>("AutoDock");
    m.Property<&TCustomControlBar::GetAutoDrag, &TCustomControlBar::SetAutoDrag>("AutoDrag");
    m.Property<&TCustomControlBar::GetRowSize, &TCustomControlBar::SetRowSize>("RowSize");
    m.Property<&TCustomControlBar::GetRowSnap, &TCustomControlBar::SetRowSnap>("RowSnap");
    m.Method<&TCustomControlBar::StickControls>("StickControls");
    m.Event<&TCustomControlBar::GetOnBandDrag, &TCustomControlBar::SetOnBandDrag>("OnBandDrag");
    m.Event<&TCustomControlBar::GetOnBandInfo, &TCustomControlBar::SetOnBandInfo>("OnBandInfo");
    m.Event<&TCustomControlBar::GetOnBandMove, &TCustomControlBar::SetOnBandMove>("OnBandMove");
    m.Event<&TCustomControlBar::GetOnBandPaint, &TCustomControlBar::SetOnBandPaint>("OnBandPaint");
    m.Event<&TCustomControlBar::GetOnPaint, &TCustomControlBar::SetOnPaint>("OnPaint");
}

void zelextctrls_Initialization() {
    // The keys are the toolkit's class names, not the adapters': "TPanel" leads to
    // TPanelClassInfo. A new adapter needs a row here as well as its class, or it is never
    // registered. Parents stand ahead of their descendants, as TCustomPanel before TPanel.
    const std::pair<const char*, TClass> Adapters[] = {
        {"TShape", TShapeClassInfo::StaticClass()},
        {"TPaintBox", TPaintBoxClassInfo::StaticClass()},
        {"TImage", TImageClassInfo::StaticClass()},
        {"TBevel", TBevelClassInfo::StaticClass()},
        {"TTimer", TTimerClassInfo::StaticClass()},
        {"TCustomPanel", TCustomPanelClassInfo::StaticClass()},
        {"TPanel", TPanelClassInfo::StaticClass()},
        {"TPage", TPageClassInfo::StaticClass()},
        {"TNotebook", TNotebookClassInfo::StaticClass()},
        {"THeader", THeaderClassInfo::StaticClass()},
        {"TCustomRadioGroup", TCustomRadioGroupClassInfo::StaticClass()},
        {"TRadioGroup", TRadioGroupClassInfo::StaticClass()},
        {"TSplitter", TSplitterClassInfo::StaticClass()},
        {"TCustomControlBar", TCustomControlBarClassInfo::StaticClass()},
        {"TControlBar", TControlBarClassInfo::StaticClass()},
    };
    // The array ends with the function, but the names are string literals and last as long as the
    // program, so a pointer to one stays valid afterwards.
    for (const auto& [Name, Adapter] : Adapters) TzelClassRegistry::RegisterClass(Name, Adapter);
}

// The descriptor strings are made once per adapter class and live with the process.
void zelextctrls_Finalization() {}
