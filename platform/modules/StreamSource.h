#pragma once
// Compressed and plain audio files decoded while they play: PCM WAV, Ogg
// Vorbis (Tremor) and MP3 (mpg123), recognised by their content. The file is
// held in memory, so decoding never waits for the disk.

#include "platform/modules/MusicChannel.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Music {

// Files larger than this are refused.
inline constexpr std::size_t MaxStreamFileBytes = 0x10000000;

// Null when the bytes are none of the three kinds, or have more than two
// channels.
std::unique_ptr<PcmSource> OpenStream(std::vector<std::uint8_t> file);

} // namespace Music
