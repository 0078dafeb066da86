#pragma once
// The demo file (".dmo"): a header naming the recorded run (random seed,
// product version, markers, length in updates) and the bit-packed command
// stream that replays it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kova {

constexpr std::uint32_t DemoFileMagic = 0x42BEEF78;
constexpr std::uint32_t DemoFileVersion = 2;
// The product version text is at most this long in a file.
constexpr std::size_t DemoVersionTextLimit = 255;

// A named point of a demo, by its update count.
struct DemoMarker {
    std::string name;
    int updateCount = 0;
};

struct DemoFileContents {
    std::uint32_t formatVersion = DemoFileVersion;
    std::int32_t randomSeed = 0;
    std::string productVersion;
    std::vector<DemoMarker> markers;
    std::int32_t demoLength = 0;
    std::vector<std::uint8_t> stream;
};

// Parses a whole demo file made for the given product version. On failure the
// error text is set; `seedRead` tells whether the header got as far as the
// random seed (stored in contents.randomSeed), which the reader applies at once.
bool ParseDemoFile(const std::uint8_t* bytes, std::size_t size, const std::string& productVersion,
                   DemoFileContents& contents, std::string& error, bool* seedRead = nullptr);

// The bytes of a demo file (format version 2) holding the contents.
std::vector<std::uint8_t> SerializeDemoFile(const DemoFileContents& contents);

} // namespace Kova
