// Adapters of the Mask unit: the masked edit, as its custom ancestor and its ready class. The
// custom adapter answers MaxLength, Text and GetTextLen itself (the masked edit's own), before the
// edit and control adapters that describe them too.
#pragma once

#include "adapters/zelstdctrls.h"
#include "platform/mask.h"

// Derives from the plain edit's adapter, so members such as ReadOnly or SelStart need no entry
// here; only what the masked edit adds or answers differently is listed.
class TCustomMaskEditClassInfo
    : public TzelAdapter<TCustomMaskEditClassInfo, TCustomMaskEdit, TCustomEditClassInfo> {
    ZEL_CLASS(TCustomMaskEditClassInfo, TCustomEditClassInfo)
public:
    // The part after the slash is an access level: EditMask, MaskState and MaxLength are "prot"
    // here. The adapter of the ready class lifts EditMask and MaxLength to "publ" but has no entry
    // for MaskState, which therefore keeps its level.
    static constexpr TzelCompact Descriptors{
        .Properties = "EditMask rw/prot · MaskState rw/prot · MaxLength rw/prot · IsMasked r · EditText rw · Text rw",
        .Methods = "ValidateEdit() · GetTextLen()→",
    };
    static void Members(TzelMembers<TCustomMaskEditClassInfo, TCustomMaskEdit>& m);
};

class TMaskEditClassInfo : public TzelAdapter<TMaskEditClassInfo, TMaskEdit, TCustomMaskEditClassInfo> {
    ZEL_CLASS(TMaskEditClassInfo, TCustomMaskEditClassInfo)
public:
    // An entry with a leading tilde adds no member. It names one that an ancestor adapter already
    // describes and gives it a new level: EditMask is "rw/prot" in the base and becomes "publ"
    // here. Renaming a member in an ancestor means renaming it in this list too.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Anchors -> publ · ~AutoSelect -> publ · ~AutoSize -> publ · ~BiDiMode -> publ · "
            "~BorderStyle -> publ · ~CharCase -> publ · ~Color -> publ · ~Constraints -> publ · "
            "~Ctl3D -> publ · ~DragCursor -> publ · ~DragKind -> publ · ~DragMode -> publ · "
            "~Enabled -> publ · ~EditMask -> publ · ~Font -> publ · ~ImeMode -> publ · "
            "~ImeName -> publ · ~MaxLength -> publ · ~ParentBiDiMode -> publ · "
            "~ParentColor -> publ · ~ParentCtl3D -> publ · ~ParentFont -> publ · "
            "~ParentShowHint -> publ · ~PasswordChar -> publ · ~PopupMenu -> publ · "
            "~ReadOnly -> publ · ~ShowHint -> publ · ~TabOrder -> publ · ~TabStop -> publ · "
            "~Text -> publ · ~Visible -> publ",
        .Events =
            "~OnChange -> publ · ~OnClick -> publ · ~OnDblClick -> publ · "
            "~OnDragDrop -> publ · ~OnDragOver -> publ · ~OnEndDock -> publ · ~OnEndDrag -> publ · "
            "~OnEnter -> publ · ~OnExit -> publ · ~OnKeyDown -> publ · ~OnKeyPress -> publ · "
            "~OnKeyUp -> publ · ~OnMouseDown -> publ · ~OnMouseMove -> publ · ~OnMouseUp -> publ · "
            "~OnStartDock -> publ · ~OnStartDrag -> publ",
    };
    // Empty because every entry above only changes the level of an inherited member, leaving
    // nothing new to bind.
    static void Members(TzelMembers<TMaskEditClassInfo, TMaskEdit>&) {}
};

void zelmask_Initialization();
void zelmask_Finalization();
