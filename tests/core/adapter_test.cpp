/*
 * Tests how an adapter exposes an object's properties, methods and events by name, using a small
 * component and its adapter. Adapt prepares the descriptions and binds the object; values then
 * pass through Get, Set or an invocation, and the object's fields are compared with what the
 * adapter reports. An event runs from the object's closure through the adapter to the saved
 * handler, then to listeners, and changed arguments return to the caller's variables. Further
 * tests compare direct copying with the Variant route and late-made lists with those of an earlier
 * adapter. Where an object dies during its own event, the registry holds the adapter.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "adapters/zelsystem.h"
#include "package/zelpackage.h"
#include "platform/component.h"
#include "test_support.h"

namespace {

// The values run from 0 to 2, so the integer 2 reads back as gmAuto, while the 7 used in the error
// test lies outside the range and must be refused.
ZEL_ENUM(TGadgetMode, Byte, gmOff, gmOn, gmAuto)

enum TGadgetFlag : Byte { gfRed, gfGreen, gfBlue };
using TGadgetFlags = TSet<TGadgetFlag, Byte>;

// Has no converted form in a Variant: the adapter passes it by address, both as the Origin
// property and as the OnMove parameter.
struct TPoint {
    Integer X = 0, Y = 0;
};

using TAskEvent = TClosure<void(TObject* Sender, bool& Allow)>;
using TKeyEvent = TClosure<void(TObject* Sender, char& Key)>;
using TMoveEvent = TClosure<void(TObject* Sender, TPoint& Where)>;

// A small class with one member of each conversion kind.
class TGadget : public TComponent {
    ZEL_CLASS(TGadget, TComponent)
public:
    using TComponent::TComponent;

    // Count is bound through this getter and setter, while members such as Small are bound to the
    // field itself, so both ways of reaching a value are exercised.
    Integer GetCount() const { return FCount; }
    void SetCount(Integer v) { FCount = v; }
    Integer FCount = 0;
    SmallInt FSmall = 0;
    TGadgetMode FMode = gmOff;
    bool FActive = false;
    String FCaption;
    WideString FWide;
    char FLetter = 'a';
    double FRatio = 0;
    Currency FPrice;
    TGadget* FBuddy = nullptr;
    TClass FKind = nullptr;
    void* FData = nullptr;
    TGadgetFlags FFlags;
    TPoint FOrigin;
    Int64 FBig = 0;
    Cardinal FHandle = 0;
    // Three elements give valid indexes 0 to 2; index 3 is the first one the tests expect to fail.
    std::array<String, 3> FItems;
    TAskEvent FOnAsk;
    TKeyEvent FOnKey;
    TMoveEvent FOnMove;
    TNotifyEvent FOnPing;
    TNotifyEvent FWindowProc;

    // The checked at() makes a bad index throw std::out_of_range. A negative Index fails as well,
    // because the cast to std::size_t turns it into a huge number.
    const String& GetItems(Integer Index) const { return FItems.at(static_cast<std::size_t>(Index)); }
    void SetItems(Integer Index, const String& v) { FItems.at(static_cast<std::size_t>(Index)) = v; }
    Integer Sum3(Integer A, Integer B, Integer C) { return A + B + C; }
    // Returns two things at once: whether Value is even, and through Half the quotient cut towards
    // zero. For 9, Half becomes 4 and the result is false, which lets a test tell the result from
    // the var parameter.
    bool Divide(Integer Value, Integer& Half) {
        Half = Value / 2;
        return Value % 2 == 0;
    }

    // The handler gets a reference to the local, so what is returned is whatever the last writer
    // left there. With no handler assigned the answer stays false.
    bool Ask() {
        bool allow = false;
        if (FOnAsk) FOnAsk(this, allow);
        return allow;
    }
    char Key(char k) {
        if (FOnKey) FOnKey(this, k);
        return k;
    }
    // The point is a by-value copy that the handler may change in place; the caller's own point is
    // untouched and the change comes back only through the result.
    TPoint Move(TPoint p) {
        if (FOnMove) FOnMove(this, p);
        return p;
    }
};

class TGadgetClassInfo : public TzelAdapter<TGadgetClassInfo, TGadget, TObjectClassInfo> {
    ZEL_CLASS(TGadgetClassInfo, TObjectClassInfo)
public:
    // Names the members and their parameters in the compact notation, while Members ties the same
    // names to code. The two must agree: "Items[Index] rw" gives the description one index, which
    // the bound GetItems and SetItems then receive as their Index argument.
    static constexpr TzelCompact Descriptors{
        .Properties = "Count rw · Small rw · Mode rw · Active rw · Caption rw · Wide rw · Letter rw · Ratio rw · "
                      "Price rw · Buddy rw · Kind rw · Data rw · Flags rw · Origin rw · Big rw · Handle rw · "
                      "Items[Index] rw · WindowProc rw",
        .Methods = "Sum3(A,B,C)→ · Divide(Value,Half)→",
        .Constructors = "Create(AOwner)",
        .Events = "OnAsk(Sender,Allow) · OnKey(Sender,Key) · OnMove(Sender,Where) · OnPing(Sender)",
    };
    static void Members(TzelMembers<TGadgetClassInfo, TGadget>& m) {
        m.Property<&TGadget::GetCount, &TGadget::SetCount>("Count");
        m.Property<&TGadget::FSmall, true>("Small");
        m.Property<&TGadget::FMode, true>("Mode");
        m.Property<&TGadget::FActive, true>("Active");
        m.Property<&TGadget::FCaption, true>("Caption");
        m.Property<&TGadget::FWide, true>("Wide");
        m.Property<&TGadget::FLetter, true>("Letter");
        m.Property<&TGadget::FRatio, true>("Ratio");
        m.Property<&TGadget::FPrice, true>("Price");
        m.Property<&TGadget::FBuddy, true>("Buddy");
        m.Property<&TGadget::FKind, true>("Kind");
        m.Property<&TGadget::FData, true>("Data");
        m.Property<&TGadget::FFlags, true>("Flags");
        m.Property<&TGadget::FOrigin, true>("Origin");
        m.Property<&TGadget::FBig, true>("Big");
        m.Property<&TGadget::FHandle, true>("Handle");
        m.Property<&TGadget::GetItems, &TGadget::SetItems>("Items");
        // Keeps the name known without a conversion behind it: a read gives an empty Variant, and
        // a write is accepted but leaves FWindowProc unassigned.
        m.Unconverted("WindowProc");
        m.Method<&TGadget::Sum3>("Sum3");
        m.Method<&TGadget::Divide>("Divide");
        m.Event<&TGadget::FOnAsk>("OnAsk");
        m.Event<&TGadget::FOnKey>("OnKey");
        m.Event<&TGadget::FOnMove>("OnMove");
        m.Event<&TGadget::FOnPing>("OnPing");
    }
};

// Makes an adapter for an object by hand, as the registry does.
template <class Adapter>
std::unique_ptr<Adapter> Adapt(TObject* object) {
    // The descriptions are made before the object is bound. The caller owns the adapter but not
    // the object, so tests declare the object first; locals are destroyed in reverse order and the
    // adapter goes before the object it points to.
    auto adapter = std::make_unique<Adapter>();
    adapter->InitMetaData();
    adapter->SetOwner(object);
    return adapter;
}

// Counts the events it hears and passes each on to an optional function. It must stay at one
// address while subscribed, because the closure is bound to this object and the adapter is given a
// pointer to its Subscription member.
struct Listener {
    TzelListener Subscription;
    std::function<void(TzelEventInfo*)> OnHeard;
    int Heard = 0;
    Listener(TzelClassInfo& adapter, const char* event, std::function<void(TzelEventInfo*)> f = {})
        : OnHeard(std::move(f)) {
        // The name and the handler are filled in before AddListener, so the adapter receives a
        // subscription that is already complete.
        Subscription.SetEventName(event);
        Subscription.SetOnEvent(TNotifyZELEvent::Bind<&Listener::Hear>(this));
        adapter.AddListener(&Subscription);
    }
    void Hear(TObject*, TzelEventInfo* e) {
        ++Heard;
        if (OnHeard) OnHeard(e);
    }
};

// Meant for names the adapter is known to have: FindProperty returns null for an unknown name, and
// that result is passed on unchecked.
Variant Get(TzelClassInfo& a, const char* name) {
    return a.GetProperty(a.FindProperty(name));
}
void Set(TzelClassInfo& a, const char* name, const Variant& v) {
    a.SetProperty(a.FindProperty(name), v);
}

}  // namespace

TEST(CompactNotation, MakesTheDescriptorStrings) {
    struct Case {
        TzelMemberKind kind;
        const char* compact;
        const char* descriptor;
    };
    // In the long form a count precedes the index or parameter names, so "Cells[ACol,ARow] r" ends
    // in 2::ACol::ARow. A method followed by an arrow becomes msFunction, otherwise msProcedure. A
    // leading ~ makes an Override, which carries no count; without an access part its style field
    // stays empty, hence the four colons in "Override::Canvas::::pvPublic".
    const Case cases[] = {
        {TzelMemberKind::Properties, "Capacity rw · Count rw · Items[Index] rw · List r",
         "Define::Capacity::psReadable..psWritable::pvPublic::0::Define::Count::psReadable..psWritable::pvPublic::0::"
         "Define::Items::psReadable..psWritable..psIndexed::pvPublic::1::Index::Define::List::psReadable::pvPublic::0"},
        {TzelMemberKind::Methods, "Add(Item)→ · Clear() · Delete(Index)",
         "Add::msFunction::1::Item::Clear::msProcedure::0::Delete::msProcedure::1::Index"},
        {TzelMemberKind::Events, "OnChange(Sender) · OnChanging(Sender)",
         "Define::OnChange::pvPublic::1::Sender::Define::OnChanging::pvPublic::1::Sender"},
        {TzelMemberKind::Constructors, "Create(AOwner,ItemClass)", "Create::2::AOwner::ItemClass"},
        {TzelMemberKind::Properties, "WordWrap rw/prot · ~Canvas -> public",
         "Define::WordWrap::psReadable..psWritable::pvProtected::0::Override::Canvas::::pvPublic"},
        {TzelMemberKind::Properties, "~ClientHeight w -> prot · Name rw/publ · Cells[ACol,ARow] r",
         "Override::ClientHeight::psWritable::pvProtected::Define::Name::psReadable..psWritable::pvPublished::0::"
         "Define::Cells::psReadable..psIndexed::pvPublic::2::ACol::ARow"},
        {TzelMemberKind::Events, "OnChange(Sender)/prot · ~OnClick -> publ",
         "Define::OnChange::pvProtected::1::Sender::Override::OnClick::pvPublished"},
        {TzelMemberKind::Methods, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compact);
        EXPECT_EQ(CompactToDescriptor(c.kind, c.compact), c.descriptor);
    }
    // Each entry breaks one rule: no access part, an unknown access letter, an unclosed bracket,
    // an unknown visibility, and an override that says nothing about what it changes.
    for (const char* bad : {"Count", "Count rx", "Items[Index rw", "Count rw/secret", "~Canvas"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(CompactToDescriptor(TzelMemberKind::Properties, bad), EInvalidOperation);
    }
    EXPECT_THROW(CompactToDescriptor(TzelMemberKind::Methods, "Add(Item"), EInvalidOperation);
}

TEST(RootAdapter, SelfClassNameAndConstructors) {
    TComponent object(nullptr);
    auto a = Adapt<TObjectClassInfo>(&object);
    // The cast to TObject* matters because Self is compared as the address of the TObject part,
    // which need not equal the address of the whole object in every class layout.
    EXPECT_EQ(Get(*a, "Self").AsAddress(), AddressOf(static_cast<TObject*>(&object)));
    try {
        // Writing a read-only property must raise, with the wording used for a property that was
        // not found. FAIL() catches the case where the write is silently accepted.
        Set(*a, "Self", Variant(Integer(1)));
        FAIL() << "Self was written";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Property Self not found!");
    }

    TzelMethodInfo* className = a->FindMethod("ClassName");
    // InvokeMethod returns its outcome through the description: arguments are set on it beforehand
    // and the result is read from it afterwards.
    a->InvokeMethod(className);
    EXPECT_EQ(className->GetResult().AsString(), "TComponent");
    TzelMethodInfo* is = a->FindMethod("ClassNameIs");
    // The lower-case name must still match TComponent, so the comparison ignores case.
    is->GetArgs(0)->SetValue(Variant("tcomponent"));
    a->InvokeMethod(is);
    EXPECT_TRUE(is->GetResult().AsBoolean());

    TzelConstructorInfo* create = a->FindConstructor("Create");
    ASSERT_NE(create, nullptr);
    EXPECT_NO_THROW(a->InvokeConstructor(create));
    // Pins the exact size of the root's method list; adding or removing a method there means
    // changing this number.
    EXPECT_EQ(a->GetMethodCount(), 23);
}

TEST(RootAdapter, RefCountAfterTwoReferences) {
    // The two interface pointers hold the object and the adapter adds no reference of its own, so
    // the count is 2. Since the adapter is declared last, it is destroyed before those references
    // are released.
    auto* object = new TInterfacedObject;
    TInterfacePtr<IUnknown> first(object), second(object);
    auto a = Adapt<TInterfacedObjectClassInfo>(object);
    EXPECT_EQ(Get(*a, "RefCount").AsInteger(), 2);
    EXPECT_EQ(a->FindProperty("Self")->GetAdapter(), a.get());  // the root's members come first
    EXPECT_EQ(a->GetProperties(0)->GetName(), "Self");
}

TEST(RootAdapter, AddressArgumentsAreChecked) {
    TComponent object(nullptr);
    auto a = Adapt<TObjectClassInfo>(&object);
    // A readable address that is neither a class, an interface identifier nor an object. The calls
    // below must refuse it by checking the address, not by relying on a crash when it is used.
    int onStack = 0;
    TzelMethodInfo* inherits = a->FindMethod("InheritsFrom");
    inherits->GetArgs(0)->SetValue(Variant::FromAddress(TPersistent::StaticClass()));
    a->InvokeMethod(inherits);
    EXPECT_TRUE(inherits->GetResult().AsBoolean());
    inherits->GetArgs(0)->SetValue(Variant::FromAddress(&onStack));
    EXPECT_THROW(a->InvokeMethod(inherits), EInvalidPointer);

    TzelMethodInfo* safeCall = a->FindMethod("SafeCallException");
    safeCall->GetArgs(0)->SetValue(Variant::FromAddress(&onStack));
    EXPECT_THROW(a->InvokeMethod(safeCall), EInvalidPointer);

    TzelMethodInfo* getInterface = a->FindMethod("GetInterface");
    getInterface->GetArgs(0)->SetValue(Variant::FromAddress(&IUnknown::IID));
    a->InvokeMethod(getInterface);
    EXPECT_TRUE(getInterface->GetResult().AsBoolean());
    // The second argument is an output: after the call its description holds the address of the
    // interface that was found.
    EXPECT_EQ(getInterface->GetArgs(1)->GetValue().AsAddress(), InterfaceAddress(&object));
    getInterface->GetArgs(0)->SetValue(Variant::FromAddress(&onStack));
    EXPECT_THROW(a->InvokeMethod(getInterface), EInvalidPointer);

    // An untyped message of 16 bytes goes through the holder, whatever the bytes are.
    TzelMethodInfo* dispatch = a->FindMethod("Dispatch");
    dispatch->GetArgs(0)->SetValue(Variant("a long string that lives on the heap"));
    EXPECT_NO_THROW(a->InvokeMethod(dispatch));
    Variant copy = dispatch->GetArgs(0)->GetValue();  // safe to copy and clear
    EXPECT_TRUE(copy.IsArray() || copy.IsString());
}

TEST(ToolkitConversions, EveryKindBothWays) {
    TGadget gadget(nullptr), buddy(nullptr);
    auto a = Adapt<TGadgetClassInfo>(&gadget);
    struct Case {
        const char* name;
        Variant in;
        Variant expected;
    };
    // The cases run in order on one gadget, so a later case overwrites an earlier one for the same
    // member. 70000 does not fit a SmallInt and is cut to 70000 - 65536 = 4464. The expected zero
    // character is built with an explicit length of 1, since a plain C string would end before it.
    const Case cases[] = {
        {"Count", Variant(Integer(42)), Variant(Integer(42))},
        {"Count", Variant("17"), Variant(Integer(17))},  // strings convert by the library's rules
        {"Small", Variant(Integer(70000)), Variant(Integer(static_cast<SmallInt>(70000)))},  // into its width
        {"Mode", Variant(Integer(2)), Variant(Integer(gmAuto))},
        {"Active", Variant(true), Variant(true)},
        {"Active", Variant("True"), Variant(true)},
        {"Caption", Variant("hello"), Variant("hello")},
        {"Caption", Variant(Integer(12)), Variant("12")},
        {"Wide", Variant("w\xC3\xA9"), Variant(u"w\u00e9")},
        {"Letter", Variant("xy"), Variant("x")},  // the first character
        {"Letter", Variant(""), Variant(std::string_view("\0", 1))},
        {"Ratio", Variant(2.5), Variant(2.5)},
        {"Price", Variant(1.25), Variant(Currency::FromDouble(1.25))},
        {"Buddy", Variant::FromAddress(&buddy), Variant::FromAddress(static_cast<TObject*>(&buddy))},
        {"Buddy", Variant(Int64(0)), Variant(Int64(0))},
        {"Kind", Variant::FromAddress(TGadget::StaticClass()), Variant::FromAddress(TGadget::StaticClass())},
        {"Data", Variant(Int64(12345)), Variant(Int64(12345))},  // an untyped pointer is only stored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(*a, c.name, c.in);
        EXPECT_EQ(Get(*a, c.name), c.expected);
    }
    // Looks at the fields directly, because a getter and setter that were wrong in matching ways
    // could still agree with each other.
    EXPECT_EQ(gadget.FSmall, static_cast<SmallInt>(70000));
    // The empty string was the last value written to Letter, so it has replaced the 'x' of the
    // case before it.
    EXPECT_EQ(gadget.FLetter, '\0');
    EXPECT_EQ(gadget.FData, reinterpret_cast<void*>(12345));

    // Indexed properties take their indexes from the description.
    TzelPropertyInfo* items = a->FindProperty("Items");
    // The index is stored in the property description and stays there, so the write and the
    // following read both use element 1 until the index is set again.
    items->GetIndexes(0)->SetValue(Variant(Integer(1)));
    a->SetProperty(items, Variant("second"));
    EXPECT_EQ(gadget.FItems[1], "second");
    EXPECT_EQ(a->GetProperty(items).AsString(), "second");
    items->GetIndexes(0)->SetValue(Variant(Integer(3)));
    EXPECT_THROW(a->GetProperty(items), std::out_of_range);  // the library's own error passes through
}

TEST(ToolkitConversions, ErrorsLeaveTheObjectAsItWas) {
    TGadget gadget(nullptr);
    auto a = Adapt<TGadgetClassInfo>(&gadget);
    gadget.FCount = 5;
    auto* freed = new TGadget(nullptr);
    // The address is taken while the object is alive and kept as a number, so the case below can
    // offer a stale address without touching the freed object.
    const std::uintptr_t freedAddress = AddressOf(static_cast<TObject*>(freed));
    freed->Free();
    int onStack = 0;
    struct Case {
        const char* name;
        Variant value;
        bool (*isExpected)(const std::exception&);
    };
    // The Buddy cases separate two checks: a stale or foreign address raises EInvalidPointer,
    // while a live object of the wrong class, here the adapter itself, raises EInvalidCast. Big
    // travels by address, so the number 99 is taken as an address and refused, not stored as the
    // value. The dynamic_casts also accept classes derived from the expected one.
    const Case cases[] = {
        {"Count", Variant("twelve"), [](const std::exception& e) { return dynamic_cast<const EVariantTypeCastError*>(&e) != nullptr; }},
        {"Count", Variant::Null(), [](const std::exception& e) { return dynamic_cast<const EVariantError*>(&e) != nullptr; }},
        {"Mode", Variant(Integer(7)), [](const std::exception& e) { return dynamic_cast<const ERangeError*>(&e) != nullptr; }},
        {"Buddy", Variant(Int64(freedAddress)), [](const std::exception& e) { return dynamic_cast<const EInvalidPointer*>(&e) != nullptr; }},
        {"Buddy", Variant::FromAddress(&onStack), [](const std::exception& e) { return dynamic_cast<const EInvalidPointer*>(&e) != nullptr; }},
        {"Buddy", Variant::FromAddress(static_cast<TObject*>(a.get())), [](const std::exception& e) { return dynamic_cast<const EInvalidCast*>(&e) != nullptr; }},
        {"Kind", Variant::FromAddress(&onStack), [](const std::exception& e) { return dynamic_cast<const EInvalidPointer*>(&e) != nullptr; }},
        {"Flags", Variant::FromAddress(&onStack), [](const std::exception& e) { return dynamic_cast<const EInvalidPointer*>(&e) != nullptr; }},
        {"Big", Variant(Int64(99)), [](const std::exception& e) { return dynamic_cast<const EInvalidPointer*>(&e) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Set(*a, c.name, c.value);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const std::exception& e) {
            EXPECT_TRUE(c.isExpected(e)) << e.what();
        }
    }
    // These members were the targets of refused writes, so their earlier values show that
    // conversion fails before anything is stored.
    EXPECT_EQ(gadget.FCount, 5);
    EXPECT_EQ(gadget.FBuddy, nullptr);
    EXPECT_EQ(gadget.FMode, gmOff);
}

TEST(ToolkitConversions, ByAddressValuesUseOneBufferPerMember) {
    TGadget gadget(nullptr);
    auto a = Adapt<TGadgetClassInfo>(&gadget);
    gadget.FFlags = {gfRed};
    const Variant first = Get(*a, "Flags");
    gadget.FFlags = {gfGreen, gfBlue};
    const Variant second = Get(*a, "Flags");
    // Both reads return the same address, so the second read overwrites what the first Variant
    // points to. Code that needs the earlier value must copy the bytes before reading the member
    // again.
    EXPECT_EQ(first.AsAddress(), second.AsAddress());
    EXPECT_EQ(*static_cast<const Byte*>(MemoryFromAddress(second.AsAddress(), 1)), gadget.FFlags.Bits());

    // Another member has its own buffer, and writing takes the value at the given address.
    gadget.FBig = Int64(1) << 40;
    // The value 1 << 40 needs more than 32 bits; cut to 32 bits it would be 0, so the comparison
    // further down would reveal any narrowing.
    const Variant big = Get(*a, "Big");
    EXPECT_NE(big.AsAddress(), first.AsAddress());
    gadget.FOrigin = {3, 4};
    const Variant origin = Get(*a, "Origin");
    TGadget other(nullptr);
    auto b = Adapt<TGadgetClassInfo>(&other);
    // The Variants carry addresses of buffers belonging to the first adapter, which therefore has
    // to be alive while the second one copies the values out of them.
    Set(*b, "Origin", origin);
    Set(*b, "Big", big);
    Set(*b, "Flags", second);
    EXPECT_EQ(other.FOrigin.Y, 4);
    EXPECT_EQ(other.FBig, Int64(1) << 40);
    EXPECT_EQ(other.FFlags, gadget.FFlags);

    // A value above the signed 32-bit range, which shows that the four bytes arrive without
    // passing through a signed Integer.
    gadget.FHandle = 0xFFFFFFF0u;
    EXPECT_EQ(*static_cast<const Cardinal*>(MemoryFromAddress(Get(*a, "Handle").AsAddress(), 4)), 0xFFFFFFF0u);
}

TEST(ToolkitMethods, ArgumentsResultsAndVarParameters) {
    TGadget gadget(nullptr);
    auto a = Adapt<TGadgetClassInfo>(&gadget);
    TzelMethodInfo* sum = a->FindMethod("Sum3");
    // Fills the three arguments with 1, 2 and 3, whose sum is the 6 expected below.
    for (Integer i = 0; i < 3; ++i) sum->GetArgs(i)->SetValue(Variant(Integer(i + 1)));
    a->InvokeMethod(sum);
    EXPECT_EQ(sum->GetResult().AsInteger(), 6);

    TzelMethodInfo* divide = a->FindMethod("Divide");
    divide->GetArgs(0)->SetValue(Variant(Integer(9)));
    // Starts the var argument at 0, so the 4 read after the call can only have come from Divide.
    divide->GetArgs(1)->SetValue(Variant(Integer(0)));
    a->InvokeMethod(divide);
    EXPECT_FALSE(divide->GetResult().AsBoolean());
    EXPECT_EQ(divide->GetArgs(1)->GetValue().AsInteger(), 4);  // the var argument came back

    // A name the adapter does not handle ends at the root.
    auto* description = new TzelMethodInfo(a.get(), "Missing", {}, msProcedure);
    // The test owns this hand-made description. It is declared after the adapter, so it is deleted
    // while the adapter it refers to still exists.
    std::unique_ptr<TzelMethodInfo> keep(description);
    try {
        a->InvokeMethod(description);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Method Missing not found!");
    }
}

TEST(ToolkitEvents, ListenerValueWinsOverTheSavedHandler) {
    struct Author {
        int calls = 0;
        void Deny(TObject*, bool& Allow) {
            ++calls;
            Allow = false;
        }
    } author;
    TGadget gadget(nullptr);
    // Assigned before the adapter is bound, because binding puts the adapter's own closure in the
    // field and keeps this handler to call first. The listener therefore sees the handler's false,
    // sets true, and Ask returns true.
    gadget.FOnAsk = TAskEvent::Bind<&Author::Deny>(&author);
    auto a = Adapt<TGadgetClassInfo>(&gadget);
    Listener listener(*a, "OnAsk", [](TzelEventInfo* e) {
        EXPECT_FALSE(e->GetArgs(1)->GetValue().AsBoolean());
        e->GetArgs(1)->SetValue(Variant(true));
    });
    EXPECT_TRUE(gadget.Ask());
    EXPECT_EQ(author.calls, 1);
    EXPECT_EQ(listener.Heard, 1);

    // Without listeners the value from before the handler comes back (step 5 replaces the handler's change).
    a->RemoveListener(&listener.Subscription);
    EXPECT_FALSE(gadget.Ask());

    // Unhooking gives the author's handler back.
    a->SetOwner(nullptr);
    EXPECT_EQ(gadget.FOnAsk, TAskEvent::Bind<&Author::Deny>(&author));
}

TEST(ToolkitEvents, CharacterAndByAddressParameters) {
    TGadget gadget(nullptr);
    auto a = Adapt<TGadgetClassInfo>(&gadget);
    Listener keys(*a, "OnKey", [](TzelEventInfo* e) {
        EXPECT_EQ(e->GetArgs(1)->GetValue().AsString(), "q");
        e->GetArgs(1)->SetValue(Variant("zw"));
    });
    // The character reaches the listener as the string "q". Of the "zw" it sends back, the first
    // character is kept.
    EXPECT_EQ(gadget.Key('q'), 'z');

    // A by-address parameter arrives as the address of the event's own argument; a listener may
    // point it at another value, which is copied back.
    static TPoint replacement{7, 8};
    // Plain memory is refused as an address in other tests, so this block is registered with its
    // size before the listener hands it over. It has to stay registered until Move has copied the
    // value back.
    TRegisteredBlock block(&replacement, sizeof replacement);
    Listener moves(*a, "OnMove", [](TzelEventInfo* e) {
        const auto* p = static_cast<const TPoint*>(MemoryFromAddress(e->GetArgs(1)->GetValue().AsAddress(), sizeof(TPoint)));
        EXPECT_EQ(p->X, 1);
        e->GetArgs(1)->SetValue(Variant::FromAddress(&replacement));
    });
    const TPoint moved = gadget.Move({1, 2});
    EXPECT_EQ(moved.X, 7);
    EXPECT_EQ(moved.Y, 8);
    EXPECT_EQ(keys.Heard, 1);
    EXPECT_EQ(moves.Heard, 1);
}

TEST(ToolkitEvents, UnconvertedMemberLeavesTheVariantEmpty) {
    TGadget gadget(nullptr);
    auto a = Adapt<TGadgetClassInfo>(&gadget);
    EXPECT_TRUE(Get(*a, "WindowProc").IsEmpty());
    EXPECT_NO_THROW(Set(*a, "WindowProc", Variant(Integer(3))));
    EXPECT_FALSE(gadget.FWindowProc.Assigned());
}

TEST(ToolkitEvents, AdapterWithoutObjectFailsCleanly) {
    auto a = std::make_unique<TGadgetClassInfo>();
    a->InitMetaData();
    // Descriptions exist but no object is bound, so a read must raise an exception instead of
    // reaching through a null owner.
    EXPECT_THROW(Get(*a, "Count"), Exception);
    TComponent wrong(nullptr);
    // A TComponent is not a TGadget. The refused binding leaves the owner null, not half set.
    EXPECT_THROW(a->SetOwner(&wrong), EInvalidCast);
    EXPECT_EQ(a->GetOwner(), nullptr);
}

TEST(ToolkitEvents, ObjectFreedByItsOwnHandlerEndsTheEventCleanly) {
    LoadZELPackage();
    TzelClassRegistry::RegisterClass("TGadget", TGadgetClassInfo::StaticClass());
    struct Author {
        TGadget* Victim = nullptr;
        void Ping(TObject*) { Victim->Free(); }
        void Ask(TObject*, bool& Allow) {
            Allow = true;
            Victim->Free();
        }
    } author;
    // Round 0 uses an event without a var parameter, round 1 one that has a value to write back.
    // The second is the harder case, since both the gadget and its adapter are gone when the
    // handler returns.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto* gadget = new TGadget(nullptr);
        author.Victim = gadget;
        gadget->FOnPing = TNotifyEvent::Bind<&Author::Ping>(&author);
        gadget->FOnAsk = TAskEvent::Bind<&Author::Ask>(&author);
        TzelClassInfo* a = TzelClassRegistry::GetClassInfo(gadget);
        ASSERT_NE(a, nullptr);
        // Taken after GetClassInfo has supplied the gadget's adapter, so that adapter is included
        // and its removal shows as live - 1.
        const Integer live = TzelClassRegistry::LiveAdapterCount();
        TzelListener listener;
        int heard = 0;
        struct Count {
            int* n;
            void Hear(TObject*, TzelEventInfo*) { ++*n; }
        } count{&heard};
        listener.SetEventName(round == 0 ? "OnPing" : "OnAsk");
        listener.SetOnEvent(TNotifyZELEvent::Bind<&Count::Hear>(&count));
        a->AddListener(&listener);
        // The handler frees the gadget and, with it, its adapter: the interceptor must stop there.
        TClosure<void(TObject*)> ping = gadget->FOnPing;
        // The closures are called through local copies, because the fields they came from are
        // destroyed with the gadget while the call is still running.
        TAskEvent ask = gadget->FOnAsk;
        bool allow = false;
        if (round == 0)
            ping(gadget);
        else
            ask(gadget, allow);
        // Listeners come after the saved handler, and here that handler has already removed the
        // adapter, so none may be reached.
        EXPECT_EQ(heard, 0);
        EXPECT_EQ(TzelClassRegistry::LiveAdapterCount(), live - 1);
        if (round == 1) {
            EXPECT_TRUE(allow);  // the handler's value stays: nothing is left to write back
        }
    }
}

namespace {

// A setter that builds its new value in place, as setters that parse their value do.
class TEcho : public TComponent {
    ZEL_CLASS(TEcho, TComponent)
public:
    using TComponent::TComponent;
    const String& GetText() const { return FText; }
    void SetText(const String& v) {
        // If v refers to FText itself, clearing the text also empties v and the append adds
        // nothing: "kept" would end as an empty string. The self-copy test relies on this to show
        // whether the setter was handed a separate copy.
        FText.clear();
        FText += v;
    }
    String FText;
};

class TEchoClassInfo : public TzelAdapter<TEchoClassInfo, TEcho, TObjectClassInfo> {
    ZEL_CLASS(TEchoClassInfo, TObjectClassInfo)
public:
    static constexpr TzelCompact Descriptors{.Properties = "Text rw"};
    static void Members(TzelMembers<TEchoClassInfo, TEcho>& m) { m.Property<&TEcho::GetText, &TEcho::SetText>("Text"); }
};

// Gives the copied members values that differ from a new gadget's, so a copy that does nothing is
// noticed. The caption "12" can also be read as a number, which lets some text-to-number pairs
// succeed. The gadget keeps only a pointer to buddy, so buddy must outlive it.
void FillGadget(TGadget& g, TGadget& buddy) {
    g.FCount = 7;
    g.FSmall = -3;
    g.FMode = gmAuto;
    g.FActive = true;
    g.FCaption = "12";
    g.FWide = u"w\u00e9";
    g.FLetter = 'z';
    g.FRatio = 2.5;
    g.FPrice = Currency::FromDouble(1.25);
    g.FBuddy = &buddy;
    g.FBig = Int64(1) << 40;
    g.FFlags = TGadgetFlags{gfGreen};
    g.FItems = {"a", "b", "c"};
}

// What a copy left in the target member, or the failure it raised.
struct TCopyOutcome {
    Variant Value;
    String Failure;
};

TCopyOutcome CopyOnce(const char* from, const char* to, bool direct) {
    // New objects for every call keep one pair of members from influencing the next. They are
    // declared before the adapters and so outlive them.
    TGadget source(nullptr), target(nullptr), buddy(nullptr);
    FillGadget(source, buddy);
    auto s = Adapt<TGadgetClassInfo>(&source);
    auto t = Adapt<TGadgetClassInfo>(&target);
    TzelPropertyInfo* fromInfo = s->FindProperty(from);
    TzelPropertyInfo* toInfo = t->FindProperty(to);
    // Items is the one indexed member used here. Both sides are set to index 1, so a copy from it
    // reads "b" and a copy into it lands in the second element.
    for (TzelPropertyInfo* info : {fromInfo, toInfo})
        if (info->GetIndexCount() > 0) info->GetIndexes(0)->SetValue(Variant(Integer(1)));
    TCopyOutcome outcome;
    // Twice: the first copy finds the members, the second takes the way found.
    for (int round = 0; round < 2; ++round) {
        try {
            if (direct)
                zelCopyProperty(s.get(), fromInfo, t.get(), toInfo);
            else
                t->SetProperty(toInfo, s->GetProperty(fromInfo));
        } catch (const std::exception& e) {
            // Failures are collected, not passed on, so a pair that fails in both rounds yields
            // its message twice. That also shows a repeated copy failing in the same way as the
            // first.
            outcome.Failure += String(e.what()) + ";";
        }
    }
    // Read even after a failure, so the comparison also covers what a refused copy left in the
    // target.
    outcome.Value = t->GetProperty(toInfo);
    return outcome;
}

}  // namespace

TEST(ToolkitCopy, GivesWhatTheVariantGives) {
    // By-address values are left out: their Variants hold the address of each adapter's own buffer.
    const char* names[] = {"Count", "Small", "Mode",  "Active", "Caption", "Wide",
                           "Letter", "Ratio", "Price", "Buddy",  "Items"};
    // Pairs every name with every name, itself included: 11 by 11 gives 121 combinations. Pairs
    // that cannot convert belong to the test too, as the direct copy must raise the same message
    // as the Variant route.
    for (const char* from : names)
        for (const char* to : names) {
            SCOPED_TRACE(String(from) + " -> " + to);
            const TCopyOutcome viaVariant = CopyOnce(from, to, false);
            const TCopyOutcome copied = CopyOnce(from, to, true);
            EXPECT_EQ(copied.Failure, viaVariant.Failure);
            EXPECT_EQ(copied.Value, viaVariant.Value);
        }
    // Values that skip the Variant are the ones that come back from it unchanged.
    const auto& table = TGadgetClassInfo::StaticTable();
    EXPECT_NE(table.FindGetter("Caption")->Pass, nullptr);
    EXPECT_NE(table.FindSetter("Items")->Take, nullptr);
    EXPECT_EQ(table.FindGetter("Buddy")->Pass, nullptr);  // objects are checked on the way back
    EXPECT_EQ(table.FindGetter("Mode")->Pass, nullptr);   // so are enumerations
    EXPECT_EQ(table.FindGetter("Big")->Pass, nullptr);    // by address
}

TEST(ToolkitCopy, OntoItselfTheSetterGetsACopy) {
    TEcho echo(nullptr);
    echo.FText = "kept";
    auto a = Adapt<TEchoClassInfo>(&echo);
    TzelPropertyInfo* text = a->FindProperty("Text");
    // Makes sure Text really has the direct route; through a Variant the setter would receive a
    // separate string anyway and the test would prove nothing.
    ASSERT_NE(TEchoClassInfo::StaticTable().FindGetter("Text")->Pass, nullptr);
    for (int round = 0; round < 2; ++round) zelCopyProperty(a.get(), text, a.get(), text);
    EXPECT_EQ(echo.FText, "kept");
}

// A toolkit adapter makes its method and constructor lists on first use: what it finds before
// that is what the lists then hold, a descriptor read afterwards still follows the class's own
// descriptions, and rebuilding starts over from the class alone.
TEST(ToolkitLists, MethodsAndConstructorsAreMadeOnFirstUse) {
    TGadget gadget(nullptr);
    auto eager = Adapt<TGadgetClassInfo>(&gadget);
    // Asking for the count makes this adapter's whole list at once, giving a reference for the
    // adapters below that search by name first.
    const Integer classMethods = eager->GetMethodCount();
    ASSERT_GT(classMethods, 2);  // TObject's and the gadget's

    TGadget other(nullptr);
    auto a = Adapt<TGadgetClassInfo>(&other);
    TzelMethodInfo* sum = a->FindMethod("Sum3");
    TzelConstructorInfo* create = a->FindConstructor("Create");
    ASSERT_NE(sum, nullptr);
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(a->GetMethodCount(), classMethods);
    // The gadget declares two methods, Sum3 and then Divide, so Sum3 sits two places from the end.
    // Comparing pointers shows the list took over the description already handed out.
    EXPECT_EQ(a->GetMethods(classMethods - 2), sum);  // the gadget's own come last, in their order
    EXPECT_EQ(a->GetConstructorCount(), eager->GetConstructorCount());
    EXPECT_EQ(a->FindConstructor("Create"), create);

    TGadget third(nullptr);
    auto b = Adapt<TGadgetClassInfo>(&third);
    // Read before this adapter has listed anything. The class's own methods must still come first,
    // which puts Extra at index classMethods.
    b->ReadZELMethods("Extra::msProcedure::0");
    ASSERT_EQ(b->GetMethodCount(), classMethods + 1);
    EXPECT_EQ(b->GetMethods(classMethods)->GetName(), "Extra");
    EXPECT_EQ(b->GetMethods(0)->GetName(), eager->GetMethods(0)->GetName());

    // Building again drops what was read by hand, so Extra disappears and the count returns to
    // that of the class.
    b->InitMetaData();
    EXPECT_EQ(b->FindMethod("Extra"), nullptr);
    EXPECT_EQ(b->GetMethodCount(), classMethods);
    ASSERT_NE(b->FindMethod("Sum3"), nullptr);
}

// Adapters after the first of a class make each property description when it is first found,
// from the first one's records: the same descriptions in the same order, the one found first
// kept in the list, and rebuilding gives the list a new change number, so that nothing that
// remembered a description by it is handed a freed one.
TEST(ToolkitLists, PropertyDescriptionsAreMadeWhenFound) {
    TGadget first(nullptr), second(nullptr);
    // Created before the next adapter, so that one is certainly not the first of its class and
    // takes the late route under test.
    auto eager = Adapt<TGadgetClassInfo>(&first);
    auto a = Adapt<TGadgetClassInfo>(&second);
    TzelPropertyInfo* items = a->FindProperty("Items");
    TzelPropertyInfo* caption = a->FindProperty("Caption");
    ASSERT_NE(items, nullptr);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(a->FindProperty("Caption"), caption);
    EXPECT_EQ(a->FindProperty("NoSuchProperty"), nullptr);
    // Looking at the list state does not fill the list, whereas GetPropertyCount below does. The
    // order matters: the late-made descriptions have to be used before the list exists.
    EXPECT_EQ(a->GetPropertyListState().GetCount(), 0);  // nothing listed yet
    a->SetProperty(caption, Variant("made late"));
    EXPECT_EQ(second.FCaption, "made late");
    ASSERT_EQ(items->GetIndexCount(), 1);
    EXPECT_EQ(items->GetIndexes(0)->GetName(), eager->FindProperty("Items")->GetIndexes(0)->GetName());

    // From here the whole list exists; it must match the reference in order, style, visibility and
    // indexes, while its descriptions belong to this adapter.
    ASSERT_EQ(a->GetPropertyCount(), eager->GetPropertyCount());
    for (Integer i = 0; i < a->GetPropertyCount(); ++i) {
        SCOPED_TRACE(eager->GetProperties(i)->GetName());
        EXPECT_EQ(a->GetProperties(i)->GetName(), eager->GetProperties(i)->GetName());
        EXPECT_EQ(a->GetProperties(i)->GetStyle(), eager->GetProperties(i)->GetStyle());
        EXPECT_EQ(a->GetProperties(i)->GetVisibility(), eager->GetProperties(i)->GetVisibility());
        EXPECT_EQ(a->GetProperties(i)->GetIndexCount(), eager->GetProperties(i)->GetIndexCount());
        EXPECT_EQ(a->GetProperties(i)->GetAdapter(), a.get());
    }
    EXPECT_EQ(a->FindProperty("Caption"), caption);  // listed, not made again

    TGadget third(nullptr);
    auto b = Adapt<TGadgetClassInfo>(&third);
    ASSERT_NE(b->FindProperty("Count"), nullptr);
    // Noted after a description has been found but before rebuilding, so anything that remembered
    // that description can see from the changed number that it is out of date.
    const std::uint64_t before = b->GetPropertyListState().GetChangeCount();
    b->InitMetaData();
    EXPECT_NE(b->GetPropertyListState().GetChangeCount(), before);
    b->ReadZELProperties("Define::Extra::psReadable::pvPublic::0");
    ASSERT_EQ(b->GetPropertyCount(), eager->GetPropertyCount() + 1);
    EXPECT_EQ(b->GetProperties(b->GetPropertyCount() - 1)->GetName(), "Extra");
}

// A gadget whose adapter defines OnPing again (and intercepts it at its own level) and makes
// OnKey protected: events at two levels, with an override.
class TFancyGadget : public TGadget {
    ZEL_CLASS(TFancyGadget, TGadget)
public:
    using TGadget::TGadget;
};

class TFancyGadgetClassInfo : public TzelAdapter<TFancyGadgetClassInfo, TFancyGadget, TGadgetClassInfo> {
    ZEL_CLASS(TFancyGadgetClassInfo, TGadgetClassInfo)
public:
    // Defines OnPing a second time, which adds an entry, and overrides OnKey, which only changes
    // the visibility of the inherited entry.
    static constexpr TzelCompact Descriptors{.Events = "OnPing(Sender) · ~OnKey -> prot"};
    // Binds the same inherited field that the parent adapter binds, so one firing of OnPing passes
    // through an interceptor at each of the two levels.
    static void Members(TzelMembers<TFancyGadgetClassInfo, TFancyGadget>& m) { m.Event<&TGadget::FOnPing>("OnPing"); }
};

// Adapters after the first of a class make their event list at once from the first one's
// records: the same descriptions, overrides applied, as objects of their own; each level's
// interceptor hands out the description its own class defined; rebuilding and reading more
// descriptors work on the list as before.
TEST(ToolkitLists, EventDescriptionsAreMadeFromTheClassRecords) {
    TFancyGadget first(nullptr), second(nullptr);
    auto eager = Adapt<TFancyGadgetClassInfo>(&first);
    auto a = Adapt<TFancyGadgetClassInfo>(&second);
    // The order is OnAsk, OnKey, OnMove, OnPing and then the second OnPing, at positions 0 to 4. A
    // search by name finds the one at 3, while the one at 4 belongs to the derived adapter.
    ASSERT_EQ(eager->GetEventCount(), 5);  // the gadget's four, then OnPing again
    ASSERT_EQ(a->GetEventCount(), eager->GetEventCount());
    for (Integer i = 0; i < a->GetEventCount(); ++i) {
        TzelEventInfo* made = a->GetEvents(i);
        TzelEventInfo* read = eager->GetEvents(i);
        SCOPED_TRACE(read->GetName());
        EXPECT_NE(made, read);
        EXPECT_EQ(made->GetAdapter(), a.get());
        EXPECT_EQ(made->GetName(), read->GetName());
        EXPECT_EQ(made->GetVisibility(), read->GetVisibility());
        ASSERT_EQ(made->GetArgCount(), read->GetArgCount());
        for (Integer k = 0; k < made->GetArgCount(); ++k) {
            EXPECT_NE(made->GetArgs(k), read->GetArgs(k));
            EXPECT_EQ(made->GetArgs(k)->GetAdapter(), a.get());
            EXPECT_EQ(made->GetArgs(k)->GetName(), read->GetArgs(k)->GetName());
        }
    }
    EXPECT_EQ(a->FindEvent("OnKey")->GetVisibility(), pvProtected);
    EXPECT_EQ(a->FindEvent("OnPing"), a->GetEvents(3));  // the first of the name

    // Parameter values belong to one adapter's descriptions.
    a->FindEvent("OnKey")->GetArgs(1)->SetValue(Variant("x"));
    EXPECT_TRUE(eager->FindEvent("OnKey")->GetArgs(1)->GetValue().IsEmpty());

    // A firing reaches the listeners with the descriptions at the same positions on both.
    const auto heardPositions = [](TzelClassInfo& adapter, TFancyGadget& gadget) {
        std::vector<Integer> positions;
        // Finds each reported description by pointer, not by name, since two entries are both
        // called OnPing.
        Listener listener(adapter, "OnPing", [&](TzelEventInfo* e) {
            for (Integer i = 0; i < adapter.GetEventCount(); ++i)
                if (adapter.GetEvents(i) == e) positions.push_back(i);
        });
        gadget.FOnPing(&gadget);
        // The listener is a local of this lambda and the adapter has a pointer into it, so it is
        // removed before it goes out of scope.
        adapter.RemoveListener(&listener.Subscription);
        return positions;
    };
    const std::vector<Integer> expected = heardPositions(*eager, first);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected.back(), 4);  // the own level's interceptor, its own description
    EXPECT_EQ(heardPositions(*a, second), expected);

    // The same sequence is run again after rebuilding: the version must change, the stored "x"
    // must be gone, and a firing must still report the same positions with the new descriptions.
    const std::uint64_t before = a->GetEventListVersion();
    a->InitMetaData();
    EXPECT_NE(a->GetEventListVersion(), before);
    ASSERT_EQ(a->GetEventCount(), eager->GetEventCount());
    EXPECT_TRUE(a->FindEvent("OnKey")->GetArgs(1)->GetValue().IsEmpty());  // new descriptions
    EXPECT_EQ(heardPositions(*a, second), expected);
    a->ReadZELEvents("Define::OnExtra::pvPublic::0");
    ASSERT_EQ(a->GetEventCount(), eager->GetEventCount() + 1);
    EXPECT_EQ(a->GetEvents(5)->GetName(), "OnExtra");
}

// The fast path of a read never outlives the owner it was checked for.
TEST(ToolkitDispatch, AReboundAdapterReadsItsNewOwner) {
    TGadget first(nullptr), second(nullptr);
    first.FCount = 1;
    second.FCount = 2;
    auto a = Adapt<TGadgetClassInfo>(&first);
    TzelPropertyInfo* count = a->FindProperty("Count");
    // Reads once while bound to the first gadget, so anything remembered for speed is in place
    // before the owner changes. The same description must then return 2 from the second gadget,
    // not the earlier 1.
    EXPECT_EQ(a->GetProperty(count).AsInteger(), 1);
    a->SetOwner(&second);
    EXPECT_EQ(a->GetProperty(count).AsInteger(), 2);
    a->SetOwner(nullptr);
    EXPECT_EQ(MessageOf<Exception>([&] { a->GetProperty(count); }), "TGadgetClassInfo is not bound to an object");
    TComponent plain(nullptr);
    EXPECT_THROW(a->SetOwner(&plain), EInvalidCast);  // not a gadget: left unbound
    EXPECT_EQ(a->GetOwner(), nullptr);
    // A write has to notice the missing owner as well, even though the description was used
    // successfully before.
    EXPECT_EQ(MessageOf<Exception>([&] { a->SetProperty(count, Variant(Integer(5))); }),
              "TGadgetClassInfo is not bound to an object");
}

// Without a handler of the author's, a listener that frees the object ends the event too: the var
// parameter keeps what the owner passed, and nothing touches the freed adapter.
TEST(ToolkitEvents, ObjectFreedByAListenerEndsTheEventCleanly) {
    LoadZELPackage();
    TzelClassRegistry::RegisterClass("TGadget", TGadgetClassInfo::StaticClass());
    auto* gadget = new TGadget(nullptr);
    TzelClassInfo* a = TzelClassRegistry::GetClassInfo(gadget);
    ASSERT_NE(a, nullptr);
    const Integer live = TzelClassRegistry::LiveAdapterCount();
    struct Killer {
        TGadget* Victim;
        void Hear(TObject*, TzelEventInfo* e) {
            // Changes only the argument held in the adapter's description. The caller's variable
            // would receive it after the listeners are done, and by then the adapter no longer
            // exists.
            e->GetArgs(1)->SetValue(Variant(true));  // would be written back if the adapter lived
            Victim->Free();
        }
    } killer{gadget};
    TzelListener listener;
    listener.SetEventName("OnAsk");
    listener.SetOnEvent(TNotifyZELEvent::Bind<&Killer::Hear>(&killer));
    a->AddListener(&listener);
    bool allow = false;
    // Called through a copy, since the listener destroys the gadget and its FOnAsk field during
    // the call.
    TAskEvent ask = gadget->FOnAsk;
    ask(gadget, allow);
    // Stays false because no handler wrote to the variable directly. In the test where the
    // gadget's own handler frees it, that handler had set the variable itself, so there the true
    // remains.
    EXPECT_FALSE(allow);
    EXPECT_EQ(TzelClassRegistry::LiveAdapterCount(), live - 1);
}
