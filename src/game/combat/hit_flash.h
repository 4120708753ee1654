#pragma once
// A hit made visible: every mesh of the figure under this object turns towards
// kFlashColor at once and back to its own colour over kSeconds (unscaled, so a pause
// does not leave it lit). A new hit restarts the flash from the figure's own colours.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/mesh_renderer.h"

class HitFlash : public eng::Component {
 public:
  static constexpr float kSeconds = 0.18f;
  static constexpr glm::vec4 kFlashColor{1.0f, 0.25f, 0.2f, 1.0f};
  static constexpr float kStrength = 0.75f;  // share of the flash colour at the start

  void Flash();
  bool Flashing() const { return left_ > 0.0f; }

 protected:
  void onUpdate() override;
  void onDisable() override;

 private:
  struct Part {
    eng::Ref<eng::MeshRenderer> renderer;
    glm::vec4 own;
  };
  void collect(eng::Object& o);
  void apply(float share);
  std::vector<Part> parts_;
  float left_ = 0.0f;
};
