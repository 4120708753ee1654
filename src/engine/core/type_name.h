#pragma once
#include <string>
#include <typeinfo>

namespace eng {

// Unqualified class name of a type ("quietus::UImanager" -> "UImanager"), used where
// objects are named after the class that created them.
std::string unqualifiedTypeName(const std::type_info& type);

template <class T>
std::string typeNameOf() {
  return unqualifiedTypeName(typeid(T));
}

}  // namespace eng
