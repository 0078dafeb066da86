#pragma once
// Whole sounds decoded by FMOD for the FMOD music interface's sample songs,
// kept as plain WAV files under the application data folder's "cached\"
// folder so that the next start loads them without decoding.

#include "platform/modules/FMod.h"

#include <string>

namespace Kova {

class FMOD_INSTANCE;

// The cache file of a sample: it follows the file's full path, so that files
// of one name in different folders keep apart.
std::string FModSampleCacheFileName(const std::string& fileName);

// The cached WAV file when there is one, else "<fileName>.ogg" decoded and
// written to the cache; null when neither loads.
FSOUND_SAMPLE* LoadFModSample(FMOD_INSTANCE& fmod, const std::string& fileName);

} // namespace Kova
