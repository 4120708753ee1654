#pragma once
// Class-wide helpers of the game: the tagged log line, the delayed action, the plane angle.
#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/sequence.h"

namespace eng {
class Object;
}

class Tool {
 public:
  enum class LogType : int { Normal = 0, Warning = 1, Exception = 2, Error = 3 };

  // The log switch: Log writes nothing while it is off (class-wide: the run state's).
  static bool& isOutputLog();

  // Writes msg + "         [消息来自于：" + ob + "]" at the level of `type`.
  // `ob` and `msg` may be empty; an unknown type writes nothing.
  static void Log(const std::string& ob, const std::string& msg, LogType type);
  static void Log(const eng::Object* ob, const std::string& msg, LogType type);

  // A timed sequence for the caller to start on its own component: waits `_time`
  // game seconds (always at least to a later frame) and runs `enevt`; without an
  // action it waits a frame and `_time` seconds and ends.
  static eng::Sequence Delay(const eng::Object* ob, std::function<void()> enevt, float _time);

  // Plane angle in degrees of start relative to end, from x and y only; (-180, 180].
  // Not a number when the points coincide in x and y.
  static float Direction(const glm::vec3& start, const glm::vec3& end);
};
