// The adapter of the ComCtrls animation control. ResHandle (the module of the clip's resource)
// travels as a 4-byte handle by address.
#pragma once

#include "adapters/zelcontrols.h"
#include "platform/comctrls_animate.h"

// The class passes itself to TzelAdapter, so the base template can reach Descriptors and Members
// by static calls. The parent adapter is named in the template arguments and again in ZEL_CLASS,
// and the two are kept the same.
class TAnimateClassInfo : public TzelAdapter<TAnimateClassInfo, TAnimate, TWinControlClassInfo> {
    ZEL_CLASS(TAnimateClassInfo, TWinControlClassInfo)
public:
    // An entry with a tilde, such as ~Align -> publ, restates the visibility of a member that
    // comes from the parent adapters, so Members has no line for it.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "FrameCount r · FrameHeight r · FrameWidth r · Open rw · ResHandle rw · ResId rw · ResName rw · "
            "~Align -> publ · Active rw/publ · ~Anchors -> publ · ~AutoSize -> publ · ~BorderWidth -> publ · "
            "Center rw/publ · ~Color -> publ · CommonAVI rw/publ · ~Constraints -> publ · FileName rw/publ · "
            "~ParentColor -> publ · ~ParentShowHint -> publ · Repetitions rw/publ · ~ShowHint -> publ · "
            "StartFrame rw/publ · StopFrame rw/publ · Timers rw/publ · Transparent rw/publ · ~Visible -> publ",
        .Methods = "Play(FromFrame,ToFrame,Count) · Reset() · Seek(Frame) · Stop()",
        .Events = "OnOpen(Sender)/publ · OnClose(Sender)/publ · OnStart(Sender)/publ · OnStop(Sender)/publ",
    };
    static void Members(TzelMembers<TAnimateClassInfo, TAnimate>& m);
};
