/*
 * Keeps an edit control's text in the shape of a mask. SetEditMask parses the mask into slots, one
 * for each character position, and the rest of the code works slot by slot: setting text fits it
 * into them, typing and erasing overwrite them without changing the length, and ValidateEdit
 * checks them when the focus leaves. Two forms of the text exist: the edit text, with literals and
 * blank characters as shown, and Text, where blanks are spaces and literals may be left out.
 * Without a mask the calls go to TCustomEdit.
 */
#include "platform/mask.h"

#include <cctype>

#include "platform/classreg.h"
#include "platform/messages.h"
#include "platform/rtlconsts.h"

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

void TCustomMaskEdit::Publish(TClassBuilder<TCustomMaskEdit>&) {}

void TMaskEdit::Publish(TClassBuilder<TMaskEdit>& c) {
    PublishInherited(c, igOwnColor | igCtl3D | igFont | igTabStop | igIme | igClick | igDblClick | igFocusEvents |
                            igKeyEvents | igMouseEvents | igNoContextPopup);
    c.Property<&TMaskEdit::GetAutoSelect, &TMaskEdit::SetAutoSelect>("AutoSelect").Default(true);
    c.Property<&TMaskEdit::GetAutoSize, &TMaskEdit::SetAutoSize>("AutoSize").Default(false);
    c.Property<&TMaskEdit::GetBorderStyle, &TMaskEdit::SetBorderStyle>("BorderStyle").Default(bsSingle);
    c.Property<&TMaskEdit::GetCharCase, &TMaskEdit::SetCharCase>("CharCase").Default(ecNormal);
    // The mask before the text, so a stored text is read into its mask.
    c.Property<&TMaskEdit::GetEditMask, &TMaskEdit::SetEditMask>("EditMask");
    c.Property<&TMaskEdit::GetMaxLength, &TMaskEdit::SetMaxLength>("MaxLength").Default(0);
    c.Property<&TMaskEdit::GetPasswordChar, &TMaskEdit::SetPasswordChar>("PasswordChar").Default(0);
    c.Property<&TMaskEdit::GetReadOnly, &TMaskEdit::SetReadOnly>("ReadOnly").Default(false);
    c.Property<&TMaskEdit::GetText, &TMaskEdit::SetText>("Text");
    c.Property<&TMaskEdit::GetOnChange, &TMaskEdit::SetOnChange>("OnChange");
}

// ---------------------------------------------------------------------------------------------
// The mask

void TCustomMaskEdit::SetEditMask(const String& Value) {
    if (Value == FEditMask) return;
    // Read while the old slots and blank character still apply; the last step of this method fits
    // it into the new mask.
    const String Old = GetText();
    FEditMask = Value;
    FSlots.clear();
    FSaveLiterals = true;
    FBlank = '_';
    // The fields: mask;save literals;blank. A ';' escaped with '\' belongs to the mask.
    String Fields[3];
    std::size_t Field = 0;
    for (std::size_t i = 0; i < Value.size(); ++i) {
        // Only the first two separators split, so a further ';' falls into the third field, of
        // which just the first character counts.
        if (Value[i] == ';' && Field < 2) {
            ++Field;
            continue;
        }
        // Copies the backslash and lets the next line copy the character it escapes, so the loop
        // over the mask below still sees the pair. The mask "\;0" stays one field and becomes a
        // literal ';' and a digit.
        if (Value[i] == '\\' && Field == 0 && i + 1 < Value.size()) Fields[0] += Value[i++];
        Fields[Field] += Value[i];
    }
    // For "00/00;0;*" the literals are not saved and the blank is '*'. A missing or empty field
    // keeps the defaults set above.
    if (Field >= 1 && !Fields[1].empty()) FSaveLiterals = Fields[1][0] != '0';
    if (Field >= 2 && !Fields[2].empty()) FBlank = Fields[2][0];

    TSlotCase Case = TSlotCase::AsTyped;
    const String& M = Fields[0];
    for (std::size_t i = 0; i < M.size(); ++i) {
        const char c = M[i];
        // Case is captured by reference, so each slot gets the case rule in force where it stands
        // in the mask.
        auto Input = [&](TSlotKind Kind, bool Required) { FSlots.push_back({Kind, Required, Case, 0}); };
        switch (c) {
            case '0': Input(TSlotKind::Digit, true); break;
            case '9': Input(TSlotKind::Digit, false); break;
            case '#': Input(TSlotKind::DigitOrSign, false); break;
            case 'L': Input(TSlotKind::Letter, true); break;
            case 'l': Input(TSlotKind::Letter, false); break;
            case 'A': Input(TSlotKind::AlphaNumeric, true); break;
            case 'a': Input(TSlotKind::AlphaNumeric, false); break;
            case 'C': Input(TSlotKind::AnyChar, true); break;
            case 'c': Input(TSlotKind::AnyChar, false); break;
            case '!': break;  // the library's trimming marker: no position of its own
            case '_': FSlots.push_back({TSlotKind::Literal, false, Case, ' '}); break;  // a blank literal
            case '<':
                // "<>" ends a case rule, while '<' alone starts lower case: ">L<L<>L" gives an
                // upper-case, a lower-case and an as-typed letter.
                if (i + 1 < M.size() && M[i + 1] == '>') {
                    Case = TSlotCase::AsTyped;
                    ++i;
                } else {
                    Case = TSlotCase::Lower;
                }
                break;
            case '>': Case = TSlotCase::Upper; break;
            case '\\':
                // The escaped character becomes a literal even if it is a mask code. A backslash
                // at the very end adds no position.
                if (i + 1 < M.size()) FSlots.push_back({TSlotKind::Literal, false, Case, M[++i]});
                break;
            default: FSlots.push_back({TSlotKind::Literal, false, Case, c}); break;
        }
    }
    if (GetIsMasked()) FMaskState.Include(msMasking);
    else FMaskState.Exclude(msMasking);
    // Calls the base directly because this class's own SetMaxLength ignores the call while a mask
    // is set.
    TCustomEdit::SetMaxLength(static_cast<Integer>(FSlots.size()));
    SetText(Old);
}

void TCustomMaskEdit::SetMaxLength(Integer Value) {
    // With a mask the number of slots sets the length, so a value from outside is dropped.
    if (!GetIsMasked()) TCustomEdit::SetMaxLength(Value);
}

bool TCustomMaskEdit::Takes(const TSlot& Slot, char C) const {
    // The <cctype> functions need a value in unsigned char range; a negative char would be
    // undefined behavior.
    const auto u = static_cast<unsigned char>(C);
    switch (Slot.Kind) {
        case TSlotKind::Digit: return std::isdigit(u) != 0;
        case TSlotKind::DigitOrSign: return std::isdigit(u) != 0 || C == '+' || C == '-';
        case TSlotKind::Letter: return std::isalpha(u) != 0;
        case TSlotKind::AlphaNumeric: return std::isalnum(u) != 0;
        // Refuses only control characters; bytes above 127 pass.
        case TSlotKind::AnyChar: return u >= 32;
        case TSlotKind::Literal: return false;
    }
    return false;
}

// Applies the edit's CharCase, which TypeChar uses only for slots without a case rule of their
// own.
char TCustomMaskEdit::TypedCase(char C) const {
    const auto u = static_cast<unsigned char>(C);
    switch (GetCharCase()) {
        case ecUpperCase: return static_cast<char>(std::toupper(u));
        case ecLowerCase: return static_cast<char>(std::tolower(u));
        default: return C;
    }
}

char TCustomMaskEdit::Converted(const TSlot& Slot, char C) const {
    const auto u = static_cast<unsigned char>(C);
    switch (Slot.Case) {
        case TSlotCase::Upper: return static_cast<char>(std::toupper(u));
        case TSlotCase::Lower: return static_cast<char>(std::tolower(u));
        default: return C;
    }
}

// Returns Position itself when it is already an input position, and the number of slots when none
// follows, so callers must compare with that before indexing.
Integer TCustomMaskEdit::NextInput(Integer Position) const {
    const auto n = static_cast<Integer>(FSlots.size());
    while (Position < n && !IsInput(Position)) ++Position;
    return Position;
}

// Gives one character for each slot, so the result always has the length of the mask.
String TCustomMaskEdit::BlankText() const {
    String Text;
    for (const TSlot& s : FSlots) Text += s.Kind == TSlotKind::Literal ? s.Literal : FBlank;
    return Text;
}

// ---------------------------------------------------------------------------------------------
// The texts

void TCustomMaskEdit::SetEditText(const String& Value) {
    if (!GetIsMasked()) {
        TCustomEdit::SetText(Value);
        return;
    }
    // Position by position; what a position does not take is left blank.
    String Text = BlankText();
    // With the mask "00/00" the value "1x/34" becomes "1_/34". Literals come from the blank text,
    // not from Value, and characters beyond the last slot are dropped.
    for (std::size_t i = 0; i < FSlots.size() && i < Value.size(); ++i)
        if (FSlots[i].Kind != TSlotKind::Literal && Takes(FSlots[i], Value[i])) Text[i] = Converted(FSlots[i], Value[i]);
    TCustomEdit::SetText(Text);
}

String TCustomMaskEdit::GetText() {
    if (!GetIsMasked()) return TCustomEdit::GetText();
    const String Edit = GetEditText();
    String Text;
    // An edit text of "1_/34" reads as "1 /34" with the literals saved and as "1 34" without. The
    // space holds the place of the blank, so the later characters return to their own positions
    // when the text is set again.
    for (std::size_t i = 0; i < FSlots.size() && i < Edit.size(); ++i) {
        if (FSlots[i].Kind == TSlotKind::Literal) {
            if (FSaveLiterals) Text += Edit[i];
        } else {
            Text += Edit[i] == FBlank ? ' ' : Edit[i];
        }
    }
    return Text;
}

void TCustomMaskEdit::SetText(const String& Value) {
    if (!GetIsMasked()) {
        TCustomEdit::SetText(Value);
        return;
    }
    if (FSaveLiterals) {  // the text holds the literals at their places
        SetEditText(Value);
        return;
    }
    // Only the typed characters: they fill the input positions in order.
    String Edit(FSlots.size(), ' ');
    std::size_t From = 0;
    for (std::size_t i = 0; i < FSlots.size(); ++i)
        if (FSlots[i].Kind != TSlotKind::Literal && From < Value.size()) Edit[i] = Value[From++];
    // Literal positions hold spaces here, which SetEditText ignores: for "00/00" the value "1234"
    // becomes "12 34" and is shown as "12/34".
    SetEditText(Edit);
}

// Stops at the first position that fails: a required one left blank, or a filled one whose
// character the slot does not take. Optional positions may stay blank.
void TCustomMaskEdit::ValidateEdit() {
    if (!GetIsMasked()) return;
    const String Edit = GetEditText();
    for (std::size_t i = 0; i < FSlots.size(); ++i) {
        const TSlot& s = FSlots[i];
        if (s.Kind == TSlotKind::Literal) continue;
        // A text shorter than the mask counts as blank in the positions it lacks.
        const char c = i < Edit.size() ? Edit[i] : FBlank;
        // A space counts as blank too, so it does not fill a required position even where the slot
        // takes any character.
        const bool Blank = c == FBlank || c == ' ';
        if ((Blank && s.Required) || (!Blank && !Takes(s, c))) {
            const auto At = static_cast<Integer>(i);
            // Puts the caret on the failing position before the exception leaves.
            Select(At, At);
            throw EDBEditError(String(rtl::SMaskEditErr), At);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Typing: every change overwrites positions through the edit's own replacement, so OnChange,
// undo and Modified behave as for any edit.

void TCustomMaskEdit::Overwrite(Integer Start, const String& Value, Integer Caret) {
    // Selects exactly as many characters as Value has, so the replacement keeps the length and
    // nothing behind it shifts.
    Select(Start, Start + static_cast<Integer>(Value.size()));
    ReplaceSelection(Value, false);
    Select(Caret, Caret);
}

// A text set past the mask (through the control's own Text or WM_SETTEXT) is fitted into the
// positions first, so typing never reaches beyond them.
void TCustomMaskEdit::FitText() {
    if (GetEditText().size() == FSlots.size()) return;
    // Both ends of the selection are read before the text is replaced, so they can be put back
    // afterwards.
    const Integer Anchor = GetSelStart(), Caret = Anchor + GetSelLength();
    SetEditText(GetEditText());
    Select(Anchor, Caret);  // the caret stays where the person put it
}

void TCustomMaskEdit::TypeChar(char C) {
    if (GetReadOnly()) return;
    FitText();
    const Integer Start = GetSelStart(), Length = GetSelLength();
    // A caret standing on a literal moves on to the next input position.
    const Integer At = NextInput(Start);
    if (At >= static_cast<Integer>(FSlots.size())) return;  // no position left to type into
    const TSlot& Slot = FSlots[static_cast<std::size_t>(At)];
    if (!Takes(Slot, C)) return;  // refused: the text and the caret stay
    // A selection is blanked, then the character takes the first input position of it.
    String Value = GetEditText().substr(static_cast<std::size_t>(Start), static_cast<std::size_t>(std::max(Length, At - Start + 1)));
    // The range runs from the caret to the typed position at least, so it can include literals;
    // those are written back unchanged.
    for (Integer i = 0; i < static_cast<Integer>(Value.size()); ++i)
        if (IsInput(Start + i)) Value[static_cast<std::size_t>(i)] = FBlank;
    // A position of the mask's own case wins; elsewhere the edit's CharCase applies.
    const char Typed = Slot.Case == TSlotCase::AsTyped ? TypedCase(C) : Converted(Slot, C);
    // With "00/00" showing "12/__" and the caret at 2, typing 3 gives At = 3. The range "/_"
    // becomes "/3" and the caret goes to 4.
    Value[static_cast<std::size_t>(At - Start)] = Typed;
    // The caret skips literals to the next input position, or stops right behind the typed
    // character when there is none.
    Overwrite(Start, Value, NextInput(At + 1) < static_cast<Integer>(FSlots.size()) ? NextInput(At + 1) : At + 1);
}

void TCustomMaskEdit::Erase(bool Backwards) {
    if (GetReadOnly()) return;
    FitText();
    Integer Start = GetSelStart(), Length = GetSelLength();
    if (Length == 0) {
        if (Backwards) {
            // Looks left past literals: in "12/34" with the caret at 3, Backspace skips the '/'
            // and blanks the 2, giving "1_/34" with the caret at 1.
            Start = GetSelStart() - 1;
            while (Start >= 0 && !IsInput(Start)) --Start;
            if (Start < 0) return;
        } else {
            // Delete takes the first input position at or after the caret and does nothing when
            // there is none.
            Start = NextInput(Start);
            if (Start >= static_cast<Integer>(FSlots.size())) return;
        }
        Length = 1;
    }
    String Value = GetEditText().substr(static_cast<std::size_t>(Start), static_cast<std::size_t>(Length));
    // Only input positions are blanked, so literals inside a selection survive.
    for (Integer i = 0; i < Length; ++i)
        if (IsInput(Start + i)) Value[static_cast<std::size_t>(i)] = FBlank;
    Overwrite(Start, Value, Start);
}

// Takes over the messages that would insert or remove characters and passes the rest to
// TCustomEdit. Other control characters, and Escape when nothing was modified, go to the base as
// well.
void TCustomMaskEdit::DefaultHandler(TMessage& Message) {
    if (GetIsMasked() && Message.Msg == WM_CHAR) {
        const char c = static_cast<char>(Message.WParam & 0xFF);
        if (c == VK_BACK) return Erase(true);
        if (static_cast<unsigned char>(c) >= 32) return TypeChar(c);
        if (c == 22 || c == 24) return;  // a paste or cut would shift positions: refused
    }
    // The Delete key produces no WM_CHAR, so it has to be caught as a key down.
    if (GetIsMasked() && Message.Msg == WM_KEYDOWN && Message.WParam == VK_DELETE) return Erase(false);
    if (GetIsMasked() && Message.Msg == WM_KEYDOWN && Message.WParam == VK_ESCAPE && GetModified()) {
        // Escape abandons the changes made since the edit took the focus, as the error says.
        SetEditText(FEnteredText);
        SetModified(false);
        SelectAll();
        return;
    }
    TCustomEdit::DefaultHandler(Message);
}

void TCustomMaskEdit::DoEnter() {
    // Saved before the inherited step, so Escape goes back to the text as it stood before anything
    // that step changes.
    FEnteredText = GetEditText();
    TCustomEdit::DoEnter();
}

void TCustomMaskEdit::DoExit() {
    // The inherited step comes first, so the check sees the text as that step leaves it. At design
    // time nothing is checked, and an incomplete text can stay.
    TCustomEdit::DoExit();
    if (!GetIsMasked() || GetComponentState().Contains(csDesigning)) return;
    try {
        ValidateEdit();
    } catch (const EDBEditError&) {
        // The person is sent back to mend the text the error names.
        if (CanFocus()) SetFocus();
        // Passed on after the focus is back, so the caller still learns that the exit failed.
        throw;
    }
}

// Registers only TMaskEdit, not its base TCustomMaskEdit; MaskFinalization undoes it.
void MaskInitialization() {
    RegisterClass(TMaskEdit::StaticClass());
}

void MaskFinalization() {
    UnRegisterClass(TMaskEdit::StaticClass());
}
