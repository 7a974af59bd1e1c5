// zel scripts from the fuzzer, run by the session's command reader. The first line names the
// example form the script runs against (unknown names: the first example); the rest is the
// script, run line by line until a line fails. Every line succeeds or fails with a message;
// nothing crashes, and the session frees everything it made.
#include <array>
#include <ostream>
#include <sstream>
#include <streambuf>

#include "fuzz/fuzz_support.h"
#include "tools/zel/zelhost.h"

namespace {

constexpr std::array<std::string_view, 4> Forms = {"e2m-actions", "e2p-actions", "p2p-actions", "p2p-variables"};

struct TNullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
};

// One session against each form, so that what the class library makes once (the screen's fonts,
// the hint window, the caches of the first form shown) is made before objects are counted.
void WarmUp(std::ostream& Out) {
    for (std::string_view f : Forms) {
        TzelSession session(Out);
        session.Load(String(ZEL_EXAMPLES_DIR "/") + String(f) + ".form");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    static TNullBuffer nothing;
    static std::ostream quiet(&nothing);
    static const bool initialized = (zelHostInitialization(), WarmUp(quiet), true);
    (void)initialized;
    const std::string_view input = fuzz::Text(Data, Size);
    const std::size_t eol = input.find('\n');
    const std::string_view first = input.substr(0, eol);
    const std::string_view script = eol == std::string_view::npos ? std::string_view() : input.substr(eol + 1);
    std::string_view form = Forms[0];
    for (std::string_view f : Forms)
        if (first == f) form = f;

    std::ostream& out = quiet;
    const std::size_t live = LiveObjectCount();
    {
        TzelSession session(out);
        session.Load(String(ZEL_EXAMPLES_DIR "/") + String(form) + ".form");
        (void)zelRunScript(session, script, "fuzz", out);
    }
    if (LiveObjectCount() != live) fuzz::Fail("a session left objects behind");
    return 0;
}
