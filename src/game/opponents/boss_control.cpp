/*
 * Runs a boss that swings its view between two rotations, attacks what it sees and retreats to the
 * next waypoint when hit. Perception calls Attack, which pauses the swing; onUpdate resumes it
 * once the target is lost or a waypoint is reached. Death handles every hit, not just the last.
 * While isMove is set, neither attacks nor hits take effect.
 */
#include "game/opponents/boss_control.h"

#include <glm/gtx/norm.hpp>

#include "engine/anim/animator.h"
#include "engine/nav/nav_agent.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/vision/perception.h"
#include "engine/vision/vision_target.h"
#include "game/services/events.h"
#include "game/services/tool.h"
#include "game/services/ui_manager.h"

void BossControl::onStart() {
  meshAgent = object().get<eng::NavAgent>();
  target = object().get<eng::VisionTarget>();
  perception = object().get<eng::Perception>();
  animator = object().get<eng::Animator>();
  // A weapon assigned beforehand is kept; the boss's own component is only the fallback.
  if (!weaponControl) weaponControl = object().get<WeaponControl>();
  if (eng::Perception* p = perception.get()) {
    eng::Ref<BossControl> self(this);
    seenBinding_ = p->seen.add([self](eng::VisionTarget& v, int k) {
      if (BossControl* b = self.get()) b->Attack(v, k);
    });
  } else {
    Tool::Log(&object(), "首领没有视野组件", Tool::LogType::Error);
  }
  if (WeaponControl* w = weaponControl.get()) w->WeaponType = ::WeaponType::Crossbow;
  // The agent stays off while the boss stands, and Death turns it on for each retreat.
  if (eng::NavAgent* a = meshAgent.get()) a->setEnabled(false);
  setCone(0);
}

void BossControl::setCone(int index) {
  alert_ = index == 1;
  if (eng::Perception* p = perception.get()) p->setConeColor(materials[index]);
}

void BossControl::onUpdate() {
  if (isDeath) return;
  eng::Tweens& tweens = world().system<eng::Tweens>();
  // isRota allows one swing at a time. Completion clears it and flips RoatSign, so the next update
  // turns to the other rotation; a paused swing keeps it set and blocks a second tween.
  if (!isRota) {
    isRota = true;
    eng::Ref<BossControl> self(this);
    eng::tweenRotate(object(), RotaPos[RoatSign == 1 ? 0 : 1], 2.0f)
        .ease(eng::Ease::InOutSine)
        .id(kSwingId)
        .onComplete([self] {
          if (BossControl* b = self.get()) {
            b->isRota = false;
            b->RoatSign = -b->RoatSign;
          }
        });
  }
  eng::Perception* p = perception.get();
  const bool seen = p && p->seenTarget();
  if (!isMove) {
    if (!seen) {
      setCone(0);
      tweens.resume(kSwingId);
    }
    return;
  }
  // The index is tested before MovePos is read, and coming within 1 unit counts as arrival.
  if (move_T < static_cast<int>(MovePos.size()) &&
      glm::distance(transform().position(), MovePos[static_cast<std::size_t>(move_T)]) < 1.0f) {
    move_T += 1;
    if (eng::Animator* a = animator.get()) a->setFloat("Speed", 0.0f);
    isMove = false;
    if (eng::VisionTarget* t = target.get()) t->visible = true;
    if (eng::NavAgent* a = meshAgent.get()) a->setEnabled(false);
    tweens.resume(kSwingId);
  }
}

void BossControl::Attack(eng::VisionTarget& vision, int /*k*/) {
  // The cone turns alert on any sighting, even when the checks below prevent an attack.
  setCone(1);
  if (!isAttack || isMove || UImanager::GStat() != UImanager::GameStat::OnGame) return;
  world().system<eng::Tweens>().pause(kSwingId);
  // Stays false until the weapon's callback sets it again, so attacks do not overlap.
  isAttack = false;
  eng::Ref<BossControl> self(this);
  if (WeaponControl* w = weaponControl.get()) {
    w->Attack(
        &vision.object(), 10,
        [self] {
          if (BossControl* b = self.get()) b->isAttack = true;
        },
        3);
  }
}

void BossControl::Death() {
  if (health <= 0 || isMove) return;
  // Each hit costs 35, taken off at the end, so this looks ahead: from 100, hits leave 65 and 30,
  // and the third kills. Exactly 35 left also dies.
  if (health - 35 > 0) {
    // With no waypoint left the boss takes the hit where it stands.
    if (move_T < static_cast<int>(MovePos.size())) {
      if (eng::Animator* a = animator.get()) a->setFloat("Speed", 1.0f);
      if (eng::VisionTarget* t = target.get()) t->visible = false;
      isMove = true;
      world().system<eng::Tweens>().pause(kSwingId);
      if (eng::NavAgent* a = meshAgent.get()) {
        a->setEnabled(true);
        a->setDestination(MovePos[static_cast<std::size_t>(move_T)]);
      }
    }
  } else {
    if (eng::VisionTarget* t = target.get()) t->visible = false;
    isDeath = true;
    // When emit returns 0, the UI manager is told of the win directly.
    if (Events::Current().emit(BossDefeated{&object()}) == 0) UImanager::Instant().onCompate();
    object().setActive(false);
  }
  health -= 35;
}
