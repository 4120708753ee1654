/*
 * Prefixes each log line with its level, echoes it to stderr when allowed and files it in the ring
 * of the current world, or in the process's ring when there is none. Every public call takes the
 * one mutex first, then picks the ring, so lines, counts and echo settings change under the same
 * lock.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>

#include "engine/core/utf8.h"
#include "engine/core/world.h"

namespace eng {
namespace {

struct LogState {
  std::mutex mutex;     // the host simulator's toast thread may log too
  LogRing processRing;  // lines written while no world is current
  bool echo = true;
  LogLevel echoLevel = LogLevel::Info;
};

// Built on first use, so logging from another file's static initializer finds it ready.
LogState& state() {
  static LogState s;
  return s;
}

LogRing& ring(LogState& s) {
  World* w = World::current();
  return w ? w->logRing() : s.processRing;
}

const char* prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "I ";
    case LogLevel::Warning:
      return "W ";
    case LogLevel::Error:
      return "E ";
  }
  return "? ";
}

}  // namespace

// The echo level filters stderr only: a quieter line is still kept and counted. The mutex isn't
// recursive, so nothing called while it is held may log.
void Log::write(LogLevel level, std::string_view line) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  std::string full = prefix(level);
  // A name from a file or the command line may carry any bytes; the log is read as UTF-8.
  full.append(validUtf8(line));
  if (s.echo && static_cast<int>(level) >= static_cast<int>(s.echoLevel)) {
    std::fprintf(stderr, "%s\n", full.c_str());
  }
  LogRing& r = ring(s);
  r.lines.push_back(std::move(full));
  if (r.lines.size() > LogRing::kKeep) r.lines.pop_front();
  // Counts go on after old lines drop out: 250 infos leave 200 lines and a count of 250.
  r.counts[static_cast<int>(level)]++;
}

std::vector<std::string> Log::recent(std::size_t count) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  const LogRing& r = ring(s);
  std::size_t n = std::min(count, r.lines.size());
  return {r.lines.end() - static_cast<std::ptrdiff_t>(n), r.lines.end()};
}

std::size_t Log::countAt(LogLevel level) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  return ring(s).counts[static_cast<int>(level)];
}

void Log::clear() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  LogRing& r = ring(s);
  r.lines.clear();
  for (auto& c : r.counts) c = 0;
}

void Log::setEcho(bool on) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.echo = on;
}

bool Log::echo() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  return s.echo;
}

void Log::setEchoLevel(LogLevel level) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.echoLevel = level;
}

}  // namespace eng
