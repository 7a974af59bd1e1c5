// The adapters of the Classes unit: every adapter walked against a live object of its class, then
// the particular cases of the unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "adapter_walk.h"
#include "adapters/zelclasses.h"
#include "core/zelregistry.h"
#include "package/zelpackage.h"
#include "platform/classreg.h"

namespace {

using namespace adapter_walk;

// ---------------------------------------------------------------------------------------------
// Concrete stand-ins for the abstract classes, as small as the library allows.

class TTestStrings : public TStrings {
    ZEL_CLASS(TTestStrings, TStrings)
public:
    TTestStrings() = default;
    Integer GetCount() override { return static_cast<Integer>(FLines.size()); }
    void Clear() override { FLines.clear(); }
    // The position must hold a line already, so nothing past the last one is accepted.
    void Delete(Integer Index) override { FLines.erase(FLines.begin() + Checked(Index, 0)); }
    // One extra position is allowed: inserting at GetCount() appends, which is also the only valid
    // insert into an empty list.
    void Insert(Integer Index, const String& S) override { FLines.insert(FLines.begin() + Checked(Index, 1), S); }

protected:
    String Get(Integer Index) override { return FLines[static_cast<std::size_t>(Checked(Index, 0))]; }

private:
    // Extra is how many positions past the last line are accepted. With two lines, Extra 0 allows
    // 0 to 1 and Extra 1 allows 0 to 2. It relies on Error leaving by an exception, since the
    // vector does not check what it is given.
    Integer Checked(Integer Index, Integer Extra) {
        if (Index < 0 || Index >= GetCount() + Extra) Error(rtl::SListIndexError, Index);
        return Index;
    }
    std::vector<String> FLines;
};

// Keeps its bytes in a string beside a position that may stand past the end: reading there gives 0
// bytes, and writing there first grows the string over the gap.
class TTestStream : public TStream {
    ZEL_CLASS(TTestStream, TStream)
public:
    TTestStream() = default;
    Integer Read(void* Buffer, Integer Count) override {
        // What is left, cut to the range 0 to Count. With 10 bytes at position 8, a Count of 5
        // gives 2; at position 12 the rest is -2 and gives 0. The inner max keeps the upper bound
        // from falling below 0, which clamp does not allow.
        const Integer n = std::clamp<Integer>(static_cast<Integer>(FData.size()) - FPosition, 0, std::max(Count, 0));
        // With n at 0 the position may lie past the data, so the source address must not even be
        // formed.
        if (n > 0) std::memcpy(Buffer, FData.data() + FPosition, static_cast<std::size_t>(n));
        FPosition += n;
        return n;
    }
    Integer Write(const void* Buffer, Integer Count) override {
        if (Count <= 0) return 0;
        // The larger of the two sizes, so overwriting bytes in the middle does not cut off the
        // tail. With 3 bytes at position 5, writing 2 gives a size of 7.
        FData.resize(std::max<std::size_t>(FData.size(), static_cast<std::size_t>(FPosition + Count)));
        std::memcpy(FData.data() + FPosition, Buffer, static_cast<std::size_t>(Count));
        FPosition += Count;
        return Count;
    }
    Integer Seek(Integer Offset, TSeekOrigin Origin) override {
        const Integer base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : static_cast<Integer>(FData.size());
        // Thrown before FPosition is assigned, so a failed seek leaves the position as it was.
        // There is no upper limit.
        if (base + Offset < 0) throw EStreamError("Seek before the start");
        return FPosition = base + Offset;
    }

private:
    String FData;
    Integer FPosition = 0;
};

// A fixed block that is only read.
class TTestMemoryStream : public TCustomMemoryStream {
    ZEL_CLASS(TTestMemoryStream, TCustomMemoryStream)
public:
    // FBytes is filled before the constructor's body runs and lies inside the object, so the
    // address given to the base is valid for as long as the stream is in use.
    TTestMemoryStream() { SetPointer(FBytes, sizeof FBytes); }
    // Answers that no byte was taken, which leaves the block unchanged.
    Integer Write(const void*, Integer) override { return 0; }

private:
    Byte FBytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
};

class TTestFiler : public TFiler {
    ZEL_CLASS(TTestFiler, TFiler)
public:
    using TFiler::TFiler;
    // The empty overrides here and below exist so that a TFiler can be created at all; the walk
    // needs the object, not its filing.
    void DefineProperty(const String&, TReaderProc, TWriterProc, bool) override {}
    void DefineBinaryProperty(const String&, TStreamProc, TStreamProc, bool) override {}
    void FlushBuffer() override {}
};

class TTestThread : public TThread {
    ZEL_CLASS(TTestThread, TThread)
public:
    // Created suspended: Execute does not start before Resume, which leaves time to attach a
    // listener or read the handle first.
    TTestThread() : TThread(true) {}

protected:
    // The 7 is the exit value that a test below expects back from WaitFor and from ReturnValue.
    void Execute() override { SetReturnValue(7); }
};

// Items that can be assigned to each other, so that a collection's Items can be written.
class TTestItem : public TCollectionItem {
    ZEL_CLASS(TTestItem, TCollectionItem)
public:
    using TCollectionItem::TCollectionItem;
    // Copies the display name and nothing else. Any other source, nil included, fails the cast and
    // is left to the inherited Assign.
    void Assign(TPersistent* Source) override {
        if (auto* item = dynamic_cast<TTestItem*>(Source))
            SetDisplayName(item->GetDisplayName());
        else
            inherited::Assign(Source);
    }
};

// What makes the library fire the events it keeps protected.
struct TActionAccess : TBasicAction {
    using TBasicAction::Change;
};
struct TLinkAccess : TBasicActionLink {
    using TBasicActionLink::Change;
};
// Each name is used by one of the lambdas in MakeReader. SetName is the reader's own step for
// naming a component it loads, not the component's setter.
struct TReaderAccess : TReader {
    using TReader::Error;
    using TReader::FindAncestorComponent;
    using TReader::FindMethod;
    using TReader::ReferenceName;
    using TReader::SetName;
};

// ---------------------------------------------------------------------------------------------
// The walk over every adapter

String TempPath(const char* name) {
    // TempDir already ends with a path separator, so the name is simply appended.
    return testing::TempDir() + name;
}

void MakeList(TSubject& s) {
    auto* l = new TList;
    // The list holds plain pointers it does not own, so any address that outlives the walk will
    // do. The one entry gives index 0 something to read.
    l->Add(&s);
    s.Object = l;
}
void MakeThreadList(TSubject& s) {
    auto* l = new TThreadList;
    l->Add(&s);
    s.Object = l;
}
void MakeInterfaceList(TSubject& s) {
    auto* l = new TInterfaceList;
    // The list is reference counted. This reference keeps its count above zero while the walk
    // takes and drops others. It sits in a shared_ptr because a std::function may be copied, and
    // the copies must share one reference.
    auto keep = std::make_shared<TInterfacePtr<IUnknown>>(static_cast<IUnknown*>(l));
    l->Add(new TInterfacedObject);
    s.Object = l;
    // Dropping the held reference is what ends the list, so it is given as Release in place of a
    // direct Free.
    s.Release = [keep] { *keep = nullptr; };
}
void MakeBits(TSubject& s) {
    auto* b = new TBits;
    b->SetSize(4);
    s.Object = b;
}
void MakePersistent(TSubject& s) {
    s.Object = new TPersistent;
}
void MakeCollectionItem(TSubject& s) {
    // An item belongs to its collection, so the collection is handed over as a helper and the item
    // becomes the subject.
    auto* c = s.Helper(new TCollection(TTestItem::StaticClass()));
    s.Object = c->Add();
}
void MakeCollection(TSubject& s) {
    // TTestItem is the item class because its Assign accepts another TTestItem, which writing to
    // Items needs.
    auto* c = new TCollection(TTestItem::StaticClass());
    c->Add();
    s.Object = c;
}
void MakeOwnedCollection(TSubject& s) {
    auto* owner = s.Helper(new TComponent(nullptr));
    auto* c = new TOwnedCollection(owner, TTestItem::StaticClass());
    c->Add();
    s.Object = c;
}
void FillStrings(TSubject& s, TStrings* l) {
    l->Add("a=b");
    s.Object = l;
    // Values is indexed by a name, not by a number. The name "a" matches the line "a=b" added
    // above, so the read finds "b".
    s.Values["Values"] = {Variant("a")};
}
void MakeStrings(TSubject& s) {
    FillStrings(s, new TTestStrings);
}
void MakeStringList(TSubject& s) {
    auto* l = new TStringList;
    FillStrings(s, l);
    // One Add raises both events, so the two entries hold copies of the same lambda.
    s.Fire["OnChange"] = s.Fire["OnChanging"] = [l] { l->Add("c"); };
}
void MakeStream(TSubject& s) {
    s.Object = new TTestStream;
}
void MakeHandleStream(TSubject& s) {
    const String path = TempPath("zelclasses_handle.bin");
    // The handle stream below borrows this stream's handle, so the file stream is kept as a helper
    // and has to stay open as long as the subject is used.
    auto* file = s.Helper(new TFileStream(path, fmCreate));
    s.Object = new THandleStream(file->GetHandle());
    // The file is still open at this point, so its removal is put off until the walk is over.
    s.After.push_back([path] { std::remove(path.c_str()); });
}
void MakeFileStream(TSubject& s) {
    const String path = TempPath("zelclasses_file.bin");
    s.Object = new TFileStream(path, fmCreate);
    s.After.push_back([path] { std::remove(path.c_str()); });
}
void MakeCustomMemoryStream(TSubject& s) {
    s.Object = new TTestMemoryStream;
}
void MakeMemoryStream(TSubject& s) {
    auto* m = new TMemoryStream;
    m->WriteBuffer("abc", 3);
    s.Object = m;
}
void MakeStringStream(TSubject& s) {
    s.Object = new TStringStream("abc");
}
void MakeResourceStream(TSubject& s) {
    // Static, so the bytes outlast this function: the resource is registered here but read later,
    // through the stream.
    static const Byte Data[] = {1, 2, 3};
    RegisterResource(HInstance, "ZELCLASSESWALK", RT_RCDATA, Data);
    s.Object = new TResourceStream(HInstance, "ZELCLASSESWALK", RT_RCDATA);
    s.NotWritten["Size"] = "a resource stream refuses any size change (the library's EStreamError)";
}
void MakeFiler(TSubject& s) {
    s.Object = new TTestFiler(s.Helper(new TMemoryStream), 64);
}
void MakeReader(TSubject& s) {
    // The reader finds the class of a stored component by its name, so TComponent must be
    // registered before the stream is read.
    RegisterClass(TComponent::StaticClass());
    auto* stream = s.Helper(new TMemoryStream);
    auto* root = s.Helper(new TComponent(nullptr));
    root->SetName("Root");
    stream->WriteComponent(root);
    // Writing left the stream at its end; the reader has to start at the component just written.
    stream->SetPosition(0);
    auto* r = new TReader(stream, 64);
    s.Object = r;
    s.Fire["OnError"] = [r] { (r->*&TReaderAccess::Error)("walk"); };
    s.Fire["OnFindMethod"] = [r, root] {
        // No listener supplies a method for "Missing", so after the event the reader raises
        // EReadError. It is expected here so that it does not end the walk. OnAncestorNotFound
        // below works the same way.
        EXPECT_THROW((r->*&TReaderAccess::FindMethod)(root, "Missing"), EReadError);
    };
    s.Fire["OnSetName"] = [r, root] {
        String name = "Renamed";
        (r->*&TReaderAccess::SetName)(root, name);
    };
    s.Fire["OnReferenceName"] = [r] {
        String name = "Other";
        (r->*&TReaderAccess::ReferenceName)(name);
    };
    s.Fire["OnAncestorNotFound"] = [r] {
        EXPECT_THROW((r->*&TReaderAccess::FindAncestorComponent)("Missing", TComponent::StaticClass()), EReadError);
    };
    // Reading the whole stream again leaves the reader at its end for the methods that follow.
    s.Fire["OnCreateComponent"] = s.Fire["OnFindComponentClass"] = [r] {
        r->SetPosition(0);
        // With a null root the reader creates the component itself and the caller owns it, so it
        // is freed at once.
        r->ReadRootComponent(nullptr)->Free();
    };
}
void MakeWriter(TSubject& s) {
    auto* w = new TWriter(s.Helper(new TMemoryStream), 64);
    auto* component = s.Helper(new TComponent(nullptr));
    s.Object = w;
    // The writer asks for an ancestor while it writes a component. The component is a helper, so
    // it still exists when the lambda is called.
    s.Fire["OnFindAncestor"] = [w, component] { w->WriteComponent(component); };
}
void MakeThread(TSubject& s) {
    auto* t = new TTestThread;
    s.Object = t;
    s.Fire["OnTerminate"] = [t] {
        // The thread was created suspended, so without Resume the wait below would not end.
        t->Resume();
        t->WaitFor();  // drains the main-thread queue, where OnTerminate runs
    };
}
void MakeComponent(TSubject& s) {
    auto* c = new TComponent(nullptr);
    (new TComponent(c))->SetName("Child");
    s.Object = c;
    // The library does not take a nil component here, so the walk passes one.
    auto* other = s.Helper(new TComponent(nullptr));
    // The cast settles which address is passed. A component also has an IUnknown part, whose
    // address can differ from that of its TObject part.
    s.Values["InsertComponent"] = s.Values["RemoveComponent"] = {Variant::FromAddress(static_cast<TObject*>(other))};
}
void MakeBasicActionLink(TSubject& s) {
    auto* action = s.Helper(new TBasicAction(nullptr));
    auto* link = new TBasicActionLink(nullptr);
    // Gives the link a live action. The link does not own it, so the action was handed over as a
    // helper.
    link->SetAction(action);
    s.Object = link;
    s.Fire["OnChange"] = [link] { (link->*&TLinkAccess::Change)(); };
}
void MakeBasicAction(TSubject& s) {
    auto* a = new TBasicAction(nullptr);
    // The child belongs to the action, which frees it, and makes Components[0] a valid read.
    new TComponent(a);
    s.Object = a;
    s.Fire["OnChange"] = [a] { (a->*&TActionAccess::Change)(); };
    s.Fire["OnExecute"] = [a] { a->Execute(); };
    s.Fire["OnUpdate"] = [a] { a->Update(); };
}

// In the unit's registration order. Own counts are the adapter's descriptor records, totals the
// lists an adapter ends up with, its base adapters' members included.
const TWalkCase WalkCases[] = {
    {"TList", "TObjectClassInfo", {4, 5}, {13, 36}, {0, 1}, {0, 0}, MakeList},
    {"TThreadList", "TObjectClassInfo", {1, 2}, {5, 28}, {1, 2}, {0, 0}, MakeThreadList},
    {"TInterfaceList", "TInterfacedObjectClassInfo", {3, 5}, {12, 35}, {1, 2}, {0, 0}, MakeInterfaceList},
    {"TBits", "TObjectClassInfo", {2, 3}, {1, 24}, {0, 1}, {0, 0}, MakeBits},
    {"TPersistent", "TObjectClassInfo", {0, 1}, {2, 25}, {0, 1}, {0, 0}, MakePersistent},
    {"TCollectionItem", "TPersistentClassInfo", {4, 5}, {0, 25}, {1, 2}, {0, 0}, MakeCollectionItem},
    {"TCollection", "TPersistentClassInfo", {6, 7}, {7, 32}, {1, 2}, {0, 0}, MakeCollection},
    {"TOwnedCollection", "TCollectionClassInfo", {0, 7}, {0, 32}, {1, 3}, {0, 0}, MakeOwnedCollection},
    {"TStrings", "TPersistentClassInfo", {9, 10}, {22, 47}, {0, 1}, {0, 0}, MakeStrings},
    {"TStringList", "TStringsClassInfo", {2, 12}, {2, 49}, {0, 1}, {2, 2}, MakeStringList},
    {"TStream", "TObjectClassInfo", {2, 3}, {15, 38}, {0, 1}, {0, 0}, MakeStream},
    {"THandleStream", "TStreamClassInfo", {1, 4}, {0, 38}, {1, 2}, {0, 0}, MakeHandleStream},
    {"TFileStream", "THandleStreamClassInfo", {0, 4}, {0, 38}, {1, 3}, {0, 0}, MakeFileStream},
    {"TCustomMemoryStream", "TStreamClassInfo", {1, 4}, {2, 40}, {0, 1}, {0, 0}, MakeCustomMemoryStream},
    {"TMemoryStream", "TCustomMemoryStreamClassInfo", {1, 5}, {3, 43}, {0, 1}, {0, 0}, MakeMemoryStream},
    {"TStringStream", "TStreamClassInfo", {1, 4}, {2, 40}, {1, 2}, {0, 0}, MakeStringStream},
    {"TResourceStream", "TCustomMemoryStreamClassInfo", {0, 4}, {0, 40}, {2, 3}, {0, 0}, MakeResourceStream},
    {"TFiler", "TObjectClassInfo", {4, 5}, {1, 24}, {1, 2}, {0, 0}, MakeFiler},
    {"TReader", "TFilerClassInfo", {5, 10}, {28, 52}, {0, 2}, {7, 7}, MakeReader},
    {"TWriter", "TFilerClassInfo", {2, 7}, {18, 42}, {0, 2}, {1, 1}, MakeWriter},
    {"TThread", "TObjectClassInfo", {7, 8}, {4, 27}, {1, 2}, {1, 1}, MakeThread},
    {"TComponent", "TPersistentClassInfo", {11, 12}, {12, 37}, {1, 2}, {0, 0}, MakeComponent},
    {"TBasicActionLink", "TObjectClassInfo", {1, 2}, {2, 25}, {1, 2}, {1, 1}, MakeBasicActionLink},
    {"TBasicAction", "TComponentClassInfo", {0, 12}, {7, 44}, {0, 2}, {3, 3}, MakeBasicAction},
};

// Library objects are given back through Free, so unique_ptr must not use delete on them.
struct TFreeObject {
    void operator()(TObject* o) const { o->Free(); }
};

// Every test starts with the package freshly loaded.
class ClassesUnit : public AdapterUnit {
protected:
    // Replaces the base fixture's SetUp and does not call it. The unload comes first so that the
    // load builds the registry anew, without adapters or entries from the test before.
    void SetUp() override {
        UnloadZELPackage();
        zelcommon_Finalization();
        LoadZELPackage();
    }
};

class ClassesWalk : public ClassesUnit, public testing::WithParamInterface<TWalkCase> {};

TEST_F(ClassesUnit, RegistersEveryAdapterInTableOrderAfterTheRootAdapters) {
    std::vector<String> expected{"TObject", "TInterfacedObject"};
    for (const TWalkCase& c : WalkCases) expected.push_back(c.ClassName);
    std::vector<String> names = RegisteredNames();
    // Checked before the resize, which would otherwise lengthen a short list with empty names. Two
    // root adapters and the 24 of the table make 26.
    ASSERT_GE(names.size(), expected.size());
    names.resize(expected.size());  // the units that follow register after this one
    EXPECT_EQ(names, expected);
}

TEST_P(ClassesWalk, EveryDescribedMemberIsHandled) { Walk(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Adapters, ClassesWalk, testing::ValuesIn(WalkCases),
                         [](const testing::TestParamInfo<TWalkCase>& c) { return String(c.param.ClassName); });

// ---------------------------------------------------------------------------------------------
// The particular cases

TEST_F(ClassesUnit, ComponentStateIsOneBufferShowingTheLatestRead) {
    TComponent owner(nullptr), watcher(nullptr);
    auto& a = AdapterOf(&owner);
    const std::uintptr_t first = Read(a, "ComponentState").AsAddress();
    const auto stateAt = [](std::uintptr_t address) {
        // Asks for the memory by address and size, so a read wider than the adapter's buffer would
        // be refused instead of giving stray bytes.
        return *static_cast<const Word*>(MemoryFromAddress(address, sizeof(Word)));
    };
    const Word before = stateAt(first);
    EXPECT_EQ(before, owner.GetComponentState().Bits());

    watcher.FreeNotification(&owner);  // the library adds csFreeNotification to both
    EXPECT_EQ(stateAt(first), before);  // a copy: unchanged until the next read
    const std::uintptr_t second = Read(a, "ComponentState").AsAddress();
    // The same address again: a caller that kept the first one now sees the new state there.
    EXPECT_EQ(second, first);
    EXPECT_EQ(stateAt(second), owner.GetComponentState().Bits());
    EXPECT_TRUE(TComponentState::FromBits(stateAt(second)).Contains(csFreeNotification));

    const std::uintptr_t style = Read(a, "ComponentStyle").AsAddress();
    // The style has a buffer of its own, so reading it does not overwrite the state read before.
    // It is one byte wide, the state a Word.
    EXPECT_NE(style, first);
    EXPECT_EQ(*static_cast<const Byte*>(MemoryFromAddress(style, 1)), owner.GetComponentStyle().Bits());
}

TEST_F(ClassesUnit, IndexesOutOfRangeRaiseTheLibrarysListError) {
    TList list;
    list.Add(&list);
    TStringList strings;
    strings.Add("one");
    TCollection collection(TTestItem::StaticClass());
    collection.Add();
    TComponent owner(nullptr);
    // Write chooses between a write of 0 and a read. The lists have one entry, so 1 and -1 lie
    // just outside on either side; the owner has no components, so even 0 is out of range.
    struct Case {
        TObject* Object;
        const char* Property;
        Integer Index;
        bool Write;
    } const cases[] = {
        {&list, "Items", 1, false},       {&list, "Items", -1, true},      {&strings, "Strings", 5, false},
        {&strings, "Strings", 1, true},   {&strings, "Objects", 1, false}, {&strings, "Names", -1, false},
        {&collection, "Items", 1, false}, {&owner, "Components", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Object->ClassName() + "." + c.Property + "[" + IntToStr(c.Index) + "]");
        auto& a = AdapterOf(c.Object);
        if (c.Write)
            EXPECT_THROW(Write(a, c.Property, {Variant(c.Index)}, Variant(Integer(0))), EListError);
        else
            EXPECT_THROW(Read(a, c.Property, {Variant(c.Index)}), EListError);
    }
    // After the refused writes the pointer list and the strings hold what they held before.
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetItems(0), &list);
    EXPECT_EQ(strings.GetTextStr(), "one" + String(sLineBreak));
}

TEST_F(ClassesUnit, ValuesTakeANameAndAnAbsentOneReadsEmptyAndIsAddedWhenWritten) {
    TStringList list;
    list.SetTextStr("a=1\nb=2\n");
    auto& a = AdapterOf(&list);
    EXPECT_EQ(Read(a, "Values", {Variant("b")}), Variant("2"));
    // Reading an absent name gives an empty string and adds no line: the count stays at 2.
    EXPECT_EQ(Read(a, "Values", {Variant("c")}), Variant(""));
    EXPECT_EQ(list.GetCount(), 2);
    // The write appends "c=3" as the third line, at index 2, where Names then finds "c".
    Write(a, "Values", {Variant("c")}, Variant("3"));
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetStrings(2), "c=3");
    EXPECT_EQ(Read(a, "Names", {Variant(Integer(2))}), Variant("c"));
}

TEST_F(ClassesUnit, FindOnASortedListWritesThePositionBackIntoTheIndexArgument) {
    TStringList list;
    // Given out of order, so that apple at position 0 shows the setter really sorted.
    list.SetTextStr("cherry\napple\n");
    auto& a = AdapterOf(&list);
    Write(a, "Sorted", {}, Variant(true));  // through the setter, which sorts
    EXPECT_EQ(list.GetStrings(0), "apple");
    // For a string that is not there, Index is where it would be inserted: banana between apple
    // (0) and cherry (1) gives 1, zebra gives 2, the count itself. APPLE is found at 0 because
    // case is ignored.
    struct Case {
        const char* S;
        bool Found;
        Integer Index;
    } const cases[] = {{"cherry", true, 1}, {"APPLE", true, 0}, {"banana", false, 1}, {"zebra", false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.S);
        // The starting -7 is none of the expected positions, so a value that was not written back
        // would be noticed.
        TzelMethodInfo* find = Invoke(a, "Find", {Variant(c.S), Variant(Integer(-7))});
        EXPECT_EQ(find->GetResult(), Variant(c.Found));
        EXPECT_EQ(find->GetArgs(1)->GetValue(), Variant(c.Index));
    }
}

TEST_F(ClassesUnit, OnChangeIsHeardAfterTheApplicationsOwnHandler) {
    struct TApplication {
        std::vector<String> Log;
        void Changed(TObject*) { Log.push_back("application"); }
    } app;
    TStringList list;
    list.SetOnChange(TNotifyEvent::Bind<&TApplication::Changed>(&app));
    auto& a = AdapterOf(&list);
    TEar ear(a, "OnChange", [&](TzelEventInfo* e) {
        EXPECT_EQ(e->GetArgs(0)->GetValue().AsAddress(), AddressOf(static_cast<TObject*>(&list)));
        app.Log.push_back("listener");
    });
    // One change made directly and two through the adapter. Each logs the application first and
    // the listener second, which makes the six entries expected below.
    list.Add("x");
    Invoke(a, "Add", {Variant("y")});
    Invoke(a, "Clear", {});
    EXPECT_EQ(app.Log, (std::vector<String>{"application", "listener", "application", "listener", "application",
                                            "listener"}));
}

TEST_F(ClassesUnit, RenamingToANameTheOwnerUsesFailsAndKeepsTheName) {
    TComponent owner(nullptr);
    auto* first = new TComponent(&owner);
    auto* second = new TComponent(&owner);
    first->SetName("First");
    second->SetName("Second");
    String libraryMessage;
    // The library's own message is taken first, from a direct rename, so the adapter's can be
    // compared without spelling the text out here. "FIRST" clashes with "First" because names
    // ignore case.
    try {
        second->SetName("FIRST");
    } catch (const EComponentError& e) {
        libraryMessage = e.Message();
    }
    // Stays empty if the direct rename did not throw, and then there would be nothing to compare
    // with.
    ASSERT_FALSE(libraryMessage.empty());

    auto& a = AdapterOf(second);
    try {
        Write(a, "Name", {}, Variant("FIRST"));
        ADD_FAILURE() << "renamed";
    } catch (const EComponentError& e) {
        EXPECT_EQ(e.Message(), libraryMessage);
    }
    EXPECT_EQ(second->GetName(), "Second");
    EXPECT_EQ(Read(a, "Name"), Variant("Second"));
    Write(a, "Name", {}, Variant("Third"));  // the renaming operation, so the owner finds it
    // Looked up in lower case, which also shows that the owner knows the new name.
    const Variant found = Invoke(AdapterOf(&owner), "FindComponent", {Variant("third")})->GetResult();
    EXPECT_EQ(found.AsAddress(), AddressOf(static_cast<TObject*>(second)));
}

TEST_F(ClassesUnit, StreamBuffersAreTheSixteenBytesOfTheArgument) {
    TMemoryStream stream;
    auto& a = AdapterOf(&stream);
    const Variant value(Integer(123456));
    // What is written is the Variant's own 16 bytes, not the number as text. This write and the
    // next make a size of 32.
    EXPECT_EQ(Invoke(a, "Write", {value, Variant(Integer(16))})->GetResult(), Variant(Integer(16)));
    Invoke(a, "WriteBuffer", {Variant("short"), Variant(Integer(16))});
    EXPECT_EQ(stream.GetSize(), 32);

    Write(a, "Position", {}, Variant(Integer(0)));
    // The first argument goes in empty and comes back holding the 16 bytes read, which form the
    // Variant written above.
    TzelMethodInfo* read = Invoke(a, "Read", {Variant(), Variant(Integer(16))});
    EXPECT_EQ(read->GetResult(), Variant(Integer(16)));
    EXPECT_EQ(read->GetArgs(0)->GetValue(), value);
    TzelMethodInfo* readBuffer = Invoke(a, "ReadBuffer", {Variant(), Variant(Integer(16))});
    EXPECT_EQ(readBuffer->GetArgs(0)->GetValue(), Variant("short"));

    // Bytes that form no Variant arrive as a byte array that is safe to copy.
    TStringStream text("0123456789abcdefXYZ");
    auto& t = AdapterOf(&text);
    // These are the first 16 characters, so element 15 is 'f' and "XYZ" stays unread.
    const Variant bytes = Invoke(t, "Read", {Variant(), Variant(Integer(16))})->GetArgs(0)->GetValue();
    ASSERT_TRUE(bytes.IsArray());
    EXPECT_EQ(bytes.GetElement({Integer(15)}), Variant(Byte('f')));

    // A count past the 16 bytes fails before anything moves.
    Write(a, "Position", {}, Variant(Integer(4)));
    for (const char* method : {"Read", "ReadBuffer", "Write", "WriteBuffer"}) {
        SCOPED_TRACE(method);
        // The method is filled and invoked by hand because its arguments have to be looked at
        // after the exception.
        TzelMethodInfo* m = a.FindMethod(method);
        m->GetArgs(0)->SetValue(Variant("kept"));
        // One more than the 16 bytes a Variant holds.
        m->GetArgs(1)->SetValue(Variant(Integer(17)));
        EXPECT_THROW(a.InvokeMethod(m), EInvalidOperation);
        EXPECT_EQ(stream.GetPosition(), 4);
        EXPECT_EQ(stream.GetSize(), 32);
        EXPECT_EQ(m->GetArgs(0)->GetValue(), Variant("kept"));
    }
    // The library's own errors pass unchanged.
    Write(a, "Position", {}, Variant(Integer(30)));
    // Two of the 32 bytes are left and 4 are asked for. The count is within 16, so the refusal
    // comes from the stream and not from the adapter.
    EXPECT_THROW(Invoke(a, "ReadBuffer", {Variant(), Variant(Integer(4))}), EReadError);
}

TEST_F(ClassesUnit, StreamComponentOperationsDeliverAddressesAndTheFixupInfo) {
    RegisterClass(TComponent::StaticClass());
    TComponent original(nullptr);
    original.SetName("Original");
    TMemoryStream stream;
    auto& a = AdapterOf(&stream);
    // Moves the header away from position 0, so code that assumed the start of the stream would
    // fail here.
    stream.WriteBuffer("pad", 3);
    TzelMethodInfo* header = Invoke(a, "WriteResourceHeader", {Variant("form"), Variant(Integer(-1))});
    const Integer fixup = header->GetArgs(1)->GetValue().AsInteger();  // the out parameter came back
    EXPECT_EQ(fixup, stream.GetPosition());
    Invoke(a, "WriteComponent", {Variant::FromAddress(static_cast<TObject*>(&original))});
    // The size of the component is known only after it has been written, so the header is
    // completed last, with the position kept from writing it.
    Invoke(a, "FixupResourceHeader", {Variant(fixup)});

    Write(a, "Position", {}, Variant(Integer(3)));
    // Zero stands for nil: no existing component is filled, a new one is made, and the caller must
    // free it, which the unique_ptr below does.
    const Variant result = Invoke(a, "ReadComponentRes", {Variant(Integer(0))})->GetResult();
    std::unique_ptr<TComponent, TFreeObject> copy(ObjectFromAddress<TComponent>(result.AsAddress()));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), &original);
    EXPECT_EQ(copy->GetName(), "Original");
    EXPECT_EQ(stream.GetPosition(), stream.GetSize());
}

TEST_F(ClassesUnit, ObjectTextAndInterfaceArgumentsAreCheckedAddresses) {
    TStringList source, target;
    source.SetTextStr("one\ntwo\n");
    target.Add("old");
    auto& a = AdapterOf(&target);

    // GetText hands out the list's own zero-terminated buffer; SetText takes such an address.
    const Variant text = Invoke(AdapterOf(&source), "GetText", {})->GetResult();
    EXPECT_STREQ(static_cast<const char*>(MemoryFromAddress(text.AsAddress(), 1)), "one\ntwo\n");
    Invoke(a, "SetText", {text});
    EXPECT_EQ(target.GetTextStr(), source.GetTextStr());
    // An ordinary array that neither the library allocated nor the test registered, so its address
    // is refused.
    const char notLibraryMemory[] = "three\n";
    EXPECT_THROW(Invoke(a, "SetText", {Variant::FromAddress(notLibraryMemory)}), EInvalidPointer);

    // Assign takes the address of a persistent object.
    target.Clear();
    Invoke(a, "Assign", {Variant::FromAddress(static_cast<TObject*>(&source))});
    EXPECT_TRUE(target.Equals(&source));
    // A live object, so the address itself is accepted, but a TList is no TPersistent and the cast
    // fails. The target keeps what the earlier Assign gave it.
    TList notPersistent;
    EXPECT_THROW(Invoke(a, "Assign", {Variant::FromAddress(static_cast<TObject*>(&notPersistent))}), EInvalidCast);
    EXPECT_TRUE(target.Equals(&source));

    // ComObject: the component's own interface, or the wrapper's; no reference is taken.
    TComponent component(nullptr);
    auto& c = AdapterOf(&component);
    EXPECT_EQ(Read(c, "ComObject").AsAddress(), InterfaceAddress(static_cast<IUnknown*>(&component)));
    auto* wrapper = new TInterfacedObject;
    // This is the wrapper's one reference, so the count of 1 checked below shows that neither the
    // write nor the read added another.
    TInterfacePtr<IUnknown> held(wrapper);
    Write(c, "VCLComObject", {}, Variant(Int64(InterfaceAddress(held.Get()))));
    EXPECT_EQ(Read(c, "ComObject").AsAddress(), InterfaceAddress(held.Get()));
    EXPECT_EQ(wrapper->GetRefCount(), 1);
    // Held was declared after the component and is destroyed before it. Clearing the property
    // first keeps the component from pointing at a freed wrapper.
    Write(c, "VCLComObject", {}, Variant(Integer(0)));
}

TEST_F(ClassesUnit, Int64AndUnsignedValuesTravelByTheAddressOfAnAdapterBuffer) {
    TMemoryStream stream;
    {
        // The writer collects its output in a 64-byte buffer. The inner block destroys it, which
        // flushes the rest into the stream before the reader starts.
        TWriter writer(&stream, 64);
        // A value that does not fit in 32 bits, so a cut to Integer on the way would show.
        writer.WriteInt64(Int64(1) << 40);
        writer.WritePrefix(TFilerFlags{ffInherited, ffChildPos}, 3);
    }
    stream.SetPosition(0);
    TReader reader(&stream, 64);
    auto& r = AdapterOf(&reader);
    const std::uintptr_t big = Invoke(r, "ReadInt64", {})->GetResult().AsAddress();
    EXPECT_EQ(*static_cast<const Int64*>(MemoryFromAddress(big, sizeof(Int64))), Int64(1) << 40);

    // ReadPrefix writes the flags at the address its argument holds, and the child position back.
    TFilerFlags flags;
    // ReadPrefix will write through this address, so the local has to be registered memory while
    // the call runs.
    TRegisteredBlock block(&flags, sizeof flags);
    TzelMethodInfo* prefix = Invoke(r, "ReadPrefix", {Variant::FromAddress(&flags), Variant(Integer(0))});
    EXPECT_EQ(flags, (TFilerFlags{ffInherited, ffChildPos}));
    EXPECT_EQ(prefix->GetArgs(0)->GetValue().AsAddress(), AddressOf(&flags));
    EXPECT_EQ(prefix->GetArgs(1)->GetValue(), Variant(Integer(3)));

    TTestThread thread;
    auto& t = AdapterOf(&thread);
    const auto cardinalAt = [](const Variant& v) {
        return *static_cast<const Cardinal*>(MemoryFromAddress(v.AsAddress(), sizeof(Cardinal)));
    };
    const Variant handle = Read(t, "Handle"), id = Read(t, "ThreadID");
    // Two buffers, so both addresses can be read side by side; a shared one would show the later
    // value twice.
    EXPECT_NE(handle.AsAddress(), id.AsAddress());
    EXPECT_EQ(cardinalAt(handle), thread.GetHandle());
    EXPECT_EQ(cardinalAt(id), thread.GetThreadID());
    // The thread has been suspended so far; it must run before WaitFor can return.
    Invoke(t, "Resume", {});
    EXPECT_EQ(cardinalAt(Invoke(t, "WaitFor", {})->GetResult()), 7u);  // the exit value Execute left
    EXPECT_EQ(Read(t, "ReturnValue"), Variant(Integer(7)));
}

}  // namespace
