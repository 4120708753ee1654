#pragma once
// Windowed frame pacing and the --stats report.
//
// FramePacer keeps frames to the display's rate. Virtual displays (Xvfb) report
// vsync on and never wait, so the pacer sleeps to the next frame deadline instead of
// drawing frames nobody sees. Its deadlines run 1 % faster than the reported rate:
// where the swap does wait for the display, the display is then always the later of
// the two and sets the pace, and the pacer never holds a frame past a vblank.
// (Timing the swap cannot tell the two apart: a software renderer does its drawing
// inside the swap.)
//
// FrameStats collects the wall time of every frame and the process's CPU time,
// and prints percentiles and CPU per frame at exit.
#include <chrono>
#include <cstdint>
#include <ostream>
#include <vector>

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // `hz` is the display's refresh rate; 0 or less (unknown) paces to 60.
  explicit FramePacer(int hz);

  // Seconds per frame of the display (the pacer's deadlines are 1 % shorter).
  double period() const { return period_.count(); }
  // Call after each present; sleeps until the frame's deadline.
  void pace();

 private:
  std::chrono::duration<double> period_;
  Clock::time_point next_{};
};

class FrameStats {
 public:
  FrameStats();
  // One frame ended: its wall time from the previous call (the first call starts).
  void frameEnded();
  std::size_t frames() const { return frameSeconds_.size(); }
  // Frame time percentiles, fps, frames over one display period, process and main
  // thread CPU per frame and peak resident memory, on one line.
  void print(std::ostream& out, double period) const;

  // Nearest-rank percentile `p` [0, 100] of `values` (sorted in place); 0 when empty.
  static double percentile(std::vector<double>& values, double p);

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point start_;
  Clock::time_point last_;
  bool started_ = false;
  double processCpuStart_ = 0.0;
  double threadCpuStart_ = 0.0;
  std::vector<double> frameSeconds_;
};
