#pragma once
// The coroutine library types under one name, eng::coro, whichever standard library
// builds the engine: libstdc++ and current libc++ have <coroutine>; the libc++ that
// Debian's emscripten bundles has only <experimental/coroutine>, whose types the
// compiler accepts for C++20 coroutines all the same.
#if __has_include(<coroutine>)
#include <coroutine>
namespace eng::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace eng::coro
#else
#include <experimental/coroutine>
namespace eng::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace eng::coro
#endif
