// The adapter base: lookups, the default operations, binding, and the broadcast to listeners.
#include <memory>
#include <new>

#include "core_test_support.h"

using namespace core_test;

namespace {

// An adapter made of a base's descriptors followed by its own, as descendants fill their lists.
class TBaseAdapter : public TzelClassInfo {
    ZEL_CLASS(TBaseAdapter, TzelClassInfo)
public:
    // InitMetaData is not called here, so a fresh instance describes nothing until the test calls
    // it.
    TBaseAdapter() = default;
    // The inherited call comes first so that ancestor descriptors take the lower positions;
    // swapping the two calls would change which of two equal names a lookup returns.
    void DefineZELProperties(TList* List) override {
        inherited::DefineZELProperties(List);
        // Each description opens with Define and gives name, style, visibility and an index count.
        // Caption is readable only, while the range psReadable..psWritable gives Left both styles.
        ReadZELProperties("Define::Caption::psReadable::pvPublic::0::Define::Left::psReadable..psWritable::pvPublic::0");
    }
    void DefineZELMethods(TList* List) override {
        inherited::DefineZELMethods(List);
        // Method and constructor strings carry no Define; the count after the style says how many
        // argument names follow, here none.
        ReadZELMethods("Show::msProcedure::0");
    }
    void DefineZELConstructors(TList* List) override {
        inherited::DefineZELConstructors(List);
        // One argument, AOwner. The descendant describes Create with none, so the argument count
        // tells the two apart.
        ReadZELConstructors("Create::1::AOwner");
    }
    void DefineZELEvents(TList* List) override {
        inherited::DefineZELEvents(List);
        ReadZELEvents("Define::OnClick::pvPublic::1::Sender");
    }
};

// Describes Caption, Show, Create and OnClick a second time with different details, so a test can
// tell which description a lookup returned. After InitMetaData the lists hold 3 properties
// (Caption, Left, Caption), 2 methods, 2 constructors and 3 events (OnClick, OnClick, OnKey).
class TDescendantAdapter : public TBaseAdapter {
    ZEL_CLASS(TDescendantAdapter, TBaseAdapter)
public:
    TDescendantAdapter() = default;
    void DefineZELProperties(TList* List) override {
        inherited::DefineZELProperties(List);
        ReadZELProperties("Define::Caption::psReadable..psWritable::pvPublished::0");
    }
    void DefineZELMethods(TList* List) override {
        inherited::DefineZELMethods(List);
        ReadZELMethods("Show::msFunction::1::Modal");
    }
    void DefineZELConstructors(TList* List) override {
        inherited::DefineZELConstructors(List);
        ReadZELConstructors("Create::0");
    }
    void DefineZELEvents(TList* List) override {
        inherited::DefineZELEvents(List);
        ReadZELEvents("Define::OnClick::pvPublished::0::Define::OnKey::pvPublic::2::Sender::Key");
    }
};

}  // namespace

TEST(ClassInfo, ANewAdapterIsEmptyAndUnbound) {
    TzelClassInfo Adapter;
    EXPECT_EQ(Adapter.GetOwner(), nullptr);
    // Counts cannot be negative, so a sum of zero proves that all five lists are empty.
    EXPECT_EQ(Adapter.GetPropertyCount() + Adapter.GetMethodCount() + Adapter.GetConstructorCount() +
                  Adapter.GetEventCount() + Adapter.GetListenerList()->GetCount(),
              0);
    // A lookup that finds nothing returns null and does not raise, even on empty lists and for an
    // empty name.
    EXPECT_EQ(Adapter.FindProperty("Self"), nullptr);
    EXPECT_EQ(Adapter.FindEvent(""), nullptr);
}

TEST(ClassInfo, ABadIndexRaisesTheListIndexError) {
    TDescendantAdapter Adapter;
    Adapter.InitMetaData();
    // Tries both edges of the valid range 0 to count - 1: the count itself (3 for properties, 2
    // for constructors) and -1.
    const std::function<void()> Reads[] = {
        [&] { Adapter.GetProperties(Adapter.GetPropertyCount()); },
        [&] { Adapter.GetMethods(-1); },
        [&] { Adapter.GetConstructors(Adapter.GetConstructorCount()); },
        [&] { Adapter.GetEvents(-1); },
    };
    // Paired with Reads by position, so a new read needs its message in the same place. The error
    // text must carry the index that was asked for.
    const std::string Messages[] = {Fmt(rtl::SListIndexError, {IntToStr(Adapter.GetPropertyCount())}),
                                    Fmt(rtl::SListIndexError, {"-1"}),
                                    Fmt(rtl::SListIndexError, {IntToStr(Adapter.GetConstructorCount())}),
                                    Fmt(rtl::SListIndexError, {"-1"})};
    for (std::size_t I = 0; I < std::size(Reads); ++I) {
        SCOPED_TRACE(I);
        try {
            Reads[I]();
            // Reached only when the read returned normally; an exception of another class passes
            // the handler below and fails the test.
            ADD_FAILURE() << "nothing raised";
        } catch (const EListError& E) {
            EXPECT_EQ(E.Message(), Messages[I]);
        }
    }
}

// A plain TzelClassInfo has no handlers of its own, so the four operations end in their default,
// which raises. The descriptors belong to no adapter: the name in the message comes from the
// descriptor passed in, not from a lookup.
TEST(ClassInfo, TheDefaultOperationsNameTheMissingMember) {
    TzelClassInfo Adapter;
    TzelPropertyInfo Caption(nullptr, "Caption", {psReadable}, pvPublic, {});
    TzelMethodInfo Free(nullptr, "Free", {}, msProcedure);
    TzelConstructorInfo Create(nullptr, "Create", {});
    EXPECT_EQ(GeneralExceptionMessage([&] { Adapter.GetProperty(&Caption); }), "Property Caption not found!");
    EXPECT_EQ(GeneralExceptionMessage([&] { Adapter.SetProperty(&Caption, Variant("x")); }),
              "Property Caption not found!");
    EXPECT_EQ(GeneralExceptionMessage([&] { Adapter.InvokeMethod(&Free); }), "Method Free not found!");
    EXPECT_EQ(GeneralExceptionMessage([&] { Adapter.InvokeConstructor(&Create); }), "Constructor Create not found!");
}

TEST(ClassInfo, BaseMembersComeFirstAndLookupsFindTheEarlierOfTwo) {
    TDescendantAdapter Adapter;
    Adapter.InitMetaData();
    ASSERT_EQ(Adapter.GetPropertyCount(), 3);
    EXPECT_EQ(Adapter.FindProperty("Caption"), Adapter.GetProperties(0));
    // The descendant's Caption is also writable, so a style of psReadable alone shows that the
    // base's description was found.
    EXPECT_EQ(Adapter.FindProperty("Caption")->GetStyle(), TzelPropertyStyle{psReadable});
    EXPECT_EQ(Adapter.FindProperty("Left"), Adapter.GetProperties(1));
    ASSERT_EQ(Adapter.GetMethodCount(), 2);
    EXPECT_EQ(Adapter.FindMethod("Show"), Adapter.GetMethods(0));
    EXPECT_EQ(Adapter.FindMethod("Show")->GetStyle(), msProcedure);
    ASSERT_EQ(Adapter.GetConstructorCount(), 2);
    // One argument means the base's Create(AOwner); the descendant's takes none.
    EXPECT_EQ(Adapter.FindConstructor("Create")->GetArgCount(), 1);
    ASSERT_EQ(Adapter.GetEventCount(), 3);
    EXPECT_EQ(Adapter.FindEvent("OnClick"), Adapter.GetEvents(0));
    // The two descriptions of OnClick fill positions 0 and 1, which puts OnKey at 2.
    EXPECT_EQ(Adapter.FindEvent("OnKey"), Adapter.GetEvents(2));
}

TEST(ClassInfo, LookupsAreCaseSensitive) {
    TDescendantAdapter Adapter;
    Adapter.InitMetaData();
    // Besides letter case, a trailing space and a missing last letter check that the whole name is
    // compared, neither trimmed nor matched as a prefix.
    for (const char* Name : {"caption", "CAPTION", "Caption ", "Captio"}) {
        SCOPED_TRACE(Name);
        EXPECT_EQ(Adapter.FindProperty(Name), nullptr);
    }
    EXPECT_EQ(Adapter.FindMethod("show"), nullptr);
    EXPECT_EQ(Adapter.FindConstructor("create"), nullptr);
    EXPECT_EQ(Adapter.FindEvent("onclick"), nullptr);
    EXPECT_NE(Adapter.FindEvent("OnClick"), nullptr);
}

// Changes the property list behind the adapter's back, after a first lookup, and expects each
// later lookup to match the list as it then stands.
TEST(ClassInfo, LookupsFollowChangesMadeToTheListsDirectly) {
    TBaseAdapter Adapter;
    Adapter.InitMetaData();
    ASSERT_NE(Adapter.FindProperty("Caption"), nullptr);  // the index is built
    TList* List = Adapter.GetPropertyList();

    // Top and Width live on the stack, while the adapter releases what it finds in its list. Both
    // must therefore be out of the list again before the test ends.
    TzelPropertyInfo Top(nullptr, "Top", {psReadable}, pvPublic, {});
    List->Add(&Top);
    EXPECT_EQ(Adapter.FindProperty("Top"), &Top);

    TzelPropertyInfo* Caption = Adapter.GetProperties(0);
    TzelPropertyInfo* Left = Adapter.GetProperties(1);
    // The count stays at 3 and only positions change, so an index that remembered positions would
    // now return Left for Caption.
    List->Exchange(0, 1);  // reorders without notifying
    EXPECT_EQ(Adapter.FindProperty("Caption"), Caption);
    EXPECT_EQ(Adapter.FindProperty("Left"), Left);

    // Taking out Top and adding Width brings the count back to 3, so comparing counts alone could
    // not reveal the change.
    List->Remove(&Top);  // same count as a moment ago once something else is added
    TzelPropertyInfo Width(nullptr, "Width", {psReadable}, pvPublic, {});
    List->Add(&Width);
    EXPECT_EQ(Adapter.FindProperty("Width"), &Width);
    EXPECT_EQ(Adapter.FindProperty("Top"), nullptr);

    // The new slot holds null, which a lookup has to step over without reading a name from it.
    List->SetCount(List->GetCount() + 1);  // grows with an empty slot, unannounced
    EXPECT_EQ(Adapter.FindProperty("Width"), &Width);
    // Cuts the list from 4 entries to 2, dropping the empty slot and Width, so only the adapter's
    // own two descriptors remain.
    List->SetCount(List->GetCount() - 2);
    EXPECT_EQ(Adapter.FindProperty("Width"), nullptr);
    EXPECT_EQ(Adapter.FindProperty("Caption"), Caption);
}

// Every change made through the list itself is seen by the lookups, also one that moves the first
// of two descriptions of a name behind the second without changing any name at a position.
TEST(ClassInfo, LookupsFollowEveryChangeOfTheListItself) {
    // Writable only, to differ from the adapter's own two Captions. It is shared by the cases and
    // never belongs to an adapter.
    TzelPropertyInfo Extra(nullptr, "Caption", {psWritable}, pvPublic, {});
    const auto ByName = [](void* A, void* B) -> Integer {
        return CompareStr(static_cast<TzelFeature*>(A)->GetName(), static_cast<TzelFeature*>(B)->GetName());
    };
    // Each case starts from Left, Caption (readable), Caption (readable and writable), Top.
    // Exchange(0, 2), for example, puts the second Caption at 0 and leaves the first at 1, so the
    // lookup must now return the other descriptor.
    struct Case {
        const char* Change;
        std::function<void(TList&)> Apply;
    } const Cases[] = {
        {"Exchange", [](TList& L) { L.Exchange(0, 2); }},
        {"Move", [](TList& L) { L.Move(2, 0); }},
        {"Sort", [&](TList& L) { L.Sort(ByName); }},
        {"item assigned", [&](TList& L) { L.SetItems(0, &Extra); }},
        {"Insert", [&](TList& L) { L.Insert(0, &Extra); }},
        {"Delete", [](TList& L) { L.Delete(1); }},
        {"Extract", [](TList& L) { L.Extract(L.GetItems(1)); }},
        {"Count grown and filled", [&](TList& L) {
             // The list grows to Left, Caption, Caption, Top, Extra, and deleting position 1 twice
             // removes both original Captions. Four entries remain as at the start, but Caption
             // must now resolve to Extra.
             L.SetCount(L.GetCount() + 1);
             L.SetItems(L.GetCount() - 1, &Extra);
             L.Delete(1);
             L.Delete(1);
         }},
        {"Count cut", [](TList& L) { L.SetCount(2); }},
        {"emptied and packed", [](TList& L) {
             // Pack removes the emptied slot, so the entries behind it move down by one and Left
             // is no longer found.
             L.SetItems(0, nullptr);
             L.Pack();
         }},
        {"Capacity", [](TList& L) {
             // Growing the capacity may move the list's storage, so the exchange after it checks
             // that changes are still noticed there.
             L.SetCapacity(L.GetCount() + 64);
             L.Exchange(0, 1);
         }},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Change);
        // Left, then two descriptions of Caption.
        TDescribedAdapter Adapter(
            "Define::Left::psReadable::pvPublic::0::Define::Caption::psReadable::pvPublic::0::"
            "Define::Caption::psReadable..psWritable::pvPublic::0::Define::Top::psReadable::pvPublic::0",
            "", "", "");
        Adapter.InitMetaData();
        ASSERT_EQ(Adapter.FindProperty("Caption"), Adapter.GetProperties(1));  // the index is built
        TList& List = *Adapter.GetPropertyList();
        // Copies the pointers before the change, because some cases drop descriptors from the list
        // and they must be returned to it for the adapter to release.
        const std::vector<void*> Own(List.GetList(), List.GetList() + List.GetCount());
        C.Apply(List);
        for (const char* Name : {"Caption", "Left", "Top"}) {
            SCOPED_TRACE(Name);
            // A plain scan from the front gives the expected answer: the first item of that name,
            // or null when the change removed it, as with Left after its slot is assigned.
            TzelPropertyInfo* First = nullptr;
            for (Integer I = 0; I < List.GetCount() && !First; ++I) {
                auto* Item = static_cast<TzelPropertyInfo*>(List.GetItems(I));
                if (Item && Item->GetName() == Name) First = Item;
            }
            EXPECT_EQ(Adapter.FindProperty(Name), First);
        }
        // The adapter releases what it finds in its list: its own descriptions go back.
        List.Clear();
        // Puts back exactly the original descriptors. The clearing before it also took out Extra,
        // which lives on the stack and serves later cases.
        for (void* Item : Own) List.Add(Item);
    }
}

TEST(ClassInfo, ASortWhoseCompareRaisesLeavesTheListAsItWas) {
    TDescribedAdapter Adapter("Define::B::psReadable::pvPublic::0::Define::A::psReadable::pvPublic::0::"
                              "Define::C::psReadable::pvPublic::0",
                              "", "", "");
    Adapter.InitMetaData();
    TList& List = *Adapter.GetPropertyList();
    const std::vector<void*> Before(List.GetList(), List.GetList() + List.GetCount());
    // The compare function raises on its first call, and the order B, A, C must survive it
    // unchanged.
    EXPECT_THROW(List.Sort([](void*, void*) -> Integer { throw EListError("no order"); }), EListError);
    EXPECT_EQ(std::vector<void*>(List.GetList(), List.GetList() + List.GetCount()), Before);
    // A working sort afterwards shows that the failed one left the list usable: the order becomes
    // A, B, C, with B at position 1.
    List.Sort([](void* A, void* B) -> Integer {
        return CompareStr(static_cast<TzelFeature*>(A)->GetName(), static_cast<TzelFeature*>(B)->GetName());
    });
    EXPECT_EQ(Adapter.GetProperties(0)->GetName(), "A");
    EXPECT_EQ(Adapter.FindProperty("B"), Adapter.GetProperties(1));
}

TEST(ClassInfo, InitMetaDataAgainRebuildsTheListsAndKeepsTheListeners) {
    TDescendantAdapter Adapter;
    Adapter.InitMetaData();
    // Records the descriptions as text, since rebuilding may replace the descriptor objects and
    // pointers would prove nothing. The style bits keep the two Captions apart, so a changed order
    // would show.
    auto Describe = [&] {
        std::vector<std::string> Lines;
        for (Integer I = 0; I < Adapter.GetPropertyCount(); ++I)
            Lines.push_back(Adapter.GetProperties(I)->GetName() + "/" +
                            IntToStr(Adapter.GetProperties(I)->GetStyle().Bits()));
        for (Integer I = 0; I < Adapter.GetMethodCount(); ++I) Lines.push_back(Adapter.GetMethods(I)->GetName());
        for (Integer I = 0; I < Adapter.GetConstructorCount(); ++I)
            Lines.push_back(Adapter.GetConstructors(I)->GetName());
        for (Integer I = 0; I < Adapter.GetEventCount(); ++I) Lines.push_back(Adapter.GetEvents(I)->GetName());
        return Lines;
    };
    const auto First = Describe();
    std::vector<TRecordingListener::TCall> Log;
    TRecordingListener Listener("L", "OnClick", Log);
    Adapter.AddListener(Listener.Get());

    Adapter.InitMetaData();
    EXPECT_EQ(Describe(), First);
    ASSERT_EQ(Adapter.GetListenerList()->GetCount(), 1);
    // The event is looked up again after the rebuild, as a descriptor fetched earlier may no
    // longer exist. One log entry shows that the listener was kept and not listed twice.
    Adapter.FireEvent(Adapter.FindEvent("OnClick"));
    EXPECT_EQ(Log.size(), 1u);
}

TEST(ClassInfo, SetOwnerUnhooksTheOldOwnerAndHooksTheNewOne) {
    TCountingAdapter Adapter;
    TPlainObject A, B;
    // Drops whatever earlier tests logged, because the expected lists below count from the first
    // step of this one.
    AdapterLog() = {};
    // The expected lists are cumulative: each step repeats the earlier entries and adds its own.
    struct Step {
        TObject* Owner;
        std::vector<TObject*> Connected;    // all ConnectEventHandlers so far, by the owner they saw
        std::vector<TObject*> UnConnected;  // all UnConnectEventHandlers so far
    } const Steps[] = {
        {nullptr, {}, {}},                    // unbound: nothing to unhook, nothing to hook
        {&A, {&A}, {}},                       //
        {&A, {&A, &A}, {&A}},                 // the same object again: unhooked and hooked again
        {&B, {&A, &A, &B}, {&A, &A}},         //
        {nullptr, {&A, &A, &B}, {&A, &A, &B}},  // unbinds
        {nullptr, {&A, &A, &B}, {&A, &A, &B}},  // already unbound
    };
    for (std::size_t I = 0; I < std::size(Steps); ++I) {
        SCOPED_TRACE(I);
        Adapter.SetOwner(Steps[I].Owner);
        EXPECT_EQ(Adapter.GetOwner(), Steps[I].Owner);
        // A hook must see the new owner: binding B adds B here, so the owner has to be set before
        // the handlers are connected.
        EXPECT_EQ(AdapterLog().ConnectedOwners, Steps[I].Connected);
        // An unhook must still see the old owner: moving from A to B adds A here, so the handlers
        // are disconnected before the owner changes.
        EXPECT_EQ(AdapterLog().UnConnectedOwners, Steps[I].UnConnected);
    }
}

TEST(ClassInfo, AFailingHookLeavesTheAdapterUnbound) {
    class TRefusingAdapter : public TCountingAdapter {
    public:
        // Lets the base log its hook before raising, which imitates a connection that fails after
        // part of it was made.
        void ConnectEventHandlers() override {
            TCountingAdapter::ConnectEventHandlers();
            throw EInvalidOperation("cannot hook");
        }
    } Adapter;
    TPlainObject A;
    AdapterLog() = {};
    EXPECT_THROW(Adapter.SetOwner(&A), EInvalidOperation);
    EXPECT_EQ(Adapter.GetOwner(), nullptr);
    EXPECT_EQ(AdapterLog().UnConnects, 1);  // what was hooked before the failure is given back
    // The adapter is already unbound, so clearing the owner again must not unhook a second time.
    Adapter.SetOwner(nullptr);
    EXPECT_EQ(AdapterLog().UnConnects, 1);
}

// ---------------------------------------------------------------------------------------------
// Broadcasts

namespace {

// An adapter with two events, bound to an owner, plus the listeners and the log they share.
// Listeners is declared after Log, so the recorders are destroyed before the log they write to.
class Broadcast : public ::testing::Test {
protected:
    Broadcast() : Adapter("", "", "", "Define::OnA::pvPublic::1::Sender::Define::OnB::pvPublic::0") {
        Adapter.InitMetaData();
        Adapter.SetOwner(&Owner);
        OnA = Adapter.FindEvent("OnA");
        OnB = Adapter.FindEvent("OnB");
    }

    // Creates a recorder and lists it with the adapter. Each one is held by pointer, so the
    // returned reference stays valid when Listeners grows, even if an action calls Listen during a
    // broadcast. Nothing is ever taken out of Listeners, so an index there is the order of
    // creation.
    TRecordingListener& Listen(const std::string& Name, const std::string& EventName) {
        Listeners.push_back(std::make_unique<TRecordingListener>(Name, EventName, Log));
        Adapter.AddListener(Listeners.back()->Get());
        return *Listeners.back();
    }
    std::vector<std::string> Heard() const {
        std::vector<std::string> Names;
        for (const auto& Call : Log) Names.push_back(Call.Listener);
        return Names;
    }

    TPlainObject Owner;
    TDescribedAdapter Adapter;
    TzelEventInfo* OnA = nullptr;
    TzelEventInfo* OnB = nullptr;
    std::vector<TRecordingListener::TCall> Log;
    std::vector<std::unique_ptr<TRecordingListener>> Listeners;
};

}  // namespace

TEST_F(Broadcast, ReachesTheListenersOfThatNameInOrder) {
    Adapter.FireEvent(OnA);  // no listeners at all
    Listen("1", "OnA");
    Listen("b", "OnB");
    Listen("2", "OnA");
    // Differs from OnA only in letter case and must not be heard, since event names match exactly.
    Listen("lower", "ona");
    Listen("3", "OnA").Get()->SetOnEvent(nullptr);  // unassigned: skipped
    Listen("4", "OnA");
    Adapter.AddListener(nullptr);  // ignored

    Adapter.FireEvent(OnA);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"1", "2", "4"}));
    for (const auto& Call : Log) {
        // The sender is the adapter's owner, not the adapter.
        EXPECT_EQ(Call.Sender, &Owner);
        EXPECT_EQ(Call.Event, OnA);
    }
    Log.clear();
    Adapter.FireEvent(OnB);
    EXPECT_EQ(Heard(), std::vector<std::string>{"b"});
    // All six recorders stay listed, including the one without a handler; the null that was passed
    // in is not counted.
    EXPECT_EQ(Adapter.GetListenerList()->GetCount(), 6);
}

TEST_F(Broadcast, AnEventDescriptionAtAReusedAddressIsMatchedByItsOwnName) {
    Listen("a", "OnA");
    Listen("b", "OnB");
    // Raw storage in which two descriptors are built one after the other, so both certainly have
    // the same address. A match remembered by address would send the second event to the listener
    // of OnA.
    alignas(TzelEventInfo) unsigned char Storage[sizeof(TzelEventInfo)];
    auto* First = new (Storage) TzelEventInfo(nullptr, "OnA", {}, pvPublic);
    Adapter.FireEvent(First);
    // Placement new needs an explicit destructor call; the storage must be vacant before the next
    // descriptor is built in it.
    First->~TzelEventInfo();
    auto* Second = new (Storage) TzelEventInfo(nullptr, "OnB", {}, pvPublic);
    Adapter.FireEvent(Second);
    Second->~TzelEventInfo();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(Broadcast, ListsAListenerAddedTwiceTwiceAndRemovesTheFirstOccurrence) {
    TRecordingListener& One = Listen("1", "OnA");
    Listen("2", "OnA");
    Adapter.AddListener(One.Get());
    Adapter.FireEvent(OnA);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"1", "2", "1"}));

    // The list goes from 1, 2, 1 to 2, 1, which is why the recorder is expected at position 1
    // below.
    Adapter.RemoveListener(One.Get());
    Adapter.RemoveListener(nullptr);
    // Neither null nor a listener that was never added may change the list or raise.
    TzelListener Stranger;
    Adapter.RemoveListener(&Stranger);
    ASSERT_EQ(Adapter.GetListenerList()->GetCount(), 2);
    EXPECT_EQ(Adapter.GetListenerList()->GetItems(1), One.Get());
}

TEST_F(Broadcast, AListenerAddedDuringABroadcastWaitsForTheNextOne) {
    TRecordingListener& First = Listen("1", "OnA");
    First.Action = [&] {
        // Two recorders exist when the action first runs and three after it, so the second
        // broadcast adds no further one.
        if (Listeners.size() < 3) Listen("late", "OnA");
    };
    Listen("2", "OnA");
    Adapter.FireEvent(OnA);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"1", "2"}));
    Log.clear();
    Adapter.FireEvent(OnA);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"1", "2", "late"}));
}

TEST_F(Broadcast, ListenersRemovedDuringABroadcastAreSkippedAndTheOthersStillCalled) {
    TRecordingListener& First = Listen("1", "OnA");
    TRecordingListener& Second = Listen("2", "OnA");
    TRecordingListener& Third = Listen("3", "OnA");
    Listen("4", "OnA");
    // The first removes the next one, which goes away at once; the third removes and frees itself.
    First.Action = [&] {
        // Removal comes before the release, so the adapter no longer lists the listener when it
        // goes away.
        Adapter.RemoveListener(Second.Get());
        Second.Release();
    };
    Third.Action = [&] {
        Adapter.RemoveListener(Third.Get());
        Third.Release();
    };
    Adapter.FireEvent(OnA);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"1", "3", "4"}));

    const TList* List = Adapter.GetListenerList();
    ASSERT_EQ(List->GetCount(), 2);  // packed once the broadcast is over
    EXPECT_EQ(List->GetItems(0), First.Get());
    // Index 3 is the recorder named 4: releasing a listener does not shorten Listeners.
    EXPECT_EQ(List->GetItems(1), Listeners[3]->Get());
    Log.clear();
    // The action works on the second listener, which has been released, so it must be cleared
    // before the event is fired again.
    First.Action = nullptr;
    Adapter.FireEvent(OnA);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"1", "4"}));
}

TEST_F(Broadcast, NestedBroadcastsOfTheSameAdapterWork) {
    TRecordingListener& OuterFirst = Listen("a1", "OnA");
    TRecordingListener& OuterSecond = Listen("a2", "OnA");
    TRecordingListener& Inner = Listen("b1", "OnB");
    Listen("b2", "OnB");
    Listen("a3", "OnA");
    // The inner broadcast starts after a removal; listeners added during it wait for the next
    // broadcast of their event, as do those added during the outer one.
    OuterFirst.Action = [&] {
        // Removes a2 before its turn in the outer broadcast, then runs a whole broadcast of OnB
        // before a3 is reached.
        Adapter.RemoveListener(OuterSecond.Get());
        Adapter.FireEvent(OnB);
    };
    Inner.Action = [&] {
        // True only while the original five recorders exist, so a4 and b3 are added once and not
        // again by the second round.
        if (Listeners.size() == 5) {
            Listen("a4", "OnA");
            Listen("b3", "OnB");
        }
    };
    Adapter.FireEvent(OnA);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"a1", "b1", "b2", "a3"}));
    // Five listeners less a2, plus a4 and b3, make six, and no empty slot may remain once the
    // outer broadcast has ended.
    EXPECT_EQ(Adapter.GetListenerList()->GetCount(), 6);
    EXPECT_EQ(Adapter.GetListenerList()->IndexOf(nullptr), -1);

    Log.clear();
    // Replaces the action that removed a2. Now b3 is heard within the nested broadcast and a4 at
    // the end of the outer one.
    OuterFirst.Action = [&] { Adapter.FireEvent(OnB); };
    Adapter.FireEvent(OnA);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"a1", "b1", "b2", "b3", "a3", "a4"}));
}

TEST_F(Broadcast, ACallbackThatRaisesEndsTheBroadcastCleanly) {
    TRecordingListener& First = Listen("1", "OnA");
    TRecordingListener& Second = Listen("2", "OnA");
    Listen("3", "OnA");
    First.Action = [&] {
        Adapter.RemoveListener(Second.Get());
        throw EAbort("stop");
    };
    // The exception reaches the caller of FireEvent, and the third listener is not called.
    EXPECT_THROW(Adapter.FireEvent(OnA), EAbort);
    EXPECT_EQ(Heard(), std::vector<std::string>{"1"});
    // The entry removed before the raise is gone too, leaving 1 and 3: the list is tidied on this
    // way out as well.
    EXPECT_EQ(Adapter.GetListenerList()->GetCount(), 2);

    First.Action = nullptr;
    Adapter.RemoveListener(First.Get());  // no broadcast running any more: removed outright
    EXPECT_EQ(Adapter.GetListenerList()->GetCount(), 1);
    Log.clear();
    Adapter.FireEvent(OnA);
    EXPECT_EQ(Heard(), std::vector<std::string>{"3"});
}

TEST(BroadcastLifetime, ACallbackMayDestroyTheAdapter) {
    // Created on the heap because a callback frees it. The test must not free it again, and the
    // listeners outlive it.
    auto* Adapter = new TDescribedAdapter("", "", "", "Define::OnA::pvPublic::0");
    Adapter->InitMetaData();
    std::vector<TRecordingListener::TCall> Log;
    TRecordingListener Outer("outer", "OnA", Log), Killer("killer", "OnA", Log), After("after", "OnA", Log);
    // A nested broadcast destroys the adapter; neither broadcast touches it afterwards.
    Outer.Action = [&] {
        // A call is logged before its action runs, so the size is 1 only in the first call. That
        // limits the nesting to one level: the second call of outer finds 2 and fires nothing.
        if (Log.size() == 1) Adapter->FireEvent(Adapter->FindEvent("OnA"));
    };
    Killer.Action = [&] { Adapter->Free(); };
    Adapter->AddListener(Outer.Get());
    Adapter->AddListener(Killer.Get());
    Adapter->AddListener(After.Get());
    Adapter->FireEvent(Adapter->FindEvent("OnA"));
    std::vector<std::string> Heard;
    for (const auto& Call : Log) Heard.push_back(Call.Listener);
    // The nested broadcast stops after killer, so after is never heard, and the outer broadcast
    // does not go on to killer a second time.
    EXPECT_EQ(Heard, (std::vector<std::string>{"outer", "outer", "killer"}));
}

TEST(BroadcastNames, AListenerRenamedWhileListedIsHeardUnderItsNewName) {
    TDescribedAdapter adapter("", "", "", "Define::OnA::pvPublic::0::Define::OnB::pvPublic::0");
    adapter.InitMetaData();
    std::vector<TRecordingListener::TCall> log;
    TRecordingListener listener("L", "OnA", log);
    adapter.AddListener(listener.Get());
    adapter.FireEvent(adapter.FindEvent("OnA"));  // builds the index under the old name
    ASSERT_EQ(log.size(), 1u);
    // Renames the listener directly, without telling the adapter or changing its list, so a
    // grouping by name made earlier is now out of date.
    listener.Get()->SetEventName("OnB");
    adapter.FireEvent(adapter.FindEvent("OnA"));
    // Still one entry: the old name no longer reaches the listener.
    EXPECT_EQ(log.size(), 1u);
    adapter.FireEvent(adapter.FindEvent("OnB"));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].Event->GetName(), "OnB");
    // The listener is declared after the adapter and so is destroyed first; this takes it off the
    // list before that.
    adapter.RemoveListener(listener.Get());
}
