#pragma once
// Scene singleton base of the long-lived managers.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/type_name.h"
#include "engine/core/world.h"

template <class T>
class GameInstant : public eng::Component {
 public:
  // The live instance of T: the remembered one while its object lives, else the first
  // on an active object of any loaded scene, else a new object named after T.
  static T& Instant() {
    if (T* live = instant.get(); live && !live->isDestroyed() && !live->object().isDestroyed()) {
      return *live;
    }
    eng::World& world = *eng::World::current();
    if (T* found = world.findComponent<T>()) {
      instant = found;
      return *found;
    }
    eng::Object& o = world.createObject(eng::typeNameOf<T>());
    T& made = o.add<T>();
    instant = &made;
    return made;
  }

  // True while a live instance is remembered or findable, without creating one.
  static bool HasInstant() {
    if (T* live = instant.get(); live && !live->isDestroyed()) return true;
    return eng::World::current() && eng::World::current()->findComponent<T>() != nullptr;
  }

 private:
  static inline eng::Ref<T> instant;
};
