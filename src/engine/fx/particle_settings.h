#pragma once
// ParticleSettings: what a particle system emits, and how its particles move and
// change. Plain data with workable defaults, so content can set only what it means.
#include <glm/glm.hpp>
#include <vector>

namespace eng {

class Random;

// A value drawn uniformly from [min, max] for each new particle.
struct FloatRange {
  float min = 0.0f;
  float max = 0.0f;
  // Draws from the seeded generator; a constant range (min == max) draws nothing.
  float pick(Random& random) const;
};

// A colour drawn between two colours (one blend factor for all four channels).
struct ColorRange {
  glm::vec4 a{1.0f};
  glm::vec4 b{1.0f};
  // Draws from the seeded generator; equal ends draw nothing.
  glm::vec4 pick(Random& random) const;
};

// Where particles start and which way they fly, in the emitter's frame.
enum class ParticleShape {
  Sphere,      // every direction; starts within a ball of `shapeRadius`
  Hemisphere,  // directions with y >= 0; starts within the upper half ball
  Cone,        // within `shapeAngle` of +Y; starts within a disc of `shapeRadius` in XZ
  Circle,      // directions in the XY plane; starts within a disc of `shapeRadius` in XY
};

enum class SimulationSpace {
  Local,  // particles move with the emitter: positions in its local frame
  World,  // particles stay where they were born when the emitter moves
};

// A number of particles emitted at once, `time` seconds into each cycle.
struct ParticleBurst {
  float time = 0.0f;  // seconds into the cycle [Limits: 0 <= time <= duration]
  int minCount = 0;   // inclusive
  int maxCount = 0;   // inclusive; below minCount counts as minCount
};

struct ParticleSettings {
  float duration = 5.0f;    // seconds of one emission cycle [Limits: >= 0.01]
  bool looping = true;      // cycles repeat until stop(); otherwise emission ends after one
  bool playOnAwake = true;  // plays whenever the component becomes active
  int maxParticles = 1000;  // live particles at most; emission beyond it is dropped

  float rateOverTime = 10.0f;         // particles per second while emitting, spread evenly
  std::vector<ParticleBurst> bursts;  // fired in list order when their time comes

  FloatRange startLifetime{5.0f, 5.0f};  // seconds, > 0
  FloatRange startSpeed{5.0f, 5.0f};     // units per second along the shape's direction
  FloatRange startSize{1.0f, 1.0f};      // metres (canvas: canvas units), the drawn diameter
  ColorRange startColor;

  glm::vec3 gravity{0.0f};  // acceleration in world axes, units per second squared

  ParticleShape shape = ParticleShape::Cone;
  float shapeAngle = 25.0f;  // cone half-angle, degrees [Limits: 0..90]
  float shapeRadius = 0.0f;  // start area radius; 0 starts every particle at the emitter
  SimulationSpace space = SimulationSpace::Local;

  // Multipliers blended linearly from birth (start) to death (end).
  float sizeOverLifetimeStart = 1.0f;
  float sizeOverLifetimeEnd = 1.0f;
  glm::vec4 colorOverLifetimeStart{1.0f};
  glm::vec4 colorOverLifetimeEnd{1.0f};
};

}  // namespace eng
