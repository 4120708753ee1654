/*
 * Keeps the registered kinds in a map ordered by name, which is what sorts names(), and lets rules
 * append faults to the shared error list.
 */
#include "engine/assets/stage_kinds.h"

namespace eng {

void StageRuleContext::fail(const std::string& jsonPath, std::string reason) const {
  errors.push_back({stage.file, jsonPath, std::move(reason)});
}

void StageKinds::add(StageKind kind) {
  // Copied, because moving kind.name into the key could leave the stored kind without its name.
  std::string name = kind.name;
  kinds_.insert_or_assign(std::move(name), std::move(kind));
}

const StageKind* StageKinds::find(std::string_view name) const {
  auto it = kinds_.find(name);
  return it == kinds_.end() ? nullptr : &it->second;
}

std::vector<std::string> StageKinds::names() const {
  std::vector<std::string> out;
  for (const auto& [name, kind] : kinds_) out.push_back(name);
  return out;
}

}  // namespace eng
