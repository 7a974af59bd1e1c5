// The values of zel's commands: the text form's literal syntax, read into Variants and written
// back from them, so that what `get` prints is what `set` and `expect` accept.
//
//   'it''s'#9'x'   a string ('' for a quote, #n for a character code)
//   42  -7  $FF    integers; 1.5  2e-3  floats; True False; nil (0); Null; Unassigned
//   alTop          an enumeration value, where the member's type is known
//   [fsBold, fsItalic]   a set, where the member's type is known
//   Edit1          the name of an object: its address
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/system.h"
#include "platform/typinfo.h"

// Splits a command into its words and values. Positions are 0-based offsets into the text.
class TzelScanner {
public:
    explicit TzelScanner(std::string_view Text) : FText(Text) {}

    // The next character after blanks, or 0 at the end.
    char Peek();
    bool AtEnd() { return Peek() == 0; }
    // Consumes C when it comes next.
    bool Take(char C);
    // Consumes C or raises EConvertError saying what was expected.
    void Expect(char C, std::string_view What);
    // An identifier (a letter or underscore, then letters, digits, underscores).
    String Ident(std::string_view What);
    bool AtIdent();
    // The text from the next non-blank character to the end, which is consumed.
    std::string_view Rest();
    void ExpectEnd();
    std::size_t GetPosition() const noexcept { return FPos; }
    std::string_view GetText() const noexcept { return FText; }
    [[noreturn]] void Error(std::string_view Message) const;

private:
    friend class TzelLiterals;
    void SkipBlanks();
    std::string_view FText;
    std::size_t FPos = 0;
};

// Reads and writes values. Names of objects are resolved, and addresses named, by the callbacks
// of the session; sets are given to adapters by address, so their values are kept in library
// memory that lives as long as this object.
class TzelLiterals {
public:
    using TFindObject = std::function<TObject*(std::string_view Name)>;
    using TNameOf = std::function<String(TObject* Object)>;

    TzelLiterals(TFindObject FindObject, TNameOf NameOf);
    ~TzelLiterals();
    TzelLiterals(const TzelLiterals&) = delete;
    TzelLiterals& operator=(const TzelLiterals&) = delete;

    // One value. Type is the member's published type when it is known (enumeration names and
    // sets need it), else null; What names the member in messages. EConvertError for text that
    // is no value.
    Variant Parse(TzelScanner& Scanner, const TTypeInfo* Type, std::string_view What);
    // Values separated by commas up to Close (which is consumed); none when Close comes first.
    std::vector<Variant> ParseList(TzelScanner& Scanner, char Close, std::string_view What);

    // The literal for a value. With a known enumeration type an ordinal is written as its name,
    // with a set type the set behind the address as [a, b]; the address of an object that has a
    // name is written as that name.
    String Format(const Variant& Value, const TTypeInfo* Type = nullptr) const;

    // Values compared as `expect` compares them: sets by their elements, everything else by the
    // library's Variant equality.
    bool Same(const Variant& Expected, const Variant& Actual, const TTypeInfo* Type) const;

private:
    struct TSetBlock;
    Variant ParseIdent(const String& Text, const TTypeInfo* Type, std::string_view What);
    Variant ParseSet(TzelScanner& Scanner, const TTypeInfo* Type, std::string_view What);
    Variant ParseNumber(TzelScanner& Scanner);
    String ParseString(TzelScanner& Scanner);
    String FormatSet(const Variant& Value, const TTypeInfo* Type) const;
    // The bits of the set a Variant addresses, or false when it does not address one.
    bool ReadSet(const Variant& Value, const TTypeInfo* Type, std::vector<Byte>& Bits) const;

    TFindObject FFindObject;
    TNameOf FNameOf;
    std::vector<std::unique_ptr<TSetBlock>> FSets;
};

// A string as the text form writes it: quoted, '' for a quote, #n for control characters.
String zelQuoteString(std::string_view Value);
