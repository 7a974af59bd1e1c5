/*
 * Binds the animation control's getters, setters and methods to the names by which callers reach
 * them. The bindings go into the member table passed in, and a name has to be spelled here as in
 * the class's descriptor text.
 */
#include "adapters/zelcomctrls_animate.h"

void TAnimateClassInfo::Members(TzelMembers<TAnimateClassInfo, TAnimate>& m) {
    // One template argument means a getter alone, so the three frame figures are read-only, in
    // line with their r marks in Descriptors. Properties with a getter and a setter are marked rw
    // there.
    m.Property<&TAnimate::GetFrameCount>("FrameCount");
    m.Property<&TAnimate::GetFrameHeight>("FrameHeight");
    m.Property<&TAnimate::GetFrameWidth>("FrameWidth");
    m.Property<&TAnimate::GetOpen, &TAnimate::SetOpen>("Open");
    m.Property<&TAnimate::GetResHandle, &TAnimate::SetResHandle>("ResHandle");  // a 4-byte handle by address
    m.Property<&TAnimate::GetResId, &TAnimate::SetResId>("ResId");
    m.Property<&TAnimate::GetResName, &TAnimate::SetResName>("ResName");
    m.Property<&TAnimate::GetActive, &TAnimate::SetActive>("Active");
    m.Property<&TAnimate::GetCenter, &TAnimate::SetCenter>("Center");
    m.Property<&TAnimate::GetCommonAVI, &TAnimate::SetCommonAVI>("CommonAVI");
    m.Property<&TAnimate::GetFileName, &TAnimate::SetFileName>("FileName");
    m.Property<&TAnimate::GetRepetitions, &TAnimate::SetRepetitions>("Repetitions");
    m.Property<&TAnimate::GetStartFrame, &TAnimate::SetStartFrame>("StartFrame");
    m.Property<&TAnimate::GetStopFrame, &TAnimate::SetStopFrame>("StopFrame");
    m.Property<&TAnimate::GetTimers, &TAnimate::SetTimers>("Timers");
    m.Property<&TAnimate::GetTransparent, &TAnimate::SetTransparent>("Transparent");
    // Argument names are not given here; they stand in the descriptor, where Play takes FromFrame,
    // ToFrame and Count in that order.
    m.Method<&TAnimate::Play>("Play");
    m.Method<&TAnimate::Reset>("Reset");
    m.Method<&TAnimate::Seek>("Seek");
    m.Method<&TAnimate::Stop>("Stop");
    m.Event<&TAnimate::GetOnOpen, &TAnimate::SetOnOpen>("OnOpen");
    m.Event<&TAnimate::GetOnClose, &TAnimate::SetOnClose>("OnClose");
    m.Event<&TAnimate::GetOnStart, &TAnimate::SetOnStart>("OnStart");
    m.Event<&TAnimate::GetOnStop, &TAnimate::SetOnStop>("OnStop");
}
