#pragma once
// A full disk for the test process: while it lives, every write to a regular file past
// its first `room` bytes (0: any write) fails with EFBIG (RLIMIT_FSIZE), as writes on a
// full disk fail with ENOSPC. Pipes, sockets and terminals are not files: the test's own
// output goes on. A room just past a file's size lets one more small write in.
#include <signal.h>
#include <sys/resource.h>

class ScopedFullDisk {
 public:
  explicit ScopedFullDisk(rlim_t room = 0) {
    // Past the limit the kernel raises SIGXFSZ, which would end the process.
    previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit full = previous_;
    full.rlim_cur = room;
    ::setrlimit(RLIMIT_FSIZE, &full);
  }
  ~ScopedFullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    ::signal(SIGXFSZ, previousHandler_);
  }
  ScopedFullDisk(const ScopedFullDisk&) = delete;
  ScopedFullDisk& operator=(const ScopedFullDisk&) = delete;

 private:
  rlimit previous_{};
  sighandler_t previousHandler_ = SIG_DFL;
};
