/*
 * Moves the player by the joystick on each fixed step and strikes whatever his perception reports
 * as seen. Hits enter through TakeHit and go to the health bar, whose events come back here as
 * sparks or as his death; the lottery's events give him a weapon or the camouflage. init has to
 * run before he can move, since it sets trans, the animator and the attack action. Rect undoes the
 * run's camouflage and weapon choice.
 */
#include "game/player/player_control.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/assert.h"
#include "engine/fx/particle_system.h"
#include "engine/input/virtual_joystick.h"
#include "engine/tween/transform_tweens.h"
#include "engine/vision/perception.h"
#include "engine/vision/vision_target.h"
#include "game/combat/arsenal.h"
#include "game/combat/hit_flash.h"
#include "game/economy/coin_fvx.h"
#include "game/economy/lottery_events.h"
#include "game/player/haemal_control.h"
#include "game/services/audio_manager.h"
#include "game/services/camera_control.h"
#include "game/services/events.h"
#include "game/services/game_save_data.h"
#include "game/services/object_names.h"
#include "game/services/sdk.h"
#include "game/services/tool.h"
#include "game/services/ui_manager.h"

namespace {

Audio_Manager* audio() { return Audio_Manager::instance(); }

// Built once: the name is past the short-string size, and footsteps are set every step.
const std::string kFootstepsSound = "footsteps_normal_1";

void footsteps(float volume) {
  if (Audio_Manager* a = audio()) a->VolumeControl(kFootstepsSound, volume);
}

}  // namespace

// ------------------------------------------------------------------ Player

void AttackAction::Attack() {
  if (Player && Player->M_weapon) Player->Attack(Player->M_weapon->WeaponType);
}

eng::VirtualJoystick* Player::joystick() const {
  // The found joystick is reused while it is active in the hierarchy; otherwise it is searched for
  // again by name.
  if (eng::VirtualJoystick* j = joystick_.get(); j && j->object().activeInHierarchy()) return j;
  eng::Object* o = world().findObject(object_names::kOperating);
  joystick_ = o ? o->get<eng::VirtualJoystick>() : nullptr;
  return joystick_.get();
}

void Player::PlayerMove(float Hor, float Ver) {
  if (!ENG_ASSERT(trans, "the player moves only after init()")) return;
  const float dt = world().time().fixedDeltaTime;
  // The stick's horizontal axis moves him along x and the vertical along z. At speed 6 a full push
  // over a step of 0.02 s covers 0.12 units.
  trans->setLocalPosition(trans->localPosition() +
                          glm::vec3(speed * Hor * dt, 0.0f, speed * Ver * dt));
}

void Player::PlayerAngles() {
  eng::VirtualJoystick* stick = joystick();
  if (!trans || !stick) return;
  const float d = stick->angleDegrees();
  // Yaw 0 faces +z, so the stick's angle is turned round: 90 degrees gives yaw 0 and 0 degrees
  // gives yaw 90, in line with PlayerMove.
  trans->setLocalEulerAngles({0.0f, 90.0f - d, 0.0f});
}

void Player::AnimatorStat(const std::string& AnimName, bool isState) {
  if (eng::Animator* a = animator.get()) a->setBool(AnimName, isState);
}

void Player::ResetTrigger() {
  if (eng::Animator* a = animator.get()) a->resetTrigger(TRIGGER_ATTACK);
}

void Player::Attack() {
  ResetTrigger();
  if (eng::Animator* a = animator.get()) a->setTrigger(TRIGGER_ATTACK);
}

void Player::Attack(::WeaponType weaponType) {
  ResetTrigger();
  if (eng::Animator* a = animator.get()) {
    a->setTrigger(TRIGGER_ATTACK);
    a->setInteger(WEAPON_ID, WeaponControl::Animat(weaponType));
  }
}

// ------------------------------------------------------------------ PlayerControl

void PlayerControl::bindTouch() {
  eng::Perception* p = EnemyV.get();
  if (!p) return;
  // onEnable and Rect both bind, so the earlier binding goes first; otherwise one sighting would
  // call Touch twice.
  if (touchBinding_) p->seen.remove(touchBinding_);
  touchBinding_ = p->seen.add([this](eng::VisionTarget& target, int dir) { Touch(target, dir); });
}

void PlayerControl::onCreate() {
  // The lottery's prizes: the weapon bought, or the camouflage for the next stage.
  Events& events = Events::Current();
  events.on<WeaponDrawn>(*this, [this](const WeaponDrawn& drawn) { ChooseWeapon(drawn.weapon); });
  // This only grants the camouflage. The bush appears on a fixed step in play while the player
  // stands still.
  events.on<CamouflageDrawn>(*this, [this](const CamouflageDrawn&) { isParterre = true; });
  // What a hit on the health bar does to the figure.
  events.on<PlayerHurt>(*this, [this](const PlayerHurt&) { PlayHitParticle(); });
  events.on<PlayerDied>(*this, [this](const PlayerDied&) { PlayerDetory(); });
}

void PlayerControl::onEnable() {
  isParterre = false;
  EnemyV = object().get<eng::Perception>();
  bindTouch();
  weaponType = ::WeaponType::Dagger;
  // Only the type changes here. The matching weapon object is shown, and the sight range set, when
  // init calls ChooseWeapon.
  if (M_weapon) M_weapon->WeaponType = ::WeaponType::Dagger;
  // Subscribed once for the player's life, however often the object is re-activated.
  if (!subscribed_) {
    subscribed_ = true;
    UImanager::DelMenu().add(this, "init", [this] { init(); });
    UImanager::Maprect().add(this, "Rect", [this] { Rect(); });
  }
}

void PlayerControl::onDestroy() {
  UImanager::DelMenu().remove(this, "init");
  UImanager::Maprect().remove(this, "Rect");
  // Null when the player is destroyed before init has run.
  if (AttackAction) AttackAction->Dispose();
}

void PlayerControl::Rect() {
  isParterre = false;
  EnemyV = object().get<eng::Perception>();
  bindTouch();
  weaponType = ::WeaponType::Dagger;
  if (M_weapon) M_weapon->WeaponType = ::WeaponType::Dagger;
  // The camouflage may have left the target hidden, which would carry over into the next run.
  if (eng::VisionTarget* t = visionTarget.get()) t->visible = true;
}

void PlayerControl::init() {
  speed = 6.0f;
  money = 0;
  trans = &transform();
  animator = object().get<eng::Animator>();
  AttackAction = std::make_unique<::AttackAction>(this);
  if (M_weapon) ChooseWeapon(M_weapon->WeaponType);
  // PlayerDetory switched the animator off, so a new run has to switch it on again.
  if (eng::Animator* a = animator.get()) a->setEnabled(true);
  SkinSelect(GameSaveData::SelectSkin());
  if (eng::VirtualJoystick* stick = joystick()) stick->recomputePlacement();
  // Lets onFixedUpdate control the player's eyes again and the key icon show.
  dead = false;
}

void PlayerControl::onFixedUpdate() {
  // The player's eyes work only in play: otherwise a guard patrolling near the spawn
  // point would be struck down while the menu is still showing.
  if (eng::Perception* p = EnemyV.get(); p && !dead) {
    p->setEnabled(UImanager::GStat() == UImanager::GameStat::OnGame);
  }
  if (UImanager::GStat() == UImanager::GameStat::OnGame) {
    eng::VirtualJoystick* stick = joystick();
    const float Hor = stick && stick->pressed() ? stick->horizontal() : 0.0f;
    const float Ver = stick && stick->pressed() ? stick->vertical() : 0.0f;
    if (Hor != 0.0f || Ver != 0.0f) {
      footsteps(1.0f);
      // Moving brings the hero out of the bush, while isParterre stays set so that he is covered
      // again when he stops.
      if (isParterre) Parterre(false);
      AnimatorStat(Bool_Run, true);
      PlayerMove(Hor, Ver);
      PlayerAngles();
    } else {
      footsteps(0.0f);
      AnimatorStat(Bool_Run, false);
      if (isParterre) Parterre(true);
    }
    return;
  }
  footsteps(0.0f);
  // Off the game screen the hero is shown uncovered. The grant itself lasts until Rect or onEnable
  // clears it.
  if (isParterre) Parterre(false);
}

void PlayerControl::Touch(eng::VisionTarget& target, int /*dir*/) {
  if (!isAttack) return;
  // Closed for the length of one strike: sightings are ignored until the weapon's callback sets it
  // again.
  isAttack = false;
  const glm::vec3 from = transform().position();
  const glm::vec3 d = target.object().transform().position() - from;
  // A target at the player's own position gives no direction to turn to, so the turn is skipped
  // and the strike still goes on.
  if (glm::dot(d, d) > 1e-10f) {
    // Measured from +z towards +x: an offset of (0, 0, 5) gives 0 and (3, 0, 0) gives 90.
    const float heading = glm::degrees(std::atan2(d.x, d.z));
    // A positive pitch looks down, hence the minus: a target 1 lower at a horizontal distance of 1
    // gives 45.
    const float pitch = glm::degrees(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)));
    eng::tweenRotate(object(), glm::vec3(pitch, heading, 0.0f), 0.2f);
  }
  // The weapon calls back later, when the player may be gone, so the callback goes through a
  // handle.
  eng::Ref<PlayerControl> self(this);
  if (M_weapon) {
    M_weapon->Attack(
        &target.object(), 100,
        [self] {
          PlayerControl* p = self.get();
          if (!p) return;
          p->isAttack = true;
          if (p->M_weapon && p->M_weapon->WeaponType == ::WeaponType::Crossbow) {
            if (Audio_Manager* a = audio()) a->play("attack_pistol_3");
          }
        },
        1);
  }
  if (AttackAction) AttackAction->Attack();
}

void PlayerControl::ChooseWeapon(::WeaponType weapon) {
  if (!ENG_ASSERT(M_weapon, "the player is built with its WeaponControl")) return;
  M_weapon->WeaponType = weapon;
  for (const WeaponBinding& b : M_weapon->Weapons) {
    eng::Object* w = b.Weapon.get();
    if (!w) continue;
    if (b.WeaponType == weapon) {
      w->setActive(true);
      Arsenal* arsenal = w->get<Arsenal>();
      if (eng::Perception* p = EnemyV.get(); p && arsenal) {
        // The player strikes what he sees, so his sight is set to the weapon's reach, near range
        // included. A weapon without an Arsenal leaves the previous ranges in place.
        p->setRange(arsenal->AttackRange);
        p->setNearRange(arsenal->AttackRange);
      }
    } else {
      w->setActive(false);
    }
  }
}

void PlayerControl::SkinSelect(int n) {
  // A saved number outside the skins would leave the player invisible: the first skin.
  if (n < 0 || n >= static_cast<int>(skin.size())) n = 0;
  for (std::size_t i = 0; i < skin.size(); ++i) {
    if (eng::Object* s = skin[i].get()) s->setActive(static_cast<int>(i) == n);
  }
}

void PlayerControl::Parterre(bool isshow) {
  // Under the bush the player does not strike: Touch returns at once while isAttack is false.
  // Skin, first child and vision target are hidden along with it, and all of them return when he
  // moves.
  isAttack = !isshow;
  const int n = GameSaveData::SelectSkin();
  if (n >= 0 && n < static_cast<int>(skin.size())) {
    if (eng::Object* s = skin[static_cast<std::size_t>(n)].get()) s->setActive(!isshow);
  }
  if (eng::Object* bush = parterre.get()) bush->setActive(isshow);
  if (eng::VisionTarget* t = visionTarget.get()) t->visible = !isshow;
  if (eng::Object* first = firstChild.get()) first->setActive(!isshow);
}

void PlayerControl::PlayerDetory() {
  if (eng::VisionTarget* t = object().get<eng::VisionTarget>()) t->visible = false;
  if (eng::Animator* a = object().get<eng::Animator>()) a->setEnabled(false);
  if (eng::Perception* p = EnemyV.get()) p->setConeVisible(false);
  // From here onFixedUpdate stops setting the perception's enabled state, until init clears the
  // flag.
  dead = true;
}

void PlayerControl::PlayHitParticle() {
  eng::Object* fx = particle.get();
  if (!fx) return;
  fx->setActive(true);
  if (eng::ParticleSystem* sparks = fx->get<eng::ParticleSystem>()) {
    // Stopping first makes a second hit restart the burst instead of joining one already running.
    sparks->stop();
    sparks->play();
  }
}

void PlayerControl::touched(eng::Object& other) {
  if (other.isDestroyed()) return;  // taken by an earlier contact of this step
  if (other.tag() == "Key") {
    iskey = true;
    world().destroy(other);
  } else if (other.tag() == "CoinBox") {
    // The payout reads the box's position, so it comes before the box is destroyed.
    CoinFVX::Instant().Play(other.transform().position(), kCoinBoxPay);
    world().destroy(other);
  }
}

void PlayerControl::onCollisionEnter(eng::Object& other) { touched(other); }
void PlayerControl::onTriggerEnter(eng::Object& other) { touched(other); }

void PAnimaRun::onStateUpdate(eng::Animator& animator, int /*state*/) {
  PlayerControl* player = animator.object().get<PlayerControl>();
  eng::VirtualJoystick* stick = player ? player->Joystick() : nullptr;
  const float distance = stick ? stick->distance() : 1.0f;
  // The run animation keeps pace with the stick but not below half speed: a distance of 0.3 plays
  // at 0.5 and 0.8 at 0.8. Without a joystick it plays at 1.
  animator.speed = distance < 0.5f ? 0.5f : distance;
}

// The speed belongs to the whole animator, so without this reset the next state would play at the
// run's pace.
void PAnimaRun::onStateExit(eng::Animator& animator, int /*state*/) { animator.speed = 1.0f; }

void PlayerControl::TakeHit(const Hit& hit) {
  // A Blow does the player no harm and shows no effect.
  if (hit.kind == HitKind::Blow) return;
  haemalControl::Instant().ShowHaemal(hit.harm);
  // The hit shows on the hero himself, not only on the bar.
  if (eng::Object* figure = object().find("Figure")) {
    // The flash component is added on the first hit and reused for later ones.
    HitFlash* flash = figure->get<HitFlash>();
    (flash ? *flash : figure->add<HitFlash>()).Flash();
  }
  // The vibration switch governs the feel of a hit: a brief shake and the device's buzz.
  if (GameSaveData::ShockStat()) {
    if (CameraControl* camera = world().findComponent<CameraControl>()) camera->Shake();
    if (SDK::HasInstance()) SDK::Instance().Vibrate();
  }
}
