#pragma once
// The small interactive objects stages are built from: the entry lift, the exit lift
// that finishes a stage, the key-locked door, the floor switch and its sliding doors,
// and the rising platform.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

// The entry lift: rises into place and opens its doors when the stage starts.
class DoorStart : public eng::Component {
 public:
  eng::Ref<eng::Object> Door;
  eng::Ref<eng::Object> DoorL;
  eng::Ref<eng::Object> DoorR;

 protected:
  void onEnable() override;
};

// The exit lift: takes the player in during play, closes, rises and finishes the
// stage behind the transition wipe. Fires once.
// Ends play on a finished stage: the camera stops following, the stick goes, GStat
// becomes OnCompate (no screen switch).
void StopPlayForFinish(eng::World& world);
// Finishes the current stage behind the wipe: it closes, the stage is finished (the next
// stage's menu, or the chest after a chapter's last stage) and it opens again.
void FinishStageBehindWipe();

class DoorControl : public eng::Component {
 public:
  eng::Ref<eng::Object> door;
  eng::Ref<eng::Object> doorL;
  eng::Ref<eng::Object> doorR;
  bool fired() const { return fired_; }

 protected:
  void onTriggerEnter(eng::Object& other) override;

 private:
  void walkIn();
  bool fired_ = false;
};

// A locked door that falls apart when the player walks into it; a key he carries is
// used up on it with a turning lock.
class doorKeyControl : public eng::Component {
 public:
  eng::Ref<eng::Object> Keylock;
  eng::Ref<eng::Object> key;                // the key effect, shown when a key is used
  std::vector<eng::Ref<eng::Object>> keys;  // loose pieces that fall
  eng::Ref<eng::Object> Lock;               // the blocking part, hidden when the door opens
  bool opened() const { return opened_; }

 protected:
  void onCollisionEnter(eng::Object& other) override { touched(other); }
  void onTriggerEnter(eng::Object& other) override { touched(other); }

 private:
  void touched(eng::Object& other);
  bool opened_ = false;
};

// A sliding office door, opened by a switch.
class Officedoor : public eng::Component {
 public:
  float offce = 0.0f;  // world x when open
  std::string id;      // the id switches name
  void onOpen();
};

// A floor switch that slides its office doors open. Once used it stays down: its button
// sinks to a low disc and turns kPressedColor, so a player sees which switches are done.
class SwitchControl : public eng::Component {
 public:
  static constexpr glm::vec4 kPressedColor{0.3f, 0.75f, 0.3f, 1.0f};
  static constexpr float kPressedHeight = 0.1f;  // what stays above the floor [Units: m]
  static constexpr float kPressSeconds = 0.3f;

  std::vector<eng::Ref<Officedoor>> officedoors;
  std::string opens;            // id of the doors it opens; found when the stage has started
  eng::Ref<eng::Object> Model;  // the button drawn; the stage builds it from the template
  bool pressed() const { return pressed_; }

 protected:
  void onStart() override;
  void onCollisionEnter(eng::Object& other) override { touched(other); }
  void onTriggerEnter(eng::Object& other) override { touched(other); }

 private:
  void touched(eng::Object& other);
  bool pressed_ = false;
};

// A platform that rises when the player touches it and sinks back after a while.
class GameCompate : public eng::Component {
 protected:
  void onCollisionEnter(eng::Object& other) override { touched(other); }
  void onTriggerEnter(eng::Object& other) override { touched(other); }

 private:
  void touched(eng::Object& other);
};

namespace eng {
struct StageObject;
}
// What the stage kinds "SpawnPoint", "ExitLift", "Door", "Switch" and "Barrier" become.
void BuildEntryLift(eng::Object& spawn, const eng::StageObject& description);
void BuildExitLift(eng::Object& lift, const eng::StageObject& description);
void BuildKeyDoor(eng::Object& door, const eng::StageObject& description);
void BuildSwitch(eng::Object& floorSwitch, const eng::StageObject& description);
void BuildOfficeDoor(eng::Object& barrier, const eng::StageObject& description);
