/*
 * Gives one stream interface to file handles, growable memory, strings and registered resource
 * bytes. The base class builds exact transfers, copying, position and size out of Read, Write and
 * Seek, so a derived stream mainly has to get those right. Memory streams share a pointer, size
 * and position, and their growth goes through a single reallocation routine that leaves the old
 * block intact on failure. Resource streams look up a table guarded by a mutex and work on a
 * private copy of the bytes. Positions and sizes are 32-bit, so sums are made in 64 bits and
 * checked before they are narrowed.
 */
#include "platform/streams.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

// Messages of the streams not yet among the library's constants.

constexpr Integer MaxStreamSize = INT32_MAX;
constexpr Integer CopyBufferSize = 0xF000;
// Must stay a power of two, because Realloc rounds with a bit mask made from it.
constexpr Int64 MemoryDelta = 0x2000;  // memory streams allocate in steps of 8 KB

String Str(Int64 value) { return IntToStr(value); }

// The origin indexes the names, so their order has to follow the enum's values and callers must
// have run CheckOrigin first.
[[noreturn]] void ThrowSeekOutOfRange(Integer Offset, TSeekOrigin Origin) {
    static constexpr const char* names[] = {"the beginning", "the current position", "the end"};
    throw EStreamError(Fmt(rtl::SSeekOutOfRange, {Str(Offset), names[Origin]}));
}

void CheckOrigin(TSeekOrigin Origin) {
    if (Origin != soBeginning && Origin != soCurrent && Origin != soEnd)
        throw EStreamError(Fmt(rtl::SInvalidSeekOrigin, {Str(static_cast<Word>(Origin))}));
}

// The target of a seek in a stream that knows its position and size.
Integer SeekTarget(Integer Position, Integer Size, Integer Offset, TSeekOrigin Origin) {
    CheckOrigin(Origin);
    // The sum is made in 64 bits so that it cannot wrap: position 2147483647 plus offset 1 gives
    // 2147483648, which the next check refuses.
    const Int64 base = Origin == soBeginning ? 0 : Origin == soCurrent ? Position : Size;
    const Int64 target = base + Offset;
    // A target past the end of the data is allowed. A later Read there returns 0, and a later
    // Write fills the gap with zeros.
    if (target < 0 || target > MaxStreamSize) ThrowSeekOutOfRange(Offset, Origin);
    return static_cast<Integer>(target);
}

// The end of a write of Count bytes at Position, which must stay within the 32-bit range.
Integer WriteEnd(Integer Position, Integer Count) {
    const Int64 end = static_cast<Int64>(Position) + Count;
    if (end > MaxStreamSize) throw EStreamError(Fmt(rtl::SStreamSizeLimit, {Str(MaxStreamSize)}));
    return static_cast<Integer>(end);
}

void CheckSize(Integer NewSize) {
    if (NewSize < 0) throw EStreamError(Fmt(rtl::SStreamSizeError, {Str(NewSize)}));
}

void CheckStream(const TStream* Stream, const char* Operation) {
    if (!Stream) throw EStreamError(Fmt(rtl::SNilStream, {Operation}));
}

// Whether p points into [start, start + size): a buffer that a write must re-find after the
// memory it comes from has moved.
bool Inside(const void* p, const void* start, std::size_t size) {
    // Addresses are compared as integers because p may belong to an unrelated block. With a >= s
    // tested first, the unsigned difference cannot wrap, and the address just past the block
    // counts as outside.
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    const auto s = reinterpret_cast<std::uintptr_t>(start);
    return start && a >= s && a - s < size;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TStream

// Read and Write may move less than asked while more is to come (a pipe); only a transfer that
// moves nothing ends the loop early.
void TStream::ReadBuffer(void* Buffer, Integer Count) {
    auto* p = static_cast<Byte*>(Buffer);
    Integer done = 0;
    while (done < Count) {
        const Integer n = Read(p + done, Count - done);
        // Zero and negative results both end the loop; the count check below then turns the
        // shortfall into an exception, with the bytes already read left in Buffer.
        if (n <= 0) break;
        done += n;
    }
    if (done != Count) throw EReadError(String(rtl::SReadError));
}

void TStream::WriteBuffer(const void* Buffer, Integer Count) {
    const auto* p = static_cast<const Byte*>(Buffer);
    Integer done = 0;
    while (done < Count) {
        const Integer n = Write(p + done, Count - done);
        if (n <= 0) break;
        done += n;
    }
    if (done != Count) throw EWriteError(String(rtl::SWriteError));
}

// A Count of 0 means the whole source from its start, a negative one copies nothing, and a
// positive one copies from the source's current position. If either side falls short, the
// exception leaves both streams where the transfer stopped.
Integer TStream::CopyFrom(TStream* Source, Integer Count) {
    CheckStream(Source, "CopyFrom");
    if (Count < 0) return 0;
    if (Count == 0) {
        Source->SetPosition(0);
        // A source that cannot tell its size reports a negative one, which becomes an empty copy
        // here.
        Count = std::max<Integer>(Source->GetSize(), 0);
    }
    const Integer total = Count;
    // No larger than the copy needs: 100000 bytes go through a buffer of 61440 in two rounds,
    // 61440 and then 38560.
    std::vector<Byte> buffer(static_cast<std::size_t>(std::min(Count, CopyBufferSize)));
    while (Count > 0) {
        const Integer n = std::min(Count, CopyBufferSize);
        Source->ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        Count -= n;
    }
    return total;
}

Integer TStream::GetPosition() { return Seek(0, soCurrent); }

void TStream::SetPosition(Integer Pos) { Seek(Pos, soBeginning); }

// Finds the size by seeking to the end and back, so the caller's position is the same afterwards.
Integer TStream::GetSize() {
    const Integer position = Seek(0, soCurrent);
    if (position < 0) return position;  // not seekable: no size to tell
    const Integer size = Seek(0, soEnd);
    Seek(position, soBeginning);
    return size;
}

// Resizing is optional for a stream: one that does not override this ignores the request without
// an error.
void TStream::SetSize(Integer) {}

// ---------------------------------------------------------------------------------------------
// THandleStream

THandleStream::THandleStream(Integer AHandle) : FHandle(AHandle) {}

// A failed read comes back as 0, not as a negative count, so ReadBuffer sees it as a transfer that
// moved nothing and raises its error.
Integer THandleStream::Read(void* Buffer, Integer Count) {
    if (Count <= 0) return 0;
    return std::max(FileRead(FHandle, Buffer, static_cast<Cardinal>(Count)), 0);
}

Integer THandleStream::Write(const void* Buffer, Integer Count) {
    if (Count <= 0) return 0;
    return std::max(FileWrite(FHandle, Buffer, static_cast<Cardinal>(Count)), 0);
}

// Returns -1 when the handle cannot seek, which GetSize passes on to its caller. An offset out of
// range throws instead.
Integer THandleStream::Seek(Integer Offset, TSeekOrigin Origin) {
    CheckOrigin(Origin);
    const Int64 position = FileSeek(FHandle, static_cast<Int64>(Offset), static_cast<Integer>(Origin));
    if (position < 0) {
        if (errno == EINVAL) ThrowSeekOutOfRange(Offset, Origin);  // before the start
        return -1;
    }
    // For example, from 2147483000 a step of 1000 lands on 2147484000, over the limit of
    // 2147483647; subtracting the offset again gives back 2147483000.
    if (position > MaxStreamSize) {
        // Past what 32-bit positions address. From the current position the old one is known
        // and restored; from the end of a file over 2 GB it is not.
        if (Origin == soCurrent) FileSeek(FHandle, position - Offset, 0);
        ThrowSeekOutOfRange(Offset, Origin);
    }
    return static_cast<Integer>(position);
}

void THandleStream::SetSize(Integer NewSize) {
    CheckSize(NewSize);
    const Integer position = Seek(0, soCurrent);
    if (::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0) {
        // Saved at once, since building the message makes further calls that could overwrite
        // errno.
        const int error = errno;
        throw EOSError(Fmt(rtl::SSetSizeError, {Str(FHandle), Str(NewSize), SysErrorMessage(error)}));
    }
    // Truncating does not move the handle's position, so one left beyond the new end is pulled
    // back to it.
    if (position > NewSize) Seek(NewSize, soBeginning);
}

// ---------------------------------------------------------------------------------------------
// TFileStream

TFileStream::TFileStream(const String& FileName, Word Mode) : THandleStream(-1), FFileName(FileName) {
    // All the bits of fmCreate must be set; a mode that shares only some of them opens an existing
    // file.
    if ((Mode & fmCreate) == fmCreate) {
        FHandle = FileCreate(FileName, Mode & 0x00F0);
        if (FHandle < 0) {
            const int error = errno;
            throw EFCreateError(Fmt(rtl::SFCreateError, {FileName, SysErrorMessage(error)}));
        }
    } else {
        FHandle = FileOpen(FileName, Mode);
        if (FHandle < 0) {
            const int error = errno;
            throw EFOpenError(Fmt(rtl::SFOpenError, {FileName, SysErrorMessage(error)}));
        }
    }
}

TFileStream::~TFileStream() {
    if (FHandle >= 0) FileClose(FHandle);
}

// ---------------------------------------------------------------------------------------------
// TCustomMemoryStream

void TCustomMemoryStream::SetPointer(void* Ptr, Integer Size) { SetPointer(Ptr, Size, Size); }

// Size is the part in use and Allocated the whole block. FBlock is reset only when the address or
// the allocation changes, so a write that fits the capacity just updates the size. The allocation
// is compared as well because a block can be resized without moving.
void TCustomMemoryStream::SetPointer(void* Ptr, Integer Size, Integer Allocated) {
    const bool moved = Ptr != FMemory || Allocated != FRegistered;
    FMemory = Ptr;
    FSize = Size;
    if (moved) {
        FBlock.Reset(Ptr, static_cast<std::size_t>(Allocated));
        FRegistered = Allocated;
    }
}

Integer TCustomMemoryStream::Read(void* Buffer, Integer Count) {
    // Seek may have put the position past the end, where the subtraction below would give a
    // negative count.
    if (Count <= 0 || FPosition >= FSize) return 0;
    const Integer n = std::min(FSize - FPosition, Count);
    std::memcpy(Buffer, static_cast<const Byte*>(FMemory) + FPosition, static_cast<std::size_t>(n));
    FPosition += n;
    return n;
}

Integer TCustomMemoryStream::Seek(Integer Offset, TSeekOrigin Origin) {
    FPosition = SeekTarget(FPosition, FSize, Offset, Origin);
    return FPosition;
}

// Writes the whole content whatever the current position is, and does not move it.
void TCustomMemoryStream::SaveToStream(TStream* Stream) {
    CheckStream(Stream, "SaveToStream");
    if (FSize != 0) Stream->WriteBuffer(FMemory, FSize);
}

void TCustomMemoryStream::SaveToFile(const String& FileName) {
    TFileStream file(FileName, fmCreate);
    SaveToStream(&file);
}

// ---------------------------------------------------------------------------------------------
// TMemoryStream

TMemoryStream::~TMemoryStream() {
    // The block belongs to this class, so it is freed here, and the pointer is then cleared before
    // the base destructor runs.
    std::free(GetMemory());
    SetPointer(nullptr, 0, 0);
}

void TMemoryStream::Clear() {
    // A size of zero makes Realloc free the block, so no capacity is kept for reuse.
    SetSize(0);
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
    CheckStream(Stream, "LoadFromStream");
    Stream->SetPosition(0);
    const Integer count = Stream->GetSize();
    if (count < 0) throw EReadError(String(rtl::SReadError));
    // Read aside first, so that a short source leaves this stream as it was.
    std::vector<Byte> data(static_cast<std::size_t>(count));
    Stream->ReadBuffer(data.data(), count);
    // Sets the size but does not rewind: the position stays unless it lies past the new end.
    SetSize(count);
    if (count != 0) std::memcpy(GetMemory(), data.data(), data.size());
}

void TMemoryStream::LoadFromFile(const String& FileName) {
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&file);
}

// Takes the wanted capacity and hands back the one really allocated. It does not update FCapacity
// or the stored pointer, so the caller must store both, or the stream would keep the address of a
// block that has been freed or moved.
void* TMemoryStream::Realloc(Integer& NewCapacity) {
    if (NewCapacity > 0) {
        // Rounds up to a multiple of 8192: 1 becomes 8192, 8192 stays, and 8193 becomes 16384.
        const Int64 rounded = (static_cast<Int64>(NewCapacity) + MemoryDelta - 1) & ~(MemoryDelta - 1);
        // Close to the limit the rounded value no longer fits: 2147483647 would become 2147483648,
        // so the exact request is kept.
        if (rounded <= MaxStreamSize) NewCapacity = static_cast<Integer>(rounded);
    }
    if (NewCapacity == FCapacity) return GetMemory();
    if (NewCapacity <= 0) {
        std::free(GetMemory());
        NewCapacity = 0;
        return nullptr;
    }
    void* memory = std::realloc(GetMemory(), static_cast<std::size_t>(NewCapacity));
    // A failed realloc leaves the old block valid, and the stream still points to it.
    if (!memory) throw EStreamError(String(rtl::SMemoryStreamError));
    return memory;
}

void TMemoryStream::SetCapacity(Integer NewCapacity) {
    const Integer size = TCustomMemoryStream::GetSize();
    // A capacity below the size would cut off content, so it is refused before anything is
    // touched.
    if (NewCapacity < size) throw EStreamError(Fmt(rtl::SMemoryCapacityError, {Str(NewCapacity), Str(size)}));
    void* memory = Realloc(NewCapacity);
    FCapacity = NewCapacity;
    SetPointer(memory, size, FCapacity);
}

void TMemoryStream::SetSize(Integer NewSize) {
    CheckSize(NewSize);
    const Integer old = TCustomMemoryStream::GetSize();
    Integer capacity = NewSize;
    void* memory = Realloc(capacity);  // nothing has changed if this fails
    FCapacity = capacity;
    // Clears bytes left from a longer past as well as new memory. Going from size 100 to 40 and
    // then to 80 stays within one block of 8192, and bytes 40 to 79 would otherwise show their old
    // values.
    if (NewSize > old) std::memset(static_cast<Byte*>(memory) + old, 0, static_cast<std::size_t>(NewSize - old));
    SetPointer(memory, NewSize, FCapacity);
    if (FPosition > NewSize) FPosition = NewSize;
}

Integer TMemoryStream::Write(const void* Buffer, Integer Count) {
    if (Count <= 0) return 0;
    const Integer end = WriteEnd(FPosition, Count);
    const Integer size = TCustomMemoryStream::GetSize();
    auto* memory = static_cast<Byte*>(GetMemory());
    if (end > size) {
        if (end > FCapacity) {
            // Grow by half again, so that a stream written piece by piece reallocates rarely.
            const bool own = Inside(Buffer, memory, static_cast<std::size_t>(FCapacity));
            // Kept as an offset because the old address is no longer valid once the block has
            // moved.
            const std::ptrdiff_t offset = own ? static_cast<const Byte*>(Buffer) - memory : 0;
            // With a capacity of 8192 and an end of 8200, half again is 12288, which Realloc
            // rounds to 16384. An end beyond half again is used as it is.
            SetCapacity(static_cast<Integer>(
                std::min<Int64>(std::max<Int64>(end, static_cast<Int64>(FCapacity) * 3 / 2), MaxStreamSize)));
            memory = static_cast<Byte*>(GetMemory());
            if (own) Buffer = memory + offset;
        }
        // The position was moved past the end before this write, so the gap gets zeros, not
        // whatever the block held.
        if (FPosition > size) std::memset(memory + size, 0, static_cast<std::size_t>(FPosition - size));
        SetPointer(memory, end, FCapacity);
    }
    // The source may overlap the target when it lies in this same stream, which memcpy does not
    // allow.
    std::memmove(memory + FPosition, Buffer, static_cast<std::size_t>(Count));
    FPosition = end;
    return Count;
}

// ---------------------------------------------------------------------------------------------
// TStringStream

TStringStream::TStringStream(const String& AString) : FDataString(AString) {}

Integer TStringStream::Read(void* Buffer, Integer Count) {
    const Integer size = GetSize();
    if (Count <= 0 || FPosition >= size) return 0;
    const Integer n = std::min(size - FPosition, Count);
    std::memcpy(Buffer, FDataString.data() + FPosition, static_cast<std::size_t>(n));
    FPosition += n;
    return n;
}

Integer TStringStream::Write(const void* Buffer, Integer Count) {
    if (Count <= 0) return 0;
    const Integer end = WriteEnd(FPosition, Count);
    if (end > GetSize()) {
        // Growing may move the string, and the bytes may come from it (WriteString(DataString)).
        const bool own = Inside(Buffer, FDataString.data(), FDataString.size());
        const std::ptrdiff_t offset = own ? static_cast<const char*>(Buffer) - FDataString.data() : 0;
        // Also fills any gap between the old end and the position with zeros.
        FDataString.resize(static_cast<std::size_t>(end), '\0');
        if (own) Buffer = FDataString.data() + offset;
    }
    std::memmove(FDataString.data() + FPosition, Buffer, static_cast<std::size_t>(Count));
    FPosition = end;
    return Count;
}

Integer TStringStream::Seek(Integer Offset, TSeekOrigin Origin) {
    FPosition = SeekTarget(FPosition, GetSize(), Offset, Origin);
    return FPosition;
}

void TStringStream::SetSize(Integer NewSize) {
    CheckSize(NewSize);
    FDataString.resize(static_cast<std::size_t>(NewSize), '\0');
    if (FPosition > NewSize) FPosition = NewSize;
}

// Returns fewer characters than asked near the end, and an empty string at or past it, without an
// error.
String TStringStream::ReadString(Integer Count) {
    const Integer size = GetSize();
    if (Count <= 0 || FPosition >= size) return String();
    const Integer n = std::min(size - FPosition, Count);
    String result = FDataString.substr(static_cast<std::size_t>(FPosition), static_cast<std::size_t>(n));
    FPosition += n;
    return result;
}

void TStringStream::WriteString(const String& AString) {
    // The length is limited before the cast, so that it cannot turn into a negative Count.
    Write(AString.data(), static_cast<Integer>(std::min<std::size_t>(AString.size(), MaxStreamSize)));
}

// ---------------------------------------------------------------------------------------------
// The resource table

// The classic load address of a main module; any fixed non-zero value would do.
HINSTANCE HInstance = 0x00400000;

namespace {

struct TResourceTable {
    std::mutex Lock;
    // Per instance, by the folded type and name.
    std::unordered_map<HINSTANCE, std::unordered_map<String, std::vector<Byte>>> Modules;

    // Called with the lock held.
    const std::vector<Byte>* Find(HINSTANCE instance, const String& key) const {
        auto module = Modules.find(instance);
        if (module == Modules.end()) return nullptr;
        auto entry = module->second.find(key);
        // The pointer leads into the table itself, so it must not be used after the lock is
        // released.
        return entry == module->second.end() ? nullptr : &entry->second;
    }
};

TResourceTable& Resources() {
    // Built on first use, so a registration made while other static objects are being initialised
    // finds it ready.
    static TResourceTable table;
    return table;
}

// The type's length first, so that no type and name pair reads like another.
String ResourceKey(const String& Name, const String& Type) {
    const String type = AnsiLowerCase(Type);
    // Type RCDATA with name Logo gives 6:rcdatalogo. Without the length, type ab with name c and
    // type a with name bc would both read abc.
    return IntToStr(static_cast<Int64>(type.size())) + ':' + type + AnsiLowerCase(Name);
}

String ResourceIDName(Integer ResID) { return String("#").append(IntToStr(ResID)); }

}  // namespace

// The key and the copy are made before the lock is taken, which keeps it short. Registering the
// same type and name again for an instance replaces the earlier bytes.
void RegisterResource(HINSTANCE Instance, const String& Name, const String& Type, std::span<const Byte> Data) {
    String key = ResourceKey(Name, Type);
    std::vector<Byte> data(Data.begin(), Data.end());
    auto& table = Resources();
    std::lock_guard guard(table.Lock);
    table.Modules[Instance][std::move(key)] = std::move(data);
}

void UnregisterResources(HINSTANCE Instance) {
    auto& table = Resources();
    std::lock_guard guard(table.Lock);
    table.Modules.erase(Instance);
}

// Data is left alone when nothing is found. Otherwise it views the table's own bytes, and stays
// valid only until that entry is replaced or its instance unregistered.
bool FindResourceData(HINSTANCE Instance, const String& Name, const String& Type, std::span<const Byte>& Data) {
    const String key = ResourceKey(Name, Type);
    auto& table = Resources();
    std::lock_guard guard(table.Lock);
    const std::vector<Byte>* data = table.Find(Instance, key);
    if (data) Data = *data;
    return data != nullptr;
}

// ---------------------------------------------------------------------------------------------
// TResourceStream

TResourceStream::TResourceStream(HINSTANCE Instance, const String& ResName, const String& ResType) {
    const String key = ResourceKey(ResName, ResType);
    bool found = false;
    {
        // Copied under the lock: the entry may be replaced as soon as it is released.
        auto& table = Resources();
        std::lock_guard guard(table.Lock);
        if (const std::vector<Byte>* data = table.Find(Instance, key)) {
            FData = *data;
            found = true;
        }
    }
    if (!found) throw EResNotFound(Fmt(rtl::SResNotFound, {ResName}));
    // The stream reads straight from FData, so that vector must not be resized or reassigned while
    // the stream is in use.
    SetPointer(FData.data(), static_cast<Integer>(FData.size()));
}

TResourceStream::TResourceStream(HINSTANCE Instance, Integer ResID, const String& ResType)
    : TResourceStream(Instance, ResourceIDName(ResID), ResType) {}

TResourceStream::~TResourceStream() {
    SetPointer(nullptr, 0);  // the copy goes with this object, before the base lets go of it
}

// The caller owns the new stream and has to delete it.
TResourceStream* TResourceStream::CreateFromID(HINSTANCE Instance, Integer ResID, const String& ResType) {
    return new TResourceStream(Instance, ResID, ResType);
}

// Resource streams are read-only: writing and resizing both throw, even for a count of zero or an
// unchanged size.
Integer TResourceStream::Write(const void*, Integer) {
    throw EStreamError(String(rtl::SCantWriteResourceStreamError));
}

void TResourceStream::SetSize(Integer) {
    throw EStreamError(String(rtl::SCantWriteResourceStreamError));
}
