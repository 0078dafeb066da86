#include "game/app/LoadTimeProfiler.h"

#include "platform/FileSystem.h"
#include "platform/Time.h"

#include <cstdio>

namespace Kova {

void LoadTimeProfiler::Start()
{
    mRunning = true;
    mStamps.clear();
    mStart = timeGetTime();
}

void LoadTimeProfiler::AddTimeStamp()
{
    if (mRunning)
        mStamps.push_back(timeGetTime());
}

void LoadTimeProfiler::WriteHeaderFile()
{
    if (!mRunning)
        return;
    mRunning = false;
    const std::string text = HeaderText(mStamps, mStart, timeGetTime());
    FILE* file = Platform::OpenFile(HeaderFile, "w");
    if (file == nullptr)
        return;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

std::string LoadTimeProfiler::HeaderText(const std::vector<DWORD>& stamps, DWORD start, DWORD end)
{
    std::string text = "#ifndef __LOADTIME_H__\n"
                       "#define __LOADTIME_H__\n"
                       "float GetLoadTime(int theNumLoaded)\n"
                       "{\n"
                       "\tswitch(theNumLoaded)\n"
                       "\t{\n"
                       "\tcase 0: return 0.0f;\n";
    const DWORD whole = end - start;
    char line[64];
    for (std::size_t i = 0; i < stamps.size(); ++i) {
        // A load too quick for the clock is all done at once, not a division by zero.
        const float fraction =
            whole == 0 ? 1.0f : static_cast<float>(static_cast<double>(stamps[i] - start) / static_cast<double>(whole));
        std::snprintf(line, sizeof line, "\tcase %d: return %.3ff;\n", static_cast<int>(i + 1),
                      static_cast<double>(fraction));
        text += line;
    }
    text += "\tdefault: return 1.0f;\n"
            "\t}\n"
            "}\n"
            "#endif\n";
    return text;
}

} // namespace Kova
