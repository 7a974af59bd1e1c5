// Adapters of the ComCtrls unit's status bars and header controls: the panels and their
// collection, the bar, the sections and their collection, the header control. The collections'
// constructors are described and build nothing (the toolkit's constructors), and the owner-draw
// events hand their rectangle by address, valid while the event runs.
#pragma once

#include "adapters/zelclasses.h"
#include "adapters/zelcontrols.h"
#include "platform/comctrls_header.h"
#include "platform/comctrls_statusbar.h"

// The template arguments name the adapter itself, the toolkit class it wraps and the parent
// adapter. ZEL_CLASS repeats the first and the last, so a change of parent has to be made in both
// lines.
class TStatusPanelClassInfo : public TzelAdapter<TStatusPanelClassInfo, TStatusPanel, TCollectionItemClassInfo> {
    ZEL_CLASS(TStatusPanelClassInfo, TCollectionItemClassInfo)
public:
    // A middle dot parts the entries. In each, rw or r tells whether Members binds a setter beside
    // the getter, publ gives the visibility, and an arrow after the parentheses marks a method
    // with a result. Adjacent literals are joined with nothing between them, so a fragment that is
    // followed by another must end in the separator, as "Style rw/publ · " does before "Text
    // rw/publ".
    static constexpr TzelCompact Descriptors{
        .Properties =
            "Alignment rw/publ · Bevel rw/publ · BiDiMode rw/publ · ParentBiDiMode rw/publ · Style rw/publ · "
            "Text rw/publ · Width rw/publ",
        .Methods = "ParentBiDiModeChanged() · UseRightToLeftAlignment()→ · UseRightToLeftReading()→",
    };
    // Static, so binding needs no adapter object; the parameter type ties the function to this
    // adapter and TStatusPanel.
    static void Members(TzelMembers<TStatusPanelClassInfo, TStatusPanel>& m);
};

// Adapter of the panel list that a status bar hands out through Panels. Its parent is the
// collection adapter, while the panels themselves sit under the collection item adapter.
class TStatusPanelsClassInfo : public TzelAdapter<TStatusPanelsClassInfo, TStatusPanels, TCollectionClassInfo> {
    ZEL_CLASS(TStatusPanelsClassInfo, TCollectionClassInfo)
public:
    // Designated initializers must follow the order in which TzelCompact declares its members, so
    // keep the groups in this sequence when adding one. Create has no matching call in Members.
    static constexpr TzelCompact Descriptors{
        .Properties = "Items[Index] rw",
        .Methods = "Add()→",
        .Constructors = "Create(StatusBar)",
    };
    static void Members(TzelMembers<TStatusPanelsClassInfo, TStatusPanels>& m);
};

// The first adapter here with a window control as its parent, which is where the long run of ~
// entries below comes from.
class TStatusBarClassInfo : public TzelAdapter<TStatusBarClassInfo, TStatusBar, TWinControlClassInfo> {
    ZEL_CLASS(TStatusBarClassInfo, TWinControlClassInfo)
public:
    // A leading ~ marks a name with no call in this adapter's Members: the entry restates the
    // visibility of something inherited. So ~Color -> publ needs no accessor here, while AutoHint
    // rw/publ needs both. Taking the ~ off an entry therefore means adding a binding.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "Canvas r · ~Action -> publ · AutoHint rw/publ · ~Align -> publ · ~Anchors -> publ · ~BiDiMode -> publ · "
            "~BorderWidth -> publ · ~Color -> publ · ~DragCursor -> publ · ~DragKind -> publ · ~DragMode -> publ · "
            "~Enabled -> publ · ~Font -> publ · ~Constraints -> publ · Panels rw/publ · ~ParentBiDiMode -> publ · "
            "~ParentColor -> publ · ~ParentFont -> publ · ~ParentShowHint -> publ · ~PopupMenu -> publ · "
            "~ShowHint -> publ · SimplePanel rw/publ · SimpleText rw/publ · SizeGrip rw/publ · "
            "UseSystemFont rw/publ · ~Visible -> publ",
        .Events =
            "~OnClick -> publ · ~OnContextPopup -> publ · ~OnDblClick -> publ · ~OnDragDrop -> publ · "
            "~OnDragOver -> publ · ~OnEndDock -> publ · ~OnEndDrag -> publ · OnHint(Sender)/publ · "
            "~OnMouseDown -> publ · ~OnMouseMove -> publ · ~OnMouseUp -> publ · "
            "OnDrawPanel(StatusBar,Panel,Rect)/publ · ~OnResize -> publ · ~OnStartDock -> publ · "
            "~OnStartDrag -> publ",
    };
    static void Members(TzelMembers<TStatusBarClassInfo, TStatusBar>& m);
};

class THeaderSectionClassInfo
    : public TzelAdapter<THeaderSectionClassInfo, THeaderSection, TCollectionItemClassInfo> {
    ZEL_CLASS(THeaderSectionClassInfo, TCollectionItemClassInfo)
public:
    // Left and Right are the two entries marked r, and they also lack the publ mark that the
    // writable ones carry.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "Left r · Right r · Alignment rw/publ · AllowClick rw/publ · AutoSize rw/publ · BiDiMode rw/publ · "
            "ImageIndex rw/publ · MaxWidth rw/publ · MinWidth rw/publ · ParentBiDiMode rw/publ · Style rw/publ · "
            "Text rw/publ · Width rw/publ",
        .Methods = "ParentBiDiModeChanged() · UseRightToLeftAlignment()→ · UseRightToLeftReading()→",
    };
    static void Members(TzelMembers<THeaderSectionClassInfo, THeaderSection>& m);
};

class THeaderSectionsClassInfo : public TzelAdapter<THeaderSectionsClassInfo, THeaderSections, TCollectionClassInfo> {
    ZEL_CLASS(THeaderSectionsClassInfo, TCollectionClassInfo)
public:
    // Add lists no parameters: a new section is created first and then filled through its own
    // properties.
    static constexpr TzelCompact Descriptors{
        .Properties = "Items[Index] rw",
        .Methods = "Add()→",
        .Constructors = "Create(HeaderControl)",
    };
    static void Members(TzelMembers<THeaderSectionsClassInfo, THeaderSections>& m);
};

class THeaderControlClassInfo : public TzelAdapter<THeaderControlClassInfo, THeaderControl, TWinControlClassInfo> {
    ZEL_CLASS(THeaderControlClassInfo, TWinControlClassInfo)
public:
    // The parameter names in the event entries follow the order in which a handler gets them.
    // OnSectionClick starts with HeaderControl but OnSectionDrag with Sender, so the first name
    // can't be assumed to be the same across events.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "Canvas r · ~Align -> publ · ~Anchors -> publ · ~BiDiMode -> publ · ~BorderWidth -> publ · "
            "~DragCursor -> publ · ~DragKind -> publ · ~DragMode -> publ · DragReorder rw/publ · ~Enabled -> publ · "
            "~Font -> publ · FullDrag rw/publ · HotTrack rw/publ · Images rw/publ · ~Constraints -> publ · "
            "Sections rw/publ · ~ShowHint -> publ · Style rw/publ · ~ParentBiDiMode -> publ · ~ParentFont -> publ · "
            "~ParentShowHint -> publ · ~PopupMenu -> publ · ~Visible -> publ",
        .Events =
            "~OnContextPopup -> publ · ~OnDragDrop -> publ · ~OnDragOver -> publ · ~OnEndDock -> publ · "
            "~OnEndDrag -> publ · ~OnMouseDown -> publ · ~OnMouseMove -> publ · ~OnMouseUp -> publ · "
            "OnDrawSection(HeaderControl,Section,Rect,Pressed)/publ · ~OnResize -> publ · "
            "OnSectionClick(HeaderControl,Section)/publ · OnSectionDrag(Sender,FromSection,ToSection,AllowDrag)/publ · "
            "OnSectionEndDrag(Sender)/publ · OnSectionResize(HeaderControl,Section)/publ · "
            "OnSectionTrack(HeaderControl,Section,Width,State)/publ · ~OnStartDock -> publ · ~OnStartDrag -> publ",
    };
    static void Members(TzelMembers<THeaderControlClassInfo, THeaderControl>& m);
};
