#pragma once
// The game screen of the main scene: on entry it counts the stage's guards and starts
// play; during play it shows the remaining guards (or the all-clear), the idle hint
// and, on boss stages, the boss's health.
//
// The weapon lottery gate is not built yet: every entry into the game screen starts
// play at once through colose(), and isLotter is kept only for that gate.
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/services/game_instant.h"

class EnemyControl;

class GameUiControl : public GameInstant<GameUiControl> {
 public:
  static constexpr float kIdleHintSeconds = 10.0f;

  eng::Ref<eng::Object> Lotter;       // the weapon lottery screen (absent until it is built)
  eng::Ref<eng::Object> indication;   // the idle hint
  eng::Ref<eng::Object> haemal;       // the player's health bar
  eng::Ref<eng::Object> Joystick;     // the virtual joystick "Operating"; the exit lift hides it
  eng::Ref<eng::Text> TaskNum;        // remaining guards
  eng::Ref<eng::Object> enemyCont;    // "Enemys": the stage's guards are its children
  float idleTime = kIdleHintSeconds;  // seconds since the joystick was last held
  eng::Ref<eng::Object> over;         // the all-clear
  bool isLotter = false;              // the lottery is due at the next entry (lottery gate)
  int E_coun = -1;                    // guards still alive; -1 before the first entry
  eng::Ref<eng::Object> Health;       // the boss health bar
  eng::Ref<eng::Image> RedHealth;     // its fill (0..1)
  eng::Ref<eng::Image> face;

  // Entry into the game screen (DelGame): counts the guards, hides the play controls
  // and starts play.
  void Game();
  // Starts play: the play framing, the controls shown, GStat OnGame (no screen switch).
  void colose();
  // Map reset (Maprect): the count is unknown again until the next entry.
  void Rect();
  // The guard-death step: one guard fewer.
  void GuardDied();

  // True while `guard` has not yet run its first death.
  static bool GuardAlive(const eng::Object& guard);
  // Takes this class's step out of the guards' death sequence (a fresh process).
  static void ResetClassState();

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onUpdate() override;
  void onDestroy() override;

 private:
  static inline int liveHuds_ = 0;  // HUDs created and not yet destroyed
};
