// A division by zero traps in wasm instead of raising SIGFPE, and a trap cannot be caught: the
// web build checks every integer division (-fsanitize=integer-divide-by-zero, minimal runtime,
// not recoverable) and this handler raises the signal, which the machine turns into the
// program's run-time error 200, as natively.
#include <csignal>
#include <cstdlib>

extern "C" [[noreturn]] void __ubsan_handle_divrem_overflow_minimal_abort() {
  std::raise(SIGFPE);
  std::abort();  // no machine is running to take it
}
