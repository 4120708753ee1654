#pragma once
// Walls and props that stand between the camera and the hero (his chest or his knees)
// or a guard within kNearGuard metres of him fade to a see-through look while they do, and come
// back when they no longer hide anything. Looks only: colliders, sight and movement keep the walls
// as they are. Lives on the main camera's object.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_renderer.h"

class OccluderFade : public eng::Component {
 public:
  static constexpr float kFadedAlpha = 0.22f;
  static constexpr float kFadePerSecond = 4.0f;  // alpha change per unscaled second
  static constexpr float kNearGuard = 4.0f;      // metres
  static constexpr float kChestHeight = 1.0f;    // where the sight lines aim, metres
  // A second line to the hero aims this low: a wall close in front of him can pass
  // under the line to his chest and still hide all of him but his head.
  static constexpr float kKneeHeight = 0.4f;

  // Renderers faded now (some on their way back).
  std::size_t fadingCount() const { return faded_.size(); }
  // The alpha `renderer` is drawn with by this fade (1 when it is not faded).
  float alphaOf(const eng::MeshRenderer& renderer) const;

 protected:
  void onLateUpdate() override;
  void onDestroy() override;

 private:
  struct Faded {
    eng::Ref<eng::MeshRenderer> renderer;
    eng::Material original;
    float alpha = 1.0f;
    bool hiding = false;  // stands in a sight line this frame
  };
  void markHiding(const glm::vec3& from, const glm::vec3& to);

  std::vector<Faded> faded_;
  eng::Ref<eng::Object> hero_;
  eng::Ref<eng::Object> guards_;  // the stage's guard container, found by name once
  std::vector<eng::RayHit> hits_;
  std::vector<eng::MeshRenderer*> renderers_;  // scratch of markHiding
};
