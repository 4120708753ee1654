// The desktop's mirror: none, the store's file is durable by itself. The browser's is
// store_mirror_web.cpp.
#if !defined(__EMSCRIPTEN__)
#include "engine/store/store_mirror.h"

namespace eng::store_mirror {

bool active() { return false; }

Result<std::optional<std::string>> load(const std::string&) { return std::optional<std::string>(); }

const char* vfs() { return nullptr; }

}  // namespace eng::store_mirror
#endif
