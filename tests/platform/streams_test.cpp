#include "platform/streams.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

struct FreeObject {
    void operator()(TObject* object) const { object->Free(); }
};
template <class T>
using Owned = std::unique_ptr<T, FreeObject>;

// A fresh directory under the system's temporary folder, removed with everything in it.
class TTempDir {
public:
    TTempDir() {
        static std::atomic<int> counter{0};
        FPath = fs::temp_directory_path() /
                ("zel-streams-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(FPath);
    }
    ~TTempDir() {
        std::error_code ignored;
        fs::remove_all(FPath, ignored);
    }
    String File(const char* name) const { return (FPath / name).string(); }

private:
    fs::path FPath;
};

// The owner of a descriptor closes it after the handle stream is gone.
class TOwnedHandleStream : public THandleStream {
public:
    using THandleStream::THandleStream;
    ~TOwnedHandleStream() override { FileClose(GetHandle()); }
};

std::span<const Byte> AsBytes(const std::string& s) {
    return {reinterpret_cast<const Byte*>(s.data()), s.size()};
}

// The whole content, leaving the position where it was.
std::string Content(TStream& s) {
    const Integer position = s.GetPosition();
    s.SetPosition(0);
    std::string data(static_cast<std::size_t>(s.GetSize()), '?');
    s.ReadBuffer(data.data(), static_cast<Integer>(data.size()));
    s.SetPosition(position);
    return data;
}

std::string Pattern(std::size_t size) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>('a' + i % 23);
    return data;
}

constexpr HINSTANCE TestInstance = 0x7E570000;

// ---------------------------------------------------------------------------------------------
// What every stream class does alike.

enum class Kind { Memory, String, File, Handle, Resource };
struct StreamCase {
    const char* Name;
    Kind StreamKind;
    bool Writable;
};
void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.Name; }

class StreamsTest : public ::testing::TestWithParam<StreamCase> {
protected:
    void TearDown() override { UnregisterResources(TestInstance); }

    // A stream of the case's class holding `initial`, positioned at its start.
    Owned<TStream> Make(const std::string& initial) {
        const auto count = static_cast<Integer>(initial.size());
        switch (GetParam().StreamKind) {
            case Kind::Memory: {
                Owned<TStream> s(new TMemoryStream);
                s->WriteBuffer(initial.data(), count);
                s->SetPosition(0);
                return s;
            }
            case Kind::String: return Owned<TStream>(new TStringStream(initial));
            case Kind::File: {
                Owned<TStream> s(new TFileStream(FDir.File("file.bin"), fmCreate));
                s->WriteBuffer(initial.data(), count);
                s->SetPosition(0);
                return s;
            }
            case Kind::Handle: {
                const Integer handle = FileCreate(FDir.File("handle.bin"));
                EXPECT_GE(handle, 0);
                EXPECT_EQ(FileWrite(handle, initial.data(), static_cast<Cardinal>(count)), count);
                EXPECT_EQ(FileSeek(handle, 0, 0), 0);
                return Owned<TStream>(new TOwnedHandleStream(handle));
            }
            case Kind::Resource:
                RegisterResource(TestInstance, "Data", RT_RCDATA, AsBytes(initial));
                return Owned<TStream>(new TResourceStream(TestInstance, "Data", RT_RCDATA));
        }
        return nullptr;
    }

    TTempDir FDir;
};

const StreamCase kStreamCases[] = {
    {"Memory", Kind::Memory, true},     {"String", Kind::String, true},
    {"File", Kind::File, true},         {"Handle", Kind::Handle, true},
    {"Resource", Kind::Resource, false},
};

INSTANTIATE_TEST_SUITE_P(AllStreams, StreamsTest, ::testing::ValuesIn(kStreamCases),
                         [](const testing::TestParamInfo<StreamCase>& c) { return std::string(c.param.Name); });

TEST_P(StreamsTest, ReadsTheContentThenNothingAtTheEnd) {
    auto s = Make("hello world");
    EXPECT_EQ(s->GetSize(), 11);
    char buf[16] = {};
    EXPECT_EQ(s->Read(buf, 5), 5);
    EXPECT_EQ(std::string(buf, 5), "hello");
    EXPECT_EQ(s->Read(buf, 0), 0);
    EXPECT_EQ(s->Read(buf, -3), 0);
    EXPECT_EQ(s->GetPosition(), 5);
    EXPECT_EQ(s->Read(buf, 16), 6);
    EXPECT_EQ(std::string(buf, 6), " world");
    EXPECT_EQ(s->Read(buf, 16), 0);
    EXPECT_EQ(s->GetPosition(), 11);

    s->SetPosition(0);
    s->ReadBuffer(buf, 11);
    EXPECT_EQ(std::string(buf, 11), "hello world");
    s->SetPosition(6);
    try {
        s->ReadBuffer(buf, 6);
        FAIL() << "ReadBuffer past the end succeeded";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), rtl::SReadError);
    }
    EXPECT_THROW(s->ReadBuffer(buf, -1), EReadError);
}

TEST_P(StreamsTest, SeeksFromEachOriginAndPastTheEnd) {
    const std::string text = "hello world";
    auto s = Make(text);
    struct Case {
        Integer Offset;
        TSeekOrigin Origin;
        Integer Expected;
    };
    const Case cases[] = {
        {3, soBeginning, 3}, {2, soCurrent, 6},  {-4, soCurrent, 0}, {0, soEnd, 11},
        {-1, soEnd, 10},     {5, soEnd, 16},     {20, soBeginning, 20}, {7, soCurrent, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Offset << " from " << c.Origin);
        s->SetPosition(4);
        EXPECT_EQ(s->Seek(c.Offset, c.Origin), c.Expected);
        EXPECT_EQ(s->GetPosition(), c.Expected);
        char b = 0;
        if (c.Expected < 11) {
            ASSERT_EQ(s->Read(&b, 1), 1);
            EXPECT_EQ(b, text[static_cast<std::size_t>(c.Expected)]);
        } else {
            EXPECT_EQ(s->Read(&b, 1), 0);  // past the end there is nothing
        }
        EXPECT_EQ(s->GetSize(), 11);
    }

    const Case refused[] = {
        {-1, soBeginning, 0},
        {-5, soCurrent, 0},
        {-12, soEnd, 0},
        {INT32_MAX, soCurrent, 0},
        {0, static_cast<TSeekOrigin>(3), 0},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(testing::Message() << c.Offset << " from " << c.Origin);
        s->SetPosition(4);
        EXPECT_THROW(s->Seek(c.Offset, c.Origin), EStreamError);
        EXPECT_EQ(s->GetPosition(), 4);
    }
}

TEST_P(StreamsTest, WritesOverwriteExtendAndFillGapsWithZeros) {
    auto s = Make("hello world");
    if (!GetParam().Writable) {
        s->SetPosition(2);
        try {
            s->Write("x", 1);
            FAIL() << "a read-only stream took a write";
        } catch (const EStreamError& e) {
            EXPECT_EQ(e.Message(), "Cannot write to a resource stream");
        }
        EXPECT_THROW(s->WriteBuffer("x", 1), EStreamError);
        EXPECT_EQ(Content(*s), "hello world");
        return;
    }
    s->SetPosition(6);
    s->WriteBuffer("WORLD!!", 7);
    EXPECT_EQ(s->GetPosition(), 13);
    EXPECT_EQ(Content(*s), "hello WORLD!!");
    EXPECT_EQ(s->Seek(2, soEnd), 15);
    EXPECT_EQ(s->Write("x", 1), 1);
    EXPECT_EQ(s->GetSize(), 16);
    EXPECT_EQ(Content(*s), std::string("hello WORLD!!\0\0x", 16));
    s->SetPosition(0);
    EXPECT_EQ(s->Write("J", 1), 1);
    EXPECT_EQ(s->Write("?", -3), 0);
    EXPECT_EQ(s->GetPosition(), 1);
    EXPECT_EQ(Content(*s), std::string("Jello WORLD!!\0\0x", 16));
}

TEST_P(StreamsTest, SetSizeTruncatesOrExtendsWithZeros) {
    auto s = Make("hello world");
    if (!GetParam().Writable) {
        EXPECT_THROW(s->SetSize(5), EStreamError);
        EXPECT_EQ(Content(*s), "hello world");
        return;
    }
    s->SetPosition(8);
    s->SetSize(5);
    EXPECT_EQ(s->GetSize(), 5);
    EXPECT_EQ(s->GetPosition(), 5);  // no further than the new end
    s->SetSize(8);
    EXPECT_EQ(s->GetPosition(), 5);
    EXPECT_EQ(Content(*s), std::string("hello\0\0\0", 8));
    EXPECT_THROW(s->SetSize(-1), EStreamError);
    EXPECT_EQ(Content(*s), std::string("hello\0\0\0", 8));
}

TEST_P(StreamsTest, CopiesFromAndIntoOtherStreams) {
    auto s = Make("hello world");
    s->SetPosition(3);
    TMemoryStream whole;
    EXPECT_EQ(whole.CopyFrom(s.get(), 0), 11);  // 0: all of it, from the start
    EXPECT_EQ(Content(whole), "hello world");
    EXPECT_EQ(s->GetPosition(), 11);

    s->SetPosition(6);
    TMemoryStream part;
    EXPECT_EQ(part.CopyFrom(s.get(), 3), 3);
    EXPECT_EQ(part.CopyFrom(s.get(), -1), 0);
    EXPECT_EQ(Content(part), "wor");
    EXPECT_THROW(part.CopyFrom(s.get(), 5), EReadError);
    EXPECT_THROW(part.CopyFrom(nullptr, 0), EStreamError);

    // Into this stream, across several chunks, at its position.
    const std::string big = Pattern(200000);
    TStringStream source(big);
    s->SetPosition(5);
    if (!GetParam().Writable) {
        EXPECT_THROW(s->CopyFrom(&source, 0), EStreamError);
        return;
    }
    EXPECT_EQ(s->CopyFrom(&source, 0), 200000);
    EXPECT_EQ(Content(*s), "hello" + big);
}

// A stream that moves at most two bytes at a time, as a pipe may.
class TTrickleStream : public TStringStream {
public:
    using TStringStream::TStringStream;
    Integer Read(void* Buffer, Integer Count) override { return TStringStream::Read(Buffer, std::min(Count, 2)); }
    Integer Write(const void* Buffer, Integer Count) override {
        return TStringStream::Write(Buffer, std::min(Count, 2));
    }
};

TEST(StreamBuffers, ReadBufferAndWriteBufferCarryOnAfterPartialTransfers) {
    TTrickleStream s("hello");
    char buf[8] = {};
    s.ReadBuffer(buf, 5);
    EXPECT_EQ(std::string(buf, 5), "hello");
    s.WriteBuffer(" world", 6);
    EXPECT_EQ(s.GetDataString(), "hello world");
    s.SetPosition(9);
    EXPECT_THROW(s.ReadBuffer(buf, 3), EReadError);

    // A pipe cannot seek, nor tell its size, but reads.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::write(ends[1], "piped", 5), 5);
    ::close(ends[1]);
    {
        TOwnedHandleStream pipe(ends[0]);
        EXPECT_EQ(pipe.Seek(0, soCurrent), -1);
        EXPECT_EQ(pipe.GetSize(), -1);
        pipe.ReadBuffer(buf, 5);
        EXPECT_EQ(std::string(buf, 5), "piped");
        EXPECT_EQ(pipe.Read(buf, 1), 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Memory streams

TEST(MemoryStreams, MemoryIsRegisteredOnlyWhileTheStreamHoldsIt) {
    Owned<TMemoryStream> m(new TMemoryStream);
    EXPECT_EQ(m->GetMemory(), nullptr);
    const std::string small = Pattern(100);
    m->WriteBuffer(small.data(), 100);
    const auto first = AddressOf(m->GetMemory());
    EXPECT_NO_THROW(MemoryFromAddress(first, 100));

    const std::string big = Pattern(1 << 20);
    m->WriteBuffer(big.data(), static_cast<Integer>(big.size()));
    const auto grown = AddressOf(m->GetMemory());
    EXPECT_NO_THROW(MemoryFromAddress(grown, static_cast<std::size_t>(m->GetSize())));
    if (grown != first) {
        EXPECT_THROW(MemoryFromAddress(first, 1), EInvalidPointer);
    }
    EXPECT_EQ(Content(*m), small + big);

    m->Clear();
    EXPECT_EQ(m->GetSize(), 0);
    EXPECT_EQ(m->GetPosition(), 0);
    EXPECT_THROW(MemoryFromAddress(grown, 1), EInvalidPointer);

    m->WriteBuffer("abc", 3);
    const auto last = AddressOf(m->GetMemory());
    EXPECT_NO_THROW(MemoryFromAddress(last, 3));
    m.reset();
    EXPECT_THROW(MemoryFromAddress(last, 1), EInvalidPointer);

    RegisterResource(TestInstance, "Blob", RT_RCDATA, AsBytes(small));
    Owned<TResourceStream> r(new TResourceStream(TestInstance, "Blob", RT_RCDATA));
    const auto resource = AddressOf(r->GetMemory());
    EXPECT_NO_THROW(MemoryFromAddress(resource, 100));
    EXPECT_THROW(MemoryFromAddress(resource, 101), EInvalidPointer);
    r.reset();
    EXPECT_THROW(MemoryFromAddress(resource, 1), EInvalidPointer);
    UnregisterResources(TestInstance);
}

struct TCapacityAccess : TMemoryStream {
    using TMemoryStream::GetCapacity;
    using TMemoryStream::SetCapacity;
};

TEST(MemoryStreams, CapacityGrowsButNeverBelowTheSize) {
    TCapacityAccess m;
    m.SetCapacity(100);
    EXPECT_GE(m.GetCapacity(), 100);
    EXPECT_EQ(m.GetSize(), 0);
    EXPECT_NO_THROW(MemoryFromAddress(AddressOf(m.GetMemory()), static_cast<std::size_t>(m.GetCapacity())));

    const std::string data = Pattern(20000);
    m.WriteBuffer(data.data(), static_cast<Integer>(data.size()));
    EXPECT_GE(m.GetCapacity(), 20000);
    for (Integer bad : {19999, 0, -1}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(m.SetCapacity(bad), EStreamError);
        EXPECT_EQ(Content(m), data);
    }
    m.SetSize(10);
    m.SetCapacity(10);
    EXPECT_EQ(Content(m), data.substr(0, 10));
}

TEST(MemoryStreams, WritingItsOwnContentBackIsSafe) {
    // The source moves when the stream grows under it.
    TMemoryStream m;
    const std::string data = Pattern(9000);
    m.WriteBuffer(data.data(), 9000);
    m.WriteBuffer(m.GetMemory(), 9000);
    EXPECT_EQ(Content(m), data + data);

    TStringStream s("abc");
    s.SetPosition(3);
    s.WriteString(s.GetDataString());
    EXPECT_EQ(s.GetDataString(), "abcabc");
}

TEST(MemoryStreams, LoadAndSaveThroughStreamsAndFiles) {
    TTempDir dir;
    const String path = dir.File("saved.bin");
    TMemoryStream m;
    m.WriteBuffer("payload", 7);
    m.SaveToFile(path);
    EXPECT_EQ(fs::file_size(path), 7u);

    TMemoryStream loaded;
    loaded.LoadFromFile(path);
    EXPECT_EQ(Content(loaded), "payload");
    TStringStream text;
    loaded.SaveToStream(&text);
    EXPECT_EQ(text.GetDataString(), "payload");

    TStringStream other("replaced");
    other.SetPosition(4);
    loaded.LoadFromStream(&other);
    EXPECT_EQ(Content(loaded), "replaced");

    // Failures leave the stream as it was.
    EXPECT_THROW(loaded.LoadFromFile(dir.File("missing.bin")), EFOpenError);
    const Integer writeOnly = FileOpen(path, fmOpenWrite);
    ASSERT_GE(writeOnly, 0);
    {
        THandleStream unreadable(writeOnly);
        EXPECT_THROW(loaded.LoadFromStream(&unreadable), EReadError);
    }
    FileClose(writeOnly);
    EXPECT_THROW(loaded.LoadFromStream(nullptr), EStreamError);
    EXPECT_EQ(Content(loaded), "replaced");
}

TEST(StringStreams, ReadStringAndWriteStringWorkAtThePosition) {
    TStringStream s("abcdef");
    EXPECT_EQ(s.ReadString(2), "ab");
    EXPECT_EQ(s.ReadString(-1), "");
    s.Seek(0, soEnd);
    s.WriteString("gh");
    EXPECT_EQ(s.GetDataString(), "abcdefgh");
    s.SetPosition(1);
    s.WriteString("XY");
    EXPECT_EQ(s.GetDataString(), "aXYdefgh");
    EXPECT_EQ(s.ReadString(100), "defgh");
    EXPECT_EQ(s.ReadString(1), "");
}

// ---------------------------------------------------------------------------------------------
// Files

TEST(FileStreams, FailuresNameTheFileAndTheReason) {
    TTempDir dir;
    const String missing = dir.File("missing.txt");
    try {
        TFileStream f(missing, fmOpenRead);
        FAIL() << "opened a missing file";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file \"" + missing + "\": " + SysErrorMessage(ENOENT));
    }
    const String nowhere = dir.File("no-such-dir/new.txt");
    try {
        TFileStream f(nowhere, fmCreate);
        FAIL() << "created a file in a missing directory";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file \"" + nowhere + "\": " + SysErrorMessage(ENOENT));
    }
    const String folder = dir.File("");
    EXPECT_THROW(TFileStream(folder, fmOpenRead), EFOpenError);
    EXPECT_THROW(TFileStream(missing, fmOpenRead | 0x0003), EFOpenError);  // no such access mode
}

TEST(FileStreams, CreateTruncatesAndReadOnlyRefusesWrites) {
    TTempDir dir;
    const String path = dir.File("data.txt");
    {
        TFileStream f(path, fmCreate);
        f.WriteBuffer("abcdef", 6);
    }
    {
        TFileStream f(path, fmOpenRead);
        EXPECT_EQ(f.GetSize(), 6);
        EXPECT_EQ(f.GetFileName(), path);
        EXPECT_THROW(f.WriteBuffer("x", 1), EWriteError);
        EXPECT_EQ(Content(f), "abcdef");
    }
    {
        TFileStream f(path, fmCreate);
        EXPECT_EQ(f.GetSize(), 0);
    }
    EXPECT_EQ(fs::file_size(path), 0u);
}

TEST(FileStreams, ShareModesHoldBetweenStreamsOfThisProcess) {
    struct Case {
        const char* Name;
        Word First;
        Word Second;
        bool SecondOpens;
    };
    const Case cases[] = {
        {"exclusive refuses a reader", fmOpenRead | fmShareExclusive, fmOpenRead, false},
        {"exclusive refuses a creator", fmOpenRead | fmShareExclusive, fmCreate, false},
        {"created exclusive refuses a reader", fmCreate | fmShareExclusive, fmOpenRead, false},
        {"deny-write admits a reader", fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyNone, true},
        {"deny-write refuses a writer", fmOpenRead | fmShareDenyWrite, fmOpenReadWrite, false},
        {"a writer refuses deny-write", fmOpenWrite, fmOpenRead | fmShareDenyWrite, false},
        {"a reader admits deny-write", fmOpenRead, fmOpenRead | fmShareDenyWrite, true},
        {"deny-read refuses a reader", fmOpenWrite | fmShareDenyRead, fmOpenRead, false},
        {"deny-read admits a writer", fmOpenRead | fmShareDenyRead, fmOpenWrite, true},
        {"deny-none admits anything", fmOpenReadWrite | fmShareDenyNone, fmOpenReadWrite, true},
    };
    TTempDir dir;
    const String path = dir.File("shared.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        {
            TFileStream seed(path, fmCreate);
            seed.WriteBuffer("kept", 4);
        }
        {
            TFileStream first(path, c.First);
            if (c.SecondOpens) {
                EXPECT_NO_THROW(TFileStream(path, c.Second));
            } else {
                EXPECT_THROW(TFileStream(path, c.Second), EStreamError);
                if (c.First != (fmCreate | fmShareExclusive)) {
                    EXPECT_EQ(fs::file_size(path), 4u);  // a refused creator truncated nothing
                }
            }
        }
        EXPECT_NO_THROW(TFileStream(path, c.Second));  // free once the first one is closed
    }
}

TEST(FileStreams, FileHelpersTellFilesFromDirectories) {
    TTempDir dir;
    const String path = dir.File("plain.txt");
    EXPECT_FALSE(FileExists(path));
    const Integer none = FileOpen(path, fmOpenRead);
    const int error = errno;
    EXPECT_EQ(none, -1);
    EXPECT_EQ(error, ENOENT);
    const Integer handle = FileCreate(path);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(FileWrite(handle, "12345", 5), 5);
    EXPECT_EQ(FileSeek(handle, -2, 2), 3);
    char buf[4] = {};
    EXPECT_EQ(FileRead(handle, buf, 4), 2);
    EXPECT_EQ(std::string(buf, 2), "45");
    EXPECT_EQ(FileSeek(handle, Int64{INT32_MAX} + 1, 0), Int64{INT32_MAX} + 1);
    EXPECT_EQ(FileSeek(handle, 1, 1), -1);  // beyond what the 32-bit form can tell
    FileClose(handle);

    EXPECT_TRUE(FileExists(path));
    EXPECT_FALSE(FileExists(dir.File("")));
    EXPECT_TRUE(DeleteFile(path));
    EXPECT_FALSE(DeleteFile(path));
    EXPECT_FALSE(FileExists(path));
}

// ---------------------------------------------------------------------------------------------
// Resources

TEST(Resources, RegisteredResourcesAreFoundByInstanceNameAndType) {
    EXPECT_NE(HInstance, 0u);
    RegisterResource(TestInstance, "Greeting", RT_RCDATA, AsBytes("hi"));
    RegisterResource(TestInstance, "#7", RT_RCDATA, AsBytes("seven"));

    std::span<const Byte> found;
    ASSERT_TRUE(FindResourceData(TestInstance, "GREETING", "10", found));
    EXPECT_EQ(std::string(found.begin(), found.end()), "hi");
    EXPECT_FALSE(FindResourceData(TestInstance + 1, "Greeting", RT_RCDATA, found));
    EXPECT_FALSE(FindResourceData(TestInstance, "Greeting", RT_BITMAP, found));

    RegisterResource(TestInstance, "greeting", RT_RCDATA, AsBytes("hello"));  // replaces
    Owned<TResourceStream> byName(new TResourceStream(TestInstance, "Greeting", RT_RCDATA));
    EXPECT_EQ(Content(*byName), "hello");
    Owned<TResourceStream> byId(TResourceStream::CreateFromID(TestInstance, 7, RT_RCDATA));
    EXPECT_EQ(Content(*byId), "seven");

    struct Missing {
        std::function<void()> Open;
        const char* Message;
    };
    const Missing missing[] = {
        {[] { TResourceStream(TestInstance, "Absent", RT_RCDATA); }, "Resource Absent not found"},
        {[] { TResourceStream(TestInstance, 8, RT_RCDATA); }, "Resource #8 not found"},
        {[] { TResourceStream(TestInstance, "Greeting", RT_BITMAP); }, "Resource Greeting not found"},
    };
    for (const Missing& m : missing) {
        SCOPED_TRACE(m.Message);
        try {
            m.Open();
            ADD_FAILURE() << "found a resource that is not there";
        } catch (const EResNotFound& e) {
            EXPECT_EQ(e.Message(), m.Message);
        }
    }

    UnregisterResources(TestInstance);
    EXPECT_FALSE(FindResourceData(TestInstance, "Greeting", RT_RCDATA, found));
    EXPECT_THROW(TResourceStream(TestInstance, "Greeting", RT_RCDATA), EResNotFound);
    EXPECT_EQ(Content(*byName), "hello");  // a stream keeps its own copy
}

}  // namespace
