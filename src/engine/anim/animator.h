#pragma once
// Animator: a state machine over named parameters that says which motion a
// figure is in (idle, walk, strike, ...). A PoseDriver on the same object
// turns the current state into the figure's pose.
//
// [SECTION] definitions   parameters, states, conditions, transitions
// [SECTION] animator      building, parameters, playback, state queries
//
// One update (onUpdate, every frame, game time):
//   1. the first state added is entered if nothing is current yet (its
//      behaviours' onStateEnter run)
//   2. the state's time grows by dt * speed * state speed
//   3. transitions are tried, those from any state first, then those of the
//      current state, each list in the order added; the first whose
//      conditions all hold (and whose exit time has passed, when it has one)
//      fires: triggers named in its conditions are consumed, the old state's
//      behaviours get onStateExit, the new state starts at time 0 and its
//      behaviours get onStateEnter. At most one transition fires per update.
//   4. the current state's behaviours get onStateUpdate.
// A trigger stays set until a transition consumes it or resetTrigger clears
// it. A disabled animator does not update: its state and pose freeze, and it
// goes on where it stopped when enabled again.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/state_behaviour.h"
#include "engine/core/component.h"

namespace eng {

// [SECTION] definitions
enum class AnimParamType { Bool, Int, Float, Trigger };

// How a condition compares its parameter. If/IfNot test bools and triggers;
// Greater/Less test ints and floats; Equals/NotEqual test ints.
enum class AnimTest { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimCondition {
  std::string parameter;
  AnimTest test = AnimTest::If;
  float threshold = 0.0f;  // for Greater, Less, Equals, NotEqual
};

// What a state looks like on a primitive figure (read by PoseDriver).
enum class PoseKind { None, Idle, Walk, Run, Strike, Death };

struct AnimStateDef {
  std::string name;
  float length = 1.0f;  // seconds of one cycle at speed 1 [Limits: > 0]
  bool loop = true;     // normalized time keeps growing; a pose repeats each cycle
  float speed = 1.0f;   // multiplies the animator's speed in this state
  PoseKind pose = PoseKind::Idle;
};

inline constexpr int kAnyState = -1;

struct AnimTransitionDef {
  int from = kAnyState;  // state index, or kAnyState
  int to = 0;
  std::vector<AnimCondition> conditions;
  // With an exit time the transition waits until the state's normalized time
  // (time / length, counting cycles) reaches exitTime.
  bool hasExitTime = false;
  float exitTime = 1.0f;
  // Any-state transitions skip a target that is already current unless this is set.
  bool canTransitionToSelf = false;
};

// [SECTION] animator
class Animator : public Component {
 public:
  Animator();
  ~Animator() override;

  // ---- building
  // Adds a parameter with its default (bools and triggers: non-zero is set).
  // False (logged) for an empty or repeated name.
  bool addParameter(const std::string& name, AnimParamType type, float initial = 0.0f);
  // Adds a state and returns its index; the first one added is the default.
  int addState(AnimStateDef state);
  // Adds a transition; false (logged) for a bad state index or an unknown
  // parameter. A transition with neither conditions nor exit time would fire
  // on every update, so it gets an exit time of 1 (logged).
  bool addTransition(AnimTransitionDef transition);
  // Attaches a behaviour to a state; false (logged) for a bad index.
  bool addBehaviour(int state, std::unique_ptr<StateBehaviour> behaviour);
  // Index of the named state, or -1.
  int stateIndex(std::string_view name) const;
  int stateCount() const { return static_cast<int>(states_.size()); }

  // ---- parameters (unknown names and wrong types are logged once and ignored)
  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;
  // The index of the Bool parameter `name` for setBoolAt, or -1 (nothing logged) when the
  // animator has none of that name and type. Parameters are only ever added, so an index
  // holds for the animator's life: a caller setting the same flag every frame looks it up
  // once instead of by name each time.
  int boolIndex(std::string_view name) const;
  void setBoolAt(int index, bool value);  // as setBool; an index that is not one is ignored
  void setInteger(std::string_view name, int value);
  int getInteger(std::string_view name) const;
  void setFloat(std::string_view name, float value);
  float getFloat(std::string_view name) const;
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  // Whether a trigger is set and not yet consumed.
  bool triggerSet(std::string_view name) const;
  bool hasParameter(std::string_view name) const;

  // ---- playback
  float speed = 1.0f;  // playback rate of every state [Limits: >= 0]
  // Jumps to a state at once (exit and enter behaviours run); false for an unknown name.
  bool play(std::string_view state);
  // Current state index (-1 before the first update of an animator with states).
  int currentState() const { return current_; }
  const std::string& currentStateName() const;
  PoseKind currentPose() const;
  const AnimStateDef* currentStateDef() const;
  // Scaled seconds since the current state was entered.
  float stateTime() const { return stateTime_; }
  // stateTime / length: 0.5 is half a cycle, 2.25 a quarter into the third.
  float normalizedTime() const;

  std::string typeName() const override { return "Animator"; }

 protected:
  void onCreate() override;
  void onUpdate() override;

 private:
  struct Param {
    std::string name;
    AnimParamType type;
    float value;
  };
  struct State {
    AnimStateDef def;
    std::vector<std::unique_ptr<StateBehaviour>> behaviours;
  };
  const Param* find(std::string_view name, AnimParamType type, const char* op) const;
  Param* find(std::string_view name, AnimParamType type, const char* op);
  // Whether transition `transition` may fire now; `normalized` is normalizedTime().
  bool holds(std::size_t transition, float normalized) const;
  void fire(const AnimTransitionDef& t);
  void enter(int state);
  void ensureEntered();
  void warnOnce(const std::string& message) const;

  std::vector<Param> params_;
  std::vector<State> states_;
  std::vector<AnimTransitionDef> transitions_;
  // The transitions' indices by where they start, in the order added: any state first,
  // then each state's own (an update tries only those two lists).
  std::vector<std::vector<std::uint32_t>> transitionsFrom_;
  // Every transition's conditions, flat and with their parameters looked up (an update
  // tests a few of them for every figure every frame): transition i's are
  // checks_[gates_[i].first ..][.. gates_[i].count].
  struct Check {
    int param;  // index into params_, -1 when none was found
    AnimTest test;
    float threshold;
  };
  struct Gate {
    std::uint32_t first;
    std::uint32_t count;
  };
  std::vector<Check> checks_;
  std::vector<Gate> gates_;
  int current_ = -1;
  float stateTime_ = 0.0f;
  mutable std::vector<std::string> warned_;
  std::string ownerPath_;  // for log lines
};

}  // namespace eng
