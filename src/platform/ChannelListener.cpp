/*
 * Accepts connections on a watch thread and takes each through read, handler, answer and close
 * before the next.
 */
#include "platform/InstanceChannel.h"

#include <utility>

namespace calc::platform {

ChannelListener::~ChannelListener()
{
    // The thread uses the server and the handler, so it is joined while both still exist.
    m_watch.reset();
}

bool ChannelListener::listen(const std::filesystem::path& channel, std::size_t requestSize, int idleMs, Handler handler)
{
    if (m_server.isListening())
        return true;
    if (!m_server.listen(channel))
        return false;
    // Set before the watch starts, because its thread reads these fields without a lock.
    m_requestSize = requestSize;
    m_idleMs = idleMs;
    m_handler = std::move(handler);
    m_watch = std::make_unique<ReadyWatch>(m_server.handle(),
                                           [this](const StopSignal& stop) { serveWaitingConnections(stop); });
    return true;
}

void ChannelListener::serveWaitingConnections(const StopSignal& stop)
{
    for (NativeHandle connection = m_server.accept(); connection != kNoHandle; connection = m_server.accept()) {
        std::string request(m_requestSize, '\0');
        const Received got = receiveWithin(connection, request.data(), request.size(), stop, m_idleMs);
        // Stays empty after a short, late or failed read, so the handler sees full-length requests
        // only.
        std::optional<char> answer;
        if (got.kind == Received::Kind::Complete)
            answer = m_handler(request);
        if (answer)
            sendWithoutWaiting(connection, std::string_view(&*answer, 1));
        closeConnection(connection);
        if (got.kind == Received::Kind::Stopped)
            return;
    }
}

} // namespace calc::platform
