// UNFINISHED placeholder so that the cross build links; replaced by the console control handler.
#include "platform/TerminationSignals.h"

namespace calc::platform {

NativeHandle watchTerminationRequests()
{
    return kNoHandle;
}

void drainTerminationRequests(NativeHandle)
{}

} // namespace calc::platform
