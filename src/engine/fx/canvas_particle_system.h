#pragma once
// CanvasParticleSystem: a particle system drawn inside a canvas as images.
//
// Its object carries a RectTransform. Positions, speeds, sizes and gravity are in
// canvas layout units (origin bottom-left, y up): in SimulationSpace::World a
// particle's x, y is a canvas point, the same space as RectTransform::pivotPosition
// of any element, so a caller can steer particles onto an element; in Local it is
// an offset from this object's pivot point. z is kept but not drawn. Shapes lie in
// the canvas plane: a cone opens around +y (up the screen) and a sphere becomes a
// circle. Each live particle is a pooled child Image with `sprite`, centred on the
// particle and `size` units across; the local scales of this object and its
// ancestors scale the drawing as they scale any element. Particle images never
// take pointer hits.
//
// Everything else (emission, play and stop, reading and writing live particles,
// pooling, pausing at time scale 0, seeded draws) is the ParticleSystem's.
#include <glm/glm.hpp>
#include <string>

#include "engine/fx/particle_system.h"

namespace eng {

class CanvasParticleSystem : public ParticleSystem {
 public:
  std::string sprite;    // generated texture drawn for every particle; empty: flat colour
  glm::vec4 tint{1.0f};  // multiplied by each particle's colour
  bool round = false;    // draws discs instead of squares (corner radius of half the size)

  std::string typeName() const override { return "CanvasParticleSystem"; }

 protected:
  void onCreate() override;
  EmitterPose emitterPose() const override;
  void syncVisuals() override;
  Object& makeContainer() override;
  PoolEntry makeEntry(Object& parent) override;
};

}  // namespace eng
