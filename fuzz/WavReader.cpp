// The WAV reader (plain and cached WAV files) on outside bytes.

#include "framework/sound/SoundFileReaders.h"

#include "fuzz/SoundReaderFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SoundReaderFuzz::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SoundReaderFuzz::ReadOne(&Kova::ReadWavFile, ".wav", data, size);
    return 0;
}
