/*
 * Checks how calendar dates, TDateTime numbers and their text turn into each other, directly and
 * through date Variants. Day 0 is 1899-12-30 and the fraction is the time of day, which counts
 * away from zero on negative values: -1.75 is 18:00 on 1899-12-29. The tests walk tables of inputs
 * with their expected results and look hardest at both ends of the calendar, where rounding or
 * truncating can step outside it.
 */
#include "platform/sysutils.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "platform/variant.h"

namespace {

TEST(SysUtilsDates, EncodeDecodeAndTheDayOfTheWeek) {
    struct TCase {
        Word Y, M, D;
        TDateTime Value;
        Integer WeekDay;  // 1 Sunday .. 7 Saturday
    } Cases[] = {
        {1899, 12, 30, 0, 7}, {1900, 1, 1, 2, 2},        {2000, 1, 1, 36526, 7},  {2000, 2, 29, 36585, 3},
        {2026, 12, 22, 46378, 3}, {1, 1, 1, -693593, 2}, {9999, 12, 31, 2958465, 6},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(FormatDateTime("yyyy-mm-dd", C.Value));
        EXPECT_EQ(EncodeDate(C.Y, C.M, C.D), C.Value);
        Word Y = 0, M = 0, Day = 0;
        // A time of day must leave the date alone on both sides of day zero. For 0001-01-01 the
        // combined value is -693593.75, whose whole part has to be cut toward zero; rounding down
        // would give -693594, a day before the calendar begins.
        DecodeDate(CombineDateTime(C.Value, 0.75), Y, M, Day);
        EXPECT_EQ((std::vector<Word>{Y, M, Day}), (std::vector<Word>{C.Y, C.M, C.D}));
        EXPECT_EQ(DayOfWeek(C.Value), C.WeekDay);
    }
    for (const auto& [Y, M, Day] : std::vector<std::array<Word, 3>>{{2025, 2, 29}, {2026, 13, 1}, {0, 1, 1}, {2026, 4, 31}})
        EXPECT_THROW(EncodeDate(Y, M, Day), EConvertError) << Y << "-" << M << "-" << Day;
    Word Y = 0, M = 0, Day = 0;
    EXPECT_THROW(DecodeDate(std::nan(""), Y, M, Day), EConvertError);
    // MaxDateTime is 2958466, one past 9999-12-31 at 2958465, so it is already out of range.
    EXPECT_THROW(DecodeDate(MaxDateTime, Y, M, Day), EConvertError);
}

TEST(SysUtilsDates, FormatsInPiecesWithTheirFields) {
    // Plain addition works because this date is positive. On a negative one it would land on
    // another day: -1 + 0.75 is -0.25, which reads as 06:00 on day zero.
    const TDateTime Value = EncodeDate(2026, 3, 5) + EncodeTime(9, 7, 3, 0);
    struct TCase {
        const char* Format;
        const char* Text;
    } Cases[] = {
        {"m/d/yyyy", "3/5/2026"},
        {"dd.mm.yy", "05.03.26"},
        {"dddd, mmmm d, yyyy", "Thursday, March 5, 2026"},
        {"ddd mmm", "Thu Mar"},
        {"hh:nn:ss", "09:07:03"},
        {"h 'h' n", "9 h 7"},
    };
    // Here m is the month and n the minute. A single letter drops the leading zero, so hh gives 09
    // and h gives 9, and text in single quotes is copied as it stands.
    for (const TCase& C : Cases) EXPECT_EQ(FormatDateTime(C.Format, Value), C.Text) << C.Format;
    const auto Pieces = FormatDateTimePieces("dddd, mmmm d", Value);
    std::vector<TDateField> Fields;
    for (const auto& P : Pieces) Fields.push_back(P.Field);
    EXPECT_EQ(Fields, (std::vector<TDateField>{TDateField::DayName, TDateField::None, TDateField::Month,
                                                TDateField::None, TDateField::Day}));
}

// Date Variants write their text through the same civil-date conversion as DecodeDate, so both
// agree at the ends of the calendar and around day zero, times of day on negative dates included.
TEST(SysUtilsDates, DateVariantsAtTheEndsOfTheCalendar) {
    const TDateTime LastMs = 86399999.0 / 86400000.0;
    // Text is exact to the millisecond. -693593.999999997 lies about 0.26 ms before midnight;
    // rounding would carry it to -693594, so 23:59:59.999 is expected instead. Values outside the
    // calendar are written as plain numbers, and day zero with a time shows the time alone.
    struct TCase {
        const char* Name;
        TDateTime Value;
        const char* Text;
    } Cases[] = {
        {"year 1", -693593.0, "0001-01-01"},
        {"year 1, noon (below MinDateTime, as negative times count away from 0)", -693593.5, "0001-01-01 12:00:00"},
        {"year 1, last millisecond", -693593.0 - LastMs, "0001-01-01 23:59:59.999"},
        {"year 1, rounding up would leave the calendar", -693593.999999997, "0001-01-01 23:59:59.999"},
        {"year 1, second day, morning", -693592.25, "0001-01-02 06:00:00"},
        {"before year 1", -693594.0, "-693594"},
        {"day zero", 0.0, "1899-12-30"},
        {"day zero, first millisecond", 1.0 / 86400000, "00:00:00.001"},
        {"day zero, last millisecond", LastMs, "23:59:59.999"},
        {"day zero, negative time", -0.25, "06:00:00"},
        {"the day before, evening", -1.75, "1899-12-29 18:00:00"},
        {"the day before, last millisecond", -1.0 - LastMs, "1899-12-29 23:59:59.999"},
        {"a negative date far back", -36522.5, "1800-01-01 12:00:00"},
        {"9999-12-31", 2958465.0, "9999-12-31"},
        {"9999-12-31, noon", 2958465.5, "9999-12-31 12:00:00"},
        {"9999-12-31, last millisecond", 2958465.0 + LastMs, "9999-12-31 23:59:59.999"},
        {"9999-12-31, rounding up would leave the calendar", 2958465.999999997, "9999-12-31 23:59:59.999"},
        {"past 9999", MaxDateTime, "2958466"},
        {"past 9999, with a time", MaxDateTime + 0.5, "2958466.5"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const String Text = Variant::FromDate(C.Value).AsString();
        EXPECT_EQ(Text, C.Text);
        if (Text.size() >= 10 && Text[4] == '-') {
            EXPECT_EQ(Text.substr(0, 10), FormatDateTime("yyyy-mm-dd", C.Value));
        }
        // Read back to the same point in time; a time-only text reads back as a positive time.
        const TDateTime Back = Variant(Text).AsDate();
        // The tolerance of 1e-8 days is 0.864 ms, enough for the 0.74 ms lost when a value is held
        // at 23:59:59.999. Signs are dropped because -0.25 is written as 06:00:00 and comes back
        // as 0.25.
        EXPECT_NEAR(std::fabs(Back), std::fabs(C.Value), 1e-8);
        EXPECT_EQ(Variant::FromDate(Back).AsString(), Text);
    }
}

// Text outside the calendar and dates that are no number fail with a message that says so; text
// that is no date at all keeps the conversion's own message.
TEST(SysUtilsDates, DateTextOutsideTheCalendarIsRefusedClearly) {
    const String Range = "the calendar runs from 0001-01-01 to 9999-12-31";
    for (const char* Text : {"10000-01-01", "0000-12-31", "10000-01-01 00:00:00", "99999-1-1"}) {
        SCOPED_TRACE(Text);
        try {
            (void)Variant(Text).AsDate();
            ADD_FAILURE() << "read as a date";
        } catch (const EVariantTypeCastError& E) {
            EXPECT_EQ(E.Message(), "Could not convert '" + String(Text) + "' into a date: " + Range);
        }
    }
    // The year is too large and no month has a day 32, so just the exception type is checked here,
    // not the wording.
    EXPECT_THROW((void)Variant("10000-01-32").AsDate(), EVariantTypeCastError);
    for (const double Value : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        SCOPED_TRACE(Value);
        try {
            (void)Variant::FromDate(Value).AsString();
            ADD_FAILURE() << "written as text";
        } catch (const EVariantTypeCastError& E) {
            EXPECT_EQ(E.Message(), "Could not convert the date " + FloatToStr(Value) + " into text: it is no date");
        }
    }
}

}  // namespace
