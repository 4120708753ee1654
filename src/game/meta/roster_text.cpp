/*
 * Converts the roster between its stored text and a list of entries. Read cuts the text at '|'
 * into heroes and each hero at ',' into fields, replacing unusable pieces with that hero's
 * default, while Write produces the same format again. Read returns one entry per card whatever
 * the text holds, so pieces beyond the last card are lost at the next Write.
 */
#include "game/meta/roster_text.h"

#include <algorithm>
#include <charconv>

namespace roster_text {
namespace {

// Keeps empty pieces: "a|b|" gives "a", "b" and "", and an empty text gives one empty piece. Read
// therefore tests for empty pieces.
std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::string::size_type from = 0;
  while (true) {
    const auto at = text.find(sep, from);
    if (at == std::string::npos) {
      out.push_back(text.substr(from));
      return out;
    }
    out.push_back(text.substr(from, at - from));
    from = at + 1;
  }
}

int readLevel(const std::string& field) {
  int value = 0;
  const char* end = field.data() + field.size();
  const auto [ptr, ec] = std::from_chars(field.data(), end, value);
  // The whole field must be a number: "7" reads 7, "12" is held at 9, "7x" reads 0. A number too
  // big for int also reads 0, since from_chars reports an error.
  if (field.empty() || ec != std::errc() || ptr != end) return 0;
  return std::clamp(value, 0, kTopLevel);
}

}  // namespace

Entry DefaultEntry(int j) { return {j <= 1, j == 0, 0}; }

std::string Default(int cards) {
  std::vector<Entry> entries;
  for (int j = 0; j < cards; ++j) entries.push_back(DefaultEntry(j));
  return Write(entries);
}

std::vector<Entry> Read(const std::string& text, int cards) {
  const std::vector<std::string> pieces = split(text, '|');
  std::vector<Entry> out;
  for (int j = 0; j < cards; ++j) {
    const std::size_t i = static_cast<std::size_t>(j);
    if (i >= pieces.size() || pieces[i].empty()) {
      out.push_back(DefaultEntry(j));
      continue;
    }
    const std::vector<std::string> f = split(pieces[i], ',');
    if (f.size() != 3) {
      out.push_back(DefaultEntry(j));  // not an entry at all
      continue;
    }
    Entry e;
    e.unlocked = f[0] == "1";
    e.dispatched = f[1] == "1";
    e.level = readLevel(f[2]);
    out.push_back(e);
  }
  return out;
}

std::string Write(const std::vector<Entry>& entries) {
  std::string out;
  for (const Entry& e : entries) {
    out += e.unlocked ? "1," : "0,";
    out += e.dispatched ? "1," : "0,";
    // The '|' closes each entry, the last one too, so two fresh heroes read "1,1,0|1,0,0|".
    out += std::to_string(e.level) + "|";
  }
  return out;
}

}  // namespace roster_text
