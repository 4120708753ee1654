#pragma once
// ParticleSimulation: the emission clock and the live particles of one particle
// system, with no objects and no drawing, so the world and canvas systems share it.
//
// A step, in this order:
//   1. every live particle ages by dt; those at or below zero remaining life die
//      (the survivors keep their order, so index i stays the same particle)
//   2. survivors integrate: velocity += gravity * dt, then position += velocity * dt
//   3. while emitting, the cycle clock advances by dt: bursts whose time falls in the
//      covered span fire, and rate-over-time emission accrues; new particles start at
//      the emitter and first move in the next step
//   4. a non-looping cycle that reached its duration stops emitting; the system stops
//      playing once its last particle has died
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/fx/particle.h"
#include "engine/fx/particle_settings.h"

namespace eng {

class Random;

// Where new particles are born, in simulation space.
struct EmitterPose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 gravity{0.0f};  // settings' gravity expressed in simulation space
  bool planar = false;      // directions stay in the XY plane (canvas systems)
};

class ParticleSimulation {
 public:
  ParticleSettings settings;

  // Starts emitting from the beginning of a cycle; does nothing while already playing.
  void play();
  // Stops emitting; live particles carry on to the end of their lives.
  void stop();
  // Removes every live particle at once; playing state is kept.
  void clear();
  // Emits `count` particles now, playing or not (capped by maxParticles).
  void emit(int count, const EmitterPose& pose, Random& random);
  // Advances `dt` seconds (> 0) as described above.
  void step(float dt, const EmitterPose& pose, Random& random);

  // True from play() until stop(), or until a non-looping cycle has ended and its last
  // particle has died.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  // Seconds into the current cycle.
  float cycleTime() const { return static_cast<float>(cycleTime_); }

  const std::vector<Particle>& particles() const { return particles_; }
  // Replaces the live particles (at most maxParticles are kept, the first ones).
  void setParticles(const std::vector<Particle>& particles);

  // Size and colour as drawn: the base values times the lifetime multipliers.
  float displaySize(const Particle& p) const;
  glm::vec4 displayColor(const Particle& p) const;

 private:
  void emitBurstsIn(double from, double to, bool includeEnd, const EmitterPose& pose,
                    Random& random);
  Particle spawn(const EmitterPose& pose, Random& random) const;

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  double cycleTime_ = 0.0;
  double rateAccumulator_ = 0.0;
};

}  // namespace eng
