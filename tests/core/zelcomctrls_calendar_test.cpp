// The calendar adapters of the ComCtrls unit: the four walked against live objects, then what
// crosses between calendar and adapter: Date as a float and DateTime as a date-time, each
// assignable from the other kind; the calendar's handle in a 4-byte buffer; CalExceptionClass
// refusing what is no exception class; a listener's answers to OnGetMonthInfo and OnUserInput.
#include <gtest/gtest.h>

#include <cmath>

#include "adapters/zelcomctrls_calendar.h"
#include "control_walk.h"
#include "platform/input.h"
#include "test_support.h"
#include "unit_walk.h"

namespace {

using unit_walk::TEar;
using unit_walk::TSubject;
using unit_walk::TWalkCase;

// The picker's protected steps that fire its own events.
struct TPickerAccess : TDateTimePicker {
    using TDateTimePicker::Change;
    using TDateTimePicker::CloseUp;
    using TDateTimePicker::DropDown;
    using TDateTimePicker::UserInput;
};

// Shared by the three calendar makers. It returns the typed pointer so that MakePicker can add
// events of its own, and T must offer MonthBoldInfo, the call that raises OnGetMonthInfo.
template <class T>
T* MakeCalendar(TSubject& s) {
    auto* c = new T(&s.Owner);
    c->SetParentWindow(control_walk::CurrentHost);
    s.Object = c;
    control_walk::FireWinControlEvents(s, c);
    s.Fire["OnGetMonthInfo"] = [c] { c->MonthBoldInfo(1); };
    return c;
}

// The colors object is created without an owner, so s.Plain takes it over, while s.Object merely
// points at the same instance.
void MakeColors(TSubject& s) {
    auto* colors = new TMonthCalColors();
    s.Plain.reset(colors);
    s.Object = colors;
}
void MakeCommonCalendar(TSubject& s) { MakeCalendar<TCommonCalendar>(s); }
void MakeMonthCalendar(TSubject& s) { MakeCalendar<TMonthCalendar>(s); }
void MakePicker(TSubject& s) {
    auto* p = MakeCalendar<TDateTimePicker>(s);
    // The using-declarations in TPickerAccess make the protected members nameable, yet the
    // resulting pointer still has the type of a TDateTimePicker member. It can therefore be
    // applied to a plain picker without casting it to TPickerAccess.
    s.Fire["OnChange"] = [p] { (p->*&TPickerAccess::Change)(); };
    s.Fire["OnCloseUp"] = [p] { (p->*&TPickerAccess::CloseUp)(); };
    s.Fire["OnDropDown"] = [p] { (p->*&TPickerAccess::DropDown)(); };
    s.Fire["OnUserInput"] = [p] { (p->*&TPickerAccess::UserInput)("typed"); };
}

// In the unit's registration order; the counts are the records each adapter adds of its own.
const TWalkCase WalkCases[] = {
    {"TMonthCalColors", "TPersistentClassInfo", {6, 0, 1, 0}, MakeColors},
    {"TCommonCalendar", "TWinControlClassInfo", {15, 0, 0, 1}, MakeCommonCalendar},
    {"TMonthCalendar", "TCommonCalendarClassInfo", {0, 0, 0, 0}, MakeMonthCalendar},
    {"TDateTimePicker", "TCommonCalendarClassInfo", {9, 0, 0, 4}, MakePicker},
};

class CalendarUnit : public control_walk::HostedUnit {
protected:
    void SetUp() override {
        // The clock is set before the base fixture starts, so whatever that creates already sees
        // 22 December 2026 and results do not depend on the day of the run.
        SetVirtualClockDate(EncodeDate(2026, 12, 22));
        control_walk::HostedUnit::SetUp();
    }
    // A calendar on the site, room for a month.
    template <class T>
    T* Make() {
        return Child<T>(10, 10, 220, 200);
    }
};
// Derives from CalendarUnit so that the walks run under the same fixed date as the other tests.
class CalendarWalk : public CalendarUnit, public testing::WithParamInterface<TWalkCase> {};

TEST_F(CalendarUnit, RegistersItsAdaptersInTheUnitsOrder) {
    unit_walk::ExpectRegisteredInOneRun(WalkCases);
}

TEST_P(CalendarWalk, EveryDescribedMemberIsHandled) {
    unit_walk::Walk(GetParam());
}

// Each case gets its class name as the test suffix, such as TMonthCalColors, so a failure names
// its adapter. The names must stay unique within the table.
INSTANTIATE_TEST_SUITE_P(Adapters, CalendarWalk, testing::ValuesIn(WalkCases),
                         [](const testing::TestParamInfo<TWalkCase>& c) { return String(c.param.ClassName); });

TEST_F(CalendarUnit, DateIsAFloatAndDateTimeADateTimeEachAssignableFromTheOther) {
    auto* cal = Make<TMonthCalendar>();
    // Noon gives the value a time part, so Date and DateTime must read differently. The fractions
    // in this test, 0.25, 0.5 and 0.75, are exact in binary, which is why plain equality works.
    cal->SetDateTime(EncodeDate(2026, 3, 4) + 0.5);
    auto& a = AdapterOf(cal);
    const Variant date = Read(a, "Date"), dateTime = Read(a, "DateTime");
    EXPECT_EQ(date.VType(), varDouble);
    EXPECT_EQ(date.AsDouble(), EncodeDate(2026, 3, 4));
    EXPECT_EQ(dateTime.VType(), varDate);
    EXPECT_EQ(dateTime.AsDouble(), EncodeDate(2026, 3, 4) + 0.5);
    EXPECT_EQ(Read(a, "EndDate").VType(), varDouble);
    EXPECT_EQ(Read(a, "MinDate").VType(), varDouble);

    // The value carries 06:00, but Date takes just its day: 6 May replaces 4 March and the earlier
    // noon stays, giving 6 May + 0.5.
    Write(a, "Date", {}, Variant::FromDate(EncodeDate(2026, 5, 6) + 0.25));
    EXPECT_EQ(cal->GetDateTime(), EncodeDate(2026, 5, 6) + 0.5) << "Date keeps the time of day";
    // DateTime replaces both parts, so the noon kept until now gives way to 0.75, which is 18:00.
    Write(a, "DateTime", {}, Variant(EncodeDate(2026, 7, 8) + 0.75));
    EXPECT_EQ(cal->GetDateTime(), EncodeDate(2026, 7, 8) + 0.75);
    // Day number 46300 is 5 October 2026. It lies after the current 8 July, so it can be set, and
    // before 1 January 2027, which is what makes the DateTime write below fail.
    Write(a, "MaxDate", {}, Variant(Integer(46300)));
    EXPECT_EQ(cal->GetMaxDate(), 46300.0);
    // A bad date through the adapter is the calendar's error, and changes nothing.
    EXPECT_THROW(Write(a, "Date", {}, Variant(std::nan(""))), EMonthCalError);
    EXPECT_THROW(Write(a, "DateTime", {}, Variant(EncodeDate(2027, 1, 1))), EMonthCalError);
    // Text that cannot be converted fails as a variant error, not as the calendar's own
    // EMonthCalError.
    EXPECT_THROW(Write(a, "Date", {}, Variant("no date")), EVariantError);
    // One check covers all three refused writes: both the day and the 18:00 set earlier are still
    // there.
    EXPECT_EQ(cal->GetDateTime(), EncodeDate(2026, 7, 8) + 0.75);

    auto* picker = Make<TDateTimePicker>();
    auto& p = AdapterOf(picker);
    Write(p, "Time", {}, Variant::FromDate(0.5));
    EXPECT_EQ(Read(p, "Time"), Variant(0.5));
    EXPECT_EQ(Read(p, "DateTime").VType(), varDate);
}

TEST_F(CalendarUnit, CalendarHandleIsOneBufferHoldingTheCalendarsWindow) {
    auto* cal = Make<TMonthCalendar>();
    auto& a = AdapterOf(cal);
    const Variant first = Read(a, "CalendarHandle");
    const auto* buffer = static_cast<const HWND*>(MemoryFromAddress(first.AsAddress(), 4));
    EXPECT_EQ(*buffer, cal->GetHandle());
    // Equal addresses on both reads show that the adapter reuses one buffer and does not hand out
    // a new one each time.
    EXPECT_EQ(Read(a, "CalendarHandle"), first);

    // A picker's is its drop-down calendar's while that is down, 0 otherwise.
    auto* picker = Make<TDateTimePicker>();
    auto& p = AdapterOf(picker);
    const auto* closed = static_cast<const HWND*>(MemoryFromAddress(Read(p, "CalendarHandle").AsAddress(), 4));
    EXPECT_EQ(*closed, 0u);
    // The order matters: pending messages are handled first, then the picker gets the focus so
    // that the key reaches it, and the second round of processing delivers the key. VK_F1 + 3 is
    // F4, which drops the calendar down.
    ProcessPendingMessages();
    InputFocus(picker->GetHandle());
    InputKeyPress(VK_F1 + 3);
    ProcessPendingMessages();
    // Stops the test if the calendar did not open, because the comparison below calls through
    // DropDownCalendar().
    ASSERT_EQ(Read(p, "DroppedDown"), Variant(true));
    const auto* open = static_cast<const HWND*>(MemoryFromAddress(Read(p, "CalendarHandle").AsAddress(), 4));
    EXPECT_EQ(*open, picker->DropDownCalendar()->GetHandle());
    EXPECT_THROW(Write(p, "CalendarHandle", {}, Variant(Integer(0))), Exception) << "read-only";
}

TEST_F(CalendarUnit, CalExceptionClassTakesOnlyExceptionClasses) {
    auto* cal = Make<TMonthCalendar>();
    auto& a = AdapterOf(cal);
    const Variant own = Read(a, "CalExceptionClass");
    EXPECT_EQ(ExceptClassFromAddress(own.AsAddress())->Name, String("EMonthCalError"));
    const Variant range = Variant::FromAddress(ExceptClassOf<ERangeError>("ERangeError"));
    Write(a, "CalExceptionClass", {}, range);
    // The class set through the adapter decides what the calendar throws: a NaN date now raises
    // ERangeError where the default would give EMonthCalError.
    EXPECT_THROW(cal->SetDate(std::nan("")), ERangeError);
    try {
        // A genuine class that is not an exception fails as a bad cast, with its name in the
        // message. The addresses tried further down, an object and 0, are no classes at all and
        // fail as invalid pointers.
        Write(a, "CalExceptionClass", {}, Variant::FromAddress(TMonthCalendar::StaticClass()));
        ADD_FAILURE() << "a control class was taken";
    } catch (const EInvalidCast& e) {
        EXPECT_EQ(e.Message(), "Class TMonthCalendar is not an exception class");
    }
    EXPECT_THROW(Write(a, "CalExceptionClass", {}, Variant::FromAddress(cal)), EInvalidPointer);
    EXPECT_THROW(Write(a, "CalExceptionClass", {}, Variant(Integer(0))), EInvalidPointer);
    // After three refused writes the property still holds ERangeError.
    EXPECT_EQ(Read(a, "CalExceptionClass"), range);
}

TEST_F(CalendarUnit, OnGetMonthInfoTakesTheBoldDaysTheListenerWrites) {
    auto* cal = Make<TMonthCalendar>();
    auto& a = AdapterOf(cal);
    Cardinal elsewhere = 0x00F0;
    // Registers the variable so that the listener can hand its address back as the replacement
    // value.
    const TRegisteredBlock block(&elsewhere, sizeof elsewhere);
    bool replace = false;
    Cardinal heardMonth = 0;
    // Arguments 1 and 2 arrive as addresses of 4-byte values, the month and the bold days. The
    // listener can answer by writing through the second address or by putting another address in
    // its place; replace selects which.
    TEar ear(a, "OnGetMonthInfo", [&](TzelEventInfo* e) {
        heardMonth = *static_cast<const Cardinal*>(MemoryFromAddress(e->GetArgs(1)->GetValue().AsAddress(), 4));
        if (replace) e->GetArgs(2)->SetValue(Variant::FromAddress(&elsewhere));
        else *static_cast<Cardinal*>(MemoryFromAddress(e->GetArgs(2)->GetValue().AsAddress(), 4)) = 0x80000001u;
    });
    // The mask sets the lowest and the highest bit, so a value cut short on its way back would
    // show.
    EXPECT_EQ(cal->MonthBoldInfo(3), 0x80000001u) << "written through the address";
    EXPECT_EQ(heardMonth, 3u);
    replace = true;
    EXPECT_EQ(cal->MonthBoldInfo(4), 0x00F0u) << "the address of another value";
    EXPECT_EQ(heardMonth, 4u);
}

TEST_F(CalendarUnit, OnUserInputHandsTheListenersDateAndAllowChangeToThePicker) {
    auto* picker = Make<TDateTimePicker>();
    picker->SetDate(EncodeDate(2026, 12, 22));
    auto& p = AdapterOf(picker);
    TDateTime answer = EncodeDate(2026, 12, 25) + 0.5;
    bool allow = true;
    String heard;
    // The lambda captures answer and allow by reference, so changing them later changes the reply
    // of the same listener.
    TEar ear(p, "OnUserInput", [&](TzelEventInfo* e) {
        heard = e->GetArgs(1)->GetValue().AsString();
        EXPECT_EQ(e->GetArgs(2)->GetValue().VType(), varDate) << "DateAndTime reaches listeners as a date";
        // Compares days alone, since SetDate leaves the picker's time of day as it was.
        EXPECT_EQ(DateOf(e->GetArgs(2)->GetValue().AsDouble()), EncodeDate(2026, 12, 22)) << "the picker's own";
        e->GetArgs(2)->SetValue(Variant::FromDate(answer));
        // When allow is true the argument is left untouched, so acceptance is what the picker
        // assumes without an answer.
        if (!allow) e->GetArgs(3)->SetValue(Variant(false));
    });
    EXPECT_TRUE((picker->*&TPickerAccess::UserInput)("christmas"));
    EXPECT_EQ(heard, "christmas");
    EXPECT_EQ(picker->GetDateTime(), EncodeDate(2026, 12, 25) + 0.5);
    allow = false;
    answer = EncodeDate(2027, 1, 1);
    // Goes back to a date that differs from both answers, so the last check can tell a refused
    // change from an applied one. The listener still supplies 1 January 2027, but its refusal
    // outweighs that date.
    picker->SetDate(EncodeDate(2026, 12, 22));
    EXPECT_FALSE((picker->*&TPickerAccess::UserInput)("new year"));
    EXPECT_EQ(picker->GetDate(), EncodeDate(2026, 12, 22));
}

}  // namespace
