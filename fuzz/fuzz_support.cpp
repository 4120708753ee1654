/*
 * Gives a fuzz process one content tree on disk to overwrite. The first contentCopy() call builds
 * it and later calls return the same folder, so a file written for one input stays for the next
 * unless the caller puts it back.
 */
#include "fuzz_support.h"

#include <cstdlib>
#include <fstream>
#include <random>

#include "engine/core/log.h"

#ifndef QUIETUS_CONTENT_DIR
#define QUIETUS_CONTENT_DIR "content"
#endif

namespace fuzz {

namespace {

struct ContentCopy {
  std::filesystem::path dir;
  ContentCopy() {
    eng::Log::setEcho(false);
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("quietus-fuzz-" + std::to_string(rd()));
    std::filesystem::copy(QUIETUS_CONTENT_DIR, dir, std::filesystem::copy_options::recursive);
  }
  ~ContentCopy() {
    // Passing an error_code keeps a failed removal from throwing out of the destructor, which
    // would end the process.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

}  // namespace

const std::filesystem::path& contentCopy() {
  static const ContentCopy copy;
  return copy.dir;
}

void writeFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();  // a fuzz run on a full disk proves nothing
}

}  // namespace fuzz
