#include "platform/DebugOutput.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {
std::mutex gSinkMutex;
std::function<void(const std::string&)> gSink;
}

void OutputDebugStringA(const char* text)
{
    if (text == nullptr)
        return;
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard lock(gSinkMutex);
        sink = gSink;
    }
    if (sink) {
        sink(text);
        return;
    }
    static const bool toStderr = std::getenv("KOVA_DEBUG_OUTPUT") != nullptr;
    if (toStderr)
        std::fputs(text, stderr);
}

namespace Platform {
void SetDebugOutputSink(std::function<void(const std::string&)> sink)
{
    std::lock_guard lock(gSinkMutex);
    gSink = std::move(sink);
}
} // namespace Platform
