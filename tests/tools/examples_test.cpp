// Every example form runs its script to the end, from its text form and from its binary form.
#include <algorithm>

#include "zel_test_support.h"

using namespace zel_test;

namespace {

// The scripts of the examples folder; each runs against the form of the same name.
std::vector<std::string> ExampleNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(ExamplesDir()))
        if (entry.path().extension() == ".zel") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Example(const std::string& Name, const char* Extension) {
    return (ExamplesDir() / (Name + Extension)).string();
}

class Examples : public ::testing::TestWithParam<std::string> {};

TEST_P(Examples, RunToTheEnd) {
    const std::string form = Example(GetParam(), ".form");
    ASSERT_TRUE(std::filesystem::exists(form)) << form;
    const TRun run = Zel({"run", form, "--script", Example(GetParam(), ".zel")});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    // A script shows what it did with expects at its end.
    std::istringstream script(ReadAll(Example(GetParam(), ".zel")));
    std::string line, last;
    while (std::getline(script, line))
        if (!Trim(zelStripComment(line)).empty()) last = line;
    EXPECT_EQ(last.rfind("expect ", 0), 0u) << last;

    // The binary form of the same form runs the same way and prints the same.
    TTempDir dir;
    const std::string binary = dir.Path("form.bin");
    ASSERT_EQ(Zel({"convert", form, binary}).Status, 0);
    ASSERT_EQ(ReadAll(binary).substr(0, 4), "TPF0");
    const TRun again = Zel({"run", binary, "--script", Example(GetParam(), ".zel")});
    EXPECT_EQ(again.Status, 0) << again.Err;
    EXPECT_EQ(again.Out, run.Out);
}

TEST_P(Examples, CheckFindsNothingMissing) {
    const TRun run = Zel({"check", Example(GetParam(), ".form")});
    EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
    EXPECT_EQ(run.Out, "");
}

INSTANTIATE_TEST_SUITE_P(Each, Examples, ::testing::ValuesIn(ExampleNames()),
                         [](const auto& Info) {
                             std::string name = Info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
