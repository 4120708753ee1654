#pragma once
// A full disk for the test process: while it lives, every write to a regular file past
// its first 0 bytes fails with EFBIG (RLIMIT_FSIZE 0), as writes on a full disk fail
// with ENOSPC. Pipes, sockets and terminals are not files: the test's own output goes on.
#include <signal.h>
#include <sys/resource.h>

class ScopedFullDisk {
 public:
  ScopedFullDisk() {
    // Past the limit the kernel raises SIGXFSZ, which would end the process.
    previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit full = previous_;
    full.rlim_cur = 0;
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
