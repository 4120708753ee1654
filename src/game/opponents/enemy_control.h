#pragma once
// A guard: pauses its patrol outside play, colours its cone while chasing, turns the
// patrol's attack notification into weapon attacks on the player, keeps its health
// and stages its death once.
#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/combat/hurtable.h"
#include "game/combat/weapon_control.h"
#include "game/combat/weapon_type.h"

namespace eng {
class Animator;
class Patrol;
class Perception;
class Object;
}  // namespace eng

class EnemyControl : public eng::Component, public Hurtable {
 public:
  eng::Ref<eng::Patrol> enemy;
  bool isDeath = false;
  int health = 100;
  bool AttTime = true;
  eng::Ref<WeaponControl> weaponControl;
  ::WeaponType weaponType = ::WeaponType::Dagger;
  eng::Ref<eng::Animator> animator;
  glm::vec4 mater{1.0f, 0.92f, 0.3f, 0.28f};     // cone colour while not chasing
  glm::vec4 material{1.0f, 0.15f, 0.1f, 0.38f};  // cone colour while chasing
  // The warning look of the cone while the patrol is in its Alert state: a shade
  // between the two, darker than calm and patterned, so the three read apart in grey.
  glm::vec4 alertCone{1.0f, 0.55f, 0.1f, 0.34f};
  static constexpr const char* kAlertPattern = "grid";
  static constexpr const char* kChasePattern = "stripes";
  static constexpr const char* kSpottedSound = "spotted";
  static constexpr float kFallSeconds = 0.4f;  // the dead figure's fall before the puff
  eng::Ref<eng::Perception> perception;
  std::string disappea;            // template of the vanish effect made at death
  eng::Ref<eng::Object> Fx_Blood;  // shown at death
  bool _showDeathEfect = false;

  // The root object of the stage scene the guard was loaded with (null for a guard made
  // elsewhere): the guard leaves that scene for "Enemys", so this is how a stage that is
  // dropped takes its guards with it.
  eng::Object* homeStage() const { return homeStage_.get(); }

  void ShowHaemal(int value);
  // Every kind of hit takes its harm off the guard's health.
  void TakeHit(const Hit& hit) override { ShowHaemal(hit.harm); }
  void Attack(eng::Object& target);
  void Death();
  void ChooseWeapon(::WeaponType weapon);
  bool chasing() const;

  // How aware of the player the guard shows itself (presentation only; the patrol
  // decides): None, Suspect in the patrol's Alert state, Spotted while chasing; None
  // outside play and once dead.
  enum class Alertness { None, Suspect, Spotted };
  Alertness AlertLevel() const;
  // AlertLevel with the screen state already read (whether it is OnGame): a run-state
  // lookup the caller made once for all the guards, or for all of one guard's frame.
  Alertness alertLevelIn(bool onGame) const;
  static const char* AlertName(Alertness a);
  // Game seconds since the current chase began; negative while not chasing.
  float SpottedSeconds() const;

 protected:
  void onCreate() override { _showDeathEfect = false; }
  void onEnable() override;
  void onStart() override;
  void onUpdate() override;

 private:
  eng::Ref<eng::Object> homeStage_;
  int coneLook_ = -1;  // the alertness the cone was last dressed for
  // The walk and run flags of the animator they were looked up in (set every frame).
  eng::Ref<eng::Animator> flagsOf_;
  int isWalk_ = -1;
  int isRun_ = -1;
  double chaseBegan_ = -1.0;
  std::uint64_t attackBinding_ = 0;
  std::uint64_t deathBinding_ = 0;
};
