#pragma once
// The one player character: walks under the joystick "Operating" in play, faces the
// stick, strikes by itself whatever its perception sees within the weapon's reach,
// picks up keys and, with the camouflage bought, turns into a bush while standing.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/state_behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "game/combat/hurtable.h"
#include "game/combat/weapon_control.h"
#include "game/combat/weapon_type.h"
#include "game/services/game_instant.h"

namespace eng {
class Animator;
class Perception;
class VisionTarget;
class VirtualJoystick;
}  // namespace eng

class PlayerControl;
class Player;

class PlayerAction {
 public:
  explicit PlayerAction(::Player* player) : Player(player) {}
  virtual ~PlayerAction() = default;
  virtual void Initialize() {}
  virtual void Dispose() { Player = nullptr; }
  ::Player* Player;
};

class AttackAction : public PlayerAction {
 public:
  explicit AttackAction(::Player* player) : PlayerAction(player) {}
  void Initialize() override { PlayerAction::Initialize(); }
  void Dispose() override { PlayerAction::Dispose(); }
  virtual void Attack();
};

class Player : public GameInstant<PlayerControl> {
 public:
  static constexpr const char* TRIGGER_ATTACK = "TriggerAttack";
  static constexpr const char* WEAPON_ID = "WeaponID";
  static constexpr const char* Bool_Run = "isRun";

  float speed = 6.0f;
  int money = 0;
  eng::Transform* trans = nullptr;
  eng::Ref<eng::Animator> animator;
  eng::Ref<WeaponControl> M_weapon;

  // Moves by speed × axis × step along world x (Hor) and z (Ver).
  void PlayerMove(float Hor, float Ver);
  // Faces the joystick's direction.
  void PlayerAngles();
  void AnimatorStat(const std::string& AnimName, bool isState);
  void Attack();
  void Attack(::WeaponType weaponType);
  // The joystick "Operating" the player walks under (null when the scene has none).
  eng::VirtualJoystick* Joystick() const { return joystick(); }

 protected:
  eng::VirtualJoystick* joystick() const;

 private:
  void ResetTrigger();
  mutable eng::Ref<eng::VirtualJoystick> joystick_;  // found by name once, then remembered
};

class PlayerControl : public Player, public Hurtable {
 public:
  std::unique_ptr<::AttackAction> AttackAction;
  eng::Ref<eng::Perception> EnemyV;
  ::WeaponType weaponType = ::WeaponType::Dagger;
  eng::Ref<eng::VisionTarget> visionTarget;
  bool isAttack = true;
  bool isParterre = false;
  eng::Ref<eng::Object> parterre;
  std::vector<eng::Ref<eng::Object>> skin;
  bool iskey = false;
  eng::Ref<eng::Object> particle;
  eng::Ref<eng::Object> firstChild;  // shown and hidden with the skin
  bool dead = false;                 // set by PlayerDetory, cleared by init

  void init();
  void Rect();
  void Touch(eng::VisionTarget& target, int dir);
  void ChooseWeapon(::WeaponType weapon);
  void SkinSelect(int n);
  void Parterre(bool isshow);
  void PlayerDetory();
  // The hit effect the health bar plays on every hit.
  void PlayHitParticle();
  // A strike or a bolt takes its harm off the player's health (haemalControl); the
  // immediate melee kinds cut guards only.
  void TakeHit(const Hit& hit) override;

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDestroy() override;
  void onFixedUpdate() override;
  void onCollisionEnter(eng::Object& other) override;
  void onTriggerEnter(eng::Object& other) override;

 private:
  void bindTouch();
  void touched(eng::Object& other);
  std::uint64_t touchBinding_ = 0;
  bool subscribed_ = false;
};

// The running state's behaviour: the run plays at the stick's distance, never below half.
class PAnimaRun : public eng::StateBehaviour {
 public:
  void onStateUpdate(eng::Animator& animator, int state) override;
  void onStateExit(eng::Animator& animator, int state) override;
};
