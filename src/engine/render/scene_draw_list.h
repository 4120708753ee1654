#pragma once
// What the 3D passes draw this frame, gathered on the CPU from the World: the main
// camera's matrices, the light, the opaque meshes (grouped so equal meshes and
// textures sit together for instanced draws) and the transparent ones sorted back
// to front. Both renderers use it; tests read it without a GPU.
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/mesh_renderer.h"

namespace eng {

class World;

struct MeshDrawItem {
  PrimitiveKind kind = PrimitiveKind::Box;
  const Material* material = nullptr;  // valid until the World changes
  glm::mat4 model{1.0f};
  float depth = 0.0f;  // metres in front of the camera, of the object's origin
};

struct SceneDrawList {
  bool hasCamera = false;
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};  // unit, the way the light travels
  glm::vec3 lightColor{0.85f};
  glm::vec3 ambient{0.4f};
  std::vector<MeshDrawItem> opaque;       // by texture name, then kind, then nearest first
  std::vector<MeshDrawItem> transparent;  // farthest first; equal depths in creation order
  int culled = 0;                         // visible renderers outside the view frustum
};

// Fills `out` for a viewport of `aspect` = width / height. Without an active Camera
// the lists stay empty and hasCamera is false. Renderers that are hidden, disabled
// or on inactive objects are skipped, as are those wholly outside the view.
void buildSceneDrawList(const World& world, float aspect, SceneDrawList& out);

// Radius of a sphere around the origin that holds the unit mesh of `kind`.
float primitiveBoundingRadius(PrimitiveKind kind);

}  // namespace eng
