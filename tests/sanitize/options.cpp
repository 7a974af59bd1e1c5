// The sanitizers' options for every test program, built in so that they hold however the program
// is started (CTest, a debugger, by hand); the environment's ASAN_OPTIONS and UBSAN_OPTIONS still
// override them.
extern "C" {

[[gnu::visibility("default"), gnu::used]] const char* __asan_default_options() {
    return "detect_leaks=1:strict_string_checks=1";
}

[[gnu::visibility("default"), gnu::used]] const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}
}
