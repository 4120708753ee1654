/*
 * Makes whatever blocks the view from this object to the hero or a nearby guard see-through, frame
 * by frame. The late update clears the old marks, casts the sight lines to set new ones, then
 * moves each entry's alpha towards its goal, so these steps must keep that order. Entries in
 * faded_ carry a copy of the untouched material, put back when the fade has returned to 1 or the
 * component is destroyed.
 */
#include "game/services/occluder_fade.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "game/services/game_layers.h"
#include "game/services/object_names.h"

namespace {

// Appends the live renderers of the whole subtree to `out` without clearing it; the caller does
// that.
void renderersOf(eng::Object& o, std::vector<eng::MeshRenderer*>& out) {
  for (const auto& c : o.components()) {
    if (c->isDestroyed()) continue;
    if (auto* r = dynamic_cast<eng::MeshRenderer*>(c.get())) out.push_back(r);
  }
  for (eng::Transform* child : o.transform().children()) renderersOf(child->object(), out);
}

}  // namespace

float OccluderFade::alphaOf(const eng::MeshRenderer& renderer) const {
  for (const Faded& f : faded_) {
    if (f.renderer.get() == &renderer) return f.alpha;
  }
  return 1.0f;
}

void OccluderFade::markHiding(const glm::vec3& from, const glm::vec3& to) {
  auto& physics = world().system<eng::PhysicsSystem>();
  physics.physics().rayCastAll(from, to, 1u << GameLayers::Obstacle, hits_);
  std::vector<eng::MeshRenderer*>& renderers = renderers_;
  for (const eng::RayHit& hit : hits_) {
    eng::Object* o = physics.objectOf(hit.body);
    if (!o) continue;
    renderers.clear();
    renderersOf(*o, renderers);
    for (eng::MeshRenderer* r : renderers) {
      auto it = std::find_if(faded_.begin(), faded_.end(),
                             [&](const Faded& f) { return f.renderer.get() == r; });
      if (it == faded_.end()) {
        // The material is copied before the fade first changes it. A renderer already listed keeps
        // its first copy and turns round from its present alpha.
        faded_.push_back(Faded{eng::Ref<eng::MeshRenderer>(r), r->material, 1.0f, true});
      } else {
        it->hiding = true;
      }
    }
  }
}

void OccluderFade::onLateUpdate() {
  for (Faded& f : faded_) f.hiding = false;
  const glm::vec3 eye = transform().position();
  // Found once: the lookup walks every object.
  if (!hero_ || hero_->isDestroyed()) {
    const std::vector<eng::Object*> tagged = world().findWithTag("Player");
    hero_ = tagged.empty() ? nullptr : tagged.front();
  }
  eng::Object* hero = hero_.get();
  // With no active hero nothing gets marked, so the loop below brings all entries back.
  if (hero && hero->activeInHierarchy()) {
    const glm::vec3 at = hero->transform().position();
    markHiding(eye, at + glm::vec3(0.0f, kChestHeight, 0.0f));
    markHiding(eye, at + glm::vec3(0.0f, kKneeHeight, 0.0f));
    // The container found last time while it still answers the name; the lookup walks
    // every object and compares names.
    eng::Object* guards = guards_.get();
    if (!guards || guards->isDestroyed() || !guards->activeInHierarchy() ||
        guards->name() != object_names::kEnemys) {
      guards = world().findObject(object_names::kEnemys);
      guards_ = eng::Ref<eng::Object>(guards);
    }
    if (guards) {
      for (eng::Transform* g : guards->transform().children()) {
        const glm::vec3 p = g->position();
        if (glm::distance(p, at) <= kNearGuard) markHiding(eye, p + glm::vec3(0, kChestHeight, 0));
      }
    }
  }
  const float step = kFadePerSecond * world().time().unscaledDeltaTime;
  for (Faded& f : faded_) {
    eng::MeshRenderer* r = f.renderer.get();
    if (!r) continue;
    const float goal = f.hiding ? kFadedAlpha : 1.0f;
    // The clamp stops a long frame from overshooting: with a step of 0.4, alpha goes 1, 0.6, then
    // 0.22 rather than 0.2.
    f.alpha = f.alpha < goal ? std::min(goal, f.alpha + step) : std::max(goal, f.alpha - step);
    if (f.alpha >= 1.0f && !f.hiding) {
      r->material = f.original;
      continue;
    }
    r->material.transparent = true;
    // Scaled from the saved alpha, since scaling the current one would compound: an original 0.5
    // ends at 0.11.
    r->material.color.a = f.original.color.a * f.alpha;
  }
  std::erase_if(faded_,
                [](const Faded& f) { return !f.renderer || (f.alpha >= 1.0f && !f.hiding); });
}

void OccluderFade::onDestroy() {
  for (Faded& f : faded_) {
    if (eng::MeshRenderer* r = f.renderer.get()) r->material = f.original;
  }
  faded_.clear();
}
