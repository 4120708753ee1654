#pragma once
// One game per data folder. Two games on one folder would each read a balance, change
// it and write it back, and the later write would erase the other's: a lock on a file
// in the folder lets the first game play and turns the second away, naming the folder
// and the process that holds it.
//
// The lock is the kernel's (flock): it goes with the process, so a game that crashed or
// was killed leaves no stale lock behind. A folder where the lock file cannot be made
// (read-only, full) cannot hold a store either: the game then plays in memory, and no
// lock is needed.
#include <filesystem>
#include <memory>
#include <string>

class DataDirLock {
 public:
  static constexpr const char* kFileName = "quietus.lock";

  // Takes the lock of `dir`. Null with `busy` set when another game holds it; null with
  // `busy` empty when no lock file can be made there.
  static std::unique_ptr<DataDirLock> take(const std::filesystem::path& dir, std::string& busy);

  explicit DataDirLock(int fd) : fd_(fd) {}
  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

 private:
  int fd_ = -1;
};
