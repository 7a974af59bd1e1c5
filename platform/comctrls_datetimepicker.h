// The date-time picker: an edit-like field showing a date (in the short or long format) or a time,
// made of fields (day, month, year, hour, minute, second) chosen by Left/Right or the mouse and
// changed by Up/Down or typed digits (a date the calendar does not have, 31 February, is refused).
// With dmComboBox a button drops a month calendar down to choose the day in; with dmUpDown spin
// buttons step the chosen field. ShowCheckbox adds a check box (unchecked: the fields greyed);
// ParseInput lets the user type free text (F2, or any character that is no digit), which
// OnUserInput turns into a date when Enter is pressed or the focus leaves. OnChange fires on
// every change the user makes, never for one made by code.
#pragma once

#include "platform/comctrls_calendar.h"

ZEL_ENUM(TDTCalAlignment, Byte, dtaLeft, dtaRight)
ZEL_ENUM(TDTDateFormat, Byte, dfShort, dfLong)
ZEL_ENUM(TDTDateMode, Byte, dmComboBox, dmUpDown)
ZEL_ENUM(TDateTimeKind, Byte, dtkDate, dtkTime)
using TDTParseInputEvent =
    TClosure<void(TObject* Sender, const String& UserString, TDateTime& DateAndTime, bool& AllowChange)>;

class TDropDownCalendar;

class TDateTimePicker : public TCommonCalendar {
    ZEL_CLASS(TDateTimePicker, TCommonCalendar)
public:
    explicit TDateTimePicker(TComponent* AOwner);
    ~TDateTimePicker() override;
    void BeforeDestruction() override;
    static void Publish(TClassBuilder<TDateTimePicker>& c);

    using TCommonCalendar::GetCalColors;
    using TCommonCalendar::SetCalColors;
    // The drop-down calendar's window while it is down, else 0.
    HWND GetCalendarHandle() override;
    using TCommonCalendar::GetCalExceptionClass;
    using TCommonCalendar::SetCalExceptionClass;
    using TCommonCalendar::GetDate;
    using TCommonCalendar::SetDate;
    using TCommonCalendar::GetDateTime;
    using TCommonCalendar::SetDateTime;
    using TCommonCalendar::GetMaxDate;
    using TCommonCalendar::SetMaxDate;
    using TCommonCalendar::GetMinDate;
    using TCommonCalendar::SetMinDate;

    TDateTime GetTime() const noexcept { return TimeOf(FDateTime); }
    void SetTime(TDateTime Value);
    TDTCalAlignment GetCalAlignment() const noexcept { return FCalAlignment; }
    void SetCalAlignment(TDTCalAlignment Value) noexcept { FCalAlignment = Value; }
    bool GetChecked() const noexcept { return FChecked; }
    void SetChecked(bool Value);
    TDTDateFormat GetDateFormat() const noexcept { return FDateFormat; }
    void SetDateFormat(TDTDateFormat Value);
    TDTDateMode GetDateMode() const noexcept { return FDateMode; }
    void SetDateMode(TDTDateMode Value);
    TDateTimeKind GetKind() const noexcept { return FKind; }
    void SetKind(TDateTimeKind Value);
    bool GetParseInput() const noexcept { return FParseInput; }
    void SetParseInput(bool Value) noexcept { FParseInput = Value; }
    bool GetShowCheckbox() const noexcept { return FShowCheckbox; }
    void SetShowCheckbox(bool Value);
    bool GetDroppedDown() const noexcept { return FDroppedDown; }

    TNotifyEvent GetOnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) noexcept { FOnChange = Value; }
    TNotifyEvent GetOnCloseUp() const noexcept { return FOnCloseUp; }
    void SetOnCloseUp(TNotifyEvent Value) noexcept { FOnCloseUp = Value; }
    TNotifyEvent GetOnDropDown() const noexcept { return FOnDropDown; }
    void SetOnDropDown(TNotifyEvent Value) noexcept { FOnDropDown = Value; }
    TDTParseInputEvent GetOnUserInput() const noexcept { return FOnUserInput; }
    void SetOnUserInput(TDTParseInputEvent Value) noexcept { FOnUserInput = Value; }

    // What the field shows, in pieces (fields and the text between them), and which field is
    // chosen (-1: none, for a kind without fields).
    const std::vector<TDateTextPiece>& Pieces();
    String GetText();
    TDateField SelectedField();
    // The drop-down calendar while it is down (nil otherwise).
    TMonthCalendar* DropDownCalendar() const noexcept;
    // The free text being typed (ParseInput), and whether it is.
    bool Typing() const noexcept { return FTyping; }
    const String& TypedText() const noexcept { return FTypedText; }

    void PaintWindow(HDC DC) override;

protected:
    void CalendarChanged() override;
    void DefaultHandler(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void DoEnter() override;
    void DoExit() override;
    void WMGetDlgCode(TMessage& Message);
    void CMEnabledChanged(TMessage& Message);

    virtual void Change();
    virtual void CloseUp();
    virtual void DropDown();
    // The typed text handed to OnUserInput; true when it gave a date that was taken.
    virtual bool UserInput(const String& Text);

private:
    friend class TDropDownCalendar;
    struct TLayout {
        TRect Check, Text, Button, Up, Down;
    };
    TLayout LayOut();
    // The positions in Pieces() of the editable fields.
    std::vector<std::size_t> Fields();
    void SelectField(Integer Index);
    // The user's new date and time, when it is one of the calendar within the limits: OnChange.
    bool ChangeByUser(TDateTime Value);
    bool StepField(Integer Delta);
    bool TypeDigit(char Digit);
    void EndDigits();
    void SetCheckedByUser(bool Value);
    void OpenCalendar();
    void CloseCalendar(bool Accept);
    void StartTyping(const String& Text);
    void EndTyping(bool Accept);
    bool PickerKey(Word Key, TShiftState Shift);
    String FormatString() const;

    TControlCanvas* FCanvas;
    TDropDownCalendar* FCalendar = nullptr;
    std::vector<TDateTextPiece> FPieces;
    bool FPiecesValid = false;
    Integer FField = 0;      // the chosen field among Fields()
    String FDigits;          // digits typed into the chosen field so far
    bool FTyping = false;    // free text (ParseInput) being typed
    String FTypedText;
    TDTCalAlignment FCalAlignment = dtaLeft;
    TDTDateFormat FDateFormat = dfShort;
    TDTDateMode FDateMode = dmComboBox;
    TDateTimeKind FKind = dtkDate;
    bool FParseInput = false;
    bool FShowCheckbox = false;
    bool FChecked = true;
    bool FDroppedDown = false;
    TNotifyEvent FOnChange;
    TNotifyEvent FOnCloseUp;
    TNotifyEvent FOnDropDown;
    TDTParseInputEvent FOnUserInput;
};
