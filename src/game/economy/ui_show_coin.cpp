#include "game/economy/ui_show_coin.h"

#include <algorithm>
#include <string>

#include "engine/tween/ui_tweens.h"
#include "game/player/player_control.h"
#include "game/services/ui_manager.h"

void UiShowCoin::onEnable() {
  if (eng::Image* im = icon.get()) eng::tweenFade(*im, 0.0f, 0.0f);
  if (eng::Text* t = coin.get()) {
    eng::tweenFade(*t, 0.0f, 0.0f);
    t->text.assign(1, '0');  // (a literal assignment here trips a false -Wrestrict in GCC 12)
  }
}

void UiShowCoin::onFixedUpdate() {
  if (PlayerControl::HasInstant())
    anchor_.place(object(), PlayerControl::Instant().transform().position(), up);
}

void UiShowCoin::onUpdate() {
  _Time -= world().time().deltaTime;
  const float alpha = std::clamp(_Time, 0.0f, 1.0f);
  if (eng::Image* im = icon.get()) im->color = {1, 1, 1, alpha};
  if (eng::Text* t = coin.get()) t->color = {1, 1, 1, alpha};
  if (_Time <= 0.0f) i = 0;
}

void UiShowCoin::_Show(int C) {
  UImanager::AddCoinOrGem(C, 0);
  i += C;
  _Time = showTime;
  if (eng::Text* t = coin.get()) t->text = std::to_string(i);
}
