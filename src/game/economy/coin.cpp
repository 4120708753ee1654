/*
 * Runs a coin's one-time collection and configures the spark emitter for it. The object outlives
 * its look, because the particle system needs a live holder while the sparks fly.
 */
#include "game/economy/coin.h"

#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/services/tool.h"

void Coin::Collect() {
  if (collected_) return;
  collected_ = true;
  if (eng::MeshRenderer* r = renderer.get()) r->setEnabled(false);
  if (eng::Collider* c = collider.get()) c->setEnabled(false);
  if (eng::ParticleSystem* p = explodeParticles.get()) p->play();
  // The callback runs seconds later, when the coin may already be gone, so it checks a Ref instead
  // of using `this`.
  eng::Ref<eng::Object> self(&object());
  startSequence(Tool::Delay(
      &object(),
      [self] {
        if (eng::Object* o = self.get()) o->world().destroy(*o);
      },
      kDestroyDelay));
}

eng::ParticleSystem& AddCoinSparks(eng::Object& holder) {
  eng::ParticleSystem& p = holder.add<eng::ParticleSystem>();
  eng::ParticleSettings& s = p.settings();
  s.looping = false;
  s.playOnAwake = false;
  s.duration = 0.4f;
  s.rateOverTime = 0.0f;
  // With a zero rate, this burst is the sole source; sparks live at most 0.8 s, well within
  // kDestroyDelay.
  s.bursts = {{0.0f, 14, 18}};
  s.startLifetime = {0.4f, 0.8f};
  s.startSpeed = {1.5f, 3.5f};
  s.startSize = {0.06f, 0.14f};
  s.startColor = {{1.0f, 0.85f, 0.2f, 1.0f}, {1.0f, 0.95f, 0.6f, 1.0f}};
  s.gravity = {0.0f, -5.0f, 0.0f};
  s.shape = eng::ParticleShape::Sphere;
  s.shapeRadius = 0.2f;
  s.space = eng::SimulationSpace::World;
  s.sizeOverLifetimeEnd = 0.2f;
  p.look.kind = eng::PrimitiveKind::Sphere;
  p.look.material.unlit = true;
  return p;
}
