// The software mixer: 32 looping channels rendered into one second of 44.1 kHz
// stereo, in the audio device's 512-frame blocks, beside the reference: SDL
// mixing the same 32 looping buffers into the same output with
// SDL_MixAudioFormat, each channel first resampled through an SDL_AudioStream
// when it plays at another rate. Before the timing both must make the same
// samples: exactly at the output rate (the tones hold even samples at a level
// that never clips, so halving them and adding them is exact on both sides),
// and within a stated tolerance when resampled (SDL's filter is not linear
// interpolation), over the first half second: SDL's stream shifts its phase
// by a fraction of a frame each time it is fed again.

#include "bench/PairRatios.h"
#include "platform/modules/SoundMixer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Platform::MixerSample;
using Platform::MixerVoice;
using Platform::PcmFormat;
using Platform::SoundMixer;

constexpr int Channels = 32;
constexpr std::size_t Frames = SoundMixer::OutputRate; // one second
constexpr std::size_t Block = 512;
// The loudest sum of 32 halved tones stays below 32767.
constexpr double Amplitude = 2000.0;
// Resampled, each channel may differ from linear interpolation by three
// units (ours interpolates in 15-bit steps, SDL in floating point); summed
// over 32 channels.
constexpr int ResampledTolerance = 96;

std::vector<std::int16_t> Tone(int index)
{
    std::vector<std::int16_t> samples(Frames * 2);
    for (std::size_t i = 0; i < Frames; ++i) {
        const double value =
            Amplitude * std::sin(2.0 * M_PI * (220.0 + 37.0 * index) * static_cast<double>(i) / 44100.0);
        // Even, so that half of it is exact.
        samples[2 * i] = samples[2 * i + 1] = static_cast<std::int16_t>(static_cast<int>(value) & ~1);
    }
    return samples;
}

std::uint32_t ChannelRate(int index, bool pitched)
{
    return pitched ? static_cast<std::uint32_t>(44100 * std::pow(1.0594630943592953, (index % 25) - 12)) : 44100;
}

const std::vector<std::vector<std::int16_t>>& Tones()
{
    static const std::vector<std::vector<std::int16_t>> tones = [] {
        std::vector<std::vector<std::int16_t>> out;
        for (int i = 0; i < Channels; ++i)
            out.push_back(Tone(i));
        return out;
    }();
    return tones;
}

class OursSide {
public:
    explicit OursSide(bool pitched)
    {
        for (int i = 0; i < Channels; ++i) {
            std::shared_ptr<MixerSample> sample = mMixer.CreateSample(PcmFormat{2, 16, 44100}, Frames * 4);
            sample->Write(0, Tones()[static_cast<std::size_t>(i)].data(), Frames * 4);
            auto voice = std::make_unique<MixerVoice>(sample);
            voice->SetGains(0.5f, 0.5f);
            voice->SetFrequency(ChannelRate(i, pitched));
            voice->Play(true);
            mVoices.push_back(std::move(voice));
        }
    }

    void Render(std::int16_t* out) { mMixer.Render(out, Block); }

private:
    SoundMixer mMixer;
    std::vector<std::unique_ptr<MixerVoice>> mVoices;
};

// What a program on SDL alone would do: each looping tone read block by
// block (resampled to the output rate when it plays at another) and mixed in
// at half volume. Nothing is read past a tone's end: a block that reaches it
// continues from the start.
class ReferenceSide {
public:
    explicit ReferenceSide(bool pitched) : mPitched(pitched), mPositions(Channels, 0), mBlock(Block * 2)
    {
        if (!pitched)
            return;
        for (int i = 0; i < Channels; ++i) {
            SDL_AudioStream* stream =
                SDL_NewAudioStream(AUDIO_S16SYS, 2, static_cast<int>(ChannelRate(i, true)), AUDIO_S16SYS, 2, 44100);
            if (!stream)
                std::abort();
            mStreams.emplace_back(stream, &SDL_FreeAudioStream);
        }
    }

    void Render(std::int16_t* out)
    {
        std::memset(out, 0, Block * 4);
        for (int i = 0; i < Channels; ++i)
            Mix(out, mPitched ? Resampled(i) : Looped(i));
    }

private:
    static void Mix(std::int16_t* out, const std::int16_t* block)
    {
        SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out), reinterpret_cast<const Uint8*>(block), AUDIO_S16SYS,
                           static_cast<Uint32>(Block * 4), SDL_MIX_MAXVOLUME / 2);
    }

    // The next block of a tone at the output rate, wrapping at its end.
    const std::int16_t* Looped(int index)
    {
        const std::vector<std::int16_t>& tone = Tones()[static_cast<std::size_t>(index)];
        std::size_t& position = mPositions[static_cast<std::size_t>(index)];
        if (position + Block <= Frames) {
            const std::int16_t* block = tone.data() + 2 * position;
            position = (position + Block) % Frames;
            return block;
        }
        const std::size_t first = Frames - position;
        std::copy_n(tone.data() + 2 * position, 2 * first, mBlock.data());
        std::copy_n(tone.data(), 2 * (Block - first), mBlock.data() + 2 * first);
        position = Block - first;
        return mBlock.data();
    }

    // The next block of a tone resampled by its stream, fed whole tones as it runs dry.
    const std::int16_t* Resampled(int index)
    {
        SDL_AudioStream* stream = mStreams[static_cast<std::size_t>(index)].get();
        const std::vector<std::int16_t>& tone = Tones()[static_cast<std::size_t>(index)];
        while (SDL_AudioStreamAvailable(stream) < static_cast<int>(Block * 4))
            SDL_AudioStreamPut(stream, tone.data(), static_cast<int>(tone.size() * 2));
        SDL_AudioStreamGet(stream, mBlock.data(), static_cast<int>(Block * 4));
        return mBlock.data();
    }

    bool mPitched;
    std::vector<std::size_t> mPositions;
    std::vector<std::unique_ptr<SDL_AudioStream, void (*)(SDL_AudioStream*)>> mStreams;
    std::vector<std::int16_t> mBlock;
};

template <class Side>
void MixOneSecond(benchmark::State& state)
{
    const bool pitched = state.range(0) != 0;
    Side side(pitched);
    std::vector<std::int16_t> out(Block * 2);
    for (auto _ : state) {
        for (std::size_t done = 0; done < Frames; done += Block) {
            side.Render(out.data());
            benchmark::DoNotOptimize(out.data());
        }
    }
    // One iteration is one second of sound: its time in seconds is the share of a core.
    state.SetLabel(pitched ? "resampled" : "output rate");
}

// range(0): 0 = every channel at the output rate, 1 = every channel pitched.
void BM_Mix32_Ours(benchmark::State& state)
{
    MixOneSecond<OursSide>(state);
}
BENCHMARK(BM_Mix32_Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Mix32_Reference(benchmark::State& state)
{
    MixOneSecond<ReferenceSide>(state);
}
BENCHMARK(BM_Mix32_Reference)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Both sides' first `frames` frames.
Kova::Bench::CheckResult SameSamples(bool pitched, std::size_t frames, int tolerance)
{
    OursSide ours(pitched);
    ReferenceSide reference(pitched);
    std::vector<std::int16_t> a(Block * 2), b(Block * 2);
    int worst = 0;
    std::size_t outside = 0;
    for (std::size_t done = 0; done + Block <= frames; done += Block) {
        ours.Render(a.data());
        reference.Render(b.data());
        for (std::size_t i = 0; i < a.size(); ++i) {
            const int difference = std::abs(a[i] - b[i]);
            worst = std::max(worst, difference);
            outside += difference > tolerance;
        }
    }
    if (outside == 0)
        return {};
    return std::to_string(outside) + " samples differ by more than " + std::to_string(tolerance) + " (up to " +
           std::to_string(worst) + ")";
}

} // namespace

int main(int argc, char** argv)
{
    return Kova::Bench::RunWithRatios(
        argc, argv, {{"BM_Mix32_Ours", "BM_Mix32_Reference"}},
        {{"samples at the output rate, exactly, past the loop point",
          [] { return SameSamples(false, Frames * 3 / 2, 0); }},
         {"samples resampled, within " + std::to_string(ResampledTolerance) + ", the first half second",
          [] { return SameSamples(true, Frames / 2, ResampledTolerance); }}});
}
