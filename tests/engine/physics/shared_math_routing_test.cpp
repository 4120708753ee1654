// The physics library is a shared object in the native build: its calls to the C
// library's sines, arc cosines and powers must reach the program's own definitions
// (engine/core/portable_math.h), or the physics steps would round as the C library does
// and a run would depend on it. A shared object's calls are bound the way dlsym's
// default lookup binds them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "engine/core/portable_math.h"

namespace {

TEST(SharedMathRouting, TheSharedLibrariesCallsReachTheProgramsMath) {
  void* libm = dlopen("libm.so.6", RTLD_LAZY | RTLD_NOLOAD);
  ASSERT_NE(libm, nullptr) << "the C math library is not loaded";
  for (const char* name : {"sinf", "cosf", "sincosf", "acosf", "asinf", "atan2f", "powf"}) {
    void* bound = dlsym(RTLD_DEFAULT, name);
    ASSERT_NE(bound, nullptr) << name;
    EXPECT_NE(bound, dlsym(libm, name)) << name << " binds to the C library's";
  }
  // And what it binds to computes ours (an argument some C libraries round the other way).
  auto* sinfBound = reinterpret_cast<float (*)(float)>(dlsym(RTLD_DEFAULT, "sinf"));
  ASSERT_NE(sinfBound, nullptr);
  const float x = -0x1.6a0c4cp-1f;
  EXPECT_EQ(std::bit_cast<std::uint32_t>(sinfBound(x)),
            std::bit_cast<std::uint32_t>(eng::pmath::sinf(x)));
  dlclose(libm);
}

}  // namespace
