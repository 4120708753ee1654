#pragma once
// The engine log: one line per call, echoed to stderr and kept in a short ring
// so the headless state dump can show the last lines.
//
// Each World keeps its own ring, and the lines go to the ring of the current world
// (World::makeCurrent), so two games in one process keep their logs apart; lines
// written while no world is current go to the process's own ring. recent(), countAt()
// and clear() act on that same ring.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

// The last lines and the per-level counts of one world (or of the process).
struct LogRing {
  static constexpr std::size_t kKeep = 200;
  std::deque<std::string> lines;  // oldest first, at most kKeep
  std::size_t counts[3] = {0, 0, 0};
};

class Log {
 public:
  static void write(LogLevel level, std::string_view line);
  static void info(std::string_view line) { write(LogLevel::Info, line); }
  static void warning(std::string_view line) { write(LogLevel::Warning, line); }
  static void error(std::string_view line) { write(LogLevel::Error, line); }

  // Last `count` lines, oldest first, each prefixed with its level ("I ", "W ", "E ").
  static std::vector<std::string> recent(std::size_t count);
  // Number of lines written at `level` since the last clear (tests use it).
  static std::size_t countAt(LogLevel level);
  static void clear();
  // Echo to stderr (on by default; the headless runner keeps it on, tests turn it off).
  static void setEcho(bool on);
  static bool echo();
  // Lowest level that is echoed (info by default).
  static void setEchoLevel(LogLevel level);
};

}  // namespace eng
