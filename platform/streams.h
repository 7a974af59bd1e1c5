// Streams: the abstract TStream and its descendants over handles, files, memory, strings and
// the process-wide resource table.
#pragma once

#include <span>
#include <vector>

#include "platform/fileio.h"  // the fmCreate, fmOpen* and fmShare* modes
#include "platform/rtlconsts.h"
#include "platform/system.h"
#include "platform/typinfo.h"

ZEL_ENUM(TSeekOrigin, Word, soBeginning, soCurrent, soEnd)

// Positions and sizes are 32-bit, as the library's are. Every stream may be positioned past its
// end: reading there reads nothing, and a stream that can write fills the gap with zeros. A seek
// to a position before the start or beyond the 32-bit range raises EStreamError and leaves the
// position where it was. Negative counts move nothing.
class TStream : public TObject {
    ZEL_CLASS(TStream, TObject)
public:
    // Read and Write move up to Count bytes and return how many moved; a pipe may move fewer
    // while more is to come.
    virtual Integer Read(void* Buffer, Integer Count) = 0;
    virtual Integer Write(const void* Buffer, Integer Count) = 0;
    virtual Integer Seek(Integer Offset, TSeekOrigin Origin) = 0;
    // Move exactly Count bytes, calling Read or Write again after a partial transfer, else
    // EReadError "Stream read error" / EWriteError "Stream write error" (so does a negative Count).
    void ReadBuffer(void* Buffer, Integer Count);
    void WriteBuffer(const void* Buffer, Integer Count);
    // Copies Count bytes from Source in chunks (0: all of Source from its start; negative:
    // nothing); returns the count. A nil Source raises EStreamError.
    Integer CopyFrom(TStream* Source, Integer Count);

    Integer GetPosition();
    void SetPosition(Integer Pos);
    // The base finds the size by seeking to the end and back.
    virtual Integer GetSize();
    // A stream that cannot change its size ignores the request; descendants that can override.
    // After a change the position is at most the new size.
    virtual void SetSize(Integer NewSize);

    // --- Component streaming (platform/componentstreaming.cpp; see platform/filer.h) ---
    // ReadComponent reads a component stream into Instance (nil: a new root of the stored class)
    // and returns it; the *Res forms wrap the stream in a resource header.
    TComponent* ReadComponent(TComponent* Instance);
    TComponent* ReadComponentRes(TComponent* Instance);
    void WriteComponent(TComponent* Instance);
    void WriteComponentRes(const String& ResName, TComponent* Instance);
    void WriteDescendent(TComponent* Instance, TComponent* Ancestor);
    void WriteDescendentRes(const String& ResName, TComponent* Instance, TComponent* Ancestor);
    // The header of a resource of type RCDATA: $FF, the type 10, the upper-cased name (at most
    // 63 bytes) with its terminator, memory flags $1030 and the data size, patched in by
    // FixupResourceHeader from the FixupInfo that WriteResourceHeader hands back.
    void WriteResourceHeader(const String& ResName, Integer& FixupInfo);
    void FixupResourceHeader(Integer FixupInfo);
    // Skips such a header; EInvalidImage when the stream does not start with one.
    void ReadResHeader();
    // --- end of component streaming ---
};

// A stream over an operating-system handle (a POSIX file descriptor) that someone else owns: it
// is not closed when the stream goes.
class THandleStream : public TStream {
    ZEL_CLASS(THandleStream, TStream)
public:
    explicit THandleStream(Integer AHandle);
    Integer GetHandle() const noexcept { return FHandle; }

    // A failing read or write moves nothing and returns 0; a seek the descriptor cannot do
    // (a pipe) returns -1.
    Integer Read(void* Buffer, Integer Count) override;
    Integer Write(const void* Buffer, Integer Count) override;
    Integer Seek(Integer Offset, TSeekOrigin Origin) override;
    // Truncates or extends (with zeros) the file; EOSError when the descriptor refuses.
    void SetSize(Integer NewSize) override;

protected:
    Integer FHandle;
};

// A named file, opened (or created, fmCreate) with the stream and closed with it. Failures raise
// EFOpenError / EFCreateError naming the file and the system's reason.
class TFileStream : public THandleStream {
    ZEL_CLASS(TFileStream, THandleStream)
public:
    TFileStream(const String& FileName, Word Mode);
    ~TFileStream() override;
    const String& GetFileName() const noexcept { return FFileName; }

private:
    String FFileName;
};

// A stream over a block of memory held elsewhere; the block is registered as library memory
// while the stream covers it, so that its address can be checked when it comes back.
class TCustomMemoryStream : public TStream {
    ZEL_CLASS(TCustomMemoryStream, TStream)
public:
    void* GetMemory() const noexcept { return FMemory; }
    Integer Read(void* Buffer, Integer Count) override;
    Integer Seek(Integer Offset, TSeekOrigin Origin) override;
    Integer GetSize() override { return FSize; }
    void SaveToStream(TStream* Stream);
    void SaveToFile(const String& FileName);

protected:
    TCustomMemoryStream() = default;
    // The stream now covers Size bytes at Ptr; those bytes are what stays registered.
    void SetPointer(void* Ptr, Integer Size);
    // The same for a descendant that owns a larger allocation (a memory stream's capacity): the
    // whole allocation of Allocated bytes stays registered, and is registered again only when it
    // moves or changes.
    void SetPointer(void* Ptr, Integer Size, Integer Allocated);

    Integer FPosition = 0;

private:
    void* FMemory = nullptr;
    Integer FSize = 0;
    Integer FRegistered = 0;
    TRegisteredBlock FBlock;
};

// A memory stream that owns its memory and grows it as it is written.
class TMemoryStream : public TCustomMemoryStream {
    ZEL_CLASS(TMemoryStream, TCustomMemoryStream)
public:
    TMemoryStream() = default;
    ~TMemoryStream() override;

    void Clear();
    // Replace the contents by all of Stream (from its start) or of the file; on failure the
    // stream keeps what it had.
    void LoadFromStream(TStream* Stream);
    void LoadFromFile(const String& FileName);
    // New bytes are zeros.
    void SetSize(Integer NewSize) override;
    Integer Write(const void* Buffer, Integer Count) override;

protected:
    Integer GetCapacity() const noexcept { return FCapacity; }
    // Rounds up like Realloc; a capacity below the size raises EStreamError.
    void SetCapacity(Integer NewCapacity);
    // Moves the memory to a block of NewCapacity bytes (rounded up, and written back) and returns
    // it; 0 frees the memory. EStreamError "Out of memory while expanding memory stream" when the
    // block cannot be had.
    virtual void* Realloc(Integer& NewCapacity);

private:
    Integer FCapacity = 0;
};

// A stream over a string, which it owns; DataString is the whole of it.
class TStringStream : public TStream {
    ZEL_CLASS(TStringStream, TStream)
public:
    explicit TStringStream(const String& AString = String());
    const String& GetDataString() const noexcept { return FDataString; }

    Integer Read(void* Buffer, Integer Count) override;
    // Overwrites from the position and extends the string where the bytes go past its end.
    Integer Write(const void* Buffer, Integer Count) override;
    Integer Seek(Integer Offset, TSeekOrigin Origin) override;
    Integer GetSize() override { return static_cast<Integer>(FDataString.size()); }
    void SetSize(Integer NewSize) override;
    // Up to Count bytes from the position, as a string.
    String ReadString(Integer Count);
    void WriteString(const String& AString);

private:
    String FDataString;
    Integer FPosition = 0;
};

// ---------------------------------------------------------------------------------------------
// Resources: a process-wide table in which a module registers named blocks of data under its
// instance handle. Names and types compare case-insensitively; an integer id is the name "#<n>".
// Types are names too; the standard ones are the decimal text of their number.

using HINSTANCE = THandle;

// The main module's instance: a fixed, non-zero value.
extern HINSTANCE HInstance;

inline constexpr const char* RT_BITMAP = "2";
inline constexpr const char* RT_RCDATA = "10";

// Adds the resource, or replaces the data of an existing one of the same instance, name and type.
void RegisterResource(HINSTANCE Instance, const String& Name, const String& Type, std::span<const Byte> Data);
// Removes every resource of the instance (a module going away).
void UnregisterResources(HINSTANCE Instance);
// Finds the resource's data. The span stays valid until the resource is replaced or unregistered.
bool FindResourceData(HINSTANCE Instance, const String& Name, const String& Type, std::span<const Byte>& Data);

// A read-only memory stream over a copy of a resource. A missing resource raises EResNotFound
// "Resource <name> not found"; writing, or changing the size, raises EStreamError.
class TResourceStream : public TCustomMemoryStream {
    ZEL_CLASS(TResourceStream, TCustomMemoryStream)
public:
    TResourceStream(HINSTANCE Instance, const String& ResName, const String& ResType);
    TResourceStream(HINSTANCE Instance, Integer ResID, const String& ResType);
    ~TResourceStream() override;
    static TResourceStream* CreateFromID(HINSTANCE Instance, Integer ResID, const String& ResType);

    Integer Write(const void* Buffer, Integer Count) override;
    void SetSize(Integer NewSize) override;

private:
    std::vector<Byte> FData;
};
