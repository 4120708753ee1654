#pragma once
// ENG_ASSERT(condition, message): an invariant, something that holds unless the code
// is wrong. Bad input is not an invariant: content, scripts and saved data are
// checked where they are read, with a clear error, and never asserted.
//
//   if (!ENG_ASSERT(proxy, "a body in the world has a broadphase proxy")) return;
//
// A failed assert writes "assert failed: <message> (<condition>) at <file>:<line>"
// to the engine log at error level, then, by the process's mode:
//   Abort  prints the line to stderr and stops the process (std::abort), so the
//          bug is found where it happens.
//          The mode of builds without NDEBUG and of every test executable.
//   Log    carries on: the expression yields false and the caller skips the work,
//          as "log and skip" asks of a player's game. The mode of release builds.
// The expression has the value of the condition, and `message` (anything that
// converts to std::string_view) is evaluated only when the condition fails.
//
// Tests get Abort at run time, not by a compile definition, because they link the
// same libraries as the game: every test executable links
// tests/support/abort_on_assert.cpp, which sets the mode before main. A test of the
// release path holds a ScopedAssertMode(AssertMode::Log) for its own scope.
//
// To route invariants elsewhere (a crash reporter, a debugger break), define
// ENG_ASSERT before this header is included; it must still evaluate to a bool.
#include <string_view>

namespace eng {

enum class AssertMode { Abort, Log };

// What a failed ENG_ASSERT does in this process (process-wide, not per World:
// it is how the build runs, not state of a game).
void setAssertMode(AssertMode mode);
AssertMode assertMode();

// Sets a mode for the life of the object and puts the previous one back.
class ScopedAssertMode {
 public:
  explicit ScopedAssertMode(AssertMode mode) : previous_(assertMode()) { setAssertMode(mode); }
  ~ScopedAssertMode() { setAssertMode(previous_); }
  ScopedAssertMode(const ScopedAssertMode&) = delete;
  ScopedAssertMode& operator=(const ScopedAssertMode&) = delete;

 private:
  AssertMode previous_;
};

// Reports a failed invariant; returns false in Log mode, does not return in Abort.
bool assertFailed(const char* condition, std::string_view message, const char* file, int line);

}  // namespace eng

#ifndef ENG_ASSERT
#define ENG_ASSERT(condition, message) \
  (static_cast<bool>(condition) ? true \
                                : ::eng::assertFailed(#condition, (message), __FILE__, __LINE__))
#endif
