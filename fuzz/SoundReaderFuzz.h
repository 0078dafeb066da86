#pragma once
// What the sound reader targets share: the input is written to a file of the
// reader's extension and read into a sound id of a sound manager whose mixer
// nobody renders.

#include "framework/sound/DSoundManager.h"

#include "platform/modules/SoundMixer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace SoundReaderFuzz {

using Reader = bool (*)(Kova::DSoundManager&, unsigned int, const std::string&);

inline std::filesystem::path gFolder;
inline std::unique_ptr<Kova::DSoundManager> gManager;

inline void CleanUp()
{
    gManager.reset();
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
}

inline void Initialize()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kova-fuzz-sound-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    gFolder = pattern;
    std::atexit(CleanUp);
    Platform::SoundMixer::Instance().SetManualRendering(true);
    gManager = std::make_unique<Kova::DSoundManager>(reinterpret_cast<HWND>(1), false);
    if (!gManager->Initialized())
        std::abort();
}

inline void ReadOne(Reader reader, const char* extension, const std::uint8_t* data, std::size_t size)
{
    const std::string input = (gFolder / (std::string("input") + extension)).string();
    std::FILE* file = std::fopen(input.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    // A reader that succeeds leaves a sound behind.
    if (reader(*gManager, 0, input) && gManager->GetSoundBuffer(0) == nullptr)
        std::abort();
    gManager->FreeSoundBuffer(0);
}

} // namespace SoundReaderFuzz
