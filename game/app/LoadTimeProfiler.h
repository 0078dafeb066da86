#pragma once
// Measures one run of the loading thread for the loading screen's progress
// table: a time stamp per loaded resource, written as the source file
// "LoadTime.h" that defines GetLoadTime (the share of the whole loading time
// that n loaded resources take).

#include "platform/WinTypes.h"

#include <string>
#include <vector>

namespace Kova {

class LoadTimeProfiler {
public:
    static constexpr const char* HeaderFile = "LoadTime.h";

    void Start();
    // While running: now, for the resource just loaded.
    void AddTimeStamp();
    // Nothing unless running; otherwise stops and writes the file into the
    // working folder (nothing when it cannot be opened).
    void WriteHeaderFile();

    bool IsRunning() const { return mRunning; }

    // The file's text for stamps taken between start and end.
    static std::string HeaderText(const std::vector<DWORD>& stamps, DWORD start, DWORD end);

private:
    std::vector<DWORD> mStamps;
    bool mRunning = false;
    DWORD mStart = 0;
};

} // namespace Kova
