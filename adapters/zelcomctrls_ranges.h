// Adapters of the ComCtrls controls that keep a value in a range: track bars, progress bars,
// up-down controls and hot-key fields. The up-down's adapter intercepts its own two-parameter
// OnClick (Sender, Button) beside the control's OnClick(Sender); the hot key's sets travel as
// one byte by address.
#pragma once

#include "adapters/zelcontrols.h"
#include "platform/comctrls_hotkey.h"
#include "platform/comctrls_progressbar.h"
#include "platform/comctrls_trackbar.h"
#include "platform/comctrls_updown.h"

// The track bar has no custom class in between: it sits directly on the windowed control, so its
// own properties are published at once and not first protected and then raised.
class TTrackBarClassInfo : public TzelAdapter<TTrackBarClassInfo, TTrackBar, TWinControlClassInfo> {
    ZEL_CLASS(TTrackBarClassInfo, TWinControlClassInfo)
public:
    // Two kinds of entry are mixed in one list. "LineSize rw/publ" introduces a property and needs
    // a binding in Members; "~Align -> publ" only publishes what an ancestor already has. Dropping
    // the "~" by mistake would turn an inherited entry into one that has to be bound here.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Align -> publ · ~Anchors -> publ · ~BorderWidth -> publ · ~Ctl3D -> publ · ~DragCursor -> publ · "
            "~DragKind -> publ · ~DragMode -> publ · ~Enabled -> publ · ~Constraints -> publ · LineSize rw/publ · "
            "Max rw/publ · Min rw/publ · Orientation rw/publ · ~ParentCtl3D -> publ · ~ParentShowHint -> publ · "
            "PageSize rw/publ · ~PopupMenu -> publ · Frequency rw/publ · Position rw/publ · SliderVisible rw/publ · "
            "SelEnd rw/publ · SelStart rw/publ · ~ShowHint -> publ · ~TabOrder -> publ · ~TabStop -> publ · "
            "ThumbLength rw/publ · TickMarks rw/publ · TickStyle rw/publ · ~Visible -> publ",
        .Methods = "SetTick(Value)",
        .Events =
            "~OnContextPopup -> publ · OnChange(Sender)/publ · ~OnDragDrop -> publ · ~OnDragOver -> publ · "
            "~OnEndDock -> publ · ~OnEndDrag -> publ · ~OnEnter -> publ · ~OnExit -> publ · ~OnKeyDown -> publ · "
            "~OnKeyPress -> publ · ~OnKeyUp -> publ · ~OnStartDock -> publ · ~OnStartDrag -> publ",
    };
    // Binds the entries without "~": thirteen properties, SetTick and OnChange.
    static void Members(TzelMembers<TTrackBarClassInfo, TTrackBar>& m);
};

// Built like the track bar, as one adapter that both introduces and publishes. A class derived
// from it would start with everything already published.
class TProgressBarClassInfo : public TzelAdapter<TProgressBarClassInfo, TProgressBar, TWinControlClassInfo> {
    ZEL_CLASS(TProgressBarClassInfo, TWinControlClassInfo)
public:
    // The six own properties are Min, Max, Orientation, Position, Smooth and Step. No event is
    // introduced: all twelve entries are inherited ones, with mouse events but no key events, the
    // reverse of the track bar's choice.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Align -> publ · ~Anchors -> publ · ~BorderWidth -> publ · ~DragCursor -> publ · ~DragKind -> publ · "
            "~DragMode -> publ · ~Enabled -> publ · ~Hint -> publ · ~Constraints -> publ · Min rw/publ · "
            "Max rw/publ · Orientation rw/publ · ~ParentShowHint -> publ · ~PopupMenu -> publ · Position rw/publ · "
            "Smooth rw/publ · Step rw/publ · ~ShowHint -> publ · ~TabOrder -> publ · ~TabStop -> publ · "
            "~Visible -> publ",
        .Methods = "StepIt() · StepBy(Delta)",
        .Events =
            "~OnContextPopup -> publ · ~OnDragDrop -> publ · ~OnDragOver -> publ · ~OnEndDock -> publ · "
            "~OnEndDrag -> publ · ~OnEnter -> publ · ~OnExit -> publ · ~OnMouseDown -> publ · "
            "~OnMouseMove -> publ · ~OnMouseUp -> publ · ~OnStartDock -> publ · ~OnStartDrag -> publ",
    };
    static void Members(TzelMembers<TProgressBarClassInfo, TProgressBar>& m);
};

// The protected half of a pair: this adapter introduces the up-down's properties and events and
// binds them, and TUpDownClassInfo publishes.
class TCustomUpDownClassInfo : public TzelAdapter<TCustomUpDownClassInfo, TCustomUpDown, TWinControlClassInfo> {
    ZEL_CLASS(TCustomUpDownClassInfo, TWinControlClassInfo)
public:
    // All ten properties are protected, so none is published until a descendant takes it up. The
    // events differ in what a handler receives: OnChanging has just AllowChange to answer with,
    // OnChangingEx also tells the NewValue and the Direction.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "AlignButton rw/prot · ArrowKeys rw/prot · Associate rw/prot · Min rw/prot · Max rw/prot · "
            "Increment rw/prot · Orientation rw/prot · Position rw/prot · Thousands rw/prot · Wrap rw/prot",
        .Events =
            "OnChanging(Sender,AllowChange)/prot · OnChangingEx(Sender,AllowChange,NewValue,Direction)/prot · "
            "OnClick(Sender,Button)/prot",
    };
    static void Members(TzelMembers<TCustomUpDownClassInfo, TCustomUpDown>& m);
};

// Adds no accessor. The ten properties of the custom class are all raised to published here,
// together with those picked from the control ancestors.
class TUpDownClassInfo : public TzelAdapter<TUpDownClassInfo, TUpDown, TCustomUpDownClassInfo> {
    ZEL_CLASS(TUpDownClassInfo, TCustomUpDownClassInfo)
public:
    // "~OnClick -> publ" publishes the first OnClick of the list, the control's OnClick(Sender).
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~AlignButton -> publ · ~Anchors -> publ · ~Associate -> publ · ~ArrowKeys -> publ · ~Enabled -> publ · "
            "~Hint -> publ · ~Min -> publ · ~Max -> publ · ~Increment -> publ · ~Constraints -> publ · "
            "~Orientation -> publ · ~ParentShowHint -> publ · ~PopupMenu -> publ · ~Position -> publ · "
            "~ShowHint -> publ · ~TabOrder -> publ · ~TabStop -> publ · ~Thousands -> publ · ~Visible -> publ · "
            "~Wrap -> publ",
        .Events =
            "~OnChanging -> publ · ~OnChangingEx -> publ · ~OnContextPopup -> publ · ~OnClick -> publ · "
            "~OnEnter -> publ · ~OnExit -> publ · ~OnMouseDown -> publ · ~OnMouseMove -> publ · ~OnMouseUp -> publ",
    };
    // Nothing to bind, since both lists consist of "~" entries; the parameter is left unnamed
    // because the body does not use it.
    static void Members(TzelMembers<TUpDownClassInfo, TUpDown>&) {}
};

// Introduces the four hot-key properties as protected. No method or event is added, so the
// descriptor has a property list only.
class TCustomHotKeyClassInfo : public TzelAdapter<TCustomHotKeyClassInfo, TCustomHotKey, TWinControlClassInfo> {
    ZEL_CLASS(TCustomHotKeyClassInfo, TWinControlClassInfo)
public:
    // TabStop passes through two steps: it is set to protected here and raised to published by
    // THotKeyClassInfo. Without the second step it would stay protected in the ready class too.
    static constexpr TzelCompact Descriptors{
        .Properties = "AutoSize rw/prot · InvalidKeys rw/prot · Modifiers rw/prot · HotKey rw/prot · ~TabStop -> prot",
    };
    // Has four calls to make, for AutoSize, InvalidKeys, Modifiers and HotKey.
    static void Members(TzelMembers<TCustomHotKeyClassInfo, TCustomHotKey>& m);
};

// Relies on TCustomHotKeyClassInfo for each accessor and decides only what is published.
class THotKeyClassInfo : public TzelAdapter<THotKeyClassInfo, THotKey, TCustomHotKeyClassInfo> {
    ZEL_CLASS(THotKeyClassInfo, TCustomHotKeyClassInfo)
public:
    // All five entries of the custom class return here as published, TabStop included. The other
    // names come from further up, from the control ancestors, so they cannot be found in the
    // parent's own list.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Anchors -> publ · ~AutoSize -> publ · ~BiDiMode -> publ · ~Constraints -> publ · ~Enabled -> publ · "
            "~Hint -> publ · ~HotKey -> publ · ~InvalidKeys -> publ · ~Modifiers -> publ · ~ParentBiDiMode -> publ · "
            "~ParentShowHint -> publ · ~PopupMenu -> publ · ~ShowHint -> publ · ~TabOrder -> publ · "
            "~TabStop -> publ · ~Visible -> publ",
        .Events =
            "~OnContextPopup -> publ · ~OnEnter -> publ · ~OnExit -> publ · ~OnMouseDown -> publ · "
            "~OnMouseMove -> publ · ~OnMouseUp -> publ",
    };
    // The body stays empty as long as the descriptor holds "~" entries alone.
    static void Members(TzelMembers<THotKeyClassInfo, THotKey>&) {}
};
