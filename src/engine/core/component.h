#pragma once
// Component: behaviour attached to an Object. The World calls the hooks below at
// fixed points of its loop, always on the main thread, in this order:
//
//   onCreate        once, when the component first finds its object active in the
//                   hierarchy (at once if it is added to an active object)
//   onEnable        each time it becomes active and enabled
//   onStart         once, before its first onFixedUpdate/onUpdate; components added
//                   during a frame start in the next frame
//   onFixedUpdate   every physics step (50 Hz), before the physics world steps
//   onTriggerEnter  / onCollisionEnter  in the physics step, after the world stepped
//   onUpdate        every frame
//   (timed sequences and delayed calls, then tweens, advance here)
//   onLateUpdate    every frame, after all onUpdate calls, sequences and tweens
//   onDisable       each time it stops being active and enabled (also before destruction)
//   onDestroy       once, when destruction takes effect at the end of the frame
//
// Hooks of one phase run in creation order of the components. Objects and
// components created during a phase do not run that phase's hook in that frame.
#include <functional>
#include <string>

#include "engine/core/handle.h"

namespace eng {

class Object;
class Transform;
class World;
class Sequence;

using SequenceId = std::uint64_t;

class Component : public Trackable {
 public:
  Component() = default;
  ~Component() override;

  Object& object() const { return *object_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled, attached to an object that is active in the hierarchy, not destroyed.
  bool isActiveAndEnabled() const;
  bool isDestroyed() const { return destroyed_; }

  // Starts a timed sequence owned by this component; it runs at once up to its first
  // wait and stops when the component is deactivated or destroyed.
  SequenceId startSequence(Sequence sequence);
  void stopSequence(SequenceId id);
  void stopAllSequences();

  // Delayed call: runs `call` once after `seconds` of game time (>= one frame later),
  // unless cancelled or the component is destroyed first. `name` identifies it for
  // isInvoking/cancelInvoke.
  void invoke(const std::string& name, float seconds, std::function<void()> call);
  bool isInvoking(const std::string& name) const;
  void cancelInvoke(const std::string& name);

  // Class name for logs and singleton objects.
  virtual std::string typeName() const;

 protected:
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onStart() {}
  // The base versions of the three per-frame hooks only note that the component has no
  // use for them, so the World stops calling them: an override must not call its base.
  virtual void onFixedUpdate() { unusedHooks_ |= kFixedHook; }
  virtual void onUpdate() { unusedHooks_ |= kUpdateHook; }
  virtual void onLateUpdate() { unusedHooks_ |= kLateHook; }
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(Object& /*other*/) {}
  virtual void onCollisionEnter(Object& /*other*/) {}

 private:
  friend class World;
  friend class Object;
  Object* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;          // onCreate has run
  bool live_ = false;             // onEnable ran without a matching onDisable
  bool started_ = false;          // onStart has run
  bool destroyed_ = false;        // destruction requested
  std::uint64_t startFrame_ = 0;  // earliest frame in which onStart may run
  std::uint64_t order_ = 0;       // creation order in its world (1-based)
  static constexpr std::uint8_t kFixedHook = 1, kUpdateHook = 2, kLateHook = 4;
  static constexpr std::uint8_t kStartListed = 8;
  std::uint8_t unusedHooks_ = 0;  // per-frame hooks the component does not override
  std::uint8_t listed_ = 0;       // the World's walk lists holding it (hook bits, kStartListed)
};

}  // namespace eng
