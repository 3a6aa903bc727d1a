#pragma once
// <coroutine>; with the older C++ library of the browser build, the same types from its
// <experimental/coroutine>, named in std as the compiler and the routines expect.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
