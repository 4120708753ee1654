#include "game/economy/ui_show_coin.h"

#include <algorithm>
#include <string>

#include "engine/render/camera.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/rect_transform.h"
#include "game/player/player_control.h"
#include "game/shell/ui_manager.h"

void UiShowCoin::onEnable() {
  if (eng::Image* im = icon.get()) eng::tweenFade(*im, 0.0f, 0.0f);
  if (eng::Text* t = coin.get()) {
    eng::tweenFade(*t, 0.0f, 0.0f);
    t->text.assign(1, '0');  // (a literal assignment here trips a false -Wrestrict in GCC 12)
  }
}

void UiShowCoin::onFixedUpdate() {
  if (!camera_) camera_ = eng::Camera::main(world());
  eng::Camera* camera = camera_.get();
  PlayerControl* player = PlayerControl::HasInstant() ? &PlayerControl::Instant() : nullptr;
  auto* rect = object().get<eng::RectTransform>();
  if (!camera || !player || !rect) return;
  const glm::vec3 screen =
      camera->worldToScreen(player->transform().position(), glm::vec2(1080.0f, 1920.0f)) + up;
  rect->setAnchors({0, 0}, {0, 0});
  rect->anchoredPosition = glm::vec2(screen);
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
