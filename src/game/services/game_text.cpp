/*
 * Resolves text keys against one table cached in the run state. Language() answers with the run's
 * override or else the saved preference, and Table() reloads whenever that answer differs from the
 * language of the loaded table, so a switch needs no separate invalidation. Get() and Format()
 * read through Table(), and Choose() ties it together by saving, switching and then refreshing
 * what is on show.
 */
#include "game/services/game_text.h"

#include <algorithm>

#include "engine/assets/text_reader.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/host/host_bridge.h"
#include "engine/store/pref_store.h"
#include "engine/ui/text.h"
#include "game/services/game_content.h"
#include "game/services/run_state.h"

namespace {

struct GameTextState {
  std::string forRun;  // --lang; empty: the saved choice
  eng::TextTable table;
  bool loaded = false;
  std::vector<std::string> missing;  // keys already reported, to report each once
};

GameTextState& state() { return RunState::Current().part<GameTextState>(); }

// The saved choice; nothing stored, or anything else, reads as the default.
std::string savedLanguage() {
  eng::PrefStore* s = RunState::Current().store;
  const std::string stored =
      s ? s->getString(GameText::kPrefKey, GameText::kDefaultLanguage) : GameText::kDefaultLanguage;
  return GameText::IsLanguage(stored) ? stored : GameText::kDefaultLanguage;
}

bool saveLanguage(const std::string& language) {
  eng::PrefStore* s = RunState::Current().store;
  if (!s || !s->setString(GameText::kPrefKey, language)) {
    eng::Log::error("preference \"Language\" could not be saved");
    return false;
  }
  return true;
}

}  // namespace

const std::vector<std::string>& GameText::Languages() {
  static const std::vector<std::string> kLanguages{"zh", "en"};
  return kLanguages;
}

bool GameText::IsLanguage(std::string_view language) {
  const auto& all = Languages();
  // The match is exact: "EN" is not found, so the callers that check a language fall back to the
  // default.
  return std::find(all.begin(), all.end(), language) != all.end();
}

std::string GameText::Language() {
  const GameTextState& s = state();
  return s.forRun.empty() ? savedLanguage() : s.forRun;
}

void GameText::UseForRun(const std::string& language) {
  state().forRun = IsLanguage(language) ? language : kDefaultLanguage;
}

bool GameText::Choose(eng::World& world, const std::string& language) {
  const std::string chosen = IsLanguage(language) ? language : kDefaultLanguage;
  const bool kept = saveLanguage(chosen);
  // Must come before Relabel(): the lookups there ask Language(), which prefers this value. It
  // also replaces an earlier UseForRun() choice.
  state().forRun = chosen;
  Relabel(world);
  if (eng::HostBridge* bridge = eng::HostBridge::find(world)) bridge->useTexts(Table());
  return kept;
}

const eng::TextTable& GameText::Table() {
  GameTextState& s = state();
  const std::string language = Language();
  // With "zh" loaded, a switch to "en" fails this test and reloads into the same object, so a
  // reference kept by a caller shows the new texts.
  if (s.loaded && s.table.language() == language) return s.table;
  // Marked before the load, so a failed one is not repeated on each lookup: the empty table stored
  // below carries the language and passes the test above.
  s.loaded = true;
  // Reports belong to one language, so a key missing in both is logged once for each.
  s.missing.clear();
  const std::filesystem::path& content = GameContent::Assets().contentDir();
  if (content.empty()) {
    // Without a content folder the table is empty and no load error is logged; Get() still reports
    // the keys it misses.
    s.table = eng::TextTable(language, {});
    return s.table;
  }
  auto table = eng::loadTextTable(content / "text", language);
  if (table) {
    s.table = std::move(table).value();
  } else {
    eng::Log::error("texts of \"" + language + "\" not loaded:\n" + table.errorText());
    s.table = eng::TextTable(language, {});
  }
  return s.table;
}

std::string GameText::Get(std::string_view key) {
  const eng::TextTable& table = Table();
  if (!table.has(key)) {
    GameTextState& s = state();
    if (std::find(s.missing.begin(), s.missing.end(), key) == s.missing.end()) {
      s.missing.emplace_back(key);
      eng::Log::error("no text \"" + std::string(key) + "\" in \"" + table.language() + "\"");
    }
  }
  return table.get(key);
}

std::string GameText::Format(std::string_view key,
                             const std::vector<std::pair<std::string, std::string>>& values) {
  Get(key);  // reports a missing key once
  return Table().format(key, values);
}

void GameText::Relabel(eng::World& world) {
  for (const auto& o : world.objects()) {
    if (!o) continue;
    eng::Text* t = o->get<eng::Text>();
    if (!t || t->key.empty()) continue;
    // The values kept on the text let its placeholders be filled again in the new language. Texts
    // without a key were skipped above and keep their wording.
    t->text = t->keyValues.empty() ? Get(t->key) : Format(t->key, t->keyValues);
  }
}
