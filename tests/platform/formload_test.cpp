// Form files read into their form classes: the form is made, read (csLoading while it is read),
// loaded and then created; its events bind to the methods its class publishes, a method it does
// not publish fails the read with nothing left behind, and a form read for the designer starts
// nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

#include "platform/classreg.h"
#include "platform/formload.h"
#include "platform/forms.h"
#include "platform/menus.h"
#include "platform/stringlist.h"
#include "platform/textform.h"

namespace {

// Shared by the handlers below, which append to it as they run, so one comparison checks both
// which of them ran and in what order. SetUp empties it, and tests that read a form more than once
// empty it again for each pass.
std::vector<std::string> Log;

// A form class with handlers for its file to name: OnCreate and a menu item's OnClick.
class TClickForm : public TForm {
    ZEL_CLASS(TClickForm, TForm)
public:
    using TForm::TForm;
    int Clicks = 0;
    void FormCreate(TObject* /*Sender*/) {
        // The entry records the form's state at the moment of the call: "create with Open1" means
        // that csLoading was already gone and the child components could be found by name.
        Log.push_back(std::string("create") + (GetComponentState().Contains(csLoading) ? " loading" : "") +
                      (FindComponent("Open1") ? " with Open1" : ""));
    }
    void OpenClick(TObject* /*Sender*/) { ++Clicks; }
    // The strings are the names a form file uses for its handlers. A name missing here cannot be
    // bound, even if the class has such a method.
    static void Publish(TClassBuilder<TClickForm>& c) {
        c.Method<&TClickForm::FormCreate>("FormCreate");
        c.Method<&TClickForm::OpenClick>("OpenClick");
    }

protected:
    void Loaded() override {
        // Logged before the inherited call, so the entry shows the state in which the reader
        // called Loaded.
        Log.push_back(std::string("loaded") + (GetComponentState().Contains(csLoading) ? " loading" : ""));
        inherited::Loaded();
    }
};

// A data module whose file names its OnCreate handler.
class TTestModule : public TDataModule {
    ZEL_CLASS(TTestModule, TDataModule)
public:
    using TDataModule::TDataModule;
    void ModuleCreate(TObject* /*Sender*/) {
        Log.push_back(std::string("module create") + (FindComponent("Menu1") ? " with Menu1" : ""));
    }
    static void Publish(TClassBuilder<TTestModule>& c) { c.Method<&TTestModule::ModuleCreate>("ModuleCreate"); }
};

// A form that sets its OnCreate itself, as forms made in code do.
class TSelfMadeForm : public TForm {
    ZEL_CLASS(TSelfMadeForm, TForm)
public:
    explicit TSelfMadeForm(TComponent* AOwner) : TForm(AOwner) {
        // Bound during construction, before any of the file is read. The file for this class names
        // no OnCreate, so this handler is the one that must run.
        SetOnCreate(TNotifyEvent::Bind<&TSelfMadeForm::Created>(this));
    }
    int Creates = 0;

private:
    void Created(TObject* /*Sender*/) { ++Creates; }
};

// The OnClick line is the sixth, and the failing read below expects that number in its message, so
// a line added above it changes that test.
const std::string ClickForm =
    "object Form1: TClickForm\n"
    "  OnCreate = FormCreate\n"
    "  object MainMenu1: TMainMenu\n"
    "    object Open1: TMenuItem\n"
    "      Caption = '&Open'\n"
    "      OnClick = OpenClick\n"
    "    end\n"
    "  end\n"
    "end\n";

String ToBinary(const String& Text) {
    TStringStream in(Text), out;
    ObjectTextToBinary(&in, &out);
    return out.GetDataString();
}

class FormFile : public ::testing::Test {
protected:
    void SetUp() override {
        Log.clear();
        // The reader looks up the classes named inside a file by name, so the menu classes are
        // registered along with the roots.
        RegisterClasses({TClickForm::StaticClass(), TSelfMadeForm::StaticClass(), TTestModule::StaticClass(),
                         TMainMenu::StaticClass(),
                         TMenuItem::StaticClass()});
    }
    // The text form or, with Binary, the component stream of Text, read into FormClass.
    static TComponent* Read(const String& Text, bool Binary, TClass FormClass, bool Designing = false) {
        // The form is made with a null owner, so each test frees what it gets back.
        if (!Binary) return CreateFormFromText(Text, FormClass, nullptr, Designing);
        TStringStream stream(ToBinary(Text));
        return CreateFormFromStream(&stream, FormClass, nullptr, Designing);
    }
};

TEST_F(FormFile, AFormIsReadThenLoadedThenCreatedAndItsEventsCallItsMethods) {
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        Log.clear();
        // Counts are compared with their value before the read, so forms that exist already do not
        // matter.
        const Integer forms = Screen->GetFormCount();
        auto* form = static_cast<TClickForm*>(Read(ClickForm, binary, TClickForm::StaticClass()));
        EXPECT_EQ(Log, (std::vector<std::string>{"loaded loading", "create with Open1"}));
        EXPECT_EQ(form->GetName(), "Form1");
        EXPECT_EQ(Screen->GetFormCount(), forms + 1);
        // Loading shows nothing: a program shows its forms.
        EXPECT_FALSE(form->GetVisible());
        EXPECT_FALSE(form->HandleAllocated());
        auto* open = static_cast<TMenuItem*>(form->FindComponent("Open1"));
        ASSERT_NE(open, nullptr);
        // The click goes through the event that the reader bound from the text "OpenClick", which
        // proves the binding and not just the lookup.
        open->Click();
        EXPECT_EQ(form->Clicks, 1);
        form->Free();
        EXPECT_EQ(Screen->GetFormCount(), forms);
    }
}

TEST_F(FormFile, AMethodTheClassDoesNotPublishFailsTheReadAndLeavesNothing) {
    std::string text = ClickForm;
    // The 19 characters replaced are exactly "OnClick = OpenClick". The new name is well formed
    // but not published by TClickForm.
    text.replace(text.find("OnClick = OpenClick"), 19, "OnClick = SaveClick");
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        Log.clear();
        // Taken before the read, so that the half-built form, its menu and its items must all be
        // gone again once the exception has been caught.
        const std::size_t live = LiveObjectCount();
        const Integer forms = Screen->GetFormCount();
        const std::string message = MessageOf<EReadError>([&] { Read(text, binary, TClickForm::StaticClass()); });
        EXPECT_NE(message.find("Method SaveClick not found"), std::string::npos) << message;
        // The place of the error depends on the format: text input gives a line, a component
        // stream has only an offset.
        EXPECT_NE(message.find(binary ? " at offset " : " on line 6"), std::string::npos) << message;
        EXPECT_EQ(Log, std::vector<std::string>{}) << "neither Loaded nor OnCreate after a failed read";
        EXPECT_EQ(LiveObjectCount(), live);
        EXPECT_EQ(Screen->GetFormCount(), forms);
    }
}

TEST_F(FormFile, AFormReadForTheDesignerIsDesignedAndNotCreated) {
    auto* form = static_cast<TClickForm*>(Read(ClickForm, false, TClickForm::StaticClass(), true));
    EXPECT_TRUE(form->GetComponentState().Contains(csDesigning));
    EXPECT_TRUE(form->FindComponent("Open1")->GetComponentState().Contains(csDesigning));
    // Loaded still runs for a designed form; what is missing compared with a normal read is the
    // "create" entry.
    EXPECT_EQ(Log, std::vector<std::string>{"loaded loading"});
    EXPECT_EQ(form->GetName(), "") << "the designer names a designed root";
    EXPECT_FALSE(form->HandleAllocated());
    form->Free();
}

TEST_F(FormFile, AnOnCreateTheConstructorSetRunsOnceAndDataModulesAndAnyComponentClassCanBeRoots) {
    auto* made = static_cast<TSelfMadeForm*>(Read("object Form2: TSelfMadeForm\nend\n", false,
                                                  TSelfMadeForm::StaticClass()));
    // Exactly one call: a handler set in code must be neither skipped because the file does not
    // mention it nor fired a second time after loading.
    EXPECT_EQ(made->Creates, 1);
    made->Free();

    TComponent* module = Read("object Module1: TTestModule\n  OnCreate = ModuleCreate\n  object Menu1: TMainMenu\n  end\nend\n",
                              true, TTestModule::StaticClass());
    // TSelfMadeForm counts its calls and writes nothing to Log, so the module's entry stands alone
    // here.
    EXPECT_EQ(Log, std::vector<std::string>{"module create with Menu1"});
    // A new data module is added at the end of the screen's list, so the last index finds it
    // whatever was there before.
    EXPECT_EQ(Screen->GetDataModules(Screen->GetDataModuleCount() - 1), module);
    module->Free();

    // TComponent itself serves as the root, which shows that a root needs to be neither a form nor
    // a data module.
    TComponent* plain = Read("object Root: TComponent\n  object M: TMainMenu\n  end\nend\n", true,
                             TComponent::StaticClass());
    EXPECT_EQ(plain->ClassType(), TComponent::StaticClass());
    EXPECT_NE(plain->FindComponent("M"), nullptr);
    plain->Free();
}

TEST_F(FormFile, AClassThatCannotBeMadeWithAnOwnerIsRefused) {
    const std::size_t live = LiveObjectCount();
    // The cast gives both list elements the same type, without which the loop's list could not be
    // deduced. A string list is no component, and a null class must end in the same error and not
    // in a crash.
    for (TClass cls : {TStringList::StaticClass(), static_cast<TClass>(nullptr)}) {
        const std::string message = MessageOf<EClassNotFound>([&] { Read(ClickForm, false, cls); });
        EXPECT_NE(message.find("is not a component class that can be made"), std::string::npos) << message;
    }
    EXPECT_EQ(LiveObjectCount(), live);
}

}  // namespace
