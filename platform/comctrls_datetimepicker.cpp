// The date-time picker: its fields, edited by the keys and the mouse, the drop-down month
// calendar, the spin buttons, the check box, free text handed to OnUserInput, and its painting.
#include "platform/comctrls_datetimepicker.h"

#include <algorithm>
#include <cmath>

#include "platform/stdctrls.h"
#include "platform/theme.h"

namespace {

// F2 starts free text, F4 drops the calendar; the window system names only F1 of them.
constexpr Word KeyF2 = VK_F1 + 1;
constexpr Word KeyF4 = VK_F1 + 3;

// Fields() leaves out the pieces that fail this test, so the arrow keys, the digits and the mouse
// pass over day names and anything marked None.
bool IsEditable(TDateField F) { return F != TDateField::None && F != TDateField::DayName; }

// The largest value a field takes (the day's is the longest month's; the date decides the rest).
Integer FieldMax(TDateField F) {
    switch (F) {
        case TDateField::Day: return 31;
        case TDateField::Month: return 12;
        case TDateField::Year: return 9999;
        case TDateField::Hour: return 23;
        default: return 59;
    }
}

// A value's parts, one of them replaced, put together again; false where the calendar has no
// such date or the clock no such time.
struct TParts {
    // The parts are kept as Integer, not Word, so that a step past either end (year 1 less one is
    // 0, 9999 plus one is 10000) is still seen as out of range by Compose before it is narrowed.
    Integer Y, M, D, H, N, S, Ms;
    explicit TParts(TDateTime V) {
        Word Year = 0, Month = 0, Day = 0, Hour = 0, Min = 0, Sec = 0, MSec = 0;
        DecodeDate(V, Year, Month, Day);
        DecodeTime(V, Hour, Min, Sec, MSec);
        Y = Year, M = Month, D = Day, H = Hour, N = Min, S = Sec, Ms = MSec;
    }
    // Gives a reference into the parts, so that the caller changes one field and leaves the
    // others, the milliseconds included, as decoded. Fields not named here end at the seconds, so
    // pass only a field that IsEditable accepts.
    Integer& Of(TDateField F) {
        switch (F) {
            case TDateField::Day: return D;
            case TDateField::Month: return M;
            case TDateField::Year: return Y;
            case TDateField::Hour: return H;
            case TDateField::Minute: return N;
            default: return S;
        }
    }
    // Value is written only on success. The day has just its lower bound tested here; whether the
    // month has that many days is left to TryEncodeDate, which refuses 30 February.
    bool Compose(TDateTime& Value) const {
        TDateTime Date = 0, Time = 0;
        if (Y < 1 || Y > 9999 || M < 1 || M > 12 || D < 1 || H < 0 || H > 23 || N < 0 || N > 59 || S < 0 || S > 59)
            return false;
        if (!TryEncodeDate(static_cast<Word>(Y), static_cast<Word>(M), static_cast<Word>(D), Date) ||
            !TryEncodeTime(static_cast<Word>(H), static_cast<Word>(N), static_cast<Word>(S), static_cast<Word>(Ms), Time))
            return false;
        Value = CombineDateTime(Date, Time);
        return true;
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The drop-down calendar: a month calendar in a topmost pop-up window that holds the mouse while
// it is down; the picker keeps the focus and hands it the keys.

class TDropDownCalendar : public TMonthCalendar {
    ZEL_CLASS(TDropDownCalendar, TMonthCalendar)
public:
    explicit TDropDownCalendar(TDateTimePicker* APicker) : TMonthCalendar(nullptr), FPicker(APicker) {
        // The picker takes and gives back the mouse itself while the calendar is down.
        FControlStyle.Exclude(csCaptureMouse);
        FTabStop = false;
        FVisible = false;
        // Bold days are asked of the picker, so the handler set on the picker serves the drop-down
        // as well.
        FOnGetMonthInfo = TOnGetMonthInfoEvent::Bind<&TDropDownCalendar::AskPicker>(this);
    }
    bool CanFocus() override { return false; }

    // The picker's date, limits and look.
    void TakeFrom(TDateTimePicker* P) {
        FMinDate = P->FMinDate;
        FMaxDate = P->FMaxDate;
        FDateTime = FEndDate = FAnchor = P->GetDate();
        FFirstDayOfWeek = P->FFirstDayOfWeek;
        FWeekNumbers = P->FWeekNumbers;
        FShowToday = P->FShowToday;
        FShowTodayCircle = P->FShowTodayCircle;
        FCalExceptionClass = P->FCalExceptionClass;
        FCalColors->Assign(P->FCalColors);
        GetFont()->Assign(P->GetFont());
        SelectionChanged();
    }
    void Key(Word Key) { MoveByKey(Key, {}); }

protected:
    void CreateParams(TCreateParams& Params) override {
        TMonthCalendar::CreateParams(Params);
        // WS_EX_NOACTIVATE leaves the activation with the picker's form when the calendar is
        // clicked; together with CanFocus returning false this keeps the keys coming to the
        // picker, which passes them on through Key.
        Params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    }
    void DefaultHandler(TMessage& Message) override {
        // Whoever takes the mouse from the calendar while it is down closes it.
        if (Message.Msg == WM_CAPTURECHANGED && FPicker->FDroppedDown && static_cast<HWND>(Message.LParam) != FHandle) {
            FPicker->CloseCalendar(false);
            return;
        }
        TMonthCalendar::DefaultHandler(Message);
    }
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
        // A press outside closes it without a choice; the release of the press that dropped it
        // (which comes here too) chooses nothing.
        if (!PtInRect(GetClientRect(), {X, Y})) {
            FPicker->CloseCalendar(false);
            return;
        }
        TMonthCalendar::MouseDown(Button, Shift, X, Y);
    }
    void SelectedByUser(bool Final) override {
        // A selection that is not final leaves the calendar down; the final one closes it and
        // hands the date to the picker.
        if (Final) FPicker->CloseCalendar(true);
    }

private:
    void AskPicker(TObject*, Cardinal Month, Cardinal& MonthBoldInfo) {
        MonthBoldInfo = FPicker->MonthBoldInfo(static_cast<Word>(Month));
    }
    TDateTimePicker* FPicker;
};

// ---------------------------------------------------------------------------------------------
// TDateTimePicker

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TCommonCalendar(AOwner) {
    FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque, csFixedHeight};
    FCalExceptionClass = ExceptClassOf<EDateTimeError>("EDateTimeError");
    auto* Canvas = new TControlCanvas();
    Canvas->SetControl(this);
    FCanvas = Canvas;
    // The height follows the font: text height, 2 and 3 pixels of room, and the border twice. A
    // text 13 high with a border of 1 gives 13 + 2 + 2 + 3 = 20.
    SetBounds(0, 0, 186, FontTextExtent(FFont->LogFont(), "Xg").cy + 2 + 2 * Theme().BorderWidth + 3);
}

TDateTimePicker::~TDateTimePicker() {
    // The calendar goes first because it holds a plain pointer back to this picker and uses it in
    // its message handlers.
    if (FCalendar) FCalendar->Free();
    FCalendar = nullptr;
    // The canvas lets go of its handle while the window still exists, and is deleted only after
    // the window is destroyed.
    FCanvas->FreeHandle();
    if (FHandle) DestroyHandle();
    delete FCanvas;
    FCanvas = nullptr;
}

void TDateTimePicker::BeforeDestruction() {
    // Gone without events: nobody hears of a picker that is being freed.
    if (FDroppedDown) {
        // Cleared before the mouse is released, so that the calendar's WM_CAPTURECHANGED does not
        // lead to CloseCalendar and its OnCloseUp event.
        FDroppedDown = false;
        if (GetCapture() == FCalendar->GetWindowHandle()) ReleaseCapture();
        FCalendar->SetVisible(false);
    }
    TCommonCalendar::BeforeDestruction();
}

void TDateTimePicker::Publish(TClassBuilder<TDateTimePicker>& c) {
    c.Message<WM_GETDLGCODE, &TDateTimePicker::WMGetDlgCode>();
    c.Message<CM_ENABLEDCHANGED, &TDateTimePicker::CMEnabledChanged>();
    PublishInherited(c, igOwnColor | igFont | igTabStop | igIme | igClick | igDblClick | igFocusEvents | igKeyEvents);
    c.Property<&TDateTimePicker::GetCalAlignment, &TDateTimePicker::SetCalAlignment>("CalAlignment").Default(dtaLeft);
    c.Property<&TDateTimePicker::GetCalColors, &TDateTimePicker::SetCalColors>("CalColors");
    c.Property<&TDateTimePicker::GetDate, &TDateTimePicker::SetDate>("Date").NoDefault();
    c.Property<&TDateTimePicker::GetTime, &TDateTimePicker::SetTime>("Time").NoDefault();
    c.Property<&TDateTimePicker::GetShowCheckbox, &TDateTimePicker::SetShowCheckbox>("ShowCheckbox").Default(false);
    c.Property<&TDateTimePicker::GetChecked, &TDateTimePicker::SetChecked>("Checked").Default(true);
    c.Property<&TDateTimePicker::GetDateFormat, &TDateTimePicker::SetDateFormat>("DateFormat").Default(dfShort);
    c.Property<&TDateTimePicker::GetDateMode, &TDateTimePicker::SetDateMode>("DateMode").Default(dmComboBox);
    c.Property<&TDateTimePicker::GetKind, &TDateTimePicker::SetKind>("Kind").Default(dtkDate);
    c.Property<&TDateTimePicker::GetMaxDate, &TDateTimePicker::SetMaxDate>("MaxDate");
    c.Property<&TDateTimePicker::GetMinDate, &TDateTimePicker::SetMinDate>("MinDate");
    c.Property<&TDateTimePicker::GetParseInput, &TDateTimePicker::SetParseInput>("ParseInput").Default(false);
    c.Property<&TDateTimePicker::GetOnCloseUp, &TDateTimePicker::SetOnCloseUp>("OnCloseUp");
    c.Property<&TDateTimePicker::GetOnChange, &TDateTimePicker::SetOnChange>("OnChange");
    c.Property<&TDateTimePicker::GetOnDropDown, &TDateTimePicker::SetOnDropDown>("OnDropDown");
    c.Property<&TDateTimePicker::GetOnUserInput, &TDateTimePicker::SetOnUserInput>("OnUserInput");
}

// ---------------------------------------------------------------------------------------------
// Properties

void TDateTimePicker::SetTime(TDateTime Value) {
    CheckDate(Value, "Time");
    // Only the time of day is taken from Value; the date part stays the picker's own. SetDateTime
    // then gets one combined value.
    SetDateTime(CombineDateTime(GetDate(), Value));
}

void TDateTimePicker::SetChecked(bool Value) {
    if (Value == FChecked) return;
    // Sets the state without an OnChange; a click or the space bar goes through SetCheckedByUser,
    // which adds the event.
    FChecked = Value;
    Invalidate();
}

void TDateTimePicker::SetDateFormat(TDTDateFormat Value) {
    if (Value == FDateFormat) return;
    FDateFormat = Value;
    CalendarChanged();
}

void TDateTimePicker::SetDateMode(TDTDateMode Value) {
    if (Value == FDateMode) return;
    // Closed while the old mode still holds, because a drop-down belongs to dmComboBox alone. The
    // same order is kept in SetKind, where only dtkDate has one.
    CloseCalendar(false);
    FDateMode = Value;
    Invalidate();
}

void TDateTimePicker::SetKind(TDateTimeKind Value) {
    if (Value == FKind) return;
    CloseCalendar(false);
    FKind = Value;
    // FField counts the editable fields of the current format, so an index into the date's fields
    // means nothing among the time's.
    FField = 0;
    CalendarChanged();
}

void TDateTimePicker::SetShowCheckbox(bool Value) {
    if (Value == FShowCheckbox) return;
    FShowCheckbox = Value;
    Invalidate();
}

HWND TDateTimePicker::GetCalendarHandle() { return FDroppedDown ? FCalendar->GetHandle() : 0; }

// FCalendar outlives its closing and is reused, so the flag, not the pointer, tells whether a
// calendar is down.
TMonthCalendar* TDateTimePicker::DropDownCalendar() const noexcept { return FDroppedDown ? FCalendar : nullptr; }

void TDateTimePicker::CalendarChanged() {
    // The pieces are a cache of the formatted value. This must be cleared before the inherited
    // call, so that whatever asks for the text from there on gets it formatted anew.
    FPiecesValid = false;
    TCommonCalendar::CalendarChanged();
}

void TDateTimePicker::Change() { Fire(FOnChange, this); }
void TDateTimePicker::CloseUp() { Fire(FOnCloseUp, this); }
void TDateTimePicker::DropDown() { Fire(FOnDropDown, this); }

// ---------------------------------------------------------------------------------------------
// Fields

String TDateTimePicker::FormatString() const {
    if (FKind == dtkTime) return LongTimeFormat;
    return FDateFormat == dfShort ? ShortDateFormat : LongDateFormat;
}

const std::vector<TDateTextPiece>& TDateTimePicker::Pieces() {
    if (!FPiecesValid) {
        // The result is handed out by reference and is replaced here after the next
        // CalendarChanged, so do not hold on to it across a change of the value.
        FPieces = FormatDateTimePieces(FormatString(), FDateTime);
        FPiecesValid = true;
    }
    return FPieces;
}

String TDateTimePicker::GetText() {
    String Text;
    for (const TDateTextPiece& P : Pieces()) Text += P.Text;
    return Text;
}

// Gives positions in Pieces(), not fields. For the pieces day, dot, month, dot, year the result is
// 0, 2, 4, and an FField of 1 means piece 2, the month.
std::vector<std::size_t> TDateTimePicker::Fields() {
    std::vector<std::size_t> Result;
    const auto& P = Pieces();
    for (std::size_t I = 0; I < P.size(); ++I)
        if (IsEditable(P[I].Field)) Result.push_back(I);
    return Result;
}

TDateField TDateTimePicker::SelectedField() {
    const auto F = Fields();
    if (F.empty()) return TDateField::None;
    // Clamped on reading because a new date format can have fewer fields than FField was chosen
    // for.
    return Pieces()[F[static_cast<std::size_t>(std::clamp<Integer>(FField, 0, static_cast<Integer>(F.size()) - 1))]].Field;
}

void TDateTimePicker::SelectField(Integer Index) {
    // Must come before FField moves: EndDigits looks at the selected field to decide whether the
    // digits are a year. The fields are counted afterwards, since taking over that year may change
    // the text.
    EndDigits();
    const auto Count = static_cast<Integer>(Fields().size());
    // The selection stops at both ends and does not go round. With no fields at all the index is
    // 0.
    const Integer New = std::clamp<Integer>(Index, 0, std::max<Integer>(Count - 1, 0));
    if (New == FField) return;
    FField = New;
    Invalidate();
}

bool TDateTimePicker::ChangeByUser(TDateTime Value) {
    // The common gate for steps, typed years and calendar choices: a day outside the limits or an
    // unchanged value is dropped quietly, without an OnChange.
    if (!DayAllowed(Value) || Value == FDateTime) return false;
    SetDateTime(Value);
    Change();
    return true;
}

bool TDateTimePicker::StepField(Integer Delta) {
    // An unchecked picker keeps its value: neither the arrows nor the spin buttons move it until
    // it is checked again.
    if (FShowCheckbox && !FChecked) return false;
    const TDateField F = SelectedField();
    if (F == TDateField::None) return false;
    // Taken over before the parts are read, so a half-typed year counts: 24 typed and then Up
    // gives 2025.
    EndDigits();
    TParts P(FDateTime);
    Integer& V = P.Of(F);
    if (F == TDateField::Year) {
        // The year has no wrap. A result outside 1 to 9999 is refused by Compose, and so is a step
        // from 29 February into a year without one.
        V += Delta;
    } else {
        // The other fields go round: the day within its month, the month within the year.
        const Integer Low = F == TDateField::Day || F == TDateField::Month ? 1 : 0;
        const Integer High = F == TDateField::Day ? DaysInAMonth(static_cast<Word>(P.Y), static_cast<Word>(P.M)) : FieldMax(F);
        // In C++ the remainder of a negative Delta is negative, so one whole range is added to
        // keep the dividend from going below zero. Day 31 of January plus 1: (31 - 1 + 1 + 31) %
        // 31 + 1 = 1. Month 1 minus 1: (1 - 1 - 1 + 12) % 12 + 1 = 12.
        V = (V - Low + Delta % (High - Low + 1) + (High - Low + 1)) % (High - Low + 1) + Low;
    }
    TDateTime New = 0;
    return P.Compose(New) && ChangeByUser(New);  // 31 January a month on is no date: refused
}

bool TDateTimePicker::TypeDigit(char Digit) {
    if (FShowCheckbox && !FChecked) return false;
    const TDateField F = SelectedField();
    if (F == TDateField::None) return false;
    const String Candidate = FDigits + Digit;
    if (F == TDateField::Year) {
        // A year shows as it is typed and counts once it has its four digits (or the field is left).
        FDigits = Candidate;
        if (FDigits.size() == 4) {
            // Takes the year over and empties FDigits, so the EndDigits inside SelectField has
            // nothing left to do.
            EndDigits();
            SelectField(FField + 1);
        }
        Invalidate();
        return true;
    }
    const Integer Value = static_cast<Integer>(std::stoi(Candidate));
    // A leading zero waits for the digit after it.
    if (Value == 0 && (F == TDateField::Day || F == TDateField::Month) && Candidate.size() == 1) {
        // Day and month have no 0, so applying it would be refused and the digit lost. With 0
        // kept, a following 5 makes 05, which is day 5; a second 0 makes 00, which is refused
        // below.
        FDigits = Candidate;
        return true;
    }
    TParts P(FDateTime);
    P.Of(F) = Value;
    TDateTime New = 0;
    // Each digit is applied at once, so the whole number must be a valid date every time. In a
    // 30-day month 3 is taken as day 3, and a following 1 is refused because 31 is no day there;
    // the day stays 3.
    if (Value > FieldMax(F) || !P.Compose(New) || !DayAllowed(New)) {
        FDigits.clear();  // refused: the next digit starts afresh
        return false;
    }
    FDigits = Candidate;
    if (New != FDateTime) {
        SetDateTime(New);
        Change();
    }
    // A field that no further digit could extend is done: on to the next.
    if (FDigits.size() >= 2 || Value * 10 > FieldMax(F)) {
        // For a month, 1 waits because 10 to 12 may follow, while 2 moves on at once since 20 is
        // past 12. For an hour, 2 waits and 3 moves on.
        FDigits.clear();
        SelectField(FField + 1);
    }
    return true;
}

void TDateTimePicker::EndDigits() {
    if (FDigits.empty()) return;
    // Emptied before anything else, so that a call coming back here from an OnChange handler finds
    // no digits and returns.
    const String Digits = std::exchange(FDigits, String());
    // The other fields were applied digit by digit in TypeDigit, so dropping what is left loses
    // nothing.
    if (SelectedField() != TDateField::Year) return;
    // Two digits or fewer name a year of this century or the last (below 50: 20xx).
    Integer Year = static_cast<Integer>(std::stoi(Digits));
    // 49 becomes 2049, 50 becomes 1950 and 5 becomes 2005, while three digits are taken literally:
    // 202 is the year 202.
    if (Digits.size() <= 2) Year += Year < 50 ? 2000 : 1900;
    TParts P(FDateTime);
    P.Y = Year;
    TDateTime New = 0;
    if (P.Compose(New)) ChangeByUser(New);
    // Needed even when the year was refused, because the typed digits on the screen must give way
    // to the year still in force.
    Invalidate();
}

void TDateTimePicker::SetCheckedByUser(bool Value) {
    SetChecked(Value);
    Change();
}

// ---------------------------------------------------------------------------------------------
// Free text

void TDateTimePicker::StartTyping(const String& Text) {
    if (!FParseInput || FTyping) return;
    CloseCalendar(false);
    // The half-typed field is settled first, so the digits do not stay pending behind the free
    // text.
    EndDigits();
    FTyping = true;
    FTypedText = Text;
    Invalidate();
}

void TDateTimePicker::EndTyping(bool Accept) {
    if (!FTyping) return;
    // The state is reset before UserInput runs the handler, so a loss of focus caused by the
    // handler does not hand over the same text twice.
    FTyping = false;
    const String Text = std::exchange(FTypedText, String());
    Invalidate();
    if (Accept) UserInput(Text);
}

// The text is not interpreted here: the handler gets the current value by reference, writes its
// own reading into it and may clear AllowChange. Without a handler AllowChange starts false and
// the text is dropped.
bool TDateTimePicker::UserInput(const String& Text) {
    TDateTime Value = FDateTime;
    bool AllowChange = FOnUserInput.Assigned();
    Fire(FOnUserInput, this, Text, Value, AllowChange);
    if (!AllowChange || Destroying() || Value == FDateTime) return false;
    SetDateTime(Value);  // a date the calendar does not take raises the calendar's error
    Change();
    return true;
}

// ---------------------------------------------------------------------------------------------
// The drop-down calendar

void TDateTimePicker::OpenCalendar() {
    if (FDroppedDown || FKind != dtkDate || FDateMode != dmComboBox || !GetShowing()) return;
    EndDigits();
    DropDown();  // OnDropDown may still change the picker
    // The conditions are tested again because the handler may have hidden or freed the picker, or
    // opened the calendar itself.
    if (Destroying() || FDroppedDown || !GetShowing()) return;
    if (!FCalendar) FCalendar = new TDropDownCalendar(this);
    // Comes before the measuring, so that the size is worked out with the picker's font and
    // options.
    FCalendar->TakeFrom(this);
    Integer W = 0, H = 0;
    FCalendar->CanAutoSize(W, H);
    // Below the picker at its left or right edge, above it where the screen ends.
    TPoint At = ClientToScreen({FCalAlignment == dtaRight ? FWidth - W : 0, FHeight});
    // With the picker's top at 700, its height 21, a calendar 160 high and a screen of 768, 721 +
    // 160 passes the end, so the calendar goes to 700 - 160 = 540.
    if (At.Y + H > GetScreenSize().cy) At.Y = ClientToScreen({0, 0}).Y - H;
    FCalendar->SetBounds(At.X, At.Y, W, H);
    FCalendar->HandleNeeded();
    // Set before the mouse is captured, so that a loss of the capture from the first moment on is
    // recognised and closes the calendar.
    FDroppedDown = true;
    FCalendar->SetVisible(true);
    SetCapture(FCalendar->GetHandle());
    Invalidate();
}

void TDateTimePicker::CloseCalendar(bool Accept) {
    if (!FDroppedDown) return;
    FDroppedDown = false;  // first: giving back the mouse must not close it again
    if (GetCapture() == FCalendar->GetWindowHandle()) ReleaseCapture();
    FCalendar->SetVisible(false);
    Invalidate();
    // The calendar deals in dates alone, so the picker's time of day is put back. It is hidden by
    // now but still holds its selection. OnChange comes before OnCloseUp, and a handler that frees
    // the picker ends the sequence.
    if (Accept) ChangeByUser(CombineDateTime(FCalendar->GetDate(), GetTime()));
    if (Destroying()) return;
    CloseUp();
}

// ---------------------------------------------------------------------------------------------
// Keys and the mouse

bool TDateTimePicker::PickerKey(Word Key, TShiftState Shift) {
    const bool Alt = Shift.Contains(ssAlt);
    // Alt+F4 is left out so that it can still close the window.
    const bool Toggle = ((Key == VK_DOWN || Key == VK_UP) && Alt) || (Key == KeyF4 && !Alt);
    // A dropped calendar has the first say over the keys, then free text, then the fields; true
    // means the key is used up and DefaultHandler stops there.
    if (FDroppedDown) {
        switch (Key) {
            case VK_ESCAPE: CloseCalendar(false); return true;
            case VK_RETURN: CloseCalendar(true); return true;
            case VK_LEFT:
            case VK_RIGHT:
            case VK_UP:
            case VK_DOWN:
            case VK_PRIOR:
            case VK_NEXT:
            case VK_HOME:
            case VK_END:
                // Alt+Up and Alt+Down share their codes with the plain arrows, so they are told
                // apart here: with Alt the calendar closes and its date is taken.
                if (Toggle) CloseCalendar(true);
                else FCalendar->Key(Key);
                return true;
            default:
                if (Toggle) CloseCalendar(true);
                return Toggle;
        }
    }
    if (FTyping && !Alt) {
        if (Key == VK_ESCAPE || Key == VK_RETURN) EndTyping(Key == VK_RETURN);
        else if (Key == VK_BACK && !FTypedText.empty()) {
            FTypedText.pop_back();
            Invalidate();
        }
        // Plain keys end here even when they do nothing, so the arrows cannot move a field hidden
        // behind the text. The characters themselves arrive separately as WM_CHAR.
        return true;
    }
    if (Toggle) {
        OpenCalendar();
        return true;
    }
    if (Alt) return false;
    switch (Key) {
        case VK_LEFT: SelectField(FField - 1); return true;
        case VK_RIGHT: SelectField(FField + 1); return true;
        case VK_UP: StepField(1); return true;
        case VK_DOWN: StepField(-1); return true;
        case VK_SPACE:
            if (FShowCheckbox) SetCheckedByUser(!FChecked);
            // Without a check box the space bar is not used up and goes on to the inherited
            // handling.
            return FShowCheckbox;
        case KeyF2:
            StartTyping(GetText());
            return FParseInput;
        default: return false;
    }
}

void TDateTimePicker::DefaultHandler(TMessage& Message) {
    switch (Message.Msg) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (PickerKey(static_cast<Word>(Message.WParam), KeyDataToShiftState(static_cast<Integer>(Message.LParam))))
                return;
            break;
        case WM_CHAR: {
            const char Key = static_cast<char>(Message.WParam & 0xFF);
            // Backspace, Enter and Escape also arrive as control characters after their key
            // messages; PickerKey has dealt with them, and they must not get into the text.
            if (static_cast<unsigned char>(Key) < ' ') return;
            if (FTyping) {
                FTypedText += Key;
                Invalidate();
            } else if (Key >= '0' && Key <= '9') {
                TypeDigit(Key);
            } else if (Key != ' ' && FParseInput) {
                StartTyping(String(1, Key));  // any other character starts free text
            }
            return;
        }
        default: break;
    }
    TCommonCalendar::DefaultHandler(Message);
}

void TDateTimePicker::WMGetDlgCode(TMessage& Message) {
    // Enter and Escape belong to a dropped calendar and to free text, not to the form's buttons.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (FDroppedDown || FTyping ? DLGC_WANTALLKEYS : 0);
}

void TDateTimePicker::CMEnabledChanged(TMessage& Message) {
    // An open calendar would otherwise keep the mouse for a picker that can no longer take a
    // choice.
    CloseCalendar(false);
    TCommonCalendar::DefaultHandler(Message);
    Invalidate();
}

// Shared by MouseDown and PaintWindow, so what is drawn and what is hit cannot drift apart. With a
// border of 1 and a box of 13 the text starts at 5 without a check box and at 1 + 4 + 13 + 4 = 22
// with one.
TDateTimePicker::TLayout TDateTimePicker::LayOut() {
    const Integer B = Theme().BorderWidth, Box = Theme().CheckBoxSize;
    TLayout L;
    const Integer Left = FShowCheckbox ? B + 4 + Box + 4 : B + 4;
    if (FShowCheckbox) L.Check = Bounds(B + 4, (FHeight - Box) / 2, Box, Box);
    L.Button = Rect(FWidth - B - Theme().ComboButtonWidth, B, FWidth - B, FHeight - B);
    L.Up = Rect(L.Button.Left, L.Button.Top, L.Button.Right, (L.Button.Top + L.Button.Bottom) / 2);
    // Starts at the bottom of the upper half, so an odd pixel of height goes to the lower button
    // and no gap is left between them.
    L.Down = Rect(L.Button.Left, L.Up.Bottom, L.Button.Right, L.Button.Bottom);
    L.Text = Rect(Left, B, L.Button.Left - 2, FHeight - B);
    return L;
}

void TDateTimePicker::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (Button == mbLeft) {
        if (CanFocus() && !Focused()) SetFocus();
        // A click accepts the free text, and it does so before the hit test, so the press acts on
        // the fields as they stand afterwards.
        EndTyping(true);
        const TLayout L = LayOut();
        const TPoint P{X, Y};
        const bool UpDown = FKind == dtkTime || FDateMode == dmUpDown;
        if (FShowCheckbox && PtInRect(L.Check, P)) {
            SetCheckedByUser(!FChecked);
        } else if (PtInRect(L.Button, P)) {
            if (!UpDown) {
                if (FDroppedDown) CloseCalendar(false);
                else OpenCalendar();
            } else {
                StepField(PtInRect(L.Up, P) ? 1 : -1);
            }
        } else if (PtInRect(L.Text, P)) {
            // The field under the mouse (or the nearest one before it).
            const auto F = Fields();
            Integer Left = L.Text.Left, Chosen = 0;
            const TLogFont Font = FFont->LogFont();
            for (std::size_t I = 0, K = 0; I < Pieces().size(); ++I) {
                const Integer Width = FontTextExtent(Font, Pieces()[I].Text).cx;
                if (K < F.size() && F[K] == I) {
                    if (X >= Left) Chosen = static_cast<Integer>(K);
                    ++K;
                }
                Left += Width;
            }
            SelectField(Chosen);
        }
    }
    TCommonCalendar::MouseDown(Button, Shift, X, Y);
}

void TDateTimePicker::DoEnter() {
    Invalidate();
    TCommonCalendar::DoEnter();
}

void TDateTimePicker::DoExit() {
    // Leaving the picker settles whatever is pending: a partial year and free text are accepted,
    // while a dropped calendar closes without its date.
    EndDigits();
    EndTyping(true);
    CloseCalendar(false);
    Invalidate();
    TCommonCalendar::DoExit();
}

// ---------------------------------------------------------------------------------------------
// Painting

void TDateTimePicker::PaintWindow(HDC DC) {
    FCanvas->FreeHandle();
    // The DC belongs to the caller, so it is only lent to the canvas and is taken off again on
    // both ways out, the exception included.
    FCanvas->SetHandle(DC);
    try {
        TCanvas* C = FCanvas;
        const bool Enabled = IsEnabledInParents();
        // An unchecked picker still has its normal background and button, but its text is grey and
        // no field is highlighted.
        const bool Active = Enabled && (!FShowCheckbox || FChecked);
        const TLayout L = LayOut();
        C->GetFont()->Assign(FFont);
        C->GetBrush()->SetStyle(bsSolid);
        C->GetBrush()->SetColor(Enabled ? FColor : clBtnFace);
        C->FillRect(Rect(0, 0, FWidth, FHeight));
        C->GetBrush()->SetColor(static_cast<TColor>(Focused() && Enabled ? Theme().Accent : Theme().Border));
        C->FrameRect(Rect(0, 0, FWidth, FHeight));

        if (FShowCheckbox) {
            // The check box: a frame, the accent with a white tick when checked.
            C->GetBrush()->SetColor(FChecked && Enabled ? static_cast<TColor>(Theme().Accent) : clWindow);
            C->FillRect(L.Check);
            C->GetBrush()->SetColor(static_cast<TColor>(FChecked && Enabled ? Theme().Accent : Theme().Border));
            C->FrameRect(L.Check);
            if (FChecked) {
                C->GetPen()->SetColor(Enabled ? clWhite : clGrayText);
                C->GetPen()->SetWidth(2);
                C->Polyline({{L.Check.Left + 3, L.Check.Top + 6}, {L.Check.Left + 5, L.Check.Top + 9},
                             {L.Check.Right - 3, L.Check.Top + 3}});
                // The canvas keeps its pen from one painting to the next, so the width is put back
                // for later lines.
                C->GetPen()->SetWidth(1);
            }
        }

        // The fields, the chosen one highlighted while the picker has the focus.
        const Integer Baseline = L.Text.Top + (L.Text.Height() - C->TextHeight("Xg")) / 2;
        Integer X = L.Text.Left;
        // A clear brush lets the text be drawn without a background, so it does not paint over the
        // highlight beneath it.
        C->GetBrush()->SetStyle(bsClear);
        if (FTyping) {
            C->GetFont()->SetColor(clWindowText);
            C->TextOut(X, Baseline, FTypedText);
            const Integer End = X + C->TextWidth(FTypedText);
            C->GetBrush()->SetStyle(bsSolid);
            C->GetBrush()->SetColor(clWindowText);
            C->FillRect(Rect(End + 1, Baseline, End + 2, Baseline + C->TextHeight("Xg")));
        } else {
            const auto F = Fields();
            const std::size_t Chosen =
                F.empty() ? Pieces().size() : F[static_cast<std::size_t>(std::clamp<Integer>(FField, 0, static_cast<Integer>(F.size()) - 1))];
            for (std::size_t I = 0; I < Pieces().size(); ++I) {
                const TDateTextPiece& P = Pieces()[I];
                const String Text = I == Chosen && !FDigits.empty() && P.Field == TDateField::Year ? FDigits : P.Text;
                const Integer Width = C->TextWidth(Text);
                const bool Highlight = I == Chosen && Active && Focused() && !FDroppedDown;
                if (Highlight) {
                    C->GetBrush()->SetStyle(bsSolid);
                    C->GetBrush()->SetColor(static_cast<TColor>(Theme().Accent));
                    C->FillRect(Rect(X, Baseline, X + Width, Baseline + C->TextHeight(Text)));
                    C->GetBrush()->SetStyle(bsClear);
                }
                C->GetFont()->SetColor(!Active ? clGrayText : Highlight ? clHighlightText : clWindowText);
                C->TextOut(X, Baseline, Text);
                X += Width;
            }
        }
        C->GetBrush()->SetStyle(bsSolid);

        // The drop-down button, or the spin buttons.
        const TRect Btn = L.Button;
        const TColor Glyph = Enabled ? clBtnText : clGrayText;
        auto Triangle = [&](Integer CX, Integer CY, bool Down) {
            // Four rows of 7, 5, 3 and 1 pixels centred on CX. Pointing down, the widest is on
            // top; pointing up, the rows are laid from the bottom.
            C->GetBrush()->SetColor(Glyph);
            for (Integer Row = 0; Row < 4; ++Row) {
                const Integer Y = Down ? CY + Row : CY + 3 - Row;
                C->FillRect(Rect(CX - 3 + Row, Y, CX + 4 - Row, Y + 1));
            }
        };
        if (FKind == dtkTime || FDateMode == dmUpDown) {
            C->GetBrush()->SetColor(clBtnFace);
            C->FillRect(Btn);
            C->GetBrush()->SetColor(static_cast<TColor>(Theme().Border));
            C->FillRect(Rect(Btn.Left, L.Up.Bottom, Btn.Right, L.Up.Bottom + 1));
            const Integer CX = (Btn.Left + Btn.Right) / 2;
            Triangle(CX, (L.Up.Top + L.Up.Bottom) / 2 - 2, false);
            Triangle(CX, (L.Down.Top + L.Down.Bottom) / 2 - 1, true);
        } else {
            C->GetBrush()->SetColor(FDroppedDown ? clBtnShadow : clBtnFace);
            C->FillRect(Btn);
            Triangle((Btn.Left + Btn.Right) / 2, (Btn.Top + Btn.Bottom) / 2 - 1, true);
        }
    } catch (...) {
        FCanvas->SetHandle(0);
        throw;
    }
    FCanvas->SetHandle(0);
}
