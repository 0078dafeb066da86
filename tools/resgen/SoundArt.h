#pragma once
// The game's sounds, synthesised by kind: tones and chimes for hits and
// buttons, chirps for powers and awards, shaped noise for explosions and
// knocks, wooshes, applause and rolls, little tunes for wins and losses, and
// two loops that join without a click. Mono 16-bit WAV files at 22050 Hz;
// the same bytes come out on every run.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Kova::ResGen {

enum class SoundKind { Tone, Chime, Click, Chirp, Noise, Woosh, Applause, Tune, Loop };

inline constexpr int SoundRate = 22050;

const char* SoundKindName(SoundKind kind);
// The kind a sound id (without its prefix, "PEGHIT") is made as.
SoundKind SoundKindOf(const std::string& name);
// The sound's samples, -32767..32767.
std::vector<std::int16_t> SynthesiseSound(const std::string& name);
// A plucked or struck note added into a buffer of samples at the rate: a
// quick attack and an exponential decay, with partials (ratio, level) over
// the fundamental.
void Note(std::vector<double>& out, double start, double hertz, double seconds, double level, double decay,
          const std::vector<std::pair<double, double>>& partials = {{1, 1}});

// A mono 16-bit PCM WAV file of the samples at the rate.
std::vector<std::uint8_t> WavBytes(const std::vector<std::int16_t>& samples, int rate = SoundRate);

} // namespace Kova::ResGen
