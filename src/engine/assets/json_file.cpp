#include "engine/assets/json_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/utf8.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// nlohmann's message starts with its own id and position; keep only the explanation. It
// quotes the bytes last read, which need not be UTF-8.
std::string explanation(const char* what) {
  std::string_view s = what;
  std::size_t column = s.find("column ");
  std::size_t colon = column == std::string_view::npos ? column : s.find(": ", column);
  if (colon != std::string_view::npos) s.remove_prefix(colon + 2);
  return validUtf8(s);
}

}  // namespace

AssetResult<nlohmann::json> parseJson(std::string_view text, const std::string& file) {
  auto malformedAt = [&](std::size_t at, const std::string& why) {
    std::string_view before = text.substr(0, at);
    std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    std::size_t lastBreak = before.rfind('\n');
    std::size_t column = lastBreak == std::string_view::npos ? at + 1 : at - lastBreak;
    return AssetError{file, "",
                      "malformed JSON at line " + std::to_string(line) + ", column " +
                          std::to_string(column) + " (byte " + std::to_string(at) + "): " + why};
  };
  // The parser takes a NUL byte for the end of the input and would quietly drop
  // whatever follows it.
  if (std::size_t nul = text.find('\0'); nul != std::string_view::npos)
    return malformedAt(nul, "a NUL byte");
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    // e.byte counts the characters read, so the offending one is at e.byte - 1.
    std::size_t at = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    return malformedAt(at, explanation(e.what()));
  } catch (const nlohmann::json::exception& e) {
    return AssetError{file, "", "malformed JSON: " + validUtf8(e.what())};
  }
}

AssetResult<nlohmann::json> loadJsonFile(const fs::path& path) {
  const std::string name = path.string();
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) return AssetError{name, "", "file not found"};
  if (ec) return AssetError{name, "", "cannot be read: " + ec.message()};
  if (status.type() != fs::file_type::regular) {
    return AssetError{name, "", "not a regular file"};
  }
  std::uintmax_t size = fs::file_size(path, ec);
  if (ec) return AssetError{name, "", "cannot be read: " + ec.message()};
  if (size > kMaxJsonFileBytes) {
    return AssetError{name, "",
                      "file is " + std::to_string(size) + " bytes, more than the " +
                          std::to_string(kMaxJsonFileBytes) + " allowed"};
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return AssetError{name, "", std::string("cannot be opened: ") + std::strerror(errno)};
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return AssetError{name, "", "read failed"};
  return parseJson(text, name);
}

}  // namespace eng
