#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>

#include "engine/core/utf8.h"

namespace eng {
namespace {

constexpr std::size_t kKeep = 200;

struct LogState {
  std::mutex mutex;  // the host simulator's toast thread may log too
  std::deque<std::string> lines;
  std::size_t counts[3] = {0, 0, 0};
  bool echo = true;
  LogLevel echoLevel = LogLevel::Info;
};

LogState& state() {
  static LogState s;
  return s;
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

void Log::write(LogLevel level, std::string_view line) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  std::string full = prefix(level);
  // A name from a file or the command line may carry any bytes; the log is read as UTF-8.
  full.append(validUtf8(line));
  if (s.echo && static_cast<int>(level) >= static_cast<int>(s.echoLevel)) {
    std::fprintf(stderr, "%s\n", full.c_str());
  }
  s.lines.push_back(std::move(full));
  if (s.lines.size() > kKeep) s.lines.pop_front();
  s.counts[static_cast<int>(level)]++;
}

std::vector<std::string> Log::recent(std::size_t count) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  std::size_t n = std::min(count, s.lines.size());
  return {s.lines.end() - static_cast<std::ptrdiff_t>(n), s.lines.end()};
}

std::size_t Log::countAt(LogLevel level) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  return s.counts[static_cast<int>(level)];
}

void Log::clear() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.lines.clear();
  for (auto& c : s.counts) c = 0;
}

void Log::setEcho(bool on) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.echo = on;
}

void Log::setEchoLevel(LogLevel level) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.echoLevel = level;
}

}  // namespace eng
