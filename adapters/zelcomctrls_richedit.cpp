/*
 * Binds the rich edit family's names to the platform classes and adapts the few calls whose own
 * signature does not suit the binding. Most names go straight to a member accessor. The two stream
 * conversions and the format registration go through small free functions, whose first parameter
 * takes the place of the object the call is made on. Each forwards its remaining arguments in the
 * same order, so the parameter lists here have to keep in step with the descriptors.
 */
#include "adapters/zelcomctrls_richedit.h"

namespace {

// The buffer is an address, not a character pointer (which would have to hold a zero-terminated
// text already): the conversion checks BufSize bytes of library memory there before it reads or
// writes, and never goes past them.
Integer ConvertRead(TConversion& C, TStream* Stream, void* Buffer, Integer BufSize) {
    // The cast only changes the pointer's type, not the address, and checks nothing. The result is
    // passed back as it comes, so a caller has to use the returned value and not assume that
    // BufSize bytes were handled.
    return C.ConvertReadStream(Stream, static_cast<char*>(Buffer), BufSize);
}
// Takes the same void* as the reading side, for the same reason: the bytes to write need not end
// in a zero, so their number comes from BufSize alone.
Integer ConvertWrite(TConversion& C, TStream* Stream, void* Buffer, Integer BufSize) {
    return C.ConvertWriteStream(Stream, static_cast<char*>(Buffer), BufSize);
}

// A class-wide registration, reached through any rich edit.
void RegisterFormat(TCustomRichEdit&, const String& AExtension, TClass AConversionClass) {
    // The rich edit in the first parameter is left unnamed and unused, since the registration is a
    // static function of the class. Calling it on one rich edit is therefore no different from
    // calling it on another. The second argument is a class reference, not a conversion object, so
    // no instance changes hands.
    TCustomRichEdit::RegisterConversionFormat(AExtension, AConversionClass);
}

}  // namespace

void TTextAttributesClassInfo::Members(TzelMembers<TTextAttributesClassInfo, TTextAttributes>& m) {
    m.Property<&TTextAttributes::GetCharset, &TTextAttributes::SetCharset>("Charset");
    m.Property<&TTextAttributes::GetColor, &TTextAttributes::SetColor>("Color");
    // Bound with a getter alone, which matches the r in the descriptor. The other eight properties
    // have a setter too.
    m.Property<&TTextAttributes::GetConsistentAttributes>("ConsistentAttributes");
    m.Property<&TTextAttributes::GetName, &TTextAttributes::SetName>("Name");
    m.Property<&TTextAttributes::GetPitch, &TTextAttributes::SetPitch>("Pitch");
    m.Property<&TTextAttributes::GetProtected, &TTextAttributes::SetProtected>("Protected");
    m.Property<&TTextAttributes::GetSize, &TTextAttributes::SetSize>("Size");
    m.Property<&TTextAttributes::GetStyle, &TTextAttributes::SetStyle>("Style");
    m.Property<&TTextAttributes::GetHeight, &TTextAttributes::SetHeight>("Height");
}

void TParaAttributesClassInfo::Members(TzelMembers<TParaAttributesClassInfo, TParaAttributes>& m) {
    m.Property<&TParaAttributes::GetAlignment, &TParaAttributes::SetAlignment>("Alignment");
    m.Property<&TParaAttributes::GetFirstIndent, &TParaAttributes::SetFirstIndent>("FirstIndent");
    m.Property<&TParaAttributes::GetLeftIndent, &TParaAttributes::SetLeftIndent>("LeftIndent");
    m.Property<&TParaAttributes::GetNumbering, &TParaAttributes::SetNumbering>("Numbering");
    m.Property<&TParaAttributes::GetRightIndent, &TParaAttributes::SetRightIndent>("RightIndent");
    // Tab is indexed in the descriptor, as Tab[Index], yet the call looks like that of a plain
    // property. The index is not named here and has to come from the accessors' own parameters.
    m.Property<&TParaAttributes::GetTab, &TParaAttributes::SetTab>("Tab");
    m.Property<&TParaAttributes::GetTabCount, &TParaAttributes::SetTabCount>("TabCount");
}

// Both names lead to the wrappers above and not to the member functions. Binding the members
// directly would bring back the character pointer parameter.
void TConversionClassInfo::Members(TzelMembers<TConversionClassInfo, TConversion>& m) {
    m.Method<&ConvertRead>("ConvertReadStream");
    m.Method<&ConvertWrite>("ConvertWriteStream");
}

void TCustomRichEditClassInfo::Members(TzelMembers<TCustomRichEditClassInfo, TCustomRichEdit>& m) {
    m.Property<&TCustomRichEdit::GetHideSelection, &TCustomRichEdit::SetHideSelection>("HideSelection");
    m.Property<&TCustomRichEdit::GetHideScrollBars, &TCustomRichEdit::SetHideScrollBars>("HideScrollBars");
    m.Property<&TCustomRichEdit::GetLines, &TCustomRichEdit::SetLines>("Lines");
    m.Property<&TCustomRichEdit::GetPlainText, &TCustomRichEdit::SetPlainText>("PlainText");
    m.Property<&TCustomRichEdit::GetDefaultConverter, &TCustomRichEdit::SetDefaultConverter>("DefaultConverter");
    m.Property<&TCustomRichEdit::GetDefAttributes, &TCustomRichEdit::SetDefAttributes>("DefAttributes");
    m.Property<&TCustomRichEdit::GetSelAttributes, &TCustomRichEdit::SetSelAttributes>("SelAttributes");
    m.Property<&TCustomRichEdit::GetPageRect, &TCustomRichEdit::SetPageRect>("PageRect");
    // The paragraph object can be fetched but not replaced; its single settings are changed
    // through the properties of TParaAttributes.
    m.Property<&TCustomRichEdit::GetParagraph>("Paragraph");

    m.Method<&TCustomRichEdit::FindText>("FindText");
    m.Method<&TCustomRichEdit::Print>("Print");
    // The bound name differs from the wrapper's: callers see RegisterConversionFormat, as the
    // descriptor spells it.
    m.Method<&RegisterFormat>("RegisterConversionFormat");

    m.Event<&TCustomRichEdit::GetOnSaveClipboard, &TCustomRichEdit::SetOnSaveClipboard>("OnSaveClipboard");
    m.Event<&TCustomRichEdit::GetOnSelectionChange, &TCustomRichEdit::SetOnSelectionChange>("OnSelectionChange");
    m.Event<&TCustomRichEdit::GetOnProtectChange, &TCustomRichEdit::SetOnProtectChange>("OnProtectChange");
    m.Event<&TCustomRichEdit::GetOnResizeRequest, &TCustomRichEdit::SetOnResizeRequest>("OnResizeRequest");
}
