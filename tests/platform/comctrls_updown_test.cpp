// The up-down control beside an edit, driven by the mouse and the keys: steps, limits, Wrap,
// refusals and the order of the events; the held button repeating on the clock; the associate
// refused when it is the up-down or holds it, and forgotten when it is destroyed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/comctrls.h"
#include "platform/input.h"
#include "platform/stdctrls.h"
#include "test_support.h"

namespace {

// Turns the callbacks of two controls, the up-down and its edit, into strings in one list, so a
// case can compare the order of events across both with a single vector comparison.
class TUpDownRecorder : public TObject {
    ZEL_CLASS(TUpDownRecorder, TObject)
public:
    std::vector<String> Events;
    // Checked in Changing alone. When it is false, Allow is left as the caller passed it.
    bool Refuse = false;
    void Changing(TObject*, bool& Allow) {
        Events.push_back("OnChanging");
        if (Refuse) Allow = false;
    }
    // Never touches Allow, it just reports it. The " refused" suffix therefore shows that a
    // refusal made in OnChanging is still in force when OnChangingEx runs. NewValue is the value
    // the step would reach: at 5 with Refuse set the entry reads "OnChangingEx 6 up refused",
    // though the position stays 5. Direction tells the button or key and not the way the number
    // moves: with an increment of -2 the entry is "OnChangingEx 3 up".
    void ChangingEx(TObject*, bool& Allow, SmallInt NewValue, TUpDownDirection Direction) {
        Events.push_back("OnChangingEx " + IntToStr(NewValue) + (Direction == updUp ? " up" : " down") +
                         (Allow ? "" : " refused"));
    }
    void UDClick(TObject*, TUDBtnType Button) { Events.push_back(Button == btNext ? "OnClick btNext" : "OnClick btPrev"); }
    void PlainClick(TObject*) { Events.push_back("Click"); }
    // Must be set before EditChange can run, since the handler reads the text from it. SetUp does
    // so before it binds the event.
    TEdit* Edit = nullptr;
    void EditChange(TObject*) { Events.push_back("Edit " + Edit->GetText()); }
};

class UpDownTest : public ::testing::Test {
public:  // the cases' actions reach the fixture's steps
    void SetUp() override {
        // The reset comes before the first control is created, so nothing left by an earlier test
        // reaches this one. TearDown repeats it once the controls are gone.
        ResetWindowSystem();
        Root = new TWinControl(nullptr);
        Root->SetBounds(10, 10, 300, 200);
        Root->HandleNeeded();
        // The root owns the edit and the up-down, so freeing the root in TearDown frees whichever
        // of them a test has not freed already.
        Edit = new TEdit(Root);
        Edit->SetParent(Root);
        Edit->SetBounds(20, 20, 80, 26);
        UpDown = new TUpDown(Root);
        UpDown->SetName("UpDown1");
        UpDown->SetParent(Root);
        UpDown->SetMax(10);
        UpDown->SetPosition(5);
        UpDown->SetAssociate(Edit);
        Rec.Edit = Edit;
        // The handlers are bound after the position and the associate are set, so those setters do
        // not call them.
        UpDown->SetOnChanging(TUDChangingEvent::Bind<&TUpDownRecorder::Changing>(&Rec));
        UpDown->SetOnChangingEx(TUDChangingEventEx::Bind<&TUpDownRecorder::ChangingEx>(&Rec));
        UpDown->SetOnClick(TUDClickEvent::Bind<&TUpDownRecorder::UDClick>(&Rec));
        // TUpDown has a SetOnClick of its own, taking another event type, which hides the
        // inherited one. The qualified call reaches the plain click event. Both are bound because
        // they differ: the first comes with a step and names the button, the second comes once
        // when a mouse click ends and not at all for a key.
        UpDown->TControl::SetOnClick(TNotifyEvent::Bind<&TUpDownRecorder::PlainClick>(&Rec));
        Edit->SetOnChange(TNotifyEvent::Bind<&TUpDownRecorder::EditChange>(&Rec));
        ProcessPendingMessages();
    }
    void TearDown() override {
        Root->Free();
        ResetWindowSystem();
    }
    // The clock moves only when told to, so repeats are tested without waiting. The messages are
    // processed after the advance, so what fell due in that time has been handled when this
    // returns.
    static void Pass(Integer Ms) {
        GetVirtualClock()->Advance(Ms);
        ProcessPendingMessages();
    }
    void ClickButton(TUDBtnType Button) {
        const TRect R = UpDown->ButtonRect(Button);
        InputClick(UpDown->GetHandle(), {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
        ProcessPendingMessages();
        Pass(1000);  // the next press is a press of its own
    }
    // The key goes to the edit and not to the up-down, so a step seen after it came by way of the
    // associate. It does not use UpDown, so it can still be called once the up-down is freed.
    void Key(Word K) {
        InputFocus(Edit->GetHandle());
        InputKeyDown(K);
        InputKeyUp(K);
        ProcessPendingMessages();
    }
    TWinControl* Root = nullptr;
    TEdit* Edit = nullptr;
    TUpDown* UpDown = nullptr;
    TUpDownRecorder Rec;
};

TEST_F(UpDownTest, ClicksAndArrowKeysStepTheAssociateThroughTheEventsInOrder) {
    using TEvents = std::vector<String>;
    // Setup prepares the controls and may be empty, Act does the one thing under test, and the
    // last three members are the expected outcome. An empty Events list is a check as well:
    // nothing at all may fire, as when the arrow keys are switched off.
    struct TCase {
        const char* Name;
        std::function<void(TUpDown*, TEdit*, TUpDownRecorder&)> Setup;
        std::function<void(UpDownTest*)> Act;
        // Steps are counted from here by the increment and cut at the limit: 8 plus 4 gives 10,
        // not 12. With Wrap, a step up from 10 goes to 0. With Min 10 and Max 0, Up moves towards
        // Max, from 5 to 4.
        Integer Position;
        const char* Text;
        TEvents Events;
    } Cases[] = {
        {"the upper button", {}, [](UpDownTest* T) { T->ClickButton(btNext); }, 6, "6",
         {"OnChanging", "OnChangingEx 6 up", "Edit 6", "OnClick btNext", "Click"}},
        {"the lower button", {}, [](UpDownTest* T) { T->ClickButton(btPrev); }, 4, "4",
         {"OnChanging", "OnChangingEx 4 down", "Edit 4", "OnClick btPrev", "Click"}},
        {"Up in the edit", {}, [](UpDownTest* T) { T->Key(VK_UP); }, 6, "6",
         {"OnChanging", "OnChangingEx 6 up", "Edit 6", "OnClick btNext"}},
        {"Down in the edit", {}, [](UpDownTest* T) { T->Key(VK_DOWN); }, 4, "4",
         {"OnChanging", "OnChangingEx 4 down", "Edit 4", "OnClick btPrev"}},
        {"arrow keys off: the edit keeps the key", [](TUpDown* U, TEdit*, TUpDownRecorder&) { U->SetArrowKeys(false); },
         [](UpDownTest* T) { T->Key(VK_UP); }, 5, "5", {}},
        {"at Max without Wrap", [](TUpDown* U, TEdit*, TUpDownRecorder&) { U->SetPosition(10); },
         [](UpDownTest* T) { T->ClickButton(btNext); }, 10, "10", {"Click"}},
        {"past Max with Wrap", [](TUpDown* U, TEdit*, TUpDownRecorder&) { U->SetPosition(10); U->SetWrap(true); },
         [](UpDownTest* T) { T->ClickButton(btNext); }, 0, "0",
         {"OnChanging", "OnChangingEx 0 up", "Edit 0", "OnClick btNext", "Click"}},
        {"below Min with Wrap", [](TUpDown* U, TEdit*, TUpDownRecorder&) { U->SetPosition(0); U->SetWrap(true); },
         [](UpDownTest* T) { T->Key(VK_DOWN); }, 10, "10",
         {"OnChanging", "OnChangingEx 10 down", "Edit 10", "OnClick btPrev"}},
        {"an increment past Max stops at Max", [](TUpDown* U, TEdit*, TUpDownRecorder&) { U->SetIncrement(4); U->SetPosition(8); },
         [](UpDownTest* T) { T->Key(VK_UP); }, 10, "10",
         {"OnChanging", "OnChangingEx 10 up", "Edit 10", "OnClick btNext"}},
        {"a negative increment turns the buttons", [](TUpDown* U, TEdit*, TUpDownRecorder&) { U->SetIncrement(-2); },
         [](UpDownTest* T) { T->ClickButton(btNext); }, 3, "3",
         {"OnChanging", "OnChangingEx 3 up", "Edit 3", "OnClick btNext", "Click"}},
        {"a range running downwards", [](TUpDown* U, TEdit*, TUpDownRecorder&) { U->SetMin(10); U->SetMax(0); U->SetPosition(5); },
         [](UpDownTest* T) { T->Key(VK_UP); }, 4, "4", {"OnChanging", "OnChangingEx 4 up", "Edit 4", "OnClick btNext"}},
        {"OnChanging refuses", [](TUpDown*, TEdit*, TUpDownRecorder& R) { R.Refuse = true; },
         [](UpDownTest* T) { T->ClickButton(btNext); }, 5, "5", {"OnChanging", "OnChangingEx 6 up refused", "Click"}},
        {"thousands", [](TUpDown* U, TEdit*, TUpDownRecorder&) { U->SetMax(30000); U->SetIncrement(1000); U->SetPosition(1500); },
         [](UpDownTest* T) { T->Key(VK_UP); }, 2500, "2,500",
         {"OnChanging", "OnChangingEx 2500 up", "Edit 2,500", "OnClick btNext"}},
        {"no thousands", [](TUpDown* U, TEdit*, TUpDownRecorder&) {
             // Max is raised before the position is set, because 1500 lies outside the 0 to 10
             // that the loop has just restored.
             U->SetThousands(false); U->SetMax(30000); U->SetIncrement(1000); U->SetPosition(1500); },
         [](UpDownTest* T) { T->Key(VK_UP); }, 2500, "2500",
         {"OnChanging", "OnChangingEx 2500 up", "Edit 2500", "OnClick btNext"}},
        {"a number typed into the edit", [](TUpDown*, TEdit* E, TUpDownRecorder&) { E->SetText("8"); },
         [](UpDownTest* T) { T->Key(VK_UP); }, 9, "9", {"OnChanging", "OnChangingEx 9 up", "Edit 9", "OnClick btNext"}},
        {"held: a step, then one after 400 ms and every 100 ms", {},
         [](UpDownTest* T) {
             const TRect R = T->UpDown->ButtonRect(btNext);
             InputMouseDown(T->UpDown->GetHandle(), {R.Left + 4, R.Top + 4});
             ProcessPendingMessages();
             // The press itself steps from 5 to 6. In the 650 ms that follow, repeats fall due at
             // 400, 500 and 600 ms and give 7, 8 and 9; the one at 700 ms is not reached.
             Pass(650);
             InputMouseUp(T->UpDown->GetHandle(), {R.Left + 4, R.Top + 4});
             ProcessPendingMessages();
             Pass(1000);  // released: no more steps
         },
         9, "9",
         {"OnChanging", "OnChangingEx 6 up", "Edit 6", "OnClick btNext", "OnChanging", "OnChangingEx 7 up", "Edit 7",
          "OnClick btNext", "OnChanging", "OnChangingEx 8 up", "Edit 8", "OnClick btNext", "OnChanging",
          "OnChangingEx 9 up", "Edit 9", "OnClick btNext", "Click"}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The cases share one up-down, so whatever a Setup may change is put back first. A new
        // case that touches another property needs a line here, or it will leak into the cases
        // after it. The position comes after the limits, so that 5 is within them when it is set.
        UpDown->SetMin(0);
        UpDown->SetMax(10);
        UpDown->SetIncrement(1);
        UpDown->SetWrap(false);
        UpDown->SetArrowKeys(true);
        UpDown->SetThousands(true);
        UpDown->SetPosition(5);
        Rec.Refuse = false;
        if (C.Setup) C.Setup(UpDown, Edit, Rec);
        // Setup may move the position or type into the edit, which fires OnChange. Clearing here
        // leaves just the events of Act.
        Rec.Events.clear();
        C.Act(this);
        EXPECT_EQ(UpDown->GetPosition(), C.Position);
        EXPECT_EQ(Edit->GetText(), C.Text);
        EXPECT_EQ(Rec.Events, C.Events);
    }
}

TEST_F(UpDownTest, StandsBesideItsAssociateOnTheSideAlignButtonNames) {
    // The edit spans 20 to 100 across and 20 to 46 down. The up-down is 17 wide, takes the edit's
    // height and starts at its right edge, so it ends at 117.
    EXPECT_EQ(UpDown->GetBoundsRect(), Rect(100, 20, 117, 46));
    EXPECT_EQ(Edit->GetBoundsRect(), Rect(20, 20, 100, 46));  // the edit keeps its room
    UpDown->SetAlignButton(udLeft);
    // On the left its right edge meets the edit's left edge: 20 - 17 = 3.
    EXPECT_EQ(UpDown->GetBoundsRect(), Rect(3, 20, 20, 46));
}

TEST_F(UpDownTest, RefusesItselfOrAControlHoldingItAsAssociate) {
    auto* Panel = new TWinControl(Root);
    Panel->SetName("Panel1");
    Panel->SetParent(Root);
    auto* Inner = new TUpDown(Root);
    Inner->SetName("Inner");
    Inner->SetParent(Panel);
    // Inner lies in Panel and Panel in Root, so the table covers a direct parent and one further
    // up. The root was given no name, which is why its message shows the class name instead.
    struct TCase {
        TUpDown* Control;
        TWinControl* Associate;
        const char* Message;
    } Cases[] = {
        {UpDown, UpDown, "UpDown1 cannot be its own associate"},
        {Inner, Panel, "Panel1 cannot be the associate of Inner, which lies inside it"},
        {Inner, Root, "TWinControl cannot be the associate of Inner, which lies inside it"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Message);
        // For UpDown this is the edit, for Inner it is null. A refused call must leave either as
        // it was.
        TWinControl* Before = C.Control->GetAssociate();
        EXPECT_EQ(MessageOf<EInvalidOperation>([&] { C.Control->SetAssociate(C.Associate); }), C.Message);
        EXPECT_EQ(C.Control->GetAssociate(), Before);
    }
}

TEST_F(UpDownTest, ADestroyedAssociateIsForgottenAndAReplacedOneNoLongerStepsIt) {
    auto* Second = new TEdit(Root);
    Second->SetParent(Root);
    Second->SetBounds(20, 80, 80, 26);
    UpDown->SetAssociate(Second);
    // Taking an associate writes the current position into it at once, with no step needed.
    EXPECT_EQ(Second->GetText(), "5");
    Rec.Events.clear();
    Key(VK_UP);  // in the first edit, which is no longer the associate
    EXPECT_EQ(UpDown->GetPosition(), 5);
    EXPECT_TRUE(Rec.Events.empty());

    // Freed while it is still the associate. The up-down has to drop its pointer here, or the next
    // step would write to a destroyed edit.
    Second->Free();
    EXPECT_EQ(UpDown->GetAssociate(), nullptr);
    ClickButton(btNext);  // steps without an associate
    EXPECT_EQ(UpDown->GetPosition(), 6);

    // An up-down that goes first gives its associate its keys back.
    UpDown->SetAssociate(Edit);
    // Becoming the associate again has set the edit's text to "6". The up-down goes before its
    // owner does, so the root no longer frees it in TearDown.
    UpDown->Free();
    UpDown = nullptr;
    Key(VK_UP);
    // Still "6": the key no longer reaches any up-down, and the edit itself does not count.
    EXPECT_EQ(Edit->GetText(), "6");
}

}  // namespace
