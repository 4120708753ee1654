#pragma once
// The roster text of the preference "RoleData": one entry per hero, each
// "unlocked,dispatched,level|" ("1" means yes; the level 0..9 in decimal).
#include <string>
#include <vector>

namespace roster_text {

struct Entry {
  bool unlocked = false;
  bool dispatched = false;
  int level = 0;
};

constexpr int kTopLevel = 9;

// The text of a fresh device: hero 0 unlocked and selected, hero 1 unlocked, the rest
// locked, every level 0.
std::string Default(int cards);
// The entry hero `j` has on a fresh device.
Entry DefaultEntry(int j);
// Reads one entry per card. A stored text is never trusted blindly: each entry is read
// on its own, a missing, empty or malformed one (not three fields) takes its default, an unreadable
// level reads 0 and a level outside 0..9 is held at the nearer end.
std::vector<Entry> Read(const std::string& text, int cards);
std::string Write(const std::vector<Entry>& entries);

}  // namespace roster_text
