// The adapters of the track bar, progress bar, up-down and hot key: every adapter walked against a
// live object, then what crosses between control and adapter: the up-down's two OnClick
// descriptions, OnChangingEx refused by a listener, and the hot key's one-byte sets.
#include <gtest/gtest.h>

#include "adapters/zelcomctrls_ranges.h"
#include "control_walk.h"
#include "platform/input.h"
#include "platform/stdctrls.h"
#include "test_support.h"
#include "unit_walk.h"

namespace {

using unit_walk::TEar;
using unit_walk::TSubject;
using unit_walk::TWalkCase;

// Fixes the size at 120 by 40 for every control of this unit and returns the control, so that a
// caller can add its own events to Fire.
template <class T>
T* MakeWindowed(TSubject& s) {
    return control_walk::MakeWindowed<T>(s, 120, 40);
}
// Drops the returned pointer, because a row of the case tables needs a function returning void. It
// serves the controls that add no events of their own.
template <class T>
void Windowed(TSubject& s) {
    MakeWindowed<T>(s);
}
void MakeTrackBar(TSubject& s) {
    auto* bar = MakeWindowed<TTrackBar>(s);
    // One past the present position rather than a fixed number, so that a second call does not
    // just set the value already there.
    s.Fire["OnChange"] = [bar] { bar->SetPosition(bar->GetPosition() + 1); };
}
template <class T>
void MakeUpDown(TSubject& s) {
    auto* updown = MakeWindowed<T>(s);
    // A single step asks both questions, the plain one and the one that carries the new value and
    // direction, so one closure serves both names.
    s.Fire["OnChanging"] = s.Fire["OnChangingEx"] = [updown] { updown->Step(btNext); };
    // Both OnClick events: the control's click and the up-down's step with its button.
    s.Fire["OnClick"] = [updown] {
        updown->Click();
        updown->Step(btNext);
    };
}

// The unit's classes are split over two tables because each table is checked as a run of its own;
// nothing here requires the two runs to be adjacent.
const TWalkCase TrackCases[] = {
    {"TTrackBar", "TWinControlClassInfo", {13, 1, 0, 1}, MakeTrackBar},
    {"TProgressBar", "TWinControlClassInfo", {6, 2, 0, 0}, Windowed<TProgressBar>},
};
const TWalkCase UpDownCases[] = {
    {"TCustomUpDown", "TWinControlClassInfo", {10, 0, 0, 3}, MakeUpDown<TCustomUpDown>},
    {"TUpDown", "TCustomUpDownClassInfo", {0, 0, 0, 0}, MakeUpDown<TUpDown>},
    {"TCustomHotKey", "TWinControlClassInfo", {4, 0, 0, 0}, Windowed<TCustomHotKey>},
    {"THotKey", "TCustomHotKeyClassInfo", {0, 0, 0, 0}, Windowed<THotKey>},
};

using RangesUnit = control_walk::HostedUnit;
// Both tables run through this one suite, so a single test body covers every class of the unit.
class RangesWalk : public RangesUnit, public testing::WithParamInterface<TWalkCase> {};

TEST_F(RangesUnit, RegistersTheTrackAndProgressBarsAndTheUpDownsAndHotKeysEachInOneRun) {
    unit_walk::ExpectRegisteredInOneRun(TrackCases);
    unit_walk::ExpectRegisteredInOneRun(UpDownCases);
}

TEST_P(RangesWalk, EveryDescribedMemberIsHandled) { unit_walk::Walk(GetParam()); }

INSTANTIATE_TEST_SUITE_P(TrackBars, RangesWalk, testing::ValuesIn(TrackCases),
                         [](const testing::TestParamInfo<TWalkCase>& c) { return String(c.param.ClassName); });
// The prefix keeps these names apart from those of the first table, which use the same suite and
// the same naming function.
INSTANTIATE_TEST_SUITE_P(UpDownsAndHotKeys, RangesWalk, testing::ValuesIn(UpDownCases),
                         [](const testing::TestParamInfo<TWalkCase>& c) { return String(c.param.ClassName); });

// ---------------------------------------------------------------------------------------------
// Members described twice: the override publishes the first description of the name.

TEST_F(RangesUnit, AnOverridePublishesTheInheritedDescriptionOfANameDescribedTwice) {
    // ArgCounts and Visibilities list the descriptions in the adapter's own order, the inherited
    // one first. For the up-down's OnClick, {1, 2} means the control's event with just the sender,
    // then the up-down's with the button added. TUpDown publishes only the first of them, hence
    // published then protected, while on TCustomUpDown both are still protected.
    struct TCase {
        const char* Name;
        TObject* Object;
        const char* Member;
        bool Event;
        std::vector<Integer> ArgCounts;  // of events: each description's parameters
        std::vector<TzelPropertyVisibility> Visibilities;
    } Cases[] = {
        {"up-down OnClick", Child<TUpDown>(0, 0, 17, 25), "OnClick", true, {1, 2}, {pvPublished, pvProtected}},
        {"custom up-down OnClick", Child<TCustomUpDown>(20, 0, 17, 25), "OnClick", true, {1, 2}, {pvProtected, pvProtected}},
        {"hot key AutoSize", Child<THotKey>(40, 0, 100, 25), "AutoSize", false, {}, {pvPublished, pvProtected}},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Name);
        auto& a = AdapterOf(c.Object);
        std::vector<Integer> counts;
        std::vector<TzelPropertyVisibility> seen;
        if (c.Event) {
            // Going through the indexes is the way to see both descriptions, as a lookup by name
            // returns just one.
            for (Integer i = 0; i < a.GetEventCount(); ++i)
                if (a.GetEvents(i)->GetName() == c.Member) {
                    counts.push_back(a.GetEvents(i)->GetArgCount());
                    seen.push_back(a.GetEvents(i)->GetVisibility());
                }
            EXPECT_EQ(counts, c.ArgCounts);
            EXPECT_EQ(a.FindEvent(c.Member)->GetArgCount(), 1);  // a lookup by name finds the inherited one
        } else {
            // Properties are kept in a list apart from the events and have no parameter count to
            // compare, so only the visibility is collected.
            for (Integer i = 0; i < a.GetPropertyCount(); ++i)
                if (a.GetProperties(i)->GetName() == c.Member) seen.push_back(a.GetProperties(i)->GetVisibility());
        }
        // The comparison depends on order: the same two visibilities the other way round would
        // fail.
        EXPECT_EQ(seen, c.Visibilities);
    }
}

// ---------------------------------------------------------------------------------------------
// The up-down's events

TEST_F(RangesUnit, AListenerOnAnUpDownsOnClickHearsTheSenderAndTheButtonAsWellAsThePlainClick) {
    Site->HandleNeeded();
    auto* updown = Child<TUpDown>(10, 10, 17, 26);
    // Starting at 5 leaves room below, so the step down to 4 is not stopped at the lower limit.
    updown->SetPosition(5);
    auto& a = AdapterOf(updown);
    // The -1 marks the plain click, which has no button, and cannot be mistaken for a button's
    // ordinal.
    std::vector<std::pair<Integer, Integer>> heard;  // (parameters, button or -1)
    // The ear listens by name and so hears both OnClick events. The handler has to look at the
    // parameter count before it touches argument 1, which the plain click lacks.
    TEar ear(a, "OnClick", [&](TzelEventInfo* e) {
        EXPECT_EQ(ObjectFromAddress(e->GetArgs(0)->GetValue().AsAddress()), updown);
        heard.emplace_back(e->GetArgCount(), e->GetArgCount() == 2 ? e->GetArgs(1)->GetValue().AsInteger() : -1);
    });
    // The point is relative to the control: with a height of 26, a y of 20 falls in the lower
    // half.
    InputClick(updown->GetHandle(), {8, 20});  // the lower button: btPrev
    // The click arrives as window messages, so they have to be processed before the position and
    // the heard events are checked.
    ProcessPendingMessages();
    EXPECT_EQ(updown->GetPosition(), 4);
    // The up-down's own click comes with the step, on the press; the control's on the release.
    EXPECT_EQ(heard, (std::vector<std::pair<Integer, Integer>>{{2, Integer(btPrev)}, {1, -1}}));
}

TEST_F(RangesUnit, AListenerThatRefusesOnChangingExStopsTheStepAndSeesTheNewValueAndDirection) {
    auto* updown = Child<TUpDown>(10, 10, 17, 26);
    updown->SetPosition(7);
    updown->SetIncrement(3);
    auto& a = AdapterOf(updown);
    // The cases share one up-down and must run in this order, each starting where the last one
    // ended: 7 is offered 10 and stays at 7 when refused, goes to 10 when allowed, then steps down
    // by 3 to 7 again.
    struct TCase {
        const char* Name;
        TUDBtnType Button;
        bool Refuse;
        Integer NewValue, Direction, After;
    } Cases[] = {
        {"refused up", btNext, true, 10, updUp, 7},
        {"allowed up", btNext, false, 10, updUp, 10},
        {"allowed down", btPrev, false, 7, updDown, 7},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Name);
        // Neither variable is expected to be -1 in any case, so a handler that was never called
        // shows up in the checks.
        Integer newValue = -1, direction = -1;
        // The ear lives for one pass of the loop, so Heard counts the events of this case alone.
        TEar ear(a, "OnChangingEx", [&](TzelEventInfo* e) {
            newValue = e->GetArgs(2)->GetValue().AsInteger();
            direction = e->GetArgs(3)->GetValue().AsInteger();
            // Argument 1 is the answer that goes back to the control. It is written only to
            // refuse; left alone, it lets the step through.
            if (c.Refuse) e->GetArgs(1)->SetValue(Variant(false));
        });
        updown->Step(c.Button);
        EXPECT_EQ(ear.Heard, 1);
        EXPECT_EQ(newValue, c.NewValue);
        EXPECT_EQ(direction, c.Direction);
        EXPECT_EQ(updown->GetPosition(), c.After);
    }
}

TEST_F(RangesUnit, AnUpDownRefusesItselfAsAssociateThroughTheAdapter) {
    auto* updown = Child<TUpDown>(10, 10, 17, 26);
    // The refusal quotes the control's name, so the control needs one before the message can be
    // compared.
    updown->SetName("UpDown1");
    auto& a = AdapterOf(updown);
    EXPECT_EQ(MessageOf<EInvalidOperation>([&] { Write(a, "Associate", {}, AddressOf(updown)); }),
              "UpDown1 cannot be its own associate");
    // The refusal comes before any change: the associate is still unset.
    EXPECT_EQ(updown->GetAssociate(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// The hot key's sets travel as one byte

TEST_F(RangesUnit, AHotKeysInvalidKeysAndModifiersAreOneByteEachWay) {
    auto* hotkey = Child<THotKey>(10, 10, 120, 25);
    auto& a = AdapterOf(hotkey);
    // Held reads the set from the control itself, so a write through the adapter is not checked
    // only by the same adapter's read.
    struct TCase {
        const char* Member;
        Byte Value;
        std::function<Byte()> Held;
    } Cases[] = {
        {"InvalidKeys", Byte(THKInvalidKeys{hcCtrl, hcCtrlAlt}.Bits()), [hotkey] { return hotkey->GetInvalidKeys().Bits(); }},
        {"Modifiers", Byte(THKModifiers{hkCtrl, hkShift}.Bits()), [hotkey] { return hotkey->GetModifiers().Bits(); }},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Member);
        // A block of exactly one byte: reading a second byte would be refused.
        static Byte given;
        // Assigned apart from the declaration, because a static is initialised only once: an
        // initialiser would keep the first case's value for the second case too.
        given = c.Value;
        // The registration ends with the pass, so the next case registers the same byte afresh.
        const TRegisteredBlock block(&given, 1);
        Write(a, c.Member, {}, Variant::FromAddress(&given));
        EXPECT_EQ(c.Held(), c.Value);
        const Variant read = Read(a, c.Member);
        EXPECT_EQ(*static_cast<const Byte*>(MemoryFromAddress(read.AsAddress(), 1)), c.Value);
        EXPECT_EQ(Read(a, c.Member).AsAddress(), read.AsAddress());  // one buffer per member
    }
}

}  // namespace
