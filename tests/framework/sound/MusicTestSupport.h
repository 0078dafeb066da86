#pragma once
// Music content for the music tests, written byte by byte: a tiny tracker
// module with one synthesised, looped tone.

#include "tests/framework/resources/ResourceTestSupport.h"

#include <string>

namespace KovaTest {

// Every row of TinyModule lasts 20 ms: 882 frames at the mixer's rate.
inline constexpr std::size_t FramesPerRow = 882;

// A 4-channel MOD file of `orders` orders, each its own pattern of `rows`
// rows (1 to 64) that ends in a break to the next order. Its looped square
// tone starts on the first row of every pattern and sounds throughout.
Bytes TinyModule(int orders, int rows);

// A one-channel XM file whose only sample is an Ogg Vorbis file (of
// `pcmBytes` bytes decoded), played as one note on its first row for 64 rows
// of 120 ms.
Bytes OggSampleModule(const Bytes& ogg, std::uint32_t pcmBytes);

// A fake library's call written as "Name(1,2,text)".
inline std::string CallArgument(const std::string& text)
{
    return text;
}
template <class Value>
std::string CallArgument(Value value)
{
    return std::to_string(value);
}
template <class... Values>
std::string CallText(const char* name, Values... values)
{
    std::string text = std::string(name) + "(";
    bool first = true;
    ((text += (first ? "" : ",") + CallArgument(values), first = false), ...);
    return text + ")";
}

// The largest absolute sample value of each side over interleaved frames.
int PeakLeft(const std::vector<std::int16_t>& frames);
int PeakRight(const std::vector<std::int16_t>& frames);

} // namespace KovaTest
