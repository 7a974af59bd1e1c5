// The streaming members of TComponent and the component operations of TStream.
#include <algorithm>
#include <cstring>

#include "platform/component.h"
#include "platform/filer.h"
#include "platform/streams.h"
#include "platform/typinfo.h"

namespace {

constexpr Integer StreamBufSize = 4096;
constexpr Word RcDataType = 10;
constexpr Word ResourceMemoryFlags = 0x1030;
// Counts bytes, without the terminator. A name of full length makes a header of 63 + 10 = 73
// bytes, which still fits the 79 that ReadResHeader reads at once; raising the limit means
// checking that buffer too.
constexpr std::size_t MaxResNameLength = 63;

// DesignInfo keeps a non-visual component's place on the form: Left in the low word, Top in the
// high word, each stored as its own property.
TComponent* ComponentOf(void* data) {
    // The pointer was stored as a TObject* in DefineProperties, so it has to come back through
    // TObject* first: TComponent has several bases, and a direct cast from void* would not adjust
    // the address.
    return static_cast<TComponent*>(static_cast<TObject*>(data));
}
void SetWord(TComponent* c, int shift, Integer value) {
    // The masks keep a value from spilling into the other word. With DesignInfo 0x00030002, shift
    // 16 and value 5 the result is 0x00050002.
    const auto info = static_cast<Cardinal>(c->GetDesignInfo());
    const Cardinal mask = Cardinal{0xFFFF} << shift;
    c->SetDesignInfo(static_cast<Integer>((info & ~mask) | ((static_cast<Cardinal>(value) & 0xFFFF) << shift)));
}
Integer GetWord(TComponent* c, int shift) {
    return static_cast<Integer>((static_cast<Cardinal>(c->GetDesignInfo()) >> shift) & 0xFFFF);
}
void ReadLeft(void* data, TReader* reader) { SetWord(ComponentOf(data), 0, reader->ReadInteger()); }
void ReadTop(void* data, TReader* reader) { SetWord(ComponentOf(data), 16, reader->ReadInteger()); }
void WriteLeft(void* data, TWriter* writer) { writer->WriteInteger(GetWord(ComponentOf(data), 0)); }
void WriteTop(void* data, TWriter* writer) { writer->WriteInteger(GetWord(ComponentOf(data), 16)); }

}  // namespace

void TComponent::ReadState(TReader* Reader) {
    Reader->ReadData(this);
}

void TComponent::WriteState(TWriter* Writer) {
    Writer->WriteData(this);
}

void TComponent::DefineProperties(TFiler* Filer) {
    // A control publishes Left and Top of its own; only the others keep them in DesignInfo.
    if (GetPropInfo(ClassType(), "Left") || GetPropInfo(ClassType(), "Top")) return;
    // Without a component as ancestor both words are compared with 0, so a component at 0, 0
    // stores neither property. With one, only the word that differs from the ancestor's is stored.
    Integer ancestorInfo = 0;
    if (TPersistent* a = Filer->GetAncestor(); a && a->InheritsFrom(TComponent::StaticClass()))
        ancestorInfo = static_cast<TComponent*>(a)->GetDesignInfo();
    void* self = static_cast<TObject*>(this);
    const auto info = static_cast<Cardinal>(FDesignInfo), ancestor = static_cast<Cardinal>(ancestorInfo);
    Filer->DefineProperty("Left", TReaderProc(&ReadLeft, self), TWriterProc(&WriteLeft, self),
                          (info & 0xFFFF) != (ancestor & 0xFFFF));
    Filer->DefineProperty("Top", TReaderProc(&ReadTop, self), TWriterProc(&WriteTop, self),
                          (info >> 16) != (ancestor >> 16));
}

// ---------------------------------------------------------------------------------------------
// TStream

TComponent* TStream::ReadComponent(TComponent* Instance) {
    TReader reader(this, StreamBufSize);
    return reader.ReadRootComponent(Instance);
}

TComponent* TStream::ReadComponentRes(TComponent* Instance) {
    ReadResHeader();
    return ReadComponent(Instance);
}

void TStream::WriteComponent(TComponent* Instance) {
    WriteDescendent(Instance, nullptr);
}

void TStream::WriteDescendent(TComponent* Instance, TComponent* Ancestor) {
    TWriter writer(this, StreamBufSize);
    writer.WriteDescendent(Instance, Ancestor);
    // The bytes must be in the stream before this returns: WriteDescendentRes takes the stream
    // position next to work out the size.
    writer.FlushBuffer();
}

void TStream::WriteComponentRes(const String& ResName, TComponent* Instance) {
    WriteDescendentRes(ResName, Instance, nullptr);
}

void TStream::WriteDescendentRes(const String& ResName, TComponent* Instance, TComponent* Ancestor) {
    Integer fixup = 0;
    WriteResourceHeader(ResName, fixup);
    WriteDescendent(Instance, Ancestor);
    FixupResourceHeader(fixup);
}

void TStream::WriteResourceHeader(const String& ResName, Integer& FixupInfo) {
    // The name ends at its first zero, because ReadResHeader finds the fields after the name by
    // looking for that terminator.
    String name = AnsiUpperCase(ResName.substr(0, ResName.find('\0')));
    if (name.size() > MaxResNameLength) {
        std::size_t cut = MaxResNameLength;
        while (cut > 0 && (static_cast<Byte>(name[cut]) & 0xC0) == 0x80) --cut;  // whole characters only
        name.resize(cut);
    }
    std::vector<Byte> header;
    header.reserve(name.size() + 16);
    header.push_back(0xFF);
    header.push_back(static_cast<Byte>(RcDataType));
    header.push_back(static_cast<Byte>(RcDataType >> 8));
    header.insert(header.end(), name.begin(), name.end());
    header.push_back(0);
    header.push_back(static_cast<Byte>(ResourceMemoryFlags));
    header.push_back(static_cast<Byte>(ResourceMemoryFlags >> 8));
    header.insert(header.end(), 4, 0);  // the size, patched by FixupResourceHeader
    WriteBuffer(header.data(), static_cast<Integer>(header.size()));
    // The position just past the size field serves twice in FixupResourceHeader: the field lies 4
    // bytes before it, and the data is counted from it.
    FixupInfo = GetPosition();
}

void TStream::FixupResourceHeader(Integer FixupInfo) {
    const Integer end = GetPosition();
    const Integer size = end - FixupInfo;
    if (FixupInfo < 4 || size < 0) throw EStreamError(String(rtl::SInvalidImage));
    Byte b[4];
    // Low byte first, whatever the byte order of the machine: a size of 300 is written as 2C 01 00
    // 00.
    for (int i = 0; i < 4; ++i) b[i] = static_cast<Byte>(static_cast<Cardinal>(size) >> (8 * i));
    SetPosition(FixupInfo - 4);
    WriteBuffer(b, 4);
    // Back to the end, so that whatever is written next follows the resource instead of
    // overwriting it.
    SetPosition(end);
}

void TStream::ReadResHeader() {
    Byte header[80] = {};
    const Integer start = GetPosition();
    // The name's length is not known yet, so this reads ahead as far as the buffer allows and
    // leaves its last byte zero.
    const Integer count = Read(header, sizeof header - 1);
    if (count < 3 || header[0] != 0xFF || (header[1] | (header[2] << 8)) != RcDataType) {
        SetPosition(start);
        throw EInvalidImage(String(rtl::SInvalidImage));
    }
    const auto* name = reinterpret_cast<const char*>(header + 3);
    // Ten bytes surround the name: 3 before it, then the terminator, 2 of flags and 4 of size. The
    // size itself is not looked at.
    const Integer length = static_cast<Integer>(strnlen(name, sizeof header - 4)) + 10;
    if (length > count) {
        SetPosition(start);
        throw EInvalidImage(String(rtl::SInvalidImage));
    }
    // Gives back what was read too far, so the component data comes next. For a name of 6
    // characters the header has 16 bytes; after reading 79 the stream moves back by 63.
    Seek(length - count, soCurrent);
}
