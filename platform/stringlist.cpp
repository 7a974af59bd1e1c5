/*
 * Keeps ordered lines of text, each able to carry an object, and converts them to and from plain
 * text, comma text, files, streams and form data. The abstract layer builds its operations on a
 * few virtual primitives, so a descendant that stores lines elsewhere still gets searching,
 * copying, loading and saving. Incoming text is split into lines first and then handed to
 * AssignLines, which clears the list and adds them inside an update bracket. The in-memory layer
 * overrides the slower generic paths, adds binary search and sorting, and calls Changing before
 * and Changed after each modification. Both layers share the update count: while it is above zero,
 * change events are held to one pair per bracket.
 */
#include "platform/stringlist.h"

#include "platform/filer.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "platform/streams.h"

namespace {


// The cast matters where char is signed: bytes of multi-byte UTF-8 characters would otherwise be
// negative and count as blanks, splitting words in the middle.
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// Runs Action inside an update bracket; the bracket is closed on failure too.
template <class F>
void InUpdate(TStrings& Strings, F&& Action) {
    // BeginUpdate stays outside the try block, so a failure in it does not lead to an EndUpdate
    // for a bracket that was never opened.
    Strings.BeginUpdate();
    try {
        Action();
    } catch (...) {
        Strings.EndUpdate();
        throw;
    }
    Strings.EndUpdate();
}

// The items of a comma text: separated by commas or blanks, quoted ones with doubled quotes.
std::vector<String> SplitCommaText(std::string_view text) {
    // For example, the text a,"b ""c""" d gives the three items a, b "c" and d. Neighbouring
    // commas give an empty item, so a,,b has three items, while a trailing comma adds none: a, has
    // one. A quoted item that is never closed runs to the end of the text.
    std::vector<String> items;
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto skipBlanks = [&] {
        while (i < n && IsBlank(text[i])) ++i;
    };
    skipBlanks();
    while (i < n) {
        String item;
        if (text[i] == '"') {
            ++i;
            while (i < n) {
                if (text[i] == '"') {
                    // Two quotes in a row inside a quoted item stand for one literal quote; a
                    // single one closes the item.
                    if (i + 1 < n && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            // When the current character is a comma, this yields an empty item without advancing;
            // the comma is then consumed below, so the loop still makes progress.
            const std::size_t start = i;
            while (i < n && !IsBlank(text[i]) && text[i] != ',') ++i;
            item.assign(text.substr(start, i - start));
        }
        items.push_back(std::move(item));
        skipBlanks();
        // At most one comma is taken per item, with blanks allowed on both sides. A second comma
        // is left for the next round, where it produces an empty item.
        if (i < n && text[i] == ',') {
            ++i;
            skipBlanks();
        }
    }
    return items;
}

std::vector<String> SplitLines(std::string_view text) {
    std::vector<String> lines;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const std::size_t start = i;
        while (i < n && text[i] != '\r' && text[i] != '\n') ++i;
        lines.emplace_back(text.substr(start, i - start));
        // Testing for the carriage return first and the line feed second makes "\r\n" one break.
        // In the order "\n\r" they are two breaks, so "a\n\rb" gives a, an empty line and b.
        if (i < n && text[i] == '\r') ++i;
        if (i < n && text[i] == '\n') ++i;
    }
    return lines;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TStrings

TStrings::~TStrings() {
    // Tells an adapter still attached that the list is going. By now the descendant's part is
    // destroyed, so its lines can no longer be reached from here.
    SetStringsAdapter(nullptr);
}

void TStrings::Error(std::string_view Msg, Integer Data) {
    throw EStringListError(Fmt(Msg, {IntToStr(Data)}));
}

String TStrings::ExtractName(const String& S) {
    const auto p = S.find('=');
    return p == String::npos ? String() : S.substr(0, p);
}

Integer TStrings::GetCapacity() {
    return GetCount();
}

void TStrings::SetCapacity(Integer) {}

TObject* TStrings::GetObject(Integer) {
    return nullptr;
}

void TStrings::PutObject(Integer, TObject*) {}

// Replaces a line by deleting and reinserting it, for descendants that have no direct way to
// overwrite. The object is fetched first because Delete removes it along with the line.
void TStrings::Put(Integer Index, const String& S) {
    TObject* object = GetObject(Index);
    Delete(Index);
    InsertObject(Index, S, object);
}

void TStrings::SetUpdateState(bool) {}

int TStrings::CompareStrings(const String& S1, const String& S2) {
    return AnsiCompareText(S1, S2);
}

void TStrings::AssignLines(const std::vector<String>& Lines) {
    InUpdate(*this, [&] {
        Clear();
        for (const String& line : Lines) Add(line);
    });
}

String TStrings::GetCommaText() {
    String result;
    const Integer count = GetCount();
    for (Integer i = 0; i < count; ++i) {
        if (i > 0) result += ',';
        const String s = Get(i);
        // An empty line must be quoted, or a list holding just one empty line would give the same
        // text as an empty list.
        const bool quoted = s.empty() || std::any_of(s.begin(), s.end(), [](char c) {
                                return IsBlank(c) || c == '"' || c == ',';
                            });
        result += quoted ? AnsiQuotedStr(s, '"') : s;
    }
    return result;
}

void TStrings::SetCommaText(const String& Value) {
    AssignLines(SplitCommaText(Value));
}

String TStrings::GetNames(Integer Index) {
    return ExtractName(Get(Index));
}

String TStrings::GetValues(const String& Name) {
    const Integer i = IndexOfName(Name);
    if (i < 0) return String();
    const String s = Get(i);
    // IndexOfName matches only lines containing '=', so find succeeds here. The split is at the
    // first one: for "a=b=c" the value is "b=c".
    return s.substr(s.find('=') + 1);
}

void TStrings::SetValues(const String& Name, const String& Value) {
    const Integer i = IndexOfName(Name);
    if (Value.empty()) {
        if (i >= 0) Delete(i);
    } else if (i < 0) {
        Add(Name + "=" + Value);
    } else {
        // The whole line is rewritten, so the name takes on the letter case passed in, even though
        // it was matched without regard to case.
        Put(i, Name + "=" + Value);
    }
}

String TStrings::GetTextStr() {
    String result;
    const Integer count = GetCount();
    for (Integer i = 0; i < count; ++i) {
        result += Get(i);
        result += sLineBreak;
    }
    return result;
}

void TStrings::SetTextStr(const String& Value) {
    AssignLines(SplitLines(Value));
}

// The old adapter is notified while the list still holds its reference, and the new one once the
// list has taken its own. Passing null just detaches.
void TStrings::SetStringsAdapter(IStringsAdapter* Value) {
    if (FAdapter) FAdapter->ReleaseStrings();
    FAdapter = TInterfacePtr<IStringsAdapter>(Value);
    if (FAdapter) FAdapter->ReferenceStrings(this);
}

Integer TStrings::Add(const String& S) {
    const Integer result = GetCount();
    Insert(result, S);
    return result;
}

Integer TStrings::AddObject(const String& S, TObject* AObject) {
    const Integer result = Add(S);
    PutObject(result, AObject);
    return result;
}

// Goes through the virtual AddObject for each line, so a sorted descendant places lines and
// handles duplicates by its own rules.
void TStrings::AddStrings(TStrings* Strings) {
    if (!Strings) return;
    if (Strings == this) {
        // The source grows while we add to it: take its lines first.
        std::vector<std::pair<String, TObject*>> lines;
        const Integer count = GetCount();
        lines.reserve(static_cast<std::size_t>(count));
        for (Integer i = 0; i < count; ++i) lines.emplace_back(Get(i), GetObject(i));
        InUpdate(*this, [&] {
            for (const auto& [s, object] : lines) AddObject(s, object);
        });
        return;
    }
    InUpdate(*this, [&] {
        const Integer count = Strings->GetCount();
        for (Integer i = 0; i < count; ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
    });
}

void TStrings::Assign(TPersistent* Source) {
    if (auto* source = dynamic_cast<TStrings*>(Source)) {
        // Without this check, Clear would empty the source before its lines were copied.
        if (source == this) return;
        InUpdate(*this, [&] {
            Clear();
            AddStrings(source);
        });
        return;
    }
    inherited::Assign(Source);
}

void TStrings::BeginUpdate() {
    // Calls SetUpdateState before counting, so if it throws the count is unchanged and no bracket
    // is open.
    if (FUpdateCount == 0) SetUpdateState(true);
    ++FUpdateCount;
}

void TStrings::EndUpdate() {
    if (FUpdateCount == 0) throw EInvalidOperation(Fmt(rtl::SUnbalancedEndUpdate, {ClassName()}));
    // The count is already zero when SetUpdateState(false) runs, so a change made by an event
    // handler at that point is reported as one outside any bracket.
    if (--FUpdateCount == 0) SetUpdateState(false);
}

// Attached objects are not compared, so lists with the same lines but different objects are equal.
bool TStrings::Equals(TStrings* Strings) {
    if (!Strings) return false;
    if (Strings == this) return true;
    const Integer count = GetCount();
    if (count != Strings->GetCount()) return false;
    for (Integer i = 0; i < count; ++i)
        if (Get(i) != Strings->Get(i)) return false;
    return true;
}

void TStrings::Exchange(Integer Index1, Integer Index2) {
    // Read both first, so that a bad index changes nothing.
    const String s1 = Get(Index1), s2 = Get(Index2);
    TObject* const o1 = GetObject(Index1);
    TObject* const o2 = GetObject(Index2);
    InUpdate(*this, [&] {
        Put(Index1, s2);
        PutObject(Index1, o2);
        Put(Index2, s1);
        PutObject(Index2, o1);
    });
}

char* TStrings::GetText() {
    const String text = GetTextStr();
    auto buffer = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(buffer.get(), text.data(), text.size());
    buffer[text.size()] = '\0';
    // The registration moves to the new buffer before the assignment below frees the previous one,
    // so it does not cover freed memory. A pointer returned by an earlier call is invalid from
    // then on.
    FTextBlock.Reset(buffer.get(), text.size() + 1);
    FTextBuffer = std::move(buffer);
    return FTextBuffer.get();
}

Integer TStrings::IndexOf(const String& S) {
    const Integer count = GetCount();
    for (Integer i = 0; i < count; ++i)
        if (CompareStrings(Get(i), S) == 0) return i;
    return -1;
}

Integer TStrings::IndexOfName(const String& Name) {
    const Integer count = GetCount();
    for (Integer i = 0; i < count; ++i) {
        const String s = Get(i);
        const auto p = s.find('=');
        if (p != String::npos && CompareStrings(s.substr(0, p), Name) == 0) return i;
    }
    return -1;
}

// Compares pointers, so searching for null finds the first line that has no object.
Integer TStrings::IndexOfObject(TObject* AObject) {
    const Integer count = GetCount();
    for (Integer i = 0; i < count; ++i)
        if (GetObject(i) == AObject) return i;
    return -1;
}

void TStrings::InsertObject(Integer Index, const String& S, TObject* AObject) {
    Insert(Index, S);
    PutObject(Index, AObject);
}

void TStrings::LoadFromFile(const String& FileName) {
    // Opened before the try block: if the constructor throws there is no stream to free. After
    // that, both the normal and the failing path free it.
    TFileStream* stream = new TFileStream(FileName, fmOpenRead | fmShareDenyWrite);
    try {
        LoadFromStream(stream);
    } catch (...) {
        stream->Free();
        throw;
    }
    stream->Free();
}

void TStrings::LoadFromStream(TStream* Stream) {
    if (!Stream) throw EStreamError(Fmt(rtl::SNoStream, {ClassName(), "LoadFromStream"}));
    // Counts from the current position, so a stream of 100 bytes positioned at 40 gives 60. A
    // position past the end would give a negative number, which is raised to zero and loads an
    // empty text.
    const Integer size = std::max(Stream->GetSize() - Stream->GetPosition(), 0);
    String text(static_cast<std::size_t>(size), '\0');
    // Reads everything before SetTextStr touches the list, so a short or failing read leaves the
    // old lines in place.
    Stream->ReadBuffer(text.data(), size);
    SetTextStr(text);
}

void TStrings::Move(Integer CurIndex, Integer NewIndex) {
    const String s = Get(CurIndex);
    TObject* const object = GetObject(CurIndex);
    // Checked before anything is deleted, since a bad target found later would lose the line.
    if (NewIndex < 0 || NewIndex >= GetCount()) Error(rtl::SListIndexError, NewIndex);
    if (CurIndex == NewIndex) return;
    InUpdate(*this, [&] {
        Delete(CurIndex);
        // NewIndex counts positions after the removal. Moving index 0 to 2 in A B C D first leaves
        // B C D, then gives B C A D.
        InsertObject(NewIndex, s, object);
    });
}

void TStrings::SaveToFile(const String& FileName) {
    TFileStream* stream = new TFileStream(FileName, fmCreate);
    try {
        SaveToStream(stream);
    } catch (...) {
        stream->Free();
        throw;
    }
    stream->Free();
}

void TStrings::SaveToStream(TStream* Stream) {
    if (!Stream) throw EStreamError(Fmt(rtl::SNoStream, {ClassName(), "SaveToStream"}));
    const String text = GetTextStr();
    Stream->WriteBuffer(text.data(), static_cast<Integer>(text.size()));
}

void TStrings::SetText(const char* Text) {
    SetTextStr(Text ? String(Text) : String());
}

// ---------------------------------------------------------------------------------------------
// TStringList

TStringList::~TStringList() {
    // The events are dropped first so that nothing the adapter does while being released can call
    // a handler on a list being destroyed.
    FOnChange = nullptr;
    FOnChanging = nullptr;
    SetStringsAdapter(nullptr);  // while the lines are still here
}

void TStringList::CheckIndex(Integer Index) const {
    if (Index < 0 || Index >= static_cast<Integer>(FList.size())) Error(rtl::SListIndexError, Index);
}

void TStringList::CheckUnsorted() const {
    if (FSorted) Error(rtl::SSortedListError, 0);
}

// Must run before the list is modified. Inside a bracket the flag is set only after the handler
// returns, so if the handler throws, the bracket is not marked as changed.
void TStringList::Changing() {
    if (GetUpdateCount() == 0) {
        if (FOnChanging) FOnChanging(this);
    } else if (!FChangedInUpdate) {
        if (FOnChanging) FOnChanging(this);
        FChangedInUpdate = true;
    }
}

void TStringList::Changed() {
    if (GetUpdateCount() == 0 && FOnChange) FOnChange(this);
}

void TStringList::SetUpdateState(bool Updating) {
    // The flag is cleared before the handler runs, and also when a bracket opens, so each
    // outermost bracket starts unmarked.
    const bool changed = std::exchange(FChangedInUpdate, false);
    if (!Updating && changed && FOnChange) FOnChange(this);
}

// A sorted list that refuses duplicates can fail half way through adding many lines; it then
// gets its old lines back, inside the bracket so that listeners see only the outcome.
template <class F>
void TStringList::KeepItemsOnFailure(F&& Action) {
    // Other settings do not raise a duplicate error, so they skip the cost of copying the whole
    // list.
    if (!FSorted || FDuplicates != dupError) {
        Action();
        return;
    }
    std::vector<TStringItem> saved = FList;
    BeginUpdate();
    try {
        Action();
    } catch (...) {
        // Restored before EndUpdate, because that call may fire OnChange and the handler must find
        // the old lines.
        FList = std::move(saved);
        EndUpdate();
        throw;
    }
    EndUpdate();
}

Integer TStringList::Add(const String& S) {
    return AddObject(S, nullptr);
}

Integer TStringList::AddObject(const String& S, TObject* AObject) {
    Integer result = GetCount();
    // Find overwrites result with the insertion point even when it returns false. On an unsorted
    // list it is not called, and result stays at the count, which appends.
    if (FSorted && Find(S, result)) {
        switch (FDuplicates) {
            // Returns the position of the line already there; that line keeps its own object and
            // AObject is not stored.
            case dupIgnore: return result;
            case dupError: Error(rtl::SDuplicateString, 0);
            // The new line goes in front of its equals: adding b to a, b, b inserts at index 1.
            case dupAccept: break;
        }
    }
    InsertItem(result, S, AObject);
    return result;
}

void TStringList::AddStrings(TStrings* Strings) {
    KeepItemsOnFailure([&] { inherited::AddStrings(Strings); });
}

void TStringList::Assign(TPersistent* Source) {
    KeepItemsOnFailure([&] { inherited::Assign(Source); });
}

void TStringList::AssignLines(const std::vector<String>& Lines) {
    KeepItemsOnFailure([&] { inherited::AssignLines(Lines); });
}

void TStringList::Clear() {
    // Clearing an empty list is not a change and raises no events.
    if (FList.empty()) return;
    Changing();
    FList.clear();
    Changed();
}

void TStringList::Delete(Integer Index) {
    // Validated before Changing, so a bad index raises no events. The other modifying methods keep
    // the same order.
    CheckIndex(Index);
    Changing();
    FList.erase(FList.begin() + Index);
    Changed();
}

void TStringList::Exchange(Integer Index1, Integer Index2) {
    CheckUnsorted();
    CheckIndex(Index1);
    CheckIndex(Index2);
    Changing();
    std::swap(FList[static_cast<std::size_t>(Index1)], FList[static_cast<std::size_t>(Index2)]);
    Changed();
}

bool TStringList::Find(const String& S, Integer& Index) {
    // Lower bound: the first line not sorting before S.
    Integer lo = 0, hi = GetCount();
    // Everything before lo sorts before S, and everything from hi on does not. Looking for d in a,
    // c, e: mid 1 is c, so lo becomes 2; mid 2 is e, so hi becomes 2; the result is index 2 and
    // false. On an unsorted list the answer means nothing.
    while (lo < hi) {
        const Integer mid = lo + (hi - lo) / 2;
        if (CompareStrings(FList[static_cast<std::size_t>(mid)].FString, S) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    Index = lo;
    return lo < GetCount() && CompareStrings(FList[static_cast<std::size_t>(lo)].FString, S) == 0;
}

Integer TStringList::IndexOf(const String& S) {
    if (!FSorted) return inherited::IndexOf(S);
    Integer index = -1;
    return Find(S, index) ? index : -1;
}

void TStringList::Insert(Integer Index, const String& S) {
    InsertObject(Index, S, nullptr);
}

void TStringList::InsertObject(Integer Index, const String& S, TObject* AObject) {
    CheckUnsorted();
    // Index may equal the count, which appends; CheckIndex would refuse that, hence the separate
    // test.
    if (Index < 0 || Index > GetCount()) Error(rtl::SListIndexError, Index);
    InsertItem(Index, S, AObject);
}

void TStringList::InsertItem(Integer Index, const String& S, TObject* AObject) {
    Changing();
    FList.insert(FList.begin() + Index, TStringItem{S, AObject});
    Changed();
}

void TStringList::Move(Integer CurIndex, Integer NewIndex) {
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    // This comes before the sorted check, so moving a line onto itself is accepted on a sorted
    // list too.
    if (CurIndex == NewIndex) return;
    CheckUnsorted();
    Changing();
    const auto from = FList.begin() + CurIndex, to = FList.begin() + NewIndex;
    // Rotating shifts the lines in between by one and keeps each object with its line. In A B C D,
    // moving 0 to 2 gives B C A D, and moving 3 to 1 gives A D B C.
    if (CurIndex < NewIndex)
        std::rotate(from, from + 1, to + 1);
    else
        std::rotate(to, from, from + 1);
    Changed();
}

// Sorts a permutation first and applies it afterwards, so that a comparison sees the list as it
// was (CustomSort's compare function takes indexes) and a failing one leaves the list alone.
template <class Less>
void TStringList::SortBy(Less less) {
    if (FSorted || FList.size() < 2) return;
    std::vector<Integer> order(FList.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), less);
    std::vector<TStringItem> sorted;
    // Reserves the old capacity rather than the count, so the swap below does not shrink what
    // SetCapacity set aside.
    sorted.reserve(FList.capacity());
    for (Integer i : order) sorted.push_back(std::move(FList[static_cast<std::size_t>(i)]));
    Changing();
    FList.swap(sorted);
    Changed();
}

void TStringList::Sort() {
    SortBy([this](Integer a, Integer b) {
        return CompareStrings(FList[static_cast<std::size_t>(a)].FString, FList[static_cast<std::size_t>(b)].FString) < 0;
    });
}

void TStringList::CustomSort(TStringListSortCompare Compare) {
    // Checked first, so a null function raises even when the list is too short to need sorting.
    if (!Compare) throw EInvalidOperation(Fmt(rtl::SNoCompare, {ClassName()}));
    SortBy([this, Compare](Integer a, Integer b) { return Compare(this, a, b) < 0; });
}

void TStringList::SetCapacity(Integer NewCapacity) {
    if (NewCapacity < GetCount()) Error(rtl::SListCapacityError, NewCapacity);
    const auto wanted = static_cast<std::size_t>(NewCapacity);
    if (wanted > FList.capacity()) {
        FList.reserve(wanted);
    } else if (wanted < FList.capacity()) {
        // A vector's reserve never shrinks, so a smaller one is built and swapped in. It allocates
        // before any line is moved, so a failed allocation leaves the list intact.
        std::vector<TStringItem> smaller;
        smaller.reserve(wanted);
        std::move(FList.begin(), FList.end(), std::back_inserter(smaller));
        FList.swap(smaller);
    }
}

void TStringList::SetSorted(bool Value) {
    if (FSorted == Value) return;
    // Must come before the flag is set, because SortBy returns at once on a list marked as sorted.
    // Setting false leaves the lines in their current order.
    if (Value) Sort();
    FSorted = Value;
}

String TStringList::Get(Integer Index) {
    CheckIndex(Index);
    return FList[static_cast<std::size_t>(Index)].FString;
}

TObject* TStringList::GetObject(Integer Index) {
    CheckIndex(Index);
    return FList[static_cast<std::size_t>(Index)].FObject;
}

void TStringList::Put(Integer Index, const String& S) {
    CheckUnsorted();
    CheckIndex(Index);
    Changing();
    FList[static_cast<std::size_t>(Index)].FString = S;
    Changed();
}

// Allowed on a sorted list, because the object plays no part in the order.
void TStringList::PutObject(Integer Index, TObject* AObject) {
    CheckIndex(Index);
    Changing();
    FList[static_cast<std::size_t>(Index)].FObject = AObject;
    Changed();
}

// ---------------------------------------------------------------------------------------------
// Streaming

void TStrings::DefineProperties(TFiler* Filer) {
    // Written when there are lines, or when they differ from the ancestor's.
    bool hasData = GetCount() > 0;
    // With an ancestor, only the difference counts: an empty list is still written when the
    // ancestor has lines, and a filled one is skipped when both are equal.
    if (auto* ancestor = dynamic_cast<TStrings*>(Filer->GetAncestor())) hasData = !Equals(ancestor);
    Filer->DefineProperty("Strings", TReaderProc::Bind<&TStrings::ReadData>(this),
                          TWriterProc::Bind<&TStrings::WriteData>(this), hasData);
}

void TStrings::ReadData(TReader* Reader) {
    // Lines arrive through the virtual Add, so a sorted list orders them as they are read. The
    // bracket turns the clearing and all the additions into one change.
    BeginUpdate();
    try {
        Clear();
        Reader->ReadListBegin();
        while (!Reader->EndOfList()) Add(Reader->ReadString());
        Reader->ReadListEnd();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::WriteData(TWriter* Writer) {
    // The begin and end marks let ReadData find the end of the list without a stored count.
    // Objects are not written.
    Writer->WriteListBegin();
    for (Integer i = 0; i < GetCount(); ++i) Writer->WriteString(GetStrings(i));
    Writer->WriteListEnd();
}
