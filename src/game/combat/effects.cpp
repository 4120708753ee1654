/*
 * Builds one-shot particle effects from settings alone: sparks that sit on their holder and wait
 * to be played, and a smoke puff on an object of its own. The puff's object carries a Fade
 * component that destroys it when the particles have died, so the caller has nothing to clean up.
 */
#include "game/combat/effects.h"

#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/render/mesh_renderer.h"

eng::ParticleSystem& AddHitSparks(eng::Object& holder) {
  eng::ParticleSystem& p = holder.add<eng::ParticleSystem>();
  eng::ParticleSettings& s = p.settings();
  s.looping = false;
  s.playOnAwake = false;
  s.duration = 0.3f;
  // No steady stream: the burst at time 0 gives all the sparks.
  s.rateOverTime = 0.0f;
  s.bursts = {{0.0f, 10, 14}};
  s.startLifetime = {0.25f, 0.45f};
  s.startSpeed = {2.0f, 4.0f};
  s.startSize = {0.08f, 0.16f};
  s.startColor = {{1.0f, 0.25f, 0.15f, 1.0f}, {1.0f, 0.7f, 0.2f, 1.0f}};
  s.gravity = {0.0f, -6.0f, 0.0f};
  s.shape = eng::ParticleShape::Sphere;
  // Sparks already flying stay on their own paths when the holder moves.
  s.space = eng::SimulationSpace::World;
  s.sizeOverLifetimeEnd = 0.2f;
  p.look.kind = eng::PrimitiveKind::Sphere;
  p.look.material.unlit = true;
  return p;
}

namespace {
// Removes the puff once its particles are gone.
class Fade : public eng::Component {
 protected:
  void onUpdate() override {
    eng::ParticleSystem* p = object().get<eng::ParticleSystem>();
    // The 0.2 seconds counted from onStart keep the puff from being taken for finished before its
    // burst has come out.
    if (p && !p->isAlive() && world().time().time > born_ + 0.2) world().destroy(object());
  }
  void onStart() override { born_ = world().time().time; }

 private:
  double born_ = 0.0;
};
}  // namespace

void SpawnVanish(eng::World& world, eng::Object& parent, const glm::vec3& position) {
  eng::Object& o = world.createObject("disappea", &parent);
  o.transform().setPosition(position);
  eng::ParticleSystem& p = o.add<eng::ParticleSystem>();
  eng::ParticleSettings& s = p.settings();
  s.looping = false;
  s.duration = 0.5f;
  s.rateOverTime = 0.0f;
  s.bursts = {{0.0f, 16, 20}};
  s.startLifetime = {0.6f, 1.0f};
  s.startSpeed = {0.6f, 1.6f};
  s.startSize = {0.25f, 0.45f};
  s.startColor = {{0.75f, 0.75f, 0.78f, 0.8f}, {0.95f, 0.95f, 0.95f, 0.6f}};
  // Upward, unlike the sparks' downward pull, so the smoke rises while it swells and fades to
  // alpha 0.
  s.gravity = {0.0f, 0.8f, 0.0f};
  s.shape = eng::ParticleShape::Hemisphere;
  s.shapeRadius = 0.4f;
  s.space = eng::SimulationSpace::World;
  s.sizeOverLifetimeEnd = 1.8f;
  s.colorOverLifetimeEnd = {1.0f, 1.0f, 1.0f, 0.0f};
  p.look.kind = eng::PrimitiveKind::Sphere;
  p.look.material.transparent = true;
  p.look.material.unlit = true;
  o.add<Fade>();
}
