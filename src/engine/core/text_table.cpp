#include "engine/core/text_table.h"

namespace eng {

std::string TextTable::get(std::string_view key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? std::string(key) : it->second;
}

std::string TextTable::format(
    std::string_view key, const std::vector<std::pair<std::string, std::string>>& values) const {
  std::string text = get(key);
  for (const auto& [name, value] : values) {
    const std::string mark = "{" + name + "}";
    // Replaced left to right and never rescanned, so a value holding "{x}" stays itself.
    for (std::size_t at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + value.size())) {
      text.replace(at, mark.size(), value);
    }
  }
  return text;
}

}  // namespace eng
