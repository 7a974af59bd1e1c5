/*
 * Exercises the platform layer's runtime type system through small fixture classes: metaclass
 * lookup and creation, reference-counted interfaces, closures, published members, message dispatch
 * and GUID text. Much of it concerns turning raw addresses back into typed pointers, where an
 * address counts only if it belongs to a live object, a known class or a registered block. The
 * fixtures declare their parents and published members through macros and a builder, and the tests
 * then reach them by name, number or address. Several tests save an address as an integer before
 * the object dies, so that it can still be queried afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/basicaction.h"
#include "platform/system.h"

namespace {

// IUnknown is a virtual base so that TGreeter holds a single IUnknown subobject, which keeps the
// later conversion from TGreeter* to IUnknown* unambiguous.
class IGreeter : public virtual IUnknown {
public:
    ZEL_INTERFACE("{6B1F3C2A-0D4E-4F7A-9C11-2B3D4E5F6071}");
    virtual String Greet() = 0;
};

// TGreeter does not implement this interface, so queries for it must fail. Its identifier differs
// from IGreeter's only in the last digit, so a lookup has to compare the whole value.
class IUnused : public virtual IUnknown {
public:
    ZEL_INTERFACE("{6B1F3C2A-0D4E-4F7A-9C11-2B3D4E5F6072}");
};

class TGreeter : public TInterfacedObject, public IGreeter {
    ZEL_CLASS(TGreeter, TInterfacedObject, IGreeter)
public:
    String Greet() override { return "hello"; }
};

// Publish binds 0x0400 to a handler and leaves 0x0401 unbound, giving one number for each dispatch
// route.
constexpr Cardinal WM_TEST = 0x0400;
constexpr Cardinal WM_OTHER = 0x0401;

class TShape : public TObject {
    ZEL_CLASS(TShape, TObject)
public:
    TShape* FPartner = nullptr;
    int Clicks = 0;
    TObject* LastSender = nullptr;
    // Holds the number of the last message that reached DefaultHandler; a message taken by WMTest
    // leaves it alone.
    Cardinal DefaultHandled = 0;

    void Click(TObject* Sender) {
        ++Clicks;
        LastSender = Sender;
    }
    // Writes through the reference, so a caller sees the change only if the closure forwards the
    // argument without copying it.
    void Ask(TObject*, bool& Answer) { Answer = true; }
    void WMTest(TMessage& m) { m.Result = m.WParam * 2; }
    void DefaultHandler(TMessage& m) override { DefaultHandled = m.Msg; }

    // The strings are the lookup keys, and they need not match the C++ names: FPartner is found as
    // "Partner". A member left out here, such as Ask, can still be bound directly by its member
    // pointer.
    static void Publish(TClassBuilder<TShape>& c) {
        c.Method<&TShape::Click>("Click");
        c.Field<&TShape::FPartner>("Partner");
        c.Message<WM_TEST, &TShape::WMTest>();
    }
};

// Publishes nothing in its own body, so finding "Click" or "Partner" on a circle shows that the
// lookup covers what TShape published.
class TCircle : public TShape {
    ZEL_CLASS(TCircle, TShape)
};

// The pure virtual Draw rules out instances, yet the class still has a metaclass, which must
// refuse creation at run time.
class TAbstractShape : public TObject {
    ZEL_CLASS(TAbstractShape, TObject)
public:
    virtual void Draw() = 0;
};

}  // namespace

TEST(SystemClasses, ChainsNamesAndInheritance) {
    struct Case {
        TClass cls;
        const char* name;
        TClass parent;
    };
    const Case cases[] = {
        {TObject::StaticClass(), "TObject", nullptr},
        {TPersistent::StaticClass(), "TPersistent", TObject::StaticClass()},
        {TComponent::StaticClass(), "TComponent", TPersistent::StaticClass()},
        {TBasicAction::StaticClass(), "TBasicAction", TComponent::StaticClass()},
        {TCircle::StaticClass(), "TCircle", TShape::StaticClass()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.cls->ClassName(), c.name);
        EXPECT_EQ(c.cls->ClassParent(), c.parent);
        EXPECT_TRUE(c.cls->InheritsFrom(TObject::StaticClass()));
        // InheritsFrom is inclusive: a class counts as its own descendant.
        EXPECT_TRUE(c.cls->InheritsFrom(c.cls));
        EXPECT_TRUE(c.cls->ClassNameIs(AnsiLowerCase(c.name)));
        EXPECT_TRUE(IsKnownClass(c.cls));
    }
    EXPECT_FALSE(TPersistent::StaticClass()->InheritsFrom(TComponent::StaticClass()));
    EXPECT_FALSE(TShape::StaticClass()->InheritsFrom(TCircle::StaticClass()));
    EXPECT_FALSE(TShape::StaticClass()->ClassNameIs("TCircle"));

    TCircle circle;
    // Going through a base reference makes the answers depend on the object's runtime class rather
    // than on the variable's static type.
    TObject& asObject = circle;
    EXPECT_EQ(asObject.ClassType(), TCircle::StaticClass());
    EXPECT_EQ(asObject.ClassName(), "TCircle");
    EXPECT_EQ(asObject.InstanceSize(), sizeof(TCircle));
    EXPECT_TRUE(asObject.Is<TShape>());
    EXPECT_FALSE(asObject.Is<TComponent>());
}

TEST(SystemClasses, CreationThroughTheMetaclass) {
    TObject* made = TCircle::StaticClass()->Create();
    EXPECT_EQ(made->ClassType(), TCircle::StaticClass());
    made->Free();

    EXPECT_FALSE(TAbstractShape::StaticClass()->CanCreate());
    EXPECT_THROW(TAbstractShape::StaticClass()->Create(), EAbstractError);
    EXPECT_THROW(TAbstractShape::StaticClass()->NewInstance(), EAbstractError);

    TComponent owner(nullptr);
    TComponent* action = TBasicAction::StaticClass()->CreateComponent(&owner);
    EXPECT_EQ(action->GetOwner(), &owner);
    EXPECT_EQ(action->ClassType(), TBasicAction::StaticClass());
    // TShape can be created, but it does not descend from TComponent and so cannot take an owner;
    // this raises the same exception type as an abstract class.
    EXPECT_THROW(TShape::StaticClass()->CreateComponent(&owner), EAbstractError);
}

TEST(SystemInterfaces, ReferenceCountsAndQueries) {
    auto* greeter = new TGreeter;
    const std::uintptr_t address = AddressOf(greeter);
    // A new object starts at zero references, so the first interface pointer to be released down
    // to zero would destroy it. The two pointers below bring the count to 2.
    EXPECT_EQ(greeter->GetRefCount(), 0);
    {
        TInterfacePtr<IGreeter> first = greeter->GetInterface<IGreeter>();
        ASSERT_TRUE(first);
        EXPECT_EQ(first->Greet(), "hello");
        TInterfacePtr<IGreeter> second = first;
        EXPECT_EQ(greeter->GetRefCount(), 2);
        EXPECT_FALSE(greeter->GetInterface<IUnused>());
        // Starts as a non-null value so that the null check below proves the failed query cleared
        // the output.
        void* none = reinterpret_cast<void*>(1);
        EXPECT_EQ(first->QueryInterface(IUnused::IID, &none), E_NOINTERFACE);
        EXPECT_EQ(none, nullptr);
        EXPECT_EQ(greeter->GetRefCount(), 2);
    }
    // The last reference freed the object.
    EXPECT_FALSE(IsLiveObject(reinterpret_cast<void*>(address)));
}

TEST(SystemInterfaces, InterfaceTableAndIdentity) {
    // Holds the reference that keeps the greeter alive for the whole test; the raw pointer does
    // not count as one.
    TInterfacePtr<IGreeter> keep;
    auto* greeter = new TGreeter;
    keep = greeter->GetInterface<IGreeter>();

    const TInterfaceEntry* entry = TGreeter::StaticClass()->GetInterfaceEntry(IGreeter::IID);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetInterface(greeter), static_cast<void*>(keep.Get()));
    // IUnknown comes from the parent's table.
    EXPECT_NE(TGreeter::StaticClass()->GetInterfaceEntry(IUnknown::IID), nullptr);
    // The table lists only what the class itself declares, here IGreeter, while GetInterfaceEntry
    // also searches the ancestors.
    EXPECT_EQ(TGreeter::StaticClass()->GetInterfaceTable()->EntryCount, 1);
    EXPECT_EQ(TShape::StaticClass()->GetInterfaceEntry(IGreeter::IID), nullptr);

    IUnknown* unknown = greeter;
    EXPECT_EQ(InterfaceFromAddress(InterfaceAddress(unknown)), unknown);
    auto asked = QueryInterfaceFromAddress<IGreeter>(InterfaceAddress(unknown));
    EXPECT_EQ(asked.Get(), keep.Get());
    EXPECT_THROW(QueryInterfaceFromAddress<IUnused>(InterfaceAddress(unknown)), EIntfCastError);
}

TEST(SystemClosures, AssignedCalledComparedAndReset) {
    TShape a, b;
    TNotifyEvent none;
    EXPECT_FALSE(none.Assigned());
    EXPECT_THROW(none(&a), EInvalidOperation);

    TNotifyEvent onA = TNotifyEvent::Bind<&TShape::Click>(&a);
    TNotifyEvent onB = TNotifyEvent::Bind<&TShape::Click>(&b);
    EXPECT_TRUE(onA.Assigned());
    // The target is a and the sender is b, so a mix-up of bound data and argument would show in
    // the counters.
    onA(&b);
    EXPECT_EQ(a.Clicks, 1);
    EXPECT_EQ(a.LastSender, &b);
    EXPECT_EQ(b.Clicks, 0);

    EXPECT_EQ(onA, TNotifyEvent::Bind<&TShape::Click>(&a));
    EXPECT_NE(onA, onB);  // same code, other data
    EXPECT_EQ(onA.AsMethod().Code, onB.AsMethod().Code);
    // Data holds the address of the TObject part, so code building a TMethod by hand must convert
    // to TObject* before the pointer becomes void*.
    EXPECT_EQ(onA.AsMethod().Data, static_cast<void*>(static_cast<TObject*>(&a)));
    EXPECT_EQ(TNotifyEvent::FromMethod(onB.AsMethod()), onB);

    onA = nullptr;
    EXPECT_FALSE(onA.Assigned());
    EXPECT_EQ(onA, none);

    // Var parameters are references.
    auto ask = TClosure<void(TObject*, bool&)>::Bind<&TShape::Ask>(&a);
    bool answer = false;
    ask(&a, answer);
    EXPECT_TRUE(answer);
}

TEST(SystemPublished, MethodsAndFields) {
    TCircle circle;
    void* code = circle.MethodAddress("Click");
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(circle.MethodName(code), "Click");
    EXPECT_EQ(circle.MethodAddress("click"), code);  // method names ignore case
    EXPECT_EQ(circle.MethodAddress("Missing"), nullptr);
    EXPECT_EQ(circle.MethodName(&circle), "");

    const TPublishedMethod* m = TCircle::StaticClass()->FindPublishedMethod("Click");
    ASSERT_NE(m, nullptr);
    // The recorded signature lets a caller check that the untyped code address fits TNotifyEvent
    // before binding it.
    EXPECT_EQ(*m->Signature, typeid(TNotifyEvent));
    TNotifyEvent bound = TNotifyEvent::FromMethod(TMethod{m->Code, static_cast<TObject*>(&circle)});
    // A null sender is fine here because Click only stores the pointer.
    bound(nullptr);
    EXPECT_EQ(circle.Clicks, 1);

    EXPECT_EQ(circle.FieldAddress("Partner"), &circle.FPartner);
    EXPECT_EQ(circle.FieldAddress("Missing"), nullptr);
}

TEST(SystemMessages, DispatchByNumber) {
    TShape shape;
    TMessage m;
    m.Msg = WM_TEST;
    m.WParam = 21;
    shape.Dispatch(m);
    EXPECT_EQ(m.Result, 42);
    m.Msg = WM_OTHER;
    shape.Dispatch(m);
    EXPECT_EQ(shape.DefaultHandled, WM_OTHER);

    // An untyped record shorter than TMessage: only its own bytes are read and written back.
    struct Small {
        Byte bytes[16];
        // Lies directly behind the 16 message bytes, so a write-back of a full TMessage would
        // overwrite the 0xAB fill.
        Byte guard[8];
    } small;
    std::memset(&small, 0xAB, sizeof small);
    TMessage header;
    header.Msg = WM_TEST;
    header.WParam = 5;
    std::memcpy(small.bytes, &header, sizeof small.bytes);
    shape.DispatchBytes(small.bytes, sizeof small.bytes);
    for (Byte g : small.guard) EXPECT_EQ(g, 0xAB);
    // A null pointer is refused only when bytes are expected; with length 0 the call is accepted.
    EXPECT_THROW(shape.DispatchBytes(nullptr, 16), EInvalidPointer);
    EXPECT_NO_THROW(shape.DispatchBytes(nullptr, 0));
}

TEST(SystemLiveObjects, FreedAndArbitraryAddressesAreRefused) {
    auto* shape = new TShape;
    const std::uintptr_t address = AddressOf(shape);
    int onStack = 0;
    EXPECT_TRUE(IsLiveObject(shape));
    EXPECT_EQ(ObjectFromAddress(address), shape);
    EXPECT_EQ(ObjectFromAddress<TShape>(address), shape);
    // Zero stands for a null reference and converts to nullptr, unlike other addresses that match
    // no object.
    EXPECT_EQ(ObjectFromAddress(0), nullptr);
    // The object is live but is a TShape, not a TCircle, so the failure is a cast error rather
    // than a pointer error.
    EXPECT_THROW(ObjectFromAddress<TCircle>(address), EInvalidCast);
    EXPECT_THROW(ObjectFromAddress(AddressOf(&onStack)), EInvalidPointer);
    EXPECT_THROW(ObjectFromAddress(12345), EInvalidPointer);
    shape->Free();
    EXPECT_FALSE(IsLiveObject(reinterpret_cast<void*>(address)));
    // Catching by hand gives access to the message text, which EXPECT_THROW does not expose.
    try {
        ObjectFromAddress(address);
        FAIL() << "a freed object was accepted";
    } catch (const EInvalidPointer& e) {
        EXPECT_NE(e.Message().find("is not the address of a live object"), std::string::npos);
    }
}

TEST(SystemLiveObjects, RootOperationsRefuseBadAddressesAndClasses) {
    TShape shape;
    TCircle circle;
    int onStack = 0;
    TClass shapeClass = TShape::StaticClass();

    // Classes given by address.
    EXPECT_EQ(ClassFromAddress(AddressOf(shapeClass)), shapeClass);
    EXPECT_EQ(ClassFromAddress(0), nullptr);
    EXPECT_THROW(ClassFromAddress(AddressOf(&onStack)), EInvalidPointer);
    EXPECT_THROW(ClassFromAddress(AddressOf(&shape)), EInvalidPointer);  // an object is no class
    // The second argument names a required ancestor; TShape is a known class but does not descend
    // from TComponent.
    EXPECT_THROW(ClassFromAddress(AddressOf(shapeClass), TComponent::StaticClass()), EInvalidCast);

    // InitInstance confirms an instance of exactly that class.
    EXPECT_EQ(shapeClass->InitInstance(&shape), &shape);
    // A circle is a TShape by inheritance, yet it is refused because the match must be exact.
    EXPECT_THROW(shapeClass->InitInstance(&circle), EInvalidCast);
    EXPECT_THROW(shapeClass->InitInstance(&onStack), EInvalidPointer);

    // Interface identifiers and interfaces given by address.
    EXPECT_EQ(GUIDFromAddress(AddressOf(&IGreeter::IID)), &IGreeter::IID);
    TGUID copy = IGreeter::IID;
    // The copy has the same value but another address, so identifiers are recognised by where they
    // are stored, not by their contents.
    EXPECT_THROW(GUIDFromAddress(AddressOf(&copy)), EInvalidPointer);
    EXPECT_THROW(GUIDFromAddress(0), EInvalidPointer);
    EXPECT_THROW(InterfaceFromAddress(AddressOf(&shape)), EInvalidPointer);

    EXPECT_EQ(shape.SafeCallException(nullptr, &onStack), E_UNEXPECTED);
}

TEST(SystemLiveObjects, DestroyWatchersHearOnce) {
    struct Recorder {
        std::vector<TObject*> heard;
        void Heard(TObject* o) { heard.push_back(o); }
    } first, second;
    auto* shape = new TShape;
    TObject* identity = shape;
    shape->AddDestroyWatcher(TClosure<void(TObject*)>::Bind<&Recorder::Heard>(&first));
    shape->AddDestroyWatcher(TClosure<void(TObject*)>::Bind<&Recorder::Heard>(&second));
    // This newly bound closure equals the registered one because code and data match. Both
    // watchers share the same code, so only the data keeps the first from being removed.
    shape->RemoveDestroyWatcher(TClosure<void(TObject*)>::Bind<&Recorder::Heard>(&second));
    delete shape;
    ASSERT_EQ(first.heard.size(), 1u);
    EXPECT_EQ(first.heard[0], identity);
    EXPECT_TRUE(second.heard.empty());
}

TEST(SystemMemoryBlocks, AddressesMustLieInsideARegisteredBlock) {
    char buffer[16] = "abc";
    int other = 0;
    {
        // Registration lasts as long as this object; once the scope ends, the same buffer address
        // is refused.
        TRegisteredBlock block(buffer, sizeof buffer);
        EXPECT_EQ(MemoryFromAddress(AddressOf(buffer), 16), buffer);
        EXPECT_EQ(MemoryFromAddress(AddressOf(buffer + 4), 12), buffer + 4);
        // Offset 4 plus 12 bytes ends exactly at 16, the block's size; 13 bytes would end at 17.
        EXPECT_THROW(MemoryFromAddress(AddressOf(buffer + 4), 13), EInvalidPointer);
        EXPECT_THROW(MemoryFromAddress(AddressOf(&other), 1), EInvalidPointer);
        EXPECT_THROW(MemoryFromAddress(0, 0), EInvalidPointer);
        EXPECT_STREQ(TextFromAddress(AddressOf(buffer)), "abc");
        std::memset(buffer, 'x', sizeof buffer);  // no terminator inside the block any more
        EXPECT_THROW(TextFromAddress(AddressOf(buffer)), EInvalidPointer);
    }
    EXPECT_THROW(MemoryFromAddress(AddressOf(buffer), 1), EInvalidPointer);
}

TEST(SystemGUID, ParseAndFormat) {
    const TGUID g = TGUID::FromString("{A268AC01-268D-11D4-827F-008048A98473}");
    EXPECT_EQ(g.D1, 0xA268AC01u);
    EXPECT_EQ(g.D4[7], 0x73);
    EXPECT_EQ(g.ToString(), "{A268AC01-268D-11D4-827F-008048A98473}");
    EXPECT_EQ(TGUID::FromString("{a268ac01-268d-11d4-827f-008048a98473}"), g);
    // The cases are empty text, missing braces, a non-hex final digit, and a dropped dash made up
    // for by an extra digit. The last keeps the correct length of 38, so checking length alone
    // would let it through.
    for (const char* bad : {"", "A268AC01-268D-11D4-827F-008048A98473", "{A268AC01-268D-11D4-827F-008048A9847G}",
                            "{A268AC01268D-11D4-827F-008048A984730}"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(TGUID::FromString(bad), EConvertError);
    }
}

TEST(SystemLiveObjects, ManyObjectsMadeAndFreedInAnyOrder) {
    // Enough objects to grow the set several times, freed in a scattered order.
    std::vector<TObject*> objects;
    for (int i = 0; i < 20000; ++i) objects.push_back(new TShape);
    std::vector<std::uintptr_t> freed;
    for (std::size_t i = 0; i < objects.size(); i += 3) {
        freed.push_back(AddressOf(objects[i]));
        delete objects[i];
        // Nulling the slot makes the liveness loop skip it and turns the final delete into a
        // no-op, avoiding a double delete.
        objects[i] = nullptr;
    }
    for (TObject* o : objects) {
        if (o) {
            ASSERT_TRUE(IsLiveObject(o));
        }
    }
    for (std::uintptr_t a : freed) ASSERT_FALSE(IsLiveObject(reinterpret_cast<void*>(a)));
    // Taken after the first round of deletes. Every third index from 0 to 19998 gives 6667 freed
    // objects, so the count must drop by the remaining 13333. Using a difference keeps objects
    // living elsewhere from affecting the result.
    const std::size_t before = LiveObjectCount();
    for (TObject* o : objects) delete o;
    EXPECT_EQ(LiveObjectCount(), before - (objects.size() - freed.size()));
}
