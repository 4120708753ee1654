/*
 * Sleeps the frame loop to a running series of deadlines and measures what the frames cost. One
 * deadline is carried from call to call in pace(), while frameEnded() stores the time between its
 * own calls, so each belongs once in every frame. The report sorts a copy of those times. CPU use
 * is the difference between clock readings in the constructor and in print(), so both must run on
 * the same thread for the thread figure to hold.
 */
#include "app/frame_pacing.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>

namespace {

double cpuSeconds(clockid_t clock) {
  timespec ts{};
  if (clock_gettime(clock, &ts) != 0) return 0.0;
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Deadlines run this much faster than the display (see the header).
constexpr double kPaceAhead = 0.99;

}  // namespace

FramePacer::FramePacer(int hz) : period_(1.0 / (hz > 0 ? hz : 60)) {}

void FramePacer::pace() {
  const Clock::time_point now = Clock::now();
  const auto period = std::chrono::duration_cast<Clock::duration>(period_ * kPaceAhead);
  // Deadlines advance by whole periods, so the rate holds on average; a frame late
  // by more than one period starts the count again instead of rushing to catch up.
  next_ = next_ == Clock::time_point{} ? now + period : next_ + period;
  if (next_ < now - period) next_ = now + period;
  // A frame late by less than a period skips the sleep but keeps its deadline, so the next wait is
  // shorter and the lost time is made up.
  if (next_ > now) std::this_thread::sleep_until(next_);
}

FrameStats::FrameStats()
    : processCpuStart_(cpuSeconds(CLOCK_PROCESS_CPUTIME_ID)),
      threadCpuStart_(cpuSeconds(CLOCK_THREAD_CPUTIME_ID)) {}

void FrameStats::frameEnded() {
  const Clock::time_point now = Clock::now();
  if (!started_) {
    started_ = true;
    start_ = now;
  } else {
    frameSeconds_.push_back(std::chrono::duration<double>(now - last_).count());
  }
  last_ = now;
}

double FrameStats::percentile(std::vector<double>& values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  // Ranks count from 1: with 4 values, p 50 gives rank 2 and index 1, and p 99 gives ceil(3.96) =
  // 4 and index 3. p 0 gives rank 0, which takes the first value.
  const double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * values.size());
  const std::size_t index = rank < 1.0 ? 0 : static_cast<std::size_t>(rank) - 1;
  return values[std::min(index, values.size() - 1)];
}

void FrameStats::print(std::ostream& out, double period) const {
  std::vector<double> times = frameSeconds_;
  const std::size_t n = times.size();
  const double wall = n ? std::chrono::duration<double>(last_ - start_).count() : 0.0;
  const double processCpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processCpuStart_;
  const double threadCpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadCpuStart_;
  const std::size_t late = static_cast<std::size_t>(
      std::count_if(times.begin(), times.end(), [&](double t) { return t > period; }));
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // The percentile calls sort `times`, which is what makes back() the longest frame, so `worst`
  // must come after them.
  const double p50 = percentile(times, 50), p90 = percentile(times, 90),
               p99 = percentile(times, 99), worst = n ? times.back() : 0.0;
  const double perFrame = n ? 1000.0 / static_cast<double>(n) : 0.0;
  char line[512];
  std::snprintf(line, sizeof(line),
                "stats: %zu frames in %.2f s (%.1f fps); frame time ms p50 %.2f p90 %.2f p99 %.2f "
                "max %.2f; %zu (%.1f%%) over %.1f ms; CPU per frame %.2f ms (process), "
                "%.2f ms (main thread); peak RSS %.1f MiB\n",
                n, wall, wall > 0 ? static_cast<double>(n) / wall : 0.0, p50 * 1e3, p90 * 1e3,
                p99 * 1e3, worst * 1e3, late, n ? 100.0 * static_cast<double>(late) / n : 0.0,
                period * 1e3, processCpu * perFrame, threadCpu * perFrame,
                static_cast<double>(usage.ru_maxrss) / 1024.0);
  out << line;
}
