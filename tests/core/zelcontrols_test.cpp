// The adapters of the Controls unit: every adapter walked against a live object of its class, then
// members read and written on real controls, the by-address members and their buffers, events whose
// var parameters come back from listeners (driven by input where a person would cause them), and
// the members that check what they are given.
#include <gtest/gtest.h>

#include <cstring>

#include "adapters/zelcontrols.h"
#include "platform/input.h"
#include "control_walk.h"
#include "test_support.h"
#include "unit_walk.h"

namespace {

using unit_walk::TEar;
using unit_walk::TSubject;
using unit_walk::TWalkCase;
using control_walk::FireControlEvents;
using control_walk::FireWinControlEvents;
using control_walk::MakeControlActionLink;
using control_walk::MakeHostWindow;

using control_walk::CurrentHost;

// A custom control that records what its own key and mouse steps receive, after the events.
class TRecordingControl : public TCustomControl {
    // Gives the class a StaticClass of its own, which the CreateParentedControl test compares with
    // the class of the control it gets back.
    ZEL_CLASS(TRecordingControl, TCustomControl)
public:
    // The tab stop starts out true, so the TabStop row of the property test, which writes false,
    // makes a real change.
    explicit TRecordingControl(TComponent* AOwner) : TCustomControl(AOwner) { SetTabStop(true); }
    // The inherited step runs first and raises OnKeyDown with Key by reference, so what is
    // recorded is the key as a listener left it. If 'A' is pressed and a listener answers 'B',
    // KeyDownReceived is 'B'.
    void KeyDown(Word& Key, TShiftState Shift) override {
        TCustomControl::KeyDown(Key, Shift);
        KeyDownReceived = Key;
    }
    // Same order as KeyDown: recording before the inherited call would store the typed character
    // instead of the listener's.
    void KeyPress(char& Key) override {
        TCustomControl::KeyPress(Key);
        KeyPressReceived = Key;
    }
    // Answers one chosen message number by writing into the caller's record, and returns before
    // the inherited procedure can touch that record again. Other messages take the normal path,
    // which the control needs to work as a window.
    void WndProc(TMessage& Message) override {
        if (Message.Msg == AnsweredMsg) {
            Message.WParam = AnswerWParam;
            Message.Result = 1;
            return;
        }
        TCustomControl::WndProc(Message);
    }
    Word KeyDownReceived = 0;
    char KeyPressReceived = 0;
    // The highest Cardinal value stands for no message, so ordinary messages pass through until a
    // test stores a number here.
    Cardinal AnsweredMsg = 0xFFFFFFFF;
    // Broadcast carries this value back in the record, where it lies over the value part of the
    // Variant that was sent.
    WPARAM AnswerWParam = 0;
};

// ---------------------------------------------------------------------------------------------
// The walk

template <class T>
void MakeDragObject(TSubject& s) {
    // Two owners are at work: the new control belongs to s.Owner as a component, while the drag
    // object is no component and is held by s.Plain. s.Object only points at it.
    auto* o = new T(new TControl(&s.Owner));
    s.Plain.reset(o);
    s.Object = o;
}
void MakePlainDragObject(TSubject& s) {
    s.Plain.reset(new TDragObject);
    s.Object = s.Plain.get();
}
void MakeControlCanvas(TSubject& s) {
    auto* c = new TCustomControl(&s.Owner);
    // The control gets the host window as its parent window directly, without a parent control, so
    // the canvas has a real window to draw on.
    c->SetParentWindow(CurrentHost);
    c->SetBounds(0, 0, 20, 20);
    auto* canvas = new TControlCanvas;
    canvas->SetControl(c);
    s.Plain.reset(canvas);
    s.Object = canvas;
    // One fill raises both events, so the same trigger is stored under both names. It captures the
    // bare canvas pointer and must not be called after s.Plain lets go of the canvas.
    s.Fire["OnChange"] = s.Fire["OnChanging"] = [canvas] { canvas->FillRect({0, 0, 2, 2}); };
}
void MakeSizeConstraints(TSubject& s) {
    TSizeConstraints* c = (new TControl(&s.Owner))->GetConstraints();
    s.Object = c;  // its control frees it
    // Adding to the current maximum makes each call a real change: a maximum of 10 becomes 20,
    // then 30. Writing a fixed number would change nothing the second time.
    s.Fire["OnChange"] = [c] { c->SetMaxWidth(c->GetMaxWidth() + 10); };
}
void MakeControl(TSubject& s) {
    auto* c = new TControl(&s.Owner);
    c->SetBounds(0, 0, 30, 20);
    s.Object = c;
    // The event triggers come from the shared helper, which MakeGraphicControl uses as well.
    FireControlEvents(s, c);
}
template <class T>
void MakeWinControl(TSubject& s) {
    control_walk::MakeWindowed<T>(s, 30, 20);
}
void MakeGraphicControl(TSubject& s) {
    auto* g = new TGraphicControl(&s.Owner);
    g->SetBounds(0, 0, 30, 20);
    s.Object = g;
    FireControlEvents(s, g);
}
template <class T>
void MakeImageList(TSubject& s) {
    auto* list = new T(&s.Owner, 4, 4);
    TBitmap image;
    // With images of 4 by 4, a bitmap of 8 by 4 holds two side by side, so the OnChange trigger,
    // which deletes image 0, still has one to delete on a second call.
    image.SetSize(8, 4);
    list->Add(&image, nullptr);
    s.Object = list;
    s.Fire["OnChange"] = [list] { list->Delete(0); };
}
void MakeDockZone(TSubject& s) {
    auto* site = new TWinControl(&s.Owner);
    auto* tree = new TDockTree(site);
    // The object being walked and the object being held differ here: s.Object is the top zone,
    // s.Plain the tree around it. Letting the tree go earlier would leave s.Object dangling.
    s.Plain.reset(tree);  // the zone belongs to the tree
    s.Object = tree->GetTopZone();
}
void MakeDockTree(TSubject& s) {
    auto* tree = new TDockTree(new TWinControl(&s.Owner));
    // The tree descends from the reference-counted base, but no interface pointer is taken here;
    // it is held as a plain object.
    s.Plain.reset(tree);
    s.Object = tree;
}
void MakeMouse(TSubject& s) {
    s.Plain.reset(new TMouse);
    s.Object = s.Plain.get();
}

// In the unit's registration order; the counts are the records each adapter adds of its own.
const TWalkCase WalkCases[] = {
    {"TDragObject", "TObjectClassInfo", {7, 5, 0, 0}, MakePlainDragObject},
    {"TBaseDragControlObject", "TDragObjectClassInfo", {1, 0, 1, 0}, MakeDragObject<TBaseDragControlObject>},
    {"TDragControlObject", "TBaseDragControlObjectClassInfo", {0, 0, 0, 0}, MakeDragObject<TDragControlObject>},
    {"TDragDockObject", "TBaseDragControlObjectClassInfo", {6, 0, 0, 0}, MakeDragObject<TDragDockObject>},
    {"TControlCanvas", "TCanvasClassInfo", {1, 2, 0, 0}, MakeControlCanvas},
    {"TControlActionLink", "TActionLinkClassInfo", {0, 0, 0, 0}, MakeControlActionLink<TControlActionLink, TControl>},
    {"TSizeConstraints", "TPersistentClassInfo", {5, 0, 1, 1}, MakeSizeConstraints},
    {"TControl", "TComponentClassInfo", {49, 31, 0, 15}, MakeControl},
    {"TWinControlActionLink",
     "TControlActionLinkClassInfo",
     {0, 0, 0, 0},
     MakeControlActionLink<TWinControlActionLink, TWinControl>},
    {"TWinControl", "TControlClassInfo", {29, 23, 1, 12}, MakeWinControl<TWinControl>},
    {"TGraphicControl", "TControlClassInfo", {1, 0, 0, 0}, MakeGraphicControl},
    {"TCustomControl", "TWinControlClassInfo", {1, 0, 0, 0}, MakeWinControl<TCustomControl>},
    {"THintWindow", "TCustomControlClassInfo", {0, 5, 0, 0}, MakeWinControl<THintWindow>},
    {"TDragImageList", "TCustomImageListClassInfo", {2, 8, 0, 0}, MakeImageList<TDragImageList>},
    {"TImageList", "TDragImageListClassInfo", {0, 0, 0, 0}, MakeImageList<TImageList>},
    {"TDockZone", "TObjectClassInfo", {7, 2, 1, 0}, MakeDockZone},
    {"TDockTree", "TInterfacedObjectClassInfo", {1, 1, 1, 0}, MakeDockTree},
    {"TMouse", "TObjectClassInfo", {8, 1, 1, 0}, MakeMouse},
};

// The fixture of this unit's tests. Its Child hides the inherited one and changes only the
// defaults, so a bare Child() is a TRecordingControl at 10, 10 of size 50 by 30.
class ControlsUnit : public control_walk::HostedUnit {
protected:
    // A recording control by default, and smaller than the other units' children.
    template <class T = TRecordingControl>
    T* Child(Integer Left = 10, Integer Top = 10, Integer Width = 50, Integer Height = 30) {
        // The qualified name is needed: a plain Child<T> would find this same template and
        // recurse.
        return HostedUnit::Child<T>(Left, Top, Width, Height);
    }
};
// Joins the fixture with a row of WalkCases, so each walk runs with the same set-up as the tests
// below.
class ControlsWalk : public ControlsUnit, public testing::WithParamInterface<TWalkCase> {};

// Takes the name registered just before TDragObject as the anchor and expects the WalkCases rows
// to follow it in table order. A new adapter therefore needs its row at the matching place in the
// table.
TEST_F(ControlsUnit, RegistersItsAdaptersInTheUnitsOrder) {
    const std::vector<String> names = unit_walk::RegisteredNames();
    const auto first = std::find(names.begin(), names.end(), "TDragObject");
    ASSERT_NE(first, names.end());
    // The anchor is first - 1, which does not exist if TDragObject is the very first name. Both
    // checks are ASSERTs because going on would read outside the vector.
    ASSERT_NE(first, names.begin());
    unit_walk::ExpectRegisteredAfter((first - 1)->c_str(), WalkCases);
}

// Runs once for each row of WalkCases: the row's maker builds the object, and the shared walk
// compares it with the counts in that row.
TEST_P(ControlsWalk, EveryDescribedMemberIsHandled) {
    unit_walk::Walk(GetParam());
}

// The class name becomes the suffix of the test name, as in
// EveryDescribedMemberIsHandled/TDockZone. GoogleTest requires these suffixes to be unique and
// made of letters, digits and underscores, so a class can have one row only.
INSTANTIATE_TEST_SUITE_P(Adapters, ControlsWalk, testing::ValuesIn(WalkCases),
                         [](const testing::TestParamInfo<TWalkCase>& c) { return String(c.param.ClassName); });

// ---------------------------------------------------------------------------------------------
// Members on real controls

template <class T>
const T& At(const Variant& Address) {
    // The lookup checks that sizeof(T) bytes at the address are live and throws EInvalidPointer if
    // not. The result refers to the buffer itself and is no copy: it shows later changes, and it
    // must not be used after the buffer ends.
    return *static_cast<const T*>(MemoryFromAddress(Address.AsAddress(), sizeof(T)));
}

// Each value is checked twice after the write: by the control's own getter and by reading through
// the adapter. The adapter's read alone could agree with its write while the control never
// changed.
TEST_F(ControlsUnit, PropertiesWrittenThroughTheAdapterReachTheControlAndReadBack) {
    TRecordingControl* c = Child();
    auto& a = AdapterOf(c);
    // Seen goes round the adapter. The Caption and Text rows use each other's getter, which shows
    // that both names reach one text.
    struct Case {
        const char* Name;
        Variant Value;
        std::function<Variant(TRecordingControl*)> Seen;
    } const cases[] = {
        {"Left", Variant(Integer(33)), [](TRecordingControl* x) { return Variant(x->GetLeft()); }},
        {"Top", Variant(Integer(-4)), [](TRecordingControl* x) { return Variant(x->GetTop()); }},
        {"Width", Variant(Integer(71)), [](TRecordingControl* x) { return Variant(x->GetWidth()); }},
        {"Height", Variant(Integer(12)), [](TRecordingControl* x) { return Variant(x->GetHeight()); }},
        {"Caption", Variant("Press"), [](TRecordingControl* x) { return Variant(x->GetText()); }},
        {"Text", Variant("Typed"), [](TRecordingControl* x) { return Variant(x->GetCaption()); }},
        {"Hint", Variant("Help"), [](TRecordingControl* x) { return Variant(x->GetHint()); }},
        {"Color", Variant(Integer(clRed)), [](TRecordingControl* x) { return Variant(x->GetColor()); }},
        {"Visible", Variant(false), [](TRecordingControl* x) { return Variant(x->GetVisible()); }},
        {"Enabled", Variant(false), [](TRecordingControl* x) { return Variant(x->GetEnabled()); }},
        {"Align", Variant(Integer(alClient)), [](TRecordingControl* x) { return Variant(Integer(x->GetAlign())); }},
        {"Cursor", Variant(Integer(crHandPoint)),
         [](TRecordingControl* x) { return Variant(Integer(x->GetCursor())); }},
        {"TabOrder", Variant(Integer(0)), [](TRecordingControl* x) { return Variant(Integer(x->GetTabOrder())); }},
        {"TabStop", Variant(false), [](TRecordingControl* x) { return Variant(x->GetTabStop()); }},
        {"BevelKind", Variant(Integer(bkFlat)),
         [](TRecordingControl* x) { return Variant(Integer(x->GetBevelKind())); }},
        {"HelpContext", Variant(Integer(17)), [](TRecordingControl* x) { return Variant(x->GetHelpContext()); }},
    };
    // The rows share one control and run from top to bottom, each checked before the next one
    // writes. The check after the loop relies on the alClient that the Align row left behind.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        // The empty braces are the index list; an indexed member such as Controls takes its index
        // there when it is read.
        Write(a, k.Name, {}, k.Value);
        EXPECT_EQ(k.Seen(c), k.Value);
        EXPECT_EQ(Read(a, k.Name), k.Value);
    }
    // An ordinal outside the enumeration is refused before the control is touched.
    EXPECT_THROW(Write(a, "Align", {}, Variant(Integer(99))), Exception);
    EXPECT_EQ(c->GetAlign(), alClient);
}

TEST_F(ControlsUnit, ParentsAndChildrenThroughTheAdapter) {
    TRecordingControl* first = Child();
    TRecordingControl* second = Child();
    auto& site = AdapterOf(Site);
    EXPECT_EQ(Read(site, "ControlCount"), Variant(Integer(2)));
    // Children are listed in the order they were made, so index 0 is the first control.
    EXPECT_EQ(Read(site, "Controls", {Variant(Integer(0))}), AddressOf(first));
    EXPECT_EQ(Read(site, "Controls", {Variant(Integer(1))}), AddressOf(second));
    EXPECT_EQ(Read(AdapterOf(first), "Parent"), AddressOf(Site));

    // A control is never its own ancestor: refused, nothing changed.
    auto& a = AdapterOf(first);
    EXPECT_THROW(Write(a, "Parent", {}, AddressOf(first)), EInvalidOperation);
    // The second control moves from the site into the first. From here on, putting the first into
    // the second would close a loop: first, second, first.
    Write(AdapterOf(second), "Parent", {}, AddressOf(first));
    EXPECT_THROW(Write(a, "Parent", {}, AddressOf(second)), EInvalidOperation);
    EXPECT_EQ(first->GetParent(), Site);
    EXPECT_EQ(second->GetParent(), first);
    // The second control is now a grandchild of the site, so the answer is true only if the search
    // goes up through the parents in between.
    EXPECT_EQ(Invoke(site, "ContainsControl", {AddressOf(second)})->GetResult(), Variant(true));
}

// ---------------------------------------------------------------------------------------------
// By-address members

TEST_F(ControlsUnit, BoundsRectIsOneBufferHoldingTheLatestBounds) {
    TRecordingControl* c = Child(1, 2, 30, 40);
    auto& a = AdapterOf(c);
    const Variant first = Read(a, "BoundsRect");
    // The right and bottom edges are position plus size: 1 + 30 = 31 and 2 + 40 = 42.
    EXPECT_EQ(At<TRect>(first), (TRect{1, 2, 31, 42}));
    c->SetBounds(5, 6, 10, 10);
    const Variant second = Read(a, "BoundsRect");
    // Both reads give the same address, so the value behind the first one changes with the second
    // read. A caller who needs the old bounds must copy them before reading again.
    EXPECT_EQ(second.AsAddress(), first.AsAddress());
    EXPECT_EQ(At<TRect>(first), (TRect{5, 6, 15, 16}));

    TRect wanted{20, 30, 60, 90};
    // Registering makes the test's own memory known to the address check for as long as the block
    // object lives; without it the write below would be refused.
    const TRegisteredBlock block(&wanted, sizeof wanted);
    Write(a, "BoundsRect", {}, Variant::FromAddress(&wanted));
    EXPECT_EQ(c->GetBoundsRect(), wanted);
}

// Each by-address member reads exactly its width: a block of that size is enough, one byte less
// is refused, and so is an integer that is no live buffer; the control keeps its value.
TEST_F(ControlsUnit, ByAddressMembersReadTheirWidthFromLiveMemoryOnly) {
    TRecordingControl* c = Child();
    struct Case {
        const char* Name;
        std::size_t Width;
    } const cases[] = {{"ScalingFlags", 1}, {"Anchors", 1},    {"ControlState", 2}, {"ControlStyle", 4},
                       {"BoundsRect", 16},  {"BevelEdges", 1}, {"ParentWindow", 4}};
    auto& a = AdapterOf(c);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        // The adapter owns the memory behind this address, and a later read of the member may fill
        // it anew. The bytes are therefore copied out before anything else is tried.
        const Variant before = Read(a, k.Name);
        std::array<Byte, 16> bytes{};
        std::memcpy(bytes.data(), MemoryFromAddress(before.AsAddress(), k.Width), k.Width);
        const std::array<Byte, 16> saved = bytes;
        // Members of one byte are left out, since one byte less would be an empty block. For
        // BoundsRect the short block has 15 of the 16 bytes.
        if (k.Width > 1) {
            // The short block ends with this scope, before the exact one is registered over the
            // same bytes.
            const TRegisteredBlock shorter(bytes.data(), k.Width - 1);
            EXPECT_THROW(Write(a, k.Name, {}, Variant::FromAddress(bytes.data())), EInvalidPointer);
        }
        EXPECT_THROW(Write(a, k.Name, {}, Variant(Integer(12345))), EInvalidPointer);
        // Reads the member afresh after the refused writes and compares it with the saved bytes.
        EXPECT_EQ(std::memcmp(MemoryFromAddress(Read(a, k.Name).AsAddress(), k.Width), saved.data(), k.Width), 0);
        const TRegisteredBlock exact(bytes.data(), k.Width);
        // The bytes are the member's own current value, so the write tests only that the width is
        // accepted and does not alter the control.
        EXPECT_NO_THROW(Write(a, k.Name, {}, Variant::FromAddress(bytes.data())));
    }
}

TEST_F(ControlsUnit, ReadOnlyMembersAreNotFoundWhenAssigned) {
    auto& a = AdapterOf(Child());
    for (const char* name : {"ClientRect", "ClientOrigin", "Floating", "Handle", "DockClientCount"}) {
        SCOPED_TRACE(name);
        // The refusal has the same text as for a name that does not exist. The value 0 plays no
        // part in it.
        EXPECT_EQ(MessageOf<Exception>([&] { Write(a, name, {}, Variant(Integer(0))); }),
                  "Property " + String(name) + " not found!");
    }
}

TEST_F(ControlsUnit, WindowProcIsMatchedButNeverConverted) {
    TRecordingControl* c = Child();
    auto& a = AdapterOf(c);
    const TWndMethod before = c->GetWindowProc();
    // The info is built by hand and handed straight to the adapter. It is marked both readable and
    // writable, so the empty result and the ignored write do not come from its style.
    TzelPropertyInfo info(&a, "WindowProc", TzelPropertyStyle{psReadable, psWritable}, pvPublic, {});
    EXPECT_TRUE(a.GetProperty(&info).IsEmpty());
    // The write is dropped without an exception, so the only way to see that nothing happened is
    // to compare the window procedure afterwards.
    a.SetProperty(&info, Variant::FromAddress(&a));
    EXPECT_EQ(c->GetWindowProc(), before);
}

TEST_F(ControlsUnit, ClientToScreenAndPerformThroughBuffers) {
    TRecordingControl* c = Child(10, 20);
    auto& a = AdapterOf(c);
    TPoint p{1, 2};
    const TRegisteredBlock block(&p, sizeof p);
    const Variant first = Invoke(a, "ClientToScreen", {Variant::FromAddress(&p)})->GetResult();
    // The expected point is computed by the control itself, because its place on the screen
    // depends on where the host window is.
    EXPECT_EQ(At<TPoint>(first), c->ClientToScreen({1, 2}));
    // The same memory is reused with new values, so the registration above still covers it.
    p = {5, 5};
    const Variant second = Invoke(a, "ClientToScreen", {Variant::FromAddress(&p)})->GetResult();
    EXPECT_EQ(second.AsAddress(), first.AsAddress());
    // The first result now shows the second point, since both calls answer through one buffer.
    EXPECT_EQ(At<TPoint>(first), c->ClientToScreen({5, 5}));

    c->SetText("four");
    Cardinal msg = WM_GETTEXTLENGTH;
    const TRegisteredBlock msgBlock(&msg, sizeof msg);
    EXPECT_EQ(Invoke(a, "Perform", {Variant::FromAddress(&msg), Variant(Integer(0)), Variant(Integer(0))})->GetResult(),
              Variant(Integer(4)));
    // The message number itself is taken for an address, and no live buffer lies there, so the
    // call is refused.
    EXPECT_THROW(Invoke(a, "Perform", {Variant(Integer(WM_GETTEXTLENGTH)), Variant(Integer(0)), Variant(Integer(0))}),
                 EInvalidPointer);
    // The parameters keep their full width: the address of a text goes in LParam.
    char text[] = "through Perform";
    // sizeof counts the terminating null, which WM_SETTEXT needs in order to find the end of the
    // text.
    const TRegisteredBlock textBlock(text, sizeof text);
    msg = WM_SETTEXT;
    Invoke(a, "Perform", {Variant::FromAddress(&msg), Variant(Integer(0)), Variant::FromAddress(text)});
    EXPECT_EQ(c->GetText(), "through Perform");
}

TEST_F(ControlsUnit, GetTextBufWritesAtMostBufSizeIntoCheckedMemory) {
    TRecordingControl* c = Child();
    c->SetText("abcdef");
    auto& a = AdapterOf(c);
    std::array<char, 8> buffer;
    // The size given in the call includes the terminating null: 4 leaves room for "abc" and a
    // count of 3, and 1 leaves room for an empty text only. In the last row the call claims 8
    // bytes of a block of 4, which is refused.
    const control_walk::TTextBufCase cases[] = {
        {8, 8, false, 6, "abcdef"}, {8, 4, false, 3, "abc"}, {8, 1, false, 0, ""}, {4, 8, true, 0, ""}};
    control_walk::ExpectTextBufChecked(a, "GetTextBuf", buffer, cases);
    EXPECT_THROW(Invoke(a, "GetTextBuf", {Variant(Integer(4242)), Variant(Integer(4))}), EInvalidPointer);
}

// The message methods take the address of a whole record, which the library reads and writes in
// place; a shorter block or no block is refused before anything runs.
TEST_F(ControlsUnit, MessageRecordsGoByTheAddressOfAWholeRecord) {
    TRecordingControl* c = Child();
    auto& a = AdapterOf(c);
    // Argument 4 is the event's Handled parameter; setting it to true is what later turns up as
    // Result 1 in the record.
    TEar wheel(a, "OnMouseWheel", [](TzelEventInfo* e) { e->GetArgs(4)->SetValue(Variant(true)); });
    TMessage m;
    // A wheel message carries its distance in the high word of WParam, so this is one notch
    // forward.
    m.WParam = WPARAM(WHEEL_DELTA) << 16;
    {
        const TRegisteredBlock shorter(&m, sizeof m - 1);
        EXPECT_THROW(Invoke(a, "MouseWheelHandler", {Variant::FromAddress(&m)}), EInvalidPointer);
    }
    // The listener was not reached, so the length is checked before the handler starts and not
    // halfway through.
    EXPECT_EQ(wheel.Heard, 0);
    const TRegisteredBlock block(&m, sizeof m);
    const TzelMethodInfo* call = Invoke(a, "MouseWheelHandler", {Variant::FromAddress(&m)});
    EXPECT_EQ(wheel.Heard, 1);
    EXPECT_EQ(m.Result, 1);  // handled, written into the caller's record
    // The argument still holds the caller's address, so the record was not swapped for a copy.
    EXPECT_EQ(call->GetArgs(0)->GetValue().AsAddress(), reinterpret_cast<std::uintptr_t>(&m));

    auto* hint = new THintWindow(&Owner);
    auto& h = AdapterOf(hint);
    TMsg msg;
    const TRegisteredBlock msgBlock(&msg, sizeof msg);
    // A key press ends a hint, and a mouse move does not. Only the message field changes between
    // the passes, so one registered record serves both.
    for (const auto& [number, ends] : {std::pair{WM_KEYDOWN, true}, std::pair{WM_MOUSEMOVE, false}}) {
        SCOPED_TRACE(number);
        msg.message = number;
        EXPECT_EQ(Invoke(h, "IsHintMsg", {Variant::FromAddress(&msg)})->GetResult(), Variant(ends));
    }
    EXPECT_THROW(Invoke(h, "IsHintMsg", {Variant(Integer(4242))}), EInvalidPointer);
}

// ---------------------------------------------------------------------------------------------
// Members that check what they are given

TEST_F(ControlsUnit, DefWndProcIsANumberThatIsNeverCalled) {
    TRecordingControl* c = Child();
    auto& a = AdapterOf(c);
    // The procedure travels as a number that can be read and compared. Only the number read from
    // this control is taken back.
    const Variant own = Read(a, "DefWndProc");
    EXPECT_NO_THROW(Write(a, "DefWndProc", {}, own));  // its own number back
    EXPECT_THROW(Write(a, "DefWndProc", {}, AddressOf(c)), EInvalidOperation);
    EXPECT_EQ(Read(a, "DefWndProc"), own);
    // The text is set and measured after the refused write, to show that the control still handles
    // its messages: "still works" has 11 characters.
    c->SetText("still works");
    EXPECT_EQ(c->GetTextLen(), 11);
}

TEST_F(ControlsUnit, ClassesAndInterfacesFromAddressesAreChecked) {
    TRecordingControl* c = Child();
    auto& a = AdapterOf(c);
    Write(a, "FloatingDockSiteClass", {}, Variant::FromAddress(TCustomControl::StaticClass()));
    EXPECT_EQ(c->GetFloatingDockSiteClass(), TCustomControl::StaticClass());
    EXPECT_EQ(MessageOf<EInvalidOperation>(
                  [&] { Write(a, "FloatingDockSiteClass", {}, Variant::FromAddress(TGraphicControl::StaticClass())); }),
              "TGraphicControl is not a windowed control class");
    // Two different refusals: a real class of the wrong kind gives EInvalidOperation with its
    // name, while the address of an object is no class at all and gives EInvalidPointer.
    EXPECT_THROW(Write(a, "FloatingDockSiteClass", {}, AddressOf(c)), EInvalidPointer);  // no class
    EXPECT_EQ(c->GetFloatingDockSiteClass(), TCustomControl::StaticClass());

    // Interfaces travel as their object's IUnknown, which must answer the dock-manager interface.
    auto* tree = new TDockTree(c);
    IDockManager* manager = tree;
    // Keeps a reference of the test's own, so the tree outlives the null write at the end, when
    // the control gives its reference up.
    const TInterfacePtr<IDockManager> held(manager);
    IUnknown* identity = manager;
    Write(a, "DockManager", {}, Variant::FromAddress(identity));
    EXPECT_EQ(c->GetDockManager(), manager);
    auto* plain = new TInterfacedObject;
    const TInterfacePtr<IUnknown> plainHeld(plain);
    // A live object without the dock-manager interface fails the cast; the number on the next line
    // fails earlier, as an address. In both cases the control keeps its manager.
    EXPECT_THROW(Write(a, "DockManager", {}, Variant::FromAddress(static_cast<IUnknown*>(plain))), EIntfCastError);
    EXPECT_THROW(Write(a, "DockManager", {}, Variant(Integer(4242))), EInvalidPointer);
    EXPECT_EQ(c->GetDockManager(), manager);
    // Null is a valid value here and clears the manager, unlike for ActionLink, where it is
    // refused.
    Write(a, "DockManager", {}, Variant::FromAddress(nullptr));
    EXPECT_EQ(c->GetDockManager(), nullptr);
}

TEST_F(ControlsUnit, CreateParentedControlMakesOneOfTheOwnClassInALiveWindowOnly) {
    TRecordingControl* c = Child();
    auto& a = AdapterOf(c);
    HWND live = Window;
    // The handle is passed by address too, so the variable that holds it has to be registered.
    const TRegisteredBlock block(&live, sizeof live);
    const Variant made = Invoke(a, "CreateParentedControl", {Variant::FromAddress(&live)})->GetResult();
    TObject* control = ObjectFromAddress<TObject>(made.AsAddress());
    EXPECT_EQ(control->ClassType(), TRecordingControl::StaticClass());
    EXPECT_EQ(static_cast<TWinControl*>(control)->GetParentWindow(), Window);
    // The new control was not given to an owner by this test, so it is freed by hand.
    control->Free();

    HWND gone = MakeHostWindow();
    DestroyWindow(gone);
    // Counted before the two failing calls; the same count afterwards shows that neither left a
    // half-made control behind.
    const std::size_t live_objects = LiveObjectCount();
    EXPECT_THROW(Invoke(a, "CreateParentedControl", {Variant::FromAddress(&gone)}), EInvalidPointer);
    const TRegisteredBlock goneBlock(&gone, sizeof gone);
    // Now the variable can be read, but the window it names has been destroyed, so the error
    // changes from EInvalidPointer to EWindowError. The call checks the memory first and the
    // window second.
    EXPECT_THROW(Invoke(a, "CreateParentedControl", {Variant::FromAddress(&gone)}), EWindowError);
    EXPECT_EQ(LiveObjectCount(), live_objects);
}

TEST_F(ControlsUnit, TheActionLinkIsTheControlsOwn) {
    TRecordingControl* c = Child();
    TAction action(&Owner);
    // Assigning the action is what makes the link, so this has to come before ActionLink is read.
    c->SetAction(&action);
    auto& a = AdapterOf(c);
    const Variant own = Read(a, "ActionLink");
    EXPECT_EQ(own, AddressOf(c->GetActionLink()));
    EXPECT_NO_THROW(Write(a, "ActionLink", {}, own));
    // A link of a fitting class, made for this very control, is still refused: what counts is
    // being the same object, not the type.
    TControlActionLink foreign(c);
    EXPECT_EQ(MessageOf<EInvalidOperation>([&] { Write(a, "ActionLink", {}, AddressOf(&foreign)); }),
              "The ActionLink of TRecordingControl is made by its Action and cannot be assigned; assign Action "
              "instead");
    EXPECT_THROW(Write(a, "ActionLink", {}, Variant::FromAddress(nullptr)), EInvalidOperation);
    EXPECT_EQ(Read(a, "ActionLink"), own);
}

// The message goes through the untyped holder: the child's changes to the record come back as the
// argument's Variant, and bytes that form no valid Variant come back as a byte array.
TEST_F(ControlsUnit, BroadcastCopiesTheMessageInAndBack) {
    TRecordingControl* child = Child();
    auto& site = AdapterOf(Site);
    const Variant number(Integer(5));
    const std::array<Byte, 16> raw = number.RawBytes();
    Cardinal msg;
    // The first four bytes of the Variant are what the child sees as the message number. Taking
    // them from the raw bytes spares the test from knowing their value.
    std::memcpy(&msg, raw.data(), sizeof msg);
    child->AnsweredMsg = msg;
    child->AnswerWParam = 9;
    TzelMethodInfo* call = Invoke(site, "Broadcast", {number});
    // The child's WParam landed on the integer inside the Variant, so 5 went in and 9 comes back.
    EXPECT_EQ(call->GetArgs(0)->GetValue(), Variant(Integer(9)));

    // A string whose pointer part a child overwrote is no string any more.
    const Variant text(String(40, 'x'));
    // The number is taken again from the string's own bytes, so that the child answers this
    // broadcast as well.
    std::memcpy(&msg, text.RawBytes().data(), sizeof msg);
    child->AnsweredMsg = msg;
    child->AnswerWParam = 0x1234;
    call = Invoke(site, "Broadcast", {text});
    const Variant back = call->GetArgs(0)->GetValue();
    EXPECT_TRUE(back.IsArray());
    // The caller's string is intact, so the child wrote into a copy of its bytes.
    EXPECT_EQ(text.AsString(), String(40, 'x'));
}

// ---------------------------------------------------------------------------------------------
// Events with var parameters, written back from the listeners' Variants

TEST_F(ControlsUnit, AKeyChangedByAListenerReachesTheControl) {
    TRecordingControl* c = Child();
    auto& a = AdapterOf(c);
    // Argument 0 is the sender, so the key is argument 1.
    TEar down(a, "OnKeyDown", [](TzelEventInfo* e) { e->GetArgs(1)->SetValue(Variant(Integer('B'))); });
    // The parameter is a single character, so only the 'x' of "xy" comes through.
    TEar press(a, "OnKeyPress", [](TzelEventInfo* e) { e->GetArgs(1)->SetValue(Variant("xy")); });
    // Key input goes to the window with the focus; without this the control would hear nothing.
    InputFocus(c->GetHandle());
    InputKeyPress('A');
    ProcessPendingMessages();
    EXPECT_EQ(down.Heard, 1);
    EXPECT_EQ(press.Heard, 1);
    EXPECT_EQ(c->KeyDownReceived, 'B');
    EXPECT_EQ(c->KeyPressReceived, 'x');
}

TEST_F(ControlsUnit, ResizeAndDockParametersComeBackFromListeners) {
    TRecordingControl* c = Child(0, 0, 50, 30);
    auto& a = AdapterOf(c);
    {
        TEar ear(a, "OnCanResize", [](TzelEventInfo* e) { e->GetArgs(1)->SetValue(Variant(Integer(200))); });
        // A width of 60 is asked for, the listener answers 200, and 200 is what the control ends
        // up with.
        c->SetBounds(0, 0, 60, 30);
        EXPECT_EQ(ear.Heard, 1);
        EXPECT_EQ(c->GetWidth(), 200);
    }
    TRect other{7, 8, 9, 10};
    const TRegisteredBlock block(&other, sizeof other);
    TRect influence{0, 0, 1, 1};
    bool canDock = false;
    {
        // The rectangle goes back by address and the flag by value. The listener lives only in
        // this block, so it cannot answer for the one made below.
        TEar siteInfo(a, "OnGetSiteInfo", [&](TzelEventInfo* e) {
            e->GetArgs(2)->SetValue(Variant::FromAddress(&other));
            e->GetArgs(4)->SetValue(Variant(true));
        });
        c->GetSiteInfo(nullptr, influence, {1, 1}, canDock);
        EXPECT_EQ(influence, other);
        EXPECT_TRUE(canDock);
    }
    // An integer that is no live rectangle: the write-back refuses it and the caller's rectangle stays.
    TEar bad(a, "OnGetSiteInfo", [](TzelEventInfo* e) { e->GetArgs(2)->SetValue(Variant(Integer(4242))); });
    // Put back to a known value first, because the earlier answer left the other rectangle in it.
    influence = {0, 0, 1, 1};
    EXPECT_THROW(c->GetSiteInfo(nullptr, influence, {1, 1}, canDock), EInvalidPointer);
    EXPECT_EQ(influence, (TRect{0, 0, 1, 1}));
}

// A listener's answer in a var parameter is what the library's step sees after the event.
TEST_F(ControlsUnit, AnswersOfListenersInVarParametersReachTheLibrary) {
    TRecordingControl* c = Child();
    auto* client = new TControl(&Owner);
    TDragDockObject dock(client);
    // One row per event: Arg is the position of the var parameter, counted with the sender as 0.
    // Each Step is phrased so that false means unanswered and true means the answer arrived, which
    // is why rows that answer false negate their result.
    struct Case {
        const char* Event;
        Integer Arg;
        Variant Answer;
        std::function<bool()> Step;  // what the library's step ends with
    } const cases[] = {
        // A control with a handler accepts a drag unless the handler refuses it.
        {"OnDragOver", 5, Variant(false),
         [&] {
             // With the adapter attached and nobody listening, the step must end with v true, so
             // that !v is false. The listener's false then turns it round.
             bool v = false;
             c->DragOver(Site, 1, 1, dsDragMove, v);
             return !v;
         }},
        {"OnDockOver", 5, Variant(true),
         [&] {
             bool v = false;
             c->DockOver(&dock, 1, 1, dsDragMove, v);
             return v;
         }},
        {"OnContextPopup", 2, Variant(true),
         [&] {
             bool v = false;
             c->DoContextPopup({1, 1}, v);
             return v;
         }},
        {"OnMouseWheel", 4, Variant(true),
         [&] {
             // A distance of 30 is a quarter of WHEEL_DELTA, which is 120, so it is less than a
             // full notch.
             return c->DoMouseWheel({}, 30, {1, 1});
         }},
        {"OnMouseWheelDown", 3, Variant(true),
         [&] {
             return c->DoMouseWheelDown({}, {1, 1});
         }},
        {"OnMouseWheelUp", 3, Variant(true),
         [&] {
             return c->DoMouseWheelUp({}, {1, 1});
         }},
        {"OnUnDock", 3, Variant(false), [&] { return !c->DoUnDock(nullptr, client); }},
        {"OnStartDrag", 1, AddressOf(&dock),
         [&] {
             TDragObject* d = nullptr;
             c->DoStartDrag(d);
             return d == &dock;
         }},
    };
    // The adapter is made before the first step runs, so even the unanswered steps go through its
    // event handlers.
    auto& a = AdapterOf(c);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Event);
        EXPECT_FALSE(k.Step());  // nobody answers
        // The listener ends with each pass, so the next row again starts with nobody answering.
        TEar ear(a, k.Event, [&k](TzelEventInfo* e) { e->GetArgs(k.Arg)->SetValue(k.Answer); });
        EXPECT_TRUE(k.Step());
        EXPECT_EQ(ear.Heard, 1);
    }
}

TEST_F(ControlsUnit, AClickFromInputIsHeardWithItsMouseEvents) {
    TRecordingControl* c = Child(10, 10, 50, 30);
    auto& a = AdapterOf(c);
    std::vector<String> order;
    std::vector<std::unique_ptr<TEar>> ears;
    std::uintptr_t shift = 0;
    // One listener body serves three events. The name is captured by value, because the loop
    // variable moves on while the listeners stay.
    for (const char* name : {"OnMouseDown", "OnMouseUp", "OnClick"})
        ears.push_back(std::make_unique<TEar>(a, name, [&order, &shift, name](TzelEventInfo* e) {
            order.push_back(name);
            // Five arguments mark the two mouse events: sender, button, shift, X and Y. OnClick
            // has fewer, and reading position 3 there would be wrong.
            if (e->GetArgCount() == 5) {
                // The X of the click point 4, 5 given to InputClick below.
                EXPECT_EQ(e->GetArgs(3)->GetValue(), Variant(Integer(4)));
                shift = e->GetArgs(2)->GetValue().AsAddress();  // the Shift set, by address
                // The set is one byte with one bit per member, so the test looks at the ssShift
                // bit alone and lets other bits be.
                EXPECT_EQ(*static_cast<const Byte*>(MemoryFromAddress(shift, 1)) & (1 << ssShift), 1 << ssShift);
            }
        }));
    InputClick(c->GetHandle(), {4, 5}, TInputButton::Left, imShift);
    ProcessPendingMessages();
    EXPECT_EQ(order, (std::vector<String>{"OnMouseDown", "OnClick", "OnMouseUp"}));  // the click comes with the release
    // The set's address was the event's own and ended with it.
    EXPECT_THROW(MemoryFromAddress(shift, 1), EInvalidPointer);
}

}  // namespace
