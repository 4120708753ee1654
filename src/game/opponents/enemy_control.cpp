/*
 * Drives a guard from the state of its patrol. Each frame the screen state pauses or resumes the
 * patrol, and the patrol's state then picks the cone's look and the animator's flags. The patrol's
 * two notifications, bound in onStart, lead to weapon attacks and to the death. Damage does not
 * call Death itself: ShowHaemal raises the patrol's died notification and Death answers it, so the
 * binding has to exist before a hit can kill.
 */
#include "game/opponents/enemy_control.h"

#include "engine/anim/animator.h"
#include "engine/core/assert.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/tween/transform_tweens.h"
#include "engine/vision/patrol.h"
#include "engine/vision/perception.h"
#include "engine/vision/vision_target.h"
#include "game/combat/effects.h"
#include "game/services/audio_manager.h"
#include "game/services/events.h"
#include "game/services/object_names.h"
#include "game/services/play_pause.h"
#include "game/services/run_state.h"
#include "game/services/tool.h"
#include "game/services/ui_manager.h"

namespace {
// The pause panel holds play still: a paused guard neither walks nor answers its kit.
bool onGame() { return UImanager::GStat() == UImanager::GameStat::OnGame; }
bool inPlay() { return onGame() && !PlayPause::Paused(); }
}  // namespace

void EnemyControl::onEnable() {
  // Guards live under the main scene's "Enemys" so the HUD can count them.
  if (eng::Object* enemys = world().findObject(object_names::kEnemys)) {
    // A guard enabled again already sits under "Enemys". Its root would then be that of the main
    // scene, and reading it would overwrite the stage remembered in homeStage_.
    if (object().parent() != enemys) {
      // The root has to be read before setParent, which cuts the link to the stage. A guard that
      // is its own root leaves homeStage_ null.
      eng::Object& root = object().transform().root().object();
      if (&root != &object()) homeStage_ = eng::Ref<eng::Object>(&root);
      object().setParent(enemys, true);
    }
  } else {
    Tool::Log(&object(), "没有找到 Enemys：守卫不计入关卡", Tool::LogType::Warning);
  }
}

void EnemyControl::onStart() {
  enemy = object().get<eng::Patrol>();
  // References handed over by the builder are kept; only the empty ones are looked up on the
  // guard's own object.
  if (!perception) perception = object().get<eng::Perception>();
  if (!animator) animator = object().get<eng::Animator>();
  if (!weaponControl) weaponControl = object().get<WeaponControl>();
  if (eng::Patrol* p = enemy.get()) {
    // The handlers hold a handle instead of a bare pointer, so a notification that outlives the
    // guard finds null and does nothing.
    eng::Ref<EnemyControl> self(this);
    deathBinding_ = p->died.add([self] {
      if (EnemyControl* e = self.get()) e->Death();
    });
    attackBinding_ = p->attack.add([self](eng::Object& target) {
      if (EnemyControl* e = self.get()) e->Attack(target);
    });
  } else {
    Tool::Log(&object(), "守卫没有巡逻组件", Tool::LogType::Error);
  }
  ChooseWeapon(weaponType);
}

bool EnemyControl::chasing() const {
  const eng::Patrol* p = enemy.get();
  return p && p->chasing();
}

void EnemyControl::onUpdate() {
  eng::Patrol* p = enemy.get();
  if (!p) return;
  // The pause panel stops the patrol but leaves this true, so the cone and the start of the chase
  // survive a pause. Leaving the game screen resets both.
  const bool game = onGame();
  if (game && !PlayPause::Paused())
    p->unpause();
  else
    p->pause();
  // The cone's look follows the guard's alertness; it is written when that changes.
  const Alertness level = alertLevelIn(game);
  // A negative chaseBegan_ means no chase, which limits the sound to the first frame of each one.
  // A chase seen at 12.0 s stores 12.0, later frames skip this branch, and SpottedSeconds gives
  // 2.5 at 14.5 s.
  if (level == Alertness::Spotted && chaseBegan_ < 0.0) {
    chaseBegan_ = world().time().time;
    Audio_Manager::Play(kSpottedSound);
  } else if (level != Alertness::Spotted) {
    chaseBegan_ = -1.0;
  }
  // coneLook_ starts at -1, which matches no alertness, so the first frame with a perception
  // dresses the cone even when the guard is calm.
  if (eng::Perception* v = perception.get(); v && static_cast<int>(level) != coneLook_) {
    if (eng::MeshRenderer* r = v->coneRenderer()) {
      r->material.texture = level == Alertness::Spotted   ? kChasePattern
                            : level == Alertness::Suspect ? kAlertPattern
                                                          : "";
      r->material.worldUv = true;
    }
    v->setConeColor(level == Alertness::Spotted   ? material
                    : level == Alertness::Suspect ? alertCone
                                                  : mater);
    coneLook_ = static_cast<int>(level);
  }
  eng::Animator* a = animator.get();
  if (!a) return;
  // The indices belong to one animator, so they are looked up again when the handle points to
  // another.
  if (flagsOf_.get() != a) {
    flagsOf_ = eng::Ref<eng::Animator>(a);
    isWalk_ = a->boolIndex("isWalk");
    isRun_ = a->boolIndex("isRun");
  }
  // A flag the animator lacks goes by name, which logs it as before.
  auto set = [a](int index, const char* name, bool on) {
    if (index >= 0)
      a->setBoolAt(index, on);
    else
      a->setBool(name, on);
  };
  eng::NavAgent* agent = p->agent();
  if (agent && agent->isActiveAndEnabled()) {
    if (p->chasing())
      set(isRun_, "isRun", true);
    else
      set(isWalk_, "isWalk", true);
  } else {
    set(isWalk_, "isWalk", false);
    set(isRun_, "isRun", false);
  }
}

void EnemyControl::Attack(eng::Object& target) {
  if (!AttTime || !inPlay()) return;
  // Closed before the weapon is called: further attack notifications are dropped until the
  // weapon's callback opens it again.
  AttTime = false;
  eng::Ref<EnemyControl> self(this);
  if (WeaponControl* w = weaponControl.get()) {
    w->Attack(
        &target, 10,
        [self] {
          if (EnemyControl* e = self.get()) e->AttTime = true;
        },
        1);
  }
}

void EnemyControl::ShowHaemal(int value) {
  Audio_Manager::Play("enemy_hit_bullet_1");
  health -= value;
  // Health is not clamped: two hits of 60 take it from 100 to 40 and then to -20. Later hits raise
  // died again, and _showDeathEfect makes Death ignore the repeats.
  if (health <= 0) {
    isDeath = true;
    if (eng::Patrol* p = enemy.get()) p->died.raise();
  }
}

void EnemyControl::Death() {
  if (_showDeathEfect) return;
  _showDeathEfect = true;
  if (eng::VisionTarget* t = object().get<eng::VisionTarget>()) t->visible = false;
  for (eng::Collider* c : object().getAll<eng::Collider>()) c->setEnabled(false);
  if (eng::Patrol* p = enemy.get()) p->setEnabled(false);
  if (eng::Object* blood = Fx_Blood.get()) blood->setActive(true);
  if (eng::Animator* a = animator.get()) a->setEnabled(false);
  // The frozen figure falls to lying (a tween, the animator being off) and the vanish
  // puff comes when it lands.
  if (eng::Object* figure = object().find("Figure")) {
    eng::tweenLocalRotate(*figure, {-90.0f, 0.0f, 0.0f}, kFallSeconds).ease(eng::Ease::InQuad);
    // The guard may be destroyed during the 0.4 s of the fall, so the delayed puff checks its
    // handle first.
    eng::Ref<EnemyControl> self(this);
    startSequence(Tool::Delay(
        &object(),
        [self] {
          if (EnemyControl* e = self.get())
            SpawnVanish(e->world(), e->object(), e->transform().position() + glm::vec3(0, 0.2f, 0));
        },
        kFallSeconds));
  } else {
    // With no figure there is no fall to wait for, and the puff comes at once.
    SpawnVanish(world(), object(), transform().position() + glm::vec3(0.0f, 0.2f, 0.0f));
  }
  // The rest of the game hears of it (the HUD's count, the coin burst).
  Events::Current().emit(GuardDied{&object(), transform().position()});
}

void EnemyControl::ChooseWeapon(::WeaponType weapon) {
  WeaponControl* w = weaponControl.get();
  if (!ENG_ASSERT(w, "a guard is built with its WeaponControl")) return;
  w->WeaponType = weapon;
  for (const WeaponBinding& b : w->Weapons) {
    // Matching weapons are shown and the others hidden, so a type without a binding leaves the
    // guard with no visible weapon.
    if (eng::Object* o = b.Weapon.get()) o->setActive(b.WeaponType == weapon);
  }
}

EnemyControl::Alertness EnemyControl::AlertLevel() const {
  const eng::Patrol* p = enemy.get();
  if (!p || isDeath) return Alertness::None;
  return alertLevelIn(onGame());
}

EnemyControl::Alertness EnemyControl::alertLevelIn(bool game) const {
  const eng::Patrol* p = enemy.get();
  // Outside play a paused patrol may still hold its Alert state: it shows nothing then.
  if (!p || isDeath || !game) return Alertness::None;
  // Chasing is tested first, so it wins over whatever state the patrol reports.
  if (p->chasing()) return Alertness::Spotted;
  return p->state() == eng::PatrolState::Alert ? Alertness::Suspect : Alertness::None;
}

const char* EnemyControl::AlertName(Alertness a) {
  switch (a) {
    case Alertness::Suspect:
      return "suspect";
    case Alertness::Spotted:
      return "spotted";
    case Alertness::None:
      break;
  }
  return "none";
}

float EnemyControl::SpottedSeconds() const {
  return chaseBegan_ < 0.0 ? -1.0f : static_cast<float>(world().time().time - chaseBegan_);
}
