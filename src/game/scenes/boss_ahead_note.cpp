/*
 * Build hangs a hidden panel under the lottery's object and keeps a handle to it. From then on
 * each late update polls the reels' prizes and the remaining levels, and switches the panel to
 * match. Nothing has to announce a new draw or a level change, but the component must share its
 * object with the LotteryManager, which it looks up there.
 */
#include "game/scenes/boss_ahead_note.h"

#include "engine/core/presentation.h"
#include "engine/core/world.h"
#include "engine/ui/landscape_placement.h"
#include "engine/ui/text.h"
#include "game/economy/lottery_manager.h"
#include "game/levels/map_creat_manager.h"
#include "game/services/game_save_data.h"
#include "game/services/guide_texts.h"
#include "game/services/ui_shapes.h"

namespace {

// The prizes that equip a ranged weapon, which cannot hurt a boss.
bool rangedPrize(int prize) {
  using N = Propsconfiguration::Name;
  const auto n = static_cast<N>(prize);
  return n == N::Darts || n == N::FlyingKnives || n == N::PinNeedles || n == N::Crossbows;
}

bool bossAhead() {
  if (!MapCreatManager::HasInstant()) return false;
  const auto& levels = MapCreatManager::Instant().levels;
  // A negative level is raised to 0 before the cast, as -1 would become a huge index and skip the
  // whole list. The scan includes the saved level itself: at level 3 of 5 it looks at indices 3
  // and 4.
  for (std::size_t k = static_cast<std::size_t>(std::max(GameSaveData::Level(), 0));
       k < levels.size(); ++k) {
    if (levels[k].type == LevelType::Boss) return true;
  }
  return false;
}

}  // namespace

BossAheadNote& BossAheadNote::Build(eng::World& w, eng::Object& lotter) {
  BossAheadNote& note = lotter.add<BossAheadNote>();
  eng::Object& panel = ui_shapes::Panel(w, lotter, "BossAheadNote", {540, 1150}, {980, 96},
                                        {0.35f, 0.08f, 0.06f, 0.85f}, 30);
  panel.add<eng::PresentationOnly>();
  // In a landscape window, under the lottery's title (which hangs from the top there).
  eng::Placement wide;
  wide.parts = eng::Placement::kAnchors | eng::Placement::kPosition;
  wide.anchorMin = wide.anchorMax = {0.5f, 1.0f};
  wide.anchoredPosition = {0.0f, -215.0f};
  panel.add<eng::LandscapePlacement>(wide);
  ui_shapes::Label(w, panel, "Text", guide_texts::Say(guide_texts::kBossAhead), {490, 48},
                   {960, 90}, 46, {1.0f, 0.88f, 0.5f, 1.0f});
  panel.setActive(false);
  note.note_ = &panel;
  return note;
}

bool BossAheadNote::Showing() const {
  const eng::Object* n = note_.get();
  return n && n->activeInHierarchy();
}

void BossAheadNote::onLateUpdate() {
  eng::Object* n = note_.get();
  const LotteryManager* lottery = object().get<LotteryManager>();
  if (!n || !lottery) return;
  bool ranged = false;
  for (int k = 0; k < LotteryManager::kReels; ++k)
    ranged = ranged || rangedPrize(lottery->prizeOf(k));
  // The level list is scanned only once some reel offers a ranged prize.
  const bool show = ranged && bossAhead();
  if (n->activeSelf() != show) n->setActive(show);
}
