/*
 * Checks the text table of each language against the keys the game names, in both directions: a
 * named key that a table lacks, and a table entry that nothing names. Keys are gathered first,
 * from layouts, loading tips, stage files and code, into one map from key to the place that names
 * it. The map keeps the first place given for a key, so the order of gathering decides which one a
 * message quotes. The tables are loaded next and compared with the map. A table that is absent or
 * refused is reported once and left out of the comparison.
 */
#include "app/text_check.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/assets/json_file.h"
#include "engine/assets/text_reader.h"
#include "engine/host/simulated_host.h"
#include "engine/ui/ui_layout.h"
#include "game/combat/weapon_catalog.h"
#include "game/economy/compate_control.h"
#include "game/economy/fail_control.h"
#include "game/economy/lottery_manager.h"
#include "game/economy/propsconfiguration.h"
#include "game/hud/exit_marker.h"
#include "game/levels/level_control.h"
#include "game/meta/game_post_control.h"
#include "game/meta/task_control.h"
#include "game/scenes/loader_control.h"
#include "game/services/game_save_data.h"
#include "game/services/game_text.h"
#include "game/services/guide_texts.h"
#include "game/services/sdk.h"
#include "game/services/ui_factory.h"
#include "game/services/ui_manager.h"

namespace fs = std::filesystem;

// The list is built on the first call and kept for the rest of the run. A key written in code must
// get into it by one of the routes below; otherwise its absence from a table goes unnoticed and
// its entry may be reported as unused.
const std::vector<std::string>& TextKeysInCode() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> out = {// Named where they are used, without a constant of their own.
                                    "Common.OK",
                                    "Toast.Test",
                                    "Popup.Contact",
                                    "Roster.Dispatched",
                                    "Roster.Locked",
                                    "Board.CardNumber",
                                    "Popup.VideoFailed",
                                    UImanager::kNoCoinText,
                                    UImanager::kNoGemText,
                                    UImanager::kNotStoredText,
                                    SDK::kNoVideoText,
                                    LotteryManager::kNoCoinText,
                                    LotteryManager::kVideoFailedText,
                                    CompateControl::kVideoFailedText,
                                    FailControl::kVideoFailedText,
                                    RoleData::kTopLevelText,
                                    RoleData::kLockedText,
                                    ExitMarker::kText,
                                    GameSaveData::kNotKeptText,
                                    GameSaveData::kWriteFailedText};
    // Counts from 0 to kNameCount - 1 and casts each number, which relies on the enumerators being
    // numbered without gaps from 0.
    for (int n = 0; n < Propsconfiguration::kNameCount; ++n) {
      out.push_back(std::string("Prize.") +
                    Propsconfiguration::NameOf(static_cast<Propsconfiguration::Name>(n)));
    }
    // A default-constructed object is made just to read its initial list. It lives through the
    // loop because the range binds straight to its data member; the loops over signType and
    // loadText work the same way.
    for (const std::string& k : TaskControl().BossName) out.push_back(k);
    for (const LevelControl::level& l : LevelControl().signType) {
      out.push_back(l.sign);
      out.push_back(l.name);
    }
    for (const std::string& k : loaderControl().loadText) out.push_back(k);
    for (const auto& [k, text] : eng::SimulatedHost::defaultTexts().entries()) out.push_back(k);
    for (const WeaponEntry& e : WeaponCatalog()) out.push_back(e.name.key);
    // These wordings are listed by hand, so a new one in guide_texts has to be added here too.
    for (const guide_texts::Wording& w :
         {guide_texts::kGoal, guide_texts::kReach, guide_texts::kHeld, guide_texts::kHurtsBoss,
          guide_texts::kBossRule, guide_texts::kBossAhead, guide_texts::kBounty,
          guide_texts::kBoss}) {
      out.push_back(w.key);
    }
    // std::unique drops only neighbouring duplicates, so the sort has to come first.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }();
  return keys;
}

namespace {

// Where each key is named: the first file (or "the code") that names it.
using Uses = std::map<std::string, std::string>;

// False when a layout was refused: its keys are unknown.
bool layoutKeys(const fs::path& uiFolder, Uses& uses) {
  std::error_code ec;
  std::vector<fs::path> files;
  // The error_code forms do not throw, so a folder that cannot be opened is treated like an empty
  // one.
  for (fs::directory_iterator it(uiFolder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    if (it->path().extension() == ".json") files.push_back(it->path());
  }
  // Directory order is unspecified. Sorting makes the first file to name a key the same on each
  // machine: a key in both a.json and b.json is put down to a.json.
  std::sort(files.begin(), files.end());
  bool all = true;
  for (const fs::path& file : files) {
    auto layout = ui_factory::Load(file.stem().string(), uiFolder);
    if (!layout) {
      all = false;  // the layout check reports it
      continue;
    }
    // An element with an empty textKey names no text. emplace leaves an earlier entry for the same
    // key alone.
    eng::forEachUiElement(*layout, [&](const eng::UiElement& e, const std::string&) {
      if (!e.textKey.empty()) uses.emplace(e.textKey, file.string());
    });
  }
  return all;
}

// Each string in the tips array is itself a text key. A file that cannot be read or has another
// shape adds nothing and reports nothing here, and entries that are not strings are passed over.
void tipKeys(const fs::path& contentDir, Uses& uses) {
  const fs::path file = contentDir / "data" / "LoadingTips.json";
  auto doc = eng::loadJsonFile(file);
  if (!doc || !doc->is_object() || !doc->contains("tips") || !(*doc)["tips"].is_array()) return;
  for (const auto& tip : (*doc)["tips"]) {
    if (tip.is_string()) uses.emplace(tip.get<std::string>(), file.string());
  }
}

// The bosses' names their stages give (a Boss object's `name`).
void stageKeys(const fs::path& contentDir, Uses& uses) {
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(contentDir / "scenes", ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    if (it->path().extension() == ".json") files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    auto doc = eng::loadJsonFile(file);
    // The tests run from the outside in, since looking up a key in a JSON value that is not an
    // object throws.
    if (!doc || !doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array())
      continue;  // the stage check reports it
    for (const auto& o : (*doc)["objects"]) {
      if (!o.is_object() || !o.contains("fields") || !o["fields"].is_object()) continue;
      const auto& fields = o["fields"];
      // The object's type is not tested: any string called name among an object's fields is taken
      // as a text key.
      if (fields.contains("name") && fields["name"].is_string()) {
        uses.emplace(fields["name"].get<std::string>(), file.string());
      }
    }
  }
}

}  // namespace

eng::AssetErrors checkTexts(const fs::path& contentDir) {
  eng::AssetErrors errors;
  const fs::path folder = contentDir / "text";
  Uses uses;
  // With a layout refused, a key only it names would read as unused: that is not said.
  const bool allLayouts = layoutKeys(contentDir / "ui", uses);
  tipKeys(contentDir, uses);
  stageKeys(contentDir, uses);
  // Code comes last, so a key that a layout or data file also names is reported with that file,
  // which is easier to find than "the code".
  for (const std::string& k : TextKeysInCode()) uses.emplace(k, "the code");

  std::vector<std::pair<std::string, eng::TextTable>> tables;
  for (const std::string& language : GameText::Languages()) {
    const fs::path file = folder / (language + ".json");
    std::error_code ec;
    // One message stands for the whole missing table, instead of one for each key it would have
    // held.
    if (!fs::exists(file, ec)) {
      errors.push_back({file.string(), "", "file not found (the texts of \"" + language + "\")"});
      continue;
    }
    auto table = eng::loadTextTable(folder, language);
    if (!table) {
      errors.insert(errors.end(), table.errors().begin(), table.errors().end());
      continue;
    }
    tables.emplace_back(file.string(), std::move(table).value());
  }
  // Each table is compared on its own, so a key missing from two languages gives two errors, each
  // with its own file.
  for (const auto& [file, table] : tables) {
    for (const auto& [key, where] : uses) {
      if (!table.has(key)) {
        errors.push_back({file, "/texts/" + key, "missing: the key " + where + " names"});
      }
    }
    for (const auto& [key, text] : table.entries()) {
      // If one layout is refused and it alone names a key, that key is not in uses. allLayouts is
      // then false, and the unused check is dropped for every table, while missing keys are still
      // reported.
      if (allLayouts && !uses.count(key)) {
        errors.push_back({file, "/texts/" + key, "unused: no layout, data asset or code names it"});
      }
    }
  }
  // A stray file would be a language the game never offers.
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string stem = it->path().stem().string();
    // The file name without its extension is taken as the language, as in zh.json. Files with
    // other extensions are ignored.
    if (it->path().extension() == ".json" && !GameText::IsLanguage(stem)) {
      errors.push_back({it->path().string(), "", "not a language the game offers (zh, en)"});
    }
  }
  return errors;
}
