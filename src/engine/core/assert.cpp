#include "engine/core/assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace eng {

namespace {

#ifdef NDEBUG
constexpr AssertMode kBuildMode = AssertMode::Log;
#else
constexpr AssertMode kBuildMode = AssertMode::Abort;
#endif

// The one process-wide switch: set before main by test executables, read on failure.
std::atomic<AssertMode> g_mode{kBuildMode};

}  // namespace

void setAssertMode(AssertMode mode) { g_mode.store(mode); }

AssertMode assertMode() { return g_mode.load(); }

bool assertFailed(const char* condition, std::string_view message, const char* file, int line) {
  std::string text = "assert failed: ";
  text += message;
  text += " (";
  text += condition;
  text += ") at ";
  text += file;
  text += ":";
  text += std::to_string(line);
  Log::error(text);
  if (assertMode() == AssertMode::Log) return false;
  // The log may not echo (tests turn it off): the reason must reach stderr anyway.
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace eng
