// Member descriptions of the reflection layer and the tokenizer of its descriptor language.
#pragma once

#include <string_view>
#include <vector>

#include "platform/system.h"

class TzelClassInfo;
class TzelParameterInfo;

enum TzelPropertyStyleItem : Byte { psReadable, psWritable, psIndexed };
using TzelPropertyStyle = TSet<TzelPropertyStyleItem, Byte>;  // bits 1, 2, 4

enum TzelPropertyVisibility : Byte { pvProtected, pvPublic, pvPublished };

enum TzelMethodStyle : Byte { msFunction, msProcedure };

// The parameters of one description, in the order the descriptor names them.
using TzelArguments = std::vector<TzelParameterInfo*>;

// What every description has: the adapter that made it and the member's name. The name never
// changes, so the adapters' name indexes stay valid.
class TzelFeature : public TObject {
    ZEL_CLASS(TzelFeature, TObject)
public:
    TzelFeature(TzelClassInfo* AAdapter, const String& AName);

    TzelClassInfo* GetAdapter() const noexcept { return FAdapter; }
    const String& GetName() const noexcept { return FName; }

    // What an adapter class found for this name when it last dispatched this description. The
    // name never changes and a class's member table never changes, so the entry stays right for
    // as long as the same table asks; another table looks the name up again.
    struct TDispatchCache {
        const void* Table = nullptr;
        const void* Read = nullptr;
        const void* Write = nullptr;
    };
    TDispatchCache& DispatchCache() const noexcept { return FDispatch; }

private:
    TzelClassInfo* FAdapter;  // not owned
    String FName;
    mutable TDispatchCache FDispatch;
};

// A parameter, index or event argument; its Value carries the value of one use.
class TzelParameterInfo : public TzelFeature {
    ZEL_CLASS(TzelParameterInfo, TzelFeature)
public:
    TzelParameterInfo(TzelClassInfo* AAdapter, const String& AName);

    const Variant& GetValue() const noexcept { return FValue; }
    void SetValue(const Variant& Value) { FValue = Value; }
    [[gnu::always_inline]] void SetValue(Variant&& Value) noexcept { FValue = std::move(Value); }

private:
    Variant FValue;
};

// The parameter objects of one description. The description owns them: they are made for it
// alone and released with it.
class TzelArgumentList {
public:
    explicit TzelArgumentList(TzelArguments Items) noexcept : FItems(std::move(Items)) {}
    ~TzelArgumentList();
    TzelArgumentList(const TzelArgumentList&) = delete;
    TzelArgumentList& operator=(const TzelArgumentList&) = delete;

    Integer GetCount() const noexcept { return static_cast<Integer>(FItems.size()); }
    // EListError outside 0 … count-1. Inline: every event and call fills its parameters.
    TzelParameterInfo* Get(Integer Index) const {
        if (static_cast<std::size_t>(Index) >= FItems.size()) IndexError(Index);
        return FItems[static_cast<std::size_t>(Index)];
    }
    // The first parameter of exactly that name (case-sensitive), or nullptr.
    TzelParameterInfo* Find(std::string_view Name) const;

private:
    [[noreturn]] static void IndexError(Integer Index);
    TzelArguments FItems;
};

class TzelPropertyInfo : public TzelFeature {
    ZEL_CLASS(TzelPropertyInfo, TzelFeature)
public:
    // Takes over the index parameters.
    TzelPropertyInfo(TzelClassInfo* AAdapter, const String& AName, TzelPropertyStyle AStyle,
                     TzelPropertyVisibility AVisibility, TzelArguments AIndexes);

    TzelPropertyStyle GetStyle() const noexcept { return FStyle; }
    void SetStyle(TzelPropertyStyle Value) noexcept { FStyle = Value; }
    TzelPropertyVisibility GetVisibility() const noexcept { return FVisibility; }
    void SetVisibility(TzelPropertyVisibility Value) noexcept { FVisibility = Value; }
    Integer GetIndexCount() const noexcept { return FIndexes.GetCount(); }
    TzelParameterInfo* GetIndexes(Integer Index) const { return FIndexes.Get(Index); }

private:
    TzelPropertyStyle FStyle;
    TzelPropertyVisibility FVisibility;
    TzelArgumentList FIndexes;
};

class TzelMethodInfo : public TzelFeature {
    ZEL_CLASS(TzelMethodInfo, TzelFeature)
public:
    // Takes over the argument parameters.
    TzelMethodInfo(TzelClassInfo* AAdapter, const String& AName, TzelArguments AArgs, TzelMethodStyle AStyle);

    TzelMethodStyle GetStyle() const noexcept { return FStyle; }
    Integer GetArgCount() const noexcept { return FArgs.GetCount(); }
    TzelParameterInfo* GetArgs(Integer Index) const { return FArgs.Get(Index); }
    TzelParameterInfo* Find(std::string_view Name) const { return FArgs.Find(Name); }
    // Set by the adapter when a function is invoked.
    const Variant& GetResult() const noexcept { return FResult; }
    void SetResult(const Variant& Value) { FResult = Value; }

private:
    TzelMethodStyle FStyle;
    TzelArgumentList FArgs;
    Variant FResult;
};

class TzelConstructorInfo : public TzelFeature {
    ZEL_CLASS(TzelConstructorInfo, TzelFeature)
public:
    // Takes over the argument parameters.
    TzelConstructorInfo(TzelClassInfo* AAdapter, const String& AName, TzelArguments AArgs);

    Integer GetArgCount() const noexcept { return FArgs.GetCount(); }
    TzelParameterInfo* GetArgs(Integer Index) const { return FArgs.Get(Index); }
    TzelParameterInfo* Find(std::string_view Name) const { return FArgs.Find(Name); }

private:
    TzelArgumentList FArgs;
};

class TzelEventInfo : public TzelFeature {
    ZEL_CLASS(TzelEventInfo, TzelFeature)
public:
    // Takes over the event's parameters.
    TzelEventInfo(TzelClassInfo* AAdapter, const String& AName, TzelArguments AArgs,
                  TzelPropertyVisibility AVisibility);

    Integer GetArgCount() const noexcept { return FArgs.GetCount(); }
    TzelParameterInfo* GetArgs(Integer Index) const { return FArgs.Get(Index); }
    TzelParameterInfo* Find(std::string_view Name) const { return FArgs.Find(Name); }
    TzelPropertyVisibility GetVisibility() const noexcept { return FVisibility; }
    void SetVisibility(TzelPropertyVisibility Value) noexcept { FVisibility = Value; }

    // The listeners of this event's name that a broadcast index found, remembered for the index
    // state (Build, never 0) it was found in; see TzelListenerIndex.
    struct TListenerCache {
        std::uint64_t Build = 0;
        const void* Positions = nullptr;
    };
    TListenerCache& ListenerCache() const noexcept { return FListenerCache; }

private:
    TzelArgumentList FArgs;
    TzelPropertyVisibility FVisibility;
    mutable TListenerCache FListenerCache;
};

// Cuts a text into the tokens between two-character delimiters. Position is 1-based: the next
// unread character.
class TStringTokenizer : public TObject {
    ZEL_CLASS(TStringTokenizer, TObject)
public:
    // The delimiter must be two characters long (EInvalidOperation otherwise).
    TStringTokenizer(std::string_view AText, std::string_view ADelimiter);

    // The text up to the next delimiter, which is consumed; a delimiter's first character as the
    // last character of the text belongs to the token. Past the end: an empty token.
    String NextToken();
    // True once at most one unread character remains: a lone trailing character never starts a
    // record, while inside a record NextToken still reads it.
    bool EndOfText() const noexcept { return FPosition >= static_cast<Integer>(FText.size()); }

    const String& GetText() const noexcept { return FText; }
    const String& GetDelimiter() const noexcept { return FDelimiter; }
    Integer GetPosition() const noexcept { return FPosition; }

private:
    String FText;
    String FDelimiter;
    Integer FPosition = 1;
};
