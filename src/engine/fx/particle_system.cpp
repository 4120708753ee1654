/*
 * Ties one simulation to the component hooks and shows its particles through pooled child objects.
 * The update steps the simulation with the current emitter pose and the world's generator, and the
 * late update copies the result onto the pool; calls that change particles directly redraw at
 * once. Particle i is drawn by pool entry i, and showEntries has to run before entries are
 * dereferenced because it creates or replaces missing ones. Derived systems can replace the pose,
 * the pool's construction and the drawing while keeping the stepping.
 */
#include "engine/fx/particle_system.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace eng {

void ParticleSystem::clear() {
  sim_.clear();
  syncVisuals();
}

void ParticleSystem::emit(int count) {
  if (count <= 0) return;
  sim_.emit(count, emitterPose(), world().random());
  syncVisuals();
}

void ParticleSystem::simulate(float seconds) {
  sim_.step(seconds, emitterPose(), world().random());
  syncVisuals();
}

int ParticleSystem::getParticles(std::vector<Particle>& out) const {
  out.assign(sim_.particles().begin(), sim_.particles().end());
  return static_cast<int>(out.size());
}

void ParticleSystem::setParticles(const std::vector<Particle>& particles) {
  sim_.setParticles(particles);
  syncVisuals();
}

Object* ParticleSystem::drawnObject(int index) const {
  // Entries past shown_ may still exist in the pool, but they are hidden and stand for no
  // particle.
  if (index < 0 || static_cast<std::size_t>(index) >= shown_) return nullptr;
  return pool_[static_cast<std::size_t>(index)].object.get();
}

void ParticleSystem::play() {
  awakePending_ = false;
  sim_.play();
}

void ParticleSystem::stop() {
  // Left set, the flag would let the next onUpdate start the system again.
  awakePending_ = false;
  sim_.stop();
}

void ParticleSystem::onEnable() {
  if (Object* c = container()) c->setActive(true);
  // Decided at the next frame, so settings made right after adding the component count.
  awakePending_ = true;
}

void ParticleSystem::onDisable() {
  // A disabled system shows nothing, even if its object stays active.
  if (Object* c = container()) c->setActive(false);
}

void ParticleSystem::onUpdate() {
  if (awakePending_) {
    awakePending_ = false;
    if (sim_.settings.playOnAwake) sim_.play();
  }
  // Drawn after the frame's tweens and sequences, in onLateUpdate.
  sim_.step(world().time().deltaTime, emitterPose(), world().random());
}

void ParticleSystem::onLateUpdate() { syncVisuals(); }

void ParticleSystem::onDestroy() {
  if (Object* c = container()) world().destroy(*c);
  // Entries hold raw component pointers into the children just destroyed, so they must not outlive
  // the container.
  pool_.clear();
  shown_ = 0;
}

EmitterPose ParticleSystem::emitterPose() const {
  EmitterPose pose;
  if (sim_.settings.space == SimulationSpace::World) {
    pose.position = transform().position();
    pose.rotation = transform().rotation();
    pose.gravity = sim_.settings.gravity;
  } else {
    // Local particles are born at the origin of the emitter's frame; gravity still
    // pulls along the world's axes.
    pose.gravity = glm::inverse(transform().rotation()) * sim_.settings.gravity;
  }
  return pose;
}

Object* ParticleSystem::container() {
  Object* c = container_.get();
  // The handle may still reach an object already marked destroyed, so that counts as no container.
  return c && !c->isDestroyed() ? c : nullptr;
}

Object& ParticleSystem::makeContainer() {
  Object& c = world().createObject("Particles", &object());
  return c;
}

ParticleSystem::PoolEntry ParticleSystem::makeEntry(Object& parent) {
  Object& o = world().createObject("Particle", &parent);
  PoolEntry e;
  e.object = Ref<Object>(&o);
  e.drawer = &o.add<MeshRenderer>(look.kind);
  return e;
}

void ParticleSystem::showEntries(std::size_t count) {
  Object* box = container();
  if (!box) {
    // A destroyed component must not build a new pool, and an empty system needs none yet.
    if (count == 0 || isDestroyed()) {
      shown_ = 0;
      return;
    }
    // First use, or someone removed the pool: start a fresh one.
    pool_.clear();
    box = &makeContainer();
    // Particles can be emitted or set while the system is disabled, so a new container takes over
    // the current state.
    box->setActive(isActiveAndEnabled());
    container_ = Ref<Object>(box);
  }
  for (std::size_t i = 0; i < count; ++i) {
    // Slots are filled in order, so i is at most the pool's size here and one push is enough.
    if (i == pool_.size()) pool_.push_back(makeEntry(*box));
    Object* o = pool_[i].object.get();
    if (!o || o->isDestroyed()) {
      pool_[i] = makeEntry(*box);  // an entry removed from outside
      o = pool_[i].object.get();
    }
    if (!o->activeSelf()) o->setActive(true);
  }
  // Hides only what was shown before: going from 10 to 7 touches entries 7, 8 and 9. The pool size
  // is checked too because shown_ can still hold the count of a pool that was just restarted.
  for (std::size_t i = count; i < shown_ && i < pool_.size(); ++i) {
    Object* o = pool_[i].object.get();
    if (o && !o->isDestroyed()) o->setActive(false);
  }
  shown_ = count;
}

void ParticleSystem::syncVisuals() {
  const std::vector<Particle>& live = sim_.particles();
  showEntries(live.size());
  if (live.empty()) return;

  const bool worldSpace = sim_.settings.space == SimulationSpace::World;
  // Pool objects sit in the emitter's frame (the container adds nothing), so world
  // positions go through the emitter's inverse once per frame.
  glm::mat4 toLocal(1.0f);
  glm::vec3 inverseScale(1.0f);
  if (worldSpace) {
    toLocal = transform().worldToLocal();
    const glm::vec3 s = transform().lossyScale();
    // Cancels the scale inherited from the emitter: at scale 2, a particle of size 1 gets local
    // scale 0.5 and is drawn at 1. A flattened axis uses 0 to avoid dividing by zero.
    for (int k = 0; k < 3; ++k) inverseScale[k] = s[k] != 0.0f ? 1.0f / s[k] : 0.0f;
  }
  bool turn = false;
  glm::quat facing(1.0f, 0.0f, 0.0f, 0.0f);
  if (look.faceCamera) {
    if (const Camera* cam = Camera::main(world())) {
      turn = true;
      // The parent's rotation is applied on top of the local one, so its inverse is put in front
      // to leave exactly the camera's rotation.
      facing = glm::inverse(transform().rotation()) * cam->transform().rotation();
    }
  }

  for (std::size_t i = 0; i < live.size(); ++i) {
    const Particle& p = live[i];
    Object& o = *pool_[i].object.get();
    auto& r = *static_cast<MeshRenderer*>(pool_[i].drawer);
    Transform& t = o.transform();
    const float size = sim_.displaySize(p);
    if (worldSpace) {
      t.setLocalPosition(glm::vec3(toLocal * glm::vec4(p.position, 1.0f)));
      t.setLocalScale(inverseScale * size);
    } else {
      t.setLocalPosition(p.position);
      t.setLocalScale(glm::vec3(size));
    }
    if (turn) t.setLocalRotation(facing);
    // The look is copied on each sync, so changes to it reach entries that already exist.
    r.kind = look.kind;
    if (r.material.texture != look.material.texture) r.material.texture = look.material.texture;
    r.material.transparent = look.material.transparent;
    r.material.unlit = look.material.unlit;
    r.material.doubleSided = look.material.doubleSided;
    r.material.uvOffset = look.material.uvOffset;
    r.material.uvScale = look.material.uvScale;
    r.material.worldUv = look.material.worldUv;
    // Starts from the look's colour, not the entry's own, so the tint does not build up from frame
    // to frame.
    r.material.color = look.material.color * sim_.displayColor(p);
  }
}

}  // namespace eng
