/*
 * Reads the chapter list and checks it in the same pass. Faults are recorded on the reader at the
 * item or field they concern, and reading goes on, so one load can report several. Each item is
 * checked by itself first; the checks across chapters follow once chapterAt is filled. Check runs
 * the same load and keeps only the errors.
 */
#include "game/levels/level_scene_names.h"

#include <map>

#include "engine/assets/data_assets.h"
#include "engine/assets/json_reader.h"
#include "game/levels/stage_content.h"
#include "game/services/game_content.h"

eng::AssetResult<LevelSceneNamesAsset> LevelSceneNamesAsset::Load() {
  eng::DataAssets& assets = GameContent::Assets();
  return assets.read(kResourceName, [](eng::JsonReader& r) {
    LevelSceneNamesAsset asset;
    std::map<int, int> chapterAt;  // chapter number -> item index
    const std::size_t count = r.array("LevelItems", [&](eng::JsonReader& item) {
      LevelSceneItem chapter;
      chapter.Level = item.requireInt("Level", 0, kMaxChapters - 1);
      // Tested apart from requireInt, so that whatever it returns for a missing or non-integer
      // field is not entered as a chapter number and blamed as a duplicate below.
      const bool levelOk = item.has("Level") && item.value().at("Level").is_number_integer();
      // Taken before the push at the end of the item, so it is this item's own position in the
      // list.
      const int index = static_cast<int>(asset.LevelItems.size());
      const std::size_t scenes = item.array("Scenes", [&](eng::JsonReader& scene) {
        const std::string name = scene.asString();
        // An entry that is not a string is left out here, before its name could also be reported
        // as an unknown stage.
        if (!scene.value().is_string()) return;
        if (!StageContent::Knows(name)) {
          scene.fail("\"" + name + "\" is not a stage file in content/scenes/");
        }
        chapter.Scenes.push_back(name);
      });
      // The size limits apply only to a real array; a missing or mistyped field should not be
      // called empty as well.
      if (item.has("Scenes") && item.value().at("Scenes").is_array()) {
        if (scenes == 0) item.failField("Scenes", "a chapter needs at least one scene");
        if (scenes > static_cast<std::size_t>(kMaxScenes)) {
          item.failField("Scenes",
                         "a chapter holds at most " + std::to_string(kMaxScenes) + " scenes");
        }
      }
      item.rejectUnknownFields();
      if (levelOk && chapter.Level >= 0) {
        // emplace keeps the first entry. If items 0 and 1 both say chapter 0, item 1 is told that
        // chapter 0 is already item 0.
        auto [it, fresh] = chapterAt.emplace(chapter.Level, index);
        if (!fresh) {
          item.failField("Level", "chapter " + std::to_string(chapter.Level) + " is already item " +
                                      std::to_string(it->second));
        }
      }
      asset.LevelItems.push_back(std::move(chapter));
    });
    if (r.has("LevelItems") && r.value().at("LevelItems").is_array()) {
      if (count == 0) r.failField("LevelItems", "the list needs at least one chapter");
      if (count > static_cast<std::size_t>(kMaxChapters)) {
        r.failField("LevelItems",
                    "the list holds at most " + std::to_string(kMaxChapters) + " chapters");
      }
      // Chapters are numbered 0 to count - 1, each once: a gap would strand the player.
      for (int n = 0; n < static_cast<int>(count) && r.ok(); ++n) {
        if (!chapterAt.count(n)) {
          r.failField("LevelItems", "chapter " + std::to_string(n) +
                                        " is missing (chapters run from 0 to " +
                                        std::to_string(count - 1) + ")");
        }
      }
    }
    // Checked even when no chapter lists the store scene.
    if (!StageContent::Knows(kStoreScene)) {
      r.fail(std::string("the store scene \"") + kStoreScene +
             "\" is not a stage file in content/scenes/");
    }
    r.rejectUnknownFields();
    return asset;
  });
}

eng::AssetErrors LevelSceneNamesAsset::Check() {
  auto list = Load();
  return list ? eng::AssetErrors{} : list.errors();
}
