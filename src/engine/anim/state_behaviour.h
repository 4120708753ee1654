#pragma once
// StateBehaviour: code attached to one state of an Animator. The animator calls
// it when the state is entered, on every update while the state is current
// (after the update's transitions), and when the state is left.
namespace eng {

class Animator;

class StateBehaviour {
 public:
  virtual ~StateBehaviour() = default;
  // `state` is the index of the state the behaviour is attached to.
  virtual void onStateEnter(Animator& /*animator*/, int /*state*/) {}
  virtual void onStateUpdate(Animator& /*animator*/, int /*state*/) {}
  virtual void onStateExit(Animator& /*animator*/, int /*state*/) {}
};

}  // namespace eng
