#pragma once
// The decoders behind the sound library module's samples: PCM WAV, Ogg Vorbis
// (Tremor) and MP3 (mpg123), recognised by their content.

#include "platform/modules/SoundMixer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace FMod {

struct DecodedSound {
    Platform::PcmFormat format;
    // 8-bit unsigned or 16-bit signed little-endian frames.
    std::vector<std::uint8_t> pcm;
};

// Decoded sounds larger than this are refused.
inline constexpr std::size_t MaxDecodedBytes = 0x0FFFFFFF;

// False for anything that is not a complete sound of one of the three kinds.
bool DecodeSound(const std::uint8_t* data, std::size_t size, DecodedSound& out);

} // namespace FMod
