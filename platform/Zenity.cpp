#include "platform/Zenity.h"

#include "platform/Process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace Platform {

std::optional<ZenityAnswer> RunZenity(const std::vector<std::string>& arguments, std::size_t maxOutput)
{
    if (arguments.empty())
        return std::nullopt;
    int pipeEnds[2] = {-1, -1};
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return std::nullopt;
    const pid_t child = SpawnProgram(arguments, pipeEnds[1]);
    close(pipeEnds[1]);
    if (child < 0) {
        close(pipeEnds[0]);
        return std::nullopt;
    }

    ZenityAnswer answer;
    char chunk[4096];
    for (;;) {
        const ssize_t got = read(pipeEnds[0], chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (answer.output.size() < maxOutput)
            answer.output.append(chunk, std::min(static_cast<std::size_t>(got), maxOutput - answer.output.size()));
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status))
        return std::nullopt;
    answer.exitStatus = WEXITSTATUS(status);
    return answer;
}

} // namespace Platform
