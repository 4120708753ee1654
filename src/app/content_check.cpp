#include "app/content_check.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/content_path.h"
#include "app/text_check.h"
#include "engine/assets/data_assets.h"
#include "engine/assets/json_file.h"
#include "engine/assets/stage_loader.h"
#include "engine/core/log.h"
#include "engine/core/utf8.h"
#include "engine/core/world.h"
#include "engine/skeleton/skeleton_json.h"
#include "game/combat/projectiles.h"
#include "game/combat/weapon_kinds.h"
#include "game/combat/weapon_type.h"
#include "game/economy/chest_art.h"
#include "game/economy/compate_screen.h"
#include "game/economy/propsconfiguration.h"
#include "game/levels/level_scene_names.h"
#include "game/levels/stage_content.h"
#include "game/scenes/boot_loading_tips.h"
#include "game/scenes/screen_layouts.h"
#include "game/services/audio_manager.h"
#include "game/services/run_state.h"
#include "game/services/ui_factory.h"

namespace fs = std::filesystem;

namespace {

// Data assets the game reads by name, with the check that loads each one as the game
// does. A data file not listed here is still parsed.
struct DataCheck {
  const char* name;
  std::function<eng::AssetErrors()> check;
  bool required;  // the game cannot run without it
};

const std::vector<DataCheck>& dataChecks() {
  static const std::vector<DataCheck> checks = {
      {SoundAsset::kResourceName, [] { return SoundAsset::Check(); }, true},
      {LevelSceneNamesAsset::kResourceName, [] { return LevelSceneNamesAsset::Check(); }, true},
      {LoadingTipsAsset::kResourceName, [] { return LoadingTipsAsset::Check(); }, false},
      {PropsconfigurationAsset::kResourceName, [] { return PropsconfigurationAsset::Check(); },
       true},
  };
  return checks;
}

void addOnce(eng::AssetErrors& to, const eng::AssetError& e) {
  if (std::find(to.begin(), to.end(), e) == to.end()) to.push_back(e);
}

// Why the game could not read `file` whole, or "" when it is a readable regular file. A
// folder or a device where a file belongs is a fault: the game would refuse it at load.
std::string unreadable(const fs::path& file) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (status.type() == fs::file_type::not_found) return "file not found";
  if (ec) return "cannot be read: " + ec.message();
  if (status.type() == fs::file_type::directory) return "is a folder, not a file";
  if (status.type() != fs::file_type::regular) return "not a regular file";
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot be opened for reading";
  return "";
}

// The .json files of `folder`, sorted; a .json entry that is not a readable regular file
// goes to `faults` instead.
std::vector<fs::path> jsonFiles(const fs::path& folder, eng::AssetErrors& faults) {
  std::vector<fs::path> out;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return out;
  std::vector<fs::path> bad;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (it->path().extension() != ".json") continue;
    (unreadable(it->path()).empty() ? out : bad).push_back(it->path());
  }
  std::sort(out.begin(), out.end());
  std::sort(bad.begin(), bad.end());
  for (const fs::path& b : bad) addOnce(faults, {b.string(), "", unreadable(b)});
  return out;
}

// A file the game needs: a fault unless it is a readable regular file.
void requireFile(const fs::path& file, eng::AssetErrors& faults) {
  if (std::string why = unreadable(file); !why.empty()) addOnce(faults, {file.string(), "", why});
}

void append(eng::AssetErrors& to, const eng::AssetErrors& from) {
  to.insert(to.end(), from.begin(), from.end());
}

// The faults of each data asset the game reads by name, through the asset's own check
// (which reads the run's content: set it first).
eng::AssetErrors knownDataAssetFaults(const eng::DataAssets& assets) {
  eng::AssetErrors errors;
  for (const DataCheck& c : dataChecks()) {
    const fs::path file = assets.pathOf(c.name);
    if (std::string why = unreadable(file); !why.empty()) {
      // An optional asset may be absent; one that is there must be readable.
      if (c.required || why != "file not found") errors.push_back({file.string(), "", why});
      continue;
    }
    append(errors, c.check());
  }
  return errors;
}

}  // namespace

namespace {

// The checks read content through a run state as the game does: a run of their own, in a
// world of its own, whatever else the process holds.
struct CheckRun {
  eng::DataAssets assets;
  RunState run;
  eng::World world;
  eng::World::CurrentScope current{&world};

  explicit CheckRun(const fs::path& contentDir) : assets(contentDir) {
    run.attach(world);
    run.assets = &assets;
    StageContent::Open(contentDir);
  }
};

}  // namespace

eng::AssetErrors checkDataAssets(const fs::path& contentDir) {
  CheckRun check(contentDir);
  return knownDataAssetFaults(check.assets);
}

eng::AssetErrors checkStage(const fs::path& contentDir, const std::string& name) {
  CheckRun check(contentDir);
  auto prepared = StageContent::Loader()->prepare(name);
  if (prepared) return {};
  return prepared.errors();
}

ContentReport checkContent(const fs::path& contentDir) {
  ContentReport report;
  // The checks read content through a run state as the game does: a run of their own,
  // in a world of its own, whatever else the process holds.
  eng::DataAssets assets(contentDir);
  RunState run;
  eng::World world;
  run.attach(world);
  const eng::World::CurrentScope current(&world);
  run.assets = &assets;
  StageContent::Open(contentDir);
  eng::StageLoader& stages = *StageContent::Loader();

  // Data assets: every known one through its own check, every other file parsed.
  append(report.errors, knownDataAssetFaults(assets));
  for (const fs::path& file : jsonFiles(contentDir / "data", report.errors)) {
    ++report.dataAssets;
    const std::string stem = file.stem().string();
    const bool known = std::any_of(dataChecks().begin(), dataChecks().end(),
                                   [&](const DataCheck& c) { return stem == c.name; });
    if (known) continue;
    if (!eng::DataAssets::isValidName(stem)) {
      report.errors.push_back({file.string(), "", "not a valid data asset name"});
      continue;
    }
    if (auto doc = eng::loadJsonFile(file); !doc) append(report.errors, doc.errors());
  }

  // Templates, each on its own (a template no stage uses yet is checked too).
  for (const fs::path& file : jsonFiles(contentDir / "templates", report.errors)) {
    ++report.templates;
    const std::string stem = file.stem().string();
    if (!eng::DataAssets::isValidName(stem)) {
      report.errors.push_back({file.string(), "", "not a valid template name"});
      continue;
    }
    append(report.errors, stages.templates().check(stem));
  }

  // Projectiles the ranged weapons fire: their templates must exist and be projectiles,
  // or the first shot would find nothing to fire.
  for (int t = 1; t <= kWeaponTypeCount; ++t) {
    const std::string name = ProjectileTemplateOf(t);
    if (name.empty()) continue;
    if (std::string why = Projectiles::Check(name); !why.empty()) {
      report.errors.push_back({stages.templates().pathOf(name).string(), "",
                               std::string("projectile of ") +
                                   WeaponTypeName(static_cast<WeaponType>(t)) + ": " + why});
    }
  }

  // Stages: every stage file, read, given its navigation mesh and checked by the rules,
  // exactly as a load does. A template fault already reported above is not repeated.
  for (const fs::path& file : jsonFiles(contentDir / "scenes", report.errors)) {
    ++report.stages;
    const std::string stem = file.stem().string();
    if (!stages.knows(stem)) {
      report.errors.push_back({file.string(), "", "not a valid stage name"});
      continue;
    }
    auto prepared = stages.prepare(stem);
    if (prepared) continue;
    for (const eng::AssetError& e : prepared.errors()) {
      if (std::find(report.errors.begin(), report.errors.end(), e) == report.errors.end()) {
        report.errors.push_back(e);
      }
    }
  }

  // Skeletons: the chest's (which the chest screen needs whole, with its skins and
  // animations), and any other drawn from the game's painted pictures.
  requireFile(compate_screen::SkeletonPath(contentDir), report.errors);
  for (const fs::path& file : jsonFiles(contentDir / "skeletons", report.errors)) {
    ++report.skeletons;
    if (!eng::DataAssets::isValidName(file.stem().string())) {
      report.errors.push_back({file.string(), "", "not a valid skeleton name"});
      continue;
    }
    if (file == compate_screen::SkeletonPath(contentDir)) {
      if (auto chest = compate_screen::LoadSkeleton(contentDir); !chest)
        append(report.errors, chest.errors());
      continue;
    }
    auto other = eng::loadSkeletonFile(
        file, [](std::string_view image) { return chest_art::IsImage(image); });
    if (!other) append(report.errors, other.errors());
  }

  // Layouts: every file read as the factory reads it; the ones the scenes build must be
  // there and hold every element their wiring finds.
  const fs::path uiFolder = contentDir / "ui";
  for (const fs::path& file : jsonFiles(uiFolder, report.errors)) {
    ++report.layouts;
    const std::string stem = file.stem().string();
    if (!eng::DataAssets::isValidName(stem)) {
      report.errors.push_back({file.string(), "", "not a valid layout name"});
      continue;
    }
    auto layout = ui_factory::Load(stem, uiFolder);
    if (!layout) {
      append(report.errors, layout.errors());
      continue;
    }
    for (const LayoutInUse& use : LayoutsInUse()) {
      if (stem == use.name) append(report.errors, CheckLayoutParts(use, *layout, file.string()));
    }
  }
  for (const LayoutInUse& use : LayoutsInUse()) {
    requireFile(uiFolder / (std::string(use.name) + ".json"), report.errors);
  }

  // Texts: every language holds every key named anywhere, and only those.
  append(report.errors, checkTexts(contentDir));

  return report;
}

int runContentCheck(const AppOptions& options, std::ostream& out, std::ostream& err) {
  const fs::path dir =
      options.contentDir.empty() ? fs::path(defaultContentDir()) : fs::path(options.contentDir);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    err << "quietus: content folder \"" << eng::validUtf8(dir.string()) << "\" does not exist\n";
    return 1;
  }
  eng::Log::setEchoLevel(eng::LogLevel::Error);
  const ContentReport report = checkContent(dir);
  for (const eng::AssetError& e : report.errors) err << eng::validUtf8(e.text()) << "\n";
  out << "checked " << report.dataAssets << " data assets, " << report.templates << " templates, "
      << report.stages << " stages, " << report.skeletons << " skeletons, " << report.layouts
      << " layouts in " << eng::validUtf8(dir.string()) << ": "
      << (report.ok() ? "no faults" : std::to_string(report.errors.size()) + " faults") << "\n";
  return report.ok() ? 0 : 1;
}
