// The Controls unit driven through the input API and the window system: alignment, anchors,
// constraints, the order of mouse, key, focus, drag and dock events, hints on the virtual clock,
// action links, painting, and refusal of bad input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "golden.h"
#include "platform/classreg.h"
#include "platform/controls.h"
#include "platform/input.h"
#include "platform/streams.h"
#include "platform/textform.h"

namespace {

// Records events as text, in order.
class TEventSink : public TObject {
    ZEL_CLASS(TEventSink, TObject)
public:
    // Tests compare the whole list, so an event too many, one missing or two in the wrong order
    // fails alike.
    std::vector<std::string> Log;
    // This and the other bool fields are the answers that the handlers below give back; a test
    // sets them before it sends the input.
    bool AcceptDrop = true;
    bool AllowUnDock = true;
    // A null sender, or one that is no component, becomes "nil", while a component without a name
    // gives an empty text. The floating test depends on the difference: it expects "enddrag Tool
    // on " with nothing after the blank.
    std::string Name(TObject* Sender) {
        auto* C = dynamic_cast<TComponent*>(Sender);
        return C ? C->GetName() : std::string("nil");
    }
    void Click(TObject* S) { Log.push_back("click " + Name(S)); }
    void DblClick(TObject* S) { Log.push_back("dblclick " + Name(S)); }
    // A left press at 5,6 on Shape reads "down Shape 5,6"; the second press of a double click
    // reads "down Shape double 5,6". The position is the one the control was told, in its own
    // coordinates.
    void Down(TObject* S, TMouseButton B, TShiftState Sh, Integer X, Integer Y) {
        Log.push_back("down " + Name(S) + (B == mbRight ? " right" : "") + (Sh.Contains(ssDouble) ? " double" : "") + " " +
                      std::to_string(X) + "," + std::to_string(Y));
    }
    void Up(TObject* S, TMouseButton, TShiftState, Integer, Integer) { Log.push_back("up " + Name(S)); }
    void Enter(TObject* S) { Log.push_back("enter " + Name(S)); }
    void Exit(TObject* S) { Log.push_back("exit " + Name(S)); }
    void Resize(TObject* S) { Log.push_back("resize " + Name(S)); }
    void StartDrag(TObject* S, TDragObject*&) { Log.push_back("startdrag " + Name(S)); }
    void DragOver(TObject* S, TObject* Source, Integer, Integer, TDragState State, bool& Accept) {
        // Indexed by the drag state's value, so the order of these texts must stay that of
        // TDragState: enter, leave, move.
        static const char* States[] = {"enter", "leave", "move"};
        Log.push_back("over " + Name(S) + " " + States[State] + " from " + Name(Source));
        Accept = AcceptDrop;
    }
    void DragDrop(TObject* S, TObject* Source, Integer, Integer) { Log.push_back("drop " + Name(S) + " from " + Name(Source)); }
    // Serves OnEndDock as well as OnEndDrag. A drag that ended nowhere passes a null target and
    // logs "on nil".
    void EndDrag(TObject* S, TObject* Target, Integer, Integer) { Log.push_back("enddrag " + Name(S) + " on " + Name(Target)); }
    void StartDragOnDown(TObject* S, TMouseButton, TShiftState, Integer, Integer) {
        Log.push_back("down " + Name(S));
        // The drag is not begun at once but waits until the mouse has moved past a threshold of 5
        // pixels, so a press without movement can still become a click.
        static_cast<TControl*>(S)->BeginDrag(false, 5);
    }
    void DockDrop(TObject* S, TDragDockObject* Source, Integer, Integer) {
        Log.push_back("dockdrop " + Name(S) + " " + Name(Source->GetControl()));
    }
    void UnDock(TObject* S, TControl* Client, TWinControl* NewTarget, bool& Allow) {
        // Logged before the answer is given, so a refused undocking appears in the log just like a
        // granted one.
        Log.push_back("undock " + Name(S) + " " + Name(Client) + " to " + Name(NewTarget));
        Allow = AllowUnDock;
    }
    bool CanDock = true;
    void StartDock(TObject* S, TDragDockObject*&) { Log.push_back("startdock " + Name(S)); }
    void GetSiteInfo(TObject* S, TControl* Client, TRect&, TPoint, bool& Can) {
        // A site may be asked again at each step of a drag. Repeats directly after one another are
        // logged once, so the expected lists do not depend on the number of steps. The test for an
        // empty log must come first, since back() needs an element.
        if (Log.empty() || Log.back() != "siteinfo " + Name(S) + " " + Name(Client))
            Log.push_back("siteinfo " + Name(S) + " " + Name(Client));
        Can = CanDock;
    }
    void DockOver(TObject* S, TDragDockObject*, Integer, Integer, TDragState State, bool&) {
        static const char* States[] = {"enter", "leave", "move"};
        // Moves are left out because their number depends on the steps of the drag; entering and
        // leaving are what the tests compare.
        if (State != dsDragMove) Log.push_back("dockover " + Name(S) + " " + States[State]);
    }
    void CanResize(TObject*, Integer& W, Integer&, bool& Resize) {
        // The width 77 lies within the constraints the test sets, so a refusal of it can come from
        // this handler alone.
        if (W == 77) Resize = false;
    }
    // Lowers the maximum for the resize at hand without touching the control's own constraints:
    // with a MaxWidth of 100, a request for 95 ends at 90.
    void ConstrainedResize(TObject*, Integer&, Integer&, Integer& MaxW, Integer&) { MaxW = 90; }
    // Writing to Key changes what the control handles next: VK_F1 (112) goes on as 113, and a key
    // set to 0 goes no further.
    void KeyDown(TObject*, Word& Key, TShiftState) {
        if (Key == VK_F1) Key = static_cast<Word>(VK_F1 + 1);
        if (Key == VK_DELETE) Key = 0;
    }
    void KeyPress(TObject*, char& Key) {
        if (Key == 'a') Key = 'b';
        if (Key == 'x') Key = 0;
    }
    void Execute(TObject*) { Log.push_back("execute"); }
    bool WheelHandled = false;
    void Wheel(TObject* S, TShiftState, Integer Delta, TPoint, bool& Handled) {
        Log.push_back("wheel " + Name(S) + " " + std::to_string(Delta));
        // The answer comes from the test: false lets the wheel go on to the notch events and the
        // parent, true ends it here.
        Handled = WheelHandled;
    }
    void WheelUp(TObject* S, TShiftState, TPoint, bool& Handled) {
        Log.push_back("up " + Name(S));
        Handled = true;
    }
    void WheelDown(TObject* S, TShiftState, TPoint, bool& Handled) {
        Log.push_back("down " + Name(S));
        Handled = true;
    }
    void ContextPopup(TObject* S, TPoint P, bool& Handled) {
        Log.push_back("context " + Name(S) + " " + std::to_string(P.X) + "," + std::to_string(P.Y));
        // Claims the request, so the control's popup menu must stay closed.
        Handled = true;
    }
};

// A windowed control that tells which keys reached its default handling.
class TKeyWindow : public TCustomControl {
    ZEL_CLASS(TKeyWindow, TCustomControl)
public:
    explicit TKeyWindow(TComponent* AOwner) : TCustomControl(AOwner) {}
    // Holds the keys that got past OnKeyDown and OnKeyPress, in the form in which those handlers
    // left them.
    std::vector<std::string> Seen;
    // With clNone Paint draws nothing, and what shows is the control's background in its own
    // colour.
    TColor Fill = clNone;
    // A message gets here after the event handlers had their turn, so a changed key is seen with
    // its new value and a swallowed one is not seen at all. The call to the base keeps the
    // control's usual behaviour.
    void DefaultHandler(TMessage& Message) override {
        if (Message.Msg == WM_KEYDOWN) Seen.push_back("key " + std::to_string(Message.WParam));
        if (Message.Msg == WM_CHAR) Seen.push_back(std::string("char ") + static_cast<char>(Message.WParam));
        TCustomControl::DefaultHandler(Message);
    }
    void Paint() override {
        if (Fill == clNone) return;
        FCanvas->GetBrush()->SetColor(Fill);
        FCanvas->FillRect(GetClientRect());
    }
};

class TShape : public TGraphicControl {
    ZEL_CLASS(TShape, TGraphicControl)
public:
    explicit TShape(TComponent* AOwner) : TGraphicControl(AOwner) {}
    // Draws in the control's own coordinates, from 0,0 to its size, although a graphic control has
    // no window and its canvas is a part of the parent's. The red inside is what the painting test
    // looks for.
    void Paint() override {
        FCanvas->GetBrush()->SetColor(clRed);
        FCanvas->GetPen()->SetColor(clNavy);
        FCanvas->Ellipse(0, 0, GetWidth(), GetHeight());
    }
};

class ControlsTest : public ::testing::Test {
protected:
    // Root gets its window here, so children added to it get theirs as soon as they have a parent.
    // It lies at 10,10 so that screen, parent and control coordinates differ and a mix-up of them
    // shows.
    void SetUp() override {
        ResetWindowSystem();
        Root = new TWinControl(nullptr);
        Root->SetName("Root");
        Root->SetBounds(10, 10, 300, 200);
        Root->HandleNeeded();
        Sink = new TEventSink();
    }
    // The order matters: the hint manager goes before the controls it may refer to, and the sink
    // goes after them, since their events are bound to it until they are destroyed. Deleting a
    // null manager does nothing. Root can be null when the streaming test stops between freeing
    // and reading.
    void TearDown() override {
        delete ControlHintManager;
        if (Root) Root->Free();
        delete Sink;
        ResetWindowSystem();
    }
    template <class T>
    T* Add(const char* Name, TRect Bounds, TWinControl* Parent = nullptr) {
        // The owner is Root even when another parent is given, so freeing Root frees what is left.
        // Component names must be unique within their owner, which is why tests that loop free a
        // control before they add one of the same name again.
        auto* C = new T(Root);
        C->SetName(Name);
        C->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
        C->SetParent(Parent ? Parent : Root);
        return C;
    }
    void Pump() { ProcessPendingMessages(); }
    // Lets time pass (beyond the double-click time, or for the timers) and handles what comes.
    void Wait(Integer Ms = 1000) {
        // The clock must move before the messages are handled, since a timer that falls due by the
        // advance can then be served by the same call.
        GetVirtualClock()->Advance(Ms);
        Pump();
    }
    template <auto M>
    auto On() {
        // Builds the event from the handler's own signature, so that a test names the method
        // alone: On<&TEventSink::Click>() yields a TClosure<void(TObject*)> bound to Sink. A
        // handler with the wrong parameters fails to compile where it is assigned.
        return decltype(ClosureOf(M))::template Bind<M>(Sink);
    }
    // Used inside decltype alone to turn a member function's type into a closure type. It is never
    // called and so needs no body.
    template <class R, class... A>
    static TClosure<R(A...)> ClosureOf(R (TEventSink::*)(A...));

    TWinControl* Root = nullptr;
    TEventSink* Sink = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Alignment, anchors, constraints

struct TAlignCase {
    const char* Name;
    struct TChild {
        TAlign Align;
        TRect Bounds;
        bool Visible = true;
        Integer Tag = 0;  // the order TCustomAligner places its alCustom children in
    };
    std::vector<TChild> Children;
    // Expected[I] belongs to Children[I]: the order is that in which the children are made, not
    // that in which they are placed.
    std::vector<TRect> Expected;
};

// Places its alCustom children by ascending Tag, side by side along the bottom from the left
// of what the other alignments left over.
class TCustomAligner : public TWinControl {
    ZEL_CLASS(TCustomAligner, TWinControl)
public:
    explicit TCustomAligner(TComponent* AOwner) : TWinControl(AOwner) {}
    // A strict comparison, so two children with the same Tag are not both said to come before each
    // other.
    bool CustomAlignInsertBefore(TControl* C1, TControl* C2) override { return C1->GetTag() < C2->GetTag(); }
    void CustomAlignPosition(TControl*, Integer& NewLeft, Integer& NewTop, Integer& NewWidth, Integer& NewHeight,
                             TRect& AlignRect, TAlignInfo& Info) override {
        // Checks that the list and index in Info really point at the control whose size is being
        // passed.
        EXPECT_EQ((*Info.AlignList)[static_cast<std::size_t>(Info.ControlIndex)]->GetWidth(), NewWidth);
        // Scratch carries the width used so far from one child to the next within an alignment.
        // With 0 to 150 left over, the child with Tag 1 (20 by 15) goes to 0,135 and sets Scratch
        // to 20; the child with Tag 2 (30 by 10) then goes to 20,140.
        NewLeft = AlignRect.Left + Info.Scratch;
        NewTop = AlignRect.Bottom - NewHeight;
        Info.Scratch += NewWidth;
    }
};

TEST_F(ControlsTest, AlignPlacesChildrenInTheLibrarysOrder) {
    // In the first case the children are made in the wrong order on purpose: top and bottom take
    // the full width, left and right the height from 20 to 170 between them, and the client the
    // rest. Among several bottoms or rights, the one whose far edge starts further out ends
    // nearest the parent's edge: of bottom edges 10 and 20, the second gets 180 to 200.
    const std::vector<TAlignCase> Cases = {
        {"all sides and the client",
         {{alClient, Bounds(0, 0, 10, 10)}, {alRight, Bounds(0, 0, 50, 10)}, {alLeft, Bounds(0, 0, 40, 10)},
          {alBottom, Bounds(0, 0, 10, 30)}, {alTop, Bounds(0, 0, 10, 20)}},
         {Rect(40, 20, 250, 170), Rect(250, 20, 300, 170), Rect(0, 20, 40, 170), Rect(0, 170, 300, 200),
          Rect(0, 0, 300, 20)}},
        {"tops by their position", {{alTop, Bounds(0, 50, 10, 10)}, {alTop, Bounds(0, 5, 10, 15)}},
         {Rect(0, 15, 300, 25), Rect(0, 0, 300, 15)}},
        {"bottoms stack upwards", {{alBottom, Bounds(0, 0, 10, 10)}, {alBottom, Bounds(0, 0, 10, 20)}},
         {Rect(0, 170, 300, 180), Rect(0, 180, 300, 200)}},
        {"an invisible control takes no room",
         {{alTop, Bounds(0, 0, 10, 20), false}, {alClient, Bounds(0, 0, 10, 10)}},
         {Bounds(0, 0, 10, 20), Rect(0, 0, 300, 200)}},
        {"rights from the right edge", {{alRight, Bounds(0, 0, 30, 10)}, {alRight, Bounds(0, 0, 20, 10)}},
         {Rect(270, 0, 300, 200), Rect(250, 0, 270, 200)}},
        {"custom last, by the parent's order and positions",
         {{alCustom, Bounds(5, 5, 30, 10), true, 2}, {alCustom, Bounds(5, 5, 20, 15), true, 1},
          {alBottom, Bounds(0, 0, 10, 50)}, {alCustom, Bounds(7, 7, 40, 40), false, 0}},
         {Rect(20, 140, 50, 150), Rect(0, 135, 20, 150), Rect(0, 150, 300, 200), Bounds(7, 7, 40, 40)}},
    };
    auto* Parent = new TCustomAligner(Root);
    Parent->SetBounds(0, 0, 300, 200);
    Parent->SetParent(Root);
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        std::vector<TControl*> Made;
        // Holds the alignment back until all children are in. Otherwise each new child would cause
        // one, moving the earlier children and so changing the starting positions that decide the
        // order.
        Parent->DisableAlign();
        for (const auto& C : Case.Children) {
            auto* W = new TKeyWindow(Root);
            W->SetBoundsRect(C.Bounds);
            W->SetVisible(C.Visible);
            W->SetAlign(C.Align);
            W->SetTag(C.Tag);
            W->SetParent(Parent);
            Made.push_back(W);
        }
        Parent->EnableAlign();
        for (std::size_t I = 0; I < Made.size(); ++I) EXPECT_EQ(Made[I]->GetBoundsRect(), Case.Expected[I]) << I;
        // Empties the parent for the next case; a child left behind would still take room there.
        for (TControl* C : Made) C->Free();
    }
}

TEST_F(ControlsTest, AlignFollowsTheParentsSizeAndTheConstraints) {
    auto* Top = Add<TKeyWindow>("Top", Bounds(0, 0, 10, 20));
    Top->SetAlign(alTop);
    auto* Client = Add<TKeyWindow>("Client", Bounds(0, 0, 10, 10));
    // Set before the alignment, so the first layout has to respect it: the client child gets 120
    // of the 300 available in width, but the full 180 below the top one.
    Client->GetConstraints()->SetMaxWidth(120);
    Client->SetAlign(alClient);
    EXPECT_EQ(Client->GetBoundsRect(), Rect(0, 20, 120, 200));
    Root->SetBounds(10, 10, 400, 300);
    EXPECT_EQ(Top->GetBoundsRect(), Rect(0, 0, 400, 20));
    EXPECT_EQ(Client->GetBoundsRect(), Rect(0, 20, 120, 300));
    // The window follows the control.
    EXPECT_EQ(GetClientRect(Client->GetHandle()), Rect(0, 0, 120, 280));
}

TEST_F(ControlsTest, AnchorsKeepDistancesWhenTheParentResizes) {
    struct TCase {
        const char* Name;
        TAnchors Anchors;
        TRect Expected;
    };
    // The parent grows by 100 and 60. Anchored to the right alone, the child moves from 10 to 110;
    // to both sides, it widens from 50 to 150. With no anchors it moves by half the growth, to 10
    // + 50 and 10 + 30, and so keeps its place relative to the centre.
    const std::vector<TCase> Cases = {
        {"left top", {akLeft, akTop}, Bounds(10, 10, 50, 20)},
        {"left top right", {akLeft, akTop, akRight}, Bounds(10, 10, 150, 20)},
        {"right bottom", {akRight, akBottom}, Bounds(110, 70, 50, 20)},
        {"none keeps the centre", {}, Bounds(60, 40, 50, 20)},
        {"all four", {akLeft, akTop, akRight, akBottom}, Bounds(10, 10, 150, 80)},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Each child must be added at the first size, since its distances to the parent's sides
        // are taken from there.
        Root->SetBounds(10, 10, 300, 200);
        auto* C = Add<TShape>("Anchored", Bounds(10, 10, 50, 20));
        C->SetAnchors(Case.Anchors);
        Root->SetBounds(10, 10, 400, 260);
        EXPECT_EQ(C->GetBoundsRect(), Case.Expected);
        Root->SetBounds(10, 10, 300, 200);
        EXPECT_EQ(C->GetBoundsRect(), Bounds(10, 10, 50, 20)) << "back to the first size";
        C->Free();
    }
}

TEST_F(ControlsTest, ConstraintsAndResizeEvents) {
    auto* C = Add<TShape>("C", Bounds(0, 0, 60, 60));
    C->GetConstraints()->SetMinWidth(50);
    C->GetConstraints()->SetMaxWidth(100);
    C->SetOnResize(On<&TEventSink::Resize>());
    struct TCase {
        Integer Width;
        Integer Expected;
    };
    // Starting at 60, the three requests end at 50, 100 and 70. Each one changes the width, so
    // each gives a resize event, also where the constraint altered the request.
    for (const TCase Case : {TCase{30, 50}, TCase{150, 100}, TCase{70, 70}}) {
        SCOPED_TRACE(Case.Width);
        C->SetWidth(Case.Width);
        EXPECT_EQ(C->GetWidth(), Case.Expected);
    }
    EXPECT_EQ(Sink->Log, (std::vector<std::string>{"resize C", "resize C", "resize C"}));
    Sink->Log.clear();
    C->SetLeft(5);
    EXPECT_TRUE(Sink->Log.empty()) << "a move is no resize";
    C->SetOnCanResize(On<&TEventSink::CanResize>());
    C->SetWidth(77);
    EXPECT_EQ(C->GetWidth(), 70) << "OnCanResize refused";
    C->SetOnConstrainedResize(On<&TEventSink::ConstrainedResize>());
    // The OnCanResize handler is still in place but lets 95 pass, so the result comes from the
    // lowered maximum.
    C->SetWidth(95);
    EXPECT_EQ(C->GetWidth(), 90) << "OnConstrainedResize lowered the maximum";
    // A negative constraint is refused before it is stored, so the old value of 0 is still there.
    EXPECT_THROW(C->GetConstraints()->SetMinHeight(-1), EInvalidOperation);
    EXPECT_EQ(C->GetConstraints()->GetMinHeight(), 0);
}

// ---------------------------------------------------------------------------------------------
// Mouse

TEST_F(ControlsTest, ClickAndDoubleClickOrderOnGraphicAndWindowedControls) {
    auto* Shape = Add<TShape>("Shape", Bounds(10, 10, 40, 40));
    auto* Window = Add<TKeyWindow>("Window", Bounds(100, 10, 40, 40));
    // The same expectations hold for both kinds: the shape has no window and gets its mouse events
    // through its parent, the other control gets them from its own window.
    for (TControl* C : {static_cast<TControl*>(Shape), static_cast<TControl*>(Window)}) {
        SCOPED_TRACE(C->GetName());
        C->SetOnClick(On<&TEventSink::Click>());
        C->SetOnDblClick(On<&TEventSink::DblClick>());
        C->SetOnMouseDown(On<&TEventSink::Down>());
        C->SetOnMouseUp(On<&TEventSink::Up>());
        const TPoint P = C->ClientToScreen({5, 6});
        Sink->Log.clear();
        InputClick(P);
        Pump();
        const std::string N = C->GetName();
        // The click comes between the press and the release event, since it is raised while the
        // release is being handled, before OnMouseUp.
        EXPECT_EQ(Sink->Log, (std::vector<std::string>{"down " + N + " 5,6", "click " + N, "up " + N}));
        // Passes the double-click time, so that the next press starts afresh and is not taken as
        // the second half of a double click.
        Wait();
        Sink->Log.clear();
        InputDoubleClick(P);
        Pump();
        // The second press gives OnDblClick first and then OnMouseDown with ssDouble set. Its
        // release brings no second click.
        EXPECT_EQ(Sink->Log, (std::vector<std::string>{"down " + N + " 5,6", "click " + N, "up " + N, "dblclick " + N,
                                                       "down " + N + " double 5,6", "up " + N}));
        Wait();
        // Pressed inside, released outside: the control keeps the mouse and no click comes.
        Sink->Log.clear();
        InputMouseDown(P);
        InputMouseMove(Root->ClientToScreen({250, 150}));
        InputMouseUp(Root->ClientToScreen({250, 150}));
        Pump();
        EXPECT_EQ(Sink->Log, (std::vector<std::string>{"down " + N + " 5,6", "up " + N}));
        Wait();
    }
}

TEST_F(ControlsTest, DisabledControlsGetNoInput) {
    auto* Inner = new TWinControl(Root);
    Inner->SetName("Inner");
    Inner->SetBounds(10, 10, 100, 100);
    Inner->SetParent(Root);
    auto* Shape = Add<TShape>("Shape", Bounds(5, 5, 20, 20), Inner);
    auto* Window = Add<TKeyWindow>("Window", Bounds(40, 5, 20, 20), Inner);
    Shape->SetOnClick(On<&TEventSink::Click>());
    Window->SetOnClick(On<&TEventSink::Click>());
    // The children stay enabled themselves; what keeps the input from them is the disabled parent.
    // This must hold for the shape, which is reached through Inner, and for the control with its
    // own window.
    Inner->SetEnabled(false);
    InputClick(Shape->ClientToScreen({2, 2}));
    InputClick(Window->ClientToScreen({2, 2}));
    Pump();
    EXPECT_TRUE(Sink->Log.empty());
    Inner->SetEnabled(true);
    // The earlier presses were at the same place, so without this pause the click could count as
    // part of a double click.
    Wait();
    InputClick(Window->ClientToScreen({2, 2}));
    Pump();
    EXPECT_EQ(Sink->Log, (std::vector<std::string>{"click Window"}));
}

TEST_F(ControlsTest, RightClickAsksOnContextPopupThenShowsThePopupMenu) {
    auto* Shape = Add<TShape>("Shape", Bounds(10, 10, 40, 40));
    auto* Menu = new TPopupMenu(Root);
    auto* Item = new TMenuItem(Menu);
    Item->SetCaption("Item");
    Menu->GetItems()->Add(Item);
    Shape->SetPopupMenu(Menu);
    InputClick(Shape->ClientToScreen({3, 4}), TInputButton::Right);
    Pump();
    EXPECT_TRUE(Menu->IsShowing());
    EXPECT_EQ(Menu->GetPopupComponent(), Shape);
    // Closes the first menu, so that the last check speaks of the second click alone.
    Menu->CloseMenu();
    Shape->SetOnContextPopup(On<&TEventSink::ContextPopup>());
    Wait();
    InputClick(Shape->ClientToScreen({3, 4}), TInputButton::Right);
    Pump();
    // The position is in the shape's own coordinates, not in those of the window that got the
    // click.
    EXPECT_EQ(Sink->Log, (std::vector<std::string>{"context Shape 3,4"}));
    EXPECT_FALSE(Menu->IsShowing()) << "handled: no menu";
}

// ---------------------------------------------------------------------------------------------
// Keyboard and focus

TEST_F(ControlsTest, KeyHandlersChangeOrSwallowTheKey) {
    auto* W = Add<TKeyWindow>("W", Bounds(10, 10, 50, 20));
    W->SetOnKeyDown(On<&TEventSink::KeyDown>());
    W->SetOnKeyPress(On<&TEventSink::KeyPress>());
    // Typed keys go to the window with the focus, so nothing would be recorded without this.
    W->SetFocus();
    struct TCase {
        const char* Name;
        std::function<void()> Type;
        std::vector<std::string> Seen;
    };
    // A typed letter arrives twice: as a key with the code of its capital (65 for "a") and as a
    // character. OnKeyDown leaves the letters alone, so swallowing the character of "x" still
    // leaves key 88 in the list.
    const std::vector<TCase> Cases = {
        {"key changed", [] { InputKeyDown(VK_F1); }, {"key 113"}},
        {"key swallowed", [] { InputKeyDown(VK_DELETE); }, {}},
        {"character changed", [] { InputTypeText("a"); }, {"key 65", "char b"}},
        {"character swallowed", [] { InputTypeText("x"); }, {"key 88"}},
        {"untouched", [] { InputTypeText("q"); }, {"key 81", "char q"}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        W->Seen.clear();
        Case.Type();
        Pump();
        // Releases the keys that two of the cases leave pressed, so that none is held when the
        // next case begins. Releases are not recorded, so they do not disturb the comparison.
        InputKeyUp(VK_F1);
        InputKeyUp(VK_DELETE);
        Pump();
        EXPECT_EQ(W->Seen, Case.Seen);
    }
}

TEST_F(ControlsTest, TabMovesTheFocusInTabOrderWithEnterAndExit) {
    auto* A = Add<TKeyWindow>("A", Bounds(10, 10, 50, 20));
    auto* B = Add<TKeyWindow>("B", Bounds(10, 40, 50, 20));
    auto* C = Add<TKeyWindow>("C", Bounds(10, 70, 50, 20));
    auto* Off = Add<TKeyWindow>("Off", Bounds(10, 100, 50, 20));
    for (TWinControl* W : {A, B, C, Off}) {
        W->SetTabStop(true);
        W->SetOnEnter(On<&TEventSink::Enter>());
        W->SetOnExit(On<&TEventSink::Exit>());
    }
    // Moves C to the front, making the order C, A, B, Off. The tab order then differs from the
    // order in which the controls were made.
    C->SetTabOrder(0);
    Off->SetEnabled(false);
    TList List;
    Root->GetTabOrderList(&List);
    // The list also holds the disabled control; it is the search for the next focus that passes
    // over it.
    ASSERT_EQ(List.GetCount(), 4);
    EXPECT_EQ(List.GetItems(0), C);
    EXPECT_EQ(List.GetItems(1), A);
    A->SetFocus();
    EXPECT_TRUE(A->Focused());
    InputKeyPress(VK_TAB);
    Pump();
    EXPECT_TRUE(B->Focused());
    InputKeyPress(VK_TAB);  // Off is disabled: round to C
    Pump();
    EXPECT_TRUE(C->Focused());
    // Going backwards from C, the first in the order, wraps to the end, passes over Off and
    // reaches B.
    InputKeyPress(VK_TAB, imShift);
    Pump();
    EXPECT_TRUE(B->Focused());
    EXPECT_EQ(Sink->Log, (std::vector<std::string>{"enter A", "exit A", "enter B", "exit B", "enter C", "exit C",
                                                   "enter B"}));
    // Giving the focus to a disabled control by code is an error, and the focus must stay where it
    // was.
    EXPECT_THROW(Off->SetFocus(), EInvalidOperation);
    EXPECT_TRUE(B->Focused());
}

TEST_F(ControlsTest, WheelGoesToTheFocusThenToNotchesThenToTheParent) {
    auto* Outer = Add<TKeyWindow>("Outer", Bounds(0, 0, 200, 150));
    auto* Inner = Add<TKeyWindow>("Inner", Bounds(10, 10, 50, 50), Outer);
    Inner->SetOnMouseWheel(On<&TEventSink::Wheel>());
    Outer->SetOnMouseWheelUp(On<&TEventSink::WheelUp>());
    Outer->SetOnMouseWheelDown(On<&TEventSink::WheelDown>());
    Inner->SetFocus();
    // One full notch is WHEEL_DELTA, 120. Inner's OnMouseWheel leaves it unhandled and Inner has
    // no handler for notches, so the parent's OnMouseWheelUp gets it.
    InputWheel(Inner->ClientToScreen({5, 5}), WHEEL_DELTA);
    Pump();
    EXPECT_EQ(Sink->Log, (std::vector<std::string>{"wheel Inner 120", "up Outer"}))
        << "unhandled by the focus, the notch goes up to the parent";
    Sink->Log.clear();
    Sink->WheelHandled = true;
    InputWheel(Inner->ClientToScreen({5, 5}), -WHEEL_DELTA);
    Pump();
    EXPECT_EQ(Sink->Log, (std::vector<std::string>{"wheel Inner -120"}));
    // Half notches wait for each other.
    Inner->SetOnMouseWheel(nullptr);
    Inner->SetOnMouseWheelDown(On<&TEventSink::WheelDown>());
    Sink->Log.clear();
    InputWheel(Inner->ClientToScreen({5, 5}), -WHEEL_DELTA / 2);
    Pump();
    // At -60 no notch is complete, so no event comes and the amount waits in the accumulator. The
    // second -60 makes it -120, which is one notch down.
    EXPECT_EQ(Inner->GetWheelAccumulator(), -WHEEL_DELTA / 2);
    InputWheel(Inner->ClientToScreen({5, 5}), -WHEEL_DELTA / 2);
    Pump();
    // The first half was handled by nobody and so reached Outer too, which added up its own -60.
    // The second half completed Inner's notch and was handled there, so Outer never got to 120.
    EXPECT_EQ(Sink->Log, (std::vector<std::string>{"down Inner"})) << "the parent kept its own half notch";
}

TEST_F(ControlsTest, ScaleScrollFlipAndBidirectionalFlags) {
    auto* Panel = Add<TKeyWindow>("Panel", Bounds(10, 10, 200, 100));
    auto* A = Add<TShape>("A", Bounds(10, 20, 30, 40), Panel);
    auto* B = Add<TKeyWindow>("B", Bounds(0, 0, 20, 10), Panel);
    B->SetAlign(alLeft);
    // Sizes grow by half: the panel from 200 by 100 to 300 by 150. For the children the positions
    // scale as well, so A goes from 10,20 to 15,30. B scales to 30 wide and, being aligned, fills
    // the new height.
    Panel->ScaleBy(3, 2);
    EXPECT_EQ(Panel->GetBoundsRect(), Bounds(10, 10, 300, 150)) << "the control keeps its place";
    EXPECT_EQ(A->GetBoundsRect(), Bounds(15, 30, 45, 60));
    EXPECT_EQ(B->GetBoundsRect(), Bounds(0, 0, 30, 150));
    // Moves the free child from 15,30 to 20,20; the aligned one is held at the left edge.
    Panel->ScrollBy(5, -10);
    EXPECT_EQ(A->GetBoundsRect(), Bounds(20, 20, 45, 60));
    // Mirrors the children within the width of 300. A free child keeps its distance from the other
    // side, 300 - 20 - 45 = 235, and one aligned left becomes aligned right.
    Panel->FlipChildren(false);
    EXPECT_EQ(B->GetAlign(), alRight);
    EXPECT_EQ(B->GetBoundsRect(), Bounds(270, 0, 30, 150));
    EXPECT_EQ(A->GetBoundsRect(), Bounds(300 - 20 - 45, 20, 45, 60));
    struct TCase {
        TBiDiMode Mode;
        Integer Flags;
        bool Reading, Alignment, ScrollBar;
    };
    // The three answers are independent: reading goes from right to left in all modes but the
    // first, alignment is swapped in full right-to-left mode alone, and the scroll bar changes
    // sides in that mode and in the one without alignment.
    for (const TCase& C : {TCase{bdLeftToRight, DT_LEFT, false, false, false},
                           TCase{bdRightToLeft, DT_RIGHT | DT_RTLREADING, true, true, true},
                           TCase{bdRightToLeftNoAlign, DT_LEFT | DT_RTLREADING, true, false, true},
                           TCase{bdRightToLeftReadingOnly, DT_LEFT | DT_RTLREADING, true, false, false}}) {
        SCOPED_TRACE(C.Mode);
        Panel->SetBiDiMode(C.Mode);
        EXPECT_EQ(A->GetBiDiMode(), C.Mode) << "the child follows its parent";
        EXPECT_EQ(A->DrawTextBiDiModeFlags(DT_LEFT), C.Flags);
        EXPECT_EQ(A->UseRightToLeftReading(), C.Reading);
        EXPECT_EQ(A->UseRightToLeftAlignment(), C.Alignment);
        EXPECT_EQ(A->UseRightToLeftScrollBar(), C.ScrollBar);
    }
}

TEST_F(ControlsTest, AutoSizeFitsTheChildren) {
    auto* Panel = Add<TKeyWindow>("Panel", Bounds(10, 10, 200, 100));
    Add<TShape>("A", Bounds(10, 20, 30, 40), Panel);
    auto* B = Add<TShape>("B", Bounds(50, 5, 20, 10), Panel);
    Panel->SetAutoSize(true);
    // The size is that of the children's far edges: B ends at 50 + 20 = 70 across, A at 20 + 40 =
    // 60 down. The space before the first child is kept.
    EXPECT_EQ(Panel->GetBoundsRect(), Bounds(10, 10, 70, 60));
    B->SetLeft(100);
    // B now ends at 100 + 20, so moving a child must make the panel fit again without being asked.
    EXPECT_EQ(Panel->GetWidth(), 120);
}

TEST_F(ControlsTest, ParentFontAndColourFollowTheParentUntilSetAndTheFontIsHeardThroughItsOnChange) {
    Root->GetFont()->SetName("DejaVu Serif");
    Root->SetColor(clTeal);
    auto* Panel = Add<TKeyWindow>("Panel", Bounds(0, 0, 100, 100));
    auto* Shape = Add<TShape>("Shape", Bounds(0, 0, 10, 10), Panel);
    EXPECT_EQ(Shape->GetFont()->GetName(), "DejaVu Serif");
    EXPECT_EQ(Shape->GetColor(), clTeal);
    Root->SetColor(clNavy);
    EXPECT_EQ(Shape->GetColor(), clNavy) << "through the panel";
    // Setting a colour ends the panel's following of Root, but not the shape's following of the
    // panel. That is why the shape stays red when Root changes next.
    Panel->SetColor(clRed);
    Root->SetColor(clTeal);
    EXPECT_EQ(Shape->GetColor(), clRed) << "the panel's own colour now";
    EXPECT_TRUE(Shape->GetParentColor());
    EXPECT_FALSE(Panel->GetParentColor());
    // Whoever chains into the font's OnChange (an adapter) passes the change on to the control.
    struct TChain : TObject {
        TNotifyEvent Saved;
        Integer Count = 0;
        void Changed(TObject* Sender) {
            ++Count;
            // Passing the call on is what lets the control hear of the change; without it the
            // control would go on following its parent's font.
            Saved(Sender);
        }
    } Chain;
    Chain.Saved = Shape->GetFont()->GetOnChange();
    Shape->GetFont()->SetOnChange(TNotifyEvent::Bind<&TChain::Changed>(&Chain));
    Shape->GetFont()->SetSize(20);
    EXPECT_EQ(Chain.Count, 1);
    EXPECT_FALSE(Shape->GetParentFont()) << "the control heard of its own font's change";
    Root->GetFont()->SetName("DejaVu Sans Mono");
    // The font's name was never set on the shape itself. It stays because the change of size made
    // the whole font the control's own.
    EXPECT_EQ(Shape->GetFont()->GetName(), "DejaVu Serif");
    // Chain lives on this test's stack and the shape lives until TearDown, so the control's own
    // handler has to be back before the test returns.
    Shape->GetFont()->SetOnChange(Chain.Saved);
}

TEST_F(ControlsTest, NoEventWhileAControlIsDestroyed) {
    auto* W = Add<TKeyWindow>("W", Bounds(10, 10, 50, 20));
    W->SetOnExit(On<&TEventSink::Exit>());
    W->SetOnResize(On<&TEventSink::Resize>());
    W->SetFocus();
    W->Free();  // takes the focus from its window while it goes
    // Losing the focus would otherwise raise OnExit. A handler run at that moment would get a
    // control that is half destroyed.
    EXPECT_TRUE(Sink->Log.empty());
    EXPECT_EQ(Root->GetControlCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Hints

TEST_F(ControlsTest, HintShowsAfterThePauseAndHidesAfterTheHidePause) {
    // The test makes the manager itself; TearDown deletes it.
    ControlHintManager = new THintManager();
    auto* Shape = Add<TShape>("Shape", Bounds(10, 10, 40, 40));
    Shape->SetHint("Short|A longer text");
    Shape->SetShowHint(true);
    auto* Quiet = Add<TShape>("Quiet", Bounds(100, 10, 40, 40));
    Quiet->SetHint("never");  // ShowHint is off
    InputMouseMove(Quiet->ClientToScreen({5, 5}));
    Pump();
    // Waits well beyond the pause, so that the missing hint is due to ShowHint being off and not
    // to the time.
    Wait();
    Pump();
    EXPECT_FALSE(ControlHintManager->HintShowing());
    InputMouseMove(Shape->ClientToScreen({5, 5}));
    Pump();
    // One millisecond short of the pause of 500. The next advance of 1 reaches it, which pins the
    // limit from both sides.
    GetVirtualClock()->Advance(499);
    Pump();
    EXPECT_FALSE(ControlHintManager->HintShowing());
    GetVirtualClock()->Advance(1);
    Pump();
    ASSERT_TRUE(ControlHintManager->HintShowing());
    THintWindow* Hint = ControlHintManager->GetHintWindow();
    // The text before the bar is the short hint, and it alone goes into the window.
    EXPECT_EQ(Hint->GetCaption(), "Short");
    EXPECT_TRUE(IsWindowVisible(Hint->GetHandle()));
    EXPECT_NE(GetActiveWindow(), Hint->GetHandle()) << "a hint takes no activation";
    // The hint goes away by itself after 2500 ms, with the mouse still resting on the control.
    GetVirtualClock()->Advance(2500);
    Pump();
    EXPECT_FALSE(ControlHintManager->HintShowing());
    // A press ends the hint at once.
    InputMouseMove(Quiet->ClientToScreen({5, 5}));
    // Leaving for the other control and coming back starts a new wait; the mouse had been on the
    // shape since the last hint.
    InputMouseMove(Shape->ClientToScreen({6, 6}));
    Pump();
    Wait(500);
    ASSERT_TRUE(ControlHintManager->HintShowing());
    InputMouseDown(Shape->ClientToScreen({6, 6}));
    Pump();
    EXPECT_FALSE(ControlHintManager->HintShowing());
    InputMouseUp(Shape->ClientToScreen({6, 6}));
    Pump();
    // A control that goes while its hint waits leaves nothing behind.
    InputMouseMove(Quiet->ClientToScreen({5, 5}));
    InputMouseMove(Shape->ClientToScreen({6, 6}));
    Pump();
    // Freed between the move and the end of the pause, while the hint is still to come. When the
    // time is up, the manager must hold no pointer to the control.
    Shape->Free();
    Wait();
    Pump();
    EXPECT_FALSE(ControlHintManager->HintShowing());
    EXPECT_EQ(ControlHintManager->GetHintControl(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Actions

TEST_F(ControlsTest, ActionLinkedControlFollowsItsActionAndExecutesIt) {
    auto* Action = new TAction(Root);
    Action->SetName("Go");
    Action->SetOnExecute(On<&TEventSink::Execute>());
    auto* Shape = Add<TShape>("Shape", Bounds(10, 10, 40, 40));
    Action->SetCaption("Run");
    // Linking takes over the caption the action already has. The changes made to the action
    // afterwards reach the control through the link.
    Shape->SetAction(Action);
    EXPECT_EQ(Shape->GetCaption(), "Run");
    Action->SetCaption("Run now");
    Action->SetHint("Runs it");
    EXPECT_EQ(Shape->GetCaption(), "Run now");
    EXPECT_EQ(Shape->GetHint(), "Runs it");
    // OnClick stays empty and the click still runs the action, so the link itself must execute it.
    EXPECT_FALSE(Shape->GetOnClick()) << "the action's handler is never copied into OnClick";
    InputClick(Shape->ClientToScreen({3, 3}));
    Pump();
    EXPECT_EQ(Sink->Log, (std::vector<std::string>{"execute"}));
    Action->SetEnabled(false);
    EXPECT_FALSE(Shape->GetEnabled());
    Action->SetVisible(false);
    EXPECT_FALSE(Shape->GetVisible());
    // The control outlives its action, and its reference must be cleared with it or it would point
    // at freed memory.
    Action->Free();
    EXPECT_EQ(Shape->GetAction(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Drag and drop, docking

TEST_F(ControlsTest, DragStartsPastTheThresholdAndDropsWhereAccepted) {
    for (const bool Accept : {true, false}) {
        SCOPED_TRACE(Accept ? "accepted" : "refused");
        Sink->Log.clear();
        Sink->AcceptDrop = Accept;
        auto* Source = Add<TShape>("Source", Bounds(10, 10, 40, 40));
        auto* Target = Add<TKeyWindow>("Target", Bounds(150, 10, 60, 60));
        Source->SetOnMouseDown(On<&TEventSink::StartDragOnDown>());
        Source->SetOnStartDrag(On<&TEventSink::StartDrag>());
        Source->SetOnEndDrag(On<&TEventSink::EndDrag>());
        Target->SetOnDragOver(On<&TEventSink::DragOver>());
        Target->SetOnDragDrop(On<&TEventSink::DragDrop>());
        InputMouseDown(Source->ClientToScreen({5, 5}));
        // Three pixels from the press, below the threshold of 5. The control already counts as
        // dragging, but OnStartDrag has not come.
        InputMouseMove(Source->ClientToScreen({8, 5}));  // within the threshold
        Pump();
        EXPECT_EQ(Sink->Log, (std::vector<std::string>{"down Source"}));
        EXPECT_TRUE(Source->Dragging());
        // Ten pixels from the press: here the drag really starts.
        InputMouseMove(Source->ClientToScreen({15, 5}));
        InputMouseMove(Target->ClientToScreen({10, 10}));
        InputMouseMove(Target->ClientToScreen({12, 10}));
        InputMouseUp(Target->ClientToScreen({12, 10}));
        Pump();
        // The source and Root have no OnDragOver handler, so the way between the two controls
        // leaves no entry.
        std::vector<std::string> Expected = {"down Source", "startdrag Source", "over Target enter from Source",
                                             "over Target move from Source"};
        // An accepted drop reaches the target without a leave event before it. A refused one sends
        // the leave and then ends with a null target.
        if (Accept)
            Expected.insert(Expected.end(), {"drop Target from Source", "enddrag Source on Target"});
        else
            Expected.insert(Expected.end(), {"over Target leave from Source", "enddrag Source on nil"});
        EXPECT_EQ(Sink->Log, Expected);
        EXPECT_FALSE(Source->Dragging());
        // The drag holds the mouse while it lasts; if the capture stayed, later input would go to
        // the wrong window.
        EXPECT_EQ(GetCapture(), HWND(0));
        Source->Free();
        Target->Free();
        Wait();
    }
}

TEST_F(ControlsTest, ADragReleasedBeforeTheThresholdIsAClick) {
    auto* Source = Add<TShape>("Source", Bounds(10, 10, 40, 40));
    Source->SetOnMouseDown(On<&TEventSink::StartDragOnDown>());
    Source->SetOnClick(On<&TEventSink::Click>());
    Source->SetOnStartDrag(On<&TEventSink::StartDrag>());
    InputClick(Source->ClientToScreen({5, 5}));
    Pump();
    // The release comes before the threshold, so the waiting drag is given up without OnStartDrag
    // and the press ends as an ordinary click.
    EXPECT_EQ(Sink->Log, (std::vector<std::string>{"down Source", "click Source"}));
    EXPECT_FALSE(Source->Dragging());
}

TEST_F(ControlsTest, ManualDockMovesTheControlBetweenSitesAskingOnUnDock) {
    auto* Left = Add<TKeyWindow>("Left", Bounds(0, 0, 100, 200));
    auto* Right = Add<TKeyWindow>("Right", Bounds(150, 0, 100, 200));
    for (TWinControl* Site : {Left, Right}) {
        Site->SetDockSite(true);
        Site->SetOnDockDrop(On<&TEventSink::DockDrop>());
        Site->SetOnUnDock(On<&TEventSink::UnDock>());
    }
    auto* Tool = Add<TKeyWindow>("Tool", Bounds(10, 10, 30, 30));
    // Docked with alTop, the tool keeps its height of 30 and takes the site's width of 100.
    EXPECT_TRUE(Tool->ManualDock(Left, nullptr, alTop));
    EXPECT_EQ(Tool->GetParent(), Left);
    EXPECT_EQ(Tool->GetHostDockSite(), Left);
    EXPECT_EQ(Tool->GetBoundsRect(), Rect(0, 0, 100, 30));
    EXPECT_EQ(Left->GetDockClientCount(), 1);
    Sink->AllowUnDock = false;
    EXPECT_FALSE(Tool->ManualDock(Right, nullptr, alNone));
    EXPECT_EQ(Tool->GetParent(), Left) << "refused: nothing changed";
    Sink->AllowUnDock = true;
    EXPECT_TRUE(Tool->ManualDock(Right, nullptr, alNone));
    EXPECT_EQ(Tool->GetParent(), Right);
    EXPECT_EQ(Left->GetDockClientCount(), 0);
    // The undocking appears twice, since the refused attempt asked too. Docking into Left asked
    // nobody, because the tool came from no dock site.
    EXPECT_EQ(Sink->Log, (std::vector<std::string>{"dockdrop Left Tool", "undock Left Tool to Right",
                                                   "undock Left Tool to Right", "dockdrop Right Tool"}));
    EXPECT_THROW(Right->ManualDock(Tool, nullptr, alNone), EInvalidOperation) << "a site cannot dock into its client";
}

TEST_F(ControlsTest, DockTreeSplitsTheSiteIntoZones) {
    auto* Site = Add<TKeyWindow>("Site", Bounds(0, 0, 200, 100));
    Site->SetUseDockManager(true);
    Site->SetDockSite(true);
    ASSERT_NE(Site->GetDockManager(), nullptr);
    auto* A = Add<TKeyWindow>("A", Bounds(0, 0, 10, 10));
    auto* B = Add<TKeyWindow>("B", Bounds(0, 0, 10, 10));
    auto* C = Add<TKeyWindow>("C", Bounds(0, 0, 10, 10));
    A->ManualDock(Site, nullptr, alLeft);
    // The only control in the tree gets the whole site, whatever side was asked for.
    EXPECT_EQ(A->GetBoundsRect(), Rect(0, 0, 200, 100));
    // The second control names A as its neighbour, so A's zone of 200 is halved to 100 each. C
    // then halves B's column in height, at 50, and leaves A alone.
    B->ManualDock(Site, A, alRight);
    EXPECT_EQ(A->GetBoundsRect(), Rect(0, 0, 100, 100));
    EXPECT_EQ(B->GetBoundsRect(), Rect(100, 0, 200, 100));
    C->ManualDock(Site, B, alBottom);
    EXPECT_EQ(B->GetBoundsRect(), Rect(100, 0, 200, 50));
    EXPECT_EQ(C->GetBoundsRect(), Rect(100, 50, 200, 100));
    B->Free();  // its zone goes; C takes the column
    EXPECT_EQ(C->GetBoundsRect(), Rect(100, 0, 200, 100));
    EXPECT_EQ(A->GetBoundsRect(), Rect(0, 0, 100, 100));
}

TEST_F(ControlsTest, DockDragDropsIntoASiteWithEndDock) {
    for (const bool CanDock : {false, true}) {
        SCOPED_TRACE(CanDock ? "docks" : "the site says no");
        Sink->Log.clear();
        Sink->CanDock = CanDock;
        auto* Site = Add<TKeyWindow>("Site", Bounds(150, 0, 100, 200));
        Site->SetDockSite(true);
        Site->SetOnDockDrop(On<&TEventSink::DockDrop>());
        Site->SetOnGetSiteInfo(On<&TEventSink::GetSiteInfo>());
        Site->SetOnDockOver(On<&TEventSink::DockOver>());
        auto* Tool = Add<TKeyWindow>("Tool", Bounds(10, 10, 30, 30));
        Tool->SetDragKind(dkDock);
        // With the automatic mode the press itself begins the drag, so no handler has to call
        // BeginDrag.
        Tool->SetDragMode(dmAutomatic);
        Tool->SetOnStartDock(On<&TEventSink::StartDock>());
        Tool->SetOnEndDock(On<&TEventSink::EndDrag>());
        InputDrag(Tool->ClientToScreen({5, 5}), Site->ClientToScreen({20, 20}), 4);
        Pump();
        if (CanDock) {
            EXPECT_EQ(Tool->GetParent(), Site);
            EXPECT_EQ(Sink->Log, (std::vector<std::string>{"startdock Tool", "siteinfo Site Tool", "dockover Site enter",
                                                           "dockdrop Site Tool", "enddrag Tool on Site"}));
        } else {
            EXPECT_EQ(Tool->GetParent(), Root);
            // A site that says no is not taken as a target: it gets no dockover and no drop, and
            // the tool stays in Root.
            EXPECT_EQ(Sink->Log, (std::vector<std::string>{"startdock Tool", "siteinfo Site Tool", "enddrag Tool on nil"}));
        }
        Tool->Free();
        Site->Free();
        Wait();
    }
}

// Has nothing of its own; it gives the test a class of which the drag can make an instance and
// which Is can recognise.
class TFloatSite : public TWinControl {
    ZEL_CLASS(TFloatSite, TWinControl)
public:
    explicit TFloatSite(TComponent* AOwner) : TWinControl(AOwner) {}
};

TEST_F(ControlsTest, ADockedControlDroppedOutsideAnySiteFloatsWhenThereIsASiteClass) {
    for (const bool WithSiteClass : {false, true}) {
        SCOPED_TRACE(WithSiteClass ? "floats in a new site" : "no site class: stays");
        Sink->Log.clear();
        auto* Tool = Add<TKeyWindow>("Tool", Bounds(10, 10, 30, 30));
        Tool->SetDragKind(dkDock);
        Tool->SetDragMode(dmAutomatic);
        Tool->SetOnEndDock(On<&TEventSink::EndDrag>());
        if (WithSiteClass) Tool->SetFloatingDockSiteClass(TFloatSite::StaticClass());
        const TPoint From = Tool->ClientToScreen({5, 5}), To = Root->ClientToScreen({200, 100});
        // Read before the drag, since the tool lies elsewhere afterwards.
        const TPoint ToolOrigin = Tool->ClientToScreen({0, 0});
        InputDrag(From, To, 4);
        Pump();
        if (WithSiteClass) {
            TWinControl* Site = Tool->GetHostDockSite();
            ASSERT_NE(Site, nullptr);
            EXPECT_TRUE(Site->Is<TFloatSite>());
            EXPECT_EQ(Tool->GetParent(), Site);
            EXPECT_EQ(Site->GetParent(), nullptr);
            // The new site takes the place where the tool was dropped, at the tool's size: from
            // 20,20 on the screen, moved by 185 and 85 from press to release, it lies at 205,105.
            EXPECT_EQ(Site->GetBoundsRect(), Bounds(ToolOrigin.X + To.X - From.X, ToolOrigin.Y + To.Y - From.Y, 30, 30));
            EXPECT_EQ(Sink->Log, (std::vector<std::string>{"enddrag Tool on "})) << "the end heard the new site";
            Tool->Free();
            Site->Free();
        } else {
            EXPECT_EQ(Tool->GetParent(), Root);
            EXPECT_EQ(Tool->GetBoundsRect(), Bounds(10, 10, 30, 30));
            EXPECT_EQ(Sink->Log, (std::vector<std::string>{"enddrag Tool on nil"}));
            Tool->Free();
        }
        Wait();
    }
}

// ---------------------------------------------------------------------------------------------
// Handles, text, bad input

TEST_F(ControlsTest, HandleIsMadeWhenNeededAndTheStateOutlivesARecreation) {
    // Made without Add, which would set the parent at once; the test needs the state before there
    // is a window.
    auto* W = new TKeyWindow(Root);
    W->SetBounds(5, 6, 70, 20);
    W->SetText("Hello");
    EXPECT_FALSE(W->HandleAllocated());
    W->SetParent(Root);
    ASSERT_TRUE(W->HandleAllocated()) << "a showing parent shows its new child";
    const HWND First = W->GetHandle();
    EXPECT_EQ(FindControl(First), W);
    EXPECT_EQ(GetWindowText(First), "Hello");
    W->SetEnabled(false);
    W->SetEnabled(true);
    W->SetFocus();
    // Destroys the window and makes a new one for the same control. Text, place, visibility and
    // focus have to come from what the control keeps, as the old window takes its own state with
    // it.
    W->RecreateWnd();
    EXPECT_TRUE(W->Focused()) << "the focus stays with the control";
    EXPECT_TRUE(IsWindowVisible(W->GetHandle()));
    EXPECT_NE(W->GetHandle(), First);
    EXPECT_FALSE(IsWindow(First));
    // The old handle must no longer lead to the control, or a message for a dead window could
    // still find it.
    EXPECT_EQ(FindControl(First), nullptr);
    EXPECT_EQ(W->GetText(), "Hello");
    // The control lies at 5,6 in Root, which lies at 10,10, so its window starts at 15,16 on the
    // screen.
    EXPECT_EQ(GetWindowRect(W->GetHandle()), OffsetRect(Bounds(5, 6, 70, 20), 10, 10));
    W->Free();
    EXPECT_FALSE(IsWindow(First));
}

TEST_F(ControlsTest, TextTravelsThroughTheTextMessages) {
    auto* W = Add<TKeyWindow>("W", Bounds(0, 0, 10, 10));
    W->SetCaption("abcdef");
    std::vector<char> Buffer(4, 'z');
    // Makes the buffer known by address and size. The array further down is not registered, and
    // for it GetTextBuf throws before it writes anything.
    TRegisteredBlock Block(Buffer.data(), Buffer.size());
    // The size of 4 includes the closing zero, so three characters of the six fit and 3 is
    // returned.
    EXPECT_EQ(W->GetTextBuf(Buffer.data(), 4), 3);
    EXPECT_EQ(std::string(Buffer.data()), "abc");
    char Unregistered[8] = "zzzzzzz";
    EXPECT_THROW(W->GetTextBuf(Unregistered, 8), EInvalidPointer);
    EXPECT_EQ(std::string(Unregistered), "zzzzzzz") << "nothing written";
    EXPECT_EQ(W->GetTextLen(), 6);
    W->SetTextBuf("xyz");
    EXPECT_EQ(std::string(W->GetWindowText()), "xyz");
    EXPECT_EQ(GetWindowText(W->GetHandle()), "xyz");
    // The WindowProc can be replaced, and Perform goes through it.
    Integer Seen = 0;
    struct TCounter : TObject {
        TWndMethod Old;
        Integer* Count;
        void Proc(TMessage& M) {
            if (M.Msg == WM_GETTEXTLENGTH) ++*Count;
            Old(M);
        }
    } Counter;
    // The former procedure is kept in order to be called by the new one: without that call the
    // control would handle no message at all, and the length would not come back.
    Counter.Old = W->GetWindowProc();
    Counter.Count = &Seen;
    W->SetWindowProc(TWndMethod::Bind<&TCounter::Proc>(&Counter));
    EXPECT_EQ(W->GetTextLen(), 3);
    EXPECT_EQ(Seen, 1);
    // Counter is a local object and the control lives on until TearDown, so the control must not
    // keep a procedure bound to it.
    W->SetWindowProc(Counter.Old);
}

TEST_F(ControlsTest, ACaptionThatReadsAsTheNameFollowsARename) {
    struct TCase {
        const char* Name;
        const char* Caption;  // nullptr: left as the first name gave it
        bool SetCaptionStyle;
        const char* NewName;
        const char* ExpectedCaption;
    };
    // A rename takes the caption along when the caption still equals the old name and the style
    // has csSetCaption. "9 bad" is no valid name, as it begins with a digit and holds a blank, so
    // name and caption both stay.
    const TCase Cases[] = {
        {"still the name", nullptr, true, "Renamed", "Renamed"},
        {"set apart from the name", "Other", true, "Renamed", "Other"},
        {"without csSetCaption", nullptr, false, "Renamed", "First"},
        {"a refused name", nullptr, true, "9 bad", "First"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto* C = Add<TKeyWindow>("First", Bounds(0, 0, 10, 10));
        EXPECT_EQ(C->GetCaption(), "First") << "a new control's empty caption follows its first name";
        if (Case.Caption) C->SetCaption(Case.Caption);
        if (!Case.SetCaptionStyle) C->SetControlStyle(C->GetControlStyle() - TControlStyle{csSetCaption});
        try {
            C->SetName(Case.NewName);
        } catch (const EComponentError&) {
            // The refusal has to come before anything is changed.
            EXPECT_EQ(C->GetName(), "First");
        }
        EXPECT_EQ(C->GetCaption(), Case.ExpectedCaption);
        C->Free();
    }
}

TEST_F(ControlsTest, BadParentsAndHandlesAreRefusedLeavingEverythingAsItWas) {
    auto* Outer = Add<TKeyWindow>("Outer", Bounds(0, 0, 100, 100));
    auto* Inner = Add<TKeyWindow>("Inner", Bounds(0, 0, 50, 50), Outer);
    struct TCase {
        const char* Name;
        std::function<void()> Act;
    };
    const std::vector<TCase> Cases = {
        {"own parent", [&] { Outer->SetParent(Outer); }},
        {"parent inside it", [&] { Outer->SetParent(Inner); }},
        {"inserted into its child", [&] { Inner->InsertControl(Outer); }},
        {"inserted into itself", [&] { Outer->InsertControl(Outer); }},
        {"root into its descendant", [&] { Root->SetParent(Inner); }},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Each act would make a control its own ancestor, and walking up the parents would then
        // never end. The checks after it show that the tree is untouched, so the cases can share
        // it.
        EXPECT_THROW(Case.Act(), EInvalidOperation);
        EXPECT_EQ(Outer->GetParent(), Root);
        EXPECT_EQ(Inner->GetParent(), Outer);
        EXPECT_EQ(Root->GetParent(), nullptr);
        EXPECT_EQ(Root->GetControlCount(), 1);
    }
    // A control put into a second parent leaves the first.
    auto* Other = Add<TKeyWindow>("Other", Bounds(0, 0, 50, 50));
    Other->InsertControl(Inner);
    EXPECT_EQ(Inner->GetParent(), Other);
    EXPECT_EQ(Outer->GetControlCount(), 0);

    // Kept beyond the window's life to have a handle that was once good and now names nothing.
    const HWND Dead = Outer->GetHandle();
    Outer->Free();
    EXPECT_EQ(FindControl(Dead), nullptr);
    EXPECT_THROW(TWinControl::CreateParentedControl(TKeyWindow::StaticClass(), Dead), EWindowError);
    // The parent window is fine here; what is refused is a class that is no windowed control.
    EXPECT_THROW(TWinControl::CreateParentedControl(TFont::StaticClass(), Root->GetHandle()), EInvalidOperation);
    auto* Loose = new TKeyWindow(nullptr);
    EXPECT_THROW(Loose->SetParentWindow(Dead), EWindowError);
    EXPECT_EQ(Loose->GetParentWindow(), HWND(0));
    EXPECT_THROW(Loose->SetDefWndProc(0x1234), EInvalidOperation);
    // That window already belongs to Root, and two controls must not share one.
    EXPECT_THROW(Loose->SetWindowHandle(Root->GetHandle()), EInvalidOperation);
    EXPECT_FALSE(Loose->HandleAllocated());
    EXPECT_THROW(Loose->SetFloatingDockSiteClass(TFont::StaticClass()), EInvalidOperation);
    EXPECT_EQ(Loose->GetFloatingDockSiteClass(), nullptr);
    EXPECT_THROW(Mouse->SetCapture(Dead), EWindowError);
    // It has neither owner nor parent, so nobody else would free it.
    Loose->Free();

    TWinControl* Made = TWinControl::CreateParentedControl(TKeyWindow::StaticClass(), Root->GetHandle());
    EXPECT_EQ(Made->ClassType(), TKeyWindow::StaticClass());
    // The tie is between the windows: the new control's window is a child of Root's.
    EXPECT_EQ(GetParent(Made->GetHandle()), Root->GetHandle());
    Made->Free();
}

TEST_F(ControlsTest, ReferencesWrittenFromOutsideForgetAControlThatGoes) {
    auto* Shape = Add<TShape>("Shape", Bounds(0, 0, 10, 10));
    auto* Site = Add<TKeyWindow>("Site", Bounds(0, 0, 10, 10));
    TControlCanvas Canvas;
    Canvas.SetControl(Shape);
    TDragControlObject Drag(Shape);
    Drag.SetDragTarget(Site);
    auto* Tree = new TDockTree(Site);
    // Holds a reference for the rest of the test, so that the tree can still be asked after its
    // site is gone.
    TInterfacePtr<IDockManager> Hold(Tree);
    // The canvas, the drag object and the tree all outlive the two controls. Each must have its
    // pointer cleared when the control goes, or the calls below would reach freed memory.
    Shape->Free();
    Site->Free();
    EXPECT_EQ(Canvas.GetControl(), nullptr);
    EXPECT_EQ(Drag.GetControl(), nullptr);
    EXPECT_EQ(Drag.GetDragTarget(), nullptr);
    EXPECT_EQ(Tree->GetDockSite(), nullptr);
    Tree->ResetBounds(true);  // nothing to lay out, and no freed site touched
}

TEST_F(ControlsTest, BroadcastStopsAtTheFirstAnswer) {
    auto* A = Add<TKeyWindow>("A", Bounds(0, 0, 10, 10));
    Add<TShape>("B", Bounds(0, 0, 10, 10));
    A->SetHint("x");
    TMessage M{CM_HITTEST};
    Root->Broadcast(M);
    // A non-zero result ends the broadcast; the windowed child's HTCLIENT is such an answer.
    EXPECT_EQ(M.Result, HTCLIENT);
    // An untyped record of 16 bytes is copied in and back, never past its size.
    unsigned char Bytes[17];
    // The 17th byte is a guard: it must still hold 0xEE after the call, which is told of 16 bytes.
    // The first four carry the message number.
    std::memset(Bytes, 0xEE, sizeof Bytes);
    const Cardinal Msg = CM_HITTEST;
    std::memcpy(Bytes, &Msg, 4);
    Root->BroadcastBytes(Bytes, 16);
    EXPECT_EQ(Bytes[16], 0xEE);
}

// ---------------------------------------------------------------------------------------------
// Painting

TEST_F(ControlsTest, ASmallControlTreePaints) {
    Root->SetColor(clBtnFace);
    auto* Panel = Add<TKeyWindow>("Panel", Bounds(10, 10, 140, 100));
    Panel->SetColor(clWindow);
    Panel->SetBevelKind(bkTile);
    Panel->SetBevelWidth(2);
    auto* Inside = Add<TKeyWindow>("Inside", Bounds(0, 0, 10, 30), Panel);
    Inside->Fill = clGreen;
    Inside->SetAlign(alBottom);
    Add<TShape>("Shape", Bounds(20, 20, 60, 40), Panel);
    auto* Side = Add<TKeyWindow>("Side", Bounds(170, 10, 110, 170));
    Side->Fill = clYellow;
    // Has this part drawn through a buffer first, so that the picture covers both ways of
    // painting.
    Side->SetDoubleBuffered(true);
    Add<TShape>("Round", Bounds(10, 10, 80, 80), Side);
    // The bevels take 4 on each side, which leaves 4 to 136 across and a bottom at 96; 30 up from
    // there is 66.
    EXPECT_EQ(Inside->GetBoundsRect(), Rect(4, 66, 136, 96)) << "inside the bevels";
    // Carries out all waiting paints, since the picture of the screen shows just what has been
    // drawn.
    UpdateAllWindows();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "controls_tree"));
    // PaintTo draws the same tree into a bitmap.
    TBitmap Copy;
    Copy.SetWidth(300);
    Copy.SetHeight(200);
    Root->PaintTo(Copy.GetCanvas()->GetHandle(), 0, 0);
    // Panel's 10 and the shape's 20 give 30; half the shape's 60 by 40 leads to 60,50.
    EXPECT_EQ(Copy.GetCanvas()->GetPixels(30 + 30, 30 + 20), clRed) << "the ellipse's centre";
    // Five pixels inside Side, before the round shape begins at 10,10, so the control's own fill
    // shows.
    EXPECT_EQ(Copy.GetCanvas()->GetPixels(175, 15), clYellow);
}

TEST_F(ControlsTest, AGraphicControlsCanvasDrawsOnItsPartOfTheParent) {
    auto* Shape = Add<TShape>("Shape", Bounds(20, 30, 40, 20));
    UpdateAllWindows();
    TCanvas* Canvas = Shape->GetCanvas();
    Canvas->GetBrush()->SetColor(clLime);
    Canvas->FillRect(Rect(-10, -10, 100, 100));  // clipped to the control
    EXPECT_EQ(Canvas->GetPixels(0, 0), clLime);
    // Lets go of the canvas's device context before the window is read through another one.
    static_cast<TControlCanvas*>(Canvas)->FreeHandle();
    const HDC Screen = GetDC(Root->GetHandle());
    EXPECT_EQ(GetPixel(Screen, 20, 30), TColorRef(clLime)) << "the control's corner";
    // The last pixel inside: 20 + 40 - 1 and 30 + 20 - 1. The one to its right, at 60, must keep
    // its colour.
    EXPECT_EQ(GetPixel(Screen, 59, 49), TColorRef(clLime));
    EXPECT_NE(GetPixel(Screen, 19, 30), TColorRef(clLime)) << "nothing outside the control";
    EXPECT_NE(GetPixel(Screen, 60, 49), TColorRef(clLime));
    ReleaseDC(Root->GetHandle(), Screen);
}

TEST_F(ControlsTest, InvalidateMarksAndRepaintPaintsAtOnce) {
    auto* Panel = Add<TKeyWindow>("Panel", Bounds(10, 10, 100, 80));
    auto* Shape = Add<TShape>("Shape", Bounds(20, 30, 40, 20), Panel);
    UpdateAllWindows();
    TRect R;
    struct TCase {
        const char* Name;
        std::function<void()> Act;
        bool Pending;
        TRect Update;
    };
    // The order counts: each act starts with nothing waiting to be painted, and the hiding comes
    // last because the cases before it need a visible shape.
    const std::vector<TCase> Cases = {
        {"graphic Invalidate marks its part of the parent", [&] { Shape->Invalidate(); }, true, Bounds(20, 30, 40, 20)},
        {"graphic Repaint paints at once", [&] { Shape->Repaint(); }, false, {}},
        {"windowed Invalidate marks the client area", [&] { Panel->Invalidate(); }, true, Rect(0, 0, 100, 80)},
        {"windowed Refresh paints at once", [&] { Panel->Refresh(); }, false, {}},
        {"hiding uncovers the part", [&] { Shape->Hide(); }, true, Bounds(20, 30, 40, 20)},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Case.Act();
        // The panel's window is asked in all cases, since the shape has none and marks its area
        // there. The false leaves the mark as it is, with no erasing.
        EXPECT_EQ(GetUpdateRect(Panel->GetHandle(), R, false), Case.Pending);
        if (Case.Pending) {
            EXPECT_EQ(R, Case.Update);
        }
        // Paints what is marked, so that the next case does not see the area of this one.
        UpdateAllWindows();
    }
}

// ---------------------------------------------------------------------------------------------
// Streaming

class TStreamPanel : public TKeyWindow {
    ZEL_CLASS(TStreamPanel, TKeyWindow)
public:
    explicit TStreamPanel(TComponent* AOwner) : TKeyWindow(AOwner) {}
    // Decides what the stream holds: a value equal to its Default is left out, and a Stored
    // function is asked instead where the answer depends on the parent or the name. The Idents
    // pair makes a colour appear as clRed rather than as a number.
    static void Publish(TClassBuilder<TStreamPanel>& c) {
        c.Property<&TControl::GetAlign, &TControl::SetAlign>("Align").Default(alNone);
        c.Property<&TControl::GetCaption, &TControl::SetCaption>("Caption").Stored<&TControl::IsCaptionStored>();
        c.Property<&TControl::GetColor, &TControl::SetColor>("Color").Stored<&TControl::IsColorStored>().Idents(&ColorToIdent, &IdentToColor);
        c.Property<&TControl::GetParentColor, &TControl::SetParentColor>("ParentColor").Default(true);
        c.Property<&TControl::GetVisible, &TControl::SetVisible>("Visible").Default(true);
    }
};

TEST_F(ControlsTest, ControlsStreamAsChildrenOfTheirParentWithOnlyWhatDiffers) {
    // Reading finds classes by their name, so both must be registered before the stream is read
    // back.
    RegisterClasses({TStreamPanel::StaticClass(), TWinControl::StaticClass()});
    auto* Outer = Add<TStreamPanel>("Outer", Bounds(1, 2, 100, 50));
    Outer->SetCaption("");  // so that reading it back cannot take its name for a caption
    Outer->SetColor(clRed);
    auto* Inner = Add<TStreamPanel>("Inner", Bounds(3, 4, 20, 10), Outer);
    Inner->SetCaption("Hi");
    TMemoryStream Binary;
    // Children are written inside their parent's block, so Inner ends up within Outer although
    // Root owns both. Inner has no colour in the text because it follows Outer's.
    Binary.WriteComponent(Root);
    Binary.SetPosition(0);
    TStringStream Text("");
    ObjectBinaryToText(&Binary, &Text);
    EXPECT_EQ(Text.GetDataString(),
              "object Root: TWinControl\n"
              "  Left = 10\n  Top = 10\n  Width = 300\n  Height = 200\n"
              "  object Outer: TStreamPanel\n"
              "    Left = 1\n    Top = 2\n    Width = 100\n    Height = 50\n"
              "    Color = clRed\n    ParentColor = False\n"
              "    object Inner: TStreamPanel\n"
              "      Left = 3\n      Top = 4\n      Width = 20\n      Height = 10\n      Caption = 'Hi'\n"
              "    end\n  end\nend\n");
    Root->Free();
    // Cleared at once, so that TearDown does not free the old tree again if the reading below
    // throws.
    Root = nullptr;
    Binary.SetPosition(0);
    auto* Read = static_cast<TWinControl*>(Binary.ReadComponent(nullptr));
    // Hands the new tree to the fixture, which frees it as it would have freed the first.
    Root = Read;
    auto* ReadOuter = static_cast<TControl*>(Read->FindComponent("Outer"));
    auto* ReadInner = static_cast<TControl*>(Read->FindComponent("Inner"));
    ASSERT_TRUE(ReadOuter && ReadInner);
    EXPECT_EQ(ReadOuter->GetParent(), Read);
    EXPECT_EQ(ReadInner->GetParent(), ReadOuter);
    EXPECT_EQ(ReadInner->GetCaption(), "Hi");
    EXPECT_EQ(ReadOuter->GetCaption(), "") << "a name read while loading leaves the caption alone";
    EXPECT_EQ(ReadOuter->GetColor(), clRed);
    EXPECT_EQ(ReadInner->GetColor(), clRed) << "the parent's colour";
    UnRegisterClasses({TStreamPanel::StaticClass(), TWinControl::StaticClass()});
}

// A root made at half the screen's pixels per inch: it scales what it read, as a form does.
class TScaledRoot : public TWinControl {
    ZEL_CLASS(TScaledRoot, TWinControl)
public:
    explicit TScaledRoot(TComponent* AOwner) : TWinControl(AOwner) {}

protected:
    // The base has to read first, because the scaling works on the values and children that came
    // from the stream. A scale of 2 to 1 turns the root's 10,10,300,200 into 20,20,600,400.
    void ReadState(TReader* Reader) override {
        TWinControl::ReadState(Reader);
        ChangeScale(2, 1);
    }
};

class TFontPanel : public TStreamPanel {
    ZEL_CLASS(TFontPanel, TStreamPanel)
public:
    explicit TFontPanel(TComponent* AOwner) : TStreamPanel(AOwner) {}
    // Publishes the font so that the text can set it. A font that came from the parent is not
    // stored.
    static void Publish(TClassBuilder<TFontPanel>& c) {
        c.Property<&TFontPanel::GetFont, &TFontPanel::SetFont>("Font").Stored<&TFontPanel::IsFontStored>();
    }
};

TEST_F(ControlsTest, AControlScaledWhileItLoadsScalesOnlyWhatItsFormHolds) {
    RegisterClasses({TScaledRoot::StaticClass(), TFontPanel::StaticClass()});
    TStringStream Text("object Scaled: TScaledRoot\n  Left = 10\n  Top = 10\n  Width = 300\n  Height = 200\n"
                       "  object A: TFontPanel\n    Left = 4\n    Top = 6\n    Width = 21\n    Font.Height = -10\n  end\n"
                       "  object B: TFontPanel\n    Left = 30\n    Height = 8\n  end\nend\n");
    TMemoryStream Binary;
    ObjectTextToBinary(&Text, &Binary);
    Binary.SetPosition(0);
    // Gives the size and font a control of this class starts with, which the checks need for the
    // properties that the text leaves out.
    auto* Fresh = new TFontPanel(nullptr);
    const TRect Default = Fresh->GetBoundsRect();
    const Integer DefaultFont = Fresh->GetFont()->GetHeight();
    Fresh->Free();
    auto* Read = static_cast<TWinControl*>(Binary.ReadComponent(nullptr));
    auto* A = static_cast<TFontPanel*>(Read->FindComponent("A"));
    auto* B = static_cast<TFontPanel*>(Read->FindComponent("B"));
    EXPECT_EQ(Read->GetBoundsRect(), Bounds(20, 20, 600, 400));
    // Left, Top and Width were read and are doubled: 4, 6 and 21 become 8, 12 and 42. The height
    // kept its starting value, which must not be scaled.
    EXPECT_EQ(A->GetBoundsRect(), Bounds(8, 12, 42, Default.Height())) << "the height was not in the form";
    EXPECT_EQ(A->GetFont()->GetHeight(), -20);
    // The other way round for B: Left 30 and Height 8 were read and become 60 and 16, while Top
    // and Width stay as they started.
    EXPECT_EQ(B->GetBoundsRect(), Bounds(60, Default.Top, Default.Width(), 16));
    EXPECT_EQ(B->GetFont()->GetHeight(), DefaultFont) << "the parent's font";
    // The flags note what was read and still has to be scaled. If one stayed set, a later scaling
    // could be limited to those properties.
    EXPECT_EQ(A->GetScalingFlags(), TScalingFlags{}) << "scaled once: nothing is left to scale";
    // Scaled later, by code, everything scales.
    Read->ScaleBy(1, 2);
    EXPECT_EQ(A->GetBoundsRect(), Bounds(4, 6, 21, Default.Height() / 2));
    // This tree was not handed to the fixture, so the test frees it, and does so while its classes
    // are still registered.
    Read->Free();
    UnRegisterClasses({TScaledRoot::StaticClass(), TFontPanel::StaticClass()});
}

// A parent that follows its children's extent, as a scrolling control does.
class TExtentParent : public TWinControl {
    ZEL_CLASS(TExtentParent, TWinControl)
public:
    explicit TExtentParent(TComponent* AOwner) : TWinControl(AOwner) {}
    std::vector<std::string> Heard;

protected:
    // Records the name and nothing more, so the list shows how often the parent was told and by
    // which child.
    void ControlBoundsChanged(TControl* Child) override { Heard.push_back(Child->GetName()); }
};

TEST_F(ControlsTest, AParentHearsOfEveryChildThatMovesResizesShowsOrHidesWhateverItsAlign) {
    auto* Parent = Add<TExtentParent>("Parent", Bounds(0, 0, 200, 150));
    auto* Loose = Add<TShape>("Loose", Bounds(10, 10, 20, 20), Parent);
    auto* Header = Add<TShape>("Header", Bounds(0, 0, 50, 20), Parent);
    Header->SetAlign(alTop);
    // Adding and aligning the children has already told the parent of changes; from here on the
    // list holds just those made below.
    Parent->Heard.clear();
    Loose->SetLeft(40);
    Loose->SetBounds(40, 10, 30, 30);
    Loose->SetBounds(40, 10, 30, 30);  // no change: nothing to hear
    Loose->Hide();
    Loose->Show();
    Header->SetHeight(25);
    // Four changes of the free child (move, resize, hide, show) and one of the aligned child's
    // height. The repeated SetBounds has no entry.
    EXPECT_EQ(Parent->Heard, (std::vector<std::string>{"Loose", "Loose", "Loose", "Loose", "Header"}));
}

}  // namespace
