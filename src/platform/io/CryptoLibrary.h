#pragma once
// The process's use of the crypto library as a whole.

namespace cb::platform::io {

// To be called first thing in a program, before anything uses the crypto library: the library
// then leaves its clean-up at exit undone. That clean-up frees every table and provider it
// loaded (a few hundred microseconds at the end of every command, after the last output) while
// the process is ending anyway, and the system takes all of it back. False when the library
// could not start (it then starts, and fails, on first use, as it would have).
bool StartCryptoWithoutExitCleanup();

}  // namespace cb::platform::io
