/*
 * Builds one JSON command per line, waiting out each stage change before the next.
 */
#include "support/menu_script.h"

std::string menuAt(const std::vector<std::string>& chapter, int index) {
  std::string s = R"({"until": {"GStat": "OnMenu", "screens": ["Menu"], "stage": ")" +
                  chapter.at(0) + "\"}, \"timeout\": 10}\n";
  // Index 2 finishes twice, waiting for chapter[1], then chapter[2]; index 0 skips this.
  for (int i = 1; i <= index; ++i) {
    s += "{\"call\": \"MapCreatManager.MapFinish\"}\n";
    s += std::string("{\"until\": {\"GStat\": \"OnMenu\", \"stage\": \"") +
         chapter.at(static_cast<std::size_t>(i)) + "\"}, \"timeout\": 5}\n";
  }
  return s;
}
