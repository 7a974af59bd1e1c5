// Actions and action lists: what clients see through their links, the order in which Execute and
// Update are answered, radio groups, moving actions between lists, shortcuts and streaming.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/actnlist.h"
#include "platform/classreg.h"
#include "platform/imglist.h"
#include "platform/rtlconsts.h"
#include "platform/textform.h"
#include "test_support.h"

namespace {

// What a client shows, filled in by its link as the action changes.
struct TClientView {
    // The defaults are what an untouched client shows. Each change in the first test's table moves
    // its field off the default, for example ImageIndex from -1 to 2, so a change the link failed
    // to pass on is seen as the old value.
    String Caption, Hint;
    bool Checked = false, Enabled = true, Visible = true;
    Integer GroupIndex = 0, HelpContext = 0, ImageIndex = -1;
    TShortCut ShortCut = scNone;
};

class TTestClient : public TObject {
    ZEL_CLASS(TTestClient, TObject)
public:
    TTestClient() = default;
    TClientView View;
    bool FollowsCaption = true;
};

class TTestClientLink : public TActionLink {
    ZEL_CLASS(TTestClientLink, TActionLink)
public:
    explicit TTestClientLink(TTestClient* AClient) : TActionLink(AClient), FClient(AClient) {}

protected:
    // The inherited answer still counts: FollowsCaption can only take the caption away from the
    // link, not add it. The other properties keep the inherited rule.
    bool IsCaptionLinked() override { return inherited::IsCaptionLinked() && FClient->FollowsCaption; }
    void SetCaption(const String& Value) override { FClient->View.Caption = Value; }
    void SetChecked(bool Value) override { FClient->View.Checked = Value; }
    void SetEnabled(bool Value) override { FClient->View.Enabled = Value; }
    void SetGroupIndex(Integer Value) override { FClient->View.GroupIndex = Value; }
    void SetHelpContext(Integer Value) override { FClient->View.HelpContext = Value; }
    void SetHint(const String& Value) override { FClient->View.Hint = Value; }
    void SetImageIndex(Integer Value) override { FClient->View.ImageIndex = Value; }
    void SetShortCut(TShortCut Value) override { FClient->View.ShortCut = Value; }
    void SetVisible(bool Value) override { FClient->View.Visible = Value; }

private:
    TTestClient* FClient;
};

// A client together with its link to an action.
struct TLinkedClient {
    // Client stands before Link because Link's initializer takes its address. Members are
    // destroyed in reverse order, so the link goes before the client it writes to.
    TTestClient Client;
    TTestClientLink Link{&Client};
    int Changes = 0;
    // The bound handler keeps the address of this object, so a TLinkedClient must not be copied or
    // moved. The handler is in place before the action is attached, and anything reported while
    // attaching counts in Changes too; tests therefore compare with a count taken just before a
    // change.
    explicit TLinkedClient(TBasicAction* Action) {
        Link.SetOnChange(TNotifyEvent::Bind<&TLinkedClient::Changed>(this));
        Link.SetAction(Action);
    }
    void Changed(TObject*) { ++Changes; }
};

// Records who answered Execute and Update, in order.
struct TAnswers {
    std::vector<String> Log;
    bool ListHandles = false;
    // Logs before it answers, so being asked leaves a trace even when ListHandles is false and the
    // question passes on to the next in line.
    void ListExecute(TBasicAction*, bool& Handled) {
        Log.push_back("list");
        Handled = ListHandles;
    }
    void ListUpdate(TBasicAction*, bool& Handled) {
        Log.push_back("list update");
        Handled = ListHandles;
    }
    void ActionExecute(TObject*) { Log.push_back("action"); }
    void ActionUpdate(TObject*) { Log.push_back("action update"); }
};

// The application hooks are free functions without an object, so they find the running test's log
// through this pointer. It is set only between SetUp and TearDown.
TAnswers* ApplicationAnswers = nullptr;
bool ApplicationHandles = false;
bool ApplicationExecute(TBasicAction*) {
    ApplicationAnswers->Log.push_back("application");
    return ApplicationHandles;
}
bool ApplicationUpdate(TBasicAction*) {
    ApplicationAnswers->Log.push_back("application update");
    return ApplicationHandles;
}

class ActionTest : public testing::Test {
protected:
    void SetUp() override {
        ApplicationAnswers = &Answers;
        ApplicationExecuteAction = &ApplicationExecute;
        ApplicationUpdateAction = &ApplicationUpdate;
    }
    // The hooks and the flag are globals that outlive the fixture. The hooks come out before the
    // log pointer is cleared, so no call through them can meet a null ApplicationAnswers, and the
    // flag is false again for the next test.
    void TearDown() override {
        ApplicationExecuteAction = nullptr;
        ApplicationUpdateAction = nullptr;
        ApplicationAnswers = nullptr;
        ApplicationHandles = false;
    }
    // Owner frees the action unless the test or a list does so first. Joining the list is the last
    // step, so actions stand in it in the order of these calls; a null List leaves the action on
    // its own.
    TAction* NewAction(TActionList* List, const char* Name) {
        auto* action = new TAction(&Owner);
        action->SetName(Name);
        action->SetActionList(List);
        return action;
    }
    static std::vector<TContainedAction*> ActionsOf(const TCustomActionList& List) {
        std::vector<TContainedAction*> actions;
        for (Integer i = 0; i < List.GetActionCount(); ++i) actions.push_back(List.GetActions(i));
        return actions;
    }

    TComponent Owner{nullptr};
    TAnswers Answers;
};

// The cases run in order on one action without a reset in between, so each case has to change a
// property that still has its default.
TEST_F(ActionTest, EveryChangeReachesTheClientsThatFollowIt) {
    TAction* action = NewAction(nullptr, "Save");
    TLinkedClient first(action), second(action);
    second.Client.FollowsCaption = false;

    struct Case {
        const char* Property;
        std::function<void(TAction&)> Change;
        std::function<bool(const TClientView&)> Shows;
    } const cases[] = {
        {"Caption", [](TAction& a) { a.SetCaption("&Save"); }, [](const TClientView& v) { return v.Caption == "&Save"; }},
        {"Checked", [](TAction& a) { a.SetChecked(true); }, [](const TClientView& v) { return v.Checked; }},
        {"Enabled", [](TAction& a) { a.SetEnabled(false); }, [](const TClientView& v) { return !v.Enabled; }},
        {"GroupIndex", [](TAction& a) { a.SetGroupIndex(3); }, [](const TClientView& v) { return v.GroupIndex == 3; }},
        {"HelpContext", [](TAction& a) { a.SetHelpContext(42); }, [](const TClientView& v) { return v.HelpContext == 42; }},
        {"Hint", [](TAction& a) { a.SetHint("Saves"); }, [](const TClientView& v) { return v.Hint == "Saves"; }},
        {"ImageIndex", [](TAction& a) { a.SetImageIndex(2); }, [](const TClientView& v) { return v.ImageIndex == 2; }},
        {"ShortCut", [](TAction& a) { a.SetShortCut(scCtrl | 'S'); },
         [](const TClientView& v) { return v.ShortCut == (scCtrl | 'S'); }},
        {"Visible", [](TAction& a) { a.SetVisible(false); }, [](const TClientView& v) { return !v.Visible; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Property);
        const int before = first.Changes;
        c.Change(*action);
        EXPECT_TRUE(c.Shows(first.Client.View));
        EXPECT_EQ(first.Changes, before + 1);  // and the link heard of the change
        // Holds when the second client shows the change for every property except Caption. The
        // name is turned into a String so that text is compared, not pointers.
        EXPECT_EQ(c.Shows(second.Client.View), String(c.Property) != "Caption");
        c.Change(*action);  // the same value again is no change
        EXPECT_EQ(first.Changes, before + 1);
    }

    // A client that left hears nothing more; the action's end leaves the link without one.
    second.Link.SetAction(nullptr);
    action->SetHint("Later");
    EXPECT_EQ(second.Client.View.Hint, "Saves");
    action->Free();
    // The first link is still attached when the action is freed, so the null shows that a dying
    // action clears its links instead of leaving them a dangling pointer.
    EXPECT_EQ(first.Link.GetAction(), nullptr);
}

TEST_F(ActionTest, CheckingAnActionUnchecksTheOthersOfItsGroupInItsList) {
    TActionList list(nullptr), other(nullptr);
    TAction* bold = NewAction(&list, "Bold");
    TAction* italic = NewAction(&list, "Italic");
    TAction* plain = NewAction(&list, "Plain");      // another group
    TAction* elsewhere = NewAction(&other, "Other");  // the same group, another list
    TAction* ungrouped = NewAction(&list, "Ungrouped");
    for (TAction* a : {bold, italic, elsewhere}) a->SetGroupIndex(1);
    plain->SetGroupIndex(2);
    // These calls must not uncheck one another, so no two of the four share both a list and a
    // group: italic is in group 1 of list, plain in group 2, elsewhere in group 1 of other,
    // ungrouped in group 0.
    for (TAction* a : {italic, plain, elsewhere, ungrouped}) a->SetChecked(true);
    TLinkedClient italicClient(italic);
    // Makes sure the view starts out true. Its default is false, which would let the check below
    // pass without the link doing anything.
    italicClient.Client.View.Checked = true;

    bold->SetChecked(true);
    EXPECT_TRUE(bold->GetChecked());
    EXPECT_FALSE(italic->GetChecked());
    EXPECT_FALSE(italicClient.Client.View.Checked);  // the client of the unchecked one follows
    EXPECT_TRUE(plain->GetChecked());
    EXPECT_TRUE(elsewhere->GetChecked());
    EXPECT_TRUE(ungrouped->GetChecked());  // group 0 is no group

    // A checked action joining a group makes itself its only checked one.
    plain->SetGroupIndex(1);
    EXPECT_TRUE(plain->GetChecked());
    EXPECT_FALSE(bold->GetChecked());
    // Unchecking touches nobody else.
    plain->SetChecked(false);
    EXPECT_FALSE(bold->GetChecked());
}

// A case ends with the first one that answers, and its log names those asked up to there. An
// action without a handler leaves no entry, so the application follows the list directly in the
// third and fourth cases.
TEST_F(ActionTest, ExecuteAsksTheListThenTheActionThenTheApplication) {
    struct Case {
        bool ListHandles, ActionHandler, ApplicationHandles, Enabled;
        std::vector<String> Log;
        bool Result;
    } const cases[] = {
        {true, true, true, true, {"list"}, true},
        {false, true, true, true, {"list", "action"}, true},
        {false, false, true, true, {"list", "application"}, true},
        {false, false, false, true, {"list", "application"}, false},
        {true, true, true, false, {}, false},  // a disabled action executes nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ListHandles << c.ActionHandler << c.ApplicationHandles << c.Enabled);
        TActionList list(nullptr);
        list.SetOnExecute(TActionEvent::Bind<&TAnswers::ListExecute>(&Answers));
        TAction* action = NewAction(&list, "Act");
        if (c.ActionHandler) action->SetOnExecute(TNotifyEvent::Bind<&TAnswers::ActionExecute>(&Answers));
        action->SetEnabled(c.Enabled);
        // Assigning in place keeps the address that the handlers and ApplicationAnswers hold. It
        // also clears ListHandles, so the case's own flag has to be set after it.
        Answers = {};
        Answers.ListHandles = c.ListHandles;
        ApplicationHandles = c.ApplicationHandles;
        TLinkedClient client(action);
        EXPECT_EQ(client.Link.Execute(), c.Result);
        EXPECT_EQ(Answers.Log, c.Log);
        // Freed while the list and the client still refer to it, so both must let go of it first.
        // The next case can then make another action named Act under the same Owner.
        action->Free();
    }

    // Without a list the action's own handler comes first.
    TAction* alone = NewAction(nullptr, "Alone");
    alone->SetOnExecute(TNotifyEvent::Bind<&TAnswers::ActionExecute>(&Answers));
    Answers = {};
    EXPECT_TRUE(alone->Execute());
    EXPECT_EQ(Answers.Log, std::vector<String>{"action"});
}

TEST_F(ActionTest, UpdateAsksTheSameChainAndDisablesAnActionNobodyExecutes) {
    TActionList list(nullptr);
    list.SetOnUpdate(TActionEvent::Bind<&TAnswers::ListUpdate>(&Answers));
    TAction* action = NewAction(&list, "Act");
    action->SetOnUpdate(TNotifyEvent::Bind<&TAnswers::ActionUpdate>(&Answers));
    EXPECT_TRUE(action->Update());
    // ListHandles is false, so the list is asked and passes on. The action's own handler then
    // answers, which is why the application is not in the log.
    EXPECT_EQ(Answers.Log, (std::vector<String>{"list update", "action update"}));
    Answers.Log.clear();
    Answers.ListHandles = true;
    EXPECT_TRUE(action->Update());
    EXPECT_EQ(Answers.Log, std::vector<String>{"list update"});

    // Nobody answers the update and nobody could execute it: disabled, and enabled again once a
    // handler is there. One the application disabled stays as it was set.
    TAction* idle = NewAction(nullptr, "Idle");
    EXPECT_FALSE(idle->Update());
    EXPECT_FALSE(idle->GetEnabled());
    idle->SetOnExecute(TNotifyEvent::Bind<&TAnswers::ActionExecute>(&Answers));
    idle->Update();
    EXPECT_TRUE(idle->GetEnabled());
    // This time the action is disabled through SetEnabled while it has a handler, and Update
    // leaves it so. The action has to tell its own automatic disabling apart from a value that was
    // set.
    idle->SetEnabled(false);
    idle->Update();
    EXPECT_FALSE(idle->GetEnabled());
    TAction* kept = NewAction(nullptr, "Kept");
    kept->SetDisableIfNoHandler(false);
    kept->Update();
    EXPECT_TRUE(kept->GetEnabled());
}

TEST_F(ActionTest, AssigningAnActionsSlotMovesItAndNeverLeavesItInTwoLists) {
    TActionList list(nullptr), other(nullptr);
    TAction* a = NewAction(&list, "A");
    TAction* b = NewAction(&list, "B");
    TAction* c = NewAction(&list, "C");
    TAction* x = NewAction(&other, "X");

    list.SetActions(1, x);  // from another list: B leaves, X takes its place
    EXPECT_EQ(ActionsOf(list), (std::vector<TContainedAction*>{a, x, c}));
    EXPECT_EQ(other.GetActionCount(), 0);
    EXPECT_EQ(x->GetActionList(), &list);
    EXPECT_EQ(b->GetActionList(), nullptr);
    EXPECT_EQ(b->GetIndex(), -1);

    list.SetActions(0, c);  // within the list: A leaves, C leaves its old place
    // Three actions become two: A is displaced from slot 0, and the slot 2 that C came from closes
    // up.
    EXPECT_EQ(ActionsOf(list), (std::vector<TContainedAction*>{c, x}));
    EXPECT_EQ(a->GetActionList(), nullptr);
    EXPECT_EQ(c->GetIndex(), 0);

    // Bad input changes nothing.
    const String indexMessage = MessageOf<EListError>([&] { list.SetActions(2, a); });
    EXPECT_EQ(indexMessage, Fmt(rtl::SListIndexError, {"2"}));
    EXPECT_THROW(list.GetActions(-1), EListError);
    list.SetName("Actions");
    EXPECT_EQ(MessageOf<EActionError>([&] { list.SetActions(0, nullptr); }), "Cannot put nil into action list Actions");
    EXPECT_EQ(ActionsOf(list), (std::vector<TContainedAction*>{c, x}));
    EXPECT_EQ(a->GetActionList(), nullptr);

    // Index moves within the list, clamped.
    c->SetIndex(10);
    EXPECT_EQ(ActionsOf(list), (std::vector<TContainedAction*>{x, c}));
    // The list frees the actions still in it; an action freed first leaves it.
    x->Free();
    EXPECT_EQ(ActionsOf(list), std::vector<TContainedAction*>{c});
}

// The disabled action stands first and shares Ctrl+S with save, so the test fails if the search
// stops at the first match instead of the first enabled one.
TEST_F(ActionTest, AKeyMessageExecutesTheFirstEnabledActionWithThatShortCut) {
    TActionList list(nullptr);
    TAction* disabled = NewAction(&list, "Disabled");
    TAction* save = NewAction(&list, "Save");
    TAction* quit = NewAction(&list, "Quit");
    for (TAction* a : {disabled, save}) a->SetShortCut(scCtrl | 'S');
    disabled->SetEnabled(false);
    disabled->SetDisableIfNoHandler(false);
    quit->GetSecondaryShortCuts()->Add("Alt+F4");
    std::vector<String> executed;
    struct TRecorder {
        std::vector<String>* Log;
        void Executed(TObject* Sender) { Log->push_back(static_cast<TComponent*>(Sender)->GetName()); }
    } recorder{&executed};
    for (TAction* a : {disabled, save, quit}) a->SetOnExecute(TNotifyEvent::Bind<&TRecorder::Executed>(&recorder));

    // Static so that the lambda below can read it without a capture. Each case sets it before
    // sending its key.
    static TShiftState held;
    const TKeyboardShiftState installed = KeyboardShiftState;  // the window system's, put back below
    KeyboardShiftState = [] { return held; };
    constexpr std::intptr_t AltDown = 0x20000000;
    // The held keys must match exactly: S with Ctrl runs save, while S alone or with Ctrl and
    // Shift runs nothing. Quit has just a secondary shortcut, so its case shows that those are
    // searched as well.
    struct Case {
        TShiftState Held;
        Word Key;
        std::intptr_t KeyData;
        bool Handled;
        std::vector<String> Executed;
    } const cases[] = {
        {TShiftState{ssCtrl}, 'S', 0, true, {"Save"}},
        {TShiftState{}, 'S', 0, false, {}},
        {TShiftState{ssCtrl, ssShift}, 'S', 0, false, {}},
        {TShiftState{}, 0x73 /* F4 */, AltDown, true, {"Quit"}},
        {TShiftState{ssAlt}, 0x73, 0, false, {}},  // Alt comes from the key data, not the keyboard
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.Key << " held " << int(c.Held.Bits()));
        held = c.Held;
        executed.clear();
        TMessage message{.Msg = 0x0100, .WParam = c.Key, .LParam = c.KeyData};
        EXPECT_EQ(list.IsShortCut(message), c.Handled);
        EXPECT_EQ(executed, c.Executed);
    }
    // The hook is global, so it has to be put back for later tests. The loop uses EXPECT rather
    // than ASSERT, so a failed case does not return before this line.
    KeyboardShiftState = installed;
}

TEST_F(ActionTest, DoHintLetsTheHandlerChangeTheHintAndRefuseIt) {
    TAction* action = NewAction(nullptr, "Hinted");
    String hint = "Saves the file";
    EXPECT_TRUE(action->DoHint(hint));
    struct THinter {
        void Hint(String& HintStr, bool& CanShow) {
            HintStr += " now";
            CanShow = HintStr.size() < 10;
        }
    } hinter;
    action->SetOnHint(THintEvent::Bind<&THinter::Hint>(&hinter));
    // The text grows from 14 to 18 characters, past the handler's limit, so showing it is refused,
    // yet the changed text stays in hint. "Go" becomes "Go now", 6 characters, and may be shown.
    EXPECT_FALSE(action->DoHint(hint));
    EXPECT_EQ(hint, "Saves the file now");
    String shortHint = "Go";
    EXPECT_TRUE(action->DoHint(shortHint));
}

TEST_F(ActionTest, ChangesOfTheImageListAreTheListsAndItIsForgottenWhenItGoes) {
    TActionList list(nullptr);
    int changes = 0;
    struct TCounter {
        int* Count;
        void Changed(TObject*) { ++*Count; }
    } counter{&changes};
    list.SetOnChange(TNotifyEvent::Bind<&TCounter::Changed>(&counter));
    auto* images = new TCustomImageList(nullptr);
    list.SetImages(images);
    EXPECT_EQ(list.GetImages(), images);
    images->SetBkColor(clRed);  // a change of the images is one of the list
    EXPECT_EQ(changes, 2);
    images->Free();
    EXPECT_EQ(list.GetImages(), nullptr);
    EXPECT_EQ(changes, 3);
    TCustomImageList other(nullptr);
    list.SetImages(&other);
    list.SetImages(nullptr);
    other.SetBkColor(clRed);  // no longer heard
    // SetImages, the new color and the freeing gave three changes; setting and clearing the second
    // image list add two more, and the color set afterwards adds none.
    EXPECT_EQ(changes, 5);
}

// The streaming root: its children are the components it owns that have no parent of their own.
class TActionsForm : public TComponent {
    ZEL_CLASS(TActionsForm, TComponent)
public:
    using TComponent::TComponent;
    int Executed = 0;
    void SaveExecute(TObject*) { ++Executed; }
    // Leaves Handled alone, so the list does not claim the execution and SaveAction's own handler
    // still runs on the form that was read back.
    void ListExecute(TBasicAction*, bool&) {}
    // Events are streamed by method name. These entries let the writer turn a bound handler into
    // its name and the reader find the method again on the new form.
    static void Publish(TClassBuilder<TActionsForm>& c) {
        c.Method<&TActionsForm::SaveExecute>("SaveExecute");
        c.Method<&TActionsForm::ListExecute>("ListExecute");
    }

protected:
    // An action in a list has a parent, so it is skipped here and written by its list. Without the
    // condition it would be written twice, once under the form and once under the list.
    void GetChildren(TGetChildProc Proc, TComponent*) override {
        for (Integer i = 0; i < GetComponentCount(); ++i)
            if (!GetComponents(i)->HasParent()) Proc(GetComponents(i));
    }
};

TEST(ActionStreaming, ActionsAreWrittenAsChildrenOfTheirListAndReadBackIntoIt) {
    // The reader makes objects from the class names in the text, so the classes must be registered
    // before ReadComponentFromText runs.
    RegisterClasses({TActionsForm::StaticClass(), TActionList::StaticClass(), TAction::StaticClass()});
    TActionsForm form(nullptr);
    form.SetName("Form1");
    auto* list = new TActionList(&form);
    list->SetName("ActionList1");
    list->SetOnExecute(TActionEvent::Bind<&TActionsForm::ListExecute>(&form));
    auto* open = new TAction(&form);
    open->SetName("OpenAction");
    auto* save = new TAction(&form);
    save->SetName("SaveAction");
    save->SetCaption("&Save");
    save->SetCategory("File");
    save->SetShortCut(scCtrl | 'S');
    save->GetSecondaryShortCuts()->Add("F2");
    save->SetEnabled(false);
    save->SetImageIndex(3);
    save->SetOnExecute(TNotifyEvent::Bind<&TActionsForm::SaveExecute>(&form));
    // The list's order, not the owner's, is the order they are written in.
    save->SetActionList(list);
    open->SetActionList(list);

    const String text = WriteComponentToText(&form);
    // Values equal to their default are left out, so OpenAction has nothing but its name. The
    // shortcut number is 16384 for Ctrl plus 83 for 'S', which gives 16467.
    EXPECT_EQ(text,
              "object Form1: TActionsForm\n"
              "  object ActionList1: TActionList\n"
              "    OnExecute = ListExecute\n"
              "    object SaveAction: TAction\n"
              "      Category = 'File'\n"
              "      Caption = '&Save'\n"
              "      Enabled = False\n"
              "      ImageIndex = 3\n"
              "      ShortCut = 16467\n"
              "      SecondaryShortCuts.Strings = (\n"
              "        'F2')\n"
              "      OnExecute = SaveExecute\n"
              "    end\n"
              "    object OpenAction: TAction\n"
              "    end\n"
              "  end\n"
              "end\n");

    TActionsForm copy(nullptr);
    ReadComponentFromText(text, &copy);
    auto* readList = static_cast<TActionList*>(copy.FindComponent("ActionList1"));
    ASSERT_NE(readList, nullptr);
    ASSERT_EQ(readList->GetActionCount(), 2);
    auto* readSave = static_cast<TAction*>(readList->GetActions(0));
    EXPECT_EQ(readSave->GetName(), "SaveAction");
    EXPECT_EQ(readSave->GetActionList(), readList);
    EXPECT_EQ(readSave->GetCaption(), "&Save");
    EXPECT_EQ(readSave->GetShortCut(), scCtrl | 'S');
    EXPECT_EQ(readSave->GetSecondaryShortCuts()->IndexOfShortCut(0x71), 0);
    EXPECT_FALSE(readSave->GetEnabled());
    EXPECT_EQ(readList->GetActions(1)->GetName(), "OpenAction");
    EXPECT_EQ(WriteComponentToText(&copy), text);
    readSave->SetEnabled(true);
    EXPECT_TRUE(readSave->Execute());
    // The handler's name was resolved on the copy, so it is the copy's counter that rises.
    EXPECT_EQ(copy.Executed, 1);

    // A shortcut text that does not parse fails the read with the line, and creates nothing.
    String broken = text;
    // The 4 characters replaced are F2 with its two quotes, so the text around it stays well
    // formed and the shortcut is the one thing wrong.
    broken.replace(broken.find("'F2'"), 4, "'Ctrl+Nope'");
    TActionsForm failed(nullptr);
    try {
        ReadComponentFromText(broken, &failed);
        ADD_FAILURE() << "read";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find("'Ctrl+Nope' is not a valid shortcut"), String::npos) << e.Message();
        EXPECT_NE(e.Message().find("line"), String::npos) << e.Message();
    }
    // The bad line lies inside SaveAction, after the list has begun, so whatever the read had made
    // up to there must be gone again.
    EXPECT_EQ(failed.GetComponentCount(), 0);
}

}  // namespace
