/*
 * Connects a component to its owner: activation changes are passed to the object, while sequences
 * and delayed calls go to the scheduler of the object's world, with this component as their owner.
 * Apart from the enabled switch and the activity test, these methods need an attached component,
 * because they reach the world through object_ without a null check.
 */
#include "engine/core/component.h"

#include "engine/core/object.h"
#include "engine/core/scheduler.h"
#include "engine/core/type_name.h"
#include "engine/core/world.h"

namespace eng {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Before attachment just the flag changes; Object::attach reads it later.
  if (object_) object_->refreshActivation();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ && !object_->isDestroyed() &&
         object_->activeInHierarchy();
}

SequenceId Component::startSequence(Sequence sequence) {
  if (!isActiveAndEnabled()) return 0;  // an inactive owner cannot run sequences
  World& w = world();
  return w.sequences().start(*this, std::move(sequence), w.time().time, w.sequenceFrame());
}

void Component::stopSequence(SequenceId id) { world().sequences().stop(id); }
void Component::stopAllSequences() { world().sequences().stopAllOf(*this); }

void Component::invoke(const std::string& name, float seconds, std::function<void()> call) {
  World& w = world();
  // Negative and NaN delays both fail the comparison and count as 0.
  w.sequences().invoke(*this, name, w.time().time + (seconds > 0 ? seconds : 0), w.sequenceFrame(),
                       std::move(call));
}

bool Component::isInvoking(const std::string& name) const {
  return world().sequences().isInvoking(*this, name);
}

void Component::cancelInvoke(const std::string& name) {
  world().sequences().cancelInvoke(*this, name);
}

// typeid on the dereferenced pointer yields the most derived class, so subclasses need no
// override.
std::string Component::typeName() const { return unqualifiedTypeName(typeid(*this)); }

}  // namespace eng
