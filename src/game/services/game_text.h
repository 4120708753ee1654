#pragma once
// GameText: the player-facing texts of the run's language, by key. Every text the game
// shows or speaks of lives in content/text/<language>.json; code and layouts name it
// by key (content/README.md lists the format and how to add one).
//
// The run's language is the one given for this run (--lang), else the saved preference
// `Language` ("zh" or "en"; anything else reads as "zh"). Choosing one in the settings
// stores it and re-reads every keyed text on show at once.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/text_table.h"

namespace eng {
class World;
}

class GameText {
 public:
  static constexpr const char* kDefaultLanguage = "zh";
  // The preference that keeps the player's choice (read and written here only, so the
  // store's gateway, GameSaveData, can tell its own troubles in the player's words).
  static constexpr const char* kPrefKey = "Language";
  // The languages the game has texts for, the default first.
  static const std::vector<std::string>& Languages();
  static bool IsLanguage(std::string_view language);

  // The language of this run.
  static std::string Language();
  // Uses `language` for this run without storing it (--lang).
  static void UseForRun(const std::string& language);
  // The player's choice: stored, used from now on, and every keyed text of `world`
  // re-read. Returns whether the store kept it (the run switches either way).
  static bool Choose(eng::World& world, const std::string& language);

  // The text of `key` in the run's language (the key itself, and one error line, when
  // the content lacks it: --check-content refuses such content).
  static std::string Get(std::string_view key);
  // Get(key) with its "{name}" placeholders filled.
  static std::string Format(std::string_view key,
                            const std::vector<std::pair<std::string, std::string>>& values);
  // The table of the run's language, loaded from the content folder on the first ask.
  static const eng::TextTable& Table();

  // Re-reads every keyed text (eng::Text::key) of `world` in the run's language.
  static void Relabel(eng::World& world);
};
