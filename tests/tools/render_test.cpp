// Pictures of forms: zel render and the render command give the same bytes for the same form and
// commands, match their golden images, and the README's showcase picture is the one the
// README's run command makes.
#include <cstdlib>

#include "golden.h"
#include "platform/controls.h"
#include "tools/zel/zelinput.h"
#include "zel_forms_test_support.h"

using namespace zel_test;

namespace {

// Forms are drawn to PNG files in the test's folder, and the files are then compared in one of two
// ways: byte for byte with another file, or as a decoded surface with a golden image. Most
// pictures come from running the host with a command line; one test drives a session directly so
// that it can ask a control for its place on the screen. The showcase test ties together three
// things that must change together: the golden image, its copy under docs and the command quoted
// in the README.
std::string Example(const std::string& Name) {
    return (ExamplesDir() / Name).string();
}

// The picture a PNG file holds, freed with the object.
class TPicture {
public:
    // The surface made from the file's bytes belongs to this object, and the destructor gives it
    // back.
    explicit TPicture(const std::string& File) : FSurface(SurfaceFromPNG(ReadAll(File))) {}
    ~TPicture() { FreeSurface(FSurface); }
    // A copy would hold the same pointer and free the surface a second time, so copying is ruled
    // out.
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;
    const TSurface* Get() const { return FSurface; }

private:
    TSurface* FSurface;
};

class Render : public TFormTest {
protected:
    // zel render of an example with its script, into the test's folder; the picture's file.
    std::string RenderExample(const std::string& Name, const std::string& Size, const std::string& Out) {
        const std::string file = FDir.Path(Out);
        const TRun run =
            Zel({"render", Example(Name + ".form"), "--script", Example(Name + ".zel"), "-o", file, "--size", Size});
        // A failed run is reported here, yet the path is still returned, so a caller may be handed
        // the name of a file that was not written.
        EXPECT_EQ(run.Status, 0) << run.Err;
        return file;
    }
};

TEST_F(Render, TheSameFormAndCommandsGiveTheSameBytes) {
    const std::string first = RenderExample("road-of-one-event", "320x180", "first.png");
    const std::string second = RenderExample("road-of-one-event", "320x180", "second.png");
    // ReadAll gives an empty string for a missing file, so two failed renders would compare equal;
    // this stops the test before that can count as a match.
    ASSERT_FALSE(ReadAll(first).empty());
    EXPECT_EQ(ReadAll(first), ReadAll(second));
    TPicture picture(first);
    EXPECT_TRUE(MatchesGolden(picture.Get(), "zel_road_of_one_event"));

    // The render command of a script writes what zel render writes after the same commands.
    const std::string inScript = FDir.Path("in-script.png");
    // The -e command follows the script, so its picture is taken in the state that first.png
    // shows. The -o option is still required, hence a file that no check reads.
    const TRun run = Zel({"render", Example("road-of-one-event.form"), "--script", Example("road-of-one-event.zel"),
                          "-e", "render " + inScript, "-o", FDir.Path("unused.png"), "--size", "320x180"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadAll(inScript), ReadAll(first));
}

TEST_F(Render, OneControlIsItsPartOfTheScreen) {
    const std::string form = FDir.Write("form.form",
                                        "object Form1: TForm\n"
                                        "  object Button1: TButton\n"
                                        "    Left = 10\n    Top = 10\n    Width = 80\n    Height = 25\n"
                                        "    Caption = 'Part'\n"
                                        "  end\n"
                                        "end\n");
    std::ostringstream out;
    TzelSession session(out);
    session.Load(form);
    auto* button = static_cast<TControl*>(session.GetRoot()->FindComponent("Button1"));
    const std::string screen = FDir.Path("screen.png"), part = FDir.Path("part.png");
    // Both pictures are taken from one session with nothing done in between, so any difference
    // comes from the cutting out and not from a changed screen.
    zelSaveScreen(screen);
    zelSaveScreen(part, button);
    TPicture whole(screen), piece(part);
    // The sizes are asserted before the loop, which reads 80 by 25 pixels and must not run past
    // the edge of a smaller picture.
    ASSERT_EQ(SurfaceSize(piece.Get()).cx, 80);
    ASSERT_EQ(SurfaceSize(piece.Get()).cy, 25);
    // The button's own origin in screen coordinates is where its part starts in the whole picture,
    // so pixel (x, y) of the part is compared with (corner.X + x, corner.Y + y).
    const TPoint corner = button->ClientToScreen({0, 0});
    // Counting the differing pixels gives one failure with a number instead of up to 2000 separate
    // ones. Each comparison adds 0 or 1.
    Integer differences = 0;
    for (Integer y = 0; y < 25; ++y)
        for (Integer x = 0; x < 80; ++x)
            differences += SurfacePixel(piece.Get(), x, y) != SurfacePixel(whole.Get(), corner.X + x, corner.Y + y);
    EXPECT_EQ(differences, 0);
    // The render command writes the same part.
    const std::string command = FDir.Path("command.png");
    ASSERT_EQ(Zel({"run", form, "-e", "render " + command + " Button1"}).Status, 0);
    EXPECT_EQ(ReadAll(command), ReadAll(part));
}

TEST_F(Render, AHintAppearsAfterItsPause) {
    const std::string form = FDir.Write("form.form",
                                        "object Form1: TForm\n"
                                        "  Width = 200\n  Height = 120\n"
                                        "  object Button1: TButton\n"
                                        "    Left = 10\n    Top = 10\n    Width = 80\n    Height = 25\n"
                                        "    Caption = 'Help'\n    Hint = 'Shows the help'\n"
                                        "  end\n"
                                        "end\n");
    const std::string before = FDir.Path("before.png"), after = FDir.Path("after.png");
    // The pointer rests on the button for 400 ms before the first picture and 600 ms before the
    // second. The hint must therefore show up between the two, which fixes its pause from both
    // sides.
    const TRun run = Zel({"render", form, "-e", "set Button1.ShowHint = True", "-e", "move Button1", "-e", "wait 400ms",
                          "-e", "render " + before, "-e", "wait 200ms", "-o", after, "--size", "320x200"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(ReadAll(before), ReadAll(after));
    TPicture picture(after);
    EXPECT_TRUE(MatchesGolden(picture.Get(), "zel_hint"));
}

TEST_F(Render, ACommandLineItCannotFollowIsRefused) {
    const std::string form = Example("road-of-one-event.form");
    // The cases cover an option left out, an option without its value, a zero width, a size
    // without a height, and script and output paths that cannot be opened. Message needs to be
    // just a part of the error text, as the paths vary from run to run.
    const struct {
        std::vector<std::string> Args;
        const char* Message;
    } cases[] = {
        {{"render", form}, "zel render: -o OUT.png is missing"},
        {{"render", form, "-o"}, "zel render: -o needs an argument"},
        {{"render", form, "-o", FDir.Path("a.png"), "--size", "0x10"}, "--size takes WIDTHxHEIGHT"},
        {{"render", form, "-o", FDir.Path("a.png"), "--size", "800"}, "--size takes WIDTHxHEIGHT"},
        {{"render", form, "-o", FDir.Path("a.png"), "--script", FDir.Path("absent.zel")}, "absent.zel"},
        {{"render", form, "-o", FDir.Path("no-such-folder/a.png")}, "a.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args.back());
        const TRun run = Zel(c.Args);
        EXPECT_EQ(run.Status, 2);
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    }
    // Three of the refused commands named this file, and none of them may have created it before
    // failing.
    EXPECT_FALSE(std::filesystem::exists(FDir.Path("a.png")));
}

// The README shows docs/showcase.png, which its run command makes:
//   zel render examples/showcase.form --script examples/showcase.zel -o showcase.png --size 424x274
// The picture must stay what that command makes now; ZEL_UPDATE_GOLDEN=1 writes both copies.
TEST_F(Render, TheReadmePictureIsWhatItsRunCommandMakes) {
    // The size given here must be the one in the README command searched for below, or the picture
    // and the quoted command would drift apart.
    const std::string file = RenderExample("showcase", "424x274", "showcase.png");
    TPicture picture(file);
    EXPECT_TRUE(MatchesGolden(picture.Get(), "zel_showcase"));
    const std::string docs = (ExamplesDir().parent_path() / "docs" / "showcase.png").string();
    // The copy comes after MatchesGolden, so that in an update the golden image is already the new
    // one when it is copied to docs. Any value other than 1 leaves docs alone.
    if (const char* update = std::getenv("ZEL_UPDATE_GOLDEN"); update && std::string(update) == "1")
        std::filesystem::copy_file(GoldenPath("zel_showcase"), docs, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(ReadAll(docs), ReadAll(GoldenPath("zel_showcase"))) << docs << " is not the golden image";
    const std::string readme = ReadAll((ExamplesDir().parent_path() / "README.md").string());
    // The command is searched for as one unbroken string, so wrapping or reordering it in the
    // README fails the test.
    EXPECT_NE(
        readme.find("zel render examples/showcase.form --script examples/showcase.zel -o showcase.png --size 424x274"),
        std::string::npos);
    EXPECT_NE(readme.find("](docs/showcase.png)"), std::string::npos);
}

}  // namespace
