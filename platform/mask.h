// The Mask unit: an edit whose text follows an edit mask. EditMask is three fields separated by
// ';': the mask, whether the literals are saved in Text ('0' not, anything else yes; the default)
// and the blank character shown for positions not typed yet ('_' by default). The mask's
// characters: '0' a digit, '9' a digit or blank, '#' a digit, sign or blank, 'L' a letter, 'l' a
// letter or blank, 'A' a letter or digit, 'a' the same or blank, 'C' any character, 'c' any
// character or blank, '>' upper case from here, '<' lower case, "<>" as typed, '\' takes the next
// character as a literal, '_' is a blank literal, '!' and ';' are not characters of the text;
// every other character (':' and '/' as separators too) is a literal. The edit's text
// (EditText) always holds one character per position of the mask; typing skips the literals and
// refuses what the position does not take.
#pragma once

#include <vector>

#include "platform/stdctrls.h"

ZEL_ENUM(TMaskedState, Byte, msMasking, msDBSetText, msReEnter)
using TMaskedStates = TSet<TMaskedState, Byte>;

// What ValidateEdit raises: a required position is blank or holds a character it does not take.
class EDBEditError : public Exception {
public:
    EDBEditError(std::string Message, Integer Position) : Exception(std::move(Message)), FPosition(Position) {}
    Integer GetPosition() const noexcept { return FPosition; }  // of the first wrong character, from 0

private:
    Integer FPosition;
};

class TCustomMaskEdit : public TCustomEdit {
    ZEL_CLASS(TCustomMaskEdit, TCustomEdit)
public:
    explicit TCustomMaskEdit(TComponent* AOwner);
    static void Publish(TClassBuilder<TCustomMaskEdit>& c);
    void DefaultHandler(TMessage& Message) override;

    // Raises EDBEditError (with the caret put at the first wrong position) unless every position
    // the mask requires holds a character it takes.
    virtual void ValidateEdit();
    bool GetIsMasked() const noexcept { return !FSlots.empty(); }
    // The text as edited: literals and blanks included, one character per position.
    String GetEditText() { return TCustomEdit::GetText(); }
    void SetEditText(const String& Value);
    // Masked: the typed characters (blanks as spaces), with the literals when they are saved.
    String GetText();
    void SetText(const String& Value);
    Integer GetTextLen() { return static_cast<Integer>(GetText().size()); }

    // Protected in the library's sense.
    const String& GetEditMask() const noexcept { return FEditMask; }
    void SetEditMask(const String& Value);
    TMaskedStates GetMaskState() const noexcept { return FMaskState; }
    void SetMaskState(TMaskedStates Value) noexcept { FMaskState = Value; }
    Integer GetMaxLength() const noexcept { return TCustomEdit::GetMaxLength(); }
    // A masked edit's length is the mask's; a limit of its own applies only without a mask.
    void SetMaxLength(Integer Value);

protected:
    void DoEnter() override;
    void DoExit() override;

private:
    enum class TSlotKind : Byte { Literal, Digit, DigitOrSign, Letter, AlphaNumeric, AnyChar };
    enum class TSlotCase : Byte { AsTyped, Upper, Lower };
    struct TSlot {
        TSlotKind Kind;
        bool Required;
        TSlotCase Case;
        char Literal;
    };
    bool IsInput(Integer Position) const {
        return Position >= 0 && Position < static_cast<Integer>(FSlots.size()) &&
               FSlots[static_cast<std::size_t>(Position)].Kind != TSlotKind::Literal;
    }
    bool Takes(const TSlot& Slot, char C) const;
    char TypedCase(char C) const;  // the edit's CharCase on a typed character
    char Converted(const TSlot& Slot, char C) const;
    Integer NextInput(Integer Position) const;  // the first input position at or after Position
    String BlankText() const;
    // Puts Value over the positions [Start, Start + Value.size()) as one change, caret at Caret.
    void Overwrite(Integer Start, const String& Value, Integer Caret);
    void FitText();
    void TypeChar(char C);
    void Erase(bool Backwards);

    String FEditMask;
    std::vector<TSlot> FSlots;
    bool FSaveLiterals = true;
    char FBlank = '_';
    TMaskedStates FMaskState;
    String FEnteredText;  // the edit text when the focus came, which Escape brings back
};

class TMaskEdit : public TCustomMaskEdit {
    ZEL_CLASS(TMaskEdit, TCustomMaskEdit)
public:
    using TCustomMaskEdit::TCustomMaskEdit;
    static void Publish(TClassBuilder<TMaskEdit>& c);
};

void MaskInitialization();
void MaskFinalization();
