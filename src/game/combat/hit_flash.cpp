#include "game/combat/hit_flash.h"

#include "engine/core/object.h"
#include "engine/core/world.h"

void HitFlash::collect(eng::Object& o) {
  // Straight into parts_, whose room is kept between hits: a hit allocates nothing.
  for (const auto& c : o.components()) {
    if (c->isDestroyed()) continue;
    auto* r = dynamic_cast<eng::MeshRenderer*>(c.get());
    if (r && !r->material.transparent)
      parts_.push_back({eng::Ref<eng::MeshRenderer>(r), r->material.color});
  }
  for (eng::Transform* child : o.transform().children()) collect(child->object());
}

void HitFlash::Flash() {
  if (left_ > 0.0f) apply(0.0f);  // back to the own colours before they are read again
  parts_.clear();
  collect(object());
  left_ = kSeconds;
  apply(kStrength);
}

void HitFlash::apply(float share) {
  for (Part& p : parts_) {
    if (eng::MeshRenderer* r = p.renderer.get()) {
      r->material.color = glm::mix(p.own, kFlashColor, share);
      r->material.color.a = p.own.a;
    }
  }
}

void HitFlash::onUpdate() {
  if (left_ <= 0.0f) return;
  left_ -= world().time().unscaledDeltaTime;
  apply(left_ > 0.0f ? kStrength * left_ / kSeconds : 0.0f);
  if (left_ <= 0.0f) parts_.clear();
}

void HitFlash::onDisable() {
  if (left_ > 0.0f) apply(0.0f);
  left_ = 0.0f;
  parts_.clear();
}
