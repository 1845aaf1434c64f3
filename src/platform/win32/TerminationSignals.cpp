#include "platform/TerminationSignals.h"

#include <windows.h>

#include <atomic>

namespace calc::platform {

namespace {

// Ctrl+C, Ctrl+Break, a closed console window, a logoff or a shutdown: the console control
// handler (run by the system on a thread of its own) only signals an event that the event loop
// watches. A manual-reset event holds any number of requests as one.
HANDLE g_requested = nullptr;

BOOL WINAPI onControl(DWORD type)
{
    switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        ::SetEvent(g_requested);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // The system ends the process when the handler returns: give the program's own thread
        // the few seconds the system allows to save and end by itself.
        ::SetEvent(g_requested);
        ::Sleep(4000);
        return TRUE;
    default:
        return FALSE;
    }
}

bool installTerminationHandler()
{
    g_requested = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return g_requested && ::SetConsoleCtrlHandler(onControl, TRUE);
}

} // namespace

NativeHandle watchTerminationRequests()
{
    static const bool installed = installTerminationHandler();
    return installed ? reinterpret_cast<NativeHandle>(g_requested) : kNoHandle;
}

void drainTerminationRequests(NativeHandle handle)
{
    ::ResetEvent(reinterpret_cast<HANDLE>(handle));
}

} // namespace calc::platform
