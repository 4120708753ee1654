/*
 * Drives a stage's moving parts from start, touch and trigger callbacks, mostly by starting tweens
 * whose completion callbacks run the next step. The longest chain is the exit: a trigger ends
 * play, the player walks in and turns, the doors close, and the lift rises while a wipe hides the
 * change of stage. Deferred callbacks on components hold an eng::Ref and look it up again when
 * they run, so a chain stops when its component no longer resolves. Doors that open also report to
 * the stage root, which keeps navigation in step with the visible obstacles.
 */
#include "game/levels/stage_objects.h"

#include <algorithm>

#include "engine/assets/stage_root.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/easing.h"
#include "engine/tween/material_tweens.h"
#include "engine/tween/transform_tweens.h"
#include "game/player/player_control.h"
#include "game/services/audio_manager.h"
#include "game/services/camera_control.h"
#include "game/services/cutscene_control.h"
#include "game/services/events.h"
#include "game/services/game_layers.h"
#include "game/services/object_names.h"
#include "game/services/tool.h"
#include "game/services/ui_manager.h"

namespace {

bool isPlayer(const eng::Object& o) { return o.tag() == "Player"; }

glm::vec3 withY(const glm::vec3& p, float y) { return {p.x, y, p.z}; }

// Doors and barriers are closed obstacles of the stage's navigation mesh: once open,
// guards may walk through too.
void openObstacle(eng::Object& o) {
  // Climbs from the object itself through its parents and stops at the first StageRoot; with none
  // on the way up, nothing is marked.
  for (eng::Object* p = &o; p; p = p->parent()) {
    if (eng::StageRoot* root = p->get<eng::StageRoot>()) {
      root->setObstacleOpen(o, true);
      return;
    }
  }
}

}  // namespace

// ------------------------------------------------------------------ DoorStart

void DoorStart::onEnable() {
  Audio_Manager::Play("lift_open");
  eng::Object* car = Door.get();
  if (!car) return;
  const glm::vec3 p = car->transform().position();
  // The car is dropped first and then tweened up, with x and z kept from p. Its placed height is
  // not used: a car placed at (3, 2, 7) goes from (3, -5, 7) to (3, 0, 7).
  car->transform().setPosition(withY(p, -5.0f));
  eng::Ref<DoorStart> self(this);
  eng::tweenMove(*car, withY(p, 0.0f), 2.0f).onComplete([self] {
    DoorStart* d = self.get();
    if (!d) return;
    // The leaves part only after the car has arrived. Their targets are local, so they hold
    // wherever the car stands, and each leaf keeps its own local y.
    if (eng::Object* l = d->DoorL.get())
      eng::tweenLocalMove(*l, withY(glm::vec3(-2.1f, 0, 0), l->transform().localPosition().y),
                          1.0f);
    if (eng::Object* r = d->DoorR.get())
      eng::tweenLocalMove(*r, withY(glm::vec3(2.1f, 0, 0), r->transform().localPosition().y), 1.0f);
  });
}

// ------------------------------------------------------------------ DoorControl

void DoorControl::onTriggerEnter(eng::Object& other) {
  if (other.layer() != static_cast<int>(GameLayers::Player)) return;
  if (eng::RigidBody* body = other.get<eng::RigidBody>()) {
    // This comes before the state check, so a player's body is set this way on entry even when the
    // finish does not start.
    body->setFreezePosition(glm::bvec3(false));
    body->setFreezeRotation(glm::bvec3(true));
  }
  // An entry outside OnGame leaves fired_ false, so a later entry during play can still start the
  // finish.
  if (UImanager::GStat() != UImanager::GameStat::OnGame || fired_) return;
  fired_ = true;
  if (eng::Collider* trigger = object().get<eng::Collider>()) trigger->setEnabled(false);
  StopPlayForFinish(world());
  if (eng::Object* l = doorL.get()) eng::tweenLocalMove(*l, {-2.5f, 0.0f, 0.0f}, 1.0f);
  if (eng::Object* r = doorR.get()) eng::tweenLocalMove(*r, {2.5f, 0.0f, 0.0f}, 1.0f);
  eng::Ref<DoorControl> self(this);
  startSequence(Tool::Delay(
      &object(),
      [self] {
        if (DoorControl* d = self.get()) d->walkIn();
      },
      0.0f));
}

void FinishStageBehindWipe() {
  // The finish runs on the main scene's wipe, untouched by the stage unload it causes.
  CutsceneControl::Instant().moveBand(true, [] {
    // The band is sent back only after emit returns, so work a listener does directly in its
    // handler happens before the wipe opens.
    Events::Current().emit(StageFinished{});
    CutsceneControl::Instant().moveBand(false, nullptr);
  });
}

void StopPlayForFinish(eng::World& world) {
  if (CameraControl::HasInstant()) CameraControl::Instant().follw.reset();
  if (eng::Object* stick = world.findObject(object_names::kOperating)) stick->setActive(false);
  // Leaving OnGame also closes the gate in DoorControl::onTriggerEnter. The state is set even when
  // there is no camera or stick to stop.
  UImanager::GStat() = UImanager::GameStat::OnCompate;
}

void DoorControl::walkIn() {
  if (!PlayerControl::HasInstant()) return;
  PlayerControl& player = PlayerControl::Instant();
  eng::Object* car = door.get();
  // Half a unit above the car's origin, or above this object's own when no car is set: a car at
  // (0, 0, 40) gives (0, 0.5, 40).
  const glm::vec3 inside =
      (car ? car->transform().position() : transform().position()) + glm::vec3(0, 0.5f, 0);
  // The player and the lift are held separately because the first completion needs only the player
  // and the second only the lift.
  eng::Ref<DoorControl> self(this);
  eng::Ref<PlayerControl> who(&player);
  // The walk takes 1.5 s and the turn 1 s, so the doors start to close 2.5 s after the walk began.
  eng::tweenMove(player.object(), inside, 1.5f).ease(eng::Ease::Linear).onComplete([self, who] {
    PlayerControl* p = who.get();
    if (!p) return;
    p->AnimatorStat("isRun", false);
    eng::tweenRotate(p->object(), glm::vec3(0.0f, 180.0f, 0.0f), 1.0f).onComplete([self] {
      DoorControl* d = self.get();
      if (!d) return;
      // The closing doors, the rise and the wipe all start in this callback; the wipe does not
      // wait for the 3 s rise to end.
      if (eng::Object* l = d->doorL.get()) eng::tweenLocalMove(*l, {-0.866f, 0.0f, 0.0f}, 1.0f);
      if (eng::Object* r = d->doorR.get()) eng::tweenLocalMove(*r, {0.866f, 0.0f, 0.0f}, 1.0f);
      Audio_Manager::Play("lift_close");
      if (eng::Object* car = d->door.get()) {
        eng::tweenMove(*car, car->transform().position() + glm::vec3(0, 15.0f, 0), 3.0f);
      }
      FinishStageBehindWipe();
    });
  });
}

// ------------------------------------------------------------------ doorKeyControl

void doorKeyControl::touched(eng::Object& other) {
  if (!isPlayer(other)) return;
  PlayerControl* player = other.get<PlayerControl>();
  // A carried key only adds the effect and the turning lock; the pieces below fall with or without
  // one.
  if (player && player->iskey) {
    player->iskey = false;
    if (eng::Object* fx = key.get()) {
      // Switching off first makes the next call a real activation even if the effect was already
      // active.
      fx->setActive(false);
      fx->setActive(true);
    }
    if (eng::Object* lock = Keylock.get())
      eng::tweenRotate(*lock, glm::vec3(0.0f, 90.0f, 0.0f), 0.5f);
  }
  for (const auto& piece : keys) {
    if (eng::Object* p = piece.get()) {
      if (eng::RigidBody* body = p->get<eng::RigidBody>()) body->setKinematic(false);
    }
  }
  if (eng::Object* lock = Lock.get()) lock->setActive(false);
  // Collisions and triggers both lead here, so touches can repeat; the collider and the navigation
  // mesh are changed on the first one only.
  if (!opened_) {
    opened_ = true;
    if (eng::Collider* c = object().get<eng::Collider>()) c->setEnabled(false);
    openObstacle(object());
  }
}

// ------------------------------------------------------------------ switch and office doors

void Officedoor::onOpen() {
  const glm::vec3 p = transform().position();
  // The target is an absolute world x, so a repeated call on an open door sends it to where it
  // already stands.
  eng::tweenMove(object(), {offce, p.y, p.z}, 2.0f);
  openObstacle(object());
}

void SwitchControl::onStart() {
  if (opens.empty()) return;
  // The doors this switch opens are the stage's barriers with its id.
  eng::Object* root = &object();
  while (root->parent()) root = root->parent();
  std::vector<Officedoor*> doors;
  root->collectInChildren<Officedoor>(doors, true);
  for (Officedoor* d : doors) {
    // Barriers may share an id, and each match is added to whatever officedoors already holds.
    if (d->id == opens) officedoors.push_back(d);
  }
  if (officedoors.empty())
    Tool::Log(&object(), "开关没有找到门 \"" + opens + "\"", Tool::LogType::Warning);
}

void SwitchControl::touched(eng::Object& other) {
  if (!isPlayer(other)) return;
  // Guards only the button's look: without it, each touch would sink the button further. The doors
  // are told to open on every player touch.
  if (!pressed_) {
    pressed_ = true;
    if (eng::Object* button = Model.get()) {
      // Down until only its top disc shows; the trigger stays where it was.
      const eng::Transform& t = button->transform();
      // Takes the local position as the button's centre and the y scale as its height. With y 0.2
      // and scale 0.4 the top is 0.4 and the button sinks 0.3, leaving kPressedHeight. The max
      // keeps an already low button from being raised.
      const float top = t.localPosition().y + 0.5f * t.localScale().y;
      const float sink = std::max(0.0f, top - kPressedHeight);
      eng::tweenLocalMove(*button, t.localPosition() - glm::vec3(0.0f, sink, 0.0f), kPressSeconds);
      if (eng::MeshRenderer* r = button->get<eng::MeshRenderer>())
        eng::tweenColor(*r, kPressedColor, kPressSeconds);
    }
  }
  for (const auto& d : officedoors) {
    if (Officedoor* door = d.get()) door->onOpen();
  }
}

// ------------------------------------------------------------------ GameCompate

void GameCompate::touched(eng::Object& other) {
  if (!isPlayer(other)) return;
  // The rise takes 1 s and the delay of 2 s counts from the touch, so the platform rests at 4.6
  // for about a second before it sinks to 1.3.
  eng::tweenMove(object(), withY(transform().position(), 4.6f), 1.0f);
  eng::Ref<GameCompate> self(this);
  startSequence(Tool::Delay(
      &object(),
      [self] {
        if (GameCompate* g = self.get())
          eng::tweenMove(g->object(), withY(g->transform().position(), 1.3f), 1.0f);
      },
      2.0f));
}
