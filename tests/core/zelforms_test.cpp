// The adapters of the Forms unit: every adapter walked against a live object of its class, the
// screen and application adapters on objects of their own (never the globals), the form's buffers
// and read-only members, events whose var parameters come back from listeners, CreateForm's
// reference, and the records and exceptions given by address, which are checked.
#include <gtest/gtest.h>

#include <cstring>

#include "adapters/zelforms.h"
#include "control_walk.h"
#include "form_walk.h"
#include "platform/actnlist.h"
#include "platform/input.h"
#include "platform/stringlist.h"
#include "test_support.h"
#include "unit_walk.h"

namespace {

using unit_walk::TEar;
using unit_walk::TSubject;
using unit_walk::TWalkCase;

using control_walk::CurrentHost;

// ---------------------------------------------------------------------------------------------
// The walk

template <class T>
void MakeScrollingControl(TSubject& s) {
    control_walk::MakeWindowed<T>(s, 30, 20);
}
void MakeControlScrollBar(TSubject& s) {
    auto* box = new TScrollBox(&s.Owner);
    box->SetParentWindow(CurrentHost);
    s.Object = box->GetVertScrollBar();  // its control frees it
}
// The form gets an owner but no parent window, unlike the scrolling controls above. What fires
// each event is set up by form_walk, so every form class in the table shares the same triggers.
template <class T>
void MakeForm(TSubject& s) {
    auto* f = new T(&s.Owner);
    s.Object = f;
    form_walk::FireFormEvents(s, f);
}
// OnCreate is raised by running AfterConstruction on the live module. OnDestroy is raised by
// calling the handler held in the property, with the module as sender. Nothing is destroyed by
// that call, so the subject is still there when the trigger returns.
void MakeDataModule(TSubject& s) {
    auto* d = new TDataModule(&s.Owner);
    s.Object = d;
    s.Fire["OnCreate"] = [d] { d->AfterConstruction(); };
    s.Fire["OnDestroy"] = [d] { d->GetOnDestroy()(d); };
}
// The monitor comes from a screen made for this subject, not from the global one. That screen must
// stay alive as long as the monitor is used, and the subject's owner sees to it.
void MakeMonitor(TSubject& s) {
    s.Object = (new TScreen(&s.Owner))->GetMonitors(0);  // its screen frees it
}
void MakeScreen(TSubject& s) {
    auto* screen = new TScreen(&s.Owner);
    s.Object = screen;
    auto* form = new TForm(&s.Owner);
    // The forms join the global screen; this one is told of them too, for Forms[0] and DataModules[0].
    screen->AddForm(form);
    screen->AddDataModule(new TDataModule(&s.Owner));
    auto* edit = new TWinControl(form);  // goes with its form, which the screen follows
    edit->SetParent(form);
    edit->SetBounds(0, 0, 20, 20);
    // Hiding and showing gives a change of active form whichever state the form was in before;
    // Show alone would change nothing on a form already visible. UpdateFocus is called after each
    // step on this very screen, because the forms report to the global one.
    s.Fire["OnActiveFormChange"] = [screen, form] {
        form->Hide();
        screen->UpdateFocus();
        form->Show();
        screen->UpdateFocus();
    };
    // The form is shown first because a control in a hidden form cannot take the focus.
    // UpdateFocus then makes this screen look at where the focus went.
    s.Fire["OnActiveControlChange"] = [screen, form, edit] {
        form->Show();
        edit->SetFocus();
        screen->UpdateFocus();
    };
}
// Two kinds of trigger are used here. Where the application has a plain method that leads to the
// event, such as HelpCommand or Minimize, that method is called. For the others the handler is
// fetched from the property and called with arguments made on the spot. The second kind reaches
// the adapter only while its handler sits in the property, so these triggers belong after the
// adapter is connected.
void MakeApplication(TSubject& s) {
    auto* app = new TApplication(&s.Owner);
    s.Object = app;
    auto* action = new TAction(&s.Owner);
    s.Fire["OnActionExecute"] = [app, action] {
        bool handled = false;
        app->GetOnActionExecute()(action, handled);  // the action hooks ask the global application
    };
    s.Fire["OnActionUpdate"] = [app, action] {
        bool handled = false;
        app->GetOnActionUpdate()(action, handled);
    };
    s.Fire["OnActivate"] = [app] { app->GetOnActivate()(app); };
    s.Fire["OnDeactivate"] = [app] { app->GetOnDeactivate()(app); };
    // HandleException works on the exception being handled at the moment, so it has to be called
    // from inside a catch block. Called outside one it reports nothing and the event stays silent.
    s.Fire["OnException"] = [app] {
        try {
            throw EInvalidOperation("reported");
        } catch (...) {
            app->HandleException(app);
        }
    };
    s.Fire["OnIdle"] = [app] {
        app->ProcessMessages();  // what waits goes first: the idle work comes when nothing does
        // With no input to come, the wait may end in an exception. The idle work has run by then,
        // which is all this trigger needs, so the exception is dropped.
        try {
            app->HandleMessage();  // idle work, then a wait that finds no input
        } catch (const Exception&) {
        }
    };
    s.Fire["OnHelp"] = [app] { app->HelpCommand(1, 2); };
    // Appending a letter makes the new hint differ from the present one at each firing: "x"
    // becomes "xx", then "xxx". Setting a fixed text would be no change from the second time on.
    s.Fire["OnHint"] = [app] { app->SetHint(app->GetHint() + "x"); };
    s.Fire["OnMessage"] = [app] {
        TMsg msg;
        bool handled = false;
        app->GetOnMessage()(msg, handled);
    };
    s.Fire["OnMinimize"] = [app] { app->Minimize(); };
    // Minimizing first gives Restore something to undo. This trigger therefore passes through the
    // minimize step as well.
    s.Fire["OnRestore"] = [app] {
        app->Minimize();
        app->Restore();
    };
    s.Fire["OnShowHint"] = [app] {
        THintInfo info;
        String text = "hint";
        bool canShow = true;
        app->GetOnShowHint()(text, canShow, info);
    };
    s.Fire["OnShortCut"] = [app] {
        TWMKey key{WM_KEYDOWN, 'A', 0, 0, 0};
        bool handled = false;
        app->GetOnShortCut()(key, handled);
    };
}

// In the unit's registration order; the counts are the records each adapter adds of its own.
const TWalkCase WalkCases[] = {
    {"TControlScrollBar", "TPersistentClassInfo", {15, 2, 0, 0}, MakeControlScrollBar},
    {"TScrollingWinControl", "TWinControlClassInfo", {3, 3, 0, 0}, MakeScrollingControl<TScrollingWinControl>},
    {"TScrollBox", "TScrollingWinControlClassInfo", {1, 0, 0, 0}, MakeScrollingControl<TScrollBox>},
    {"TCustomFrame", "TScrollingWinControlClassInfo", {0, 0, 0, 0}, MakeScrollingControl<TCustomFrame>},
    {"TFrame", "TCustomFrameClassInfo", {0, 0, 0, 0}, MakeScrollingControl<TFrame>},
    {"TCustomForm", "TScrollingWinControlClassInfo", {31, 14, 1, 11}, MakeForm<TCustomForm>},
    {"TCustomActiveForm", "TCustomFormClassInfo", {1, 0, 0, 0}, MakeForm<TCustomActiveForm>},
    {"TForm", "TCustomFormClassInfo", {0, 5, 0, 0}, MakeForm<TForm>},
    {"TCustomDockForm", "TCustomFormClassInfo", {0, 0, 0, 0}, MakeForm<TCustomDockForm>},
    {"TDataModule", "TComponentClassInfo", {3, 0, 1, 2}, MakeDataModule},
    {"TMonitor", "TObjectClassInfo", {6, 0, 0, 0}, MakeMonitor},
    {"TScreen", "TComponentClassInfo", {27, 4, 0, 2}, MakeScreen},
    {"TApplication", "TComponentClassInfo", {24, 30, 0, 13}, MakeApplication},
};

class FormsUnit : public control_walk::HostWindowUnit {};
class FormsWalk : public FormsUnit, public testing::WithParamInterface<TWalkCase> {};

TEST_F(FormsUnit, RegistersItsAdaptersInTheUnitsOrder) {
    unit_walk::ExpectRegisteredInOneRun(WalkCases);
}

TEST_P(FormsWalk, EveryDescribedMemberIsHandled) {
    unit_walk::Walk(GetParam());
}

// One test is made per row of the table and named by the row's ClassName, so a failure names its
// adapter. Test names must be unique, hence a class may have one row only.
INSTANTIATE_TEST_SUITE_P(Adapters, FormsWalk, testing::ValuesIn(WalkCases),
                         [](const testing::TestParamInfo<TWalkCase>& c) { return String(c.param.ClassName); });

// ---------------------------------------------------------------------------------------------
// The screen and the application: whatever object the adapter is bound to

template <class T>
const T& At(const Variant& Address) {
    // The address must lie in memory known to the library, with at least sizeof(T) bytes there.
    // The result refers to that memory and is no copy: when an adapter reads into the same buffer
    // again, a reference kept from before shows the new value.
    return *static_cast<const T*>(MemoryFromAddress(Address.AsAddress(), sizeof(T)));
}

TEST_F(FormsUnit, ScreenAndApplicationAdaptersWorkOnTheirOwnObjectsNeverOnTheGlobals) {
    auto* app = new TApplication(&Owner);
    auto& a = AdapterOf(app);
    // The global title is remembered before the write. An adapter that went to the global
    // Application instead of its bound object would fail both checks that follow.
    const String globalTitle = Application->GetTitle();
    Write(a, "Title", {}, Variant("Mine"));
    EXPECT_EQ(app->GetTitle(), "Mine");
    EXPECT_EQ(Application->GetTitle(), globalTitle);

    auto* screen = new TScreen(&Owner);
    auto* form = new TForm(&Owner);
    auto& sa = AdapterOf(screen);
    EXPECT_EQ(Read(sa, "FormCount"), Variant(Integer(0)));  // the form joined the global screen only
    screen->AddForm(form);
    EXPECT_EQ(Read(sa, "FormCount"), Variant(Integer(1)));
    EXPECT_EQ(Read(sa, "Forms", {Variant(Integer(0))}), AddressOf(form));
    screen->RemoveForm(form);
}

TEST_F(FormsUnit, CreateFormGivesTheNewFormsAddressAndRefusesWhatIsNoFormClass) {
    auto* app = new TApplication(&Owner);
    auto& a = AdapterOf(app);
    // The second argument is CreateForm's var parameter. It goes in as a string, which could not
    // pass for a reference, so the object address found there afterwards must have been put there
    // by the call.
    const TzelMethodInfo* call =
        Invoke(a, "CreateForm", {Variant::FromAddress(TForm::StaticClass()), Variant("the old reference")});
    const Variant reference = call->GetArgs(1)->GetValue();
    auto* made = ObjectFromAddress<TForm>(reference.AsAddress());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetOwner(), app);
    EXPECT_EQ(app->GetMainForm(), made);
    Invoke(a, "CreateForm", {Variant::FromAddress(TDataModule::StaticClass()), Variant(Integer(0))});
    EXPECT_EQ(app->GetMainForm(), made);  // a data module never becomes the main form

    // Counted after the form and the data module were made, so that the refused calls below are
    // measured from here: a call that created an instance before failing would raise the number.
    const std::size_t live = LiveObjectCount();
    const struct {
        const char* Name;
        Variant Class;
    } bad[] = {
        {"no form class", Variant::FromAddress(TStringList::StaticClass())},
        {"no class at all", AddressOf(made)},
        {"nil", Variant(Integer(0))},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.Name);
        // The method record is fetched and filled by hand here, because Invoke would throw before
        // returning it. Holding the record allows a look at the second argument after the failure:
        // it must still have the text put in, not a half-made reference.
        TzelMethodInfo* m = a.FindMethod("CreateForm");
        m->GetArgs(0)->SetValue(b.Class);
        m->GetArgs(1)->SetValue(Variant("untouched"));
        EXPECT_ANY_THROW(a.InvokeMethod(m));
        EXPECT_EQ(m->GetArgs(1)->GetValue(), Variant("untouched"));
        EXPECT_EQ(LiveObjectCount(), live);
    }
    // The loop accepts any exception, as the three bad values may fail in different ways. A
    // genuine class that is neither form nor data module is pinned to the cast error here.
    EXPECT_THROW(Invoke(a, "CreateForm", {Variant::FromAddress(TStringList::StaticClass()), Variant()}), EInvalidCast);
}

TEST_F(FormsUnit, AnExceptionIsTakenByAddressOnlyWhileItIsBeingHandled) {
    auto* app = new TApplication(&Owner);
    auto& a = AdapterOf(app);
    String shownFromListener;
    // The listener calls back into the same adapter while the exception is still being handled,
    // passing on the address it received in argument 1. At that moment the address is accepted,
    // and the text shown can be read from the application.
    TEar ear(a, "OnException", [&](TzelEventInfo* e) {
        Invoke(a, "ShowException", {e->GetArgs(1)->GetValue()});
        shownFromListener = app->GetLastShownException();
    });
    try {
        throw EInvalidOperation("disk full");
    } catch (...) {
        app->HandleException(app);
    }
    EXPECT_EQ(ear.Heard, 1);
    EXPECT_EQ(shownFromListener, "disk full");

    // This is a real exception object that was never thrown. Its address is valid memory, so the
    // refusal rests on its not being the exception in progress; a zero address is refused with the
    // same error class.
    EInvalidOperation gone("not handled");
    EXPECT_THROW(Invoke(a, "ShowException", {Variant::FromAddress(&gone)}), EInvalidOperation);
    EXPECT_THROW(Invoke(a, "ShowException", {Variant(Integer(0))}), EInvalidOperation);
    // Nothing is being handled: there is nothing to report, and the program goes on.
    EXPECT_NO_THROW(Invoke(a, "HandleException", {AddressOf(app)}));
    EXPECT_EQ(ear.Heard, 1);
}

TEST_F(FormsUnit, ComponentMembersDescribedAgainReachTheComponentAdapter) {
    auto* app = new TApplication(&Owner);
    auto& a = AdapterOf(app);
    auto* action = new TAction(&Owner);
    // Declared outside the macros so that the record assigned inside them can be read afterwards.
    // ASSERT is used rather than EXPECT because a throwing call would leave the pointer null for
    // the next line. Only the result's type is checked, not whether the action was handled.
    TzelMethodInfo* call = nullptr;
    ASSERT_NO_THROW(call = Invoke(a, "ExecuteAction", {AddressOf(action)}));
    EXPECT_EQ(call->GetResult().VType(), varBoolean);
    ASSERT_NO_THROW(call = Invoke(a, "UpdateAction", {AddressOf(action)}));
    EXPECT_EQ(call->GetResult().VType(), varBoolean);

    // Constructors are described and never run.
    auto& f = AdapterOf(new TForm(&Owner));
    // CreateNew is expected as the last constructor in the list. Invoking it must neither throw
    // nor change the number of live objects.
    TzelConstructorInfo* createNew = f.GetConstructors(f.GetConstructorCount() - 1);
    EXPECT_EQ(createNew->GetName(), "CreateNew");
    const std::size_t live = LiveObjectCount();
    EXPECT_NO_THROW(f.InvokeConstructor(createNew));
    EXPECT_EQ(LiveObjectCount(), live);
}

// ---------------------------------------------------------------------------------------------
// Forms: buffers, read-only members and the events' var parameters

TEST_F(FormsUnit, BorderIconsIsReadIntoOneBufferAndReadOnlyMembersCannotBeAssigned) {
    auto* form = new TForm(&Owner);
    auto& a = AdapterOf(form);
    const Variant first = Read(a, "BorderIcons");
    EXPECT_EQ(At<TBorderIcons>(first), (TBorderIcons{biSystemMenu, biMinimize, biMaximize}));
    form->SetBorderIcons({biSystemMenu});
    const Variant second = Read(a, "BorderIcons");
    // The variants hold addresses, so equality here means the same buffer. The set itself is
    // compared on the next line through the first address, which by now shows the later value.
    EXPECT_EQ(second, first);  // the same buffer, holding the set at the last read
    EXPECT_EQ(At<TBorderIcons>(first), TBorderIcons{biSystemMenu});

    // A write to a read-only member is reported as if the property did not exist. The value 0
    // plays no part in the expected message, which is built from the name alone.
    for (const char* name : {"ClientHandle", "FormState", "Active", "Canvas", "Monitor", "MDIChildCount"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(MessageOf<Exception>([&] { Write(a, name, {}, Variant(Integer(0))); }),
                  "Property " + String(name) + " not found!");
    }
    // Write-only for the editors; the control adapter still reads them.
    form->SetClientWidth(123);
    EXPECT_EQ(Read(a, "ClientWidth"), Variant(Integer(123)));
}

TEST_F(FormsUnit, CursorsAreReadIntoTheBufferAndInstalledFromAHandlesAddress) {
    auto* screen = new TScreen(&Owner);
    auto& a = AdapterOf(screen);
    const Variant handle = Read(a, "Cursors", {Variant(Integer(crHandPoint))});
    // The variant carries the address of a buffer holding the handle, not the handle itself. This
    // check must come before the next read, which puts another cursor into the same buffer.
    EXPECT_EQ(At<HCURSOR>(handle), screen->GetCursors(crHandPoint));
    EXPECT_EQ(Read(a, "Cursors", {Variant(Integer(crDefault))}), handle);  // one buffer
    const HCURSOR arrow = screen->GetCursors(crDefault);
    // A local variable becomes acceptable as a source once its bytes are registered, and the block
    // has to outlive the write. The number 4242 below is no such address and is refused.
    const TRegisteredBlock block(&arrow, sizeof arrow);
    Write(a, "Cursors", {Variant(Integer(5))}, Variant::FromAddress(&arrow));
    EXPECT_EQ(screen->GetCursors(5), arrow);
    EXPECT_THROW(Write(a, "Cursors", {Variant(Integer(6))}, Variant(Integer(4242))), EInvalidPointer);
}

TEST_F(FormsUnit, ListenersDecideWhetherAndHowTheFormCloses) {
    auto* form = new TForm(&Owner);
    auto& a = AdapterOf(form);
    form->Show();
    {
        // Argument 1 is the var parameter that says whether the form may close. Each listener
        // lives in its own block, so it answers for one Close; the last Close of the test has
        // neither listener and hides the form.
        TEar refuse(a, "OnCloseQuery", [](TzelEventInfo* e) { e->GetArgs(1)->SetValue(Variant(false)); });
        form->Close();
        EXPECT_EQ(refuse.Heard, 1);
        EXPECT_TRUE(form->GetVisible());
    }
    {
        TEar keep(a, "OnClose", [](TzelEventInfo* e) {
            // The listener first sees the action the form proposes, caHide, and then replaces it
            // with caNone, which leaves the form visible.
            EXPECT_EQ(e->GetArgs(1)->GetValue(), Variant(Integer(caHide)));
            e->GetArgs(1)->SetValue(Variant(Integer(caNone)));
        });
        form->Close();
        EXPECT_EQ(keep.Heard, 1);
        EXPECT_TRUE(form->GetVisible());
    }
    form->Close();
    EXPECT_FALSE(form->GetVisible());
}

TEST_F(FormsUnit, OnHelpGivesTheHandlersResultAndTheCallHelpTheListenersLeft) {
    // The handler sets CallHelp to true and returns true, and the listener then sets the argument
    // to false. Getting true back with CallHelp false shows both halves of the rule: the result is
    // the handler's, the var parameter is what the listeners left last.
    struct THelpOwner {
        bool Help(Word, Integer, bool& CallHelp) {
            CallHelp = true;
            return true;
        }
    } handler;
    auto* form = new TForm(&Owner);
    form->SetOnHelp(THelpEvent::Bind<&THelpOwner::Help>(&handler));
    auto& a = AdapterOf(form);
    TEar ear(a, "OnHelp", [](TzelEventInfo* e) { e->GetArgs(2)->SetValue(Variant(false)); });
    bool callHelp = true;
    EXPECT_TRUE(form->GetOnHelp()(7, 8, callHelp));
    EXPECT_EQ(ear.Heard, 1);
    EXPECT_FALSE(callHelp);
}

TEST_F(FormsUnit, OnShowHintWritesBackTheTextAndTheRecordMemberByMemberFromCheckedMemory) {
    auto* app = new TApplication(&Owner);
    auto& a = AdapterOf(app);
    auto* control = new TControl(&Owner);
    THintInfo info;
    info.HintStr = "original";
    THintInfo other;  // what a listener offers instead: a whole record in library memory
    other.HintControl = control;
    other.HintColor = clRed;
    other.HintMaxWidth = 77;
    other.HintStr = "never read from memory";
    const TRegisteredBlock otherBlock(&other, sizeof other);
    // This block is registered and has the full size of a record, so the size check cannot be what
    // refuses it. The refusal must come from the contents, where the control pointer leads to no
    // live control.
    Byte garbage[sizeof(THintInfo)];
    std::memset(garbage, 0x5A, sizeof garbage);
    const TRegisteredBlock garbageBlock(garbage, sizeof garbage);
    Variant offered = Variant::FromAddress(&other);
    // Follows whichever record is being passed, so that the listener can check that argument 2
    // starts out as the address of the caller's own record. The loop below points it at a new
    // record on each pass.
    const THintInfo* caller = &info;
    TEar ear(a, "OnShowHint", [&](TzelEventInfo* e) {
        EXPECT_EQ(e->GetArgs(0)->GetValue(), Variant("original"));
        EXPECT_EQ(e->GetArgs(2)->GetValue().AsAddress(), reinterpret_cast<std::uintptr_t>(caller));
        e->GetArgs(0)->SetValue(Variant("changed"));
        e->GetArgs(1)->SetValue(Variant(false));
        e->GetArgs(2)->SetValue(offered);
    });
    bool canShow = true;
    // The text travels twice: as the first parameter, bound to info.HintStr, and inside the
    // record. The listener changes both, and the result shows that the parameter wins while the
    // other record's HintStr is left alone.
    app->GetOnShowHint()(info.HintStr, canShow, info);
    EXPECT_EQ(ear.Heard, 1);
    EXPECT_EQ(info.HintStr, "changed");  // through HintStr, never from the record's bytes
    EXPECT_FALSE(canShow);
    EXPECT_EQ(info.HintControl, control);
    EXPECT_EQ(info.HintColor, clRed);
    EXPECT_EQ(info.HintMaxWidth, 77);

    // Bytes that hold no live control, or an address that is no record, are refused whole.
    for (const Variant& bad : {Variant::FromAddress(garbage), Variant(Integer(4242))}) {
        offered = bad;
        THintInfo mine;
        caller = &mine;
        mine.HintStr = "original";
        mine.HintColor = clBlue;
        String text = mine.HintStr;
        // The listener has offered a bad address, so the copy back must fail before any member is
        // taken over. The colour and the null control checked next would show a record copied in
        // part.
        EXPECT_THROW(app->GetOnShowHint()(text, canShow, mine), EInvalidPointer);
        EXPECT_EQ(mine.HintColor, clBlue);
        EXPECT_EQ(mine.HintControl, nullptr);
    }
}

TEST_F(FormsUnit, OnShowHintIsHeardThroughTheAdapterWhenAHintShowsByTheMouse) {
    auto* app = new TApplication(&Owner);
    struct TCurrent {  // the application is the current one for the test only
        // Saved is filled when the object is made, so it has to be declared before Application is
        // assigned. The destructor puts the old application back even when an ASSERT leaves the
        // test early.
        TApplication* Saved = Application;
        ~TCurrent() { Application = Saved; }
    } current;
    Application = app;
    app->Initialize();
    auto& a = AdapterOf(app);
    auto* form = new TForm(&Owner);
    form->SetBounds(0, 0, 200, 120);
    form->SetHint("Tip|The longer text");
    form->SetShowHint(true);
    form->Show();
    TEar ear(a, "OnShowHint", [](TzelEventInfo* e) {
        EXPECT_EQ(e->GetArgs(0)->GetValue(), Variant("Tip"));
        EXPECT_NE(e->GetArgs(2)->GetValue().AsAddress(), 0u) << "the hint manager's own record";
        e->GetArgs(0)->SetValue(Variant("Heard through the adapter"));
    });
    // The hint is brought about step by step: the move is queued and processed, the virtual clock
    // passes the hint pause, and the second round of messages lets the waiting hint appear. The
    // listener sees "Tip", the part of the form's hint before the bar.
    InputMouseMove(form->ClientToScreen({10, 10}));
    app->ProcessMessages();
    GetVirtualClock()->Advance(app->GetHintPause());
    app->ProcessMessages();
    EXPECT_EQ(ear.Heard, 1);
    ASSERT_TRUE(app->GetHintManager()->HintShowing());
    EXPECT_EQ(app->GetHintManager()->GetHintWindow()->GetCaption(), "Heard through the adapter");
    // The hint is taken down while this application is still the current one, before the saved one
    // returns at the end of the test.
    app->CancelHint();
}

// ---------------------------------------------------------------------------------------------
// Message records by address, checked at their sizes

TEST_F(FormsUnit, MessageRecordsGivenByAddressAreCheckedAtTheirSizes) {
    auto* form = new TForm(&Owner);
    auto& a = AdapterOf(form);
    TEar take(a, "OnShortCut", [](TzelEventInfo* e) { e->GetArgs(1)->SetValue(Variant(true)); });
    TWMKey key{WM_KEYDOWN, 'S', 0, 0, 0};
    {
        // The address is right but the registered block is one byte short of the record. The call
        // must fail before the event is fired, which the listener's count of zero confirms. The
        // inner scope ends this registration before the same address is registered again in full.
        const TRegisteredBlock shorter(&key, sizeof key - 1);
        EXPECT_THROW(Invoke(a, "IsShortCut", {Variant::FromAddress(&key)}), EInvalidPointer);
    }
    EXPECT_EQ(take.Heard, 0);
    {
        const TRegisteredBlock whole(&key, sizeof key);
        EXPECT_EQ(Invoke(a, "IsShortCut", {Variant::FromAddress(&key)})->GetResult(), Variant(true));
    }
    EXPECT_EQ(take.Heard, 1);

    TMessage message{};
    auto* child = new TWinControl(form);
    {
        const TRegisteredBlock shorter(&message, sizeof message - 1);
        EXPECT_THROW(Invoke(a, "WantChildKey", {AddressOf(child), Variant::FromAddress(&message)}), EInvalidPointer);
    }
    // Registered for the rest of the test, since the application's HintMouseMessage below is given
    // the same record.
    const TRegisteredBlock whole(&message, sizeof message);
    EXPECT_EQ(Invoke(a, "WantChildKey", {AddressOf(child), Variant::FromAddress(&message)})->GetResult(),
              Variant(false));

    auto* app = new TApplication(&Owner);
    auto& app_ = AdapterOf(app);
    EXPECT_THROW(Invoke(app_, "HintMouseMessage", {AddressOf(child), Variant(Integer(4242))}), EInvalidPointer);
    EXPECT_NO_THROW(Invoke(app_, "HintMouseMessage", {AddressOf(child), Variant::FromAddress(&message)}));
}

TEST_F(FormsUnit, OnMessageCopiesBackTheRecordAtTheAddressTheListenerLeavesWhenItIsWhole) {
    auto* app = new TApplication(&Owner);
    auto& a = AdapterOf(app);
    TMsg replacement;
    replacement.message = WM_CHAR;
    replacement.wParam = 'z';
    const TRegisteredBlock whole(&replacement, sizeof replacement);
    Byte small[8] = {};
    const TRegisteredBlock smallBlock(small, sizeof small);
    // Captured by reference, so changing it later changes what the same listener leaves in
    // argument 0.
    Variant answer = Variant::FromAddress(&replacement);
    TEar ear(a, "OnMessage", [&](TzelEventInfo* e) {
        e->GetArgs(0)->SetValue(answer);
        e->GetArgs(1)->SetValue(Variant(true));
    });
    TMsg msg;
    // The message starts as a different one from the replacement, so finding WM_CHAR and 'z'
    // afterwards proves that the record was copied back.
    msg.message = WM_KEYDOWN;
    bool handled = false;
    app->GetOnMessage()(msg, handled);
    EXPECT_EQ(msg.message, Cardinal(WM_CHAR));
    EXPECT_EQ(msg.wParam, Cardinal('z'));
    EXPECT_TRUE(handled);

    answer = Variant::FromAddress(small);  // 8 bytes where the record needs 28
    // Both variables are set back after the first call. The message must still be WM_KEYDOWN after
    // the refusal, so nothing of the short block may have reached the caller's record.
    msg.message = WM_KEYDOWN;
    handled = false;
    EXPECT_THROW(app->GetOnMessage()(msg, handled), EInvalidPointer);
    EXPECT_EQ(msg.message, Cardinal(WM_KEYDOWN));
}

}  // namespace
