#include "framework/sound/FModSample.h"

#include "framework/core/PathUtils.h"
#include "framework/sound/FModInstance.h"
#include "framework/sound/SoundFileReaders.h"

#include "platform/FileSystem.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace Kova {

std::string FModSampleCacheFileName(const std::string& fileName)
{
    std::string path = GetFullPath(ExtractDirectory(fileName, true));
    if (path.size() >= 2 && path[1] == ':')
        path.erase(0, 2);
    const std::size_t start = path.find_first_not_of("\\/");
    path = start == std::string::npos ? std::string() : path.substr(start);
    return GetAppDataFolder() + "cached\\" + AddTrailingSlash(path) + ExtractFileName(fileName, true) + ".wav";
}

FSOUND_SAMPLE* LoadFModSample(FMOD_INSTANCE& fmod, const std::string& fileName)
{
    const std::string cacheFileName = FModSampleCacheFileName(fileName);
    MakeDirectoryPath(ExtractDirectory(cacheFileName));
    if (FSOUND_SAMPLE* cached = fmod.FSOUND_Sample_Load(-1, cacheFileName.c_str(), 0, 0))
        return cached;
    FSOUND_SAMPLE* sample = fmod.FSOUND_Sample_Load(-1, (fileName + ".ogg").c_str(), 0, 0);
    if (sample == nullptr)
        return nullptr;

    const unsigned int mode = fmod.FSOUND_Sample_GetMode(sample);
    const unsigned int channels = (mode & FSOUND_MONO) ? 1 : 2;
    const unsigned int bits = (mode & FSOUND_8BITS) ? 8 : 16;
    int sampleRate = 0;
    fmod.FSOUND_Sample_GetDefaults(sample, &sampleRate, nullptr, nullptr, nullptr);
    const std::uint64_t bytes = std::uint64_t{fmod.FSOUND_Sample_GetLength(sample)} * channels * bits / 8;
    void* part1 = nullptr;
    void* part2 = nullptr;
    unsigned int length1 = 0;
    unsigned int length2 = 0;
    if (bytes == 0 || bytes > 0x7FFFFFFF ||
        !fmod.FSOUND_Sample_Lock(sample, 0, static_cast<int>(bytes), &part1, &part2, &length1, &length2))
        return sample;
    std::vector<std::uint8_t> file;
    file.reserve(44 + length1);
    AppendWavHeader(file, length1 + 36, channels, static_cast<unsigned int>(sampleRate), bits);
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    for (int i = 0; i < 4; ++i)
        file.push_back(static_cast<std::uint8_t>(length1 >> (8 * i)));
    const auto* data = static_cast<const std::uint8_t*>(part1);
    file.insert(file.end(), data, data + length1);
    fmod.FSOUND_Sample_Unlock(sample, part1, part2, length1, length2);
    // A cache file that cannot be written is only a slower next start.
    if (Platform::WriteFileAtomically(cacheFileName, file.data(), file.size()))
        Platform::FlushPathCache();
    return sample;
}

} // namespace Kova
