#pragma once

#include <cstdint>

namespace calc::platform {

// An open object of the system (a file descriptor, a socket, a handle) as the callers above the
// platform see it: something to hand back to the platform or to watch for readability, never to
// look into. Wide enough for every system's kind.
using NativeHandle = std::intptr_t;
inline constexpr NativeHandle kNoHandle = -1;

} // namespace calc::platform
