#pragma once
// The game screen of the main scene: on entry it counts the stage's guards and starts
// play; during play it shows the remaining guards (or the all-clear), the idle hint
// and, on boss stages, the boss's health.
//
// The weapon lottery gate lives here too: the lottery is due after every map reset, at
// the first stage of every chapter and on every store stage; an entry into the game
// screen with the lottery due shows it (growing from 0.2 s on) instead of starting play.
// The lottery's own draw starts on LotteryOpened and hands back on LotteryClosed (the
// run's event channel).
#include <functional>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/services/game_instant.h"

class EnemyControl;

class GameUiControl : public GameInstant<GameUiControl> {
 public:
  static constexpr float kIdleHintSeconds = 10.0f;

  static constexpr float kLotterDelay = 0.2f;  // seconds before the lottery grows and draws
  static constexpr float kLotterGrowSeconds = 1.0f;

  eng::Ref<eng::Object> Lotter;       // the weapon lottery screen
  eng::Ref<eng::Object> indication;   // the idle hint
  eng::Ref<eng::Object> haemal;       // the player's health bar
  eng::Ref<eng::Object> Joystick;     // the virtual joystick "Operating"; the exit lift hides it
  eng::Ref<eng::Text> TaskNum;        // remaining guards
  eng::Ref<eng::Object> enemyCont;    // "Enemys": the stage's guards are its children
  float idleTime = kIdleHintSeconds;  // seconds since the joystick was last held
  eng::Ref<eng::Object> over;         // the all-clear
  bool isLotter = false;              // the lottery is due at the next entry (lottery gate)
  int E_coun = -1;  // guards still alive; -1 before the first entry and until its stage is in place
  eng::Ref<eng::Object> Health;    // the boss health bar
  eng::Ref<eng::Image> RedHealth;  // its fill (0..1)
  eng::Ref<eng::Image> face;
  eng::Ref<eng::Text> bossTitle;  // over the bar: the boss's name, else a plain "boss"
  // The screen's own wallet, drawn clear while the lottery shows: the lottery brings one
  // at the same place that grows in with it, and two would overlap meanwhile.
  eng::Ref<eng::CanvasGroup> wallet;

  // Entry into the game screen (DelGame): counts the guards (once the stage is in place,
  // if it is still loading), hides the play controls and starts play.
  void Game();
  // Starts play: the play framing, the controls shown, GStat OnGame (no screen switch).
  void colose();
  // The lottery was left (LotteryClosed: a purchase or the skip): play, or on a store stage the
  // stage's end behind the wipe.
  void EneveColose();
  // Menu entry (DelMenu): the lottery is due at a chapter's first stage and a store stage.
  void LotterDue();
  // Map reset (Maprect): the count is unknown again until the next entry, and the
  // lottery is due.
  void Rect();
  // The guard-death step: one guard fewer (never fewer than none).
  void GuardDied();
  // While play is paused its pieces on this screen (the idle hint, the joystick, the
  // hero's health bar) hide, and come back as they were when play goes on.
  void PlayHidden(bool hidden);
  // The boss bar's title in the run's language: the name his stage gives him, or the
  // plain word for a boss when it gives none (and before he is in place).
  void NameBoss();

  // True while `guard` has not yet run its first death.
  static bool GuardAlive(const eng::Object& guard);

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onUpdate() override;

 private:
  // Whether the current stage is loaded and in use (true with no level manager).
  static bool StageInPlace();
  // Guards under "Enemys" that have not died.
  int LiveGuards() const;
  // The count of the entry: the live guards once the stage is in place, else pending.
  void TakeCount();

  bool countPending_ = false;  // entered before the stage was in place
  bool playHidden_ = false;
  bool stickWasShown_ = false, barWasShown_ = false;
};
