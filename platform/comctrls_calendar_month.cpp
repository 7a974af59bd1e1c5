// The month calendar: its layout (as many months as fit), its painting from the calendar
// colours, and the choice of days and ranges by the mouse and the keys.
#include <algorithm>
#include <cmath>

#include "platform/comctrls_calendar.h"
#include "platform/stdctrls.h"
#include "platform/theme.h"

namespace {

// The first day of the month of Day, and that moved by Months (within the calendar).
TDateTime FirstOfMonth(TDateTime Day) {
    Word Y = 0, M = 0, D = 0;
    DecodeDate(Day, Y, M, D);
    return EncodeDate(Y, M, 1);
}

// Counts months from year 0 as year * 12 + (month - 1), so that / and % give the year and the
// month back. November 2023 and 3 months: 2023 * 12 + 10 + 3 = 24289, which is year 2024, rest 1,
// so February 2024.
TDateTime AddMonths(TDateTime FirstDay, Integer Months) {
    Word Y = 0, M = 0, D = 0;
    DecodeDate(FirstDay, Y, M, D);
    // The ends are January of year 1 (12) and December 9999. A step past either end stops there,
    // which PageMonths relies on to notice that nothing moved.
    const Integer Index = std::clamp<Integer>(Y * 12 + (M - 1) + Months, 12, 9999 * 12 + 11);
    return EncodeDate(static_cast<Word>(Index / 12), static_cast<Word>(Index % 12 + 1), 1);
}

// The same day Months later, the last day of that month where it has fewer days.
TDateTime SameDayMonthsOn(TDateTime Day, Integer Months) {
    Word Y = 0, M = 0, D = 0;
    DecodeDate(Day, Y, M, D);
    // Moves from the first of the month, then puts the day back, so a day the target month lacks
    // never gets encoded: 31 January and one month gives 1 February, then day 28 or 29.
    const TDateTime First = AddMonths(EncodeDate(Y, M, 1), Months);
    Word Y2 = 0, M2 = 0, D2 = 0;
    DecodeDate(First, Y2, M2, D2);
    return EncodeDate(Y2, M2, std::min(D, DaysInAMonth(Y2, M2)));
}

// FirstDay must be the first of its month: the month's length is added to the day as given.
TDateTime LastOfMonth(TDateTime FirstDay) {
    Word Y = 0, M = 0, D = 0;
    DecodeDate(FirstDay, Y, M, D);
    return FirstDay + DaysInAMonth(Y, M) - 1;
}

// The day names of the header: two letters each.
String HeaderDayName(Integer WeekDay) { return String(ShortDayNames[WeekDay - 1]).substr(0, 2); }

}  // namespace

TMonthCalendar::TMonthCalendar(TComponent* AOwner) : TCommonCalendar(AOwner) {
    FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
    FCalExceptionClass = ExceptClassOf<EMonthCalError>("EMonthCalError");
    auto* Canvas = new TControlCanvas();
    Canvas->SetControl(this);
    FCanvas = Canvas;
    FFirstMonth = FirstOfMonth(GetDate());
    const TMetrics M = Metrics();
    // Room for exactly one month, with the one-pixel frame on each side that LayOut takes off
    // again. This call also gives FColumns and FRows their first values through LayOut.
    SetBounds(0, 0, M.MonthWidth + 2, M.MonthHeight + M.Today + 2);
}

TMonthCalendar::~TMonthCalendar() {
    // The canvas lets go of its handle before the window is destroyed, and is itself deleted only
    // after that.
    FCanvas->FreeHandle();
    if (FHandle) DestroyHandle();
    delete FCanvas;
    FCanvas = nullptr;
}

void TMonthCalendar::Publish(TClassBuilder<TMonthCalendar>& c) {
    c.Message<WM_GETDLGCODE, &TMonthCalendar::WMGetDlgCode>();
    PublishInherited(c, igAlign | igFont | igTabStop | igIme | igClick | igDblClick | igFocusEvents | igKeyEvents);
    c.Property<&TMonthCalendar::GetAutoSize, &TMonthCalendar::SetAutoSize>("AutoSize").Default(false);
    c.Property<&TMonthCalendar::GetBorderWidth, &TMonthCalendar::SetBorderWidth>("BorderWidth").Default(0);
    c.Property<&TMonthCalendar::GetCalColors, &TMonthCalendar::SetCalColors>("CalColors");
    c.Property<&TMonthCalendar::GetMultiSelect, &TMonthCalendar::SetMultiSelect>("MultiSelect").Default(false);
    c.Property<&TMonthCalendar::GetDate, &TMonthCalendar::SetDate>("Date").NoDefault();
    c.Property<&TMonthCalendar::GetEndDate, &TMonthCalendar::SetEndDate>("EndDate").NoDefault();
    c.Property<&TMonthCalendar::GetFirstDayOfWeek, &TMonthCalendar::SetFirstDayOfWeek>("FirstDayOfWeek")
        .Default(dowLocaleDefault);
    c.Property<&TMonthCalendar::GetMaxDate, &TMonthCalendar::SetMaxDate>("MaxDate");
    c.Property<&TMonthCalendar::GetMaxSelectRange, &TMonthCalendar::SetMaxSelectRange>("MaxSelectRange").Default(31);
    c.Property<&TMonthCalendar::GetMinDate, &TMonthCalendar::SetMinDate>("MinDate");
    c.Property<&TMonthCalendar::GetShowToday, &TMonthCalendar::SetShowToday>("ShowToday").Default(true);
    c.Property<&TMonthCalendar::GetShowTodayCircle, &TMonthCalendar::SetShowTodayCircle>("ShowTodayCircle")
        .Default(true);
    c.Property<&TMonthCalendar::GetWeekNumbers, &TMonthCalendar::SetWeekNumbers>("WeekNumbers").Default(false);
    c.Property<&TMonthCalendar::GetOnGetMonthInfo, &TMonthCalendar::SetOnGetMonthInfo>("OnGetMonthInfo");
}

// ---------------------------------------------------------------------------------------------
// Layout

TMonthCalendar::TMetrics TMonthCalendar::Metrics() {
    // A width of 0 means not measured yet. The extent is kept because nearly every layout,
    // hit-test and paint method asks for the metrics; FontChanged empties it again.
    if (FDigitsExtent.cx == 0) FDigitsExtent = FontTextExtent(FFont->LogFont(), "00");
    const TSize Digits = FDigitsExtent;
    TMetrics M;
    // All sizes follow from two digits of the font. With "00" at 14 x 15: Cell 26, Row 19, Title
    // 29, Header 22, MonthWidth 12 + 7 * 26 = 194, MonthHeight 29 + 22 + 114 + 6 = 171 and Today
    // 25. Week numbers add one more cell to the width.
    M.Cell = Digits.cx + 12;
    M.Row = Digits.cy + 4;
    M.Margin = 6;
    M.Title = M.Row + 10;
    M.Header = M.Row + 3;
    M.WeekColumn = FWeekNumbers ? M.Cell : 0;
    M.MonthWidth = 2 * M.Margin + M.WeekColumn + 7 * M.Cell;
    // Six rows hold any month: FirstCellDay puts one to seven days before the first, and 7 + 31 =
    // 38 fits in 42 cells. All months are therefore equally high.
    M.MonthHeight = M.Title + M.Header + 6 * M.Row + M.Margin;
    M.Today = FShowToday ? M.Row + 6 : 0;
    return M;
}

TRect TMonthCalendar::ContentRect() const {
    // The border lies inside the bounds, as wide as BorderWidth, but never more than the room.
    const Integer B = std::clamp<Integer>(GetBorderWidth(), 0, std::min(FWidth, FHeight) / 2);
    // With B at most half the smaller side, the rectangle may become empty but does not turn
    // inside out: 100 x 40 with a border of 30 uses 20, which leaves no height.
    return Rect(B, B, FWidth - B, FHeight - B);
}

// Must run after each change of size, border, font or metrics, since MonthRect, HitTest and
// painting all count months by FColumns and FRows.
void TMonthCalendar::LayOut() {
    const TMetrics M = Metrics();
    const TRect Content = ContentRect();
    // Only whole months count: 400 wide with months of 194 gives 398 / 194 = 2. At least one
    // remains however small the control is, which also keeps MonthRect from dividing by zero.
    FColumns = std::max<Integer>(1, (Content.Width() - 2) / M.MonthWidth);
    FRows = std::max<Integer>(1, (Content.Height() - 2 - M.Today) / M.MonthHeight);
}

void TMonthCalendar::AlignControls(TControl* AControl, TRect& Rect) {
    LayOut();  // a new BorderWidth realigns: the months fit in what is left
    TCommonCalendar::AlignControls(AControl, Rect);
}

void TMonthCalendar::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
    TCommonCalendar::SetBounds(ALeft, ATop, AWidth, AHeight);
    // LayOut reads the stored width and height, so the base must have set them first.
    LayOut();
}

bool TMonthCalendar::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
    const TMetrics M = Metrics();
    // Both sizes passed in are replaced: the automatic size is one month, whatever room is
    // offered. The border is added on both sides, as ContentRect takes it off on both.
    const Integer Border = 2 * std::max<Integer>(GetBorderWidth(), 0);
    NewWidth = M.MonthWidth + 2 + Border;
    NewHeight = M.MonthHeight + M.Today + 2 + Border;
    return true;
}

void TMonthCalendar::FontChanged(TObject* Sender) {
    // Emptied before anything else, so that the base and AdjustSize cannot measure with the old
    // font's digits.
    FDigitsExtent = {};
    TCommonCalendar::FontChanged(Sender);
    if (GetAutoSize()) AdjustSize();  // a month of the new size
    // Needed even when the bounds stay the same, because months of another size may fit a
    // different number of times.
    LayOut();
}

// Months are numbered along the rows: with three columns, index 4 is the second month of the
// second row.
TRect TMonthCalendar::MonthRect(Integer Index) {
    const TMetrics M = Metrics();
    const TRect Content = ContentRect();
    // The columns are centred as one block, at least a pixel in from the frame: two months of 194
    // in 400 start at 6. The rows start at the top, so spare height stays below.
    const Integer Left = Content.Left + std::max<Integer>(1, (Content.Width() - FColumns * M.MonthWidth) / 2);
    const Integer Col = Index % FColumns, Row = Index / FColumns;
    return Bounds(Left + Col * M.MonthWidth, Content.Top + 1 + Row * M.MonthHeight, M.MonthWidth, M.MonthHeight);
}

TRect TMonthCalendar::TodayRect() {
    const TMetrics M = Metrics();
    if (!FShowToday) return {};
    const TRect Last = MonthRect(FColumns * FRows - 1);
    const TRect First = MonthRect(0);
    // The line sits directly under the last row of months and spans all columns; LayOut kept
    // M.Today free for it.
    return Rect(First.Left + M.Margin, Last.Bottom, Last.Right - M.Margin, Last.Bottom + M.Today);
}

TDateTime TMonthCalendar::MonthAt(Integer Index) const { return AddMonths(FFirstMonth, Index); }

TDateTime TMonthCalendar::FirstCellDay(TDateTime Month) const {
    // The week row holding the first of the month, from the calendar's first week day; a month
    // that starts on that day still shows a row of the month before.
    Integer Back = (DayOfWeek(Month) - FirstWeekDay() + 7) % 7;
    // With Monday first, May 2024 starts on a Wednesday, so Back is 2 and the grid begins on 29
    // April. July 2024 starts on a Monday, so 0 becomes 7 and the grid begins on 24 June.
    if (Back == 0) Back = 7;
    return Month - Back;  // before the calendar's first day for January of year 1: those cells stay empty
}

Integer TMonthCalendar::WeekNumber(TDateTime RowStart) const {
    // Days count from Sunday as 1, so 5 is Thursday. The step is 0 to 6 days forward, which keeps
    // it inside the row.
    const TDateTime Thursday = RowStart + ((5 - DayOfWeek(RowStart) + 7) % 7);
    if (FirstWeekDay() == 2) {
        // Weeks from Monday: the week holding the year's first Thursday is week 1.
        Word Y = 0, M = 0, D = 0;
        DecodeDate(Thursday, Y, M, D);
        // The Thursday also decides the year: the row from Monday 30 December 2024 has 2 January
        // 2025, so 1 / 7 + 1 = week 1.
        return static_cast<Integer>(Thursday - EncodeDate(Y, 1, 1)) / 7 + 1;
    }
    // Other first days: the week holding January 1 is week 1.
    Word Y = 0, M = 0, D = 0;
    // The row's last day gives the year, so a row across New Year counts in the new one.
    DecodeDate(RowStart + 6, Y, M, D);
    TDateTime Jan1 = EncodeDate(Y, 1, 1);
    if (Jan1 > RowStart + 6 || Jan1 < RowStart) {
        DecodeDate(RowStart, Y, M, D);
        Jan1 = EncodeDate(Y, 1, 1);
    }
    // The first day of the week holding January 1. With Sunday first, 1 January 2025 is a
    // Wednesday, so week 1 starts on 29 December 2024; the row of 5 January is 7 / 7 + 1 = week 2.
    const TDateTime WeekOne = Jan1 - ((DayOfWeek(Jan1) - FirstWeekDay() + 7) % 7);
    return static_cast<Integer>(RowStart - WeekOne) / 7 + 1;
}

// Works from the same Metrics, MonthRect and FirstCellDay as PaintWindow and DayRect. A change to
// the geometry of one has to be made in all three, or clicks land on other days than those shown.
TMonthCalendar::THit TMonthCalendar::HitTest(TPoint P) {
    const TMetrics M = Metrics();
    if (FShowToday && PtInRect(TodayRect(), P)) return {THitKind::TodayLink, 0};
    for (Integer I = 0; I < FColumns * FRows; ++I) {
        const TRect R = MonthRect(I);
        if (!PtInRect(R, P)) continue;
        if (P.Y < R.Top + M.Title) {
            // The arrows belong to the top row only: the left one to its first month, the right
            // one to its last. With a single column both are in the same title.
            if (I == 0 && P.X < R.Left + M.Title) return {THitKind::PrevButton, 0};
            if (I == FColumns - 1 && P.X >= R.Right - M.Title) return {THitKind::NextButton, 0};
            return {THitKind::Title, 0};
        }
        if (P.Y < R.Top + M.Title + M.Header) return {THitKind::DayName, 0};
        // From here the point is relative to the first day cell. Y cannot be negative, since the
        // title and header have been dealt with above.
        const Integer X = P.X - (R.Left + M.Margin + M.WeekColumn), Y = P.Y - (R.Top + M.Title + M.Header);
        // Must come before the division, which rounds towards zero: X = -5 would otherwise count
        // as column 0.
        if (X < 0) return {M.WeekColumn && X >= -M.WeekColumn ? THitKind::WeekNumber : THitKind::Nowhere, 0};
        const Integer Col = X / M.Cell, Row = Y / M.Row;
        // The margins right of and below the grid would give column 7 or row 6.
        if (Col > 6 || Row > 5) return {};
        const TDateTime Month = MonthAt(I);
        // Cells run a week to a row: row 2, column 3 is 2 * 7 + 3 = 17 days after the first cell.
        const TDateTime Day = FirstCellDay(Month) + Row * 7 + Col;
        // Days of the neighbour months show before the first month and after the last only.
        if ((Day < Month && I != 0) || (Day > LastOfMonth(Month) && I != FColumns * FRows - 1)) return {};
        if (!IsCalendarDate(Day)) return {};
        return {THitKind::Day, Day};
    }
    return {};
}

// The way back from HitTest: finds the cell that shows a day, or an empty rectangle when no month
// on view shows it.
TRect TMonthCalendar::DayRect(TDateTime Day) {
    const TMetrics M = Metrics();
    const Integer Count = FColumns * FRows;
    Day = DateOf(Day);
    for (Integer I = 0; I < Count; ++I) {
        const TDateTime Month = MonthAt(I);
        const bool Own = Day >= Month && Day <= LastOfMonth(Month);
        const bool Leading = I == 0 && Day < Month, Trailing = I == Count - 1 && Day > LastOfMonth(Month);
        const Integer Offset = static_cast<Integer>(Day - FirstCellDay(Month));
        // A day has one cell at most: the one in its own month, or a leading cell of the first
        // month or a trailing cell of the last. The 42 is six rows of seven; offset 17 is column
        // 3, row 2.
        if (!(Own || Leading || Trailing) || Offset < 0 || Offset >= 42) continue;
        const TRect R = MonthRect(I);
        return Bounds(R.Left + M.Margin + M.WeekColumn + (Offset % 7) * M.Cell, R.Top + M.Title + M.Header + (Offset / 7) * M.Row,
                      M.Cell, M.Row);
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Painting

void TMonthCalendar::PaintWindow(HDC DC) {
    // The canvas drops any handle of its own and borrows the caller's DC for this paint. Both ways
    // out set the handle to 0, so that it does not keep a DC it was only lent.
    FCanvas->FreeHandle();
    FCanvas->SetHandle(DC);
    try {
        const TMetrics M = Metrics();
        TCanvas* C = FCanvas;
        TMonthCalColors* Colors = FCalColors;
        const bool Enabled = IsEnabledInParents();
        C->GetFont()->Assign(FFont);
        C->GetBrush()->SetStyle(bsSolid);
        // The border in the control's colour around the calendar, which has its frame.
        const TRect Content = ContentRect();
        if (Content != Rect(0, 0, FWidth, FHeight)) {
            C->GetBrush()->SetColor(FColor);
            C->FillRect(Rect(0, 0, FWidth, FHeight));
        }
        C->GetBrush()->SetColor(Colors->GetBackColor());
        C->FillRect(Content);
        C->GetBrush()->SetColor(static_cast<TColor>(Focused() ? Theme().Accent : Theme().Border));
        C->FrameRect(Content);

        auto Text = [&](const TRect& R, const String& S, TColor Color, bool Bold) {
            // The style is set before the text is measured, because bold text is wider and would
            // otherwise be off centre.
            C->GetFont()->SetStyle(Bold ? TFontStyles{fsBold} : TFontStyles{});
            C->GetFont()->SetColor(Enabled ? Color : clGrayText);
            const TSize Size = C->TextExtent(S);
            // A clear brush leaves the ground behind the text, such as a selected day's fill. It
            // goes back to solid at once, since the fills that follow count on it.
            C->GetBrush()->SetStyle(bsClear);
            C->TextOut(R.Left + (R.Width() - Size.cx) / 2, R.Top + (R.Height() - Size.cy) / 2, S);
            C->GetBrush()->SetStyle(bsSolid);
        };
        auto Arrow = [&](const TRect& R, bool Left) {
            // A small solid triangle pointing to the months it pages to.
            C->GetBrush()->SetColor(Enabled ? Colors->GetTitleTextColor() : clGrayText);
            const Integer CX = (R.Left + R.Right) / 2, CY = (R.Top + R.Bottom) / 2;
            // Five strips, one pixel wide and 1, 3, 5, 7 and 9 high, starting at the tip: the left
            // arrow grows from CX - 2 rightwards, the right arrow from CX + 2 leftwards.
            for (Integer I = 0; I < 5; ++I) {
                const Integer X = Left ? CX - 2 + I : CX + 2 - I;
                C->FillRect(Rect(X, CY - I, X + 1, CY + I + 1));
            }
        };

        const Integer Count = FColumns * FRows;
        const TDateTime Today = this->Today();
        const TDateTime First = GetDate(), Last = GetEndDate();
        for (Integer I = 0; I < Count; ++I) {
            const TRect R = MonthRect(I);
            const TDateTime Month = MonthAt(I);
            Word Y = 0, Mo = 0, D = 0;
            DecodeDate(Month, Y, Mo, D);
            // The title band with the month and the year, the arrows at the ends of the top row.
            const TRect Title = Rect(R.Left + 2, R.Top + 2, R.Right - 2, R.Top + M.Title - 2);
            C->GetBrush()->SetColor(Colors->GetTitleBackColor());
            C->FillRect(Title);
            Text(Title, String(LongMonthNames[Mo - 1]) + " " + IntToStr(Y), Colors->GetTitleTextColor(), true);
            if (I == 0) Arrow(Rect(Title.Left, Title.Top, Title.Left + M.Title, Title.Bottom), true);
            if (I == FColumns - 1) Arrow(Rect(Title.Right - M.Title, Title.Top, Title.Right, Title.Bottom), false);

            // The month's ground, the week-day header and the week numbers.
            const Integer GridLeft = R.Left + M.Margin + M.WeekColumn, GridTop = R.Top + M.Title + M.Header;
            C->GetBrush()->SetColor(Colors->GetMonthBackColor());
            C->FillRect(Rect(R.Left + M.Margin, R.Top + M.Title, R.Right - M.Margin, GridTop + 6 * M.Row));
            for (Integer Col = 0; Col < 7; ++Col) {
                // Turns the seven names to start at the chosen day: with Monday (2) first, column
                // 0 gives 2 and column 6 gives (1 + 6) % 7 + 1 = 1, Sunday.
                const Integer WeekDay = (FirstWeekDay() - 1 + Col) % 7 + 1;
                Text(Bounds(GridLeft + Col * M.Cell, R.Top + M.Title, M.Cell, M.Row), HeaderDayName(WeekDay),
                     Colors->GetTitleBackColor(), false);
            }
            C->GetBrush()->SetColor(clGrayText);
            C->FillRect(Rect(GridLeft, GridTop - 2, GridLeft + 7 * M.Cell, GridTop - 1));
            const TDateTime FirstCell = FirstCellDay(Month);
            if (M.WeekColumn) {
                C->GetBrush()->SetColor(clGrayText);
                C->FillRect(Rect(GridLeft - 2, GridTop, GridLeft - 1, GridTop + 6 * M.Row));
                for (Integer Row = 0; Row < 6; ++Row) {
                    // Only rows that show a day have a number.
                    const TDateTime RowStart = FirstCell + Row * 7;
                    // Rows that start after the month's end are numbered only in the last month,
                    // which shows trailing days. The whole row must lie in the calendar, as
                    // WeekNumber decodes days up to six after its start.
                    const bool Shown = (RowStart <= LastOfMonth(Month) || I == Count - 1) && RowStart + 6 >= MinDateTime &&
                                       RowStart + 6 < MaxDateTime && RowStart >= MinDateTime;
                    if (Shown)
                        Text(Bounds(R.Left + M.Margin, GridTop + Row * M.Row, M.WeekColumn - 2, M.Row),
                             IntToStr(WeekNumber(RowStart)), Colors->GetTitleBackColor(), false);
                }
            }

            // The days: trailing ones greyed, the selection in the title's colours, bold days,
            // today circled.
            const Cardinal Bold = MonthBoldInfo(Mo);
            const TDateTime MonthEnd = LastOfMonth(Month);
            for (Integer K = 0; K < 42; ++K) {
                const TDateTime Day = FirstCell + K;
                const bool Own = Day >= Month && Day <= MonthEnd;
                if (!IsCalendarDate(Day)) continue;
                // The same rule as in HitTest, so that each day shown can also be clicked and
                // appears once.
                if (!Own && !((Day < Month && I == 0) || (Day > MonthEnd && I == Count - 1))) continue;
                const TRect Cell = Bounds(GridLeft + (K % 7) * M.Cell, GridTop + (K / 7) * M.Row, M.Cell, M.Row);
                Word DY = 0, DM = 0, DD = 0;
                DecodeDate(Day, DY, DM, DD);
                TColor Color = Own && DayAllowed(Day) ? Colors->GetTextColor() : Colors->GetTrailingTextColor();
                if (Day >= First && Day <= Last) {
                    C->GetBrush()->SetColor(Colors->GetTitleBackColor());
                    // The fill is a pixel short at top and bottom: selected days in a row join
                    // into a band, while the rows stay apart.
                    C->FillRect(InflateRect(Cell, 0, -1));
                    Color = Colors->GetTitleTextColor();
                }
                // Bit 0 stands for day 1, so day 15 is tested by a shift of 14. The bits belong to
                // this month, hence Own: neighbouring days must not pick them up.
                Text(Cell, IntToStr(DD), Color, Own && (Bold >> (DD - 1) & 1) != 0);
                if (Day == Today && FShowTodayCircle) {
                    C->GetPen()->SetColor(clRed);
                    // Drawn after the number, with a clear brush, since a solid one would fill the
                    // circle over it.
                    C->GetBrush()->SetStyle(bsClear);
                    C->Ellipse(Cell.Left + 1, Cell.Top, Cell.Right - 1, Cell.Bottom);
                    C->GetBrush()->SetStyle(bsSolid);
                }
            }
        }

        if (FShowToday) {
            // "Today: <date>", after a small circle when today is circled in the months.
            const TRect R = TodayRect();
            Integer X = R.Left + 4;
            if (FShowTodayCircle) {
                C->GetPen()->SetColor(clRed);
                C->GetBrush()->SetStyle(bsClear);
                C->Ellipse(X, R.Top + 3, X + M.Cell - 6, R.Bottom - 3);
                C->GetBrush()->SetStyle(bsSolid);
                X += M.Cell;
            }
            const String S = "Today: " + DateToStr(Today);
            C->GetFont()->SetStyle({fsBold});
            C->GetFont()->SetColor(Enabled ? Colors->GetTextColor() : clGrayText);
            C->GetBrush()->SetStyle(bsClear);
            C->TextOut(X, R.Top + (R.Height() - C->TextHeight(S)) / 2, S);
            C->GetBrush()->SetStyle(bsSolid);
        }
    } catch (...) {
        FCanvas->SetHandle(0);
        throw;
    }
    FCanvas->SetHandle(0);
}

// ---------------------------------------------------------------------------------------------
// The user's choice

void TMonthCalendar::CalendarChanged() {
    // Week numbers and the today line change the size a month needs.
    if (GetAutoSize()) AdjustSize();
    // Without AutoSize the bounds stay, but the months may now fit differently, so the layout is
    // always renewed.
    LayOut();
    TCommonCalendar::CalendarChanged();
}

void TMonthCalendar::SelectionChanged() {
    // The months on view are moved first, so that the base already finds the new day among them.
    ShowDay(GetDate());
    TCommonCalendar::SelectionChanged();
}

void TMonthCalendar::ShowDay(TDateTime Day) {
    if (!IsCalendarDate(Day)) return;
    const TDateTime Month = FirstOfMonth(Day);
    const Integer Count = FColumns * FRows;
    // Scrolls no further than needed: an earlier month becomes the first on view, a later one the
    // last. With January to March shown, June gives April to June. It does not repaint; that is
    // left to the callers.
    if (Month < FFirstMonth) FFirstMonth = Month;
    else if (Month > MonthAt(Count - 1)) FFirstMonth = AddMonths(Month, -(Count - 1));
}

void TMonthCalendar::PageMonths(Integer Months) {
    const TDateTime First = AddMonths(FFirstMonth, Months);
    // At either end of the calendar AddMonths returns the same month, and there is nothing to
    // repaint. Paging leaves the selection alone.
    if (First == FFirstMonth) return;
    FFirstMonth = First;
    Invalidate();
}

void TMonthCalendar::ChooseByUser(TDateTime Day, bool Extend) {
    // Clamped before use, so that neither the anchor nor an end of the range is taken from a day
    // outside the limits.
    Day = ClampDay(Day);
    // The user chooses a day only; the time already held in FDateTime is carried over to the new
    // one.
    const TDateTime Time = TimeOf(FDateTime);
    if (Extend && FMultiSelect) {
        // From the anchor to the day, no longer than MaxSelectRange (the anchor stays).
        TDateTime Start = std::min(FAnchor, Day), End = std::max(FAnchor, Day);
        // Both ends count, hence the + 1. With at most 7 days and the anchor on the 10th, going to
        // the 20th selects the 10th to the 16th, and going to the 1st selects the 4th to the 10th.
        if (End - Start + 1 > FMaxSelectRange) {
            if (Day >= FAnchor) End = FAnchor + FMaxSelectRange - 1;
            else Start = FAnchor - FMaxSelectRange + 1;
        }
        SetSelection(CombineDateTime(Start, Time), End);
        // SelectionChanged shows the start of the range; this brings the end the user is moving
        // into view.
        ShowDay(Day);
    } else {
        // Without MultiSelect an extending call comes here too, so a drag simply moves the single
        // day.
        FAnchor = Day;
        SetSelection(CombineDateTime(Day, Time), Day);
    }
    Invalidate();
    // False, as the choice may still go on: a released drag and the today line report true
    // afterwards, while the keys stay at false.
    SelectedByUser(false);
}

// In a range from the 10th to the 14th, an anchor on the 10th moves the 14th, and an anchor on the
// 14th moves the 10th. Targets are not limited here, since ChooseByUser clamps them. False means
// the key is not one of these.
bool TMonthCalendar::MoveByKey(Word Key, TShiftState Shift) {
    // The day that moves: the end of a range away from its anchor.
    const TDateTime Cursor = FMultiSelect && FAnchor == GetDate() ? GetEndDate() : GetDate();
    TDateTime Target;
    switch (Key) {
        case VK_LEFT: Target = Cursor - 1; break;
        case VK_RIGHT: Target = Cursor + 1; break;
        case VK_UP: Target = Cursor - 7; break;
        case VK_DOWN: Target = Cursor + 7; break;
        // A month step can shorten the day, and the old one is not remembered: from 31 March back
        // to 28 February, then forward to 28 March.
        case VK_PRIOR: Target = SameDayMonthsOn(Cursor, -1); break;
        case VK_NEXT: Target = SameDayMonthsOn(Cursor, 1); break;
        case VK_HOME: Target = FirstOfMonth(Cursor); break;
        case VK_END: Target = LastOfMonth(FirstOfMonth(Cursor)); break;
        default: return false;
    }
    const bool Extend = Shift.Contains(ssShift) && FMultiSelect;
    // The anchor may match neither end once the selection was set in another way. The range then
    // grows from its start, which is also the day Cursor took.
    if (Extend && FAnchor != GetDate() && FAnchor != GetEndDate()) FAnchor = GetDate();
    ChooseByUser(Target, Extend);
    return true;
}

void TMonthCalendar::KeyDown(Word& Key, TShiftState Shift) {
    TCommonCalendar::KeyDown(Key, Shift);  // OnKeyDown first: it may take the key
    if (Key == 0) return;
    // Kept for the comparison below: a key that moves nothing, as at a limit, is still used up but
    // makes no click.
    const TDateTime Before = FDateTime, BeforeEnd = FEndDate;
    if (!MoveByKey(Key, Shift)) return;
    Key = 0;
    // A day the user moved to is a choice as a click is: OnClick, once the new day is in place.
    if (FDateTime != Before || FEndDate != BeforeEnd) Click();
}

// Without this a dialog would take the arrow keys to move between its controls, and KeyDown would
// not see them.
void TMonthCalendar::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

// The wheel pages a month at a time: away from the user to the months before.
bool TMonthCalendar::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
    // Pages only when the base has not handled the wheel itself. The answer is true either way, so
    // the wheel counts as dealt with.
    if (!TCommonCalendar::DoMouseWheelDown(Shift, MousePos)) PageMonths(1);
    return true;
}

bool TMonthCalendar::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
    if (!TCommonCalendar::DoMouseWheelUp(Shift, MousePos)) PageMonths(-1);
    return true;
}

void TMonthCalendar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (Button == mbLeft) {
        if (CanFocus() && !Focused()) SetFocus();
        const THit Hit = HitTest({X, Y});
        // With no step set, a click on an arrow pages by everything on view: three columns and two
        // rows move six months.
        const Integer Delta = FMonthDelta > 0 ? FMonthDelta : FColumns * FRows;
        switch (Hit.Kind) {
            case THitKind::PrevButton: PageMonths(-Delta); break;
            case THitKind::NextButton: PageMonths(Delta); break;
            case THitKind::TodayLink:
                // Going to today is a whole choice at once (a drop-down calendar closes on it).
                if (!DayAllowed(Today())) break;
                ChooseByUser(Today(), false);
                // ChooseByUser has already reported the choice, and what ran on it may have begun
                // to destroy the control.
                if (!Destroying()) SelectedByUser(true);
                break;
            case THitKind::Day:
                if (!DayAllowed(Hit.Day)) break;
                // A plain press starts a new range here. With Shift the old anchor stays, unless
                // it is no longer an end of the selection; then the range grows from its start.
                if (!(Shift.Contains(ssShift) && FMultiSelect)) FAnchor = Hit.Day;
                else if (FAnchor != GetDate() && FAnchor != GetEndDate()) FAnchor = GetDate();
                ChooseByUser(Hit.Day, Shift.Contains(ssShift));
                // From now on MouseMove extends the choice, until MouseUp with the left button
                // ends it.
                FDragging = true;
                break;
            default: break;
        }
    }
    TCommonCalendar::MouseDown(Button, Shift, X, Y);
}

void TMonthCalendar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    if (FDragging) {
        // A drag stretches a range from the day pressed; without MultiSelect the day follows.
        const THit Hit = HitTest({X, Y});
        const TDateTime Cursor = FMultiSelect && FAnchor == GetDate() ? GetEndDate() : GetDate();
        // Comparing with the moving end skips moves inside the same cell. Off the days, or over
        // one that is not allowed, the selection stays as it was.
        if (Hit.Kind == THitKind::Day && DayAllowed(Hit.Day) && Hit.Day != Cursor) ChooseByUser(Hit.Day, true);
    }
    TCommonCalendar::MouseMove(Shift, X, Y);
}

void TMonthCalendar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    // Noted and cleared before the base runs, so that whatever the base sets off finds the drag
    // already over.
    const bool Chose = FDragging && Button == mbLeft;
    if (Chose) FDragging = false;
    TCommonCalendar::MouseUp(Button, Shift, X, Y);
    // Reported last, because a drop-down calendar closes on it, and not at all when the control is
    // already being destroyed.
    if (Chose && !Destroying()) SelectedByUser(true);
}
