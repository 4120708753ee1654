#pragma once
// World: owns every object, the loaded scenes, game time, the random generator and
// the engine systems, and runs the frame loop.
//
// One frame (step):
//   1. pending scene loads and unloads take effect
//   2. physics steps at a fixed 50 Hz from an accumulator (at most maxFixedSteps):
//      onStart of new components, onFixedUpdate hooks, then the fixed-step systems
//      (the physics world steps and delivers trigger/collision entries)
//   3. onStart of new components, onUpdate hooks
//   4. timed sequences and delayed calls
//   5. frame systems (tweens)
//   6. onLateUpdate hooks, late systems
//   7. deferred destruction: onDisable, onDestroy, then the memory goes
// Rendering is the caller's, after step() returns. A world nobody draws (a headless
// run) says so with setFramesDrawn(false), and work that only feeds the picture skips.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace eng {

class SequenceScheduler;
class SequenceFramePool;

// An engine service stepped by the World at one of its loop points.
class WorldSystem {
 public:
  enum class Phase { FixedStep, Frame, Late };
  virtual ~WorldSystem() = default;
  virtual Phase phase() const = 0;
  virtual void step(World& world, float dt) = 0;
  // Called when an object's destruction takes effect, before its memory goes.
  virtual void objectDestroyed(Object& /*object*/) {}
};

enum class LoadMode { Single, Additive };

// Progress of an asynchronous scene operation.
struct SceneOperation {
  bool done = false;
  bool failed = false;
  std::function<void()> completed;  // called once when done
};

class World {
 public:
  explicit World(std::uint64_t seed = 1);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world that the game's class-wide lookups resolve against, and whose log ring
  // takes the log lines. A process may hold several worlds (two games side by side):
  // whoever drives one makes it current first (its owner before each frame and each
  // outside call; the destructor does it for the teardown hooks and then hands back).
  static World* current();
  void makeCurrent();
  // Makes `world` current (null: none) for the life of the scope, then gives the
  // previous one back: for work on a world between its frames (loading, checking).
  class CurrentScope {
   public:
    explicit CurrentScope(World* world);
    ~CurrentScope();
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

   private:
    World* previous_;
  };
  // The log lines written while this world was current (eng::Log reads and clears it).
  LogRing& logRing() { return *log_; }

  // ---- loop
  // Advances one frame by `dt` seconds of wall or simulated time (capped).
  void step(float dt);
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  // True from the onUpdate phase to the end of a frame: components made then start next frame.
  bool updatePhaseBegun() const { return updatePhaseBegun_; }
  // Number of the frame that sequences and delayed calls count as "now" (1-based): the
  // frame being stepped, or between frames the one that just ended, so a wait started
  // between frames may end in the very next frame. Pass it to SequenceScheduler::tick.
  std::uint64_t sequenceFrame() const { return inStep_ ? time_.frameCount + 1 : time_.frameCount; }
  int maxFixedSteps = 8;
  // Whether the frames of this world are drawn after they are stepped: work that only
  // shapes the picture (a drawn cone's fit to the walls) skips itself when they are not,
  // so a headless run pays nothing for it. The simulation never reads it. Default true.
  bool framesDrawn() const { return framesDrawn_; }
  void setFramesDrawn(bool drawn) { framesDrawn_ = drawn; }

  // ---- work that waits until read
  // Work whose only product is transforms the simulation never reads (a figure's limb
  // poses) may wait, in frames nobody draws, until somebody reads them: it registers with
  // deferUntilRead, once, when it has work waiting, and settleDeferred does all of it (in
  // the order registered). Whoever reads such transforms from outside the simulation (the
  // state digest, a dump) settles first, and sees exactly what doing the work at once
  // would have left. Work that goes away first calls forgetDeferred.
  class Deferred {
   public:
    virtual void settle() = 0;

   protected:
    ~Deferred() = default;
  };
  void deferUntilRead(Deferred& work) { deferred_.push_back(&work); }
  void forgetDeferred(Deferred& work);
  void settleDeferred();

  // ---- objects
  // Creates an active object in the active scene (or under `parent`'s scene).
  Object& createObject(std::string name, Object* parent = nullptr);
  Object& createObjectIn(Scene& scene, std::string name, Object* parent = nullptr);
  // Destruction takes effect at the end of the frame; children go with the object.
  void destroy(Object& object);
  void destroy(Component& component);
  // Immediate destruction, for teardown outside the loop.
  void destroyImmediate(Object& object);

  // First active object with this name (creation order), or null.
  Object* findObject(std::string_view name) const;
  // Every object with this name, in creation order (those being destroyed included).
  const std::vector<Object*>& objectsNamed(std::string_view name) const;
  // By path from a root: "Canvas/Menu/Start".
  Object* findByPath(std::string_view path) const;
  std::vector<Object*> findWithTag(std::string_view tag) const;
  // First component of type T on an active object (creation order), or null.
  template <class T>
  T* findComponent() const {
    for (const Found& f : foundOf<T>()) {
      if (f.object->activeInHierarchy()) return static_cast<T*>(f.component);
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> findComponents(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const Found& f : foundOf<T>()) {
      if (includeInactive || f.object->activeInHierarchy())
        out.push_back(static_cast<T*>(f.component));
    }
    return out;
  }
  const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }
  std::vector<Object*> rootObjects(const Scene& scene) const;

  // ---- physics hooks
  // Delivers a trigger or collision entry to the live components of `self`, in
  // component order (the physics system calls these inside the physics step). Nothing is
  // delivered when either object belongs to a scene whose unload has been asked for.
  void dispatchTriggerEnter(Object& self, Object& other);
  void dispatchCollisionEnter(Object& self, Object& other);

  // ---- scenes
  using SceneBuilder = std::function<bool(World&, Scene&)>;
  // A scene built in code, loadable by build index and by name.
  void registerScene(int buildIndex, const std::string& name, SceneBuilder builder);
  // Scenes that are not registered resolve through this provider by name; it returns
  // an empty builder for names it does not know (the name is then refused).
  void setSceneProvider(std::function<SceneBuilder(const std::string&)> provider);
  // Loads at the start of the next frame. Single replaces every loaded scene (objects
  // that survive scene loads stay); Additive adds. Unknown scenes log an error and
  // return a failed operation.
  std::shared_ptr<SceneOperation> loadScene(int buildIndex, LoadMode mode = LoadMode::Single);
  std::shared_ptr<SceneOperation> loadScene(const std::string& name,
                                            LoadMode mode = LoadMode::Single);
  // Unloads over the next frames: objects are destroyed at the end of the frame after
  // the request, and the operation is done then.
  std::shared_ptr<SceneOperation> unloadSceneAsync(const std::string& name);
  Scene* findScene(std::string_view name) const;
  Scene* activeScene() const { return activeScene_; }
  void setActiveScene(Scene& scene) { activeScene_ = &scene; }
  std::vector<Scene*> loadedScenes() const;
  Scene& surviveScene() { return *surviveScene_; }

  // ---- systems
  // Systems are asked for every frame (each collider enable, each backdrop): a type's
  // system sits at a slot numbered once per process, so a lookup is an index, not a
  // search of the map by type name.
  template <class S>
  S& system() {
    const std::size_t slot = typeSlot<S>();
    if (slot < systemSlots_.size() && systemSlots_[slot])
      return static_cast<S&>(*systemSlots_[slot]);
    return makeSystem<S>(slot);
  }
  template <class S>
  S* findSystem() const {
    const std::size_t slot = typeSlot<S>();
    return slot < systemSlots_.size() ? static_cast<S*>(systemSlots_[slot]) : nullptr;
  }
  SequenceScheduler& sequences() { return *sequences_; }
  // The pool of the sequences' coroutine frames; null once the teardown has let it go.
  SequenceFramePool* sequenceFrames();

  // ---- services
  // A service of the world's owner, one per type, found by type: the engine never
  // knows what it is. setService does not own it: the owner keeps it alive for the
  // world's whole life, teardown included (destruction hooks may still read it); null
  // detaches. ownService hands it to the world, which frees it after the teardown.
  template <class S>
  void setService(S* service) {
    slotFor(std::type_index(typeid(S)), typeSlot<S>()) =
        ServiceSlot{std::type_index(typeid(S)), &typeid(S), service, {}};
  }
  template <class S>
  S& ownService(std::unique_ptr<S> service) {
    S& ref = *service;
    slotFor(std::type_index(typeid(S)), typeSlot<S>()) = ServiceSlot{
        std::type_index(typeid(S)), &typeid(S), &ref, std::shared_ptr<S>(std::move(service))};
    return ref;
  }
  // The attached service of type S, or null.
  template <class S>
  S* service() const {
    // The game asks for its run state about a hundred times a frame: a service set
    // through its own type sits at that type's slot.
    const std::size_t slot = typeSlot<S>();
    if (slot < serviceIndex_.size() && serviceIndex_[slot] != 0) {
      return static_cast<S*>(services_[serviceIndex_[slot] - 1].ptr);
    }
    return searchService<S>();
  }

 private:
  // A service set under another slot: out of line, so the lookup above stays a few
  // instructions without the search's register saves.
  template <class S>
  [[gnu::noinline]] S* searchService() const {
    // The same type_info object answers at once; comparing type_index values may
    // compare names.
    const std::type_info* info = &typeid(S);
    for (const ServiceSlot& s : services_) {
      if (s.info == info) return static_cast<S*>(s.ptr);
    }
    for (const ServiceSlot& s : services_) {
      if (s.type == std::type_index(typeid(S))) return static_cast<S*>(s.ptr);
    }
    return nullptr;
  }

  friend class Object;
  friend class Component;

  struct PendingLoad {
    std::string name;
    int buildIndex;
    SceneBuilder builder;
    LoadMode mode;
    std::shared_ptr<SceneOperation> op;
  };
  struct PendingUnload {
    Scene* scene;
    std::shared_ptr<SceneOperation> op;
    std::uint64_t destroyAtFrame;
  };

  void registerComponent(Component& c);
  // The component has just become live: it joins the walk lists it left while it was not.
  void wake(Component& c);
  void runStarts();
  template <class Fn>
  void eachLiveComponent(std::uint8_t hook, Fn&& fn);
  void runSystems(WorldSystem::Phase phase, float dt);
  void applySceneOperations();
  void finishUnloads();
  void flushDestroyed();
  void destroyNow(Object& object);
  void removeScene(Scene* scene);

  std::unique_ptr<LogRing> log_;  // first member: the last to go
  Time time_;
  Random random_;
  double fixedAccumulator_ = 0.0;
  bool updatePhaseBegun_ = false;
  bool inStep_ = false;
  bool framesDrawn_ = true;
  std::vector<std::unique_ptr<Object>> objects_;
  // objects_ by name, each list in creation order: the game and the bot look objects up
  // by name every frame among hundreds.
  std::map<std::string, std::vector<Object*>, std::less<>> byName_;
  void rename(Object& object, std::string name);
  void unindex(Object& object);
  std::vector<Component*> components_;  // creation order; null where destroyed
  // The walk lists: per hook (fixed, update, late) the live components that may have it,
  // and the live components not yet started. Each is in creation order and null where a
  // component left (destroyed, not live, or found not to override the hook); a pass drops
  // those at its end. A component that stops being live leaves the lists when a pass sees
  // it and comes back in its creation place when it is live again, so a pass walks only
  // the few components that do work in it, not the hidden screens and pooled objects.
  // Plain pointers: the memory goes only in flushDestroyed, which clears them first.
  struct Listed {
    std::uint64_t order;  // the component's creation order, kept when it is cleared
    Component* component;
  };
  static constexpr std::size_t kStartList = 3;
  std::array<std::vector<Listed>, 4> walkLists_;  // fixed, update, late, not yet started
  // Per list, the index of the pass walking it (kNoPass when none): a component coming
  // back at or before it moves it on, so the pass neither repeats nor skips one.
  static constexpr std::size_t kNoPass = static_cast<std::size_t>(-1);
  std::array<std::size_t, 4> passIndex_{kNoPass, kNoPass, kNoPass, kNoPass};
  std::uint64_t nextOrder_ = 0;  // creation order of the last component registered
  void forgetComponents(std::vector<Component*>& gone);
  bool componentsDirty_ = false;
  std::vector<Deferred*> deferred_;
  std::vector<Deferred*> settling_;  // deferred_ while it is settled (kept: no allocation)
  std::vector<Ref<Object>> pendingDestroy_;
  std::vector<Ref<Component>> pendingComponentDestroy_;

  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* activeScene_ = nullptr;
  Scene* surviveScene_ = nullptr;
  struct RegisteredScene {
    int buildIndex;
    std::string name;
    SceneBuilder builder;
  };
  std::vector<RegisteredScene> registered_;
  std::function<SceneBuilder(const std::string&)> provider_;
  std::vector<PendingLoad> pendingLoads_;
  std::vector<PendingUnload> pendingUnloads_;

  std::map<std::type_index, std::unique_ptr<WorldSystem>> systems_;
  std::vector<WorldSystem*> systemOrder_;  // creation order, for a stable step order
  std::vector<WorldSystem*> systemSlots_;  // by typeSlot<S>(), null where none was made
  // The first ask, out of line: system()'s lookup stays an index without its register saves.
  template <class S>
  [[gnu::noinline]] S& makeSystem(std::size_t slot) {
    auto owned = std::make_unique<S>();
    S& ref = *owned;
    systemOrder_.push_back(owned.get());
    if (slot >= systemSlots_.size()) systemSlots_.resize(slot + 1, nullptr);
    systemSlots_[slot] = owned.get();
    systems_.emplace(std::type_index(typeid(S)), std::move(owned));
    return ref;
  }
  // A number per type asked for, the same in every world of the process.
  static std::size_t nextTypeSlot();
  template <class T>
  static std::size_t typeSlot() {
    static const std::size_t slot = nextTypeSlot();
    return slot;
  }

  // The components of one type on objects not being destroyed, in creation order of the
  // objects, then component order: what findComponent(s) walk, filtered by activity then.
  // The game and the bot ask for the same few types every frame among hundreds of
  // objects; a list is made again, by the same walk and casts, only after a component
  // of its type was added or destroyed or its object destroyed: other components come
  // and go every frame (effects, delays, bolts' pieces) and change no list.
  struct Found {
    const Object* object;
    void* component;  // the T*, cast when found
  };
  struct FoundList {
    bool stale = true;
    bool (*holds)(const Component&) = nullptr;  // is it a T (set with the first list)
    std::vector<Found> found;
  };
  template <class T>
  static bool isA(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
  }
  template <class T>
  const std::vector<Found>& foundOf() const {
    const std::size_t slot = typeSlot<T>();
    if (slot >= foundLists_.size()) foundLists_.resize(slot + 1);
    FoundList& list = foundLists_[slot];
    if (list.stale) {
      list.holds = &isA<T>;
      list.found.clear();
      for (const auto& o : objects_) {
        if (o->destroyed_) continue;
        for (const auto& c : o->components_) {
          if (c->destroyed_) continue;
          if (T* t = dynamic_cast<T*>(c.get())) list.found.push_back(Found{o.get(), t});
        }
      }
      list.stale = false;
    }
    return list.found;
  }
  // `c` came, or it or its object is going: the lists of its types are made again.
  void structureTouched(const Component& c) {
    for (FoundList& list : foundLists_) {
      if (!list.stale && list.holds && list.holds(c)) list.stale = true;
    }
  }
  mutable std::vector<FoundList> foundLists_;  // by typeSlot<T>()
  std::unique_ptr<SequenceScheduler> sequences_;
  struct ServiceSlot {
    std::type_index type;
    const std::type_info* info;
    void* ptr;
    std::shared_ptr<void> owned;  // empty when the owner keeps it
  };
  // The slot of `type`, made when missing; `typeSlot` is that type's typeSlot<S>().
  ServiceSlot& slotFor(std::type_index type, std::size_t typeSlot);
  // Declared first, so it outlives services_: a service's teardown may still look one up.
  std::vector<std::size_t> serviceIndex_;  // by typeSlot<S>(): index in services_ + 1, or 0
  std::vector<ServiceSlot> services_;      // few: a linear search
};

}  // namespace eng
