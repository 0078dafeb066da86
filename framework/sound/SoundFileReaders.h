#pragma once
// The readers that fill a sound id from a file read through the pak layer,
// and the disk cache of decoded sounds. Each reader creates the id's buffer
// with the manager's description, fills it and answers whether the whole
// sound arrived; the caller frees what a failed reader left behind.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kova {

class DSoundManager;

// Reads a whole file through the pak layer; false when it does not open, is
// empty or holds more than maxBytes.
bool ReadWholePakFile(const std::string& fileName, std::size_t maxBytes, std::vector<std::uint8_t>& bytes);

// A PCM WAV file, or a cached WAV file (whose "dep " chunk must still match
// its source file and whose "xor " key unscrambles the data).
bool ReadWavFile(DSoundManager& manager, unsigned int id, const std::string& fileName);
// An Ogg Vorbis file, decoded with Tremor to 16-bit PCM.
bool ReadOggFile(DSoundManager& manager, unsigned int id, const std::string& fileName);
// A Sun AU file of 8-bit mu-law (decoded to 16-bit) or 8-bit linear PCM.
bool ReadAuFile(DSoundManager& manager, unsigned int id, const std::string& fileName);

// Writes the id's PCM as a cached WAV file that depends on the source file.
bool WriteCachedWav(const std::string& cacheFileName, const std::string& sourceFileName, DSoundManager& manager,
                    unsigned int id);
// Appends "RIFF", the RIFF size, "WAVE" and a 16-byte PCM "fmt " chunk.
void AppendWavHeader(std::vector<std::uint8_t>& out, std::uint32_t riffSize, unsigned int channels,
                     unsigned int sampleRate, unsigned int bitsPerSample);
// The last-write time (a Windows FILETIME) of a file of its own, not one in a
// pak archive; 0 and false when it cannot be opened.
bool GetFileWriteTime(const std::string& fileName, std::uint64_t& fileTime);

} // namespace Kova
