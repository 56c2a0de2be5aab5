// Linked into every fuzzer. Each input is small and done with before the next: a short
// quarantine still catches a use after free within an input, where the default 256 MB
// costs a fault on every fresh page and holds resident memory in the hundreds of MB.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

// Fontconfig, which cairo's text brings in, keeps its configuration for the life of the
// process and never frees it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
