#pragma once
// The type and status of each stage of the current chapter.
#include <cstdint>
#include <string>
#include <string_view>

enum class LevelType : std::int32_t { Normal = 0, Store = 1, Gem = 2, Boss = 3 };

// future: not reached yet; present: already finished in this chapter; Past: the stage the
// player plays next. The progress strip and the HUD read them with these meanings.
enum class LevelStat : std::int32_t { future = 0, present = 1, Past = 2 };

struct levelStat {
  LevelType type = LevelType::Normal;
  LevelStat Stat = LevelStat::future;
};

// The type a stage's type letter stands for: O, S, G, B in either case; anything else
// (a digit, another letter, no letter at all) is Normal.
LevelType LevelTypeOfLetter(std::string_view letter);
// The last character of a scene name, as a one-character string ("" for "").
std::string LevelLetterOf(const std::string& sceneName);

const char* LevelTypeName(LevelType type);
const char* LevelStatName(LevelStat stat);
