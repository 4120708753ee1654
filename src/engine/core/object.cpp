/*
 * Implements an object's tag, its place in the hierarchy and the activation of its components.
 * Switching activity takes two passes: the first settles the active flags of the subtree, the
 * second walks it again and calls the component hooks, so a hook sees flags that are already up to
 * date. Attaching a component to an active object runs the same create and enable steps for that
 * component alone.
 */
#include "engine/core/object.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "engine/core/scheduler.h"
#include "engine/core/world.h"

namespace eng {

Object::Object(World& world, Scene* scene, std::string name)
    : world_(&world), scene_(scene), name_(std::move(name)), transform_(*this) {
  // Packs the default tag into tagKey_, which starts as zeros; without this, sameTag would tell a
  // fresh object from one given the same tag later.
  setTag(std::move(tag_));
}

void Object::setName(std::string name) { world_->rename(*this, std::move(name)); }

namespace {
std::atomic<std::uint64_t> g_tagEdits{0};
}  // namespace

std::uint64_t Object::tagEdits() { return g_tagEdits.load(std::memory_order_relaxed); }

void Object::setTag(std::string tag) {
  if (tag != tag_) g_tagEdits.fetch_add(1, std::memory_order_relaxed);
  tag_ = std::move(tag);
  // "Player" packs as its 6 letters, 9 zeros and a final 6. A 20-letter tag keeps its first 15 and
  // ends in kLongTag, which sends sameTag on to compare the full strings.
  unsigned char bytes[16] = {};
  std::memcpy(bytes, tag_.data(), std::min<std::size_t>(tag_.size(), 15));
  bytes[15] = static_cast<unsigned char>(tag_.size() <= 15 ? tag_.size() : kLongTag);
  std::memcpy(tagKey_.data(), bytes, sizeof bytes);
}

Object::~Object() = default;

void Object::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  refreshActiveInHierarchy();
  refreshActivation();
}

// Reads the parent's stored flag, so a parent must be refreshed before its children; the recursion
// runs top-down for that reason.
void Object::refreshActiveInHierarchy() {
  const Transform* p = transform_.parent();
  const bool now = activeSelf_ && (!p || p->object().activeInHierarchy_);
  if (now == activeInHierarchy_) return;  // nor does any descendant's change
  activeInHierarchy_ = now;
  for (Transform* c : transform_.children()) c->object().refreshActiveInHierarchy();
}

void Object::refreshActivation() {
  const bool on = activeInHierarchy() && !destroyed_;
  // Index loop: a hook may add components to this object.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (on && !c->created_) {
      c->created_ = true;
      c->onCreate();
    }
    const bool shouldLive = on && c->enabled_ && !c->destroyed_;
    if (shouldLive && !c->live_) {
      // Set before the hook, so a nested refresh started inside onEnable doesn't enable the
      // component twice.
      c->live_ = true;
      world_->wake(*c);
      c->onEnable();
    } else if (!shouldLive && c->live_) {
      c->live_ = false;
      c->onDisable();
      // Comes after onDisable, so sequences started in that hook are stopped too.
      world_->sequences().stopAllOf(*c);
    }
  }
  // Children follow (copy: a hook may reparent). Most objects have a few children:
  // those are copied on the stack, so pooled objects switch on and off without
  // allocating.
  const std::vector<Transform*>& children = transform_.children();
  constexpr std::size_t kInline = 8;
  if (children.size() <= kInline) {
    std::array<Transform*, kInline> kids{};
    const std::size_t n = children.size();
    std::copy(children.begin(), children.end(), kids.begin());
    for (std::size_t i = 0; i < n; ++i) kids[i]->object().refreshActivation();
    return;
  }
  std::vector<Transform*> kids = children;
  for (Transform* t : kids) t->object().refreshActivation();
}

// Starts from the root, so calling this on a child moves the whole tree, parents and siblings
// included, to the surviving scene.
void Object::markSurviveSceneLoads() {
  Object& root = transform_.root().object();
  std::vector<Object*> stack{&root};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    o->scene_ = &world_->surviveScene();
    for (Transform* t : o->transform_.children()) stack.push_back(&t->object());
  }
}

bool Object::survivesSceneLoads() const { return scene_ == &world_->surviveScene(); }

Object* Object::parent() const {
  const Transform* p = transform_.parent();
  return p ? &p->object() : nullptr;
}

void Object::setParent(Object* parent, bool keepWorld) {
  transform_.setParent(parent ? &parent->transform() : nullptr, keepWorld);
  if (parent) scene_ = parent->scene_;
  refreshActivation();
}

Object* Object::find(std::string_view path) const {
  Transform* t = transform_.find(path);
  return t ? &t->object() : nullptr;
}

std::string Object::path() const {
  const Object* p = parent();
  return p ? p->path() + "/" + name_ : name_;
}

// With four entries, a fifth type replaces the oldest answer, as the index wraps from 3 to 0.
void Object::remember(const std::type_info* type, void* found) const {
  lookups_[nextLookup_] = Lookup{type, found};
  nextLookup_ = static_cast<std::uint8_t>((nextLookup_ + 1) % lookups_.size());
}

void Object::attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.object_ = this;
  // Added in frame 10, a component may start in frame 10 before the update phase has begun,
  // otherwise in 11.
  c.startFrame_ = world_->time().frameCount + (world_->updatePhaseBegun() ? 1 : 0);
  components_.push_back(std::move(component));
  forgetLookups();  // the new one may be the first of a type that had none
  world_->registerComponent(c);
  if (activeInHierarchy() && !destroyed_) {
    c.created_ = true;
    c.onCreate();
    // Checked afresh because onCreate may have disabled or destroyed the component, switched the
    // object off, or already enabled the component through a nested refresh.
    if (c.enabled_ && !c.live_ && !c.destroyed_ && activeInHierarchy()) {
      c.live_ = true;
      world_->wake(c);
      c.onEnable();
    }
  }
}

}  // namespace eng
