#pragma once
// The boss of a boss stage: swings its gaze between two directions, fires fans of three
// bolts at the player it sees, takes only dagger hits (35 each), runs unseeable and
// invulnerable to its next waypoint after a surviving hit, and dies on the third.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "game/combat/hurtable.h"
#include "game/combat/weapon_control.h"
#include "game/services/game_instant.h"

namespace eng {
class Animator;
class NavAgent;
class Perception;
class VisionTarget;
}  // namespace eng

class BossControl : public GameInstant<BossControl>, public Hurtable {
 public:
  static constexpr const char* kSwingId = "Roate";

  eng::Ref<eng::NavAgent> meshAgent;
  eng::Ref<eng::VisionTarget> target;
  eng::Ref<eng::Perception> perception;
  bool isAttack = true;
  eng::Ref<eng::Animator> animator;
  bool isDeath = false;
  int move_T = 0;
  bool isMove = false;
  int RoatSign = 1;
  bool isRota = false;
  int health = 100;
  std::string Name;  // text key of his name (his stage's "name"); empty: none given
  eng::Ref<WeaponControl> weaponControl;
  std::vector<glm::vec3> MovePos;                    // waypoints, used in order
  glm::vec3 RotaPos[2] = {{0, -60, 0}, {0, 60, 0}};  // the two gaze directions (Euler)
  glm::vec4 materials[2] = {{1.0f, 0.92f, 0.3f, 0.28f}, {1.0f, 0.15f, 0.1f, 0.4f}};

  // Handler of the perception's seen-target notification.
  void Attack(eng::VisionTarget& vision, int k);
  // One dagger hit. The third emits BossDefeated (the stage that holds the boss
  // finishes as its exit lift would); when nobody hears it the chest screen opens.
  void Death();
  // Only the dagger's strike counts; bolts and other blades glance off.
  void TakeHit(const Hit& hit) override {
    if (hit.kind == HitKind::Strike) Death();
  }
  // "calm" or "alert": the cone material in use (for dumps and tests).
  const char* ConeState() const { return alert_ ? "alert" : "calm"; }

 protected:
  void onStart() override;
  void onUpdate() override;

 private:
  void setCone(int index);
  bool alert_ = false;
  std::uint64_t seenBinding_ = 0;
};
