#include "engine/core/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace eng {

std::string unqualifiedTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // Strip template arguments' namespaces is not needed; only the outer qualifier.
  const auto template_start = name.find('<');
  const auto cut = name.rfind("::", template_start);
  if (cut != std::string::npos) name = name.substr(cut + 2);
  return name;
}

}  // namespace eng
