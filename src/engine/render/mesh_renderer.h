#pragma once
// MeshRenderer: draws one primitive mesh at its object's pose and scale with a
// flat-colour material. Nothing here touches the GPU, so headless runs keep and
// tween materials exactly as windowed runs do.
#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/render/primitive_mesh.h"

namespace eng {

struct Material {
  glm::vec4 color{1.0f};     // RGBA [0..1] as shown on screen; alpha counts only when transparent
  bool transparent = false;  // drawn after the opaque pass, back to front, no depth write
  bool unlit = false;        // colour as is, no lighting (effects, markers)
  bool doubleSided = false;  // both faces drawn (flat effects seen from below)
  std::string texture;       // name of a generated texture (see texture_gen.h); empty: none
  glm::vec2 uvOffset{0.0f};  // added to the texture coordinates (scroll it for moving backgrounds)
  glm::vec2 uvScale{1.0f};   // repeats of the texture over a face
  bool worldUv = false;      // texture coordinates from world position (metres), so tiles
                             // keep their size however the object is scaled
};

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(PrimitiveKind kind, glm::vec4 color = glm::vec4(1.0f)) : kind(kind) {
    material.color = color;
  }

  PrimitiveKind kind = PrimitiveKind::Box;
  Material material;
  bool visible = true;  // hidden renderers keep their state but are not drawn

  std::string typeName() const override { return "MeshRenderer"; }
};

}  // namespace eng
