/*
 * Moves a three-level rig with tweens: the rig follows the player, the arm tilts and the camera
 * shifts within the arm. The "init" event finds the player and enters the menu framing, which also
 * turns following on; each physics step then aims the rig at the player again. The follow offset
 * is measured once and reused by later menu entries. A shake moves the arm's position while the
 * framings turn its rotation, so the two can overlap.
 */
#include "game/services/camera_control.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/tween/transform_tweens.h"
#include "game/services/occluder_fade.h"
#include "game/services/tool.h"
#include "game/services/ui_manager.h"

void CameraControl::onEnable() {
  // The flag is not cleared on disable, so enabling again adds no second handler; the one handler
  // is removed on destruction.
  if (subscribed_) return;
  subscribed_ = true;
  UImanager::DelMenu().add(this, "init", [this] { init(); });
}

void CameraControl::onDestroy() { UImanager::DelMenu().remove(this, "init"); }

void CameraControl::init() {
  eng::Object* followed = follw.get();
  if (!followed || followed->isDestroyed()) {
    std::vector<eng::Object*> players = world().findWithTag("Player");
    if (!players.empty()) {
      follw = players.front();
    } else {
      follw.reset();
      Tool::Log(&object(), "没有找到玩家", Tool::LogType::Error);
    }
  }
  MenuPosition();
}

void CameraControl::MenuPosition() {
  framing_ = "Menu";
  isfollw = true;
  if (eng::Object* cam = Camera.get())
    eng::tweenLocalMove(*cam, {0.0f, 2.668797f, -15.28371f}, 1.0f);
  if (eng::Object* a = arm.get()) eng::tweenRotate(*a, glm::vec3(54.719f, 0.0f, 0.0f), 1.0f);
  eng::Object* followed = follw.get();
  if (!followed || followed->isDestroyed()) return;
  // A zero offset means not measured yet. With the player at the origin and the rig at (0, 13,
  // -10) it becomes (0, -13, 10), so a player at (3, 0, 5) puts the rig at (3, 13, -5). Clearing x
  // keeps the player centred sideways.
  if (Gameoffec == glm::vec3(0.0f)) {
    Gameoffec = followed->transform().position() - transform().position();
    Gameoffec.x = 0.0f;
  }
  eng::tweenMove(object(), followed->transform().position() - Gameoffec, 0.5f);
}

void CameraControl::LotterPosition() {
  framing_ = "Lottery";
  if (eng::Object* cam = Camera.get()) eng::tweenLocalMove(*cam, {0.0f, 0.0f, 0.0f}, 2.0f);
  if (eng::Object* a = arm.get()) eng::tweenRotate(*a, glm::vec3(37.0f, 0.0f, 0.0f), 2.0f);
}

void CameraControl::GamePosition() {
  framing_ = "Game";
  if (eng::Object* cam = Camera.get()) eng::tweenLocalMove(*cam, {0.0f, -1.3f, -1.8f}, 2.0f);
  if (eng::Object* a = arm.get()) {
    // The tween may outlast this component, so the callback holds a handle and checks it instead
    // of capturing this.
    eng::Ref<CameraControl> self(this);
    eng::tweenRotate(*a, glm::vec3(47.0f, 0.0f, 0.0f), 2.0f).onComplete([self] {
      if (CameraControl* c = self.get()) c->isfollw = true;
    });
  }
}

void CameraControl::onFixedUpdate() {
  eng::Object* followed = follw.get();
  if (!followed || followed->isDestroyed() || !isfollw) return;
  eng::tweenMove(object(), followed->transform().position() - Gameoffec, 0.5f);
}

void CameraControl::Shake(float seconds) {
  // Overlapping shakes do not add up: 0.2 s left and a new 0.3 s give 0.3 s, and a shorter request
  // does not cut a longer one.
  shakeLeft_ = std::max(shakeLeft_, seconds);
  shakeTime_ = 0.0f;
}

void CameraControl::onLateUpdate() {
  if (shakeLeft_ <= 0.0f) return;
  eng::Object* a = arm.get();
  const float dt = world().time().deltaTime;
  // The timers run before the arm is checked, so a shake also ends on a rig without an arm.
  shakeLeft_ -= dt;
  shakeTime_ += dt;
  if (!a) return;
  if (shakeLeft_ <= 0.0f) {
    // The last frame puts the arm back exactly, leaving no remnant of the jitter.
    a->transform().setLocalPosition(glm::vec3(0.0f));
    return;
  }
  // A fixed pattern, not a random one: the simulation stays the same for every seed.
  const float fade = shakeLeft_ / kShakeSeconds;
  const float t = shakeTime_ * 60.0f;
  // The swing shrinks with the time left. A default shake starts near 0.12 m; one of 0.6 s starts
  // with a fade near 2, so near 0.24 m.
  a->transform().setLocalPosition(
      {kShakeMetres * fade * std::sin(t * 1.7f), kShakeMetres * fade * std::cos(t * 2.3f), 0.0f});
}

CameraControl& CameraControl::BuildRig(eng::World& world) {
  // The rig stands where the follow offset is measured from at the first menu entry:
  // high above and behind the spawn point.
  eng::Object& rig = world.createObject("CameraRig");
  rig.transform().setPosition({0.0f, 13.0f, -10.0f});
  eng::Object& armObject = world.createObject("arm", &rig);
  // The tilt here and the camera offset below equal the targets in MenuPosition, so the first menu
  // entry starts without a swing.
  armObject.transform().setLocalEulerAngles({54.719f, 0.0f, 0.0f});
  eng::Object& cameraObject = world.createObject("Main Camera", &armObject);
  cameraObject.transform().setLocalPosition({0.0f, 2.668797f, -15.28371f});
  eng::Camera& camera = cameraObject.add<eng::Camera>();
  camera.fieldOfView = 45.0f;
  camera.farClip = 120.0f;
  cameraObject.add<OccluderFade>();
  world.createObject("Sun").add<eng::Light>();
  CameraControl& control = rig.add<CameraControl>();
  control.arm = &armObject;
  control.Camera = &cameraObject;
  return control;
}
