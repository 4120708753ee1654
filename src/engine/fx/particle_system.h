#pragma once
// ParticleSystem: emits, simulates and draws particles on its object.
//
// The simulation (see particle_simulation.h) advances in the every-frame hook by the
// frame's game time, so it pauses at time scale 0, and draws every random number
// from the world's seeded generator, so a seed replays it exactly.
//
// Each live particle is shown by a pooled child object under a child named
// "Particles": a MeshRenderer of `look.kind` with `look.material`, tinted by the
// particle's colour and scaled to its size. The pool grows to the largest count
// seen and never shrinks, and unused entries are deactivated, so a running system
// creates no objects after warm-up. The drawn objects follow the particles after
// every frame (after tweens and sequences, so an emitter moved by either is drawn
// where it is) and at once after setParticles, emit and clear. The children go with
// the system: destroying its object or the component removes them.
//
// With settings().playOnAwake, a system that becomes active starts playing at its
// next frame (so settings made right after adding it still count).
//
// In SimulationSpace::World, particles are born at the emitter's world pose (its
// scale ignored) and keep world positions; in Local they live in the emitter's local
// frame and move, turn and scale with it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/fx/particle.h"
#include "engine/fx/particle_settings.h"
#include "engine/fx/particle_simulation.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_mesh.h"

namespace eng {

class Object;

// How a world particle system draws each particle.
struct ParticleLook {
  PrimitiveKind kind = PrimitiveKind::Sphere;
  Material material = unlitTransparent();  // colour multiplied by the particle's colour
  bool faceCamera = false;  // turns each particle to the main camera's rotation (Quad billboards)

  static Material unlitTransparent() {
    Material m;
    m.unlit = true;
    m.transparent = true;
    return m;
  }
};

class ParticleSystem : public Component {
 public:
  ParticleLook look;  // used by world systems; canvas systems draw images instead

  // Emission and motion settings; changes apply from the next step.
  ParticleSettings& settings() { return sim_.settings; }
  const ParticleSettings& settings() const { return sim_.settings; }

  // Starts emitting from the start of a cycle; does nothing while already playing.
  void play();
  // Stops emitting; live particles finish their lives. Also cancels a pending
  // play-on-awake.
  void stop();
  // Removes every live particle now (and hides their objects).
  void clear();
  // Emits `count` particles now at the emitter, playing or not (capped by maxParticles).
  void emit(int count);
  // Advances the simulation by `seconds` of game time as a frame would (> 0) and
  // redraws; frames do this by themselves.
  void simulate(float seconds);

  // True from play() until stop(), or until a non-looping cycle ended and its last
  // particle died.
  bool isPlaying() const { return sim_.isPlaying(); }
  bool isEmitting() const { return sim_.isEmitting(); }
  // Playing or still showing particles.
  bool isAlive() const { return sim_.isPlaying() || !sim_.particles().empty(); }

  int particleCount() const { return static_cast<int>(sim_.particles().size()); }
  // Copies the live particles into `out` (replacing its contents); returns the count.
  int getParticles(std::vector<Particle>& out) const;
  // Replaces the live particles (positions in simulation space); index i of a
  // following getParticles is entry i here. Keeps at most maxParticles.
  void setParticles(const std::vector<Particle>& particles);
  const std::vector<Particle>& particles() const { return sim_.particles(); }
  // Size and colour as drawn (base values times the lifetime multipliers).
  float displaySize(const Particle& p) const { return sim_.displaySize(p); }
  glm::vec4 displayColor(const Particle& p) const { return sim_.displayColor(p); }

  // The pooled object drawing live particle `index`, or null past the count.
  Object* drawnObject(int index) const;

  std::string typeName() const override { return "ParticleSystem"; }

 protected:
  void onEnable() override;
  void onDisable() override;
  void onUpdate() override;
  void onLateUpdate() override;
  void onDestroy() override;

  // Where particles are born, in simulation space.
  virtual EmitterPose emitterPose() const;
  // Points the pooled objects at the live particles.
  virtual void syncVisuals();
  // The child that holds the pool, made on first use.
  virtual Object& makeContainer();
  Object* container();

  struct PoolEntry {
    Ref<Object> object;
    Component* drawer = nullptr;  // the entry's MeshRenderer (world) or Image (canvas)
    Component* layout = nullptr;  // the entry's RectTransform (canvas only)
  };
  // Makes pool entries up to `count` and shows exactly the first `count` of them.
  void showEntries(std::size_t count);
  // A new pooled object under `parent`.
  virtual PoolEntry makeEntry(Object& parent);

  ParticleSimulation sim_;
  std::vector<PoolEntry> pool_;
  std::size_t shown_ = 0;

 private:
  Ref<Object> container_;
  bool awakePending_ = false;  // play-on-awake is decided at the next frame
};

}  // namespace eng
