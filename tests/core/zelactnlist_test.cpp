// The adapters of the ActnList unit: each walked against a live object of its class, then the
// cases where a value, a var parameter or a listener's answer crosses between action and adapter.
#include <gtest/gtest.h>

#include "adapters/zelactnlist.h"
#include "platform/imglist.h"
#include "test_support.h"
#include "unit_walk.h"

namespace {

using unit_walk::TEar;
using unit_walk::TSubject;
using unit_walk::TWalkCase;

// No object of this type is made. The using-declaration only makes the name Change reachable from
// outside; the pointer taken through it is still a pointer to a member of TBasicAction, so it can
// be applied to a real action without a cast.
struct TBasicActionAccess : TBasicAction {
    using TBasicAction::Change;
};

// The lambdas keep the bare action pointer. The action belongs to the subject's Owner, so they may
// be called only while that subject exists.
void FireActionEvents(TSubject& s, TBasicAction* a) {
    s.Fire["OnChange"] = [a] { (a->*&TBasicActionAccess::Change)(); };
    s.Fire["OnExecute"] = [a] { a->Execute(); };
    s.Fire["OnUpdate"] = [a] { a->Update(); };
}
template <class L>
void MakeList(TSubject& s) {
    // List and action both go to s.Owner, which frees them with the subject, so s.Plain stays
    // empty here.
    auto* list = new L(&s.Owner);
    auto* action = new TAction(&s.Owner);
    action->SetActionList(list);
    s.Object = list;
    // The list changes when one more action joins it. The lambda holds s by reference, so the
    // subject must stay where it is until the events have been fired.
    s.Fire["OnChange"] = [list, &s] { (new TAction(&s.Owner))->SetActionList(list); };
    // The list's own OnExecute and OnUpdate are reached through a member action, which is why the
    // action had to join the list above.
    s.Fire["OnExecute"] = [action] { action->Execute(); };
    s.Fire["OnUpdate"] = [action] { action->Update(); };
}
template <class A>
void MakeAction(TSubject& s) {
    auto* action = new A(&s.Owner);
    // With a list behind it the action has a real ActionList and a valid Index to read and write
    // back, instead of nil and -1.
    action->SetActionList(new TActionList(&s.Owner));
    s.Object = action;
    FireActionEvents(s, action);
    s.Fire["OnHint"] = [action] {
        String hint = "hint";
        // DoHint exists from TCustomAction on. For TContainedAction the call is dropped at compile
        // time, so the same template still builds, and the lambda then does nothing. DoHint
        // changes its argument, hence the local string.
        if constexpr (std::is_base_of_v<TCustomAction, A>) action->DoHint(hint);
    };
}
// A link is no component and cannot be given to Owner, so s.Plain holds it and calls Free. Plain
// is declared after Owner in TSubject and is therefore destroyed first: the link goes while its
// action still exists.
void MakeLink(TSubject& s) {
    auto* action = new TAction(&s.Owner);
    auto* link = new TActionLink(nullptr);
    link->SetAction(action);
    s.Plain.reset(link);
    s.Object = link;
    // Fired from the far end: a new caption changes the action, and the action tells its link, so
    // no protected member has to be called.
    s.Fire["OnChange"] = [action] { action->SetCaption("changed"); };
}

// In the unit's registration order.
const TWalkCase WalkCases[] = {
    {"TContainedAction", "TBasicActionClassInfo", {3, 0, 0, 0}, MakeAction<TContainedAction>},
    {"TCustomActionList", "TComponentClassInfo", {3, 1, 0, 3}, MakeList<TCustomActionList>},
    {"TActionList", "TCustomActionListClassInfo", {0, 0, 0, 0}, MakeList<TActionList>},
    {"TCustomAction", "TContainedActionClassInfo", {9, 1, 0, 1}, MakeAction<TCustomAction>},
    {"TAction", "TCustomActionClassInfo", {0, 0, 0, 0}, MakeAction<TAction>},
    {"TActionLink", "TBasicActionLinkClassInfo", {0, 0, 0, 0}, MakeLink},
};

// Adds nothing to the shared fixture, but gives the tests of this unit a suite name of their own.
class ActnListUnit : public unit_walk::AdapterUnit {};
class ActnListWalk : public ActnListUnit, public testing::WithParamInterface<TWalkCase> {};

TEST_F(ActnListUnit, RegistersItsAdaptersInOrderRightAfterTheGraphicsUnit) {
    // The six entries after TIcon must match the table in order. Adapters registered after those
    // six do not matter, so a later unit can be added without touching this test.
    unit_walk::ExpectRegisteredAfter("TIcon", WalkCases);
}

TEST_P(ActnListWalk, EveryDescribedMemberIsHandled) {
    unit_walk::Walk(GetParam());
}

// The class name becomes the last part of the test's name, so a class may stand in the table only
// once.
INSTANTIATE_TEST_SUITE_P(Adapters, ActnListWalk, testing::ValuesIn(WalkCases),
                         [](const testing::TestParamInfo<TWalkCase>& c) { return String(c.param.ClassName); });

// What the custom classes keep protected or public, their designer classes publish.
TEST_F(ActnListUnit, TheDesignerClassesPublishWhatTheirBasesKeep) {
    TComponent owner(nullptr);
    TCustomActionList* custom = new TCustomActionList(&owner);
    TActionList* list = new TActionList(&owner);
    TCustomAction* customAction = new TCustomAction(&owner);
    TAction* action = new TAction(&owner);
    // Event chooses the lookup: FindEvent when true, FindProperty when false. Most rows pair a
    // custom class with its designer class, so the same member is seen with both visibilities.
    struct Case {
        TObject* Object;
        const char* Member;
        bool Event;
        TzelPropertyVisibility Visibility;
    } const cases[] = {
        {custom, "OnExecute", true, pvProtected},      {list, "OnExecute", true, pvPublished},
        {custom, "OnChange", true, pvProtected},       {list, "OnUpdate", true, pvPublished},
        {custom, "Images", false, pvPublic},           {list, "Images", false, pvPublished},
        {customAction, "Caption", false, pvPublic},    {action, "Caption", false, pvPublished},
        {customAction, "OnExecute", true, pvPublic},   {action, "OnHint", true, pvPublished},
        {action, "DisableIfNoHandler", false, pvPublic}, {action, "Category", false, pvPublished},
        {action, "OnChange", true, pvProtected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Object->ClassName() + "." + c.Member);
        auto& a = AdapterOf(c.Object);
        if (c.Event) {
            // Asserted first because the next line dereferences the result. A missing member ends
            // the whole test, so the rows after it are not checked.
            ASSERT_NE(a.FindEvent(c.Member), nullptr);
            EXPECT_EQ(a.FindEvent(c.Member)->GetVisibility(), c.Visibility);
        } else {
            ASSERT_NE(a.FindProperty(c.Member), nullptr);
            EXPECT_EQ(a.FindProperty(c.Member)->GetVisibility(), c.Visibility);
        }
    }
}

TEST_F(ActnListUnit, ActionsReadsAndReplacesTheActionAtAnIndex) {
    TComponent owner(nullptr);
    auto* list = new TActionList(&owner);
    auto* other = new TActionList(&owner);
    auto* first = new TAction(&owner);
    auto* second = new TAction(&owner);
    auto* moved = new TAction(&owner);
    first->SetActionList(list);
    second->SetActionList(list);
    moved->SetActionList(other);
    auto& a = AdapterOf(list);
    EXPECT_EQ(Read(a, "Actions", {Variant(Integer(0))}), AddressOf(first));
    EXPECT_EQ(Read(a, "ActionCount"), Variant(Integer(2)));

    // Replaces, does not insert: moved leaves the other list (its count goes from 1 to 0), first
    // is left without a list, and this list still has two actions.
    Write(a, "Actions", {Variant(Integer(0))}, AddressOf(moved));
    EXPECT_EQ(list->GetActions(0), moved);
    EXPECT_EQ(other->GetActionCount(), 0);
    EXPECT_EQ(first->GetActionList(), nullptr);

    // Bad input: an index out of range, an object that is no action, nil. Nothing changes.
    EXPECT_THROW(Read(a, "Actions", {Variant(Integer(2))}), EListError);
    // The value is a valid action, so the index alone can be the reason for the refusal.
    EXPECT_THROW(Write(a, "Actions", {Variant(Integer(-1))}, AddressOf(first)), EListError);
    // The address is that of a live object of the wrong class, so the cast fails. The zero on the
    // next line means nil, and it ends in a different exception, EActionError.
    EXPECT_THROW(Write(a, "Actions", {Variant(Integer(1))}, AddressOf(other)), EInvalidCast);
    EXPECT_THROW(Write(a, "Actions", {Variant(Integer(1))}, Variant(Integer(0))), EActionError);
    EXPECT_THROW(Write(a, "Images", {}, AddressOf(first)), EInvalidCast);
    EXPECT_EQ(list->GetActions(0), moved);
    EXPECT_EQ(list->GetActions(1), second);
    EXPECT_EQ(list->GetActionCount(), 2);
    EXPECT_EQ(list->GetImages(), nullptr);
}

TEST_F(ActnListUnit, IsShortCutTakesTheAddressOfAWholeMessageRecord) {
    TComponent owner(nullptr);
    auto* list = new TActionList(&owner);
    auto* save = new TAction(&owner);
    save->SetActionList(list);
    save->SetShortCut(0x71);  // F2
    int executed = 0;
    struct TCounter {
        int* Count;
        void Executed(TObject*) { ++*Count; }
    } counter{&executed};
    save->SetOnExecute(TNotifyEvent::Bind<&TCounter::Executed>(&counter));
    auto& a = AdapterOf(list);

    TMessage message{.Msg = 0x0100, .WParam = 0x71};
    // Makes the record on the stack known as memory of sizeof message bytes while this object
    // lives. Without it the address would be refused like the 12345 below.
    const TRegisteredBlock registered(&message, sizeof message);
    const Variant address = Variant::FromAddress(&message);
    TzelMethodInfo* call = Invoke(a, "IsShortCut", {address});
    EXPECT_EQ(call->GetResult(), Variant(true));
    EXPECT_EQ(call->GetArgs(0)->GetValue(), address);  // the same integer written back
    EXPECT_EQ(executed, 1);

    // Memory that is not a whole registered record is refused before anything runs.
    Byte small[8] = {0x71};
    // This block is registered but has 8 bytes, fewer than a TMessage, so its size is what fails.
    // The 12345 after it belongs to no registered block at all.
    const TRegisteredBlock tooSmall(small, sizeof small);
    EXPECT_THROW(Invoke(a, "IsShortCut", {Variant::FromAddress(small)}), EInvalidPointer);
    EXPECT_THROW(Invoke(a, "IsShortCut", {Variant(Integer(12345))}), EInvalidPointer);
    EXPECT_EQ(executed, 1);
}

TEST_F(ActnListUnit, VarParametersAndListenersAnswersReachTheAction) {
    TComponent owner(nullptr);
    auto* list = new TActionList(&owner);
    auto* action = new TAction(&owner);
    action->SetActionList(list);
    int ownHandler = 0;
    struct TCounter {
        int* Count;
        void Executed(TObject*) { ++*Count; }
    } counter{&ownHandler};
    action->SetOnExecute(TNotifyEvent::Bind<&TCounter::Executed>(&counter));

    // A listener of the list's OnExecute that sets Handled makes the list answer for the action.
    auto& listAdapter = AdapterOf(list);
    {
        // The ear listens until the end of this block, so the second Execute below runs without a
        // listener.
        TEar ear(listAdapter, "OnExecute", [&](TzelEventInfo* e) {
            EXPECT_EQ(e->GetArgs(0)->GetValue(), AddressOf(action));
            EXPECT_EQ(e->GetArgs(1)->GetValue(), Variant(false));
            e->GetArgs(1)->SetValue(Variant(true));
        });
        EXPECT_TRUE(action->Execute());
        EXPECT_EQ(ear.Heard, 1);
        EXPECT_EQ(ownHandler, 0);
    }
    // Nobody sets Handled now, so the action's own handler runs and its count goes from 0 to 1.
    // The result is true both times; the count tells the two paths apart.
    EXPECT_TRUE(action->Execute());
    EXPECT_EQ(ownHandler, 1);

    // DoHint works on the argument's string and writes it back; OnHint's listener changes both.
    auto& actionAdapter = AdapterOf(action);
    // With no listener the string comes back as it went in and the result is true, the baseline
    // for the call after the ear is set.
    TzelMethodInfo* hint = Invoke(actionAdapter, "DoHint", {Variant("Saves")});
    EXPECT_EQ(hint->GetResult(), Variant(true));
    EXPECT_EQ(hint->GetArgs(0)->GetValue(), Variant("Saves"));
    TEar ear(actionAdapter, "OnHint", [](TzelEventInfo* e) {
        e->GetArgs(0)->SetValue(Variant(e->GetArgs(0)->GetValue().AsString() + " the file"));
        // The second argument becomes the result of DoHint: false here turns the earlier true into
        // false.
        e->GetArgs(1)->SetValue(Variant(false));
    });
    hint = Invoke(actionAdapter, "DoHint", {Variant("Saves")});
    EXPECT_EQ(hint->GetResult(), Variant(false));
    EXPECT_EQ(hint->GetArgs(0)->GetValue(), Variant("Saves the file"));
    String direct = "Opens";
    // Called on the action itself, not through the adapter: the listener hears it all the same,
    // and its new text arrives in the caller's string.
    EXPECT_FALSE(action->DoHint(direct));
    EXPECT_EQ(direct, "Opens the file");
}

TEST_F(ActnListUnit, PropertiesWrittenThroughTheAdapterReachTheActionsClients) {
    TComponent owner(nullptr);
    auto* list = new TActionList(&owner);
    auto* bold = new TAction(&owner);
    auto* italic = new TAction(&owner);
    for (TAction* a : {bold, italic}) {
        a->SetActionList(list);
        // Sharing group 1 makes the two exclude each other. Italic is checked first so that
        // checking bold has something to clear.
        a->SetGroupIndex(1);
    }
    italic->SetChecked(true);
    auto& a = AdapterOf(bold);
    Write(a, "Caption", {}, Variant("&Bold"));
    Write(a, "ShortCut", {}, Variant(Integer(scCtrl | 'B')));
    Write(a, "Checked", {}, Variant(true));
    Write(a, "Category", {}, Variant("Format"));
    // Bold joined first and stands at 0. Index 1 is the last position of a list of two, so it
    // changes places with italic.
    Write(a, "Index", {}, Variant(Integer(1)));
    EXPECT_EQ(bold->GetCaption(), "&Bold");
    EXPECT_EQ(bold->GetShortCut(), scCtrl | 'B');
    EXPECT_FALSE(italic->GetChecked());
    EXPECT_EQ(bold->GetCategory(), "Format");
    EXPECT_EQ(list->GetActions(1), bold);
    // Zero stands for nil: the action leaves the list, whose count drops from 2 to 1, and its
    // Index then reads -1.
    Write(a, "ActionList", {}, Variant(Integer(0)));
    EXPECT_EQ(list->GetActionCount(), 1);
    EXPECT_EQ(Read(a, "Index"), Variant(Integer(-1)));

    auto* images = new TCustomImageList(&owner);
    Write(AdapterOf(list), "Images", {}, AddressOf(images));
    EXPECT_EQ(list->GetImages(), images);
    // Freed while the list still refers to it: the list has to drop its reference, so the read
    // gives a null address and not that of a dead object.
    images->Free();
    EXPECT_EQ(Read(AdapterOf(list), "Images"), Variant::FromAddress(nullptr));
}

}  // namespace
