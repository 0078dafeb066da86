#pragma once
// The child program of a kill test, started once with pipes to its input and
// output: each Start has it fork a worker that saves from that generation on,
// for the test to kill at a random moment; the state of a process from /proc,
// to see the worker dead before its files are looked at; and the child's own
// loop that forks the workers.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern char** environ;

namespace Kova::Test {

// The state letter and the parent of a process, from /proc; '?' and -1 when it is gone.
struct ProcessState {
    char state = '?';
    pid_t parent = -1;
};

inline ProcessState StateOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // "pid (name) state parent ..."; the name may hold anything but ends at the last ')'.
    const std::size_t name = text.rfind(')');
    ProcessState result;
    if (name == std::string::npos || name + 4 >= text.size())
        return result;
    result.state = text[name + 2];
    result.parent = static_cast<pid_t>(std::atoi(text.c_str() + name + 4));
    return result;
}

class SavingChild {
public:
    SavingChild(const std::filesystem::path& program, const std::string& dataFolder)
    {
        int input[2];
        int output[2];
        if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        std::string path = program.string();
        std::string folder = dataFolder;
        char* argv[] = {path.data(), folder.data(), nullptr};
        if (posix_spawn(&mPid, argv[0], &actions, nullptr, argv, environ) != 0)
            mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        close(output[1]);
        mInput = input[1];
        mOutput = fdopen(output[0], "r");
    }
    ~SavingChild()
    {
        if (mInput >= 0)
            close(mInput); // the end of its input ends the child
        if (mOutput != nullptr)
            std::fclose(mOutput);
        if (mPid > 0)
            waitpid(mPid, nullptr, 0);
    }
    SavingChild(const SavingChild&) = delete;
    SavingChild& operator=(const SavingChild&) = delete;

    bool Started() const { return mPid > 0 && mOutput != nullptr; }
    pid_t GetPid() const { return mPid; }

    // The worker's process id once it starts saving; -1 when the child failed.
    pid_t Start(int firstGeneration)
    {
        const std::string line = std::to_string(firstGeneration) + "\n";
        if (write(mInput, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return -1;
        char answer[32];
        if (std::fgets(answer, sizeof answer, mOutput) == nullptr)
            return -1;
        return static_cast<pid_t>(std::atoi(answer));
    }

private:
    pid_t mPid = -1;
    int mInput = -1;
    std::FILE* mOutput = nullptr;
};

// The child's side: a first generation per line of its input; for each the last worker is reaped
// and a new one forked that runs `saveFrom` (which never returns). The end of the input ends the
// last worker and then the child. Answers the child's exit code.
inline int ServeWorkers(void (*saveFrom)(int firstGeneration))
{
    pid_t worker = -1;
    char line[32];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        if (worker > 0)
            waitpid(worker, nullptr, 0);
        std::fflush(stdout);
        worker = fork();
        if (worker < 0)
            return 3;
        if (worker == 0)
            saveFrom(std::atoi(line));
    }
    if (worker > 0) {
        kill(worker, SIGKILL);
        waitpid(worker, nullptr, 0);
    }
    return 0;
}

} // namespace Kova::Test
