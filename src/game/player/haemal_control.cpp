/*
 * Holds the player's health and moves its bar. A hit lowers the number, slides the fill and
 * reports on the event channel; the map reset refills the number, and entering the game redraws
 * the bar. Each fixed step pins the bar above the player.
 */
#include "game/player/haemal_control.h"

#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas.h"
#include "game/services/audio_manager.h"
#include "game/services/events.h"
#include "game/services/ui_manager.h"

void haemalControl::onEnable() {
  UImanager::Maprect().add(this, "Rect", [this] { Rect(); });
  UImanager::DelGame().add(this, "init", [this] { init(); });
}

void haemalControl::onDisable() {
  UImanager::Maprect().remove(this, "Rect");
  UImanager::DelGame().remove(this, "init");
}

void haemalControl::Rect() { Health = MaxHealth; }

void haemalControl::init() {
  // The cast comes before the division: as integers 35 / 100 would be 0, not 0.35.
  if (eng::Image* fill = health.get()) fill->fillAmount = static_cast<float>(Health) / MaxHealth;
}

void haemalControl::ShowHaemal(int value) {
  // Once dead, later hits (bolts still in flight) change nothing: the death and the
  // failure screen happen once.
  if (Health <= 0) return;
  Health -= value;
  if (eng::Image* fill = health.get()) {
    eng::tweenFill(*fill, static_cast<float>(Health) / MaxHealth, 0.1f);
  }
  Events& events = Events::Current();
  events.emit(PlayerHurt{});
  if (Health > 0) {
    // The range runs to 10, so the first sound is heard about 95 times in 100.
    const float r = world().random().range(0.0f, 10.0f);
    Audio_Manager::Play(r > 0.5f ? "player_impact_bullet_1" : "player_impact_bullet_2");
    return;
  }
  Audio_Manager::Play("player_death_6");
  events.emit(PlayerDied{});
  UImanager::Instant().onFail();
}

void haemalControl::onFixedUpdate() {
  // The tag search runs only until a player is found.
  if (!follow) {
    const std::vector<eng::Object*> players = world().findWithTag("Player");
    if (players.empty()) return;
    follow = players.front();
  }
  if (const eng::Object* player = follow.get()) {
    anchor_.place(object(), player->transform().position(), up);
  }
}
