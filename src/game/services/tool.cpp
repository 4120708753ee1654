/*
 * Formats tagged log lines behind one run-wide switch, runs an action after a delay as a
 * coroutine, and turns two points into a signed plane angle.
 */
#include "game/services/tool.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "game/services/run_state.h"

namespace {
struct LogSwitch {
  bool on = true;
};
}  // namespace

bool& Tool::isOutputLog() { return RunState::Current().part<LogSwitch>().on; }

void Tool::Log(const std::string& ob, const std::string& msg, LogType type) {
  if (!isOutputLog()) return;
  const std::string line = msg + "         [消息来自于：" + ob + "]";
  switch (type) {
    case LogType::Normal:
      eng::Log::info(line);
      break;
    case LogType::Warning:
      eng::Log::warning(line);
      break;
    case LogType::Exception:
      eng::Log::error("[异常消息]" + line);
      break;
    case LogType::Error:
      eng::Log::error(line);
      break;
    default:
      break;
  }
}

void Tool::Log(const eng::Object* ob, const std::string& msg, LogType type) {
  // A null object logs with an empty tag.
  Log(ob ? ob->name() : std::string(), msg, type);
}

eng::Sequence Tool::Delay(const eng::Object* /*ob*/, std::function<void()> enevt, float _time) {
  if (!enevt) {
    co_await eng::nextFrame();
    co_await eng::wait(_time);
    co_return;
  }
  // `enevt` is a by-value parameter, so the coroutine keeps its own copy alive across this wait.
  co_await eng::wait(_time);
  enevt();
}

float Tool::Direction(const glm::vec3& start, const glm::vec3& end) {
  const float vx = start.x - end.x;
  const float vy = start.y - end.y;
  const float length = std::sqrt(vx * vx + vy * vy);
  // acos only gives 0 to 180, so the sign of vy picks the half plane: start (0,1) and end (0,0)
  // give 90, start (0,-1) gives -90.
  const float d = std::acos(vx / length) * 180.0f / 3.1415927f;
  if (vy < 0) return -d;
  if (vy > 0) return d;
  return vx < 0 ? 180.0f : d;
}
