// The class registry: registrations, the nearest registered class, and the live adapters.
#include <new>
#include <type_traits>

#include "core_test_support.h"
#include "package/zelpackage.h"

using namespace core_test;

namespace core_test {
// Tests the registry that maps class names to adapter classes and keeps one live adapter per
// object. A lookup goes from the object's class up to the nearest registered name, creates that
// adapter, fills it from its descriptors and binds it; destroying the object or finalizing the
// unit discards it. The test adapters record these steps in the single log held here, which
// outlives each test. Registrations are global as well, so the fixture puts every test between an
// initialization and a finalization.
TAdapterLog& AdapterLog() {
    static TAdapterLog Log;
    return Log;
}
}  // namespace core_test

namespace {

// Every test starts from a freshly initialised unit and shuts it down again (the package too, when
// an earlier test left it loaded, so that a later load is a real one).
class Registry : public ::testing::Test {
protected:
    // The order matters. Initialization keeps whatever is already there, so finalization has to
    // come first to give an empty registry. The log is cleared last, because finalization may
    // still discard adapters and add to its counts.
    void SetUp() override {
        UnloadZELPackage();
        zelcommon_Finalization();
        zelcommon_Initialization();
        AdapterLog() = {};
    }
    // The next SetUp finalizes again, so finalization has to tolerate a unit that is already shut
    // down.
    void TearDown() override { zelcommon_Finalization(); }

    // Iterate takes a plain function with a data pointer, so the lambda captures nothing and gets
    // the vector through Data. The cast back must name exactly the type whose address is passed.
    static std::vector<std::string> RegisteredNames() {
        std::vector<std::string> Names;
        TzelClassRegistry::Iterate(TzelClassNameProc(
            [](void* Data, const String& Name) { static_cast<std::vector<std::string>*>(Data)->push_back(Name); },
            &Names));
        return Names;
    }
};

// The flag shows that someone has asked to be told when the component is destroyed, which is how
// these tests see whether the registry is attached to it.
bool WatchedByFreeNotification(TComponent* Component) {
    return Component->GetComponentState().Contains(csFreeNotification);
}

}  // namespace

// Names are compared without regard to case, so "tlist" is a repeat of "TList". A repeat is
// ignored silently: it neither raises, nor replaces the class, nor adds a second name to the
// iteration.
TEST_F(Registry, TheFirstRegistrationOfANameWins) {
    TzelClassRegistry::RegisterClass("TList", TCountingAdapter::StaticClass());
    TzelClassRegistry::RegisterClass("tlist", TOtherAdapter::StaticClass());
    TzelClassRegistry::RegisterClass("TList", TOtherAdapter::StaticClass());
    TzelClassRegistry::RegisterClass("TStrings", TOtherAdapter::StaticClass());
    EXPECT_EQ(RegisteredNames(), (std::vector<std::string>{"TList", "TStrings"}));

    struct Case {
        const char* Name;
        TClass Found;
    } const Cases[] = {
        {"TList", TCountingAdapter::StaticClass()}, {"tlist", TCountingAdapter::StaticClass()},
        {"TLIST", TCountingAdapter::StaticClass()}, {"tStrings", TOtherAdapter::StaticClass()},
        {"TLis", nullptr},                          {"TList ", nullptr},
        {"", nullptr},
    };
    // A shortened name and one with a trailing space are different names, so apart from case the
    // whole text has to match.
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(TzelClassRegistry::FindClassInfo(C.Name), C.Found);
    }
}

// Case folding has to reach letters outside ASCII too. A hash that folds less than the comparison
// does would put equal names in different places and miss them.
TEST_F(Registry, NamesCompareAsAnsiCompareTextDoes) {
    TzelClassRegistry::RegisterClass("TÄhreÖ", TCountingAdapter::StaticClass());
    for (const char* Name : {"TÄhreÖ", "tähreö", "TÄHREÖ"}) {
        SCOPED_TRACE(Name);
        // Confirms first that AnsiCompareText itself treats the two spellings as equal, since that
        // is the rule the registry is measured against.
        ASSERT_EQ(AnsiCompareText(Name, "TÄhreÖ"), 0);
        EXPECT_EQ(TzelClassRegistry::FindClassInfo(Name), TCountingAdapter::StaticClass());
    }
    // Folding changes case but does not strip accents.
    EXPECT_EQ(TzelClassRegistry::FindClassInfo("TAhreO"), nullptr);
}

// Names of every length up to three words, found again in any mix of case (the hash reads the
// bytes past the last whole word in overlapping pieces, so each length takes its own way).
TEST_F(Registry, NamesOfEveryLengthAreFoundInAnyCase) {
    // The letters contain no Z in either case, so the altered name looked up at the end of each
    // round cannot match a prefix registered in this or an earlier round.
    const String Letters = "AbcdEfghIjklMnopQrstUvwx";
    for (std::size_t Length = 1; Length <= Letters.size(); ++Length) {
        const String Name = Letters.substr(0, Length);
        SCOPED_TRACE(Name);
        TzelClassRegistry::RegisterClass(Name, TCountingAdapter::StaticClass());
        EXPECT_EQ(TzelClassRegistry::FindClassInfo(AnsiUpperCase(Name)), TCountingAdapter::StaticClass());
        EXPECT_EQ(TzelClassRegistry::FindClassInfo(AnsiLowerCase(Name)), TCountingAdapter::StaticClass());
        // Another last letter is another name.
        EXPECT_EQ(TzelClassRegistry::FindClassInfo(Name.substr(0, Length - 1) + "Z"), nullptr);
    }
}

// The names are in neither alphabetical nor length order, so a registry that reported them sorted
// would fail here.
TEST_F(Registry, IterateReportsTheNamesInRegistrationOrder) {
    const char* const Names[] = {"TObject", "TInterfacedObject", "TZebra", "TAardvark", "TMiddle"};
    for (const char* Name : Names) TzelClassRegistry::RegisterClass(Name, TCountingAdapter::StaticClass());
    EXPECT_EQ(RegisteredNames(), std::vector<std::string>(std::begin(Names), std::end(Names)));
}

// Refused are a class that does not descend from the adapter base, a null class and an empty name.
// The loop accepts any exception; the block after it pins down the type and text for a wrong
// class.
TEST_F(Registry, RefusesWhatIsNoAdapterClass) {
    struct Case {
        const char* Name;
        TClass Class;
    } const Cases[] = {{"TObject", TObject::StaticClass()},
                       {"TTinyComponent", TTinyComponent::StaticClass()},
                       {"TObject", nullptr},
                       {"", TCountingAdapter::StaticClass()}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_ANY_THROW(TzelClassRegistry::RegisterClass(C.Name, C.Class));
    }
    try {
        TzelClassRegistry::RegisterClass("TObject", TPlainObject::StaticClass());
        ADD_FAILURE() << "nothing raised";
    } catch (const EInvalidCast& E) {
        // The message has to name both the class that was given and the base it should descend
        // from.
        EXPECT_NE(E.Message().find("TPlainObject"), std::string::npos) << E.Message();
        EXPECT_NE(E.Message().find("TzelClassInfo"), std::string::npos) << E.Message();
    }
    // A refused registration must leave nothing behind, neither in the iteration nor in the
    // lookup.
    EXPECT_TRUE(RegisteredNames().empty());
    EXPECT_EQ(TzelClassRegistry::FindClassInfo("TObject"), nullptr);
}

// With nothing registered, both lookups answer nullptr instead of raising. FindClassInfoClass also
// accepts a null object, whereas GetClassInfo raises EInvalidPointer for one.
TEST_F(Registry, FindsTheNearestRegisteredClassOfTheChain) {
    TTinyDerived Derived;
    TPlainObject Plain;
    EXPECT_EQ(TzelClassRegistry::FindClassInfoClass(&Derived), nullptr);
    EXPECT_EQ(TzelClassRegistry::GetClassInfo(&Derived), nullptr);
    EXPECT_EQ(TzelClassRegistry::FindClassInfoClass(nullptr), nullptr);

    // Registrations made after a lookup are seen by the next one.
    TzelClassRegistry::RegisterClass("TObject", TCountingAdapter::StaticClass());
    EXPECT_EQ(TzelClassRegistry::FindClassInfoClass(&Derived), TCountingAdapter::StaticClass());
    // The nearer class takes over from TObject for the derived component, even though the earlier
    // answer may have been remembered, and the lower-case spelling still matches. The plain object
    // is no TTinyComponent and keeps its adapter class.
    TzelClassRegistry::RegisterClass("ttinycomponent", TOtherAdapter::StaticClass());
    EXPECT_EQ(TzelClassRegistry::FindClassInfoClass(&Derived), TOtherAdapter::StaticClass());
    EXPECT_EQ(TzelClassRegistry::FindClassInfoClass(&Plain), TCountingAdapter::StaticClass());
    TzelClassInfo* Adapter = TzelClassRegistry::GetClassInfo(&Derived);
    ASSERT_NE(Adapter, nullptr);
    EXPECT_EQ(Adapter->ClassType(), TOtherAdapter::StaticClass());
}

TEST_F(Registry, HandsOutOneFilledBoundAdapterPerObject) {
    TzelClassRegistry::RegisterClass("TObject", TCountingAdapter::StaticClass());
    TTinyComponent Component;
    TPlainObject Plain;
    TzelClassInfo* ForComponent = TzelClassRegistry::GetClassInfo(&Component);
    ASSERT_NE(ForComponent, nullptr);
    EXPECT_EQ(TzelClassRegistry::GetClassInfo(&Component), ForComponent);
    TzelClassInfo* ForPlain = TzelClassRegistry::GetClassInfo(&Plain);
    EXPECT_NE(ForPlain, ForComponent);
    EXPECT_EQ(TzelClassRegistry::GetClassInfo(&Plain), ForPlain);
    EXPECT_EQ(TzelClassRegistry::LiveAdapterCount(), 2);

    EXPECT_EQ(ForComponent->GetOwner(), &Component);
    EXPECT_NE(ForComponent->FindProperty("Tag"), nullptr);  // filled before it was bound
    // Each object appears once although it was asked for twice, so binding happens when the
    // adapter is made and not on later lookups.
    EXPECT_EQ(AdapterLog().ConnectedOwners, (std::vector<TObject*>{&Component, &Plain}));
    EXPECT_TRUE(WatchedByFreeNotification(&Component));
    EXPECT_THROW(TzelClassRegistry::GetClassInfo(nullptr), EInvalidPointer);
}

// Three ways of dying are covered: Free on a plain object, delete on a component, and destruction
// by an owning component. The live count falls 4, 3, 2, 0, the last step by two because Owner
// takes Owned with it.
TEST_F(Registry, DestroyingTheObjectDiscardsItsAdapter) {
    TzelClassRegistry::RegisterClass("TObject", TCountingAdapter::StaticClass());
    auto* Owner = new TTinyComponent();
    auto* Owned = new TTinyComponent(Owner);
    auto* Plain = new TPlainObject();
    auto* Deleted = new TTinyComponent();
    std::vector<TObject*> Objects{Owner, Owned, Plain, Deleted};
    std::vector<TzelClassInfo*> Adapters;
    std::vector<TRecordingListener::TCall> Log;
    TRecordingListener Listener("L", "OnChange", Log);
    for (TObject* Object : Objects) {
        Adapters.push_back(TzelClassRegistry::GetClassInfo(Object));
        Adapters.back()->AddListener(Listener.Get());
    }
    ASSERT_EQ(TzelClassRegistry::LiveAdapterCount(), 4);

    Plain->Free();  // an object that is no component
    EXPECT_EQ(TzelClassRegistry::LiveAdapterCount(), 3);
    delete Deleted;  // a component deleted without Free
    EXPECT_EQ(TzelClassRegistry::LiveAdapterCount(), 2);
    Owner->Free();  // with the component it owns
    EXPECT_EQ(TzelClassRegistry::LiveAdapterCount(), 0);
    EXPECT_EQ(AdapterLog().Destroyed, 4);
    // Finalization, by contrast, unbinds the adapters, because there the objects live on.
    EXPECT_EQ(AdapterLog().UnConnects, 0);  // the object is going away: nothing to give back

    // A new object gets an adapter of its own, whatever its address.
    TTinyComponent Fresh;
    TzelClassInfo* FreshAdapter = TzelClassRegistry::GetClassInfo(&Fresh);
    EXPECT_EQ(FreshAdapter->GetOwner(), &Fresh);
    EXPECT_EQ(FreshAdapter->GetListenerList()->GetCount(), 0);
    EXPECT_EQ(TzelClassRegistry::LiveAdapterCount(), 1);
}

// If a dead object's entry stayed in the registry, a new object at the same address would be
// handed the old adapter. Building both objects in one buffer forces that address to repeat
// instead of leaving it to the allocator.
TEST_F(Registry, AnObjectAtTheAddressOfADestroyedOneGetsANewAdapter) {
    TzelClassRegistry::RegisterClass("TObject", TCountingAdapter::StaticClass());
    // Make is not called; its return type alone tells which class to build, so the lambdas passed
    // below can return a null pointer.
    auto Twice = [](auto Make) {
        SCOPED_TRACE(typeid(decltype(Make())).name());
        using T = std::remove_pointer_t<decltype(Make())>;
        alignas(T) unsigned char Storage[sizeof(T)];
        T* First = new (Storage) T();
        ASSERT_NE(TzelClassRegistry::GetClassInfo(First), nullptr);
        // The log is not cleared between the two runs, so the number of connects is compared with
        // its value at this point.
        const int ConnectsBefore = AdapterLog().Connects;
        // The object was made by placement new in a local buffer, so its destructor is called
        // directly; Free or delete would try to release memory that is not on the heap.
        First->~T();
        EXPECT_EQ(TzelClassRegistry::LiveAdapterCount(), 0);
        T* Second = new (Storage) T();
        TzelClassInfo* SecondAdapter = TzelClassRegistry::GetClassInfo(Second);
        EXPECT_EQ(SecondAdapter->GetOwner(), Second);
        EXPECT_EQ(AdapterLog().Connects, ConnectsBefore + 1);  // made and bound anew
        EXPECT_EQ(TzelClassRegistry::LiveAdapterCount(), 1);
        Second->~T();
        EXPECT_EQ(TzelClassRegistry::LiveAdapterCount(), 0);
    };
    Twice([] { return static_cast<TPlainObject*>(nullptr); });
    Twice([] { return static_cast<TTinyComponent*>(nullptr); });
}

// The descriptors are read before the adapter is bound, so an error in them means no connect and
// no free notification. The adapter already made is destroyed, and the one belonging to the other
// object stays alive.
TEST_F(Registry, ADescriptorErrorLeavesNoAdapterAndTheObjectUnhooked) {
    TzelClassRegistry::RegisterClass("TObject", TCountingAdapter::StaticClass());
    TzelClassRegistry::RegisterClass("TTinyComponent", TFailingAdapter::StaticClass());
    TTinyComponent Component;
    TPlainObject Other;
    ASSERT_NE(TzelClassRegistry::GetClassInfo(&Other), nullptr);
    EXPECT_EQ(GeneralExceptionMessage([&] { TzelClassRegistry::GetClassInfo(&Component); }),
              "Invalid property define token!");
    EXPECT_EQ(TzelClassRegistry::LiveAdapterCount(), 1);
    EXPECT_EQ(AdapterLog().Connects, 1);   // only the other object's
    EXPECT_EQ(AdapterLog().Destroyed, 1);  // the half-made adapter
    EXPECT_FALSE(WatchedByFreeNotification(&Component));
    // Asking again fails again, the same way.
    EXPECT_THROW(TzelClassRegistry::GetClassInfo(&Component), Exception);
    EXPECT_EQ(TzelClassRegistry::LiveAdapterCount(), 1);
}

// The object's own adapter is returned as it is, although a registration for TObject would also
// fit. The registry does not count it, bind it or watch the object.
TEST_F(Registry, AnObjectThatSuppliesItsOwnAdapterGetsItBack) {
    TzelClassRegistry::RegisterClass("TObject", TCountingAdapter::StaticClass());
    TSelfDescribing Variable;
    TzelClassInfo* Own = TzelClassRegistry::GetClassInfo(&Variable);
    EXPECT_EQ(Own, Variable.GetZELClassInfo());
    EXPECT_EQ(TzelClassRegistry::GetClassInfo(&Variable), Own);
    EXPECT_EQ(TzelClassRegistry::LiveAdapterCount(), 0);
    EXPECT_EQ(Own->GetOwner(), nullptr);  // neither filled nor bound by the registry
    EXPECT_EQ(AdapterLog().Connects, 0);
    EXPECT_FALSE(WatchedByFreeNotification(&Variable));
}

// The objects outlive the registry here, so each adapter is unbound before it goes and the free
// notification is withdrawn.
TEST_F(Registry, FinalizationGivesTheObjectsBackAndForgetsThem) {
    TzelClassRegistry::RegisterClass("TObject", TCountingAdapter::StaticClass());
    TTinyComponent Component;
    auto* Plain = new TPlainObject();
    TzelClassRegistry::GetClassInfo(&Component);
    TzelClassRegistry::GetClassInfo(Plain);

    zelcommon_Finalization();
    EXPECT_EQ(AdapterLog().UnConnects, 2);
    EXPECT_EQ(AdapterLog().Destroyed, 2);
    EXPECT_FALSE(WatchedByFreeNotification(&Component));
    Plain->Free();  // no watcher of the released registry is left on it
    // Using a registry that has been shut down raises, so it cannot be mistaken for one that does
    // not know the name.
    EXPECT_THROW(TzelClassRegistry::FindClassInfo("TObject"), EInvalidOperation);
    EXPECT_THROW(TzelClassRegistry::LiveAdapterCount(), EInvalidOperation);

    zelcommon_Initialization();
    EXPECT_TRUE(RegisteredNames().empty());
}

// A second initialization must not replace the registry: the registration stays and the object
// gets the very same adapter, not a newly made one.
TEST_F(Registry, InitializingTwiceKeepsWhatIsThere) {
    TzelClassRegistry::RegisterClass("TObject", TCountingAdapter::StaticClass());
    TPlainObject Plain;
    TzelClassInfo* Adapter = TzelClassRegistry::GetClassInfo(&Plain);
    zelcommon_Initialization();
    EXPECT_EQ(TzelClassRegistry::FindClassInfo("TObject"), TCountingAdapter::StaticClass());
    EXPECT_EQ(TzelClassRegistry::GetClassInfo(&Plain), Adapter);
}
