// The Sun AU reader on outside bytes.

#include "framework/sound/SoundFileReaders.h"

#include "fuzz/SoundReaderFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SoundReaderFuzz::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SoundReaderFuzz::ReadOne(&Kova::ReadAuFile, ".au", data, size);
    return 0;
}
