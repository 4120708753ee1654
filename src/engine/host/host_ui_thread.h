#pragma once
// HostUiThread: the host application's own interface thread, as the simulated host
// runs it. Tasks run one at a time, in posting order, on that thread; they must not
// touch the World (they hand their results back through a HostReplyQueue). The
// destructor lets queued tasks finish and joins the thread. A build without threads
// (the browser's) runs each task inside post() instead.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace eng {

class HostUiThread {
 public:
  HostUiThread();
  ~HostUiThread();
  HostUiThread(const HostUiThread&) = delete;
  HostUiThread& operator=(const HostUiThread&) = delete;

  // Queues `task` for the interface thread (any thread may post).
  void post(std::function<void()> task);
  // Blocks until every task posted before the call has run, or `timeout` passed;
  // true when they all ran. Returns at once when nothing is pending.
  bool waitIdle(std::chrono::milliseconds timeout);
  // Tasks posted and not yet finished.
  std::size_t pending() const;
  std::thread::id threadId() const { return thread_.get_id(); }

 private:
  void run();
  mutable std::mutex mutex_;
  std::condition_variable wake_;  // a task arrived or the thread must stop
  std::condition_variable idle_;  // a task finished
  std::deque<std::function<void()>> tasks_;
  std::uint64_t posted_ = 0;
  std::uint64_t finished_ = 0;
  bool stopping_ = false;
  std::thread thread_;  // last: starts after everything it reads exists
};

}  // namespace eng
