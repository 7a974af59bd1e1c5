/*
 * Packs a key and its modifiers into one Word, turns that Word into text and parses such text
 * back. Both text directions rest on one table of key names: formatting reads it by code, while
 * parsing uses an upper-cased reverse map built from it, so a name added to the table works both
 * ways. TryTextToShortCut does the parsing and TextToShortCut turns its failure into an exception,
 * which TShortCutList uses to reject bad lines before its base class changes anything.
 */
#include "platform/shortcuts.h"

#include <array>
#include <unordered_map>

#include "platform/rtlconsts.h"

namespace {

// The names of the keys a shortcut can use, by virtual-key code.
const std::array<String, 256>& KeyNames() {
    static const std::array<String, 256> names = [] {
        std::array<String, 256> n;
        const std::pair<Byte, const char*> special[] = {
            {0x08, "BkSp"},  {0x09, "Tab"},   {0x0D, "Enter"}, {0x1B, "Esc"},   {0x20, "Space"},
            {0x21, "PgUp"},  {0x22, "PgDn"},  {0x23, "End"},   {0x24, "Home"},  {0x25, "Left"},
            {0x26, "Up"},    {0x27, "Right"}, {0x28, "Down"},  {0x2D, "Ins"},   {0x2E, "Del"},
            {0x6A, "Num *"}, {0x6B, "Num +"}, {0x6D, "Num -"}, {0x6E, "Num ."}, {0x6F, "Num /"},
        };
        for (const auto& [key, name] : special) n[key] = name;
        for (int c = '0'; c <= '9'; ++c) n[static_cast<std::size_t>(c)] = String(1, static_cast<char>(c));
        for (int c = 'A'; c <= 'Z'; ++c) n[static_cast<std::size_t>(c)] = String(1, static_cast<char>(c));
        for (int k = 0; k < 10; ++k) n[static_cast<std::size_t>(0x60 + k)] = String("Num ").append(IntToStr(k));
        // F1 is 0x70, so k = 4 names code 0x74 "F5".
        for (int k = 0; k < 24; ++k) n[static_cast<std::size_t>(0x70 + k)] = String("F").append(IntToStr(k + 1));
        return n;
    }();
    return names;
}

// Key names, upper-cased, to their codes.
const std::unordered_map<String, Byte>& KeysByName() {
    static const std::unordered_map<String, Byte> keys = [] {
        std::unordered_map<String, Byte> k;
        const auto& names = KeyNames();
        // Codes without a name are skipped. If two codes shared a name, emplace would keep the
        // lower one.
        for (std::size_t code = 0; code < names.size(); ++code)
            if (!names[code].empty()) k.emplace(AnsiUpperCase(names[code]), static_cast<Byte>(code));
        return k;
    }();
    return keys;
}

struct TModifier {
    std::string_view Prefix;
    TShortCut Bit;
};
// ShortCutToText writes the prefixes in this order.
constexpr TModifier Modifiers[] = {{"Shift+", scShift}, {"Ctrl+", scCtrl}, {"Alt+", scAlt}};

}  // namespace

TShortCut ShortCut(Word Key, TShiftState Shift) noexcept {
    if (Key > 0xFF) return scNone;  // not a virtual-key code
    // The key fills the low byte and the modifiers are bits above it: Ctrl with 0x53 gives 0x4053.
    TShortCut result = Key;
    if (Shift.Contains(ssShift)) result |= scShift;
    if (Shift.Contains(ssCtrl)) result |= scCtrl;
    if (Shift.Contains(ssAlt)) result |= scAlt;
    return result;
}

void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift) noexcept {
    // 0x4053 gives Key 0x53 and a Shift holding ssCtrl alone; whatever Shift held before is
    // dropped.
    Key = ShortCut & 0xFF;
    Shift = {};
    if (ShortCut & scShift) Shift.Include(ssShift);
    if (ShortCut & scCtrl) Shift.Include(ssCtrl);
    if (ShortCut & scAlt) Shift.Include(ssAlt);
}

String ShortCutToText(TShortCut ShortCut) {
    const String& name = KeyNames()[ShortCut & 0xFF];
    // Code 0 has no name, so scNone ends here, and so do modifiers without a key.
    if (name.empty()) return {};
    String text;
    for (const TModifier& m : Modifiers)
        if (ShortCut & m.Bit) text += m.Prefix;
    return text + name;
}

bool TryTextToShortCut(const String& Text, TShortCut& Result) {
    std::string_view rest = Text;
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
    if (rest.empty()) {
        Result = scNone;
        return true;
    }
    TShortCut modifiers = 0;
    // One pass tries the prefixes in table order, so text in another order needs more passes.
    // "Alt+Shift+F5" loses "Alt+" in the first pass and "Shift+" in the second; the third finds
    // nothing and ends the loop, leaving "F5" and a result of 0xA074.
    for (bool found = true; found;) {
        found = false;
        for (const TModifier& m : Modifiers) {
            // "Num +" is a key, so a prefix counts only when a key name follows it.
            if (rest.size() > m.Prefix.size() && SameText(rest.substr(0, m.Prefix.size()), m.Prefix)) {
                modifiers |= m.Bit;
                rest.remove_prefix(m.Prefix.size());
                found = true;
            }
        }
    }
    const auto& keys = KeysByName();
    const auto it = keys.find(AnsiUpperCase(rest));
    // Result keeps its old value on failure. "Ctrl+" alone fails here, as its prefix was not
    // stripped and no key has that name.
    if (it == keys.end()) return false;
    Result = static_cast<TShortCut>(modifiers | it->second);
    return true;
}

TShortCut TextToShortCut(const String& Text) {
    TShortCut result = scNone;
    if (!TryTextToShortCut(Text, result)) throw EConvertError(Fmt(rtl::SInvalidShortCut, {Text}));
    return result;
}

TShiftState KeyDataToShiftState(Integer KeyData) noexcept {
    TShiftState shift = KeyboardShiftState ? KeyboardShiftState() : TShiftState();
    // The message's own Alt bit decides, whatever the keyboard state says.
    shift.Exclude(ssAlt);
    if (KeyData & 0x20000000) shift.Include(ssAlt);
    return shift;
}

// ---------------------------------------------------------------------------------------------
// TShortCutList

TShortCut TShortCutList::GetShortCuts(Integer Index) {
    return TextToShortCut(Get(Index));
}

Integer TShortCutList::IndexOfShortCut(TShortCut ShortCut) {
    // An empty line parses as scNone, so without this test scNone would find it.
    if (ShortCut == scNone) return -1;
    for (Integer i = 0; i < GetCount(); ++i)
        if (GetShortCuts(i) == ShortCut) return i;
    return -1;
}

void TShortCutList::InsertItem(Integer Index, const String& S, TObject* AObject) {
    // Called for its exception; the parsed value is dropped.
    TextToShortCut(S);
    inherited::InsertItem(Index, S, AObject);
}

void TShortCutList::Put(Integer Index, const String& S) {
    TextToShortCut(S);
    inherited::Put(Index, S);
}

void TShortCutList::AssignLines(const std::vector<String>& Lines) {
    for (const String& line : Lines) TextToShortCut(line);
    inherited::AssignLines(Lines);
}

void TShortCutList::CheckLines(TStrings* Strings) {
    // A null Strings ends the loop at once.
    for (Integer i = 0; Strings && i < Strings->GetCount(); ++i) TextToShortCut(Strings->GetStrings(i));
}

void TShortCutList::Assign(TPersistent* Source) {
    // A source that is not a TStrings goes to the base class without this check.
    if (auto* strings = dynamic_cast<TStrings*>(Source)) CheckLines(strings);
    inherited::Assign(Source);
}

void TShortCutList::AddStrings(TStrings* Strings) {
    CheckLines(Strings);
    inherited::AddStrings(Strings);
}
