// String lists: the abstract TStrings that every list of lines derives from, and TStringList,
// which keeps its lines (and an object per line) in memory, optionally sorted.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/lists.h"  // TDuplicates
#include "platform/persistent.h"

class TStream;
class TStrings;
class TReader;
class TWriter;

// An outside party (a COM wrapper, say) that mirrors a string list. The list holds a counted
// reference to it and tells it when it starts and stops being its list.
class IStringsAdapter : public virtual IUnknown {
public:
    ZEL_INTERFACE("{3C8BDB37-23B5-45F0-8142-B9807888BBE7}");
    virtual void ReferenceStrings(TStrings* S) = 0;
    virtual void ReleaseStrings() = 0;

protected:
    ~IStringsAdapter() = default;
};

// The abstract list of lines. A descendant stores the lines: it implements Get, GetCount, Clear,
// Delete and Insert, and, if it keeps objects, GetObject and PutObject; everything else is built
// on those. Names and values are the two halves of "Name=Value" lines. Comparisons of lines and
// names ignore case (AnsiCompareText); Equals does not.
class TStrings : public TPersistent {
    ZEL_CLASS(TStrings, TPersistent)
public:
    TStrings() = default;
    // Releases the adapter. A descendant whose ReleaseStrings might still look at the lines
    // releases it in its own destructor (SetStringsAdapter(nullptr)).
    ~TStrings() override;

    // Capacity: a descendant without storage of its own reports Count and ignores the request.
    virtual Integer GetCapacity();
    virtual void SetCapacity(Integer NewCapacity);
    // Items separated by commas; one containing a blank, a comma, a double quote or a control
    // character, and an empty one, in double quotes with inner quotes doubled. Reading also takes
    // blanks as separators.
    String GetCommaText();
    void SetCommaText(const String& Value);
    virtual Integer GetCount() = 0;
    // The part of the line before the first '=' ("" when there is none).
    String GetNames(Integer Index);
    TObject* GetObjects(Integer Index) { return GetObject(Index); }
    void SetObjects(Integer Index, TObject* AObject) { PutObject(Index, AObject); }
    // The part after the '=' of the first line named Name, "" when there is none. Writing
    // replaces that line, appends "Name=Value" when there is none, and deletes it for "".
    String GetValues(const String& Name);
    void SetValues(const String& Name, const String& Value);
    String GetStrings(Integer Index) { return Get(Index); }
    void SetStrings(Integer Index, const String& S) { Put(Index, S); }
    // The Text property (GetText is the method that hands out a buffer): every line followed by
    // sLineBreak. Reading splits at "\r\n", "\r" or "\n"; a final break adds no empty line.
    virtual String GetTextStr();
    virtual void SetTextStr(const String& Value);
    IStringsAdapter* GetStringsAdapter() const noexcept { return FAdapter.Get(); }
    // Releases the old adapter (ReleaseStrings), then references the new one (ReferenceStrings).
    void SetStringsAdapter(IStringsAdapter* Value);

    virtual Integer Add(const String& S);
    virtual Integer AddObject(const String& S, TObject* AObject);
    void Append(const String& S) { Add(S); }
    // Adds every line with its object, in one update bracket; nil adds nothing.
    virtual void AddStrings(TStrings* Strings);
    // From another TStrings: its lines and objects replace ours.
    void Assign(TPersistent* Source) override;
    // Brackets many changes into one: see SetUpdateState. Every EndUpdate needs a BeginUpdate
    // (EInvalidOperation otherwise).
    void BeginUpdate();
    void EndUpdate();
    virtual void Clear() = 0;
    virtual void Delete(Integer Index) = 0;
    // Same count and the same lines, case included.
    bool Equals(TStrings* Strings);
    virtual void Exchange(Integer Index1, Integer Index2);
    // Text as a zero-terminated buffer. Unlike the library, where the caller frees it, the list
    // owns the buffer until the next GetText or its own destruction, so nothing can leak; it is
    // registered as library memory for that long, so that its address can be checked.
    char* GetText();
    virtual Integer IndexOf(const String& S);
    Integer IndexOfName(const String& Name);
    Integer IndexOfObject(TObject* AObject);
    virtual void Insert(Integer Index, const String& S) = 0;
    virtual void InsertObject(Integer Index, const String& S, TObject* AObject);
    // Text from and to a file or the rest of a stream, bytes as they are (UTF-8). Nothing changes
    // when the file cannot be opened or the stream cannot be read.
    virtual void LoadFromFile(const String& FileName);
    virtual void LoadFromStream(TStream* Stream);
    // The line and its object end up at NewIndex.
    virtual void Move(Integer CurIndex, Integer NewIndex);
    virtual void SaveToFile(const String& FileName);
    virtual void SaveToStream(TStream* Stream);
    // Text from a zero-terminated buffer (nil: none).
    virtual void SetText(const char* Text);

protected:
    // The lines are stored with the form as the list "Strings".
    void DefineProperties(TFiler* Filer) override;
    void ReadData(TReader* Reader);
    void WriteData(TWriter* Writer);
    // EStringListError with Msg, whose placeholder is filled with Data.
    [[noreturn]] static void Error(std::string_view Msg, Integer Data);
    static String ExtractName(const String& S);
    virtual String Get(Integer Index) = 0;
    virtual TObject* GetObject(Integer Index);
    virtual void Put(Integer Index, const String& S);
    virtual void PutObject(Integer Index, TObject* AObject);
    // Called with true by the outermost BeginUpdate and with false by the matching EndUpdate.
    virtual void SetUpdateState(bool Updating);
    virtual int CompareStrings(const String& S1, const String& S2);
    Integer GetUpdateCount() const noexcept { return FUpdateCount; }
    // Replaces every line (Text, CommaText): by default Clear, then Add each, in one bracket.
    virtual void AssignLines(const std::vector<String>& Lines);

private:
    TInterfacePtr<IStringsAdapter> FAdapter;
    Integer FUpdateCount = 0;
    std::unique_ptr<char[]> FTextBuffer;
    TRegisteredBlock FTextBlock;  // declared after the buffer: unregistered before it is freed
};

class TStringList;

// <0, 0 or >0 as the line at Index1 sorts before, with or after the one at Index2.
using TStringListSortCompare = Integer (*)(TStringList* List, Integer Index1, Integer Index2);

struct TStringItem {
    String FString;
    TObject* FObject = nullptr;
};

// Lines and objects in memory. A sorted list keeps its lines in AnsiCompareText order: Add puts a
// line where Find says and consults Duplicates; Insert, Exchange, Move and writing a line are
// refused (EStringListError). The objects are not owned.
//
// Events: OnChanging before and OnChange after every change. Inside an update bracket they come
// once: OnChanging before the bracket's first change, OnChange at the EndUpdate, and neither when
// nothing changed.
class TStringList : public TStrings {
    ZEL_CLASS(TStringList, TStrings)
public:
    TStringList() = default;
    ~TStringList() override;

    Integer Add(const String& S) override;
    Integer AddObject(const String& S, TObject* AObject) override;
    void AddStrings(TStrings* Strings) override;
    void Assign(TPersistent* Source) override;
    void Clear() override;
    void Delete(Integer Index) override;
    void Exchange(Integer Index1, Integer Index2) override;
    // Binary search, for sorted lists: true when S is there; Index is its position (the first of
    // equal lines), or else the position where S would be inserted.
    virtual bool Find(const String& S, Integer& Index);
    Integer IndexOf(const String& S) override;
    void Insert(Integer Index, const String& S) override;
    void InsertObject(Integer Index, const String& S, TObject* AObject) override;
    void Move(Integer CurIndex, Integer NewIndex) override;
    // Both do nothing on a list that is Sorted already. Equal lines keep their order.
    virtual void Sort();
    virtual void CustomSort(TStringListSortCompare Compare);

    Integer GetCount() override { return static_cast<Integer>(FList.size()); }
    Integer GetCapacity() override { return static_cast<Integer>(FList.capacity()); }
    // Below Count: EStringListError.
    void SetCapacity(Integer NewCapacity) override;
    // Stored as it is; lines already in the list are not checked again.
    TDuplicates GetDuplicates() const noexcept { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) noexcept { FDuplicates = Value; }
    bool GetSorted() const noexcept { return FSorted; }
    // Setting true sorts the list.
    void SetSorted(bool Value);

    const TNotifyEvent& GetOnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) noexcept { FOnChange = Value; }
    const TNotifyEvent& GetOnChanging() const noexcept { return FOnChanging; }
    void SetOnChanging(TNotifyEvent Value) noexcept { FOnChanging = Value; }

protected:
    virtual void Changed();
    virtual void Changing();
    String Get(Integer Index) override;
    TObject* GetObject(Integer Index) override;
    void Put(Integer Index, const String& S) override;
    void PutObject(Integer Index, TObject* AObject) override;
    void SetUpdateState(bool Updating) override;
    void AssignLines(const std::vector<String>& Lines) override;
    // Inserts without any check.
    virtual void InsertItem(Integer Index, const String& S, TObject* AObject);

private:
    void CheckIndex(Integer Index) const;
    void CheckUnsorted() const;
    template <class Less>
    void SortBy(Less less);
    template <class F>
    void KeepItemsOnFailure(F&& Action);

    std::vector<TStringItem> FList;
    TDuplicates FDuplicates = dupIgnore;
    bool FSorted = false;
    bool FChangedInUpdate = false;  // the current update bracket has fired OnChanging
    TNotifyEvent FOnChange;
    TNotifyEvent FOnChanging;
};
