#include "platform/stringlist.h"
#include "platform/textform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <unistd.h>

#include "platform/streams.h"

namespace {

using Lines = std::vector<String>;

Lines LinesOf(TStrings& s) {
    Lines r;
    for (Integer i = 0; i < s.GetCount(); ++i) r.push_back(s.GetStrings(i));
    return r;
}

void Fill(TStrings& s, const Lines& lines) {
    s.Clear();
    for (const String& line : lines) s.Add(line);
}

// The message of the EStringListError that f raises.
template <class F>
std::string ListErrorOf(F&& f) {
    try {
        f();
    } catch (const EStringListError& e) {
        return e.Message();
    }
    return "<no EStringListError>";
}

std::string IndexError(Integer index) {
    return Fmt(rtl::SListIndexError, {IntToStr(index)});
}

// Counts the list's events and records what the list looked like when each came.
struct ChangeSink {
    TStringList* List = nullptr;
    std::vector<std::string> Log;  // "changing 2", "change 3": event and count at that moment

    explicit ChangeSink(TStringList& list) : List(&list) {
        list.SetOnChanging(TNotifyEvent::Bind<&ChangeSink::Changing>(this));
        list.SetOnChange(TNotifyEvent::Bind<&ChangeSink::Change>(this));
    }
    void Changing(TObject* Sender) { Record("changing", Sender); }
    void Change(TObject* Sender) { Record("change", Sender); }
    void Record(const char* what, TObject* Sender) {
        EXPECT_EQ(Sender, List);
        Log.push_back(std::string(what) + " " + std::to_string(List->GetCount()));
    }
};

// A minimal descendant that stores only lines, so that the base class's own implementations of
// Put, Exchange, Move and friends are the ones that run.
class TPlainStrings : public TStrings {
    ZEL_CLASS(TPlainStrings, TStrings)
public:
    Integer GetCount() override { return static_cast<Integer>(FLines.size()); }
    void Clear() override { FLines.clear(); }
    void Delete(Integer Index) override {
        Check(Index, GetCount() - 1);
        FLines.erase(FLines.begin() + Index);
    }
    void Insert(Integer Index, const String& S) override {
        Check(Index, GetCount());
        FLines.insert(FLines.begin() + Index, S);
    }

protected:
    String Get(Integer Index) override {
        Check(Index, GetCount() - 1);
        return FLines[static_cast<std::size_t>(Index)];
    }

private:
    static void Check(Integer Index, Integer Last) {
        if (Index < 0 || Index > Last) Error(rtl::SListIndexError, Index);
    }
    Lines FLines;
};

class StringListTest : public ::testing::Test {
protected:
    TStringList* List = new TStringList;
    ~StringListTest() override { List->Free(); }
};

// ---------------------------------------------------------------------------------------------
// Sorting and Find

TEST_F(StringListTest, SortedIgnoresCaseAndCarriesObjects) {
    TObject a, b;
    List->AddObject("pear", &a);
    List->Add("Apple");
    List->AddObject("apricot", &b);
    List->Add("BANANA");
    List->SetSorted(true);
    EXPECT_EQ(LinesOf(*List), (Lines{"Apple", "apricot", "BANANA", "pear"}));
    EXPECT_EQ(List->GetObjects(1), &b);
    EXPECT_EQ(List->GetObjects(3), &a);

    // New lines go to their place; switching Sorted off keeps the order and allows Insert.
    EXPECT_EQ(List->Add("cherry"), 3);
    EXPECT_EQ(List->Add("a"), 0);
    List->SetSorted(false);
    List->Insert(0, "zz");
    EXPECT_EQ(LinesOf(*List), (Lines{"zz", "a", "Apple", "apricot", "BANANA", "cherry", "pear"}));
}

TEST_F(StringListTest, FindGivesPositionOrInsertionPoint) {
    Fill(*List, {"apple", "banana", "banana", "cherry"});
    List->SetSorted(true);
    List->SetDuplicates(dupAccept);
    struct Case {
        const char* S;
        bool Found;
        Integer Index;
    } const cases[] = {
        {"apple", true, 0},  {"APPLE", true, 0},  {"Banana", true, 1},  {"cherry", true, 3},
        {"", false, 0},      {"aardvark", false, 0}, {"b", false, 1},   {"blueberry", false, 3},
        {"zucchini", false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.S);
        Integer index = -99;
        EXPECT_EQ(List->Find(c.S, index), c.Found);
        EXPECT_EQ(index, c.Index);
        EXPECT_EQ(List->IndexOf(c.S), c.Found ? c.Index : -1);
    }

    TStringList* empty = new TStringList;
    Integer index = -99;
    EXPECT_FALSE(empty->Find("x", index));
    EXPECT_EQ(index, 0);
    empty->Free();
}

TEST_F(StringListTest, DuplicatesModesOnSortedAdd) {
    struct Case {
        TDuplicates Mode;
        Lines Expected;
        bool Raises;
    } const cases[] = {
        {dupIgnore, {"a", "B", "c"}, false},
        {dupAccept, {"a", "b", "B", "c"}, false},
        {dupError, {"a", "B", "c"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Mode));
        TObject original, added;
        Fill(*List, {"c", "a"});
        List->SetSorted(true);
        List->AddObject("B", &original);
        List->SetDuplicates(c.Mode);
        if (c.Raises) {
            EXPECT_EQ(ListErrorOf([&] { List->AddObject("b", &added); }), rtl::SDuplicateString);
        } else {
            EXPECT_EQ(List->AddObject("b", &added), 1);
        }
        EXPECT_EQ(LinesOf(*List), c.Expected);
        // The line already there keeps its object.
        EXPECT_EQ(List->GetObjects(List->IndexOf("B") + (c.Mode == dupAccept ? 1 : 0)), &original);
        List->SetSorted(false);
    }

    // Unsorted lists take every line, whatever the mode.
    List->Clear();
    List->SetDuplicates(dupError);
    List->Add("x");
    List->Add("x");
    EXPECT_EQ(List->GetCount(), 2);
}

TEST_F(StringListTest, SortedListRefusesPositionalChanges) {
    Fill(*List, {"b", "a", "c"});
    List->SetSorted(true);
    const std::function<void()> operations[] = {
        [&] { List->Insert(0, "z"); },
        [&] { List->InsertObject(3, "z", nullptr); },
        [&] { List->Exchange(0, 2); },
        [&] { List->SetStrings(1, "z"); },
        [&] { List->Move(0, 2); },
    };
    for (const auto& op : operations) {
        EXPECT_EQ(ListErrorOf(op), rtl::SSortedListError);
        EXPECT_EQ(LinesOf(*List), (Lines{"a", "b", "c"}));
    }
}

TEST_F(StringListTest, SortAndCustomSort) {
    Fill(*List, {"ccc", "b", "AA", "dd", "a"});
    List->Sort();
    EXPECT_EQ(LinesOf(*List), (Lines{"a", "AA", "b", "ccc", "dd"}));
    EXPECT_FALSE(List->GetSorted());  // Sort orders once, Sorted keeps it so

    // By length, stable: equal lengths keep their order.
    List->CustomSort([](TStringList* L, Integer i, Integer j) -> Integer {
        return static_cast<Integer>(L->GetStrings(i).size()) - static_cast<Integer>(L->GetStrings(j).size());
    });
    EXPECT_EQ(LinesOf(*List), (Lines{"a", "b", "AA", "dd", "ccc"}));
    EXPECT_THROW(List->CustomSort(nullptr), EInvalidOperation);
}

// ---------------------------------------------------------------------------------------------
// Names and values

TEST_F(StringListTest, NamesAndValues) {
    Fill(*List, {"Host=example.org", "plain line", "Port=80", "empty=", "=nameless"});
    EXPECT_EQ(List->GetNames(0), "Host");
    EXPECT_EQ(List->GetNames(1), "");
    EXPECT_EQ(List->GetNames(4), "");
    EXPECT_EQ(List->GetValues("host"), "example.org");
    EXPECT_EQ(List->GetValues("Empty"), "");
    EXPECT_EQ(List->IndexOfName("PORT"), 2);
    EXPECT_EQ(List->IndexOfName("plain line"), -1);

    // An absent name reads as "" and adds nothing.
    EXPECT_EQ(List->GetValues("User"), "");
    EXPECT_EQ(List->GetCount(), 5);

    List->SetValues("port", "8080");  // replaces the line in place
    EXPECT_EQ(List->GetStrings(2), "port=8080");
    List->SetValues("User", "ann=b");  // appends; the value may hold '='
    EXPECT_EQ(List->GetStrings(5), "User=ann=b");
    EXPECT_EQ(List->GetValues("user"), "ann=b");
    List->SetValues("HOST", "");  // deletes
    List->SetValues("Absent", "");  // nothing to delete
    EXPECT_EQ(LinesOf(*List), (Lines{"plain line", "port=8080", "empty=", "=nameless", "User=ann=b"}));

    // On a sorted list a new name lands in its place.
    List->SetSorted(true);
    List->SetValues("Mode", "fast");
    EXPECT_EQ(List->IndexOfName("Mode"), List->IndexOf("Mode=fast"));
    EXPECT_EQ(List->GetStrings(List->IndexOfName("Mode") - 1), "empty=");
}

// ---------------------------------------------------------------------------------------------
// CommaText and Text

TEST_F(StringListTest, CommaTextRoundTrips) {
    struct Case {
        Lines Items;
        const char* Text;
    } const cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"a", "b", "c"}, "a,b,c"},
        {{"a b", "c,d", "say \"hi\""}, "\"a b\",\"c,d\",\"say \"\"hi\"\"\""},
        {{"a", "", "b", ""}, "a,\"\",b,\"\""},
        {{"tab\there", "line\nbreak"}, "\"tab\there\",\"line\nbreak\""},
        {{"x=1", "caf\xc3\xa9"}, "x=1,caf\xc3\xa9"},
        {{"\""}, "\"\"\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        Fill(*List, c.Items);
        EXPECT_EQ(List->GetCommaText(), c.Text);
        List->SetCommaText("old");
        List->SetCommaText(c.Text);
        EXPECT_EQ(LinesOf(*List), c.Items);
    }
}

TEST_F(StringListTest, CommaTextReading) {
    struct Case {
        const char* Text;
        Lines Items;
    } const cases[] = {
        {"a b  c", {"a", "b", "c"}},
        {"  a , b ,c  ", {"a", "b", "c"}},
        {"a,,b", {"a", "", "b"}},
        {"\"a b\"c", {"a b", "c"}},
        {"\"unterminated, quote", {"unterminated, quote"}},
        {"   ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        List->SetCommaText(c.Text);
        EXPECT_EQ(LinesOf(*List), c.Items);
    }
}

TEST_F(StringListTest, TextRoundTripsAndReadsEveryBreak) {
    struct Case {
        Lines Items;
        const char* Text;
    } const cases[] = {
        {{}, ""},
        {{""}, "\n"},
        {{"", ""}, "\n\n"},
        {{"one", "", "three"}, "one\n\nthree\n"},
        {{" padded ", "a,\"b\""}, " padded \na,\"b\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        Fill(*List, c.Items);
        EXPECT_EQ(List->GetTextStr(), c.Text);
        List->SetTextStr("old\n");
        List->SetTextStr(c.Text);
        EXPECT_EQ(LinesOf(*List), c.Items);
    }

    const struct {
        const char* Text;
        Lines Items;
    } reads[] = {
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\r", {"a", ""}},
        {"\r\n", {""}},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.Text);
        List->SetTextStr(r.Text);
        EXPECT_EQ(LinesOf(*List), r.Items);
    }
}

TEST_F(StringListTest, GetTextHandsOutRegisteredBuffer) {
    Fill(*List, {"alpha", "beta"});
    char* first = List->GetText();
    EXPECT_STREQ(first, "alpha\nbeta\n");
    EXPECT_EQ(TextFromAddress(AddressOf(first)), first);

    List->Add("gamma");
    char* second = List->GetText();
    EXPECT_STREQ(second, "alpha\nbeta\ngamma\n");
    EXPECT_EQ(TextFromAddress(AddressOf(second)), second);
    EXPECT_THROW(MemoryFromAddress(AddressOf(first), 1), EInvalidPointer);  // replaced, freed

    List->SetText("x\r\ny");
    EXPECT_EQ(LinesOf(*List), (Lines{"x", "y"}));
    List->SetText(second);  // its own buffer, still valid
    EXPECT_EQ(LinesOf(*List), (Lines{"alpha", "beta", "gamma"}));
    List->SetText(nullptr);
    EXPECT_EQ(List->GetCount(), 0);

    TStringList* other = new TStringList;
    other->Add("z");
    char* gone = other->GetText();
    other->Free();
    EXPECT_THROW(MemoryFromAddress(AddressOf(gone), 1), EInvalidPointer);
}

// ---------------------------------------------------------------------------------------------
// Events and update brackets

TEST_F(StringListTest, ChangeEventsSurroundEveryChange) {
    ChangeSink sink(*List);
    List->Add("b");
    List->Insert(0, "a");
    List->SetStrings(1, "c");
    List->SetObjects(0, List);
    List->Exchange(0, 1);
    List->Move(0, 1);
    List->Delete(0);
    List->Clear();
    List->Clear();  // empty: no change
    EXPECT_EQ(sink.Log, (std::vector<std::string>{
                            "changing 0", "change 1",  // Add
                            "changing 1", "change 2",  // Insert
                            "changing 2", "change 2",  // Strings
                            "changing 2", "change 2",  // Objects
                            "changing 2", "change 2",  // Exchange
                            "changing 2", "change 2",  // Move
                            "changing 2", "change 1",  // Delete
                            "changing 1", "change 0",  // Clear
                        }));

    // A refused change fires nothing.
    sink.Log.clear();
    EXPECT_THROW(List->Delete(0), EStringListError);
    List->SetSorted(true);
    List->SetDuplicates(dupIgnore);
    List->Add("a");
    sink.Log.clear();
    List->Add("A");
    EXPECT_TRUE(sink.Log.empty());
}

TEST_F(StringListTest, UpdateBracketFiresOnce) {
    ChangeSink sink(*List);
    List->BeginUpdate();
    List->BeginUpdate();
    EXPECT_TRUE(sink.Log.empty());  // nothing changed yet
    List->Add("a");
    List->Add("b");
    List->EndUpdate();
    List->SetTextStr("x\ny\nz\n");
    EXPECT_EQ(sink.Log, (std::vector<std::string>{"changing 0"}));
    List->EndUpdate();
    EXPECT_EQ(sink.Log, (std::vector<std::string>{"changing 0", "change 3"}));

    // A bracket without changes is silent; one around a bulk operation reports once.
    sink.Log.clear();
    List->BeginUpdate();
    List->EndUpdate();
    EXPECT_TRUE(sink.Log.empty());
    List->SetCommaText("1,2,3,4");
    EXPECT_EQ(sink.Log, (std::vector<std::string>{"changing 3", "change 4"}));

    EXPECT_THROW(List->EndUpdate(), EInvalidOperation);
}

// ---------------------------------------------------------------------------------------------
// Objects, edges, whole-list operations

TEST_F(StringListTest, ObjectsFollowTheirLines) {
    TObject a, b, c;
    List->AddObject("a", &a);
    List->AddObject("b", &b);
    List->InsertObject(0, "c", &c);
    List->Append("none");
    EXPECT_EQ(List->IndexOfObject(&a), 1);
    EXPECT_EQ(List->IndexOfObject(nullptr), 3);
    List->Exchange(0, 2);
    EXPECT_EQ(List->GetObjects(0), &b);
    List->Move(2, 0);
    EXPECT_EQ(List->GetObjects(0), &c);
    List->SetStrings(0, "renamed");
    EXPECT_EQ(List->GetObjects(0), &c);
    List->Delete(0);
    EXPECT_EQ(List->IndexOfObject(&c), -1);
    EXPECT_EQ(LinesOf(*List), (Lines{"b", "a", "none"}));
}

TEST_F(StringListTest, BadIndexesRaiseAndChangeNothing) {
    Fill(*List, {"a", "b"});
    struct Case {
        const char* What;
        Integer Index;
        std::function<void()> Op;
    } const cases[] = {
        {"Strings[-1]", -1, [&] { List->GetStrings(-1); }},
        {"Strings[Count]", 2, [&] { List->GetStrings(2); }},
        {"Strings[Count] :=", 2, [&] { List->SetStrings(2, "x"); }},
        {"Objects[-1]", -1, [&] { List->GetObjects(-1); }},
        {"Objects[Count] :=", 2, [&] { List->SetObjects(2, nullptr); }},
        {"Names[Count]", 2, [&] { List->GetNames(2); }},
        {"Delete(Count)", 2, [&] { List->Delete(2); }},
        {"Delete(-1)", -1, [&] { List->Delete(-1); }},
        {"Insert(Count + 1)", 3, [&] { List->Insert(3, "x"); }},
        {"Insert(-1)", -1, [&] { List->InsertObject(-1, "x", nullptr); }},
        {"Exchange second", 2, [&] { List->Exchange(0, 2); }},
        {"Exchange first", -1, [&] { List->Exchange(-1, 0); }},
        {"Move target", 2, [&] { List->Move(0, 2); }},
        {"Move source", -1, [&] { List->Move(-1, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(ListErrorOf(c.Op), IndexError(c.Index));
        EXPECT_EQ(LinesOf(*List), (Lines{"a", "b"}));
    }
    List->Insert(2, "c");  // Count itself is a valid insertion point
    EXPECT_EQ(List->GetStrings(2), "c");
}

TEST_F(StringListTest, Capacity) {
    Fill(*List, {"a", "b", "c"});
    List->SetCapacity(100);
    EXPECT_EQ(List->GetCapacity(), 100);
    List->SetCapacity(3);
    EXPECT_EQ(List->GetCapacity(), 3);
    EXPECT_EQ(ListErrorOf([&] { List->SetCapacity(2); }), Fmt(rtl::SListCapacityError, {"2"}));
    EXPECT_EQ(LinesOf(*List), (Lines{"a", "b", "c"}));
}

TEST_F(StringListTest, AssignAddStringsAndEquals) {
    TObject o;
    TStringList* source = new TStringList;
    source->AddObject("x", &o);
    source->Add("y");

    List->Add("old");
    List->Assign(source);
    EXPECT_TRUE(List->Equals(source));
    EXPECT_EQ(List->GetObjects(0), &o);
    List->AddStrings(source);
    List->AddStrings(List);  // doubles itself
    EXPECT_EQ(LinesOf(*List), (Lines{"x", "y", "x", "y", "x", "y", "x", "y"}));
    List->Assign(List);
    EXPECT_EQ(List->GetCount(), 8);

    // A sorted list adding itself shifts its own lines as it goes.
    Fill(*List, {"b", "a"});
    List->SetSorted(true);
    List->SetDuplicates(dupAccept);
    List->AddStrings(List);
    EXPECT_EQ(LinesOf(*List), (Lines{"a", "a", "b", "b"}));
    List->SetSorted(false);

    source->SetStrings(1, "Y");
    List->Assign(source);
    EXPECT_TRUE(List->Equals(source));
    List->SetStrings(1, "y");
    EXPECT_FALSE(List->Equals(source));  // case counts here
    List->SetStrings(1, "Y");
    source->Add("z");
    EXPECT_FALSE(List->Equals(source));  // count differs
    EXPECT_FALSE(List->Equals(nullptr));

    TPersistent* notStrings = new TPersistent;
    EXPECT_THROW(List->Assign(notStrings), EConvertError);
    notStrings->Free();
    source->Free();
}

TEST_F(StringListTest, FailedBulkAddLeavesSortedUniqueListAsItWas) {
    Fill(*List, {"b", "a"});
    List->SetSorted(true);
    List->SetDuplicates(dupError);
    ChangeSink sink(*List);
    TStringList* source = new TStringList;
    Fill(*source, {"c", "A"});

    const std::function<void()> operations[] = {
        [&] { List->AddStrings(source); },
        [&] { List->SetCommaText("q,r,q"); },
        [&] { List->SetTextStr("q\nQ\n"); },
        [&] {
            source->Add("c");
            List->Assign(source);
        },
    };
    for (const auto& op : operations) {
        sink.Log.clear();
        EXPECT_EQ(ListErrorOf(op), rtl::SDuplicateString);
        EXPECT_EQ(LinesOf(*List), (Lines{"a", "b"}));
        // Listeners see one change, after which the list is as it was.
        EXPECT_EQ(sink.Log, (std::vector<std::string>{"changing 2", "change 2"}));
    }
    source->Free();
}

TEST(StringsBase, DefaultsBuiltOnTheAbstractOperations) {
    TPlainStrings* s = new TPlainStrings;
    s->SetCommaText("a,b,c,k=v");
    s->Exchange(0, 2);
    s->Move(0, 3);
    s->SetStrings(0, "B");
    EXPECT_EQ(LinesOf(*s), (Lines{"B", "a", "k=v", "c"}));
    EXPECT_EQ(s->IndexOf("b"), 0);
    EXPECT_EQ(s->GetValues("K"), "v");
    s->SetValues("k", "w");
    EXPECT_EQ(s->GetStrings(2), "k=w");
    EXPECT_EQ(s->GetCapacity(), 4);
    EXPECT_EQ(s->GetObjects(1), nullptr);
    EXPECT_EQ(ListErrorOf([&] { s->Move(1, 4); }), IndexError(4));
    EXPECT_EQ(ListErrorOf([&] { s->Exchange(4, 1); }), IndexError(4));
    EXPECT_EQ(s->GetTextStr(), "B\na\nk=w\nc\n");
    s->Free();
}

// ---------------------------------------------------------------------------------------------
// The strings adapter

class TRecordingStringsAdapter : public TInterfacedObject, public IStringsAdapter {
    ZEL_CLASS(TRecordingStringsAdapter, TInterfacedObject, IStringsAdapter)
public:
    void ReferenceStrings(TStrings* S) override { Referenced.push_back(S); }
    void ReleaseStrings() override { ++Releases; }
    std::vector<TStrings*> Referenced;
    int Releases = 0;
};

TEST_F(StringListTest, StringsAdapterIsReferencedAndReleased) {
    auto* first = new TRecordingStringsAdapter;
    TInterfacePtr<IStringsAdapter> keep(first);
    List->SetStringsAdapter(first);
    EXPECT_EQ(List->GetStringsAdapter(), first);
    EXPECT_EQ(first->Referenced, (std::vector<TStrings*>{List}));
    EXPECT_EQ(first->GetRefCount(), 2);  // the list holds its own reference

    auto* second = new TRecordingStringsAdapter;
    TInterfacePtr<IStringsAdapter> keepSecond(second);
    List->SetStringsAdapter(second);
    EXPECT_EQ(first->Releases, 1);
    EXPECT_EQ(first->GetRefCount(), 1);

    List->Free();
    List = new TStringList;
    EXPECT_EQ(second->Releases, 1);
    EXPECT_EQ(second->GetRefCount(), 1);
}

// ---------------------------------------------------------------------------------------------
// Streams and files

// Claims 100 bytes but delivers 3.
class TShortStream : public TStream {
    ZEL_CLASS(TShortStream, TStream)
public:
    Integer Read(void* Buffer, Integer Count) override {
        const Integer n = std::max(0, std::min(Count, 3 - FPos));
        std::memset(Buffer, 'x', static_cast<std::size_t>(n));
        FPos += n;
        return n;
    }
    Integer Write(const void*, Integer) override { return 0; }
    Integer Seek(Integer Offset, TSeekOrigin Origin) override {
        if (Origin == soBeginning) FPos = Offset;
        if (Origin == soCurrent) FPos += Offset;
        if (Origin == soEnd) FPos = 100 + Offset;
        return FPos;
    }

private:
    Integer FPos = 0;
};

TEST_F(StringListTest, StreamRoundTrip) {
    Fill(*List, {"first", "", "caf\xc3\xa9", "last"});
    TStringStream* stream = new TStringStream("header|");
    stream->SetPosition(7);
    List->SaveToStream(stream);
    EXPECT_EQ(stream->GetDataString(), "header|first\n\ncaf\xc3\xa9\nlast\n");

    TStringList* back = new TStringList;
    stream->SetPosition(7);  // loads the rest of the stream from its position
    back->LoadFromStream(stream);
    EXPECT_TRUE(back->Equals(List));

    TShortStream* shortStream = new TShortStream;
    EXPECT_THROW(back->LoadFromStream(shortStream), EReadError);
    EXPECT_TRUE(back->Equals(List));
    EXPECT_THROW(back->LoadFromStream(nullptr), EStreamError);

    shortStream->Free();
    back->Free();
    stream->Free();
}

class StringListFileTest : public StringListTest {
protected:
    std::filesystem::path Dir = std::filesystem::temp_directory_path() /
                                ("stringlist_test_" + std::to_string(::getpid()));
    StringListFileTest() { std::filesystem::create_directories(Dir); }
    ~StringListFileTest() override { std::filesystem::remove_all(Dir); }
};

TEST_F(StringListFileTest, FileRoundTripAndMissingFile) {
    const String name = (Dir / "lines.txt").string();
    Fill(*List, {"a=1", "", "b c"});
    List->SaveToFile(name);
    List->SaveToFile(name);  // overwrites
    EXPECT_EQ(std::filesystem::file_size(name), 9u);

    TStringList* back = new TStringList;
    back->LoadFromFile(name);
    EXPECT_TRUE(back->Equals(List));

    const String missing = (Dir / "missing.txt").string();
    try {
        back->LoadFromFile(missing);
        ADD_FAILURE() << "no exception";
    } catch (const EFOpenError& e) {
        EXPECT_NE(e.Message().find(missing), std::string::npos) << e.Message();
    }
    EXPECT_TRUE(back->Equals(List));
    EXPECT_THROW(back->SaveToFile((Dir / "no" / "such" / "dir.txt").string()), EFCreateError);
    back->Free();
}

}  // namespace

namespace {
// A component holding a string list as a published sub-object, as a memo holds its Lines.
class TNotes : public TComponent {
    ZEL_CLASS(TNotes, TComponent)
public:
    explicit TNotes(TComponent* AOwner) : TComponent(AOwner) {}
    ~TNotes() override { delete FLines; }
    TStrings* GetLines() const { return FLines; }
    void SetLines(TStrings* Value) { FLines->Assign(Value); }
    static void Publish(TClassBuilder<TNotes>& c) { c.Property<&TNotes::GetLines, &TNotes::SetLines>("Lines"); }

private:
    TStringList* FLines = new TStringList;
};
}  // namespace

TEST(StringListStreaming, LinesTravelAsTheStringsList) {
    TNotes notes(nullptr);
    notes.SetName("Notes1");
    notes.GetLines()->Add("first line");
    notes.GetLines()->Add("it's");
    const String text = WriteComponentToText(&notes);
    EXPECT_EQ(text,
              "object Notes1: TNotes\n"
              "  Lines.Strings = (\n"
              "    'first line'\n"
              "    'it''s')\n"
              "end\n");
    TNotes copy(nullptr);
    ReadComponentFromText(text, &copy);
    ASSERT_EQ(copy.GetLines()->GetCount(), 2);
    EXPECT_EQ(copy.GetLines()->GetStrings(1), "it's");

    TNotes empty(nullptr);
    empty.SetName("Empty");
    EXPECT_EQ(WriteComponentToText(&empty), "object Empty: TNotes\nend\n");  // no lines, nothing written
}
