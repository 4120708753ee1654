#pragma once
// An object's place in the scene as the tests name it: its ancestors' names and its own,
// joined by '/', from the root down ("Canvas/Menu/Btn_Start").
#include <string>

#include "engine/core/object.h"

inline std::string objectPath(const eng::Object& o) {
  std::string p = o.name();
  for (const eng::Object* at = o.parent(); at; at = at->parent()) p = at->name() + "/" + p;
  return p;
}
