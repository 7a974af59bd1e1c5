// Running the zel host in process, on files in a temporary folder, and the folder of examples.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/zel/zelhost.h"

namespace zel_test {

// Runs the host's main function inside the test process, with string streams in place of the
// console, and hands back its status and both outputs. Tests write their input files into a folder
// named after the running test, pass the paths as arguments, and read the results back as raw
// bytes.
struct TRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

inline TRun Zel(const std::vector<std::string>& Args, const std::string& In = "", bool Interactive = false) {
    std::istringstream in(In);
    std::ostringstream out, err;
    TzelHostIO io{in, out, err, Interactive};
    TRun run;
    run.Status = zelMain(Args, io);
    run.Out = out.str();
    run.Err = err.str();
    return run;
}

// Three steps up from this header lead through tests/tools and tests to the project's root.
inline std::filesystem::path ExamplesDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "examples";
}

// A folder of its own per test, removed afterwards.
class TTempDir {
public:
    TTempDir() {
        // This is null when no test is running, so a folder must be made inside a test or its
        // fixture. Two in one test share a path, and the second empties it.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "zel-" + std::string(test->test_suite_name()) + "-" + test->name() + "-" +
                           std::to_string(::getpid());
        for (char& c : name)
            if (c == '/') c = '_';
        FPath = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(FPath);
        std::filesystem::create_directories(FPath);
    }
    ~TTempDir() {
        // With an error code the removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(FPath, ec);
    }
    std::string Write(const std::string& Name, const std::string& Text) const {
        const auto file = FPath / Name;
        std::ofstream(file, std::ios::binary) << Text;
        return file.string();
    }
    std::string Path(const std::string& Name) const { return (FPath / Name).string(); }

private:
    std::filesystem::path FPath;
};

// A file that cannot be opened gives an empty string.
inline std::string ReadAll(const std::string& File) {
    std::ifstream in(File, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace zel_test
