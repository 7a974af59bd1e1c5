/*
 * Binds the base control classes, their drag and dock helpers, hint window and mouse to names, and
 * puts the adapters in the class registry. Each Members function files accessors with a collector,
 * by member pointer where the value can pass as it is. The helpers in the unnamed namespace
 * replace the direct accessor where a value has to be checked, converted or refused first; they
 * take the control as their first parameter and are registered like its own methods.
 * zelcontrols_Initialization has to run before the registry can find these adapters by class name.
 */
#include "adapters/zelcontrols.h"

#include <cstdint>

#include "core/zelregistry.h"

namespace {

// Protected members the adapters reach, as a descendant of the wrapped class could.
struct TSizeConstraintsAccess : TSizeConstraints {
    using TSizeConstraints::GetControl;
};

// The placeholder receives the result of ControlName, so the message points at one control even
// when that control has no name.
constexpr std::string_view SActionLinkWrite =
    "The ActionLink of %s is made by its Action and cannot be assigned; assign Action instead";

// Gives an error message something to call the control by. A control made in code may have an
// empty Name; a button without one would be reported by its class name.
String ControlName(const TControl& C) {
    return C.GetName().empty() ? C.ClassName() : C.GetName();
}

// The link belongs to the control, which frees it: a foreign link stored there would be freed
// twice, and a link taken away would keep calling a control that is gone. Writing back the
// control's own link is allowed; anything else is refused.
void SetOwnActionLink(TControl& C, TControlActionLink* Value) {
    // The comparison is by address, so null counts as a foreign value when the control has a link
    // and is refused. When it has none, null equals the current value and passes. An accepted
    // write changes nothing, because the value is already in place.
    if (Value != C.GetActionLink()) throw EInvalidOperation(Fmt(SActionLinkWrite, {ControlName(C)}));
}

// The parameters travel at full width, as a message carries them (an address of a text buffer
// fits), and the result comes back as an integer, a 64-bit one only when it needs the width.
Variant PerformMessage(TControl& C, Cardinal Msg, const Variant& WParam, const Variant& LParam) {
    // Both parameters are read as 64-bit integers before the cast, so an address keeps its upper
    // half. A negative number keeps its bit pattern when it turns into the unsigned WPARAM: -1
    // arrives with every bit set.
    const LRESULT result = C.Perform(Msg, static_cast<WPARAM>(WParam.AsInt64()), static_cast<LPARAM>(LParam.AsInt64()));
    // The range is tested before the cast, since casting first would cut the value and the loss
    // could no longer be seen. A result of -1 or 2147483647 leaves here as an Integer.
    if (result >= INT32_MIN && result <= INT32_MAX) return Variant(static_cast<Integer>(result));
    // Reached by results outside the 32-bit range: 2147483648, one above the limit, keeps its
    // value as an Int64 instead of turning negative.
    return Variant(static_cast<Int64>(result));
}

// The buffer is written, so it is checked to be BufSize bytes of library memory before the
// control writes at most that many (the terminator included).
Integer GetTextIntoBuffer(TControl& C, void* Buffer, Integer BufSize) {
    // This has to come before the size is cast. As an unsigned size, -1 would become the largest
    // possible number, and the memory check would be asked about a range that makes no sense. Zero
    // leaves no room even for the terminator, so nothing is written and the answer is 0.
    if (BufSize <= 0) return 0;
    // The address is checked together with the length, because a valid start says nothing about
    // the bytes after it. The pointer that comes back from the check is the one used from here on,
    // not the argument.
    auto* checked = static_cast<char*>(
        MemoryFromAddress(reinterpret_cast<std::uintptr_t>(Buffer), static_cast<std::size_t>(BufSize)));
    // The same BufSize goes to the check and to the control, which keeps the write inside the
    // checked range. With a size of 6 there is room for five characters and the terminator.
    return C.GetTextBuf(checked, BufSize);
}

// A window procedure is a closure, never code at an address: the default procedure travels as
// the number the control gives for it, and the control takes back only that number or 0.
const void* DefWndProcNumber(TWinControl& W) {
    // The cast changes the type and not the value, so that the number can take the path other
    // addresses take. The result must not be called or read through.
    return reinterpret_cast<const void*>(W.GetDefWndProc());
}
// Undoes the cast of DefWndProcNumber, so a value read from one control can be written back to it
// unchanged; a null pointer arrives as 0.
void SetDefWndProcNumber(TWinControl& W, const void* Value) {
    // The decision to accept or refuse the number lies with the control, so this helper makes no
    // test of its own.
    W.SetDefWndProc(reinterpret_cast<std::intptr_t>(Value));
}

}  // namespace

// Covers the state of a running drag. Cancelling, the positions, the handle and the target can be
// assigned, while the mouse deltas below have a getter and no setter.
void TDragObjectClassInfo::Members(TzelMembers<TDragObjectClassInfo, TDragObject>& m) {
    m.Property<&TDragObject::GetCancelling, &TDragObject::SetCancelling>("Cancelling");
    m.Property<&TDragObject::GetDragHandle, &TDragObject::SetDragHandle>("DragHandle");
    m.Property<&TDragObject::GetDragPos, &TDragObject::SetDragPos>("DragPos");
    m.Property<&TDragObject::GetDragTargetPos, &TDragObject::SetDragTargetPos>("DragTargetPos");
    m.Property<&TDragObject::GetDragTarget, &TDragObject::SetDragTarget>("DragTarget");
    m.Property<&TDragObject::GetMouseDeltaX>("MouseDeltaX");
    m.Property<&TDragObject::GetMouseDeltaY>("MouseDeltaY");

    m.Method<&TDragObject::Assign>("Assign");
    // GetName is filed as a method and has no matching Name property here, so callers have to use
    // the call form.
    m.Method<&TDragObject::GetName>("GetName");
    m.Method<&TDragObject::HideDragImage>("HideDragImage");
    m.Method<&TDragObject::Instance>("Instance");
    m.Method<&TDragObject::ShowDragImage>("ShowDragImage");
}

// Adds the dragged control to a drag object. The control is passed by reference to an existing
// object; this entry neither makes nor frees one.
void TBaseDragControlObjectClassInfo::Members(TzelMembers<TBaseDragControlObjectClassInfo, TBaseDragControlObject>& m) {
    m.Property<&TBaseDragControlObject::GetControl, &TBaseDragControlObject::SetControl>("Control");
}

// During docking a caller can move the proposed rectangle through DockRect or change Floating.
// DropAlign, DropOnControl and FrameWidth can be read but not assigned here.
void TDragDockObjectClassInfo::Members(TzelMembers<TDragDockObjectClassInfo, TDragDockObject>& m) {
    m.Property<&TDragDockObject::GetBrush, &TDragDockObject::SetBrush>("Brush");
    m.Property<&TDragDockObject::GetDockRect, &TDragDockObject::SetDockRect>("DockRect");
    m.Property<&TDragDockObject::GetDropAlign>("DropAlign");
    m.Property<&TDragDockObject::GetDropOnControl>("DropOnControl");
    // Writable on the dock object, whereas the control's own Floating is registered without a
    // setter. The two share a name but not their access.
    m.Property<&TDragDockObject::GetFloating, &TDragDockObject::SetFloating>("Floating");
    m.Property<&TDragDockObject::GetFrameWidth>("FrameWidth");
}

// Control can be assigned, so one canvas can be pointed at another control. FreeHandle is open to
// callers as well, which means that a handle fetched earlier should not be kept across that call.
void TControlCanvasClassInfo::Members(TzelMembers<TControlCanvasClassInfo, TControlCanvas>& m) {
    m.Property<&TControlCanvas::GetControl, &TControlCanvas::SetControl>("Control");
    m.Method<&TControlCanvas::FreeHandle>("FreeHandle");
    m.Method<&TControlCanvas::UpdateTextFlags>("UpdateTextFlags");
}

void TSizeConstraintsClassInfo::Members(TzelMembers<TSizeConstraintsClassInfo, TSizeConstraints>& m) {
    // GetControl is protected, so it is named through the access struct, whose using-declaration
    // makes it public there. The pointer still has the type of a member of TSizeConstraints, so it
    // works on a plain constraints object and no cast to the access struct takes place. Naming the
    // base class here would not compile.
    m.Property<&TSizeConstraintsAccess::GetControl>("Control");
    // The four limits have separate setters, so a caller that changes several passes through
    // intermediate states, for instance a new maximum next to the old minimum.
    m.Property<&TSizeConstraints::GetMaxHeight, &TSizeConstraints::SetMaxHeight>("MaxHeight");
    m.Property<&TSizeConstraints::GetMaxWidth, &TSizeConstraints::SetMaxWidth>("MaxWidth");
    m.Property<&TSizeConstraints::GetMinHeight, &TSizeConstraints::SetMinHeight>("MinHeight");
    m.Property<&TSizeConstraints::GetMinWidth, &TSizeConstraints::SetMinWidth>("MinWidth");
    m.Event<&TSizeConstraints::GetOnChange, &TSizeConstraints::SetOnChange>("OnChange");
}

// The widest list, because windowed and graphic controls build on it. Three entries go through
// helpers of this file: the ActionLink setter, GetTextBuf and Perform. Replacing one of them with
// the direct member pointer would still look right but would drop the check or conversion it
// makes.
void TControlClassInfo::Members(TzelMembers<TControlClassInfo, TControl>& m) {
    // Reading goes straight to the control and writing goes through the helper. Having a setter at
    // all lets code that copies a control's property back to itself succeed, where a property
    // without one would have no way to take the value.
    m.Property<&TControl::GetActionLink, &SetOwnActionLink>("ActionLink");
    m.Property<&TControl::GetAutoSize, &TControl::SetAutoSize>("AutoSize");
    m.Property<&TControl::GetCaption, &TControl::SetCaption>("Caption");
    m.Property<&TControl::GetColor, &TControl::SetColor>("Color");
    m.Property<&TControl::GetDesktopFont, &TControl::SetDesktopFont>("DesktopFont");
    m.Property<&TControl::GetDragKind, &TControl::SetDragKind>("DragKind");
    m.Property<&TControl::GetDragCursor, &TControl::SetDragCursor>("DragCursor");
    m.Property<&TControl::GetDragMode, &TControl::SetDragMode>("DragMode");
    m.Property<&TControl::GetFont, &TControl::SetFont>("Font");
    m.Property<&TControl::GetIsControl, &TControl::SetIsControl>("IsControl");
    m.Property<&TControl::GetMouseCapture, &TControl::SetMouseCapture>("MouseCapture");
    m.Property<&TControl::GetParentBiDiMode, &TControl::SetParentBiDiMode>("ParentBiDiMode");
    m.Property<&TControl::GetParentColor, &TControl::SetParentColor>("ParentColor");
    m.Property<&TControl::GetParentFont, &TControl::SetParentFont>("ParentFont");
    m.Property<&TControl::GetParentShowHint, &TControl::SetParentShowHint>("ParentShowHint");
    m.Property<&TControl::GetPopupMenu, &TControl::SetPopupMenu>("PopupMenu");
    m.Property<&TControl::GetScalingFlags, &TControl::SetScalingFlags>("ScalingFlags");
    m.Property<&TControl::GetText, &TControl::SetText>("Text");
    m.Property<&TControl::GetWindowText, &TControl::SetWindowText>("WindowText");
    m.Property<&TControl::GetEnabled, &TControl::SetEnabled>("Enabled");
    // This is the property to use for changing what drives a control; the link follows from it, as
    // the refusal message of ActionLink tells the caller.
    m.Property<&TControl::GetAction, &TControl::SetAction>("Action");
    m.Property<&TControl::GetAlign, &TControl::SetAlign>("Align");
    m.Property<&TControl::GetAnchors, &TControl::SetAnchors>("Anchors");
    m.Property<&TControl::GetBiDiMode, &TControl::SetBiDiMode>("BiDiMode");
    m.Property<&TControl::GetBoundsRect, &TControl::SetBoundsRect>("BoundsRect");
    // Client height and width can be assigned separately, while ClientRect and ClientOrigin have
    // no setter. To give the client area another size, a caller sets the two numbers and not the
    // rectangle.
    m.Property<&TControl::GetClientHeight, &TControl::SetClientHeight>("ClientHeight");
    m.Property<&TControl::GetClientOrigin>("ClientOrigin");
    m.Property<&TControl::GetClientRect>("ClientRect");
    m.Property<&TControl::GetClientWidth, &TControl::SetClientWidth>("ClientWidth");
    m.Property<&TControl::GetConstraints, &TControl::SetConstraints>("Constraints");
    m.Property<&TControl::GetControlState, &TControl::SetControlState>("ControlState");
    m.Property<&TControl::GetControlStyle, &TControl::SetControlStyle>("ControlStyle");
    m.Property<&TControl::GetDockOrientation, &TControl::SetDockOrientation>("DockOrientation");
    // A getter alone: the floating state follows from docking, which callers start with
    // ManualFloat, ManualDock or Dock below.
    m.Property<&TControl::GetFloating>("Floating");
    // A class from its address, which the control takes only when it is a windowed-control class.
    m.Property<&TControl::GetFloatingDockSiteClass, &TControl::SetFloatingDockSiteClass>("FloatingDockSiteClass");
    m.Property<&TControl::GetHostDockSite, &TControl::SetHostDockSite>("HostDockSite");
    m.Property<&TControl::GetLRDockWidth, &TControl::SetLRDockWidth>("LRDockWidth");
    // Parent can be assigned here, and the windowed control offers InsertControl and RemoveControl
    // as well, so a control can change its place in the tree by either route.
    m.Property<&TControl::GetParent, &TControl::SetParent>("Parent");
    m.Property<&TControl::GetShowHint, &TControl::SetShowHint>("ShowHint");
    m.Property<&TControl::GetTBDockHeight, &TControl::SetTBDockHeight>("TBDockHeight");
    m.Property<&TControl::GetUndockHeight, &TControl::SetUndockHeight>("UndockHeight");
    m.Property<&TControl::GetUndockWidth, &TControl::SetUndockWidth>("UndockWidth");
    m.Property<&TControl::GetVisible, &TControl::SetVisible>("Visible");
    m.Property<&TControl::GetLeft, &TControl::SetLeft>("Left");
    m.Property<&TControl::GetTop, &TControl::SetTop>("Top");
    m.Property<&TControl::GetWidth, &TControl::SetWidth>("Width");
    m.Property<&TControl::GetHeight, &TControl::SetHeight>("Height");
    m.Property<&TControl::GetCursor, &TControl::SetCursor>("Cursor");
    m.Property<&TControl::GetHint, &TControl::SetHint>("Hint");
    // The name is filed without any accessor, so it is known but has no value to hand over. The
    // procedure is a closure of object and code, and a single number cannot carry that; DefWndProc
    // of the windowed control differs because the control supplies a number for it.
    m.Unconverted("WindowProc");

    m.Method<&TControl::BeginDrag>("BeginDrag");
    m.Method<&TControl::BringToFront>("BringToFront");
    m.Method<&TControl::ClientToScreen>("ClientToScreen");
    m.Method<&TControl::Dock>("Dock");
    m.Method<&TControl::Dragging>("Dragging");
    m.Method<&TControl::DragDrop>("DragDrop");
    m.Method<&TControl::DrawTextBiDiModeFlags>("DrawTextBiDiModeFlags");
    m.Method<&TControl::DrawTextBiDiModeFlagsReadingOnly>("DrawTextBiDiModeFlagsReadingOnly");
    m.Method<&TControl::EndDrag>("EndDrag");
    m.Method<&TControl::GetControlsAlignment>("GetControlsAlignment");
    // The helper takes the place of the control's own GetTextBuf under that name. Its first
    // parameter is filled with the control, so a caller passes the buffer and its size and gets
    // the count back.
    m.Method<&GetTextIntoBuffer>("GetTextBuf");
    m.Method<&TControl::GetTextLen>("GetTextLen");
    m.Method<&TControl::Hide>("Hide");
    m.Method<&TControl::InitiateAction>("InitiateAction");
    m.Method<&TControl::Invalidate>("Invalidate");
    m.Method<&TControl::IsRightToLeft>("IsRightToLeft");
    m.Method<&TControl::ManualDock>("ManualDock");
    m.Method<&TControl::ManualFloat>("ManualFloat");
    // Msg is a plain number, while the two parameters stay Variants up to the helper, so the
    // collector does not narrow them before they reach the message.
    m.Method<&PerformMessage>("Perform");
    m.Method<&TControl::Refresh>("Refresh");
    m.Method<&TControl::Repaint>("Repaint");
    m.Method<&TControl::ReplaceDockedControl>("ReplaceDockedControl");
    m.Method<&TControl::ScreenToClient>("ScreenToClient");
    m.Method<&TControl::SendToBack>("SendToBack");
    // Takes position and size in one call. Assigning Left, Top, Width and Height one after another
    // makes four separate changes with intermediate bounds between them.
    m.Method<&TControl::SetBounds>("SetBounds");
    m.Method<&TControl::SetTextBuf>("SetTextBuf");
    m.Method<&TControl::Show>("Show");
    m.Method<&TControl::Update>("Update");
    m.Method<&TControl::UseRightToLeftAlignment>("UseRightToLeftAlignment");
    m.Method<&TControl::UseRightToLeftReading>("UseRightToLeftReading");
    m.Method<&TControl::UseRightToLeftScrollBar>("UseRightToLeftScrollBar");

    // These events are filed at the control level, so windowed and graphic controls share them.
    // Keyboard and focus events appear in the windowed control's list, since they need a window
    // that can hold the focus.
    m.Event<&TControl::GetOnCanResize, &TControl::SetOnCanResize>("OnCanResize");
    m.Event<&TControl::GetOnClick, &TControl::SetOnClick>("OnClick");
    m.Event<&TControl::GetOnConstrainedResize, &TControl::SetOnConstrainedResize>("OnConstrainedResize");
    m.Event<&TControl::GetOnContextPopup, &TControl::SetOnContextPopup>("OnContextPopup");
    m.Event<&TControl::GetOnDblClick, &TControl::SetOnDblClick>("OnDblClick");
    m.Event<&TControl::GetOnDragDrop, &TControl::SetOnDragDrop>("OnDragDrop");
    m.Event<&TControl::GetOnDragOver, &TControl::SetOnDragOver>("OnDragOver");
    m.Event<&TControl::GetOnEndDock, &TControl::SetOnEndDock>("OnEndDock");
    m.Event<&TControl::GetOnEndDrag, &TControl::SetOnEndDrag>("OnEndDrag");
    m.Event<&TControl::GetOnMouseDown, &TControl::SetOnMouseDown>("OnMouseDown");
    m.Event<&TControl::GetOnMouseMove, &TControl::SetOnMouseMove>("OnMouseMove");
    m.Event<&TControl::GetOnMouseUp, &TControl::SetOnMouseUp>("OnMouseUp");
    m.Event<&TControl::GetOnResize, &TControl::SetOnResize>("OnResize");
    m.Event<&TControl::GetOnStartDock, &TControl::SetOnStartDock>("OnStartDock");
    m.Event<&TControl::GetOnStartDrag, &TControl::SetOnStartDrag>("OnStartDrag");
}

// Adds what a control gains from owning a window: borders, docking, children, focus and keyboard.
// Small lambdas serve CreateParentedControl and Broadcast. In Broadcast the number 16 stands
// twice, once for the bytes taken from the holder and once for the length handed on; the two must
// stay equal, or the control would work on more bytes than the holder gave out.
void TWinControlClassInfo::Members(TzelMembers<TWinControlClassInfo, TWinControl>& m) {
    m.Property<&TWinControl::GetBevelEdges, &TWinControl::SetBevelEdges>("BevelEdges");
    m.Property<&TWinControl::GetBevelInner, &TWinControl::SetBevelInner>("BevelInner");
    m.Property<&TWinControl::GetBevelOuter, &TWinControl::SetBevelOuter>("BevelOuter");
    m.Property<&TWinControl::GetBevelKind, &TWinControl::SetBevelKind>("BevelKind");
    m.Property<&TWinControl::GetBevelWidth, &TWinControl::SetBevelWidth>("BevelWidth");
    m.Property<&TWinControl::GetBorderWidth, &TWinControl::SetBorderWidth>("BorderWidth");
    m.Property<&TWinControl::GetCtl3D, &TWinControl::SetCtl3D>("Ctl3D");
    // Both directions use the number helpers, so reading and writing stay inverse to each other.
    // Changing just one of them would break writing back a value that was read.
    m.Property<&DefWndProcNumber, &SetDefWndProcNumber>("DefWndProc");
    m.Property<&TWinControl::GetDockSite, &TWinControl::SetDockSite>("DockSite");
    // An interface from its address: the object must answer the dock-manager interface.
    m.Property<&TWinControl::GetDockManager, &TWinControl::SetDockManager>("DockManager");
    m.Property<&TWinControl::GetImeMode, &TWinControl::SetImeMode>("ImeMode");
    m.Property<&TWinControl::GetImeName, &TWinControl::SetImeName>("ImeName");
    m.Property<&TWinControl::GetParentCtl3D, &TWinControl::SetParentCtl3D>("ParentCtl3D");
    m.Property<&TWinControl::GetUseDockManager, &TWinControl::SetUseDockManager>("UseDockManager");
    m.Property<&TWinControl::GetWheelAccumulator, &TWinControl::SetWheelAccumulator>("WheelAccumulator");
    m.Property<&TWinControl::GetWindowHandle, &TWinControl::SetWindowHandle>("WindowHandle");
    // Read together with DockClients below. Neither has a setter, so the list changes through
    // docking calls and not by assignment.
    m.Property<&TWinControl::GetDockClientCount>("DockClientCount");
    m.Property<&TWinControl::GetDockClients>("DockClients");
    m.Property<&TWinControl::GetDoubleBuffered, &TWinControl::SetDoubleBuffered>("DoubleBuffered");
    m.Property<&TWinControl::GetVisibleDockClientCount>("VisibleDockClientCount");
    // No setter is filed, so the brush object cannot be swapped here; a caller reads it and
    // changes that object. The dock object's Brush, in contrast, can be assigned.
    m.Property<&TWinControl::GetBrush>("Brush");
    // Goes with ControlCount, which tells how many children there are. Adding or removing a child
    // during a walk shifts what the remaining positions refer to, so code that removes children
    // should walk from the end.
    m.Property<&TWinControl::GetControls>("Controls");
    m.Property<&TWinControl::GetControlCount>("ControlCount");
    // Without a setter, in contrast to WindowHandle and ParentWindow, which can both be assigned.
    // HandleAllocated and HandleNeeded are filed as methods for callers that have to know or
    // secure the state of the window.
    m.Property<&TWinControl::GetHandle>("Handle");
    m.Property<&TWinControl::GetParentWindow, &TWinControl::SetParentWindow>("ParentWindow");
    m.Property<&TWinControl::GetShowing>("Showing");
    m.Property<&TWinControl::GetTabOrder, &TWinControl::SetTabOrder>("TabOrder");
    m.Property<&TWinControl::GetTabStop, &TWinControl::SetTabStop>("TabStop");
    m.Property<&TWinControl::GetHelpContext, &TWinControl::SetHelpContext>("HelpContext");

    // A control of the adapted control's own class, in a window that must be live.
    m.Method<[](TWinControl& W, HWND ParentWindow) { return W.CreateParentedControl(ParentWindow); }>(
        "CreateParentedControl");
    // The message through the untyped holder: the argument Variant's 16 bytes are copied in and
    // the bytes the children leave become the argument again.
    m.Method<[](TWinControl& W, TzelUntypedVar& Message) { W.BroadcastBytes(Message.Bytes(16), 16); }>("Broadcast");
    m.Method<&TWinControl::CanFocus>("CanFocus");
    m.Method<&TWinControl::ContainsControl>("ContainsControl");
    m.Method<&TWinControl::ControlAtPos>("ControlAtPos");
    // DisableAlign and EnableAlign are separate entries, and the adapter does not balance them. A
    // caller that switches alignment off has to switch it on again, also on the path taken after
    // an error.
    m.Method<&TWinControl::DisableAlign>("DisableAlign");
    m.Method<&TWinControl::DockDrop>("DockDrop");
    m.Method<&TWinControl::EnableAlign>("EnableAlign");
    m.Method<&TWinControl::FindChildControl>("FindChildControl");
    m.Method<&TWinControl::FlipChildren>("FlipChildren");
    m.Method<&TWinControl::Focused>("Focused");
    m.Method<&TWinControl::GetTabOrderList>("GetTabOrderList");
    m.Method<&TWinControl::HandleAllocated>("HandleAllocated");
    m.Method<&TWinControl::HandleNeeded>("HandleNeeded");
    // The argument is an existing control and the call puts it under this one; RemoveControl takes
    // it out again. Neither entry frees the control, so a removed control still needs an owner or
    // a caller that disposes of it.
    m.Method<&TWinControl::InsertControl>("InsertControl");
    // The message record at the argument's address, checked to be a whole record.
    m.Method<&TWinControl::MouseWheelHandler>("MouseWheelHandler");
    m.Method<&TWinControl::PaintTo>("PaintTo");
    m.Method<&TWinControl::RemoveControl>("RemoveControl");
    m.Method<&TWinControl::Realign>("Realign");
    m.Method<&TWinControl::ScaleBy>("ScaleBy");
    m.Method<&TWinControl::ScrollBy>("ScrollBy");
    m.Method<&TWinControl::SetFocus>("SetFocus");
    m.Method<&TWinControl::UpdateControlState>("UpdateControlState");

    // Docking events for a control acting as the site. The matching drag events of the control
    // being moved, such as OnStartDock and OnEndDock, are filed with TControl.
    m.Event<&TWinControl::GetOnDockDrop, &TWinControl::SetOnDockDrop>("OnDockDrop");
    m.Event<&TWinControl::GetOnDockOver, &TWinControl::SetOnDockOver>("OnDockOver");
    m.Event<&TWinControl::GetOnEnter, &TWinControl::SetOnEnter>("OnEnter");
    m.Event<&TWinControl::GetOnExit, &TWinControl::SetOnExit>("OnExit");
    m.Event<&TWinControl::GetOnGetSiteInfo, &TWinControl::SetOnGetSiteInfo>("OnGetSiteInfo");
    m.Event<&TWinControl::GetOnKeyDown, &TWinControl::SetOnKeyDown>("OnKeyDown");
    m.Event<&TWinControl::GetOnKeyPress, &TWinControl::SetOnKeyPress>("OnKeyPress");
    m.Event<&TWinControl::GetOnKeyUp, &TWinControl::SetOnKeyUp>("OnKeyUp");
    m.Event<&TWinControl::GetOnMouseWheel, &TWinControl::SetOnMouseWheel>("OnMouseWheel");
    m.Event<&TWinControl::GetOnMouseWheelDown, &TWinControl::SetOnMouseWheelDown>("OnMouseWheelDown");
    m.Event<&TWinControl::GetOnMouseWheelUp, &TWinControl::SetOnMouseWheelUp>("OnMouseWheelUp");
    m.Event<&TWinControl::GetOnUnDock, &TWinControl::SetOnUnDock>("OnUnDock");
}

// Canvas is filed here because the control adapter registers none. There is no setter, so callers
// draw on the canvas the control provides.
void TGraphicControlClassInfo::Members(TzelMembers<TGraphicControlClassInfo, TGraphicControl>& m) {
    m.Property<&TGraphicControl::GetCanvas>("Canvas");
}

// Repeats the entry of the graphic control, because the windowed-control adapter has no Canvas
// either and the two classes stand on different branches. A change to one does not reach the
// other.
void TCustomControlClassInfo::Members(TzelMembers<TCustomControlClassInfo, TCustomControl>& m) {
    m.Property<&TCustomControl::GetCanvas>("Canvas");
}

// Callers size and show a hint in two steps: CalcHintRect gives a rectangle for the text, and
// ActivateHint shows the window with a rectangle and text it is given. ActivateHintData is filed
// under its own name as the form with extra data.
void THintWindowClassInfo::Members(TzelMembers<THintWindowClassInfo, THintWindow>& m) {
    m.Method<&THintWindow::ActivateHint>("ActivateHint");
    m.Method<&THintWindow::ActivateHintData>("ActivateHintData");
    m.Method<&THintWindow::CalcHintRect>("CalcHintRect");
    // The queued message at the argument's address, checked to be a whole record.
    m.Method<&THintWindow::IsHintMsg>("IsHintMsg");
    m.Method<&THintWindow::ReleaseHandle>("ReleaseHandle");
}

// Adds dragging to an image list. BeginDrag and EndDrag here belong to the picture being moved and
// are distinct from the methods of the same names on TControl.
void TDragImageListClassInfo::Members(TzelMembers<TDragImageListClassInfo, TDragImageList>& m) {
    m.Property<&TDragImageList::GetDragCursor, &TDragImageList::SetDragCursor>("DragCursor");
    m.Property<&TDragImageList::GetDragging>("Dragging");

    m.Method<&TDragImageList::BeginDrag>("BeginDrag");
    // DragLock and DragUnlock are filed singly, so keeping them balanced is left to the caller, as
    // with HideDragImage and ShowDragImage.
    m.Method<&TDragImageList::DragLock>("DragLock");
    m.Method<&TDragImageList::DragMove>("DragMove");
    m.Method<&TDragImageList::DragUnlock>("DragUnlock");
    m.Method<&TDragImageList::EndDrag>("EndDrag");
    m.Method<&TDragImageList::HideDragImage>("HideDragImage");
    m.Method<&TDragImageList::SetDragImage>("SetDragImage");
    m.Method<&TDragImageList::ShowDragImage>("ShowDragImage");
}

// The seven properties have getters and no setters, so a zone's size and limits cannot be assigned
// through the adapter. ResetChildren and Update are the calls that act on the layout.
void TDockZoneClassInfo::Members(TzelMembers<TDockZoneClassInfo, TDockZone>& m) {
    m.Property<&TDockZone::GetChildCount>("ChildCount");
    m.Property<&TDockZone::GetHeight>("Height");
    m.Property<&TDockZone::GetLeft>("Left");
    m.Property<&TDockZone::GetLimitBegin>("LimitBegin");
    m.Property<&TDockZone::GetLimitSize>("LimitSize");
    m.Property<&TDockZone::GetTop>("Top");
    m.Property<&TDockZone::GetWidth>("Width");

    m.Method<&TDockZone::ResetChildren>("ResetChildren");
    m.Method<&TDockZone::Update>("Update");
}

// DockSite can be assigned, which ties the tree to the windowed control whose docked children it
// arranges. PaintSite draws on behalf of that site, so the site should be set first.
void TDockTreeClassInfo::Members(TzelMembers<TDockTreeClassInfo, TDockTree>& m) {
    m.Property<&TDockTree::GetDockSite, &TDockTree::SetDockSite>("DockSite");
    m.Method<&TDockTree::PaintSite>("PaintSite");
}

// Mixes settings and facts: capture, cursor position and the two drag settings can be assigned,
// while the entries about the wheel and the presence of a mouse describe the machine and have no
// setter. Assigning CursorPos moves the pointer for the whole desktop and not just for one
// control.
void TMouseClassInfo::Members(TzelMembers<TMouseClassInfo, TMouse>& m) {
    m.Property<&TMouse::GetCapture, &TMouse::SetCapture>("Capture");
    m.Property<&TMouse::GetCursorPos, &TMouse::SetCursorPos>("CursorPos");
    m.Property<&TMouse::GetDragImmediate, &TMouse::SetDragImmediate>("DragImmediate");
    m.Property<&TMouse::GetDragThreshold, &TMouse::SetDragThreshold>("DragThreshold");
    m.Property<&TMouse::GetMousePresent>("MousePresent");
    m.Property<&TMouse::GetRegWheelMessage>("RegWheelMessage");
    m.Property<&TMouse::GetWheelPresent>("WheelPresent");
    m.Property<&TMouse::GetWheelScrollLines>("WheelScrollLines");
    m.Method<&TMouse::SettingChanged>("SettingChanged");
}

// Makes the adapters of this unit known to the registry. A new adapter class needs a row in the
// table as well as its Members function, since a class without a row is not registered here.
void zelcontrols_Initialization() {
    // The key is the name of the wrapped class and not that of the adapter: "TControl" leads to
    // TControlClassInfo. The table is local, so StaticClass is called when this function runs and
    // not during static initialisation, where the order between source files is not fixed. The
    // keys are string literals and outlive the table.
    const std::pair<const char*, TClass> Adapters[] = {
        {"TDragObject", TDragObjectClassInfo::StaticClass()},
        {"TBaseDragControlObject", TBaseDragControlObjectClassInfo::StaticClass()},
        {"TDragControlObject", TDragControlObjectClassInfo::StaticClass()},
        {"TDragDockObject", TDragDockObjectClassInfo::StaticClass()},
        {"TControlCanvas", TControlCanvasClassInfo::StaticClass()},
        {"TControlActionLink", TControlActionLinkClassInfo::StaticClass()},
        {"TSizeConstraints", TSizeConstraintsClassInfo::StaticClass()},
        {"TControl", TControlClassInfo::StaticClass()},
        {"TWinControlActionLink", TWinControlActionLinkClassInfo::StaticClass()},
        {"TWinControl", TWinControlClassInfo::StaticClass()},
        {"TGraphicControl", TGraphicControlClassInfo::StaticClass()},
        {"TCustomControl", TCustomControlClassInfo::StaticClass()},
        {"THintWindow", THintWindowClassInfo::StaticClass()},
        {"TDragImageList", TDragImageListClassInfo::StaticClass()},
        {"TImageList", TImageListClassInfo::StaticClass()},
        {"TDockZone", TDockZoneClassInfo::StaticClass()},
        {"TDockTree", TDockTreeClassInfo::StaticClass()},
        {"TMouse", TMouseClassInfo::StaticClass()},
    };
    // Goes through the table from top to bottom, so a base such as TControl is registered before
    // TWinControl, which builds on it. The pairs are bound by reference and the array is gone
    // after the loop; the registry receives the name and the class reference, not the row.
    for (const auto& [Name, Adapter] : Adapters) TzelClassRegistry::RegisterClass(Name, Adapter);
}

// The descriptor strings are made once per adapter class and live with the process.
void zelcontrols_Finalization() {}
