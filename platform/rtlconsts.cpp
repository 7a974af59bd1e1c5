/*
 * Fills message patterns and makes untrusted bytes fit to stand in them. Fmt copies a pattern in
 * one pass and puts arguments in by position, without looking for placeholders inside an argument.
 * MessageName passes a plain name path through and quotes all else byte by byte, while
 * PrintableText keeps valid UTF-8 and escapes stray bytes.
 */
#include "platform/rtlconsts.h"

String Fmt(std::string_view pattern, std::initializer_list<std::string_view> args) {
    String out;
    out.reserve(pattern.size() + 16);
    auto next = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size()) {
            const char k = pattern[i + 1];
            if (k == '%') {
                out += '%';
                ++i;
                continue;
            }
            // Both letters take the next argument as text. When the arguments run out the
            // placeholder stays in the output, and surplus arguments are ignored.
            if ((k == 's' || k == 'd') && next != args.end()) {
                out += *next++;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

namespace {

constexpr std::size_t MaxMessageName = 64;

bool IsIdentStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Identifiers joined by dots, each optionally indexed by a number in brackets.
bool IsNamePath(std::string_view s) {
    // Each round reads one identifier and its optional index: "Items[2].Name" passes, while "a.",
    // "a[]" and the empty string fail.
    std::size_t i = 0;
    for (;;) {
        if (i >= s.size() || !IsIdentStart(s[i])) return false;
        while (i < s.size() && (IsIdentStart(s[i]) || IsDigit(s[i]))) ++i;
        if (i < s.size() && s[i] == '[') {
            const std::size_t digits = ++i;
            while (i < s.size() && IsDigit(s[i])) ++i;
            if (i == digits || i >= s.size() || s[i] != ']') return false;
            ++i;
        }
        if (i == s.size()) return true;
        if (s[i++] != '.') return false;
    }
}

// The length of the valid UTF-8 sequence at s[i], or 0.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    const auto b = static_cast<Byte>(s[i]);
    std::size_t n = 0;
    Byte low = 0x80, high = 0xBF;  // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        // The narrowed second byte shuts out overlong forms (E0, F0), surrogates (ED) and values
        // above U+10FFFF (F4).
        if (b == 0xE0) low = 0xA0;
        if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    const auto b1 = static_cast<Byte>(s[i + 1]);
    if (b1 < low || b1 > high) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if ((static_cast<Byte>(s[i + k]) & 0xC0) != 0x80) return 0;
    return n;
}

}  // namespace

String MessageName(std::string_view Name) {
    if (IsNamePath(Name)) return String(Name);
    // Counts bytes of the input, not of the longer quoted output; a valid name path has already
    // been returned uncut.
    const bool cut = Name.size() > MaxMessageName;
    if (cut) Name = Name.substr(0, MaxMessageName);
    String out;
    bool quoted = false;
    for (const char c : Name) {
        const auto b = static_cast<Byte>(c);
        const bool printable = b >= ' ' && b < 0x7F;
        // A quote is written where printable and other bytes meet, so the bytes A, 0, B become
        // 'A'#0'B'.
        if (printable != quoted) {
            out += '\'';
            quoted = printable;
        }
        if (!printable)
            out += '#' + IntToStr(b);
        else
            out += c == '\'' ? String("''") : String(1, c);
    }
    if (quoted || out.empty()) out += out.empty() ? "''" : "'";
    if (cut) out += "...";
    return out;
}

String PrintableText(std::string_view Text) {
    String out;
    out.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size();) {
        const auto b = static_cast<Byte>(Text[i]);
        if (b >= ' ' && b < 0x7F) {
            out += Text[i++];
        } else if (const std::size_t n = b >= 0x80 ? Utf8Length(Text, i) : 0) {
            out.append(Text.substr(i, n));
            i += n;
        } else {
            out += '#' + IntToStr(b);
            // Steps one byte only, so a valid sequence right after a bad byte is still recognised.
            ++i;
        }
    }
    return out;
}
