// UNFINISHED placeholder so that the cross build links; replaced by the named mutex and pipe.
#include "platform/InstanceChannel.h"

namespace calc::platform {

std::string userId()
{
    return {};
}

bool isPrivateFolder(const std::filesystem::path&)
{
    return false;
}

std::filesystem::path privateRuntimeFolder(const std::filesystem::path&, std::string_view)
{
    return {};
}

InstanceLock::~InstanceLock() = default;

InstanceLock::Result InstanceLock::tryLock(const std::filesystem::path&)
{
    return Result::Unavailable;
}

ChannelServer::~ChannelServer() = default;

bool ChannelServer::listen(const std::filesystem::path&)
{
    return false;
}

NativeHandle ChannelServer::accept()
{
    return kNoHandle;
}

Received receiveSome(NativeHandle, char*, std::size_t)
{
    return {};
}

void sendWithoutWaiting(NativeHandle, std::string_view)
{}

void closeConnection(NativeHandle)
{}

Exchange exchangeRequest(const std::filesystem::path&, std::string_view, int)
{
    return {};
}

} // namespace calc::platform
