// Built only into the sanitizer preset: the options every sanitized program and test starts
// with, so that a plain run of the tests applies them. Undefined behaviour stops the
// program (by default UBSan reports and goes on, and a test would still pass).
extern "C" {

const char* __asan_default_options() { return "halt_on_error=1:detect_leaks=1"; }

const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

// Leaks that belong to the system's libraries, not to the show; each with why.
const char* __lsan_default_suppressions() {
    return
        // SDL links PulseAudio, which links D-Bus; D-Bus allocates when the library is
        // loaded and keeps it for the process, whether or not any sound is played.
        "leak:libdbus-1.so\n";
}

}  // extern "C"
