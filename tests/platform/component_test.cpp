/*
 * Exercises the lifetime and naming rules of components, then basic actions and the copying of
 * persistent objects. Much of it frees objects in a chosen order and checks that whoever pointed
 * at them, be it an owner, a watcher, a published field or an action link, has let go. Two helpers
 * serve the component tests: one logs the notifications it receives, the other publishes a field
 * that is filled by name. Objects made with new are freed by their owner or by an explicit Free,
 * so a change in who owns what also changes which Free calls a test needs.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/basicaction.h"

namespace {

// Records every notification it hears, and forgets a referenced component when it goes.
class TWatcher : public TComponent {
    ZEL_CLASS(TWatcher, TComponent)
public:
    using TComponent::TComponent;
    // Component may already be destroyed when the log is read, so it is there to be compared and
    // not followed.
    struct Heard {
        TComponent* Component;
        TOperation Operation;
    };
    std::vector<Heard> Log;
    TComponent* Ref = nullptr;

    // Ref is a plain pointer. Registering with the component is what gets Notification called when
    // it goes, and so what lets Ref be cleared in time.
    void Watch(TComponent* c) {
        Ref = c;
        c->FreeNotification(this);
    }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        // The base runs first, so its own handling of the removal is done before the entry is
        // logged.
        TComponent::Notification(AComponent, Operation);
        Log.push_back({AComponent, Operation});
        // Both conditions matter. An insertion, or the removal of some other component this one
        // owns or watches, must leave Ref alone.
        if (Operation == opRemove && AComponent == Ref) Ref = nullptr;
    }
};

class TForm1 : public TComponent {
    ZEL_CLASS(TForm1, TComponent)
public:
    using TComponent::TComponent;
    TComponent* FButton1 = nullptr;
    // The field is tied to the published name "Button1", not to the member's own name. An owned
    // component that takes that name is stored in the field.
    static void Publish(TClassBuilder<TForm1>& c) { c.Field<&TForm1::FButton1>("Button1"); }
};

}  // namespace

TEST(Component, OwnershipListsAndFrees) {
    auto* owner = new TComponent(nullptr);
    auto* a = new TComponent(owner);
    auto* b = new TComponent(owner);
    ASSERT_EQ(owner->GetComponentCount(), 2);
    EXPECT_EQ(owner->GetComponents(0), a);
    EXPECT_EQ(b->GetComponentIndex(), 1);
    // The valid indexes are 0 and 1. One past the end and a negative index both throw instead of
    // being clamped, unlike SetComponentIndex below.
    EXPECT_THROW(owner->GetComponents(2), EListError);
    EXPECT_THROW(owner->GetComponents(-1), EListError);

    // The order goes from a, b to b, a, and the call with 99 turns it back to a, b.
    b->SetComponentIndex(0);
    EXPECT_EQ(owner->GetComponents(0), b);
    b->SetComponentIndex(99);  // clamped to the last position
    EXPECT_EQ(owner->GetComponents(1), b);

    auto* other = new TComponent(nullptr);
    other->InsertComponent(a);  // moves from its old owner
    EXPECT_EQ(a->GetOwner(), other);
    EXPECT_EQ(owner->GetComponentCount(), 1);

    // The address is kept as a number because b may not be used as a pointer once its owner has
    // freed it.
    const std::uintptr_t bAddress = AddressOf(b);
    // Takes b with it but not a, which moved to the other owner above.
    owner->Free();
    EXPECT_FALSE(IsLiveObject(reinterpret_cast<void*>(bAddress)));
    EXPECT_TRUE(IsLiveObject(a));
    other->Free();
}

TEST(Component, NamesAreValidatedAndUniquePerOwner) {
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    a->SetName("Edit1");
    // The lookup ignores case, and so does the check for duplicates that follows.
    EXPECT_EQ(owner.FindComponent("EDIT1"), a);

    struct Case {
        const char* name;
        const char* message;
    };
    // The three refusals are a name already taken but for its case, a leading digit and a space
    // inside. The messages repeat the name as it was asked for, "edit1", and not as the other
    // component spells it.
    const Case refused[] = {
        {"edit1", "A component named edit1 already exists"},
        {"1Edit", "'1Edit' is not a valid component name"},
        {"Edit 2", "'Edit 2' is not a valid component name"},
    };
    // Gives b a valid name first, so the loop can tell that a refusal changes neither the name nor
    // what the owner finds under it.
    b->SetName("Old");
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        try {
            b->SetName(c.name);
            // Ends the whole test, because FAIL returns from the function. An accepted name would
            // spoil the later checks anyway.
            FAIL() << "accepted";
        } catch (const EComponentError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_EQ(b->GetName(), "Old");
        EXPECT_EQ(owner.FindComponent("Old"), b);
    }

    a->SetName("EDIT1");  // a component may change the case of its own name
    a->SetName("Renamed");
    EXPECT_EQ(owner.FindComponent("Edit1"), nullptr);
    EXPECT_EQ(owner.FindComponent("renamed"), a);
    b->SetName("Edit1");  // the old name is free again
    EXPECT_EQ(owner.FindComponent("edit1"), b);
    // An empty name is allowed and takes the component out of the lookup.
    b->SetName("");
    EXPECT_EQ(owner.FindComponent("Edit1"), nullptr);
    a->Free();
    EXPECT_EQ(owner.FindComponent("Renamed"), nullptr);
}

TEST(Component, PublishedFieldFollowsTheName) {
    TForm1 form(nullptr);
    auto* button = new TComponent(&form);
    button->SetName("Button1");
    EXPECT_EQ(form.FButton1, button);
    button->SetName("Other");
    // Moving to another name empties the field, so it cannot go on pointing at a component that no
    // longer bears the name.
    EXPECT_EQ(form.FButton1, nullptr);
    button->SetName("Button1");
    // Freed while it still has the name. The field must become null here and not keep the address
    // of a destroyed component.
    button->Free();
    EXPECT_EQ(form.FButton1, nullptr);
}

// Free-notification in every destruction order that matters.
TEST(Component, FreeNotificationInEveryOrder) {
    enum class Order { ReferencedFirst, WatcherFirst, OwnerOfBoth, OwnerOfReferencedOnly };
    for (Order order : {Order::ReferencedFirst, Order::WatcherFirst, Order::OwnerOfBoth, Order::OwnerOfReferencedOnly}) {
        SCOPED_TRACE(static_cast<int>(order));
        auto* owner = new TComponent(nullptr);
        // In the other three orders the watcher has no owner, so those branches free it
        // themselves.
        const bool watcherOwned = order == Order::OwnerOfBoth;
        auto* referenced = new TComponent(owner);
        auto* watcher = new TWatcher(watcherOwned ? owner : nullptr);
        watcher->Watch(referenced);
        // The flag is looked for on the watcher, although the watcher asked the other component:
        // both sides record the link. That is what lets either of them go first.
        EXPECT_TRUE(watcher->GetComponentState().Contains(csFreeNotification));

        switch (order) {
            case Order::ReferencedFirst:
                referenced->Free();
                EXPECT_EQ(watcher->Ref, nullptr);
                owner->Free();
                watcher->Free();
                break;
            case Order::WatcherFirst:
                watcher->Free();  // the referenced component must forget the watcher
                // Notifies whoever is still registered. Had the watcher not been struck off when
                // it was freed, this would call into a destroyed object.
                referenced->Free();
                owner->Free();
                break;
            case Order::OwnerOfBoth:
                owner->Free();  // both go; the watcher may hear of the other first or not at all
                break;
            case Order::OwnerOfReferencedOnly:
                // Destroys the referenced component indirectly. The watcher lies outside this
                // owner and must hear of it all the same.
                owner->Free();
                EXPECT_EQ(watcher->Ref, nullptr);
                ASSERT_FALSE(watcher->Log.empty());
                EXPECT_EQ(watcher->Log.back().Operation, opRemove);
                // The flag goes once the last link is gone.
                EXPECT_FALSE(watcher->GetComponentState().Contains(csFreeNotification));
                watcher->Free();
                break;
        }
    }
}

// The free-notification set keeps the order of adding and answers the same whether it is small
// (scanned) or large (hashed), across growing past its small size and shrinking back.
TEST(Component, FreeNotificationSetKeepsOrderSmallAndLarge) {
    // Removing the even indexes of 17 takes out 9 and leaves 8; of 40 it leaves 20.
    for (const int n : {3, 8, 9, 17, 40}) {  // 17: shrinks back to a small set
        SCOPED_TRACE(n);
        std::vector<std::unique_ptr<TComponent>> all;
        TComponentRefs refs;
        for (int i = 0; i < n; ++i) {
            all.push_back(std::make_unique<TComponent>(nullptr));
            refs.Add(all.back().get());
            refs.Add(all.back().get());  // a second add changes nothing
        }
        // Each component was added twice, so a set that kept duplicates would count 2n.
        EXPECT_EQ(refs.Count(), static_cast<std::size_t>(n));
        for (int i = 0; i < n; i += 2) refs.Remove(all[static_cast<std::size_t>(i)].get());  // every even one
        // Removing null must be harmless: the contents checked below are those left by the loop
        // above.
        refs.Remove(nullptr);
        for (int i = 0; i < n; ++i) EXPECT_EQ(refs.Contains(all[static_cast<std::size_t>(i)].get()), i % 2 == 1) << i;
        std::vector<TComponent*> popped;
        while (TComponent* c = refs.PopLast()) popped.push_back(c);
        // PopLast gives the newest first and null when nothing is left, which ends the loop. For n
        // = 9 the indexes come as 7, 5, 3, 1, so removals from the middle must not disturb the
        // order.
        std::vector<TComponent*> expected;
        for (int i = n - 1; i >= 0; --i)
            if (i % 2 == 1) expected.push_back(all[static_cast<std::size_t>(i)].get());
        EXPECT_EQ(popped, expected);
        EXPECT_TRUE(refs.Empty());
    }
}

TEST(Component, NotificationsReachOwnerAndWatchersBeforeTheComponentGoes) {
    TWatcher owner(nullptr);
    auto* child = new TComponent(&owner);
    // The owner hears of the child from the child's constructor, without having asked for a
    // notification.
    ASSERT_EQ(owner.Log.size(), 1u);
    EXPECT_EQ(owner.Log[0].Operation, opInsert);

    TWatcher watcher(nullptr);
    bool ownedWhenHeard = false;
    // Looks at the component at the moment the news arrives. After Free returns it would be too
    // late to ask whether it still had an owner.
    struct Probe : TComponent {
        using TComponent::TComponent;
        TComponent* Watched = nullptr;
        bool* Flag = nullptr;
        void Notification(TComponent* c, TOperation op) override {
            TComponent::Notification(c, op);
            if (op == opRemove && c == Watched) *Flag = c->GetOwner() != nullptr && IsLiveObject(c);
        }
    } probe(nullptr);
    probe.Watched = child;
    probe.Flag = &ownedWhenHeard;
    child->FreeNotification(&probe);
    child->Free();
    EXPECT_TRUE(ownedWhenHeard);
    ASSERT_EQ(owner.Log.size(), 2u);
    EXPECT_EQ(owner.Log[1].Component, child);
    EXPECT_EQ(owner.Log[1].Operation, opRemove);

    // RemoveFreeNotification ends the watch both ways.
    auto* other = new TComponent(nullptr);
    watcher.Watch(other);
    other->RemoveFreeNotification(&watcher);
    other->Free();
    // Ref now holds the address of a freed component, so it may be compared with null but not
    // followed.
    EXPECT_NE(watcher.Ref, nullptr);  // never heard of it
}

TEST(Component, StatesAndDestroying) {
    auto* owner = new TComponent(nullptr);
    auto* child = new TComponent(owner);
    EXPECT_FALSE(child->GetComponentState().Contains(csDestroying));
    // Marks the owned components too, and frees nothing: the child can still be asked for its
    // state. Free must then cope with an owner already marked.
    owner->Destroying();
    EXPECT_TRUE(child->GetComponentState().Contains(csDestroying));
    EXPECT_TRUE(owner->GetComponentStyle().Contains(csInheritable));
    owner->Free();

    TComponent plain(nullptr);
    plain.DestroyComponents();  // nothing to destroy
    EXPECT_EQ(plain.GetComObject(), static_cast<IUnknown*>(&plain));
    int junk = 0;
    plain.SetVCLComObject(&junk);  // not a live interface: ignored, never called
    EXPECT_EQ(plain.GetComObject(), static_cast<IUnknown*>(&plain));
    // The -1 means the component is not reference counted. Its life is ruled by its owner or by
    // Free.
    EXPECT_EQ(plain._AddRef(), -1);
}

TEST(BasicAction, ExecuteUpdateAndLinks) {
    struct Sink {
        int executed = 0, updated = 0, changed = 0;
        TObject* sender = nullptr;
        void Execute(TObject* s) { ++executed, sender = s; }
        void Update(TObject*) { ++updated; }
        void Change(TObject*) { ++changed; }
    } sink;
    auto* action = new TBasicAction(nullptr);
    // With no OnExecute handler there is nothing to run, and the result says so.
    EXPECT_FALSE(action->Execute());
    // Set before the link exists, so the link's change count does not include it.
    action->SetOnUpdate(TNotifyEvent::Bind<&Sink::Update>(&sink));

    auto link = std::make_unique<TBasicActionLink>(nullptr);
    link->SetOnChange(TNotifyEvent::Bind<&Sink::Change>(&sink));
    link->SetAction(action);
    EXPECT_EQ(action->GetClientCount(), 1);
    action->SetOnExecute(TNotifyEvent::Bind<&Sink::Execute>(&sink));  // a change the link hears
    // Exactly one: attaching the action to the link did not count as a change.
    EXPECT_EQ(sink.changed, 1);
    EXPECT_TRUE(link->Execute());
    EXPECT_EQ(sink.executed, 1);
    // The handler sees the action as the sender, even though the call came through the link.
    EXPECT_EQ(sink.sender, action);
    EXPECT_TRUE(link->Update());
    EXPECT_EQ(sink.updated, 1);

    TComponent target(nullptr);
    EXPECT_FALSE(target.ExecuteAction(action));  // the base action handles no target

    // The link is still attached. It must drop its pointer, after which Execute on it returns
    // false instead of reaching a destroyed action.
    action->Free();  // the link forgets it
    EXPECT_EQ(link->GetAction(), nullptr);
    EXPECT_FALSE(link->Execute());
}

TEST(Persistent, AssignFallsBackToAssignToThenFails) {
    struct TNote : TPersistent {
        String Text;
        void Assign(TPersistent* Source) override {
            // The cast yields null for a source of another class and for a null source, so both go
            // on to the inherited Assign, which throws.
            if (auto* other = dynamic_cast<TNote*>(Source)) {
                Text = other->Text;
                return;
            }
            TPersistent::Assign(Source);
        }
    };
    TNote a, b;
    b.Text = "copied";
    a.Assign(&b);
    EXPECT_EQ(a.Text, "copied");

    TComponent component(nullptr);
    struct Case {
        TPersistent* source;
        const char* message;
    };
    const Case cases[] = {
        {&component, "Cannot assign a TComponent to a TPersistent"},
        {nullptr, "Cannot assign a nil to a TPersistent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            a.Assign(c.source);
            FAIL() << "assigned";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), c.message);  // the local class reports its declared class
        }
        // A failed assignment leaves the target as it was.
        EXPECT_EQ(a.Text, "copied");
    }
}

TEST(Persistent, NamePathFollowsTheOwners) {
    TComponent form(nullptr);
    form.SetName("Form1");
    EXPECT_EQ(form.GetNamePath(), "Form1");
    TPersistent plain;
    // With no name to give, a plain persistent object answers with its class name.
    EXPECT_EQ(plain.GetNamePath(), "TPersistent");
}
