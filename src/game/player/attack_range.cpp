#include "game/player/attack_range.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "game/player/player_control.h"
#include "game/services/tool.h"

void AttackRange::onFixedUpdate() {
  const float dt = world().time().fixedDeltaTime;
  transform().setLocalRotation(transform().localRotation() *
                               glm::angleAxis(glm::radians(RotateSpeed * dt), glm::vec3(0, 0, 1)));
  PlayerControl* player = PlayerControl::HasInstant() ? &PlayerControl::Instant() : nullptr;
  if (!player || !player->trans) {
    Tool::Log(&object(), "没有找到玩家", Tool::LogType::Error);
    return;
  }
  transform().setPosition(player->trans->position());
}

void BuildAttackRangeMarker(eng::World& world, float radius) {
  eng::Object& marker = world.createObject("AttackRange");
  eng::Object& ring = world.createObject("Ring", &marker);
  // The marker spins about its own forward axis, so the disc lies in its local XY plane.
  marker.transform().setEulerAngles({90.0f, 0.0f, 0.0f});
  // Local -Z of the marker is world up: lift the disc off the floor it lies on.
  ring.transform().setLocalPosition({0.0f, 0.0f, -0.03f});
  ring.transform().setLocalScale({radius * 2.0f, 0.01f, radius * 2.0f});
  ring.transform().setLocalEulerAngles({90.0f, 0.0f, 0.0f});
  auto& mesh = ring.add<eng::MeshRenderer>(eng::PrimitiveKind::Cylinder,
                                           glm::vec4(0.35f, 0.75f, 1.0f, 0.18f));
  mesh.material.transparent = true;
  mesh.material.unlit = true;
  // A notch shows the spin.
  eng::Object& notch = world.createObject("Notch", &marker);
  notch.transform().setLocalPosition({0.0f, radius * 0.9f, -0.04f});
  notch.transform().setLocalScale({0.12f, 0.35f, 0.01f});
  auto& n =
      notch.add<eng::MeshRenderer>(eng::PrimitiveKind::Box, glm::vec4(0.35f, 0.75f, 1.0f, 0.5f));
  n.material.transparent = true;
  n.material.unlit = true;
  marker.add<AttackRange>();
}
