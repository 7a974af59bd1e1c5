// The roots a form file can have: a TForm (the examples' root), a data module, or any other
// registered component class; each loads and runs, a TForm root neither shows nor starts when
// checked, and converting keeps it.
#include "zel_test_support.h"

#include "platform/classreg.h"
#include "platform/forms.h"
#include "platform/menus.h"

using namespace zel_test;

namespace {

std::string FormOf(const std::string& RootClass) {
    return "object Root1: " + RootClass +
           "\n"
           "  Tag = 7\n"
           "  object Action1: TBasicAction\n"
           "  end\n"
           "end\n";
}

// A program's own form class: the file's events name the methods it publishes.
class TCountingForm : public TForm {
    ZEL_CLASS(TCountingForm, TForm)
public:
    using TForm::TForm;
    void OpenClick(TObject* /*Sender*/) { SetTag(GetTag() + 1); }
    static void Publish(TClassBuilder<TCountingForm>& c) { c.Method<&TCountingForm::OpenClick>("OpenClick"); }
};

std::string CountingForm(const char* Handler) {
    return std::string("object Form1: TCountingForm\n"
                       "  object Menu1: TMainMenu\n"
                       "    object Open1: TMenuItem\n"
                       "      Caption = '&Open'\n"
                       "      OnClick = ") +
           Handler +
           "\n"
           "    end\n"
           "  end\n"
           "end\n";
}

TEST(FormRoots, AFormClassOfTheProgramRunsTheMethodsItsFileNames) {
    zelHostInitialization();
    // A program registers its own classes with the reader (the menus are not registered by the library yet).
    RegisterClasses({TCountingForm::StaticClass(), TMainMenu::StaticClass(), TMenuItem::StaticClass()});
    TTempDir dir;
    const std::string good = dir.Write("counting.form", CountingForm("OpenClick"));
    const TRun run = Zel({"run", good, "-e", "call Open1.Click()", "-e", "call Open1.Click()", "-e",
                          "expect Form1.Tag = 2"});
    EXPECT_EQ(run.Status, 0) << run.Err;

    const std::string bad = dir.Write("unpublished.form", CountingForm("SaveClick"));
    for (const char* command : {"run", "check"}) {
        SCOPED_TRACE(command);
        const TRun refused = Zel({command, bad});
        EXPECT_EQ(refused.Status, 2);
        EXPECT_NE(refused.Err.find("Method SaveClick not found on line 5"), std::string::npos) << refused.Err;
    }
    UnRegisterClass(TCountingForm::StaticClass());
}

TEST(FormRoots, EachRootClassLoadsAndRuns) {
    TTempDir dir;
    for (const char* root : {"TForm", "TDataModule", "TComponent"}) {
        SCOPED_TRACE(root);
        const std::string form = dir.Write("roots.form", FormOf(root));
        const TRun run = Zel({"run", form, "-e", "get Root1.Tag", "-e", "set Action1.Tag = 5", "-e",
                              "expect Action1.Tag = 5", "-e", "create TStringList L", "-e", "call L.Add('pear')"});
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(run.Out.substr(0, 14), "Root1.Tag = 7\n") << run.Out;
    }
}

TEST(FormRoots, ATFormRootLoadsWithoutShowingAndIsCheckedWithoutStarting) {
    TTempDir dir;
    const std::string form = dir.Write("form.form", FormOf("TForm"));
    // Loading shows nothing; whoever runs the form decides whether it shows.
    zelHostInitialization();
    for (const bool design : {false, true}) {
        SCOPED_TRACE(design ? "designing" : "running");
        TComponent* root = zelLoadForm(form, design);
        ASSERT_EQ(root->ClassType(), TForm::StaticClass());
        auto* loaded = static_cast<TForm*>(root);
        EXPECT_EQ(loaded->GetComponentState().Contains(csDesigning), design);
        EXPECT_EQ(loaded->GetName(), "Root1");
        EXPECT_FALSE(loaded->GetVisible());
        EXPECT_FALSE(loaded->HandleAllocated());
        EXPECT_EQ(loaded->GetTag(), 7);
        root->Free();
    }
    EXPECT_EQ(Zel({"check", form}).Status, 0);
}

TEST(FormRoots, ConvertKeepsATFormBothWays) {
    TTempDir dir;
    const std::string text = dir.Write("form.form", FormOf("TForm"));
    const std::string binary = dir.Path("form.bin");
    const std::string back = dir.Path("back.form");
    ASSERT_EQ(Zel({"convert", text, binary}).Status, 0);
    EXPECT_EQ(ReadAll(binary).substr(0, 10), std::string("TPF0\x05TForm", 10));
    ASSERT_EQ(Zel({"convert", binary, back}).Status, 0);
    EXPECT_EQ(ReadAll(back), FormOf("TForm"));
    const TRun run = Zel({"run", binary, "-e", "expect Root1.Tag = 7"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(Zel({"check", binary}).Status, 0);
}

}  // namespace
