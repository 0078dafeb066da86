// The level editor's configuration file read from arbitrary bytes: an error
// leaves the tables empty with a text that names it; what reads keeps its
// promises (groups name declared properties, declared lists exist, bools
// have a list).

#include "game/editor/LevelEditorConfig.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace Kova;

namespace {

const std::string& Folder()
{
    // Never destroyed, so the clean-up at exit can still read it.
    static const std::string& folder = *new std::string([] {
        std::string path = "/tmp/kova-fuzz-editorcfg-" + std::to_string(getpid());
        mkdir(path.c_str(), 0700);
        std::atexit([] {
            std::remove((Folder() + "LevelEditor.cfg").c_str());
            rmdir(Folder().c_str());
        });
        return path + "/";
    }());
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = Folder() + "LevelEditor.cfg";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    EditorConfig config;
    const std::string error = ReadLevelEditorConfig(config, path);
    if (!error.empty()) {
        if (!config.groups.empty() || !config.propertyTypes.empty() || !config.choiceLists.empty())
            std::abort();
        return 0;
    }
    for (const auto& [name, type] : config.propertyTypes) {
        if (type.type < EditorValueNumber || type.type > EditorValueString)
            std::abort();
        if (!type.choiceList.empty() && config.FindChoiceList(type.choiceList) == nullptr)
            std::abort();
        if (type.type == EditorValueBool && type.choiceList.empty())
            std::abort();
    }
    for (const EditorGroup& group : config.groups)
        for (const EditorEntry& entry : group.entries)
            if (entry.type < EditorValueNumber || entry.type > EditorValueString)
                std::abort();
    return 0;
}
