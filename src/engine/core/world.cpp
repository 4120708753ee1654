/*
 * Owns a world's objects, components and scenes and advances them one frame per step(): queued
 * scene loads, catch-up fixed steps, start hooks, updates, sequences, systems, late updates, then
 * due unloads and the freeing of destroyed objects. Destruction has two stages: destroy() marks
 * and queues, flushDestroyed() runs the leaving hooks and frees the memory. Hook passes walk lists
 * sorted by registration order; an entry that leaves becomes null and is erased after the pass, so
 * a running index stays valid while hooks change the lists.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <atomic>

#include "engine/core/log.h"
#include "engine/core/scheduler.h"

namespace eng {
namespace {
// Atomic: the host simulator's toast thread reads it when it logs.
std::atomic<World*> g_current{nullptr};
}  // namespace

World::World(std::uint64_t seed)
    : log_(std::make_unique<LogRing>()),
      random_(seed),
      sequences_(std::make_unique<SequenceScheduler>()) {
  // Both scenes exist before any load. Lookups and Single loads pass over the survive scene, so
  // its objects outlast scene changes; "Untitled" gives createObject() a scene to use from the
  // start.
  scenes_.push_back(std::make_unique<Scene>("SurviveSceneLoads", -1));
  surviveScene_ = scenes_.back().get();
  scenes_.push_back(std::make_unique<Scene>("Untitled", -1));
  activeScene_ = scenes_.back().get();
  World* none = nullptr;
  // Succeeds only when no world is current, so a second world made beside the first does not
  // displace it.
  g_current.compare_exchange_strong(none, this);
}

World::~World() {
  // The teardown hooks run with this world current (they may look up class-wide state
  // or log); the world that was current before gets it back.
  World* const previous = g_current.exchange(this);
  // Tear down in reverse creation order with the hooks, so components can unsubscribe.
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
    // destroy() also marks descendants, so a child met later in this walk is skipped. It only
    // queues, which leaves objects_ unchanged under the iterator.
    if (!(*it)->destroyed_) destroy(**it);
  }
  // Must come before the resets below: destroyNow() still calls the scheduler and every system.
  flushDestroyed();
  sequences_.reset();
  systemSlots_.clear();
  systems_.clear();
  // If this world was itself the current one, handing it back would leave a dangling pointer, so
  // null is stored.
  g_current = previous == this ? nullptr : previous;
}

World* World::current() { return g_current; }

// Hands out 0, 1, 2 and so on across all worlds. Relaxed order is enough because only the
// uniqueness of the number matters; no other data is published with it.
std::size_t World::nextTypeSlot() {
  static std::atomic<std::size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

SequenceFramePool* World::sequenceFrames() { return sequences_ ? &sequences_->frames() : nullptr; }
void World::makeCurrent() { g_current = this; }

// Scopes nest: each remembers the world it displaced, so they must end in reverse order, and the
// displaced world must outlive the scope.
World::CurrentScope::CurrentScope(World* world) : previous_(g_current.exchange(world)) {}
World::CurrentScope::~CurrentScope() { g_current = previous_; }

// Finds or makes the service entry of a type and records its place under typeSlot. serviceIndex_
// holds the position plus one, with 0 for a slot not resolved yet: a first call with typeSlot 4 on
// an empty index grows it to five zeros, then sets the last one.
World::ServiceSlot& World::slotFor(std::type_index type, std::size_t typeSlot) {
  if (typeSlot >= serviceIndex_.size()) serviceIndex_.resize(typeSlot + 1, 0);
  for (std::size_t i = 0; i < services_.size(); ++i) {
    if (services_[i].type == type) {
      serviceIndex_[typeSlot] = i + 1;
      return services_[i];
    }
  }
  services_.emplace_back(ServiceSlot{type, nullptr, nullptr, {}});
  // The size after the append is already the new position plus one.
  serviceIndex_[typeSlot] = services_.size();
  return services_.back();
}

// ------------------------------------------------------------------ objects

Object& World::createObject(std::string name, Object* parent) {
  // A child joins its parent's scene, whatever scene is active. A root joins the active one, which
  // during a load is the scene being built.
  Scene* scene = parent ? parent->scene() : activeScene_;
  return createObjectIn(*scene, std::move(name), parent);
}

Object& World::createObjectIn(Scene& scene, std::string name, Object* parent) {
  objects_.push_back(std::make_unique<Object>(*this, &scene, std::move(name)));
  Object& o = *objects_.back();
  // Appending keeps each name's list in creation order, which makes findObject() return the oldest
  // match.
  byName_[o.name()].push_back(&o);
  // The world pose is not kept: the new object's local pose stays as constructed, so it follows
  // the parent from the start.
  if (parent) o.transform().setParent(&parent->transform(), false);
  return o;
}

void World::registerComponent(Component& c) {
  structureTouched(c);
  components_.push_back(&c);
  // Orders only grow, so appending keeps every walk list sorted, as the binary search in wake()
  // requires. A component that is not live yet is listed too; the first pass to meet it drops it
  // and clears its bit.
  c.order_ = ++nextOrder_;
  // The newest component: the end of every list is its place.
  for (auto& list : walkLists_) list.push_back(Listed{c.order_, &c});
  c.listed_ = Component::kFixedHook | Component::kUpdateHook | Component::kLateHook |
              Component::kStartListed;
}

// Puts a component back into the lists it has left, at the place its order gives. With orders 2,
// 5, 9 in a list, a component of order 7 goes in at index 2, before the 9, so hooks keep running
// in registration order after a disable and enable.
void World::wake(Component& c) {
  // Must stay in the order of walkLists_: eachLiveComponent() uses 0 for fixed, 1 for update and 2
  // for late.
  static constexpr std::uint8_t kBits[] = {Component::kFixedHook, Component::kUpdateHook,
                                           Component::kLateHook, Component::kStartListed};
  for (std::size_t l = 0; l < walkLists_.size(); ++l) {
    const std::uint8_t bit = kBits[l];
    if (c.listed_ & bit) continue;
    // A started component never needs the start list again, and an unused hook stays out for good.
    if (l == kStartList ? c.started_ : (c.unusedHooks_ & bit) != 0) continue;
    std::vector<Listed>& list = walkLists_[l];
    // Nulled entries still carry their order, so the list is sorted even in the middle of a pass.
    const auto at = std::lower_bound(list.begin(), list.end(), c.order_,
                                     [](const Listed& e, std::uint64_t o) { return e.order < o; });
    const auto index = static_cast<std::size_t>(at - list.begin());
    list.insert(at, Listed{c.order_, &c});
    c.listed_ |= bit;
    // Back in a place the running pass has passed (or is at): as before, it waits for
    // the next pass, and the pass goes on from the component it was at.
    if (passIndex_[l] != kNoPass && index <= passIndex_[l]) ++passIndex_[l];
  }
}

// Marks the object and its descendants and queues them, parents ahead of their children, so a
// parent's leaving hooks run first. Nothing is freed here: pointers stay usable until the next
// flushDestroyed().
void World::destroy(Object& object) {
  if (object.destroyed_) return;
  std::vector<Object*> stack{&object};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    if (o->destroyed_) continue;
    o->destroyed_ = true;
    for (const auto& c : o->components_) structureTouched(*c);
    pendingDestroy_.push_back(Ref<Object>(o));
    for (Transform* t : o->transform().children()) stack.push_back(&t->object());
  }
}

void World::destroy(Component& component) {
  if (component.destroyed_) return;
  structureTouched(component);
  component.destroyed_ = true;
  if (component.object_) component.object_->forgetLookups();
  pendingComponentDestroy_.push_back(Ref<Component>(&component));
}

// The flush takes everything queued so far, not just this object, so pointers to anything
// destroyed earlier in the frame are invalid afterwards too.
void World::destroyImmediate(Object& object) {
  destroy(object);
  flushDestroyed();
}

// Runs the leaving hooks without freeing anything. Two loops, so every component of the object is
// disabled and its sequences stopped before the first onDestroy() runs.
void World::destroyNow(Object& o) {
  for (auto& c : o.components_) {
    if (c->live_) {
      // Cleared before the call, so the component already reads as not live inside onDisable() and
      // the hook is not run twice.
      c->live_ = false;
      c->onDisable();
    }
    sequences_->stopAllOf(*c);
  }
  for (auto& c : o.components_) {
    // onDestroy() is owed only to a component that was created.
    if (c->created_) c->onDestroy();
  }
  for (WorldSystem* s : systemOrder_) s->objectDestroyed(o);
}

void World::flushDestroyed() {
  // Components removed on their own.
  auto comps = std::move(pendingComponentDestroy_);
  // Work on a moved-out batch: a component that a hook destroys here lands in the emptied member
  // list and waits for the next flush.
  pendingComponentDestroy_.clear();
  for (auto& ref : comps) {
    Component* c = ref.get();
    if (!c) continue;
    if (c->live_) {
      c->live_ = false;
      c->onDisable();
    }
    sequences_->stopAllOf(*c);
    if (c->created_) c->onDestroy();
    auto& list = c->object_->components_;
    // Nulled, not erased, because a pass may be walking these lists by index right now. The pass
    // compacts its own list at its end, and step() compacts components_.
    std::replace(components_.begin(), components_.end(), c, static_cast<Component*>(nullptr));
    for (auto& walked : walkLists_) {
      for (Listed& e : walked) {
        if (e.component == c) e.component = nullptr;
      }
    }
    componentsDirty_ = true;
    // Frees the component, so it has to follow the hooks and the nulling above.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [c](const std::unique_ptr<Component>& p) { return p.get() == c; }),
               list.end());
  }

  if (pendingDestroy_.empty()) return;
  // Hooks may destroy more objects; keep going until the list settles.
  std::vector<Object*> dying;
  // If an onDestroy() hook in the first batch destroys another object, that one forms the next
  // batch. Memory is kept until all batches are through, so hooks can still reach objects dying
  // with them.
  while (!pendingDestroy_.empty()) {
    auto batch = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& ref : batch) {
      if (Object* o = ref.get()) {
        destroyNow(*o);
        dying.push_back(o);
      }
    }
  }
  std::vector<Component*> gone;
  for (Object* o : dying) {
    for (auto& c : o->components_) gone.push_back(c.get());
  }
  // Must run while the pointers are still valid entries to match, before objects_ lets go of the
  // memory.
  forgetComponents(gone);
  componentsDirty_ = true;
  // Detach every dying object before any memory goes, so no destructor reaches a
  // parent that was already freed.
  for (Object* o : dying) {
    if (o->transform().parent()) o->transform().setParent(nullptr, false);
  }
  // Sorted by address for the binary search below, which spares a scan of the whole dying list for
  // each object in the world.
  std::sort(dying.begin(), dying.end());
  // Reads the object's name, so it must come before the erase.
  for (Object* o : dying) unindex(*o);
  // remove_if keeps the survivors in creation order, which teardown, rename() and the searches
  // over objects_ build on.
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [&](const std::unique_ptr<Object>& p) {
                                  return std::binary_search(dying.begin(), dying.end(), p.get());
                                }),
                 objects_.end());
}

// Sorts the caller's list in place, then nulls each matching entry. With 200 components going, an
// entry costs about 8 comparisons instead of up to 200.
void World::forgetComponents(std::vector<Component*>& gone) {
  // One pass per list, whatever the number of components going.
  std::sort(gone.begin(), gone.end());
  auto forget = [&](std::vector<Component*>& list) {
    for (Component*& c : list) {
      if (c && std::binary_search(gone.begin(), gone.end(), c)) c = nullptr;
    }
  };
  forget(components_);
  for (auto& list : walkLists_) {
    for (Listed& e : list) {
      if (e.component && std::binary_search(gone.begin(), gone.end(), e.component)) {
        e.component = nullptr;
      }
    }
  }
}

Object* World::findObject(std::string_view name) const {
  // Destroyed objects stay indexed until they are flushed, hence the test.
  for (Object* o : objectsNamed(name)) {
    if (!o->destroyed_ && o->activeInHierarchy()) return o;
  }
  return nullptr;
}

// The list may hold inactive objects and ones marked destroyed. It changes when objects are
// created, renamed or freed, so do not walk it across such calls.
const std::vector<Object*>& World::objectsNamed(std::string_view name) const {
  static const std::vector<Object*> none;
  const auto it = byName_.find(name);
  return it == byName_.end() ? none : it->second;
}

// Looks the list up by the object's present name, so rename() calls it before storing the new one.
void World::unindex(Object& object) {
  const auto it = byName_.find(object.name_);
  if (it == byName_.end()) return;
  std::vector<Object*>& list = it->second;
  list.erase(std::remove(list.begin(), list.end(), &object), list.end());
  if (list.empty()) byName_.erase(it);
}

void World::rename(Object& object, std::string name) {
  unindex(object);
  object.name_ = std::move(name);
  // Rare (an object named after it was made): the list is made again in creation order.
  std::vector<Object*>& list = byName_[object.name_];
  // Appending would misplace an older object: if the second and third objects are named "Door" and
  // the first is renamed to it, the list must read first, second, third for findObject() to give
  // the oldest.
  list.clear();
  for (const auto& o : objects_) {
    if (o->name_ == object.name_) list.push_back(o.get());
  }
}

// The first segment must name a root; the rest is searched below it. "Panel/Start" looks for a
// root "Panel", then "Start" under it. When one root "Panel" has no such child, later roots of
// that name are tried. Unlike findObject(), it accepts an inactive root.
Object* World::findByPath(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (const auto& o : objects_) {
    if (o->destroyed_ || o->parent() || o->name() != head) continue;
    if (slash == std::string_view::npos) return o.get();
    if (Object* found = o->find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

std::vector<Object*> World::findWithTag(std::string_view tag) const {
  std::vector<Object*> out;
  for (const auto& o : objects_) {
    if (!o->destroyed_ && o->tag() == tag && o->activeInHierarchy()) out.push_back(o.get());
  }
  return out;
}

std::vector<Object*> World::rootObjects(const Scene& scene) const {
  std::vector<Object*> out;
  for (const auto& o : objects_) {
    if (!o->destroyed_ && o->scene() == &scene && !o->parent()) out.push_back(o.get());
  }
  return out;
}

// Objects of a scene whose unload was asked for take part in no more contacts: a stage
// being left must not act on the one coming in (a spawn point on top of an old pickup).
static bool leaving(const Object& o) { return o.scene() && o.scene()->isUnloading(); }

void World::dispatchTriggerEnter(Object& self, Object& other) {
  if (self.destroyed_ || !self.activeInHierarchy() || leaving(self) || leaving(other)) return;
  // Indexed, with the size read each round, because a handler may add components to this object
  // and move the array. Each component's state is tested just before its call, since an earlier
  // handler may have disabled or destroyed it.
  for (std::size_t i = 0; i < self.components_.size(); ++i) {
    Component* c = self.components_[i].get();
    if (c->live_ && !c->destroyed_) c->onTriggerEnter(other);
  }
}

void World::dispatchCollisionEnter(Object& self, Object& other) {
  if (self.destroyed_ || !self.activeInHierarchy() || leaving(self) || leaving(other)) return;
  for (std::size_t i = 0; i < self.components_.size(); ++i) {
    Component* c = self.components_[i].get();
    if (c->live_ && !c->destroyed_) c->onCollisionEnter(other);
  }
}

// Work may be waiting in deferred_ or be part of a running settleDeferred(). There it is only
// nulled, so the loop over settling_ is not disturbed.
void World::forgetDeferred(Deferred& work) {
  deferred_.erase(std::remove(deferred_.begin(), deferred_.end(), &work), deferred_.end());
  std::replace(settling_.begin(), settling_.end(), &work, static_cast<Deferred*>(nullptr));
}

void World::settleDeferred() {
  // Swapped out first: settling may register work again (it then waits for the next call).
  settling_.swap(deferred_);
  for (Deferred* work : settling_) {
    if (work) work->settle();
  }
  settling_.clear();
}

// ------------------------------------------------------------------ loop

template <class Fn>
void World::eachLiveComponent(std::uint8_t hook, Fn&& fn) {
  const std::size_t l = hook == Component::kFixedHook ? 0 : hook == Component::kUpdateHook ? 1 : 2;
  std::vector<Listed>& list = walkLists_[l];
  // Components added by the hooks join the end and wait for the next pass; one
  // destroyed at once by a hook reads null here.
  const std::uint64_t last = nextOrder_;
  bool prune = false;  // an entry to drop was seen: most passes have none
  // A reference to the member, not a copy: wake() moves it on when it inserts at or before the
  // current entry.
  std::size_t& i = passIndex_[l];
  // Size and order are read afresh because hooks can grow the list. If last is 40, a component
  // registered during the pass gets 41 and ends the walk.
  for (i = 0; i < list.size() && list[i].order <= last; ++i) {
    Component* c = list[i].component;
    if (!c) {
      prune = true;
      continue;
    }
    if ((c->unusedHooks_ & hook) || !c->live_) {
      // Leaves until it is live again (an unused hook never comes back).
      c->listed_ &= static_cast<std::uint8_t>(~hook);
      list[i].component = nullptr;
      prune = true;
      continue;
    }
    // These stay listed: one waits for runStarts(), the other for the flush that nulls its entry.
    if (!c->started_ || c->destroyed_) continue;
    fn(*c);
    // Read again: the hook may have found itself unused, or freed its component.
    Component* after = list[i].component;
    if (!after) {
      prune = true;
    } else if (after->unusedHooks_ & hook) {
      after->listed_ &= static_cast<std::uint8_t>(~hook);
      list[i].component = nullptr;
      prune = true;
    }
  }
  // Tells wake() that no pass is running, so later inserts need no index correction.
  i = kNoPass;
  if (!prune) return;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [](const Listed& e) { return e.component == nullptr; }),
             list.end());
}

void World::runStarts() {
  // Only live components that have not started are here; one that is not live yet
  // leaves, and comes back when it is. onStart hooks may add components: they join at
  // the end and are looked at from the next call on.
  std::vector<Listed>& list = walkLists_[kStartList];
  if (list.empty()) return;
  const std::uint64_t last = nextOrder_;
  bool prune = false;
  std::size_t& i = passIndex_[kStartList];
  for (i = 0; i < list.size() && list[i].order <= last; ++i) {
    Component* c = list[i].component;
    if (!c) {
      prune = true;
      continue;
    }
    if (c->destroyed_ || c->started_ || !c->live_) {
      c->listed_ &= static_cast<std::uint8_t>(~Component::kStartListed);
      list[i].component = nullptr;
      prune = true;
      continue;
    }
    // Not due yet, so it stays listed: with startFrame_ 8 it is passed over while frameCount is 7
    // and starts in the following step.
    if (c->startFrame_ > time_.frameCount) continue;
    // Marked and unlisted before the hook runs, so a wake() from inside onStart() cannot list it
    // for a second start.
    c->started_ = true;
    c->listed_ &= static_cast<std::uint8_t>(~Component::kStartListed);
    list[i].component = nullptr;
    prune = true;
    c->onStart();
  }
  i = kNoPass;
  if (!prune) return;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [](const Listed& e) { return e.component == nullptr; }),
             list.end());
}

void World::runSystems(WorldSystem::Phase phase, float dt) {
  for (std::size_t i = 0; i < systemOrder_.size(); ++i) {
    if (systemOrder_[i]->phase() == phase) systemOrder_[i]->step(*this, dt);
  }
}

void World::step(float dt) {
  makeCurrent();
  inStep_ = true;
  updatePhaseBegun_ = false;
  // A negative dt counts as 0 and a long one is cut: 0.5 s with a maximum of 0.1 s advances the
  // world by 0.1 s, and the rest is dropped from unscaled time as well.
  const float raw = std::clamp(dt, 0.0f, time_.maxDeltaTime);
  time_.unscaledDeltaTime = raw;
  time_.unscaledTime += raw;
  const float scaled = raw * time_.timeScale;

  // Before any hook of this frame, so a load requested in a hook takes effect at the start of the
  // next step.
  applySceneOperations();

  fixedAccumulator_ += scaled;
  int steps = 0;
  // Whole physics steps are taken and the remainder carried over. At a step of 0.02 s, a 0.05 s
  // frame runs two and keeps 0.01; the next such frame has 0.06 and runs three, if maxFixedSteps
  // allows. The small tolerance accepts a sum that rounding left just under a step. With a time
  // scale of 0 no step runs.
  while (fixedAccumulator_ + 1e-9 >= time_.fixedDeltaTime && steps < maxFixedSteps) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    ++steps;
    time_.inFixedStep = true;
    time_.deltaTime = time_.fixedDeltaTime;
    time_.fixedTime += time_.fixedDeltaTime;
    runStarts();
    eachLiveComponent(Component::kFixedHook, [](Component& c) { c.onFixedUpdate(); });
    runSystems(WorldSystem::Phase::FixedStep, time_.fixedDeltaTime);
    time_.inFixedStep = false;
  }
  // At the cap, a backlog of 0.07 s is cut to one step of 0.02 s, so a stall is not paid back over
  // many later frames.
  if (steps == maxFixedSteps)
    fixedAccumulator_ = std::min(fixedAccumulator_, 0.0 + time_.fixedDeltaTime);

  // Back to the frame's own delta after the fixed steps. time_.time moves on only here, so
  // onFixedUpdate() still sees the previous frame's value.
  time_.deltaTime = scaled;
  time_.time += scaled;
  updatePhaseBegun_ = true;
  runStarts();
  eachLiveComponent(Component::kUpdateHook, [](Component& c) { c.onUpdate(); });
  sequences_->tick(time_.time, sequenceFrame());
  runSystems(WorldSystem::Phase::Frame, scaled);
  eachLiveComponent(Component::kLateHook, [](Component& c) { c.onLateUpdate(); });
  runSystems(WorldSystem::Phase::Late, scaled);

  // Ahead of the flush, so the objects of an unloaded scene are freed in this same step.
  finishUnloads();
  flushDestroyed();
  if (componentsDirty_) {
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr),
                      components_.end());
    componentsDirty_ = false;
  }
  time_.frameCount++;
  updatePhaseBegun_ = false;
  inStep_ = false;
}

// ------------------------------------------------------------------ scenes

void World::registerScene(int buildIndex, const std::string& name, SceneBuilder builder) {
  // loadScene() takes the first match, so a later registration with the same index or name is not
  // reached.
  registered_.push_back(RegisteredScene{buildIndex, name, std::move(builder)});
}

void World::setSceneProvider(std::function<SceneBuilder(const std::string&)> provider) {
  provider_ = std::move(provider);
}

std::shared_ptr<SceneOperation> World::loadScene(int buildIndex, LoadMode mode) {
  auto op = std::make_shared<SceneOperation>();
  for (const auto& r : registered_) {
    if (r.buildIndex == buildIndex) {
      pendingLoads_.push_back(PendingLoad{r.name, r.buildIndex, r.builder, mode, op});
      return op;
    }
  }
  Log::error("scene with build index " + std::to_string(buildIndex) + " is not registered");
  // Nothing is queued, so completed is not called on this path; callers see the failure in the
  // flags of the returned operation.
  op->done = op->failed = true;
  return op;
}

std::shared_ptr<SceneOperation> World::loadScene(const std::string& name, LoadMode mode) {
  auto op = std::make_shared<SceneOperation>();
  for (const auto& r : registered_) {
    if (r.name == name) {
      pendingLoads_.push_back(PendingLoad{r.name, r.buildIndex, r.builder, mode, op});
      return op;
    }
  }
  // The provider is asked only for names that were not registered.
  SceneBuilder builder = provider_ ? provider_(name) : SceneBuilder{};
  if (!builder) {
    Log::error("scene \"" + name + "\" is not a known scene; nothing was loaded");
    op->done = op->failed = true;
    return op;
  }
  pendingLoads_.push_back(PendingLoad{name, -1, std::move(builder), mode, op});
  return op;
}

std::shared_ptr<SceneOperation> World::unloadSceneAsync(const std::string& name) {
  auto op = std::make_shared<SceneOperation>();
  Scene* scene = findScene(name);
  // A second request for a scene already unloading fails here as well.
  if (!scene || scene == surviveScene_ || scene->unloading_) {
    Log::error("cannot unload scene \"" + name + "\": it is not loaded");
    op->done = op->failed = true;
    return op;
  }
  // From now on leaving() keeps the scene's objects out of contacts, though the scene still counts
  // as loaded until removeScene().
  scene->unloading_ = true;
  // Destroyed at the end of the next frame, so the caller's frame still sees it.
  pendingUnloads_.push_back(PendingUnload{scene, op, time_.frameCount + 1});
  return op;
}

Scene* World::findScene(std::string_view name) const {
  for (const auto& s : scenes_) {
    // Removed scenes remain in scenes_ with loaded_ false, so the flag has to be tested.
    if (s->loaded_ && s.get() != surviveScene_ && s->name() == name) return s.get();
  }
  return nullptr;
}

std::vector<Scene*> World::loadedScenes() const {
  std::vector<Scene*> out;
  for (const auto& s : scenes_) {
    if (s->loaded_ && s.get() != surviveScene_) out.push_back(s.get());
  }
  return out;
}

// Only marks and queues the scene's objects; the caller must follow with flushDestroyed().
void World::removeScene(Scene* scene) {
  scene->loaded_ = false;
  for (const auto& o : objects_) {
    if (o->scene() == scene && !o->destroyed_) destroy(*o);
  }
  // Also settles an unload still waiting for its frame, for example when a Single load removes the
  // scene first, so its requester is told either way.
  pendingUnloads_.erase(std::remove_if(pendingUnloads_.begin(), pendingUnloads_.end(),
                                       [&](const PendingUnload& u) {
                                         if (u.scene != scene) return false;
                                         u.op->done = true;
                                         if (u.op->completed) u.op->completed();
                                         return true;
                                       }),
                        pendingUnloads_.end());
  // Falls back to the oldest scene still loaded, or to null, in which case the next load becomes
  // active whatever its mode.
  if (activeScene_ == scene) {
    activeScene_ = nullptr;
    for (const auto& s : scenes_) {
      if (s->loaded_ && s.get() != surviveScene_) {
        activeScene_ = s.get();
        break;
      }
    }
  }
}

void World::applySceneOperations() {
  // Moved out first: a load requested by a builder or a completed callback waits for the next
  // step.
  auto loads = std::move(pendingLoads_);
  pendingLoads_.clear();
  for (auto& load : loads) {
    if (load.mode == LoadMode::Single) {
      for (const auto& s : scenes_) {
        if (s->loaded_ && s.get() != surviveScene_) removeScene(s.get());
      }
      // The old scenes' leaving hooks finish before the builder makes the first new object.
      flushDestroyed();
    }
    scenes_.push_back(std::make_unique<Scene>(load.name, load.buildIndex));
    Scene* scene = scenes_.back().get();
    if (load.mode == LoadMode::Single || !activeScene_) activeScene_ = scene;
    Scene* previousActive = activeScene_;
    activeScene_ = scene;  // objects the builder creates land in the new scene
    const bool ok = load.builder(*this, *scene);
    // An additive load leaves the active scene as it was: with A active, B is active only while it
    // is being built, then A again.
    activeScene_ = load.mode == LoadMode::Single ? scene : previousActive;
    if (!ok) {
      Log::error("scene \"" + load.name + "\" failed to build and was left unloaded");
      // Clears away whatever the builder had made. After a failed Single load the earlier scenes
      // are already gone and do not come back.
      removeScene(scene);
      flushDestroyed();
      load.op->failed = true;
    }
    // Set on failure too, and after failed, so the callback can read both.
    load.op->done = true;
    if (load.op->completed) load.op->completed();
  }
}

void World::finishUnloads() {
  // Collected first because removeScene() erases from pendingUnloads_. An unload requested in
  // frame 10 is due at 11: the check ending frame 10 passes over it and the one ending frame 11
  // takes it.
  std::vector<Scene*> due;
  for (const auto& u : pendingUnloads_) {
    if (time_.frameCount >= u.destroyAtFrame) due.push_back(u.scene);
  }
  for (Scene* s : due) removeScene(s);
}

}  // namespace eng
