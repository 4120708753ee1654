/*
 * Runs a state machine whose parameters are all kept as floats, whatever their declared type. The
 * building calls check each definition and turn a transition's conditions into flat checks that
 * hold parameter indices, so parameters and states must be added before the transitions that name
 * them. Each update advances the state's time, tests the any-state list and then the current
 * state's list, and hands the first match to fire, which clears triggers and calls enter. play
 * goes straight to enter, so both routes share the same exit and enter callbacks.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace eng {

namespace {
const char* typeWord(AnimParamType t) {
  switch (t) {
    case AnimParamType::Bool:
      return "bool";
    case AnimParamType::Int:
      return "int";
    case AnimParamType::Float:
      return "float";
    case AnimParamType::Trigger:
      return "trigger";
  }
  return "?";
}
// Gives currentStateName something that outlives the call to return by reference when no state is
// current.
const std::string kNoState;
}  // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

// The whole message text is the key, so the same complaint about two different names is logged
// once for each. The list of past messages is mutable because const getters report through here
// too.
void Animator::warnOnce(const std::string& message) const {
  if (std::find(warned_.begin(), warned_.end(), message) != warned_.end()) return;
  warned_.push_back(message);
  Log::warning("Animator on '" +
               (ownerPath_.empty() ? std::string("(not created yet)") : ownerPath_) +
               "': " + message);
}

// ---------------------------------------------------------------- building

bool Animator::addParameter(const std::string& name, AnimParamType type, float initial) {
  if (name.empty() || hasParameter(name)) {
    warnOnce("parameter \"" + name + "\" is empty or already defined; not added");
    return false;
  }
  // Flags are stored as exactly 0 or 1, so an initial value of 5 for a Bool becomes 1; Int and
  // Float keep the value as given.
  const bool flag = type == AnimParamType::Bool || type == AnimParamType::Trigger;
  params_.push_back(Param{name, type, flag ? (initial != 0.0f ? 1.0f : 0.0f) : initial});
  return true;
}

int Animator::addState(AnimStateDef state) {
  // Written as a negated comparison so that NaN is caught along with zero and negatives.
  // normalizedTime divides by this length and relies on it being positive and finite.
  if (!(state.length > 0.0f) || !std::isfinite(state.length)) state.length = 1.0f;
  states_.push_back(State{std::move(state), {}});
  return static_cast<int>(states_.size()) - 1;
}

bool Animator::addTransition(AnimTransitionDef t) {
  const int n = stateCount();
  // kAnyState is -1 and would fail the range test, so it is let through separately.
  if (t.to < 0 || t.to >= n || (t.from != kAnyState && (t.from < 0 || t.from >= n))) {
    warnOnce("transition " + std::to_string(t.from) + " -> " + std::to_string(t.to) +
             " names a state that does not exist; not added");
    return false;
  }
  // Every check that can refuse the transition comes before the first push, so a refused one
  // leaves checks_, gates_ and transitions_ in step.
  for (const AnimCondition& c : t.conditions) {
    if (!hasParameter(c.parameter)) {
      warnOnce("transition condition on unknown parameter \"" + c.parameter + "\"; not added");
      return false;
    }
  }
  if (t.conditions.empty() && !t.hasExitTime) {
    warnOnce("transition " + std::to_string(t.from) + " -> " + std::to_string(t.to) +
             " has no condition and no exit time; it waits for exit time 1");
    t.hasExitTime = true;
    t.exitTime = 1.0f;
  }
  // Conditions name parameters; the names are looked up once here, not every frame.
  gates_.push_back(Gate{static_cast<std::uint32_t>(checks_.size()),
                        static_cast<std::uint32_t>(t.conditions.size())});
  for (const AnimCondition& c : t.conditions) {
    int found = -1;
    for (std::size_t i = 0; i < params_.size(); ++i) {
      if (params_[i].name == c.parameter) found = static_cast<int>(i);
    }
    checks_.push_back(Check{found, c.test, c.threshold});
  }
  // State 2's transitions go in list 3, for example. The table grows only as far as the highest
  // starting state used.
  const auto list = static_cast<std::size_t>(t.from + 1);  // kAnyState is list 0
  if (transitionsFrom_.size() <= list) transitionsFrom_.resize(list + 1);
  // The size before the push below is the index the transition is about to get, and its gate
  // already sits at that same index in gates_.
  transitionsFrom_[list].push_back(static_cast<std::uint32_t>(transitions_.size()));
  transitions_.push_back(std::move(t));
  return true;
}

bool Animator::addBehaviour(int state, std::unique_ptr<StateBehaviour> behaviour) {
  if (state < 0 || state >= stateCount() || !behaviour) {
    warnOnce("behaviour for state " + std::to_string(state) + " not added (no such state)");
    return false;
  }
  states_[static_cast<std::size_t>(state)].behaviours.push_back(std::move(behaviour));
  return true;
}

// addState does not refuse a repeated name; the first state added with it is the one found.
int Animator::stateIndex(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].def.name == name) return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------- parameters

const Animator::Param* Animator::find(std::string_view name, AnimParamType type,
                                      const char* op) const {
  for (const Param& p : params_) {
    if (p.name != name) continue;
    // Names are unique, so the first match settles it: a wrong type ends the search with null.
    if (p.type == type) return &p;
    warnOnce(std::string(op) + " on \"" + std::string(name) + "\", which is a " + typeWord(p.type) +
             " parameter; ignored");
    return nullptr;
  }
  warnOnce(std::string(op) + " on unknown parameter \"" + std::string(name) + "\"; ignored");
  return nullptr;
}

Animator::Param* Animator::find(std::string_view name, AnimParamType type, const char* op) {
  return const_cast<Param*>(static_cast<const Animator*>(this)->find(name, type, op));
}

bool Animator::hasParameter(std::string_view name) const {
  return std::any_of(params_.begin(), params_.end(),
                     [&](const Param& p) { return p.name == name; });
}

void Animator::setBool(std::string_view name, bool value) {
  if (Param* p = find(name, AnimParamType::Bool, "setBool")) p->value = value ? 1.0f : 0.0f;
}
int Animator::boolIndex(std::string_view name) const {
  for (std::size_t i = 0; i < params_.size(); ++i) {
    if (params_[i].name == name)
      return params_[i].type == AnimParamType::Bool ? static_cast<int>(i) : -1;
  }
  return -1;
}
void Animator::setBoolAt(int index, bool value) {
  if (index < 0 || static_cast<std::size_t>(index) >= params_.size()) return;
  Param& p = params_[static_cast<std::size_t>(index)];
  if (p.type == AnimParamType::Bool) p.value = value ? 1.0f : 0.0f;
}
bool Animator::getBool(std::string_view name) const {
  const Param* p = find(name, AnimParamType::Bool, "getBool");
  return p && p->value != 0.0f;
}
void Animator::setInteger(std::string_view name, int value) {
  // A float holds whole numbers exactly only up to 16777216 in magnitude.
  if (Param* p = find(name, AnimParamType::Int, "setInteger")) p->value = static_cast<float>(value);
}
int Animator::getInteger(std::string_view name) const {
  const Param* p = find(name, AnimParamType::Int, "getInteger");
  return p ? static_cast<int>(p->value) : 0;
}
void Animator::setFloat(std::string_view name, float value) {
  if (Param* p = find(name, AnimParamType::Float, "setFloat")) p->value = value;
}
float Animator::getFloat(std::string_view name) const {
  const Param* p = find(name, AnimParamType::Float, "getFloat");
  return p ? p->value : 0.0f;
}
// Triggers are not counted: setting one twice before it is consumed allows the same single firing.
void Animator::setTrigger(std::string_view name) {
  if (Param* p = find(name, AnimParamType::Trigger, "setTrigger")) p->value = 1.0f;
}
void Animator::resetTrigger(std::string_view name) {
  if (Param* p = find(name, AnimParamType::Trigger, "resetTrigger")) p->value = 0.0f;
}
bool Animator::triggerSet(std::string_view name) const {
  const Param* p = find(name, AnimParamType::Trigger, "triggerSet");
  return p && p->value != 0.0f;
}

// ---------------------------------------------------------------- playback

const AnimStateDef* Animator::currentStateDef() const {
  // Points into states_, so adding a state may invalidate it.
  return current_ >= 0 ? &states_[static_cast<std::size_t>(current_)].def : nullptr;
}

const std::string& Animator::currentStateName() const {
  const AnimStateDef* d = currentStateDef();
  return d ? d->name : kNoState;
}

PoseKind Animator::currentPose() const {
  const AnimStateDef* d = currentStateDef();
  return d ? d->pose : PoseKind::None;
}

float Animator::normalizedTime() const {
  const AnimStateDef* d = currentStateDef();
  // Not wrapped at the end of a cycle, whatever the loop flag says: 3 s into a state of length 2
  // gives 1.5.
  return d ? stateTime_ / d->length : 0.0f;
}

// Exit callbacks still see the old state and its time; enter callbacks see the new state at time
// 0. Entering the current state again runs both and restarts its time. The lists are references
// into states_, so a callback must not add states.
void Animator::enter(int state) {
  if (current_ >= 0) {
    const int old = current_;
    // Index loop: a behaviour may add behaviours; it may not remove them.
    auto& list = states_[static_cast<std::size_t>(old)].behaviours;
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->onStateExit(*this, old);
  }
  current_ = state;
  stateTime_ = 0.0f;
  auto& list = states_[static_cast<std::size_t>(state)].behaviours;
  for (std::size_t i = 0; i < list.size(); ++i) list[i]->onStateEnter(*this, state);
}

void Animator::ensureEntered() {
  if (current_ < 0 && !states_.empty()) enter(0);
}

bool Animator::play(std::string_view state) {
  const int index = stateIndex(state);
  if (index < 0) {
    warnOnce("play of unknown state \"" + std::string(state) + "\"; ignored");
    return false;
  }
  // On an animator that has not updated yet, state 0 is entered first and then left, so its
  // behaviours get both calls before the requested state starts.
  ensureEntered();
  enter(index);
  return true;
}

bool Animator::holds(std::size_t index, float normalized) const {
  const AnimTransitionDef& t = transitions_[index];
  // Concerns any-state transitions only; one that names its own state as both ends may fire
  // without the flag.
  if (t.from == kAnyState && t.to == current_ && !t.canTransitionToSelf) return false;
  // The small tolerance lets a time that rounding left just short, such as 0.9999999 for an exit
  // time of 1, count as reached.
  if (t.hasExitTime && normalized + 1e-6f < t.exitTime) return false;
  const Gate gate = gates_[index];
  // All checks must pass; with a count of 0 the exit time alone decides.
  for (std::uint32_t k = 0; k < gate.count; ++k) {
    const Check& c = checks_[gate.first + k];
    if (c.param < 0) return false;
    const float v = params_[static_cast<std::size_t>(c.param)].value;
    bool ok = false;
    switch (c.test) {
      case AnimTest::If:
        ok = v != 0.0f;
        break;
      case AnimTest::IfNot:
        ok = v == 0.0f;
        break;
      case AnimTest::Greater:
        ok = v > c.threshold;
        break;
      case AnimTest::Less:
        ok = v < c.threshold;
        break;
      case AnimTest::Equals:
        // Both sides are rounded to the nearest whole number, so 2.0 and 1.9999 are equal.
        ok = std::lround(v) == std::lround(c.threshold);
        break;
      case AnimTest::NotEqual:
        ok = std::lround(v) != std::lround(c.threshold);
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// Triggers are cleared before enter, so one set again by an exit or enter callback survives for a
// later update. Set triggers that this transition does not name stay set.
void Animator::fire(const AnimTransitionDef& t) {
  for (const AnimCondition& c : t.conditions) {
    for (Param& p : params_)
      if (p.name == c.parameter && p.type == AnimParamType::Trigger) p.value = 0.0f;
  }
  enter(t.to);
}

void Animator::onCreate() { ownerPath_ = object().path(); }

void Animator::onUpdate() {
  if (states_.empty()) return;
  ensureEntered();
  const AnimStateDef& def = states_[static_cast<std::size_t>(current_)].def;
  // Only the animator's own speed is clamped at 0. With speed 2, state speed 0.5 and a 0.1 s
  // frame, the state's time grows by 0.1 s; a rate that is not finite adds nothing.
  const float rate = std::max(0.0f, speed) * def.speed;
  stateTime_ += world().time().deltaTime * (std::isfinite(rate) ? rate : 0.0f);
  const AnimTransitionDef* chosen = nullptr;
  const float normalized = normalizedTime();  // the same for every transition tried
  for (int pass = 0; pass < 2 && !chosen; ++pass) {
    const auto from = static_cast<std::size_t>(pass == 0 ? 0 : current_ + 1);
    // States beyond the end of the table have no transitions of their own.
    if (from >= transitionsFrom_.size()) continue;
    for (const std::uint32_t i : transitionsFrom_[from]) {
      if (holds(i, normalized)) {
        chosen = &transitions_[i];
        break;
      }
    }
  }
  // Time past the exit point is not carried over: leaving at 1.03 still starts the new state at 0.
  if (chosen) fire(*chosen);
  // Read after the transition, so a newly entered state gets its first onStateUpdate in the same
  // frame. The copy keeps the loop on one state's list even if a behaviour calls play.
  const int now = current_;
  auto& list = states_[static_cast<std::size_t>(now)].behaviours;
  for (std::size_t i = 0; i < list.size(); ++i) list[i]->onStateUpdate(*this, now);
}

}  // namespace eng
