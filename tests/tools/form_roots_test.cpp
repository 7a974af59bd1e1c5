// The roots a form file can have: a TForm (the examples' root), a data module, or any other
// registered component class; each loads and runs, a TForm root neither shows nor starts when
// checked, and converting keeps it.
#include "zel_test_support.h"

#include "platform/forms.h"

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
