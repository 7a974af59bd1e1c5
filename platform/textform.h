// The text form of the component stream, and the parser that reads it.
//
//   object Form1: TForm1          (inherited / inline instead of object; "Name: " may be left out;
//     Caption = 'It''s'#9'x'       a child position follows as " [n]")
//     Tag = 3
//     Ratio = 0.5                 floats; 1.5s Single, 15000c Currency (value times 10000), 2.5d date
//     Align = alTop               identifiers, True, False, nil, Null; references as Name or Owner.Name
//     Style = [fsBold, fsItalic]
//     Lines.Strings = (           lists, one value per line; an empty list is ()
//       'one'
//       'two')
//     Items = <                   collections
//       item
//         Caption = 'a'
//       end>
//     Data = {                    binary data in hex, 32 bytes per line
//       0A0B0C}
//     object Button1: TButton
//     end
//   end
//
// Two blanks indent each level. Strings are quoted with '' for a quote; characters outside the
// printable ASCII range are written #<code point> (the text is UTF-8, a string's bytes too; a
// byte that is not part of valid UTF-8 is written as #<byte>). A string longer than 64 characters
// starts on a line of its own and is split every 64 characters with " +" at the end of the line.
// Floats are written in the shortest form that reads back to the same value, and always with a
// fraction or an exponent so that they stay floats; NaN and infinities have no text form and
// raise EWriteError. Converting text to binary and back gives the text again.
#pragma once

#include "platform/filer.h"

// Token kinds; any other token is the character itself.
inline constexpr char toEOF = 0;
inline constexpr char toSymbol = 1;
inline constexpr char toString = 2;
inline constexpr char toInteger = 3;
inline constexpr char toFloat = 4;
inline constexpr char toWString = 5;  // never produced: strings are UTF-8

// Splits the text of a stream (from its position to its end) into tokens. Errors are
// EParserError "<message> on line <n>".
class TParser : public TObject {
    ZEL_CLASS(TParser, TObject)
public:
    explicit TParser(TStream* Stream);

    void CheckToken(char T);
    void CheckTokenSymbol(std::string_view S);
    [[noreturn]] void Error(std::string_view Message);
    [[noreturn]] void ErrorFmt(std::string_view Pattern, std::initializer_list<std::string_view> Args);
    // After a '{' token: the hex digits up to '}' into Stream, then the next token.
    void HexToBinary(TStream* Stream);
    char NextToken();
    Integer SourcePos() const noexcept { return static_cast<Integer>(FTokenStart); }
    // A symbol with the dotted parts that follow it without blanks ("Form2.Edit1").
    String TokenComponentIdent();
    double TokenFloat() const;
    Int64 TokenInt() const;
    // A string token's value; for other tokens their text (a number without its suffix).
    const String& TokenString() const noexcept { return FTokenString; }
    WideString TokenWideString() const { return Utf8ToWide(FTokenString); }
    bool TokenSymbolIs(std::string_view S) const;
    // The suffix of a float token: 's', 'c', 'd', or 0.
    char GetFloatType() const noexcept { return FFloatType; }
    Integer GetSourceLine() const noexcept { return FTokenLine; }
    char GetToken() const noexcept { return FToken; }

private:
    [[noreturn]] void ErrorAt(std::string_view Message, Integer Line);
    void SkipBlanks();
    void ReadStringToken();
    void ReadNumberToken();

    String FSource;
    std::size_t FPos = 0;
    Integer FLine = 1;
    std::size_t FTokenStart = 0;
    Integer FTokenLine = 1;
    char FToken = toEOF;
    char FFloatType = 0;
    String FTokenString;
};

// The component at the position of Input (binary) as text into Output, and back. Output is
// written only when the whole conversion succeeds. Malformed binary raises EReadError, malformed
// text EParserError, each saying where.
void ObjectBinaryToText(TStream* Input, TStream* Output);
void ObjectTextToBinary(TStream* Input, TStream* Output);

// A component tree as text and back in one call. Reading goes through the reader
// (TStream::ReadComponent, with Root as there), and its errors name the line of the text.
String WriteComponentToText(TComponent* Root);
TComponent* ReadComponentFromText(const String& Text, TComponent* Root);
// The same with a file; the file is written only when the text is complete.
void WriteComponentToTextFile(const String& FileName, TComponent* Root);
TComponent* ReadComponentFromTextFile(const String& FileName, TComponent* Root);
