// A deliberate fault per sanitizer, run by tests/sanitize/expect_halt.cmake to show that the test
// programs' options take effect: "ubsan" overflows a signed integer (UBSan must stop with a stack
// trace), "asan" hands atoi a string without its terminating NUL whose digits end in the buffer
// (only strict_string_checks makes AddressSanitizer look past them).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

volatile int Largest = std::numeric_limits<int>::max();

[[gnu::noinline]] int Overflow(int Value) {
    return Value + 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    if (std::strcmp(argv[1], "ubsan") == 0) {
        std::printf("%d\n", Overflow(Largest));
    } else if (std::strcmp(argv[1], "asan") == 0) {
        char* text = static_cast<char*>(std::malloc(3));
        std::memcpy(text, "12x", 3);
        std::printf("%d\n", std::atoi(text));
        std::free(text);
    } else {
        return 2;
    }
    std::puts("not halted");
    return 0;
}
