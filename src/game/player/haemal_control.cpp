/*
 * Keeps the player's health and drives the bar that shows it. Hits come in through ShowHaemal(),
 * which lowers the number, slides the bar and, on the deadly hit, passes the end on to
 * PlayerControl and UImanager. Map resets and game-screen entries arrive as UImanager events,
 * subscribed only while this component is enabled.
 */
#include "game/player/haemal_control.h"

#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas.h"
#include "game/player/player_control.h"
#include "game/services/audio_manager.h"
#include "game/services/ui_manager.h"

void haemalControl::onEnable() {
  UImanager::Maprect().add(this, "Rect", [this] { Rect(); });
  UImanager::DelGame().add(this, "init", [this] { init(); });
}

void haemalControl::onDisable() {
  UImanager::Maprect().remove(this, "Rect");
  UImanager::DelGame().remove(this, "init");
}

// Only the number changes here; the bar follows at the next init().
void haemalControl::Rect() { Health = MaxHealth; }

void haemalControl::init() {
  if (eng::Image* fill = health.get()) fill->fillAmount = static_cast<float>(Health) / MaxHealth;
}

void haemalControl::ShowHaemal(int value) {
  // Once dead, later hits (bolts still in flight) change nothing: the death and the
  // failure screen happen once.
  if (Health <= 0) return;
  // The result may fall below zero (10 less 30 gives -20), so death is tested as "not above 0".
  Health -= value;
  if (eng::Image* fill = health.get()) {
    eng::tweenFill(*fill, static_cast<float>(Health) / MaxHealth, 0.1f);
  }
  PlayerControl* player = PlayerControl::HasInstant() ? &PlayerControl::Instant() : nullptr;
  if (player) player->PlayHitParticle();
  if (Health > 0) {
    const float r = world().random().range(0.0f, 10.0f);
    Audio_Manager::Play(r > 0.5f ? "player_impact_bullet_1" : "player_impact_bullet_2");
    return;
  }
  Audio_Manager::Play("player_death_6");
  if (player) player->PlayerDetory();
  UImanager::Instant().onFail();
}

void haemalControl::onFixedUpdate() {
  PlayerControl* player = PlayerControl::HasInstant() ? &PlayerControl::Instant() : nullptr;
  // trans is null until PlayerControl::init() has run; until then the bar is not placed.
  if (player && player->trans) anchor_.place(object(), player->trans->position(), up);
}
