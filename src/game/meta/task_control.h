#pragma once
// The bounty board, the screen of OnTask: a stack of contract cards and a track with one
// band per contract. The first visit draws five contracts and drops their cards in one
// after another; each later visit stamps the top card, flies it to the lowest open band
// and finishes that band (the first visit after the draw finishes band 1 with the card
// drawn last). The start button leads back to the menu. Nothing is saved: the
// board is drawn anew whenever its track is empty and, so that the screen never strands
// the player, whenever every band is finished.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/ui/image.h"
#include "game/meta/boss.h"

namespace eng {
class Button;
class World;
}  // namespace eng

// One contract card.
class TaskBossInfo : public eng::Component {
 public:
  std::vector<eng::Ref<eng::Image>> images;  // the stamp bars, filled one after the other
  int contract = -1;                         // index of its contract in BossInfo

  // Stamps the card, then flies it to `post` (the band's centre in the coordinates of the
  // stack's parent) while it shrinks away; `fins` runs when the flight starts.
  void finish(glm::vec2 post, std::function<void()> fins);

 protected:
  void onStart() override;
};

class TaskControl : public eng::Component {
 public:
  static constexpr int kContracts = 5;
  static constexpr float kSpawnInterval = 0.7f;
  static constexpr float kDropSeconds = 2.0f;
  static constexpr float kStampSeconds = 0.5f;
  static constexpr float kFlightSeconds = 1.0f;
  static constexpr const char* kNoBoardLog = "请输入目前场景Boss数量";

  // The contracts of the current board in the order drawn (the run state's, one list per
  // game).
  static std::vector<Boss>& BossInfo();
  struct Shared {
    std::vector<Boss> BossInfo;
  };

  eng::Ref<eng::Object> TaskSign;  // the track: end marker, one band per contract, end marker
  eng::Ref<eng::Object> Task;      // the card stack; its last child is on top
  eng::Ref<eng::Object> Btn_Start;
  // The text keys of the boss names a contract draws from.
  std::vector<std::string> BossName{"Boss.0", "Boss.1", "Boss.2", "Boss.3", "Boss.4", "Boss.5"};
  glm::vec4 FinshBand{0.95f, 0.7f, 0.15f, 1.0f};  // a finished band's colour
  glm::vec4 OpenBand{0.3f, 0.32f, 0.38f, 1.0f};

  // The DelTask handler: runs on each entry into OnTask.
  void TaskStat();
  // Draws a board of n contracts.
  eng::Sequence StartBoss(int n);
  // Marks band i (child index in TaskSign) as finished.
  void FinishSign(int i);

  // For the dump: whether band of contract c is finished.
  bool contractDone(int c) const;
  bool startShown() const;
  // For the dump: the cards in the stack, and the fill (0..1) of the top one's stamp bars.
  int cardsInStack() const;
  std::vector<float> topStamps() const;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  void drawBoard();
  void showStart();
  eng::Object& makeBand(bool end);
  eng::Object& makeCard(const Boss& boss, int contract);
  std::vector<eng::Ref<eng::Object>> bands_;  // TaskSign's children in order
  std::vector<bool> bandDone_;
  int landed_ = 0;  // the landing counter k
};

// Builds the board on the screen object `screen` (a 1080x1920 rectangle).
TaskControl& BuildTaskScreen(eng::World& world, eng::Object& screen);
