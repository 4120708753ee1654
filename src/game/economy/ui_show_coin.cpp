#include "game/economy/ui_show_coin.h"

#include <algorithm>
#include <string>

#include "engine/core/world.h"
#include "engine/tween/ui_tweens.h"
#include "game/services/ui_manager.h"

void UiShowCoin::onEnable() {
  if (eng::Image* im = icon.get()) eng::tweenFade(*im, 0.0f, 0.0f);
  if (eng::Text* t = coin.get()) {
    eng::tweenFade(*t, 0.0f, 0.0f);
    t->text.assign(1, '0');  // (a literal assignment here trips a false -Wrestrict in GCC 12)
  }
}

void UiShowCoin::onFixedUpdate() {
  if (eng::Object* p = player()) anchor_.place(object(), p->transform().position(), up);
}

// Keeps the object found by tag and searches again once it is gone or destroyed.
eng::Object* UiShowCoin::player() {
  if (eng::Object* p = player_.get(); p && !p->isDestroyed()) return p;
  const std::vector<eng::Object*> tagged = world().findWithTag("Player");
  player_ = tagged.empty() ? nullptr : tagged.front();
  return player_.get();
}

void UiShowCoin::onUpdate() {
  _Time -= world().time().deltaTime;
  const float alpha = std::clamp(_Time, 0.0f, 1.0f);
  // Only the alpha fades: the icon keeps its coin gold.
  if (eng::Image* im = icon.get()) im->color.a = alpha;
  if (eng::Text* t = coin.get()) t->color = {1, 1, 1, alpha};
  if (_Time <= 0.0f) i = 0;
}

void UiShowCoin::_Show(int C) {
  // The label counts what was kept only.
  if (UImanager::AddCoinOrGem(C, 0) != WalletResult::Stored) return;
  i += C;
  _Time = showTime;
  // A gain reads as one: "+5".
  if (eng::Text* t = coin.get()) t->text = "+" + std::to_string(i);
}
