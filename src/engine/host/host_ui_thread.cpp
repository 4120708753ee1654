#include "engine/host/host_ui_thread.h"

namespace eng {

// A build without threads (the browser's, made without -pthread) has no second thread
// to start: there a task runs in post() itself, which keeps every promise above (one
// at a time, in posting order, finished before waitIdle returns). Tasks only hand
// their results to the reply queue, which the main thread drains at its own point.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define ENG_HOST_UI_INLINE 1
#else
#define ENG_HOST_UI_INLINE 0
#endif

#if ENG_HOST_UI_INLINE
HostUiThread::HostUiThread() = default;
#else
HostUiThread::HostUiThread() : thread_([this] { run(); }) {}
#endif

HostUiThread::~HostUiThread() {
  {
    // Set under the mutex so that the worker cannot miss it between testing its condition and
    // going to sleep.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void HostUiThread::post(std::function<void()> task) {
  if (!task) return;
  if (ENG_HOST_UI_INLINE) {
    ++posted_;
    task();
    ++finished_;
    return;
  }
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    ++posted_;
  }
  wake_.notify_one();
}

bool HostUiThread::waitIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // With 5 posted and 3 finished the target is 5; a sixth task posted during the wait does not
  // prolong it.
  const std::uint64_t target = posted_;
  return idle_.wait_for(lock, timeout, [&] { return finished_ >= target; });
}

std::size_t HostUiThread::pending() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(posted_ - finished_);
}

void HostUiThread::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
    if (tasks_.empty()) return;  // stopping, and everything queued has run
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    // Unlocked while the task runs, so other threads can post and the task itself may do so too.
    lock.unlock();
    task();
    lock.lock();
    ++finished_;
    idle_.notify_all();
  }
}

}  // namespace eng
