#pragma once
// The camera rig: follows the player over the ground at the offset fixed at the first
// menu entry and blends between the menu, lottery and play framings.
#include <glm/glm.hpp>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "game/services/game_instant.h"

class CameraControl : public GameInstant<CameraControl> {
 public:
  glm::vec3 Gameoffec{0.0f};
  bool isfollw = false;
  eng::Ref<eng::Object> follw;   // the followed object (the player); the exit lift empties it
  eng::Ref<eng::Object> Camera;  // the camera object, placed along the arm
  eng::Ref<eng::Object> arm;     // the tilting pivot

  void init();
  void MenuPosition();
  void LotterPosition();
  void GamePosition();
  // "Menu", "Lottery" or "Game": the framing last asked for (for dumps).
  const char* Framing() const { return framing_; }
  // A brief shake of the view (the arm jitters about its rest point).
  void Shake(float seconds = kShakeSeconds);
  bool Shaking() const { return shakeLeft_ > 0.0f; }
  static constexpr float kShakeSeconds = 0.3f;
  static constexpr float kShakeMetres = 0.12f;

  // Builds the rig (rig, arm, camera with its light) in the active scene.
  static CameraControl& BuildRig(eng::World& world);

 protected:
  void onEnable() override;
  void onDestroy() override;
  void onFixedUpdate() override;
  void onLateUpdate() override;

 private:
  bool subscribed_ = false;
  const char* framing_ = "None";
  float shakeLeft_ = 0.0f;
  float shakeTime_ = 0.0f;
};
