#pragma once
// The scene singletons: the long-lived managers every part of the game reaches by class.
//
// All four accessors (GameInstant<T>::Instant(), SDK::Instance(),
// Audio_Manager::instance(), AdManager::Instance()) keep their instance in the run
// state's registry (SceneSingleton<T>, one slot per class and game) and answer alike:
//   1. the remembered instance while it and its object live (not even marked for
//      destruction);
//   2. on a miss, what the accessor is for decides:
//      - Instant() and SDK::Instance() take the first one on an active object of the
//        current world, else make one (SDK logs that), and remember it: every caller
//        gets a manager;
//      - Audio_Manager::instance() and AdManager::Instance() answer null: both remember
//        themselves on creation, so a world that has one answers it, and a world
//        without one (a test, a benchmark) stays silent or without a login receiver.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/type_name.h"
#include "engine/core/world.h"
#include "game/services/run_state.h"

// The registry slot of scene singleton T in the current game's run state.
template <class T>
class SceneSingleton {
 public:
  // The remembered instance while it and its object live, else null.
  static T* Live() {
    T* live = slot().get();
    return live && !live->isDestroyed() && !live->object().isDestroyed() ? live : nullptr;
  }
  // The remembered instance while its memory lives (it may be marked for destruction).
  static T* Remembered() { return slot().get(); }
  static void Remember(T* instance) { slot() = instance; }
  // Live(), else the first T on an active object of the current world (remembered).
  static T* Find() {
    if (T* live = Live()) return live;
    T* found = eng::World::current()->template findComponent<T>();
    if (found) Remember(found);
    return found;
  }

 private:
  struct Slot {
    eng::Ref<T> instance;
  };
  static eng::Ref<T>& slot() { return RunState::Current().part<Slot>().instance; }
};

template <class T>
class GameInstant : public eng::Component {
 public:
  // The live instance of T (see above); on a miss the first on an active object of any
  // loaded scene, else a new object named after T.
  static T& Instant() {
    if (T* found = SceneSingleton<T>::Find()) return *found;
    eng::Object& o = eng::World::current()->createObject(eng::typeNameOf<T>());
    T& made = o.add<T>();
    SceneSingleton<T>::Remember(&made);
    return made;
  }

  // True while an instance is remembered and not itself marked for destruction (its
  // object may be: the frame a scene unloads), or one is findable; creates none.
  static bool HasInstant() {
    eng::World* world = eng::World::current();
    if (!world) return false;
    if (T* kept = SceneSingleton<T>::Remembered(); kept && !kept->isDestroyed()) return true;
    return world->template findComponent<T>() != nullptr;
  }
};
