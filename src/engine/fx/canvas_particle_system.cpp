/*
 * Shows a particle simulation inside a canvas, one pooled Image child per live particle. The base
 * class steps the simulation and calls in here for the birth pose, for building the pool and for
 * copying particles onto it. The pieces depend on each other: the container is stretched over this
 * object's rect, and syncVisuals places entries relative to that rect.
 */
#include "engine/fx/canvas_particle_system.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace eng {

void CanvasParticleSystem::onCreate() {
  if (!object().get<RectTransform>()) {
    Log::warning("CanvasParticleSystem on '" + object().path() +
                 "' has no RectTransform: particles start at the canvas origin; create its object "
                 "with createUiObject");
  }
}

EmitterPose CanvasParticleSystem::emitterPose() const {
  EmitterPose pose;
  pose.planar = true;
  pose.gravity = settings().gravity;
  if (settings().space == SimulationSpace::World) {
    // In Local space the position and rotation keep their identity defaults, because syncVisuals
    // anchors the entries at the pivot instead.
    if (const RectTransform* rt = object().get<RectTransform>()) {
      pose.position = glm::vec3(rt->pivotPosition(), 0.0f);
    }
    pose.rotation = transform().rotation();
  }
  return pose;
}

Object& CanvasParticleSystem::makeContainer() {
  Object& c = createUiObject(world(), "Particles", &object());
  c.get<RectTransform>()->stretch();
  return c;
}

ParticleSystem::PoolEntry CanvasParticleSystem::makeEntry(Object& parent) {
  Object& o = createUiObject(world(), "Particle", &parent);
  Image& image = o.add<Image>();
  image.raycastTarget = false;  // particles fly over buttons without blocking them
  PoolEntry e;
  e.object = Ref<Object>(&o);
  e.drawer = &image;
  e.layout = o.get<RectTransform>();
  return e;
}

void CanvasParticleSystem::syncVisuals() {
  const std::vector<Particle>& live = sim_.particles();
  // Comes before the early return so that entries are hidden when the last particle dies.
  showEntries(live.size());
  if (live.empty()) return;

  // The container covers this object's rect exactly, so anchoring an entry at the
  // rect's corner puts canvas points where they belong, and anchoring it at this
  // object's pivot makes offsets from the pivot.
  const bool worldSpace = settings().space == SimulationSpace::World;
  glm::vec2 anchor(0.0f);
  glm::vec2 origin(0.0f);
  if (worldSpace) {
    const RectTransform* box = container()->get<RectTransform>();
    origin = box->rect().min;
  } else if (const RectTransform* rt = object().get<RectTransform>()) {
    anchor = rt->pivot;
  } else {
    anchor = glm::vec2(0.5f);
  }

  for (std::size_t i = 0; i < live.size(); ++i) {
    const Particle& p = live[i];
    auto& image = *static_cast<Image*>(pool_[i].drawer);
    auto& rt = *static_cast<RectTransform*>(pool_[i].layout);
    rt.anchorMin = anchor;
    rt.anchorMax = anchor;
    rt.pivot = glm::vec2(0.5f);
    // World example: with the rect's corner at (100, 50), a particle at canvas point (130, 90)
    // gets (30, 40). In Local, origin is zero and the offset passes through unchanged.
    rt.anchoredPosition = glm::vec2(p.position) - origin;
    const float size = displaySize(p);
    rt.sizeDelta = glm::vec2(size);
    if (image.sprite != sprite) image.sprite = sprite;
    image.color = tint * displayColor(p);
    image.cornerRadius = round ? size * 0.5f : 0.0f;
  }
}

}  // namespace eng
