// libX11 leaves its display lock unbalanced once a connection has broken and
// the display's exit handler returned (HostileViewTest kills the editor's
// connection on purpose): ThreadSanitizer then sees libX11 unlock a mutex it
// holds no more. Only such reports from inside libX11 are silenced.

#if defined(__SANITIZE_THREAD__)
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_suppressions() { return "mutex:libX11.so\n"; }
#endif
