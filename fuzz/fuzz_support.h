#pragma once
// What the fuzz programs share: a private copy of the repository's content in which one
// file is replaced by the fuzzer's input before each check.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

// A copy of the repository's content folder in a fresh temporary folder, made on first
// use and removed at exit. The log is silenced: every input would print its faults.
const std::filesystem::path& contentCopy();

// Writes `bytes` to `file` (replacing it).
void writeFile(const std::filesystem::path& file, std::string_view bytes);

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
