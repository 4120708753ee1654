/*
 * Climbs the parent links from the object itself, stopping at the first mark.
 */
#include "engine/core/presentation.h"

#include "engine/core/object.h"

namespace eng {

bool PresentationOnly::covers(const Object& object) {
  for (const Object* o = &object; o; o = o->parent()) {
    if (o->get<PresentationOnly>()) return true;
  }
  return false;
}

}  // namespace eng
