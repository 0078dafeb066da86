#pragma once
// The built game program started as a child process: in its data folder (a
// copy of the game's content), with its output in a log file, killed when the
// test lets go of it unfinished.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace Kova::Test {

// Test programs sit in the build's tests/ folder, the game at the build's top.
std::filesystem::path GameProgramPath();

// A file's whole contents; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

// The repository's data/ folder: the content the generators wrote.
std::string GameContentFolder();
// A copy of that content in the folder, for a program that runs there (the
// program writes beside its data).
void CopyGameContent(const std::string& folder);

class ProgramRun {
public:
    enum class LogMode { Truncate, Append };

    ProgramRun(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               const std::string& folder, const std::string& log, LogMode mode = LogMode::Truncate);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool Started() const { return mPid > 0; }
    bool Running();
    // The processor time the program has used so far (user and system, all its threads); zero once it has
    // ended or when it cannot be read.
    std::chrono::milliseconds ProcessorTime() const;
    void Terminate() const;
    // The exit code; -1 when it did not end in time (the limit stretched for the build, TimeScale.h) or
    // ended by a signal.
    int Wait(std::chrono::seconds limit);

private:
    pid_t mPid = -1;
    bool mDone = false;
    int mStatus = 0;
};

} // namespace Kova::Test
