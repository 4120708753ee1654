/*
 * Renders load errors as text: a list becomes its entries' texts joined by newlines, with no
 * newline after the last.
 */
#include "engine/assets/asset_error.h"

namespace eng {

std::string AssetError::text() const {
  std::string out = file;
  out += ": ";
  if (!jsonPath.empty()) {
    out += jsonPath;
    out += ": ";
  }
  out += reason;
  return out;
}

std::string describe(const AssetErrors& errors) {
  std::string out;
  for (const AssetError& e : errors) {
    if (!out.empty()) out += '\n';
    out += e.text();
  }
  return out;
}

}  // namespace eng
