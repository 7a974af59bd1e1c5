// Dragging and docking driven by the mouse, the drag objects, the drag image list and the dock
// tree.
#include <algorithm>

#include "platform/controls.h"
#include "platform/controls_internal.h"
#include "platform/rtlconsts.h"

using namespace controls_detail;

// The drag in progress. It holds the mouse through the capture of the source's window (its
// parent's for a graphic control) and goes when the button is released or the drag cancelled.
struct TDragSession {
    // The source of the drag, set by BeginDrag. DragForget ends the whole session when this
    // control is forgotten, so the pointer isn't kept past that.
    TControl* Control = nullptr;
    // Null until StartDragging makes or receives the object, so code that can run before the
    // threshold is crossed tests Started first.
    TDragObject* Object = nullptr;
    // True when the start event supplied no object and the session made one. Such an object is
    // deleted with the session; one supplied by a handler is left to whoever made it.
    bool OwnObject = false;
    // False between BeginDrag and the moment the mouse has moved far enough. A session ended in
    // that state fires no drag events at all.
    bool Started = false;
    bool Docking = false;
    TPoint StartPos;
    Integer Threshold = 5;
    HWND CaptureWnd = 0;
    // The control that last got an enter event, or null. When docking it comes from FindDockSite
    // and so is a TWinControl, which the casts in SendDragOver and DragDone rely on.
    TControl* Target = nullptr;
    // Target's latest answer to an enter or move event. DragDone drops only if it is true.
    bool Accepted = false;

    // What targets get as Source: the control when the drag object is our own.
    TObject* Source() const { return OwnObject && !Docking ? static_cast<TObject*>(Control) : Object; }
};

namespace {
// Null when no drag is pending or running. There is one slot, so BeginDrag does nothing while it
// is taken.
TDragSession* ActiveDrag = nullptr;

// With no target the screen point comes back unchanged, so the coordinates handed to Finished
// after a failed drop are screen coordinates.
TPoint TargetPoint(TControl* Target, TPoint Screen) { return Target ? Target->ScreenToClient(Screen) : Screen; }

// The dock site under the point that takes the client: the nearest one up from the control
// there whose site info says it can dock.
TWinControl* FindDockSite(TControl* Client, TPoint Screen) {
    for (TControl* C = FindDragTarget(Screen, false); C; C = C->GetParent()) {
        if (!C->Is<TWinControl>()) continue;
        auto* Site = static_cast<TWinControl*>(C);
        // A control can't dock into itself, and the next test rules out sites inside the client.
        // ManualDock throws for both, as either would make a cycle of parents.
        if (!Site->GetDockSite() || Site == Client) continue;
        if (Client->Is<TWinControl>() && static_cast<TWinControl*>(Client)->ContainsControl(Site)) continue;
        const TPoint O = Site->GetClientOrigin();
        // The defaults offered to the site: a rectangle at its client origin with its width and
        // height, and permission to dock. An OnGetSiteInfo handler can change both. The point is
        // tested against the rectangle afterwards, so a handler that shrinks it narrows where the
        // site catches the drag.
        TRect Influence = Bounds(O.X, O.Y, Site->GetWidth(), Site->GetHeight());
        bool CanDock = true;
        Site->GetSiteInfo(Client, Influence, Screen, CanDock);
        if (CanDock && PtInRect(Influence, Screen)) return Site;
    }
    return nullptr;
}

void SendDragOver(TDragSession& S, TControl* Target, TPoint Screen, TDragState State) {
    const TPoint P = TargetPoint(Target, Screen);
    bool Accept = false;
    if (S.Docking) {
        auto* Dock = static_cast<TDragDockObject*>(S.Object);
        // A dock site accepts unless its handler says no. In a plain drag the answer comes from
        // DragOver, which refuses when no handler is assigned.
        Accept = true;
        static_cast<TWinControl*>(Target)->DockOver(Dock, P.X, P.Y, State, Accept);
    } else {
        Target->DragOver(S.Source(), P.X, P.Y, State, Accept);
    }
    // The answer to a leave event means nothing for the drop, so it isn't recorded.
    if (State != dsDragLeave) S.Accepted = Accept;
}

void DragTo(TDragSession& S, TPoint Screen) {
    TControl* Target = S.Docking ? FindDockSite(S.Control, Screen) : FindDragTarget(Screen, false);
    // On a change of target the old one hears leave before the new one hears enter. Accepted is
    // reset in between, so a yes from the old target can't carry over to the new one or to empty
    // space. Moves within one target send only a move event.
    if (Target != S.Target) {
        if (S.Target) SendDragOver(S, S.Target, Screen, dsDragLeave);
        S.Target = Target;
        S.Accepted = false;
        if (Target) SendDragOver(S, Target, Screen, dsDragEnter);
    } else if (Target) {
        SendDragOver(S, Target, Screen, dsDragMove);
    }
    S.Object->SetDragPos(Screen);
    S.Object->SetDragTarget(S.Target);
    const TPoint P = TargetPoint(S.Target, Screen);
    S.Object->SetDragTargetPos(P);
    if (TDragImageList* Images = S.Object->GetDragImages()) Images->DragMove(Screen.X, Screen.Y);
    // The cursor tells whether the target takes the drop (the source's drag cursor) or not.
    ::SetCursor(CursorHandle(S.Object->GetDragCursor(S.Accepted, P.X, P.Y)));
}

// The drag's images go from the screen and the mouse is free again.
void DragFinished(TDragSession& S) {
    // Before the start there is no drag object to ask for images.
    if (S.Started)
        if (TDragImageList* Images = S.Object->GetDragImages()) Images->EndDrag();
    // Capture that has meanwhile passed to another window is left with that window.
    if (GetCapture() == S.CaptureWnd) ReleaseCapture();
}

// Where the mouse was when the message being handled was posted: queued input runs ahead of the
// cursor the messages report.
TPoint MessagePos() { return GetMessagePos(); }

// Fires the start event, settles which drag object is used, shows its images and runs the first
// DragTo. That call sends the enter event to whatever lies under the mouse at once, without
// waiting for another move.
void StartDragging(TDragSession& S, TPoint Screen) {
    S.Started = true;
    TControl* C = S.Control;
    if (S.Docking) {
        TDragDockObject* Dock = nullptr;
        C->DoStartDock(Dock);
        // The handler gets Dock by reference. If it is still null afterwards, the session makes
        // its own object and owns it.
        S.OwnObject = Dock == nullptr;
        S.Object = Dock ? Dock : new TDragDockObject(C);
    } else {
        TDragObject* Object = nullptr;
        C->DoStartDrag(Object);
        S.OwnObject = Object == nullptr;
        S.Object = Object ? Object : new TDragControlObject(C);
    }
    if (ActiveDrag != &S) return;
    // Window 0 makes the image list take the position as screen coordinates, which DragTo also
    // passes to DragMove.
    if (TDragImageList* Images = S.Object->GetDragImages()) Images->BeginDrag(0, Screen.X, Screen.Y);
    DragTo(S, Screen);
}

// A docked control let go outside any dock site floats where it was dropped, in a new floating
// dock site of its class (FloatingDockSiteClass, else the dock form the Forms unit installs).
// Before any such class is installed there is nothing to float in, and the control stays where
// it was, as a drop refused.
bool FloatsOnDrop(TDragSession& S, TPoint Screen) {
    TControl* C = S.Control;
    if (!C->GetFloatingDockSiteClass() && !DefaultDockFormClass) return false;
    // Left and Top are relative to the parent and must be converted to the screen. Without a
    // parent the bounds are used as they are.
    TPoint Origin = C->GetParent() ? C->GetParent()->ClientToScreen({C->GetLeft(), C->GetTop()}) : C->GetBoundsRect().TopLeft();
    // The control moves by as much as the mouse did, so the point that was grabbed stays under it.
    // With the control at (80, 90), the drag begun at (100, 100) and the drop at (340, 160), it
    // floats at (320, 150).
    Origin.X += Screen.X - S.StartPos.X;
    Origin.Y += Screen.Y - S.StartPos.Y;
    static_cast<TDragDockObject*>(S.Object)->SetFloating(true);
    return C->ManualFloat(Bounds(Origin.X, Origin.Y, C->GetWidth(), C->GetHeight()));
}

// Ends the drag: the drop (when Drop and the target accepted), then the end event at the source.
void DragDone(bool Drop, TPoint Screen) {
    TDragSession* S = ActiveDrag;
    if (!S) return;
    // Cleared before any event is fired: handlers called from here on see Dragging() as false, and
    // an EndDrag from them does nothing.
    ActiveDrag = nullptr;
    try {
        DragFinished(*S);
        RefreshCursor();  // the window under the mouse shows its cursor again
    } catch (...) {
        // The session is already detached from ActiveDrag, so nothing else would delete it or its
        // object if an exception passes through. The same holds for the second handler below.
        if (S->OwnObject) delete S->Object;
        delete S;
        throw;
    }
    // The drag ended before the threshold was crossed. There is no object and no target has heard
    // of it, so no end event is due.
    if (!S->Started) {
        delete S;
        return;
    }
    TControl* Target = S->Target;
    const bool Accepted = Drop && Target && S->Accepted;
    const TPoint P = TargetPoint(Target, Screen);
    try {
        // A target that entered but doesn't get the drop, through cancelling or its own refusal,
        // is told that the drag has left it.
        if (Target && !Accepted) SendDragOver(*S, Target, Screen, dsDragLeave);
        if (S->Docking) {
            if (Accepted) {
                S->Control->ManualDock(static_cast<TWinControl*>(Target), nullptr, alNone);
                S->Object->Finished(Target, P.X, P.Y, true);
            } else if (Drop && !Target && FloatsOnDrop(*S, Screen)) {
                TWinControl* FloatSite = S->Control->GetHostDockSite();
                // The end event gets the point in the coordinates of the new floating site, since
                // that is the target it reports.
                const TPoint At = TargetPoint(FloatSite, Screen);
                S->Object->Finished(FloatSite, At.X, At.Y, true);
            } else {
                S->Object->Finished(nullptr, P.X, P.Y, false);
            }
        } else {
            // The target handles the drop first; Finished then fires the source's end event with
            // that target, or with null when nothing was dropped.
            if (Accepted) Target->DragDrop(S->Source(), P.X, P.Y);
            S->Object->Finished(Accepted ? Target : nullptr, P.X, P.Y, Accepted);
        }
    } catch (...) {
        if (S->OwnObject) delete S->Object;
        delete S;
        throw;
    }
    if (S->OwnObject) delete S->Object;
    delete S;
}
}  // namespace

namespace controls_detail {

// Returns true when the drag has used up the message, false when the window should handle it as
// usual. Only messages for the window that holds the capture concern the drag.
bool DragMouseMessage(TWinControl* Window, TMessage& Message) {
    TDragSession* S = ActiveDrag;
    if (!S || Window->GetWindowHandle() != S->CaptureWnd) return false;
    // Mouse messages carry client coordinates of the window that gets them, while the session
    // works in screen coordinates throughout.
    const TPoint Screen = ::ClientToScreen(S->CaptureWnd, LParamToPoint(Message.LParam));
    switch (Message.Msg) {
        case WM_MOUSEMOVE:
            if (!S->Started) {
                // Both distances must stay below the threshold for the drag to wait. With a
                // threshold of 5, a move of 4 across and 4 down still waits, while 5 in either
                // direction starts it. With 0 the first mouse move starts it.
                if (std::abs(Screen.X - S->StartPos.X) < S->Threshold && std::abs(Screen.Y - S->StartPos.Y) < S->Threshold)
                    return false;
                StartDragging(*S, Screen);
                return true;
            }
            DragTo(*S, Screen);
            return true;
        case WM_LBUTTONUP:
            if (!S->Started) {
                // Released before the drag began: a plain click.
                ActiveDrag = nullptr;
                delete S;
                return false;
            }
            DragDone(true, Screen);
            return true;
        case WM_RBUTTONDOWN:
            // The right button cancels a running drag; before the start it is an ordinary press.
            if (!S->Started) return false;
            DragDone(false, Screen);
            return true;
        default:
            // Once the drag has started, other messages that come here are swallowed so that the
            // window doesn't react to them in mid-drag.
            return S->Started;
    }
}

// Cuts the drag's ties to Control. As the target it is merely dropped, without a leave event. As
// the source it ends the drag with no drop and no end event: images and capture go, and the
// session is deleted.
void DragForget(TControl* Control) {
    TDragSession* S = ActiveDrag;
    if (!S) return;
    if (S->Target == Control) S->Target = nullptr;
    if (S->Control != Control) return;
    ActiveDrag = nullptr;
    DragFinished(*S);
    if (S->OwnObject) delete S->Object;
    delete S;
}

}  // namespace controls_detail

// Finds the window at the point first, then asks it for a control at that place; the window itself
// is the answer when it has none there. Null means that no control's window lies under the point.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled) {
    TWinControl* Window = FindControl(WindowFromPoint(Pos));
    if (!Window) return nullptr;
    if (TControl* C = Window->ControlAtPos(Window->ScreenToClient(Pos), AllowDisabled, false)) return C;
    return Window;
}

// ---------------------------------------------------------------------------------------------
// TControl's side

void TControl::BeginDrag(bool Immediate, Integer Threshold) {
    // Only one drag can exist at a time, and a control being destroyed can't start one.
    if (ActiveDrag || Destroying()) return;
    TWinControl* Window = FWindowed ? static_cast<TWinControl*>(this) : FParent;
    // A graphic control without a parent has no window that could capture the mouse.
    if (!Window) return;
    auto* S = new TDragSession;
    S->Control = this;
    S->Docking = FDragKind == dkDock;
    S->StartPos = MessagePos();
    // A negative threshold asks for the one set in Mouse; zero and above are used as given.
    S->Threshold = Threshold < 0 ? Mouse->GetDragThreshold() : Threshold;
    S->CaptureWnd = Window->GetHandle();
    ActiveDrag = S;
    // If this control holds the mouse already, that capture is given up first, so the SetCapture
    // after it is the one that stands.
    if (GetCaptureControl() == this) controls_detail::SetCaptureControl(nullptr);
    SetCapture(S->CaptureWnd);
    // An immediate drag skips the threshold. Otherwise DragMouseMessage starts it when the mouse
    // has moved far enough.
    if (Immediate) StartDragging(*S, S->StartPos);
}

// True from BeginDrag on, so also while the drag still waits for the threshold.
bool TControl::Dragging() const { return ActiveDrag && ActiveDrag->Control == this; }

void TControl::EndDrag(bool Drop) {
    if (Dragging()) DragDone(Drop, MessagePos());
}

void TControl::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
    // With a handler the answer starts as yes and the handler may turn it off. Without one the
    // control takes no drops.
    Accept = FOnDragOver.Assigned();
    Fire(FOnDragOver, this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, Integer X, Integer Y) { Fire(FOnDragDrop, this, Source, X, Y); }
// The handler may put its own drag object into the reference. If it leaves null, StartDragging
// creates a TDragControlObject.
void TControl::DoStartDrag(TDragObject*& DragObject) { Fire(FOnStartDrag, this, DragObject); }
void TControl::DoEndDrag(TObject* Target, Integer X, Integer Y) { Fire(FOnEndDrag, this, Target, X, Y); }
void TControl::DoStartDock(TDragDockObject*& DragObject) { Fire(FOnStartDock, this, DragObject); }
void TControl::DoEndDock(TObject* Target, Integer X, Integer Y) { Fire(FOnEndDock, this, Target, X, Y); }

void TControl::CMDrag(TMessage&) {}

void TWinControl::DragDrop(TObject* Source, Integer X, Integer Y) { TControl::DragDrop(Source, X, Y); }

// ---------------------------------------------------------------------------------------------
// Docking

bool TControl::GetFloating() const { return FFloating; }

// ManualFloat casts what this class creates to TWinControl, so other classes are turned away here.
// Null is allowed and falls back to DefaultDockFormClass.
void TControl::SetFloatingDockSiteClass(TClass Value) {
    if (Value && !Value->InheritsFrom(TWinControl::StaticClass()))
        throw EInvalidOperation(Fmt(rtl::SNotWinControlClass, {Value->ClassName()}));
    FFloatingDockSiteClass = Value;
}

// The field isn't written here: ManualDock and ManualFloat do it, along with the parent, the
// client lists and the dock manager. If the old site's OnUnDock refuses, the control stays where
// it is. Null makes the control float at its present client origin with its present size.
void TControl::SetHostDockSite(TWinControl* Value) {
    if (Value == FHostDockSite) return;
    if (Value)
        ManualDock(Value, nullptr, alNone);
    else
        ManualFloat(Bounds(GetClientOrigin().X, GetClientOrigin().Y, FWidth, FHeight));
}

// Allowed unless a handler objects. ManualDock asks before it changes anything, so a refusal
// leaves the docking intact.
bool TWinControl::DoUnDock(TWinControl* NewTarget, TControl* Client) {
    bool Allow = true;
    Fire(FOnUnDock, this, Client, NewTarget, Allow);
    return Allow;
}

// The caller sets the defaults; without a handler they stand as passed.
void TWinControl::GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock) {
    Fire(FOnGetSiteInfo, this, Client, InfluenceRect, MousePos, CanDock);
}

void TWinControl::DockOver(TDragDockObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
    if (FDockManager && Source) {
        TRect R = Source->GetDockRect();
        // With no drop control and alClient, TDockTree answers with the site's whole client area.
        // The rectangle is stored before the event fires, so the handler finds it filled in.
        FDockManager->PositionDockRect(Source->GetControl(), nullptr, alClient, R);
        Source->SetDockRect(R);
    }
    Fire(FOnDockOver, this, Source, X, Y, State, Accept);
}

void TWinControl::DockDrop(TDragDockObject* Source, Integer X, Integer Y) {
    Fire(FOnDockDrop, this, Source, X, Y);
}

TDockTree* TWinControl::CreateDockManager() { return new TDockTree(this); }

void TWinControl::SetDockSite(bool Value) {
    if (FDockSite == Value) return;
    FDockSite = Value;
    // A manager needs both DockSite and UseDockManager. Whichever is switched on last creates it;
    // switching either off keeps the existing one, which is used again later.
    if (Value && FUseDockManager && !FDockManager) SetDockManager(CreateDockManager());
}

void TWinControl::SetUseDockManager(bool Value) {
    if (FUseDockManager == Value) return;
    FUseDockManager = Value;
    if (Value && FDockSite && !FDockManager) SetDockManager(CreateDockManager());
}

TControl* TWinControl::GetDockClients(Integer Index) const {
    // The check must come before the cast below, where a negative index would turn into a huge
    // one.
    if (Index < 0 || Index >= GetDockClientCount())
        throw EListError(Fmt(rtl::SControlIndexError, {IntToStr(Index), NameOf(this), IntToStr(GetDockClientCount())}));
    return FDockClients[static_cast<std::size_t>(Index)];
}

Integer TWinControl::GetVisibleDockClientCount() const {
    return static_cast<Integer>(std::count_if(FDockClients.begin(), FDockClients.end(), [](TControl* C) { return C->GetVisible(); }));
}

void TWinControl::CMDockClient(TMessage&) {}

// Moves the control from its present dock site to another, or to none when NewDockSite is null.
// The old site is asked and cleared first, then the new one gets the control. Returns false if the
// control is being destroyed or the old site refuses.
bool TControl::ManualDock(TWinControl* NewDockSite, TControl* DropControl, TAlign ControlSide) {
    if (Destroying()) return false;
    // Docking again where the control already is changes nothing, whatever DropControl and
    // ControlSide say.
    if (NewDockSite == FHostDockSite && NewDockSite) return true;
    if (NewDockSite && (NewDockSite == this || (FWindowed && static_cast<TWinControl*>(this)->ContainsControl(NewDockSite))))
        throw EInvalidOperation(Fmt(rtl::SControlParentCycle, {NameOf(this), NameOf(NewDockSite)}));
    if (FHostDockSite) {
        TWinControl* Old = FHostDockSite;
        if (!Old->DoUnDock(NewDockSite, this)) return false;
        // The client list, the manager's zone and FHostDockSite describe the same docking and are
        // cleared together. The old manager closes the gap as it removes the zone.
        Old->FDockClients.erase(std::remove(Old->FDockClients.begin(), Old->FDockClients.end(), this), Old->FDockClients.end());
        if (Old->FDockManager) Old->FDockManager->RemoveControl(this);
        FHostDockSite = nullptr;
    }
    // With no new site the control loses its parent and counts as floating. ManualFloat takes this
    // way when it has no site class to create.
    if (!NewDockSite) {
        SetParent(nullptr);
        FFloating = true;
        return true;
    }
    // This object lives on the stack for the length of the call, so an OnDockDrop handler must not
    // keep a pointer to it.
    TDragDockObject Dock(this);
    Dock.FDropAlign = ControlSide;
    Dock.FDropOnControl = DropControl;
    const TPoint O = NewDockSite->GetClientOrigin();
    Dock.FDockRect = Bounds(O.X, O.Y, FWidth, FHeight);
    FFloating = false;
    // The parent must be set before the manager inserts the control: InsertControl lays out the
    // site at once and sets bounds that are relative to that parent.
    SetParent(NewDockSite);
    FHostDockSite = NewDockSite;
    NewDockSite->FDockClients.push_back(this);
    // A manager decides the place itself and needs a side, so alNone becomes alLeft. Without a
    // manager the side becomes the control's Align, and alNone leaves Align as it was.
    if (NewDockSite->FUseDockManager && NewDockSite->FDockManager)
        NewDockSite->FDockManager->InsertControl(this, ControlSide == alNone ? alLeft : ControlSide, DropControl);
    else if (ControlSide != alNone)
        SetAlign(ControlSide);
    // The event comes last, when the control already has its new parent and place.
    NewDockSite->DockDrop(&Dock, 0, 0);
    return true;
}

bool TControl::ManualFloat(const TRect& ScreenPos) {
    if (Destroying()) return false;
    TClass SiteClass = FFloatingDockSiteClass ? FFloatingDockSiteClass : DefaultDockFormClass;
    // The class is checked again because DefaultDockFormClass doesn't pass through
    // SetFloatingDockSiteClass.
    if (SiteClass && SiteClass->InheritsFrom(TWinControl::StaticClass()) && SiteClass->CanCreateComponent()) {
        auto* Site = static_cast<TWinControl*>(SiteClass->CreateComponent(nullptr));
        // The site holds the control in its client area: its frame lies around that.
        Site->SetBounds(ScreenPos.Left, ScreenPos.Top, ScreenPos.Width(), ScreenPos.Height());
        Site->SetClientWidth(ScreenPos.Width());
        Site->SetClientHeight(ScreenPos.Height());
        Site->SetDockSite(true);
        // The control can be refused by its old site's OnUnDock. The new site would then stand
        // empty on the screen, so it is freed.
        if (!ManualDock(Site, nullptr, alClient)) {
            Site->Free();
            return false;
        }
        // ManualDock cleared the flag because the control now has a host; a control in a floating
        // site still counts as floating.
        FFloating = true;
        return true;
    }
    // No dock form yet: the control floats in a window of its own.
    if (!ManualDock(nullptr, nullptr, alNone)) return false;
    // The alignment the control had in its old site is dropped before its screen bounds are set.
    SetAlign(alNone);
    SetBounds(ScreenPos.Left, ScreenPos.Top, ScreenPos.Width(), ScreenPos.Height());
    if (FWindowed && FVisible) static_cast<TWinControl*>(this)->HandleNeeded();
    return true;
}

void TControl::Dock(TWinControl* NewDockSite, const TRect& ARect) {
    ManualDock(NewDockSite, nullptr, alNone);
    // Set after docking, so ARect is in the coordinates of the new parent and replaces the bounds
    // that docking gave.
    SetBounds(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
}

// Puts this control in Control's place and docks Control at NewDockSite. The order matters: this
// control takes over the zone while Control still holds it, so the layout around it stays as it
// is.
bool TControl::ReplaceDockedControl(TControl* Control, TWinControl* NewDockSite, TControl* DropControl,
                                    TAlign ControlSide) {
    if (!Control || Control == this) return false;
    TWinControl* Site = Control->FHostDockSite;
    if (!Site) return false;
    // While this is set, TDockTree::InsertControl hands Control's zone over instead of splitting
    // it. When Control is undocked afterwards, it has no zone left and RemoveControl does nothing.
    // It is reset even when the docking was refused.
    if (Site->FDockManager) Site->FDockManager->SetReplacingControl(Control);
    const bool Docked = ManualDock(Site, Control, alClient);
    if (Site->FDockManager) Site->FDockManager->SetReplacingControl(nullptr);
    if (!Docked) return false;
    return Control->ManualDock(NewDockSite, DropControl, ControlSide);
}

// ---------------------------------------------------------------------------------------------
// Drag objects

TDragObject::~TDragObject() = default;

void TDragObject::Assign(TDragObject* Source) {
    if (!Source) return;
    FCancelling = Source->FCancelling;
    FDragHandle = Source->FDragHandle;
    FDragPos = Source->FDragPos;
    FDragTargetPos = Source->FDragTargetPos;
    FDragTarget.Set(Source->FDragTarget.Get());
    FMouseDeltaX = Source->FMouseDeltaX;
    FMouseDeltaY = Source->FMouseDeltaY;
}

String TDragObject::GetName() { return ClassName(); }

void TDragObject::HideDragImage() {
    if (TDragImageList* Images = GetDragImages()) Images->HideDragImage();
}

void TDragObject::ShowDragImage() {
    if (TDragImageList* Images = GetDragImages()) Images->ShowDragImage();
}

// The base class goes by acceptance alone; the position is there for classes that override this.
TCursor TDragObject::GetDragCursor(bool Accepted, Integer, Integer) { return Accepted ? crDrag : crNoDrop; }

TBaseDragControlObject::TBaseDragControlObject(TControl* AControl) { FControl.Set(AControl); }

void TBaseDragControlObject::Assign(TDragObject* Source) {
    TDragObject::Assign(Source);
    // A source of another kind carries no control, so the present one is kept.
    if (Source && Source->Is<TBaseDragControlObject>()) FControl.Set(static_cast<TBaseDragControlObject*>(Source)->GetControl());
}

TDragImageList* TBaseDragControlObject::GetDragImages() {
    TControl* C = FControl.Get();
    // Null is a normal answer, for a control that is gone or whose style doesn't ask for a drag
    // image, so callers test it each time.
    return C && C->FControlStyle.Contains(csDisplayDragImage) ? C->GetDragImages() : nullptr;
}

void TBaseDragControlObject::EndDrag(TObject* Target, Integer X, Integer Y) {
    if (TControl* C = FControl.Get()) C->DoEndDrag(Target, X, Y);
}

TCursor TDragControlObject::GetDragCursor(bool Accepted, Integer X, Integer Y) {
    // The control's own drag cursor is for an accepting target; a refusal falls through to the
    // base class and its no-drop cursor.
    return Accepted && GetControl() ? GetControl()->GetDragCursor() : TDragObject::GetDragCursor(Accepted, X, Y);
}

void TDragControlObject::Finished(TObject* Target, Integer X, Integer Y, bool) { EndDrag(Target, X, Y); }

TDragDockObject::TDragDockObject(TControl* AControl) : TBaseDragControlObject(AControl), FBrush(new TBrush()) {}

TDragDockObject::~TDragDockObject() { delete FBrush; }

void TDragDockObject::Assign(TDragObject* Source) {
    TBaseDragControlObject::Assign(Source);
    if (Source && Source->Is<TDragDockObject>()) {
        auto* D = static_cast<TDragDockObject*>(Source);
        // The brush is copied by content, not by pointer, because each object deletes its own
        // brush.
        FBrush->Assign(D->FBrush);
        FDockRect = D->FDockRect;
        FDropAlign = D->FDropAlign;
        FDropOnControl = D->FDropOnControl;
        FFloating = D->FFloating;
    }
}

void TDragDockObject::Finished(TObject* Target, Integer X, Integer Y, bool) {
    // The control may have gone before the drag ended; then there is nobody to tell.
    if (TControl* C = GetControl()) C->DoEndDock(Target, X, Y);
}

// ---------------------------------------------------------------------------------------------
// TDragImageList

namespace {
// The list whose picture the screen shows: the window system holds one drag image.
const TDragImageList* ScreenImageList = nullptr;

// Image Index of the list as a picture with alpha: transparent where the mask is white.
TSurface* DragPicture(TDragImageList& List, Integer Index) {
    const Integer W = List.GetWidth(), H = List.GetHeight();
    const TSurface* Image = BitmapSurface(List.GetImageBitmap());
    const TSurface* Mask = List.GetMasked() ? BitmapSurface(List.GetMaskBitmap()) : nullptr;
    // The caller gets this surface and must free it, as UpdateScreenImage does.
    TSurface* Picture = CreateSurface(W, H);
    for (Integer Y = 0; Y < H; ++Y) {
        // The images lie side by side in one wide bitmap of 32-bit pixels. With a width of 16,
        // image 2 begins at pixel 32 of each row; the mask is laid out the same way.
        const auto* From = reinterpret_cast<const Cardinal*>(SurfaceRow(Image, Y)) + Index * W;
        const auto* MaskRow = Mask ? reinterpret_cast<const Cardinal*>(SurfaceRow(Mask, Y)) + Index * W : nullptr;
        auto* To = reinterpret_cast<Cardinal*>(SurfaceRow(Picture, Y));
        // A white mask pixel, its top byte ignored, gives 0, which is fully transparent. Other
        // pixels keep their colour and become opaque: 0x00336699 turns into 0xFF336699. Without a
        // mask the whole image is opaque.
        for (Integer X = 0; X < W; ++X)
            To[X] = MaskRow && (MaskRow[X] & 0xFFFFFF) == 0xFFFFFF ? 0 : From[X] | 0xFF000000;
    }
    SurfaceChanged(Picture);
    return Picture;
}
}  // namespace

TDragImageList::~TDragImageList() {
    // Only the list whose picture is showing may take it down; another list's image is left alone.
    if (ScreenImageList == this) {
        ScreenImageList = nullptr;
        SetScreenDragImage(nullptr, {});
    }
}

TPoint TDragImageList::DragScreenPos() const {
    // The position is relative to FDragWindow while that window exists, otherwise it is taken as a
    // screen point.
    return FDragWindow && IsWindow(FDragWindow) ? ::ClientToScreen(FDragWindow, FDragPos) : FDragPos;
}

// Brings the screen in line with the list's state; the methods below change the fields and then
// call this. The picture shows only if a drag is on, it isn't hidden and the index lies within the
// list, so an empty list shows none.
void TDragImageList::UpdateScreenImage() {
    if (FDragging && FDragImageShown && FDragIndex < GetCount()) {
        TSurface* Picture = DragPicture(*this, FDragIndex);
        SetScreenDragImage(Picture, FDragHotspot);
        FreeSurface(Picture);
        MoveScreenDragImage(DragScreenPos());
        ScreenImageList = this;
    } else if (ScreenImageList == this) {
        ScreenImageList = nullptr;
        SetScreenDragImage(nullptr, {});
    }
}

bool TDragImageList::BeginDrag(HWND Window, Integer X, Integer Y) {
    // A second drag can't begin until EndDrag, and a window handle that is no longer valid is
    // refused.
    if (FDragging || (Window && !IsWindow(Window))) return false;
    FDragging = true;
    FDragWindow = Window;
    FDragPos = {X, Y};
    FDragImageShown = true;
    UpdateScreenImage();
    return true;
}

// Ties the position to another window and shows the image again. It doesn't begin a drag, so
// without BeginDrag nothing appears.
bool TDragImageList::DragLock(HWND Window, Integer XPos, Integer YPos) {
    if (Window && !IsWindow(Window)) return false;
    FDragWindow = Window;
    FDragPos = {XPos, YPos};
    FDragImageShown = true;
    UpdateScreenImage();
    return true;
}

bool TDragImageList::DragMove(Integer X, Integer Y) {
    if (!FDragging) return false;
    // The position is recorded even while the image is hidden, so showing it again puts it where
    // the mouse is by then.
    FDragPos = {X, Y};
    if (ScreenImageList == this) MoveScreenDragImage(DragScreenPos());
    return true;
}

void TDragImageList::DragUnlock() {
    FDragImageShown = false;
    UpdateScreenImage();
}

bool TDragImageList::EndDrag() {
    if (!FDragging) return false;
    FDragging = false;
    FDragImageShown = false;
    FDragWindow = 0;
    UpdateScreenImage();
    return true;
}

void TDragImageList::HideDragImage() {
    FDragImageShown = false;
    UpdateScreenImage();
}

void TDragImageList::ShowDragImage() {
    // Outside a drag this leaves the image hidden, so a later BeginDrag starts from a clear state.
    FDragImageShown = FDragging;
    UpdateScreenImage();
}

bool TDragImageList::SetDragImage(Integer Index, Integer HotSpotX, Integer HotSpotY) {
    if (Index < 0 || Index >= GetCount()) return false;
    FDragIndex = Index;
    FDragHotspot = {HotSpotX, HotSpotY};
    // A change of image or hotspot during a drag is drawn at once; otherwise it waits until the
    // image is next shown.
    if (ScreenImageList == this) UpdateScreenImage();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Dock zones and the dock tree

TDockZone::TDockZone(TDockTree* Tree) : FTree(Tree) {}

TDockZone::~TDockZone() {
    // Each zone owns its children, so deleting one deletes the subtree. Code that moves children
    // elsewhere must empty the old list first.
    for (TDockZone* Z : FChildZones) delete Z;
}

// Start of the zone along the axis its parent divides; GetLimitSize gives the length on that axis.
// For bounds of left 50, top 100, right 350, bottom 300, a horizontal parent gives 100 and 200, a
// vertical one 50 and 300. The top zone has no parent and gives 0 for both.
Integer TDockZone::GetLimitBegin() const noexcept {
    if (!FParentZone) return 0;
    return FParentZone->FOrientation == doHorizontal ? FBounds.Top : FBounds.Left;
}

Integer TDockZone::GetLimitSize() const noexcept {
    if (!FParentZone) return 0;
    return FParentZone->FOrientation == doHorizontal ? FBounds.Height() : FBounds.Width();
}

// Tidies the tree after a control has gone: empty zones are deleted, and a zone left with one
// child takes over that child's content. If A stands beside a stack of B and C and B goes, the
// stack shrinks to a plain zone for C.
void TDockZone::ResetChildren() {
    // Children come first, so that a zone which becomes empty in this pass is seen as empty by its
    // parent.
    for (TDockZone* Z : FChildZones) Z->ResetChildren();
    auto Empty = [](TDockZone* Z) {
        if (Z->FChildControl || !Z->FChildZones.empty()) return false;
        delete Z;
        return true;
    };
    FChildZones.erase(std::remove_if(FChildZones.begin(), FChildZones.end(), Empty), FChildZones.end());
    if (FChildZones.size() == 1 && !FChildControl) {
        // Kept in a variable because the next line overwrites the list that holds this pointer.
        TDockZone* Only = FChildZones.front();
        FChildZones = std::move(Only->FChildZones);
        FChildControl = Only->FChildControl;
        FOrientation = Only->FOrientation;
        for (TDockZone* Z : FChildZones) Z->FParentZone = this;
        // The children belong to this zone now. The list must be empty before the delete, or the
        // destructor would delete them too.
        Only->FChildZones.clear();
        delete Only;
    }
}

// Passes the zone's bounds down: a zone with a control sizes it, and children share the space
// equally. Bounds are in the site's client coordinates.
void TDockZone::Update() {
    if (FChildControl) FChildControl->SetBounds(FBounds.Left, FBounds.Top, FBounds.Width(), FBounds.Height());
    const auto N = static_cast<Integer>(FChildZones.size());
    for (Integer I = 0; I < N; ++I) {
        TDockZone* Z = FChildZones[static_cast<std::size_t>(I)];
        if (FOrientation == doHorizontal) {
            // Multiplying before dividing spreads the rounding and makes each edge the start of
            // the next zone. A height of 100 for three zones gives 0 to 33, 33 to 66 and 66 to
            // 100, with no gap and nothing left over.
            const Integer Top = FBounds.Top + FBounds.Height() * I / N;
            const Integer Bottom = FBounds.Top + FBounds.Height() * (I + 1) / N;
            Z->FBounds = {FBounds.Left, Top, FBounds.Right, Bottom};
        } else {
            const Integer Left = FBounds.Left + FBounds.Width() * I / N;
            const Integer Right = FBounds.Left + FBounds.Width() * (I + 1) / N;
            Z->FBounds = {Left, FBounds.Top, Right, FBounds.Bottom};
        }
        Z->Update();
    }
}

namespace {
// Puts Zone at Pos of the list (by rotation, which also keeps GCC's flow analysis quiet).
void InsertZone(std::vector<TDockZone*>& Zones, std::size_t Pos, TDockZone* Zone) {
    Zones.push_back(Zone);
    // Moves the zone just appended to its place: Z put at position 1 of A, B, C makes A, B, C, Z
    // and then A, Z, B, C. Pos may equal the old size, which leaves Z at the end.
    std::rotate(Zones.begin() + static_cast<std::ptrdiff_t>(Pos), Zones.end() - 1, Zones.end());
}
}  // namespace

// The top zone exists as long as the tree. Inserting and removing change its content but not the
// object itself.
TDockTree::TDockTree(TWinControl* DockSite) : FTopZone(new TDockZone(this)) { FDockSite.Set(DockSite); }

TDockTree::~TDockTree() { delete FTopZone; }

void TDockTree::EndUpdate() {
    // The layout is held back until the outermost update ends, then done once. A call without a
    // matching begin is ignored.
    if (FUpdateCount > 0 && --FUpdateCount == 0) ResetBounds(true);
}

TDockZone* TDockTree::FindZone(TDockZone* Zone, TControl* Control) const {
    if (Zone->FChildControl == Control) return Zone;
    for (TDockZone* Z : Zone->FChildZones)
        if (TDockZone* Found = FindZone(Z, Control)) return Found;
    return nullptr;
}

// Null is screened out here because zones that only hold other zones have a null control and would
// match it.
TDockZone* TDockTree::FindControlZone(TControl* Control) const { return Control ? FindZone(FTopZone, Control) : nullptr; }

void TDockTree::GetControlBounds(TControl* Control, TRect& CtlBounds) {
    // CtlBounds keeps its value when the control isn't in the tree.
    if (TDockZone* Z = FindControlZone(Control)) CtlBounds = Z->FBounds;
}

// A new zone beside DropCtl's (or the whole site's content) on the InsertAt side: side by side
// for alLeft and alRight, one above the other for alTop and alBottom.
void TDockTree::InsertControl(TControl* Control, TAlign InsertAt, TControl* DropCtl) {
    if (!Control || FindControlZone(Control)) return;
    // The control takes over the zone of the one being replaced, with its place and size. The old
    // control stays docked for now but has no zone any more.
    if (FReplacingControl && DropCtl == FReplacingControl) {
        if (TDockZone* Z = FindControlZone(DropCtl)) {
            Z->FChildControl = Control;
            ResetBounds(true);
            return;
        }
    }
    // Sides other than alTop and alBottom, alClient included, divide the space side by side; those
    // other than alLeft and alTop put the new zone after the old.
    const TDockOrientation Orientation = InsertAt == alTop || InsertAt == alBottom ? doHorizontal : doVertical;
    const bool Before = InsertAt == alLeft || InsertAt == alTop;
    auto* Zone = new TDockZone(this);
    Zone->FChildControl = Control;
    // A null or unknown DropCtl means the whole content of the site.
    TDockZone* Beside = FindControlZone(DropCtl);
    if (!Beside) Beside = FTopZone;
    // The first control in an empty tree becomes the top zone's single child and fixes its
    // orientation for now.
    if (Beside == FTopZone && FTopZone->FChildZones.empty() && !FTopZone->FChildControl) {
        Zone->FParentZone = FTopZone;
        FTopZone->FOrientation = Orientation;
        FTopZone->FChildZones.push_back(Zone);
    } else {
        TDockZone* Parent = Beside == FTopZone ? nullptr : Beside->FParentZone;
        // A parent that already divides in the wanted direction takes the new zone as one more
        // child. With A and B side by side, C to the right of A gives A, C, B in thirds, without
        // nesting.
        if (Parent && Parent->FOrientation == Orientation) {
            auto It = std::find(Parent->FChildZones.begin(), Parent->FChildZones.end(), Beside);
            Zone->FParentZone = Parent;
            const auto Pos = static_cast<std::size_t>(It - Parent->FChildZones.begin()) + (Before ? 0 : 1);
            InsertZone(Parent->FChildZones, Pos, Zone);
        } else if (!Parent && Beside->FOrientation == Orientation && !Beside->FChildControl) {
            // Next to the whole site in its present direction, the new zone goes to one end of the
            // top zone's list.
            Zone->FParentZone = Beside;
            InsertZone(Beside->FChildZones, Before ? 0 : Beside->FChildZones.size(), Zone);
        } else {
            // Beside becomes a zone of two: its old content and the new one.
            auto* Old = new TDockZone(this);
            Old->FChildControl = Beside->FChildControl;
            Old->FChildZones = std::move(Beside->FChildZones);
            Old->FOrientation = Beside->FOrientation;
            // The children moved with the list but still point to Beside, so their parent must be
            // corrected.
            for (TDockZone* Z : Old->FChildZones) Z->FParentZone = Old;
            Old->FParentZone = Beside;
            Zone->FParentZone = Beside;
            Beside->FChildControl = nullptr;
            Beside->FChildZones.clear();
            Beside->FOrientation = Orientation;
            // Beside itself is kept, so its parent's list needs no change. With A and B side by
            // side, C below B turns B's zone into a stack of B and C, still the right half.
            Beside->FChildZones.push_back(Before ? Zone : Old);
            Beside->FChildZones.push_back(Before ? Old : Zone);
        }
    }
    ResetBounds(true);
}

void TDockTree::RemoveControl(TControl* Control) {
    TDockZone* Z = FindControlZone(Control);
    if (!Z) return;
    Z->FChildControl = nullptr;
    // Starts at the top because emptying one zone can make those above it collapse as well.
    FTopZone->ResetChildren();
    ResetBounds(true);
}

// Lays out the whole tree in the site's client area less what AdjustClientRect takes off. It does
// nothing during an update or once the site is gone.
void TDockTree::ResetBounds(bool) {
    TWinControl* Site = FDockSite.Get();
    if (FUpdateCount > 0 || !Site) return;
    TRect R = Site->GetClientRect();
    Site->AdjustClientRect(R);
    FTopZone->FBounds = R;
    // Sizing the controls one by one would otherwise make the site realign in between. The count
    // must be balanced on an exception too, or the site would stay without alignment.
    Site->DisableAlign();
    try {
        FTopZone->Update();
    } catch (...) {
        Site->EnableAlign();
        throw;
    }
    Site->EnableAlign();
}

// Works out where a control would land: half of DropCtl's zone, or of the client area if it has
// none, on the given side. Other alignments keep the whole. For a client area of 200 by 100,
// alRight leaves 100 to 200 across.
void TDockTree::PositionDockRect(TControl*, TControl* DropCtl, TAlign DropAlign, TRect& DockRect) {
    TWinControl* Site = FDockSite.Get();
    if (!Site) return;
    TRect R = Site->GetClientRect();
    if (TDockZone* Z = FindControlZone(DropCtl)) R = Z->FBounds;
    switch (DropAlign) {
        case alLeft: R.Right = R.Left + R.Width() / 2; break;
        case alRight: R.Left = R.Left + R.Width() / 2; break;
        case alTop: R.Bottom = R.Top + R.Height() / 2; break;
        case alBottom: R.Top = R.Top + R.Height() / 2; break;
        default: break;
    }
    // Zones are in client coordinates, but the dock rectangle is shown on the screen. With the
    // client origin at (300, 400), the right half from the example covers 400 to 500 across and
    // 400 to 500 down.
    const TPoint O = Site->GetClientOrigin();
    DockRect = OffsetRect(R, O.X, O.Y);
}

// A line in the shadow colour between neighbouring zones.
void TDockTree::PaintSite(HDC DC) {
    // The lambda gets itself as Self because it has no name of its own to call for the nested
    // zones.
    auto Paint = [&](auto& Self, TDockZone* Zone) -> void {
        // Begins at the second zone: the line is one pixel at the leading edge of each zone after
        // the first, so three zones get two lines and the outer edges none.
        for (std::size_t I = 1; I < Zone->FChildZones.size(); ++I) {
            const TRect B = Zone->FChildZones[I]->FBounds;
            const TRect Line = Zone->FOrientation == doHorizontal ? TRect{B.Left, B.Top, B.Right, B.Top + 1}
                                                                   : TRect{B.Left, B.Top, B.Left + 1, B.Bottom};
            FillRect(DC, Line, GetSysColorBrush(COLOR_BTNSHADOW));
        }
        for (TDockZone* Z : Zone->FChildZones) Self(Self, Z);
    };
    Paint(Paint, FTopZone);
}
