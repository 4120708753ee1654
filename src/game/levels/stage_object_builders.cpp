/*
 * Assembles lifts, doors and switches from plain boxes and hands the parts to the components that
 * move them later. Those components refer to the parts through refs filled in here, and they skip
 * a part whose ref is empty. Part positions are local to their parent, and the leaf and lock
 * positions have to agree with the tweens in the components.
 */
#include "engine/assets/stage_description.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/flash_fx.h"
#include "game/levels/game_start.h"
#include "game/levels/stage_objects.h"

namespace {

eng::Object& box(eng::World& w, eng::Object& parent, const char* name, glm::vec3 at, glm::vec3 size,
                 glm::vec4 color) {
  eng::Object& o = w.createObject(name, &parent);
  o.transform().setLocalPosition(at);
  // The size goes on a child, not on the returned object, so that object can be moved or given
  // children without stretching them.
  eng::Object& look = w.createObject("Mesh", &o);
  look.transform().setLocalScale(size);
  look.add<eng::MeshRenderer>(eng::PrimitiveKind::Box, color);
  return o;
}

// Two sliding leaves under a holder scaled so that the lift's leaf positions fit a
// lift car of the stage's size.
void leaves(eng::World& w, eng::Object& car, float width, glm::vec4 color,
            eng::Ref<eng::Object>& left, eng::Ref<eng::Object>& right, float closedX) {
  eng::Object& holder = w.createObject("Doors", &car);
  holder.transform().setLocalPosition({0.0f, 1.0f, -width * 0.5f});
  // Two leaves of 1.8 make 3.6. For a car 1.8 wide the scale is 0.5, so a leaf is 0.9 wide, and a
  // closedX of 0.9 puts its centre 0.45 from the middle, where the two leaves meet.
  holder.transform().setLocalScale({width / 3.6f, 1.0f, 1.0f});
  left = &box(w, holder, "DoorL", {-closedX, 0, 0}, {1.8f, 2.0f, 0.08f}, color);
  right = &box(w, holder, "DoorR", {closedX, 0, 0}, {1.8f, 2.0f, 0.08f}, color);
}

}  // namespace

void BuildEntryLift(eng::Object& spawn, const eng::StageObject& /*d*/) {
  eng::World& w = spawn.world();
  // The lift rises as it is enabled: its car and doors must be in place before that.
  const bool wasActive = spawn.activeSelf();
  // Adding DoorStart to an active object could run onEnable while Door is still empty; it would
  // return early and the lift would not rise.
  spawn.setActive(false);
  spawn.add<GameStart>();
  eng::Object& car = w.createObject("LiftCar", &spawn);
  box(w, car, "Floor", {0, 0.02f, 0}, {1.8f, 0.04f, 1.8f}, {0.35f, 0.45f, 0.6f, 1});
  DoorStart& lift = spawn.add<DoorStart>();
  lift.Door = &car;
  leaves(w, car, 1.8f, {0.55f, 0.6f, 0.7f, 1}, lift.DoorL, lift.DoorR, 0.9f);
  // Restores the earlier state instead of forcing true, so a spawn point that was inactive stays
  // so. Otherwise the lift starts here, with its refs filled.
  spawn.setActive(wasActive);
}

void BuildExitLift(eng::Object& o, const eng::StageObject& /*d*/) {
  eng::World& w = o.world();
  eng::Object* car = o.find("Model");
  DoorControl& lift = o.add<DoorControl>();
  // Without a Model child the whole object acts as the car. The closed position 0.866 below is the
  // one walkIn returns the leaves to.
  lift.door = car ? car : &o;
  leaves(w, car ? *car : o, 1.8f, {0.25f, 0.6f, 0.35f, 1}, lift.doorL, lift.doorR, 0.866f);
}

void BuildKeyDoor(eng::Object& o, const eng::StageObject& d) {
  eng::World& w = o.world();
  doorKeyControl& door = o.add<doorKeyControl>();
  door.Lock = o.find("Model");
  // Only a size of exactly zero takes the default; it places the lock and planks and does not
  // resize the door itself.
  const glm::vec3 size = d.size == glm::vec3(0.0f) ? glm::vec3(1.6f, 2.6f, 0.2f) : d.size;
  door.Keylock = &box(w, o, "Keylock", {0, 1.2f, -size.z * 0.5f - 0.05f}, {0.25f, 0.25f, 0.08f},
                      {1.0f, 0.85f, 0.2f, 1});
  eng::Object& flash = box(w, o, "KeyFlash", {0, 1.2f, -size.z * 0.5f - 0.2f}, {0.7f, 0.7f, 0.05f},
                           {1.0f, 0.95f, 0.5f, 0.6f});
  flash.add<FlashFx>().seconds = 0.4f;
  // Starts hidden; the door switches it on when a key is used.
  flash.setActive(false);
  door.key = &flash;
  // Loose planks that stand in the frame and fall once the door gives.
  for (int i = 0; i < 3; ++i) {
    // With the default width 1.6 the planks stand at x -0.53, 0 and 0.53. Each is 0.5 wide, which
    // leaves a gap of about 0.03 between neighbours.
    eng::Object& plank = box(w, o, "Plank", {(i - 1) * size.x / 3.0f, size.y * 0.5f, size.z},
                             {size.x / 3.2f, size.y * 0.9f, 0.1f}, {0.45f, 0.28f, 0.15f, 1});
    plank.add<eng::Collider>().setBox({size.x / 3.2f, size.y * 0.9f, 0.1f});
    auto& body = plank.add<eng::RigidBody>();
    body.setMass(4.0f);
    // Kinematic bodies ignore gravity, so the planks stand until the door's touched clears this.
    body.setKinematic(true);
    door.keys.push_back(&plank);
  }
}

void BuildSwitch(eng::Object& o, const eng::StageObject& d) {
  SwitchControl& s = o.add<SwitchControl>();
  // A missing field becomes an empty string, which SwitchControl::onStart takes as nothing to
  // open.
  s.opens = d.fields.value("opens", std::string());
  for (eng::Transform* child : o.transform().children()) {
    if (child->object().name() == "Model") s.Model = eng::Ref<eng::Object>(&child->object());
  }
}

void BuildOfficeDoor(eng::Object& o, const eng::StageObject& d) {
  Officedoor& door = o.add<Officedoor>();
  door.id = d.fields.value("id", std::string());
  const float width = d.size.x > 0.0f ? d.size.x : 1.6f;
  // An absolute x, not an offset: a barrier at x 4 with width 1.6 goes to 5.6, and opening it
  // again does not push it further.
  door.offce = d.position.x + width;  // slides one width aside
}
