// Component streaming: the filer, which reads (TReader) and writes (TWriter) components and
// their published and defined properties in the binary component stream.
//
// The stream: the signature "TPF0", then one component. A component is an optional prefix
// (0xF0 | flags, then the child position as an integer value when ffChildPos is set), its class
// name and its name as short strings (a length byte and the bytes), its properties (a short-string
// name and a value each) up to vaNull, then its child components up to vaNull. A value is a
// TValueType tag and its data, little-endian: integers in the smallest of 1, 2, 4 (or 8, vaInt64)
// bytes; vaExtended a 10-byte x87 extended real; vaSingle 4 bytes; vaCurrency the value times
// 10000 in 8 bytes; vaDate an 8-byte double; vaString a length byte and UTF-8 bytes; vaLString and
// vaUTF8String a 4-byte length and UTF-8 bytes; vaWString a 4-byte count and UTF-16 units;
// vaBinary a 4-byte length and the bytes; vaSet element names as short strings up to an empty
// one; vaList values up to vaNull; vaCollection items up to vaNull, each an optional integer
// and a vaList of properties.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/component.h"
#include "platform/streams.h"

class TCollection;
struct TTypeInfo;
class TReader;
class TWriter;

enum TValueType : Byte {
    vaNull,  // also the end of a list
    vaList,
    vaInt8,
    vaInt16,
    vaInt32,
    vaExtended,
    vaString,
    vaIdent,
    vaFalse,
    vaTrue,
    vaBinary,
    vaSet,
    vaLString,
    vaNil,
    vaCollection,
    vaSingle,
    vaCurrency,
    vaDate,
    vaWString,
    vaInt64,
    vaUTF8String,
};

enum TFilerFlag : Byte { ffInherited, ffChildPos, ffInline };
using TFilerFlags = TSet<TFilerFlag, Byte>;

// The four bytes every component stream starts with.
inline constexpr char FilerSignature[4] = {'T', 'P', 'F', '0'};

using TReaderProc = TClosure<void(TReader* Reader)>;
using TWriterProc = TClosure<void(TWriter* Writer)>;
using TStreamProc = TClosure<void(TStream* Stream)>;

// What reads and what writes share: the stream with a buffer, the root being streamed, and the
// ancestor that a descendant is compared with.
class TFiler : public TObject {
    ZEL_CLASS(TFiler, TObject)
public:
    // BufSize is kept between 16 bytes and 1 MiB. The stream stays the caller's.
    TFiler(TStream* Stream, Integer BufSize);
    ~TFiler() override;

    // A property stored beyond the published ones: the reader calls ReadData when the stream
    // holds the property; the writer calls WriteData (which writes exactly one value) when
    // HasData.
    virtual void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData, bool HasData) = 0;
    // The same with the data as raw bytes, handed over in a stream.
    virtual void DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc WriteData, bool HasData) = 0;
    // Brings the stream in step with the filer: the reader gives back what it read ahead, the
    // writer writes what it holds.
    virtual void FlushBuffer() = 0;

    TComponent* GetRoot() const noexcept { return FRoot; }
    // Also the lookup root, against which names of references and methods are resolved.
    virtual void SetRoot(TComponent* Value);
    TComponent* GetLookupRoot() const noexcept { return FLookupRoot; }
    TPersistent* GetAncestor() const noexcept { return FAncestor; }
    void SetAncestor(TPersistent* Value) noexcept { FAncestor = Value; }
    bool GetIgnoreChildren() const noexcept { return FIgnoreChildren; }
    void SetIgnoreChildren(bool Value) noexcept { FIgnoreChildren = Value; }

protected:
    TStream* FStream;
    std::vector<Byte> FBuffer;
    Integer FBufPos = 0;
    Integer FBufEnd = 0;  // the reader's: how much of the buffer holds data
    TComponent* FRoot = nullptr;
    TComponent* FLookupRoot = nullptr;
    TPersistent* FAncestor = nullptr;
    bool FIgnoreChildren = false;
};

// ---------------------------------------------------------------------------------------------

using TReaderError = TClosure<void(TReader* Reader, const String& Message, bool& Handled)>;
using TFindMethodEvent = TClosure<void(TReader* Reader, const String& MethodName, void*& Address, bool& Error)>;
using TSetNameEvent = TClosure<void(TReader* Reader, TComponent* Component, String& Name)>;
using TReferenceNameEvent = TClosure<void(TReader* Reader, String& Name)>;
using TAncestorNotFoundEvent =
    TClosure<void(TReader* Reader, const String& ComponentName, TClass ComponentClass, TComponent*& Component)>;
using TCreateComponentEvent = TClosure<void(TReader* Reader, TClass ComponentClass, TComponent*& Component)>;
using TFindComponentClassEvent = TClosure<void(TReader* Reader, const String& ClassName, TClass& ComponentClass)>;
using TReadComponentsProc = TClosure<void(TComponent* Component)>;

// Reads components from the stream. A read either succeeds whole or leaves nothing behind: the
// components it created are freed, and the published properties it changed on objects that
// existed before (the root given to ReadRootComponent, its sub-objects, inherited components)
// are set back, and so are the items of their collections; what their defined properties read
// is not restored. Component references are resolved when the outermost read ends (see
// FixupReferences), then every component read gets Loaded, in the order in which the stream
// names them; a ReadComponent outside a root read does the same for its own tree.
//
// Errors name the component and property and where they are in the stream: EReadError (bad
// values, unknown properties, unresolved references, a malformed or truncated stream),
// EClassNotFound (a class neither registered nor found by OnFindComponentClass). An error in an
// ordinary property can be skipped by an OnError handler that sets Handled.
class TReader : public TFiler {
    ZEL_CLASS(TReader, TFiler)
public:
    TReader(TStream* Stream, Integer BufSize);
    // Gives back to the stream what was read ahead, so that it is positioned after what was read.
    ~TReader() override;

    // A bracket around several reads: references are resolved and Loaded called by
    // FixupReferences, and EndReferences closes it. A read outside a bracket makes its own.
    void BeginReferences();
    void FixupReferences();
    void EndReferences();

    void CheckValue(TValueType Value);
    void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData, bool HasData) override;
    void DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc WriteData, bool HasData) override;
    bool EndOfList();
    void FlushBuffer() override;
    // The tag of the next value, not consumed.
    TValueType NextValue();
    // Exactly Count bytes, else EReadError.
    void Read(void* Buf, Integer Count);
    bool ReadBoolean();
    char ReadChar();
    // The items of a collection property whose vaCollection tag was just read: a list that is not
    // empty replaces the collection's items.
    void ReadCollection(TCollection* Collection);
    // A component: into Component when given, else a new one of the stored class owned by Owner.
    TComponent* ReadComponent(TComponent* Component);
    // Components (each with its own signature) up to the end of the list, owned by AOwner, with
    // AParent as their parent; each is handed to Proc once all are read and loaded.
    void ReadComponents(TComponent* AOwner, TComponent* AParent, TReadComponentsProc Proc);
    // The numeric readers take any numeric value and convert it when it fits.
    double ReadFloat();
    float ReadSingle();
    Currency ReadCurrency();
    TDateTime ReadDate();
    // An identifier; True, False, nil and Null come back as those words.
    String ReadIdent();
    Integer ReadInteger();
    Int64 ReadInt64();
    void ReadListBegin();
    void ReadListEnd();
    void ReadPrefix(TFilerFlags& Flags, Integer& AChildPos);
    // The signature and a whole component tree. With Root null the root is created from the
    // stored class name and is the result.
    TComponent* ReadRootComponent(TComponent* Root);
    void ReadSignature();
    // A short string without a tag (names of classes, components and properties).
    String ReadStr();
    String ReadString();
    WideString ReadWideString();
    TValueType ReadValue();
    Variant ReadVariant();
    // Copies the next value, as it is, to Writer.
    void CopyValue(TWriter* Writer);
    void SkipValue();
    // A whole component with its properties and children, unread (as IgnoreChildren does).
    void SkipComponent();
    // A component's properties and children (TComponent::ReadState); with IgnoreChildren the
    // children are skipped.
    void ReadData(TComponent* Instance);

    TComponent* GetOwner() const noexcept { return FOwner; }
    void SetOwner(TComponent* Value) noexcept { FOwner = Value; }
    TComponent* GetParent() const noexcept { return FParent; }
    void SetParent(TComponent* Value) noexcept { FParent = Value; }
    Integer GetPosition();
    void SetPosition(Integer Value);

    TReaderError GetOnError() const noexcept { return FOnError; }
    void SetOnError(TReaderError Value) noexcept { FOnError = Value; }
    TFindMethodEvent GetOnFindMethod() const noexcept { return FOnFindMethod; }
    void SetOnFindMethod(TFindMethodEvent Value) noexcept { FOnFindMethod = Value; }
    TSetNameEvent GetOnSetName() const noexcept { return FOnSetName; }
    void SetOnSetName(TSetNameEvent Value) noexcept { FOnSetName = Value; }
    TReferenceNameEvent GetOnReferenceName() const noexcept { return FOnReferenceName; }
    void SetOnReferenceName(TReferenceNameEvent Value) noexcept { FOnReferenceName = Value; }
    TAncestorNotFoundEvent GetOnAncestorNotFound() const noexcept { return FOnAncestorNotFound; }
    void SetOnAncestorNotFound(TAncestorNotFoundEvent Value) noexcept { FOnAncestorNotFound = Value; }
    TCreateComponentEvent GetOnCreateComponent() const noexcept { return FOnCreateComponent; }
    void SetOnCreateComponent(TCreateComponentEvent Value) noexcept { FOnCreateComponent = Value; }
    TFindComponentClassEvent GetOnFindComponentClass() const noexcept { return FOnFindComponentClass; }
    void SetOnFindComponentClass(TFindComponentClassEvent Value) noexcept { FOnFindComponentClass = Value; }

protected:
    // The name of the property being read (while a defined property is looked for, its last part).
    const String& GetPropName() const noexcept { return FPropName; }
    // Whether an error now could be skipped (not inside a defined property's reader).
    bool GetCanHandleExceptions() const noexcept { return FCanHandleExcepts; }

    // OnError; true when the handler took the error.
    virtual bool Error(const String& Message);
    // The code of Root's published method of that name, as OnFindMethod leaves it; EReadError
    // when there is none and the handler does not clear Error.
    virtual void* FindMethod(TComponent* Root, const String& MethodName);
    virtual void SetName(TComponent* Component, String& Name);
    virtual void ReferenceName(String& Name);
    virtual TComponent* FindAncestorComponent(const String& Name, TClass ComponentClass);
    // A field class of the root, else a registered class, as OnFindComponentClass leaves it;
    // EClassNotFound when that is no component class.
    virtual TClass FindComponentClass(const String& ClassName);
    // Where the item that starts at Position is, for messages: " at offset <n>" here; the text
    // form's reader names the line.
    virtual String DescribePosition(Integer Position);
    void ReadProperty(TPersistent* AInstance);

private:
    struct TState;
    struct TMark;
    struct TFixup;
    struct TUndo;
    class TNesting;
    enum TListKind : Byte { lkFixups, lkLoaded, lkCreated, lkUndo };

    void FillBuffer();
    void ReadBytes(String& Out, Integer Count);
    WideString ReadWideChars(Integer Count);
    void Transfer(Int64 Count, TWriter* Writer);  // Writer null: skip
    void TransferValue(TWriter* Writer);
    Integer ReadLength();
    double ReadExtendedData();
    // The ordinal of an enumeration value read by name; an unknown name raises, naming the values.
    Integer EnumValue(const TTypeInfo* Type, const String& Name);
    [[noreturn]] void NotEnumValue(const TTypeInfo* Type, const String& Value);
    Int64 IdentValue(const TPropInfo* P, const String& Name);
    [[noreturn]] void PropValueError();
    [[noreturn]] void FormatError();
    void ReadPropValue(TPersistent* Instance, const TPropInfo* PropInfo);
    void ReadMethodValue(TPersistent* Instance, const TPropInfo* PropInfo);
    TComponent* DoReadComponent(TComponent* Component);
    TComponent* CreateComponent(TClass ComponentClass);

    // One read: opened by the outermost operation, which resolves the fixups and calls Loaded
    // when it succeeds; every operation undoes its own part when it fails.
    template <class F>
    auto Guarded(F&& Body);
    bool OpenBracket();
    void CloseBracket();
    TMark Mark() const;
    void Rollback(const TMark& Mark);
    void ResolveFixups();
    void CallLoaded();
    void RunCommits();
    void Watch(TObject* Object, TListKind Kind, std::size_t Index);
    void ObjectDestroyed(TObject* Object);
    void AddCreated(TComponent* Component);
    void AddLoaded(TComponent* Component);
    template <class F>
    void AddUndo(TObject* Object, F&& Restore);
    void RememberProp(TPersistent* Instance, const TPropInfo* PropInfo, bool Force);
    void RememberComponent(TComponent* Component);
    // Describes the exception being handled (once) and offers it to OnError when CanHandle;
    // true when the handler took it. Raises the described EReadError for foreign exceptions.
    bool HandleError(const String& What, Integer Position, bool CanHandle);
    String ComponentWhat() const;
    String PropertyWhat() const;
    String PropertyPath() const;  // the property being read, with the collection items' prefix

    TComponent* FOwner = nullptr;
    TComponent* FParent = nullptr;
    String FPropName;
    bool FCanHandleExcepts = true;
    std::unique_ptr<TState> FState;

    TReaderError FOnError;
    TFindMethodEvent FOnFindMethod;
    TSetNameEvent FOnSetName;
    TReferenceNameEvent FOnReferenceName;
    TAncestorNotFoundEvent FOnAncestorNotFound;
    TCreateComponentEvent FOnCreateComponent;
    TFindComponentClassEvent FOnFindComponentClass;
};

// ---------------------------------------------------------------------------------------------

using TFindAncestorEvent = TClosure<void(TWriter* Writer, TComponent* Component, const String& Name,
                                         TComponent*& Ancestor, TComponent*& RootAncestor)>;

// Writes components: published properties that are stored and differ from their default (or,
// for a descendant, from its ancestor), then defined properties that have data, then the
// children the component names through GetChildren. Event properties are written as the name of
// the lookup root's published method they call (handlers bound to another object are not
// written); component references by name, qualified with their owner's name when the lookup
// root does not own them. A class name of 240 bytes or more gets an empty prefix, since its
// length byte would read as one.
class TWriter : public TFiler {
    ZEL_CLASS(TWriter, TFiler)
public:
    TWriter(TStream* Stream, Integer BufSize);
    // Writes what is still buffered; a failure here is lost, so callers that care call
    // FlushBuffer first.
    ~TWriter() override;

    void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData, bool HasData) override;
    void DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc WriteData, bool HasData) override;
    void FlushBuffer() override;

    void Write(const void* Buf, Integer Count);
    void WriteBoolean(bool Value);
    void WriteCollection(TCollection* Value);
    void WriteComponent(TComponent* Component);
    void WriteChar(char Value);
    // The signature and Root, each property compared with AAncestor's (nil: with the defaults).
    void WriteDescendent(TComponent* Root, TComponent* AAncestor);
    void WriteFloat(double Value);
    void WriteSingle(float Value);
    void WriteCurrency(Currency Value);
    void WriteDate(TDateTime Value);
    // True, False, nil and Null are written as their own tags.
    void WriteIdent(const String& Ident);
    void WriteInteger(Integer Value);
    void WriteInt64(Int64 Value);  // as a plain integer when it fits 32 bits
    void WriteListBegin();
    void WriteListEnd();
    void WritePrefix(TFilerFlags Flags, Integer AChildPos);
    void WriteRootComponent(TComponent* Root);
    void WriteSignature();
    // A short string without a tag; longer than 255 bytes raises EWriteError.
    void WriteStr(const String& Value);
    void WriteString(const String& Value);
    void WriteWideString(const WideString& Value);
    // Empty, Null, numbers, strings, Booleans, dates and one-dimensional arrays of them (as
    // lists); anything else raises EWriteError.
    void WriteVariant(const Variant& Value);
    // A component's prefix, names, properties and children (TComponent::WriteState).
    void WriteData(TComponent* Instance);
    void WriteProperties(TPersistent* Instance);

    Integer GetPosition();
    void SetPosition(Integer Value);
    TComponent* GetRootAncestor() const noexcept { return FRootAncestor; }
    void SetRootAncestor(TComponent* Value) noexcept { FRootAncestor = Value; }

    TFindAncestorEvent GetOnFindAncestor() const noexcept { return FOnFindAncestor; }
    void SetOnFindAncestor(TFindAncestorEvent Value) noexcept { FOnFindAncestor = Value; }

protected:
    void WriteValue(TValueType Value);

private:
    struct TAncestorList {
        std::vector<TComponent*> Items;
        TTextMap<TComponent*> ByName;  // names without regard to case
    };

    void WriteVariantValue(const Variant& Value, bool InList);
    void WriteProperty(TPersistent* Instance, const TPropInfo* PropInfo);
    void WritePropName(const String& Name);
    void AddAncestor(TComponent* Component);
    void WriteChildren(TComponent* Instance, TComponent* Ancestor);
    String ComponentValue(TComponent* Component, TComponent* LookupRoot) const;
    String MethodValue(const TMethod& Method, TComponent* LookupRoot) const;
    bool CollectionsEqual(TCollection* A, TCollection* B);

    TComponent* FRootAncestor = nullptr;
    String FPropPath;
    TAncestorList* FAncestorList = nullptr;
    std::size_t FAncestorPos = 0;
    Integer FChildPos = 0;
    Integer FHoldBuffer = 0;   // while positive the buffer grows instead of being written out
    bool FHoldBroken = false;  // the buffer had to be written out while held
    std::vector<TPersistent*> FSubObjects;  // the sub-objects being written, against cycles
    TFindAncestorEvent FOnFindAncestor;
};

// ---------------------------------------------------------------------------------------------

// Components outside the root that references of the "Owner.Name" form can reach (the forms
// and data modules of the application). The procedures are asked in registration order.
using TFindGlobalComponent = TComponent* (*)(const String& Name);
void RegisterFindGlobalComponentProc(TFindGlobalComponent Proc);
void UnregisterFindGlobalComponentProc(TFindGlobalComponent Proc);
TComponent* FindGlobalComponent(const String& Name);
