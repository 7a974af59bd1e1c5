// The ExtCtrls unit driven as a person and a program would: the timer on the virtual clock, a
// splitter and a header dragged, a radio group's buttons and index, a notebook switched, an image's
// canvas, a control bar's bands, and the bad values each takes the library's way.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "platform/extctrls.h"
#include "platform/classreg.h"
#include "platform/input.h"
#include "platform/textform.h"
#include "platform/visualunits.h"

namespace {

// Drives the controls through simulated mouse and keyboard input and a virtual clock, then
// compares their state and the events they raised. TRecorder supplies the handlers: tests bind its
// methods to a control's events, read back what it noted, and steer it through its flag and hooks.
// The fixture resets the window system and makes a fresh root for each of its tests; Pass moves
// time on and Drag plays a whole mouse drag. Many tests run a table of cases, some on one control
// whose state carries over from case to case. The last test stands apart from the fixture and
// checks that a form written to text reads back the same.
class TRecorder : public TObject {
    ZEL_CLASS(TRecorder, TObject)
public:
    std::vector<Int64> Ticks;  // clock times from Start
    // Taken when the recorder is built, so a recorder made just before its timer measures from
    // zero even though the virtual clock has already moved on in earlier cases.
    Int64 Start = GetClock().Now();
    Integer Events = 0;
    std::function<void(TObject*)> OnTick;
    // The time is stored before the hook runs. Inside the hook Ticks.size() thus counts the
    // current tick, and a tick whose hook throws is still recorded.
    void Tick(TObject* Sender) {
        Ticks.push_back(GetClock().Now() - Start);
        if (OnTick) OnTick(Sender);
    }
    void Heard(TObject*) { ++Events; }
    std::vector<String> Failures;
    void Failed(TObject*, Exception* E) { Failures.push_back(E->Message()); }
    // Makes both CanResize and BandDrag say no.
    bool Refuse = false;
    std::vector<Integer> Asked;
    std::function<void()> WhileResizing;
    // The size asked for is noted even when it is refused, and Accept is left as the caller set it
    // otherwise. The hook runs last because it may free the control being resized.
    void CanResize(TObject*, Integer& NewSize, bool& Accept) {
        Asked.push_back(NewSize);
        if (Refuse) Accept = false;
        if (WhileResizing) WhileResizing();
    }
    void BandDrag(TObject*, TControl*, bool& Drag) { Drag = !Refuse; }
    std::vector<std::pair<Integer, Integer>> Sizing, Sized;
    void OnSizing(TObject*, Integer Section, Integer Width) { Sizing.emplace_back(Section, Width); }
    void OnSized(TObject*, Integer Section, Integer Width) { Sized.emplace_back(Section, Width); }
};

class ExtCtrlsTest : public RootedControlsTest<> {
protected:
    // The window system is reset before the root is made, since the root belongs to the new state.
    // The root's client area of 400 by 300 is what the splitter sizes are worked out from.
    void SetUp() override {
        ResetWindowSystem();
        // A band dragged out floats as a bare control here, whatever units started before.
        SavedDockFormClass = DefaultDockFormClass;
        DefaultDockFormClass = nullptr;
        MakeRoot(Bounds(10, 10, 400, 300));
    }
    // The dock form class is a global that outlives the test, so it is put back, but only after
    // the base has taken down the controls that ran under the null setting.
    void TearDown() override {
        RootedControlsTest::TearDown();
        DefaultDockFormClass = SavedDockFormClass;
    }
    TClass SavedDockFormClass = nullptr;
    // Advancing the clock and then handling the messages belong together. Handlers see the clock
    // at the moment their tick fell due, not at the end of the step: one Pass(250) with a 100 ms
    // timer records 100 and 200.
    static void Pass(Integer Ms) {
        GetVirtualClock()->Advance(Ms);
        ProcessPendingMessages();
    }
    // A press, moves in steps and a release, in the client coordinates of Wnd.
    static void Drag(HWND Wnd, TPoint From, TPoint To, Integer Steps = 4) {
        // The pointer is brought to the start before the press. The coordinates remain those of
        // Wnd even when the drag leaves it, as when a band is pulled to y = 200 out of a bar 60
        // high.
        InputMouseMove(Wnd, From);
        InputMouseDown(Wnd, From);
        // Multiplying before dividing makes the last step land exactly on To. From 101 to 150 in
        // four steps the moves go to 113, 125, 137 and 150.
        for (Integer I = 1; I <= Steps; ++I)
            InputMouseMove(Wnd, {From.X + (To.X - From.X) * I / Steps, From.Y + (To.Y - From.Y) * I / Steps});
        InputMouseUp(Wnd, To);
        ProcessPendingMessages();
        Pass(1000);  // the next press is not a double click
    }
    TRecorder Rec;
};

// ---------------------------------------------------------------------------------------------
// The timer

TEST_F(ExtCtrlsTest, ATimerTicksOnTheClockAndRestartsWhenItsSettingsChange) {
    // Each case starts a timer, acts after 250 ms and waits 750 more. A restart counts from the
    // moment of the act: interval 200 set at 250 ticks at 450, 650 and 850, while a 300 ms timer
    // given a new handler ticks at 550 and 850. Setting the same interval keeps the old rhythm of
    // 300, 600 and 900.
    struct TCase {
        const char* Name;
        Cardinal Interval;
        std::function<void(TTimer*, TRecorder&)> Meanwhile;  // after 250 ms
        std::vector<Int64> Ticks;                            // clock times, in 1000 ms
    } Cases[] = {
        {"every interval", 100, {}, {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}},
        {"a new interval starts afresh", 300, [](TTimer* T, TRecorder&) { T->SetInterval(200); },
         {450, 650, 850}},
        {"the same interval leaves it running", 300, [](TTimer* T, TRecorder&) { T->SetInterval(300); },
         {300, 600, 900}},
        {"a new handler starts afresh", 300,
         [](TTimer* T, TRecorder& R) { T->SetOnTimer(TNotifyEvent::Bind<&TRecorder::Tick>(&R)); }, {550, 850}},
        {"disabled and enabled again", 300, [](TTimer* T, TRecorder&) { T->SetEnabled(false); T->SetEnabled(true); },
         {550, 850}},
        {"no handler stops it", 100, [](TTimer* T, TRecorder&) { T->SetOnTimer({}); }, {100, 200}},
        {"a zero interval stops it", 100, [](TTimer* T, TRecorder&) { T->SetInterval(0); }, {100, 200}},
        {"below the window system's 10 ms", 4, {}, {}},  // every 10 ms: counted below
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Declared before the timer, so it is destroyed after it and the timer's handler never
        // points at a dead recorder.
        TRecorder R;
        TTimer Timer(nullptr);
        Timer.SetInterval(C.Interval);
        Timer.SetOnTimer(TNotifyEvent::Bind<&TRecorder::Tick>(&R));
        // An interval and a handler are enough to start it, since a new timer is enabled by
        // default.
        EXPECT_TRUE(Timer.GetRunning());
        Pass(250);
        if (C.Meanwhile) C.Meanwhile(&Timer, R);
        // A tick due at exactly 1000 still counts, which is why the first case lists ten.
        Pass(750);
        // An interval of 4 is raised to 10 ms, giving 1000 / 10 = 100 ticks; the count stands in
        // for a list of that length.
        if (C.Interval < 10)
            EXPECT_EQ(R.Ticks.size(), 100u);
        else
            EXPECT_EQ(R.Ticks, C.Ticks);
    }
}

TEST_F(ExtCtrlsTest, ATimerDisabledWhileFiringOrFreedInItsHandlerStops) {
    TRecorder R;
    auto* Timer = new TTimer(nullptr);
    Timer->SetInterval(100);
    // The second tick is already recorded when this looks, so the timer goes off during the tick
    // at 200 and the one due at 300 never comes.
    R.OnTick = [&](TObject*) {
        if (R.Ticks.size() == 2) Timer->SetEnabled(false);
    };
    Timer->SetOnTimer(TNotifyEvent::Bind<&TRecorder::Tick>(&R));
    Pass(1000);
    EXPECT_EQ(R.Ticks, (std::vector<Int64>{100, 200}));
    EXPECT_FALSE(Timer->GetRunning());

    // Only the ticks of the second half are to be counted. After the next Pass the timer no longer
    // exists, so the check below looks at the recorder alone.
    R.Ticks.clear();
    R.OnTick = [&](TObject*) { Timer->Free(); };  // its window goes while its message runs
    Timer->SetEnabled(true);
    Pass(1000);
    EXPECT_EQ(R.Ticks.size(), 1u);
}

TEST_F(ExtCtrlsTest, ATimerWithoutIntervalOrAtTheLargestIntervalDoesNotTick) {
    TRecorder R;
    TTimer Zero(nullptr), Largest(nullptr);
    // The zero is set before the handler, so assigning the handler has no interval to start with.
    Zero.SetInterval(0);
    Zero.SetOnTimer(TNotifyEvent::Bind<&TRecorder::Tick>(&R));
    EXPECT_FALSE(Zero.GetRunning());
    // A negative number written into the unsigned interval is its largest value: about 49 days.
    Largest.SetInterval(static_cast<Cardinal>(-1));
    Largest.SetOnTimer(TNotifyEvent::Bind<&TRecorder::Tick>(&R));
    EXPECT_TRUE(Largest.GetRunning());
    // One day is 86,400,000 ms, which fits an Integer and is still far below the largest interval
    // of 4,294,967,295 ms. Both timers share R, so a tick from either would show.
    Pass(24 * 3600 * 1000);
    EXPECT_TRUE(R.Ticks.empty());
}

TEST_F(ExtCtrlsTest, ATimersFailureGoesToTheApplicationAndTheTimerGoesOn) {
    TRecorder R;
    // The exception leaves Tick after the time was recorded, so ticks and failures can be counted
    // separately: three of each in 300 ms.
    R.OnTick = [](TObject*) { throw Exception("the handler failed"); };
    TTimer Timer(nullptr);
    Timer.SetInterval(100);
    Timer.SetOnTimer(TNotifyEvent::Bind<&TRecorder::Tick>(&R));
    // Application is shared by all tests and R is local, so the former handler has to be back in
    // place before R goes out of scope.
    const TExceptionEvent Before = Application->GetOnException();
    Application->SetOnException(TExceptionEvent::Bind<&TRecorder::Failed>(&R));
    Pass(300);
    Application->SetOnException(Before);
    EXPECT_EQ(R.Ticks.size(), 3u);
    EXPECT_EQ(R.Failures, (std::vector<String>(3, "the handler failed")));
}

TEST_F(ExtCtrlsTest, ADesignedTimerRunsNothing) {
    // The using declarations only open the inherited constructors and a setter of TComponent to
    // the test; the timer's behaviour is unchanged.
    struct TDesignedTimer : TTimer {
        using TTimer::TTimer;
        using TComponent::SetDesigning;
    };
    TRecorder R;
    TDesignedTimer Timer(nullptr);
    Timer.SetInterval(100);
    Timer.SetOnTimer(TNotifyEvent::Bind<&TRecorder::Tick>(&R));
    // The tick at 100 proves the timer was running, so the silence after SetDesigning is due to
    // the design state and not to a timer that never started.
    Pass(100);
    Timer.SetDesigning(true);  // as when a form is read into the designer
    Pass(300);
    EXPECT_EQ(R.Ticks, (std::vector<Int64>{100}));
    Timer.SetInterval(50);  // a designed timer does not start
    EXPECT_FALSE(Timer.GetRunning());
}

// ---------------------------------------------------------------------------------------------
// The splitter

TEST_F(ExtCtrlsTest, DraggingASplitterResizesItsNeighbourWithinTheLimits) {
    // The neighbour starts at 100. Dragging by -80 asks for 20, which is below the minimum of 30:
    // with AutoSnap it closes to 0, without it stops at 30. Dragging by 400 is held back so that
    // the client keeps 30 beside the 3 of the splitter, leaving 367. At the right and bottom a
    // movement towards the neighbour makes it smaller.
    struct TCase {
        const char* Name;
        TAlign Align;
        Integer DragBy;  // pixels towards the right or the bottom
        bool AutoSnap;
        bool Refuse;
        Integer Size;  // the neighbour's size afterwards
    } Cases[] = {
        {"left, wider", alLeft, 50, true, false, 150},
        {"left, narrower", alLeft, -40, true, false, 60},
        {"left, past the room the client keeps", alLeft, 400, true, false, 400 - 3 - 30},
        {"left, below MinSize snaps closed", alLeft, -80, true, false, 0},
        {"left, below MinSize without AutoSnap", alLeft, -80, false, false, 30},
        {"left, refused by OnCanResize", alLeft, 50, true, true, 100},
        {"right, towards the neighbour", alRight, 30, true, false, 70},
        {"top, taller", alTop, 20, true, false, 120},
        {"bottom, taller", alBottom, -20, true, false, 120},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Aligning is held back until all three controls exist and have their positions, as those
        // positions decide the order in which controls with the same alignment are placed.
        Root->DisableAlign();
        auto* Side = Add<TPanel>(Bounds(0, 0, 100, 100));
        Side->SetAlign(C.Align);
        auto* Split = Add<TSplitter>(Bounds(0, 0, 3, 3));
        Split->SetAlign(C.Align);
        if (C.Align == alTop || C.Align == alBottom) Split->SetHeight(3);
        // Only the side matters, not the number. At the left, 500 puts the splitter beyond the
        // neighbour so it is placed second; at the right, 0 does the same from the other side.
        Split->SetLeft(C.Align == alRight ? 0 : 500);  // aligned after the neighbour
        Split->SetTop(C.Align == alBottom ? 0 : 500);
        auto* Rest = Add<TPanel>(Bounds(0, 0, 10, 10));
        Rest->SetAlign(alClient);
        Root->EnableAlign();
        Split->SetAutoSnap(C.AutoSnap);
        TRecorder R;
        R.Refuse = C.Refuse;
        Split->SetOnCanResize(TSplitterCanResizeEvent::Bind<&TRecorder::CanResize>(&R));
        Split->SetOnMoved(TNotifyEvent::Bind<&TRecorder::Heard>(&R));
        // The splitter finds its neighbour by position. If the layout above were off, it would
        // size another control and the figures below would mean nothing.
        ASSERT_EQ(Split->ResizeControl(), Side);
        const bool Across = C.Align == alLeft || C.Align == alRight;
        // One pixel inside the splitter, in the root's coordinates, because the input goes to the
        // root's window.
        const TPoint From{Split->GetLeft() + 1, Split->GetTop() + 1};
        const TPoint To = Across ? TPoint{From.X + C.DragBy, From.Y} : TPoint{From.X, From.Y + C.DragBy};
        Drag(Root->GetHandle(), From, To);
        EXPECT_EQ(Across ? Side->GetWidth() : Side->GetHeight(), C.Size);
        // The question is put even in the refused case, and OnMoved still comes at the release
        // there, although the size stays at 100.
        EXPECT_FALSE(R.Asked.empty());
        EXPECT_EQ(R.Events, 1);  // OnMoved once, at the release
        // The splitter stays beside its neighbour and the client control takes the rest.
        if (C.Align == alLeft) {
            EXPECT_EQ(Split->GetLeft(), Side->GetWidth());
        }
        // What is left of the root after the splitter and the neighbour: 400 - 3 - 150 = 247 for
        // the first case, 300 - 3 - 120 = 177 for the taller top panel.
        EXPECT_EQ(Across ? Rest->GetWidth() : Rest->GetHeight(), (Across ? 400 : 300) - 3 - C.Size);
        // The root serves all cases, so the controls must go or they would take room in the next
        // layout.
        Side->Free();
        Split->Free();
        Rest->Free();
    }
}

TEST_F(ExtCtrlsTest, ASplittersNeighbourFreedDuringTheDragEndsIt) {
    auto* Side = Add<TPanel>(Bounds(0, 0, 100, 100));
    Side->SetAlign(alLeft);
    // No alignment is set, so this relies on the splitter's default of alLeft. It is laid out
    // right after the panel, at 100 to 103, which is where the press at 101 falls.
    auto* Split = Add<TSplitter>(Bounds(500, 0, 3, 100));
    // The null check matters because OnCanResize can come more than once in a drag, and the panel
    // may be freed only once. Side is captured by reference, so the test sees the change.
    Rec.WhileResizing = [&] {
        if (Side) Side->Free();
        Side = nullptr;
    };
    Split->SetOnCanResize(TSplitterCanResizeEvent::Bind<&TRecorder::CanResize>(&Rec));
    Split->SetOnMoved(TNotifyEvent::Bind<&TRecorder::Heard>(&Rec));
    Drag(Root->GetHandle(), {101, 10}, {150, 10});
    EXPECT_EQ(Side, nullptr);
    EXPECT_EQ(Rec.Events, 0);  // nothing was moved
    // With the panel gone the splitter moves up to the left edge.
    EXPECT_EQ(Split->GetLeft(), 0);
}

// ---------------------------------------------------------------------------------------------
// The radio group

TEST_F(ExtCtrlsTest, ARadioGroupsButtonsAndItemIndexStayInStep) {
    // Setting the items makes one button for each, and none is checked at first, which the index
    // shows as -1.
    auto* Group = Add<TRadioGroup>(Bounds(10, 10, 200, 120));
    Group->SetOnClick(TNotifyEvent::Bind<&TRecorder::Heard>(&Rec));
    Group->GetItems()->SetCommaText("Red,Green,Blue");
    ASSERT_EQ(Group->GetButtonCount(), 3);
    EXPECT_EQ(Group->GetButtons(2)->GetCaption(), "Blue");
    EXPECT_EQ(Group->GetButtons(0)->GetParent(), Group);
    EXPECT_EQ(Group->GetItemIndex(), -1);

    // Reads the buttons themselves and not ItemIndex, so the two can be compared for agreement.
    auto CheckedButtons = [&] {
        std::vector<Integer> Checked;
        for (Integer I = 0; I < Group->GetButtonCount(); ++I)
            if (Group->GetButtons(I)->GetChecked()) Checked.push_back(I);
        return Checked;
    };
    // The cases run in order on one group and each starts where the last ended. Index 7 is pulled
    // back to 2, which the click before it already chose, so no event follows. Going to -1 raises
    // none either.
    struct TCase {
        const char* Name;
        std::function<void()> Act;
        Integer ItemIndex;
        std::vector<Integer> Checked;
        Integer Clicks;  // the group's OnClick
    } Cases[] = {
        {"by code", [&] { Group->SetItemIndex(1); }, 1, {1}, 1},
        {"by a click", [&] { InputClick(Group->GetButtons(2)->GetHandle(), {5, 5}); }, 2, {2}, 1},
        {"past the last item: the last", [&] { Group->SetItemIndex(7); }, 2, {2}, 0},
        {"below -1: none", [&] { Group->SetItemIndex(-5); }, -1, {}, 0},
        {"an item renamed keeps the index", [&] {
             // This assignment moves the index from -1 to 0 and is the one click counted; renaming
             // adds none.
             Group->SetItemIndex(0);
             Group->GetItems()->SetStrings(0, "Crimson");
         }, 0, {0}, 1},
        {"the checked item deleted: the last one left", [&] {
             // Going from 0 to 2 gives the one click. The deletion then leaves two items and pulls
             // the index back to 1 without an event.
             Group->SetItemIndex(2);
             Group->GetItems()->Delete(2);
         }, 1, {1}, 1},
        {"cleared", [&] { Group->GetItems()->Clear(); }, -1, {}, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Rec.Events = 0;
        C.Act();
        ProcessPendingMessages();
        Pass(1000);
        EXPECT_EQ(Group->GetItemIndex(), C.ItemIndex);
        EXPECT_EQ(CheckedButtons(), C.Checked);
        EXPECT_EQ(Rec.Events, C.Clicks);
    }
    EXPECT_EQ(Group->GetButtonCount(), 0);
}

TEST_F(ExtCtrlsTest, TheArrowKeysMoveARadioGroupsCheckAndTabReachesTheCheckedButton) {
    auto* Group = Add<TRadioGroup>(Bounds(10, 10, 200, 120));
    Group->GetItems()->SetCommaText("Red,Green,Blue");
    Group->SetOnClick(TNotifyEvent::Bind<&TRecorder::Heard>(&Rec));
    // Set after the handler is attached, so this change counts as the first of the five events
    // expected at the end.
    Group->SetItemIndex(1);
    // Within the group only one button is to be a tab stop, so that Tab enters at the checked one
    // and the arrows do the rest.
    auto TabStops = [&] {
        std::vector<Integer> Stops;
        for (Integer I = 0; I < 3; ++I)
            if (Group->GetButtons(I)->GetTabStop()) Stops.push_back(I);
        return Stops;
    };
    EXPECT_EQ(TabStops(), std::vector<Integer>{1});
    // Keys go to the window with the focus, so the checked button must have it before the first
    // key is sent.
    InputFocus(Group->GetButtons(1)->GetHandle());
    // The moves chain and wrap round: down from 1 to 2, right from 2 to 0, up from 0 to 2, left
    // from 2 to 1. A letter changes nothing.
    struct TCase {
        Word Key;
        Integer ItemIndex;
    } Cases[] = {{VK_DOWN, 2}, {VK_RIGHT, 0}, {VK_UP, 2}, {VK_LEFT, 1}, {'A', 1}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Key);
        InputKeyPress(C.Key);
        ProcessPendingMessages();
        EXPECT_EQ(Group->GetItemIndex(), C.ItemIndex);
        EXPECT_EQ(GetFocus(), Group->GetButtons(C.ItemIndex)->GetHandle());
        EXPECT_EQ(TabStops(), std::vector<Integer>{C.ItemIndex});
    }
    EXPECT_EQ(Rec.Events, 5);  // the index set by code, then four moves
    // With nothing checked the first button becomes the tab stop, so the group can still be
    // reached by keyboard.
    Group->SetItemIndex(-1);
    EXPECT_EQ(TabStops(), std::vector<Integer>{0});
}

TEST_F(ExtCtrlsTest, ARadioGroupLaysItsButtonsOutInColumns) {
    // The width is picked for round columns: (210 - 10) / 2 = 100 for two and (210 - 10) / 16 = 12
    // for sixteen.
    auto* Group = Add<TRadioGroup>(Bounds(10, 10, 210, 120));
    Group->GetItems()->SetCommaText("A,B,C,D,E");
    // Columns are kept between 1 and 16. Buttons fill a column downwards first: with two columns
    // the five take three rows, so the fifth stands in the second column at 108. With sixteen each
    // has its own column, putting the fifth at 8 + 4 * 12 = 56.
    struct TCase {
        Integer Columns, Kept;
        TPoint Last;  // the fifth button's corner
    } Cases[] = {{1, 1, {8, 0}}, {2, 2, {8 + 100, 0}}, {0, 1, {8, 0}}, {40, 16, {8 + 4 * 12, 0}}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Columns);
        Group->SetColumns(C.Columns);
        EXPECT_EQ(Group->GetColumns(), C.Kept);
        EXPECT_EQ(Group->GetButtons(4)->GetLeft(), C.Last.X);
        // Every button lies inside the group, below its caption.
        for (Integer I = 0; I < 5; ++I) {
            const TRect B = Group->GetButtons(I)->GetBoundsRect();
            EXPECT_GT(B.Top, 0);
            EXPECT_LE(B.Bottom, Group->GetHeight());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The notebook

TEST_F(ExtCtrlsTest, ANotebookShowsOnePageAndTakesBadIndexesAndNamesTheLibrarysWay) {
    // A new notebook already has one page, named Default. Assigning the page names replaces it and
    // does not add to it.
    auto* Book = Add<TNotebook>(Bounds(10, 10, 200, 150));
    ASSERT_EQ(Book->GetPageCount(), 1);
    EXPECT_EQ(Book->GetActivePage(), "Default");
    Book->GetPages()->SetCommaText("One,Two,Three");
    // Attached after the pages are replaced, so the counts cover the cases below only.
    Book->SetOnPageChanged(TNotifyEvent::Bind<&TRecorder::Heard>(&Rec));
    ASSERT_EQ(Book->GetPageCount(), 3);
    EXPECT_EQ(Book->GetPageIndex(), 0);
    EXPECT_EQ(Book->GetPage(1)->GetParent(), Book);
    EXPECT_EQ(Book->GetPage(0)->GetBoundsRect(), Book->GetClientRect());  // the page showing fills it

    // Each case goes on from the one before. Bad indexes and unknown names are ignored without an
    // error. Deleting page 0 while Three shows moves the index from 2 to 1 but is no change of
    // page. Deleting Three itself brings up Two at index 0, and that does count as one.
    struct TCase {
        const char* Name;
        std::function<void()> Act;
        Integer PageIndex;
        Integer Changes;
    } Cases[] = {
        {"by index", [&] { Book->SetPageIndex(1); }, 1, 1},
        {"the same index", [&] { Book->SetPageIndex(1); }, 1, 0},
        {"by name", [&] { Book->SetActivePage("Three"); }, 2, 1},
        {"past the pages", [&] { Book->SetPageIndex(3); }, 2, 0},
        {"negative", [&] { Book->SetPageIndex(-1); }, 2, 0},
        {"a name no page has", [&] { Book->SetActivePage("Four"); }, 2, 0},
        {"a page before it deleted", [&] { Book->GetPages()->Delete(0); }, 1, 0},
        {"the page showing deleted", [&] { Book->GetPages()->Delete(1); }, 0, 1},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Rec.Events = 0;
        C.Act();
        EXPECT_EQ(Book->GetPageIndex(), C.PageIndex);
        EXPECT_EQ(Rec.Events, C.Changes);
        // Ties visibility to the index for each page, so a page left showing behind another would
        // be caught.
        for (Integer I = 0; I < Book->GetPageCount(); ++I) EXPECT_EQ(Book->GetPage(I)->GetVisible(), I == C.PageIndex);
    }
    EXPECT_EQ(Book->GetActivePage(), "Two");
    EXPECT_THROW(Book->GetPages()->GetStrings(5), EStringListError);
}

// ---------------------------------------------------------------------------------------------
// The header

TEST_F(ExtCtrlsTest, AHeadersSectionsAreSizedByDraggingTheirEdge) {
    // Three sections share the 300 pixels at 100 each, so their right edges lie at 100, 200 and
    // 300.
    auto* Header = Add<THeader>(Bounds(0, 0, 300, 25));
    Header->GetSections()->SetCommaText("Name,Size,Date");
    Header->SetOnSizing(TSectionEvent::Bind<&TRecorder::OnSizing>(&Rec));
    Header->SetOnSized(TSectionEvent::Bind<&TRecorder::OnSized>(&Rec));
    EXPECT_EQ(Header->GetSectionWidth(1), 100);
    // Forty pixels to the right turn 100 into 140. Only the section left of the edge grows; the
    // first keeps its width.
    Drag(Header->GetHandle(), {200, 10}, {240, 10});  // the right edge of the second section
    EXPECT_EQ(Header->GetSectionWidth(1), 140);
    EXPECT_EQ(Header->GetSectionWidth(0), 100);
    ASSERT_FALSE(Rec.Sizing.empty());
    // OnSizing may come several times along the way, so just its last report is compared. OnSized
    // is expected once, at the release.
    EXPECT_EQ(Rec.Sizing.back(), std::make_pair(1, 140));
    EXPECT_EQ(Rec.Sized, (std::vector<std::pair<Integer, Integer>>{{1, 140}}));

    Rec.Sized.clear();
    Header->SetAllowResize(false);
    // Pressed on the first section's edge, so it is AllowResize that stops the drag and not a
    // missed target. Widths can still be set by code afterwards.
    Drag(Header->GetHandle(), {100, 10}, {150, 10});
    EXPECT_EQ(Header->GetSectionWidth(0), 100);
    EXPECT_TRUE(Rec.Sized.empty());

    // A negative width is taken as 0, while an index outside 0 to 2 raises an error for reading
    // and writing alike.
    Header->SetSectionWidth(2, -5);
    EXPECT_EQ(Header->GetSectionWidth(2), 0);
    EXPECT_THROW(Header->GetSectionWidth(3), EStringListError);
    EXPECT_THROW(Header->SetSectionWidth(-1, 10), EStringListError);
}

// ---------------------------------------------------------------------------------------------
// The image

TEST_F(ExtCtrlsTest, AnImagesCanvasMakesABitmapAndItsPictureIsPlaced) {
    auto* Image = Add<TImage>(Bounds(0, 0, 80, 60));
    // Asking for the canvas of an empty image creates a bitmap of the control's size. This call
    // must therefore precede the checks on the picture.
    TCanvas* Canvas = Image->GetCanvas();
    ASSERT_NE(dynamic_cast<TBitmap*>(Image->GetPicture()->GetGraphic()), nullptr);
    EXPECT_EQ(Image->GetPicture()->GetWidth(), 80);
    Canvas->GetPen()->SetColor(clRed);
    Canvas->MoveTo(0, 0);
    Canvas->LineTo(10, 0);
    EXPECT_EQ(Image->GetCanvas()->GetPixels(5, 0), clRed);

    TBitmap Wide;
    Wide.SetWidth(40);
    Wide.SetHeight(20);
    Image->GetPicture()->SetGraphic(&Wide);
    // The picture is 40 by 20 in an image of 80 by 60. Centring gives offsets of (80 - 40) / 2 =
    // 20 and (60 - 20) / 2 = 20. Stretched in proportion, the smaller factor of 2 and 3 wins,
    // giving 80 by 40, which centring moves down by 10. Proportional alone leaves a picture that
    // already fits as it is.
    struct TCase {
        bool Stretch, Proportional, Center;
        TRect Dest;
    } Cases[] = {
        {false, false, false, Rect(0, 0, 40, 20)},  {false, false, true, Rect(20, 20, 60, 40)},
        {true, false, false, Rect(0, 0, 80, 60)},   {true, true, false, Rect(0, 0, 80, 40)},
        {true, true, true, Rect(0, 10, 80, 50)},    {false, true, false, Rect(0, 0, 40, 20)},
    };
    for (const auto& C : Cases) {
        Image->SetStretch(C.Stretch);
        Image->SetProportional(C.Proportional);
        Image->SetCenter(C.Center);
        EXPECT_EQ(Image->DestRect(), C.Dest) << C.Stretch << C.Proportional << C.Center;
    }
    Image->SetAutoSize(true);
    EXPECT_EQ(Image->GetBoundsRect(), Rect(0, 0, 40, 20));

    // A transparent image leaves its parent's pixels where the bitmap has its transparent colour
    // (the bottom-left pixel's).
    TBitmap Spot;
    // A red field with a blue square from 5 to 15. The bottom-left pixel is red, so red is the
    // colour that disappears when the image is transparent.
    Spot.SetSize(20, 20);
    Spot.GetCanvas()->GetBrush()->SetColor(clRed);
    Spot.GetCanvas()->FillRect(Rect(0, 0, 20, 20));
    Spot.GetCanvas()->GetBrush()->SetColor(clBlue);
    Spot.GetCanvas()->FillRect(Rect(5, 5, 15, 15));
    // The settings left from the cases above are turned off so that the bitmap is drawn unscaled
    // from the image's corner.
    Image->SetAutoSize(false);
    Image->SetStretch(false);
    Image->SetCenter(false);
    Image->GetPicture()->SetGraphic(&Spot);
    for (bool Transparent : {false, true}) {
        SCOPED_TRACE(Transparent);
        Image->SetTransparent(Transparent);
        EXPECT_EQ(Image->GetPicture()->GetGraphic()->GetTransparent(), Transparent);
        TBitmap Shot;
        Shot.SetSize(100, 100);
        // The root paints itself and its children into the bitmap. The image lies at the root's
        // origin, so its pixels have the same coordinates there.
        Root->PaintTo(Shot.GetCanvas()->GetHandle(), 0, 0);
        // A point inside the blue square, which stays in both cases; (2, 2) lies in the red border
        // and shows the parent's face colour once transparent.
        EXPECT_EQ(Shot.GetCanvas()->GetPixels(10, 10), clBlue);
        EXPECT_EQ(Shot.GetCanvas()->GetPixels(2, 2), Transparent ? ColorToRGB(clBtnFace) : clRed);
    }

    TIcon Icon;
    Image->GetPicture()->SetGraphic(&Icon);
    // Caught by hand because the message is compared as well as the type.
    try {
        Image->GetCanvas();
        ADD_FAILURE() << "an icon has no canvas";
    } catch (const EInvalidOperation& E) {
        EXPECT_EQ(E.Message(), "Can only modify an image if it contains a bitmap");
    }
}

// ---------------------------------------------------------------------------------------------
// The control bar

TEST_F(ExtCtrlsTest, AControlBarKeepsItsBandsInRowsAndMovesThemByTheirGrabber) {
    // A band is its control plus 11 pixels on the left for grabber and frame and 2 on the other
    // sides. The first takes 11 + 80 + 2 = 93, so the second control starts at 93 + 11 = 104. A
    // row is 2 + 22 + 2 = 26 high.
    auto* Bar = Add<TControlBar>(Bounds(0, 0, 300, 60));
    auto* First = Add<TPanel>(Bounds(0, 0, 80, 22), Bar);
    auto* Second = Add<TPanel>(Bounds(50, 0, 60, 22), Bar);
    // Lays the controls out in rows; the positions given above only say where they were wanted.
    Bar->StickControls();
    // Side by side in the first row, each inside its grabber and frame.
    EXPECT_EQ(First->GetBoundsRect(), Rect(11, 2, 91, 24));
    EXPECT_EQ(Second->GetBoundsRect(), Rect(93 + 11, 2, 93 + 11 + 60, 24));

    // Dragged by its grabber into the second row, to the left.
    Drag(Bar->GetHandle(), {Second->GetLeft() - 6, 10}, {Second->GetLeft() - 6 - 100, 36});
    EXPECT_EQ(Second->GetTop(), 26 + 2);
    EXPECT_EQ(Second->GetLeft(), 11);
    EXPECT_EQ(First->GetBoundsRect(), Rect(11, 2, 91, 24));

    Rec.Refuse = true;
    Bar->SetOnBandDrag(TBandDragEvent::Bind<&TRecorder::BandDrag>(&Rec));
    // Starts in the first band's grabber, so nothing but the handler's refusal holds the band in
    // place.
    Drag(Bar->GetHandle(), {5, 10}, {150, 10});
    EXPECT_EQ(First->GetLeft(), 11);
    // The handler stays attached and from here on permits the drags.
    Rec.Refuse = false;

    // Dragged out of the bar: with AutoDrag the band leaves it and floats, else it stays in a row.
    Bar->SetAutoDrag(false);
    Drag(Bar->GetHandle(), {5, 10}, {5, 200});
    EXPECT_EQ(First->GetParent(), Bar);
    Bar->SetAutoDrag(true);
    // The start is worked out from the band's present place, since the drag before may have left
    // it in another row.
    Drag(Bar->GetHandle(), {First->GetLeft() - 6, First->GetTop() + 5}, {5, 200});
    EXPECT_NE(First->GetParent(), Bar);
    EXPECT_EQ(Second->GetParent(), Bar);
    EXPECT_EQ(Second->GetTop(), 2);  // the row left empty closes up
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Streaming

namespace {

// A plain root to stream: it adds no members of its own, so what the text holds comes from
// TWinControl and the owned components.
class TExtForm : public TWinControl {
    ZEL_CLASS(TExtForm, TWinControl)
public:
    explicit TExtForm(TComponent* AOwner) : TWinControl(AOwner) {}
};

TEST(ExtCtrlsStreaming, NotebookPagesRadioGroupItemsAndTimersReadBackAsWritten) {
    InitializeVisualUnits();  // the unit's classes known to the reader
    RegisterClass(TExtForm::StaticClass());
    TExtForm form(nullptr);
    form.SetName("Form1");
    auto* timer = new TTimer(&form);
    timer->SetName("Timer1");
    // Both this and Enabled differ from a new timer's 1000 and True, so they have to be in the
    // text to come back.
    timer->SetInterval(250);
    timer->SetEnabled(false);
    auto* book = new TNotebook(&form);
    book->SetName("Notebook1");
    book->SetParent(&form);
    // The pages come before the index: with only the default page, index 1 would be out of range
    // and ignored.
    book->GetPages()->SetCommaText("First,Second");
    book->SetPageIndex(1);
    auto* label = new TLabel(&form);
    label->SetName("OnSecond");
    // Owned by the form but placed on the second page, so the text has to record which page it
    // belongs to.
    label->SetParent(book->GetPage(1));
    auto* group = new TRadioGroup(&form);
    group->SetName("Group1");
    group->SetParent(&form);
    group->GetItems()->SetCommaText("A,B,C");
    // Set after the items, because an index past the last item is pulled back.
    group->SetItemIndex(1);

    const String text = WriteComponentToText(&form);
    TExtForm copy(nullptr);
    ReadComponentFromText(text, &copy);
    // Equal text covers the whole form; the checks below then confirm that the objects really act
    // on the values, with the right page showing and the right button checked.
    EXPECT_EQ(WriteComponentToText(&copy), text);

    auto* readBook = static_cast<TNotebook*>(copy.FindComponent("Notebook1"));
    ASSERT_NE(readBook, nullptr);
    ASSERT_EQ(readBook->GetPageCount(), 2);  // the pages read replace the default page
    EXPECT_EQ(readBook->GetPages()->GetCommaText(), "First,Second");
    EXPECT_EQ(readBook->GetPageIndex(), 1);
    EXPECT_TRUE(readBook->GetPage(1)->GetVisible());
    EXPECT_FALSE(readBook->GetPage(0)->GetVisible());
    // Compared with the copy's own page, so the label must have been attached to the page the
    // reader put in place and not to the notebook or the form.
    EXPECT_EQ(static_cast<TControl*>(copy.FindComponent("OnSecond"))->GetParent(), readBook->GetPage(1));
    auto* readGroup = static_cast<TRadioGroup*>(copy.FindComponent("Group1"));
    ASSERT_EQ(readGroup->GetButtonCount(), 3);
    EXPECT_EQ(readGroup->GetItemIndex(), 1);
    EXPECT_TRUE(readGroup->GetButtons(1)->GetChecked());
    auto* readTimer = static_cast<TTimer*>(copy.FindComponent("Timer1"));
    EXPECT_EQ(readTimer->GetInterval(), 250u);
    EXPECT_FALSE(readTimer->GetEnabled());
}

}  // namespace
