// The software mixer: 32 looping channels rendered into one second of 44.1 kHz
// stereo, in the audio device's 512-frame blocks, beside SDL_MixAudioFormat
// adding the same 32 buffers into the same output. Counters: the share of one
// core that one second of sound costs, for both, and their ratio.

#include "platform/modules/SoundMixer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Platform::MixerSample;
using Platform::MixerVoice;
using Platform::PcmFormat;
using Platform::SoundMixer;

constexpr int Channels = 32;
constexpr std::size_t Frames = SoundMixer::OutputRate; // one second
constexpr std::size_t Block = 512;

std::vector<std::int16_t> Tone(int index)
{
    std::vector<std::int16_t> samples(Frames * 2);
    for (std::size_t i = 0; i < Frames; ++i) {
        const double value = 4000.0 * std::sin(2.0 * M_PI * (220.0 + 37.0 * index) * static_cast<double>(i) / 44100.0);
        samples[2 * i] = samples[2 * i + 1] = static_cast<std::int16_t>(value);
    }
    return samples;
}

// range(0): 0 = every channel at the output rate, 1 = every channel pitched
// (the mixer interpolates; SDL's reference cannot and mixes as it is).
void BM_Mix32Channels(benchmark::State& state)
{
    const bool pitched = state.range(0) != 0;
    SoundMixer mixer;
    std::vector<std::vector<std::int16_t>> tones;
    std::vector<std::unique_ptr<MixerVoice>> voices;
    for (int i = 0; i < Channels; ++i) {
        tones.push_back(Tone(i));
        std::shared_ptr<MixerSample> sample = mixer.CreateSample(PcmFormat{2, 16, 44100}, Frames * 4);
        sample->Write(0, tones.back().data(), Frames * 4);
        auto voice = std::make_unique<MixerVoice>(sample);
        voice->SetGains(0.5f, 0.5f);
        if (pitched)
            voice->SetFrequency(static_cast<std::uint32_t>(44100 * std::pow(1.0594630943592953, (i % 25) - 12)));
        voice->Play(true);
        voices.push_back(std::move(voice));
    }
    std::vector<std::int16_t> out(Block * 2);

    using Clock = std::chrono::steady_clock;
    double mixerSeconds = 0;
    double sdlSeconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (std::size_t done = 0; done < Frames; done += Block)
            mixer.Render(out.data(), Block);
        benchmark::DoNotOptimize(out.data());
        const Clock::time_point middle = Clock::now();
        for (std::size_t done = 0; done < Frames; done += Block) {
            std::memset(out.data(), 0, out.size() * 2);
            for (const std::vector<std::int16_t>& tone : tones)
                SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()),
                                   reinterpret_cast<const Uint8*>(tone.data() + 2 * done), AUDIO_S16SYS,
                                   static_cast<Uint32>(Block * 4), SDL_MIX_MAXVOLUME / 2);
        }
        benchmark::DoNotOptimize(out.data());
        const Clock::time_point end = Clock::now();
        const double mixer = std::chrono::duration<double>(middle - start).count();
        mixerSeconds += mixer;
        sdlSeconds += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(mixer);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["mixer_pct_of_core"] = 100.0 * mixerSeconds / iterations;
    state.counters["sdl_pct_of_core"] = 100.0 * sdlSeconds / iterations;
    state.counters["mixer_vs_sdl"] = sdlSeconds > 0 ? mixerSeconds / sdlSeconds : 0.0;
    state.SetLabel(pitched ? "pitched" : "output rate");
}
BENCHMARK(BM_Mix32Channels)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
