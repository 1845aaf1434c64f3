#pragma once

#include "platform/NativeHandle.h"

namespace calc::platform {

// The system's requests to end the program (a logout or a closed terminal, a kill, Ctrl+C) turned into
// a handle to wait on (Waiting.h): from the first call on, each request makes the returned handle
// ready, so that the program ends on its own thread as if the user had asked.
// kNoHandle when the requests cannot be caught; later calls return the same handle.
NativeHandle watchTerminationRequests();

// Takes the pending requests off the handle, so that it is ready again only at the next one.
// However many requests came before, the handle holds at most one byte: a flood never blocks.
void drainTerminationRequests(NativeHandle handle);

} // namespace calc::platform
