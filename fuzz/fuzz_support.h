// What the fuzz targets share: how a broken invariant is reported, the input as text, the
// conversions between the two forms of a component stream, and the write-back check of a tree.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/filer.h"
#include "platform/streams.h"
#include "platform/textform.h"

namespace fuzz {

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

inline std::string_view Text(const std::uint8_t* Data, std::size_t Size) {
    return {reinterpret_cast<const char*>(Data), Size};
}

// A read error says where it happened and prints as one clean line.
inline void CheckReadError(const Exception& E) {
    const String& m = E.Message();
    if (m.find(" at offset ") == String::npos && m.find(" on line ") == String::npos) {
        std::fprintf(stderr, "%s\n", m.c_str());
        Fail("a read error without a position");
    }
    for (const char c : m)
        if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) {
            std::fprintf(stderr, "%s\n", m.c_str());
            Fail("a control character in a read error");
        }
}

inline std::vector<Byte> TextToBinary(const String& Text) {
    TStringStream in(Text);
    TMemoryStream out;
    ObjectTextToBinary(&in, &out);
    const auto* p = static_cast<const Byte*>(out.GetMemory());
    return {p, p + out.GetSize()};
}

inline String BinaryToText(const Byte* Data, std::size_t Size) {
    TMemoryStream in;
    in.WriteBuffer(Data, static_cast<Integer>(Size));
    in.SetPosition(0);
    TStringStream out;
    ObjectBinaryToText(&in, &out);
    return out.GetDataString();
}

// A tree that was read writes a text that reads back to a tree writing the same text. Inline
// components are left out: what they own and resolve depends on the frame class.
inline void CheckWriteBack(TComponent* Root) {
    for (Integer i = 0; i < Root->GetComponentCount(); ++i)
        if (Root->GetComponents(i)->GetComponentState().Contains(csInline)) return;
    String text;
    try {
        text = WriteComponentToText(Root);
    } catch (const EWriteError&) {
        return;  // a value the text form has no words for (NaN)
    }
    String again;
    try {
        TComponent* copy = ReadComponentFromText(text, nullptr);
        again = WriteComponentToText(copy);
        copy->Free();
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n%s\n", e.Message().c_str(), text.c_str());
        Fail("the text of a tree did not read back");
    }
    if (again != text) {
        std::fprintf(stderr, "%s\n---\n%s\n", text.c_str(), again.c_str());
        Fail("the text of a tree changed when read back");
    }
}

}  // namespace fuzz
