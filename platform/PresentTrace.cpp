#include "platform/PresentTrace.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace Platform {

void NoteFramePresented()
{
    static std::atomic<bool> noted{false};
    if (noted.load(std::memory_order_relaxed) || noted.exchange(true))
        return;
    if (std::getenv("KOVA_TRACE_FIRST_FRAME") == nullptr)
        return;
    // Unbuffered, so the line leaves at once.
    static const char line[] = "kova: first frame presented\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, std::strlen(line));
}

} // namespace Platform
