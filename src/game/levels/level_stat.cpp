/*
 * Derives a stage's type from the last character of its scene name and gives printable names for
 * the enums, falling back to Normal and future.
 */
#include "game/levels/level_stat.h"

LevelType LevelTypeOfLetter(std::string_view letter) {
  // A whole scene name counts as Normal here; "Level_03_S" must first go through LevelLetterOf,
  // which yields "S" and so Store.
  if (letter.size() != 1) return LevelType::Normal;
  switch (letter[0]) {
    case 'S':
    case 's':
      return LevelType::Store;
    case 'G':
    case 'g':
      return LevelType::Gem;
    case 'B':
    case 'b':
      return LevelType::Boss;
    default:
      return LevelType::Normal;  // 'O', 'o' and everything else
  }
}

std::string LevelLetterOf(const std::string& sceneName) {
  // For an empty name size() - 1 would wrap around and substr would throw.
  return sceneName.empty() ? std::string() : sceneName.substr(sceneName.size() - 1);
}

const char* LevelTypeName(LevelType type) {
  switch (type) {
    case LevelType::Normal:
      return "Normal";
    case LevelType::Store:
      return "Store";
    case LevelType::Gem:
      return "Gem";
    case LevelType::Boss:
      return "Boss";
  }
  return "Normal";
}

const char* LevelStatName(LevelStat stat) {
  switch (stat) {
    case LevelStat::future:
      return "future";
    case LevelStat::present:
      return "present";
    case LevelStat::Past:
      return "Past";
  }
  return "future";
}
