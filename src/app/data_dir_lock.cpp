/*
 * Holds an exclusive kernel lock on a file in the data folder for as long as a DataDirLock object
 * lives. The file's text, the owner's process id, only serves the message for a refused game and
 * plays no part in the locking.
 */
#include "app/data_dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "engine/core/utf8.h"

namespace fs = std::filesystem;

std::unique_ptr<DataDirLock> DataDirLock::take(const fs::path& dir, std::string& busy) {
  busy.clear();
  std::error_code ec;
  fs::create_directories(dir, ec);
  const fs::path file = dir / kFileName;
  // O_CLOEXEC keeps a launched program from inheriting the descriptor and holding the lock after
  // the game ends. O_TRUNC must stay out, since it would erase the holder's id before the lock is
  // tried.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return nullptr;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved at once, because the calls below may change errno.
    const int e = errno;
    std::string holder;
    if (e == EWOULDBLOCK) {
      char text[32] = {};
      const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
      if (n > 0) holder = std::string(text, static_cast<std::size_t>(n));
      while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
      // "1234\n" has become "1234" here; text with anything but digits is dropped, and the message
      // then names no process.
      if (holder.find_first_not_of("0123456789") != std::string::npos) holder.clear();
    }
    ::close(fd);
    if (e != EWOULDBLOCK) return nullptr;  // a file system without locks: play unlocked
    busy = "the data folder \"" + eng::validUtf8(dir.string()) + "\" is in use by another game (" +
           (holder.empty() ? std::string("a process that has not written its id yet")
                           : "process " + holder) +
           "); close that game first, or give another --data-dir";
    return nullptr;
  }
  // Who holds it, for the message the next game prints.
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Without the id the lock still holds; the next game just cannot name us.
  const bool named = ::ftruncate(fd, 0) == 0 &&
                     ::pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
  static_cast<void>(named);
  return std::make_unique<DataDirLock>(fd);
}

DataDirLock::~DataDirLock() {
  // Closing releases the lock; the file itself stays for the next game to open.
  if (fd_ >= 0) ::close(fd_);
}
