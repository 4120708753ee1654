/*
 * Counts recent log lines by substring or exact text, asking eng::Log::recent afresh on each call.
 */
#include "support/log_lines.h"

#include "engine/core/log.h"

std::size_t LogCount(std::string_view part, std::size_t depth, std::string_view also) {
  std::size_t n = 0;
  for (const std::string& line : eng::Log::recent(depth)) {
    n += line.find(part) != std::string::npos && line.find(also) != std::string::npos;
  }
  return n;
}

bool LogMentions(std::string_view part, std::size_t depth, std::string_view also) {
  return LogCount(part, depth, also) > 0;
}

std::size_t LoggedLines(std::string_view line, std::size_t depth) {
  std::size_t n = 0;
  for (const std::string& l : eng::Log::recent(depth)) {
    n += l.size() == line.size() + 2 && l.compare(2, std::string::npos, line) == 0;
  }
  return n;
}
