#pragma once
// The progress strip: one sign per stage of the chapter, its letter telling the stage's
// type, the word under it saying it in full, and its colour the status (green: the
// stage to play, yellow: finished, white: to come). Rebuilt at every menu entry; on the failure
// screen it replays the loss of the chapter's progress, over and over.
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/ui/ui_layout.h"
#include "game/levels/level_stat.h"

class LevelControl : public eng::Component {
 public:
  struct level {
    LevelType Type;
    std::string sign;  // the text key of the letter drawn on the sign of a stage of this type
    std::string name;  // the text key of the type's name, written under the sign
  };
  std::vector<level> signType = {{LevelType::Normal, "Strip.Normal", "Strip.NormalName"},
                                 {LevelType::Store, "Strip.Store", "Strip.StoreName"},
                                 {LevelType::Gem, "Strip.Gem", "Strip.GemName"},
                                 {LevelType::Boss, "Strip.Boss", "Strip.BossName"}};
  eng::Ref<eng::Object> contect;  // the signs, in stage order
  std::vector<levelStat> levels;
  glm::vec4 Green{0.13333334f, 0.827451f, 0.101960786f, 1.0f};
  glm::vec4 Yellow{1.0f, 0.87058824f, 0.0f, 1.0f};
  glm::vec4 White{1.0f, 1.0f, 1.0f, 1.0f};
  std::optional<eng::UiElement> signLayout;  // one sign, placed and coloured per stage

  void CreatSign();
  void High();
  glm::vec4 ColorOf(LevelStat stat) const;
  // The colour sign `i` shows now (for tests and dumps).
  glm::vec4 SignColor(std::size_t i) const;

 protected:
  void onEnable() override;
  void onDisable() override;
  void onUpdate() override;

 private:
  eng::Sequence failLoop();
  eng::Object* signAt(std::size_t i) const;
};

// Puts the LevelControl on the strip built from content/ui/LevelStrip.json; its signs are
// made from content/ui/Sign.json. Null, with the fault logged, when that file is refused.
LevelControl* AddLevelControl(eng::Object& strip);
