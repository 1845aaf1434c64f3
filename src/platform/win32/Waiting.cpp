#include "platform/Waiting.h"

#include <windows.h>

namespace calc::platform {

// Manual reset, because a stop is for good: every wait ends at it, the later ones too, where an
// automatically reset event would end one wait and be used up.
StopSignal::StopSignal()
{
    if (HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr))
        m_handle = reinterpret_cast<NativeHandle>(event);
}

StopSignal::~StopSignal()
{
    if (m_handle != kNoHandle)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

void StopSignal::request()
{
    if (m_handle != kNoHandle)
        ::SetEvent(reinterpret_cast<HANDLE>(m_handle));
}

WaitResult waitUntilReady(NativeHandle handle, const StopSignal& stop, int timeoutMs)
{
    if (handle == kNoHandle || stop.handle() == kNoHandle)
        return WaitResult::Failed;
    // The stop comes first: of several signalled objects the wait names the first.
    const HANDLE watched[2] = {reinterpret_cast<HANDLE>(stop.handle()), reinterpret_cast<HANDLE>(handle)};
    switch (::WaitForMultipleObjects(2, watched, FALSE, timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs))) {
    case WAIT_OBJECT_0:
        return WaitResult::Stopped;
    case WAIT_OBJECT_0 + 1:
        return WaitResult::Ready;
    case WAIT_TIMEOUT:
        return WaitResult::TimedOut;
    default:
        return WaitResult::Failed;
    }
}

} // namespace calc::platform
