#pragma once
// Particle: one live particle of a particle system, as the system simulates it and
// as callers read and write it (see ParticleSystem::getParticles / setParticles).
#include <glm/glm.hpp>

namespace eng {

struct Particle {
  // In the system's simulation space: world metres, or the emitter's local frame;
  // for a canvas system, canvas units (x, y; z is carried but not drawn).
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};        // units of position per second
  float remainingLifetime = 0.0f;  // seconds; the particle dies at the step that takes it to <= 0
  float startLifetime = 0.0f;      // seconds it was born with; > 0 for lifetime curves to apply
  float size = 1.0f;               // base size before the size-over-lifetime multiplier
  glm::vec4 color{1.0f};           // base RGBA 0..1 before the colour-over-lifetime multiplier

  // Progress through its life: 0 at birth, 1 at death (0 when startLifetime <= 0).
  float lifeProgress() const {
    if (startLifetime <= 0.0f) return 0.0f;
    return glm::clamp(1.0f - remainingLifetime / startLifetime, 0.0f, 1.0f);
  }
};

}  // namespace eng
