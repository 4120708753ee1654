#pragma once
// Files written on the user's behalf (screenshots, recordings) under a name the user
// gave: they are made under a temporary name beside the target and renamed over it,
// so the bytes land in a file of our own making, never through a symbolic link and
// never into another name of an existing file (a hard link keeps its old content).
//
// A target that exists must be a plain file that starts with `signature` (a file of
// the same kind made before: a PNG, a recording); anything else (a link, a folder, a
// device, someone's document) is refused and left exactly as it was.
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "engine/core/result.h"

namespace eng {

// Ok when `target` may be replaced by a file of the kind `signature` starts; else fails
// with the reason, naming the file.
Status refuseToReplace(const std::filesystem::path& target, std::string_view signature);

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile();
  ReplacingFile(ReplacingFile&& other) noexcept;
  ReplacingFile& operator=(ReplacingFile&& other) noexcept;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Checks `target` (refuseToReplace) and opens a new temporary file beside it; fails
  // when either fails.
  Status create(const std::filesystem::path& target, std::string_view signature);
  // The open file (null before create or after close).
  std::FILE* file() const { return file_; }
  // Moves the temporary file onto the target name; the file stays open for writing.
  // On failure the temporary file is removed.
  Status publish();
  // Flushes, syncs and closes; before publish() it also renames. Fails when a write,
  // the sync or the rename failed: then nothing of ours is left at the target (an
  // unpublished temporary file is removed; a published one stays).
  Status close();
  // Gives up: closes and removes the temporary file if it was never published.
  void discard();

 private:
  Status moveIntoPlace();

  std::FILE* file_ = nullptr;
  std::filesystem::path target_;
  std::filesystem::path temp_;
  bool published_ = false;
};

}  // namespace eng
