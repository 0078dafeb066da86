#include "platform/modules/SoundMixer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <thread>

namespace Platform {

namespace {

constexpr std::uint64_t One = std::uint64_t{1} << 32;
constexpr std::size_t BlockFrames = 512;

template <unsigned Bits>
inline std::int32_t Fetch(const std::uint8_t* bytes, std::size_t index)
{
    if constexpr (Bits == 8) {
        return (static_cast<std::int32_t>(bytes[index]) - 128) * 256;
    } else {
        std::int16_t value;
        std::memcpy(&value, bytes + index * 2, sizeof(value));
        return value;
    }
}

// Mixes `count` output frames while every frame read lies before `end`;
// `wrap` is the frame that follows the last one (the loop start, or the last
// frame itself when the voice does not loop).
template <unsigned Channels, unsigned Bits>
void MixSpan(const std::uint8_t* bytes, std::uint64_t& position, std::uint64_t step, std::size_t count,
             std::uint32_t end, std::uint32_t wrap, std::int32_t gainLeft, std::int32_t gainRight,
             std::int32_t* out)
{
    std::uint64_t pos = position;
    if (step == One && (pos & 0xFFFFFFFFu) == 0) {
        // Same rate, on a frame: no interpolation.
        std::size_t frame = static_cast<std::size_t>(pos >> 32);
        for (std::size_t i = 0; i < count; ++i, ++frame) {
            const std::int32_t left = Fetch<Bits>(bytes, frame * Channels);
            const std::int32_t right = Channels == 2 ? Fetch<Bits>(bytes, frame * Channels + 1) : left;
            out[2 * i] += (left * gainLeft) >> 15;
            out[2 * i + 1] += (right * gainRight) >> 15;
        }
        position = pos + step * count;
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const auto frame = static_cast<std::uint32_t>(pos >> 32);
        const std::uint32_t next = frame + 1 < end ? frame + 1 : wrap;
        const auto fraction = static_cast<std::int32_t>((pos >> 17) & 0x7FFF);
        const std::int32_t left0 = Fetch<Bits>(bytes, std::size_t{frame} * Channels);
        const std::int32_t left1 = Fetch<Bits>(bytes, std::size_t{next} * Channels);
        const std::int32_t left = left0 + (((left1 - left0) * fraction) >> 15);
        std::int32_t right = left;
        if constexpr (Channels == 2) {
            const std::int32_t right0 = Fetch<Bits>(bytes, std::size_t{frame} * 2 + 1);
            const std::int32_t right1 = Fetch<Bits>(bytes, std::size_t{next} * 2 + 1);
            right = right0 + (((right1 - right0) * fraction) >> 15);
        }
        out[2 * i] += (left * gainLeft) >> 15;
        out[2 * i + 1] += (right * gainRight) >> 15;
        pos += step;
    }
    position = pos;
}

using SpanMixer = void (*)(const std::uint8_t*, std::uint64_t&, std::uint64_t, std::size_t, std::uint32_t,
                           std::uint32_t, std::int32_t, std::int32_t, std::int32_t*);

SpanMixer SpanMixerFor(const PcmFormat& format)
{
    if (format.channels == 2)
        return format.bitsPerSample == 8 ? &MixSpan<2, 8> : &MixSpan<2, 16>;
    return format.bitsPerSample == 8 ? &MixSpan<1, 8> : &MixSpan<1, 16>;
}

} // namespace

std::int32_t GainToQ15(float gain)
{
    if (!(gain > 0.0f))
        return 0;
    if (gain >= 1.0f)
        return 32768;
    return static_cast<std::int32_t>(std::lround(gain * 32768.0f));
}

bool PcmFormat::IsValid() const
{
    return (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16) && sampleRate > 0;
}

// ---- Samples ------------------------------------------------------------------

MixerSample::MixerSample(SoundMixer& mixer, const PcmFormat& format, std::size_t bytes)
    : mMixer(mixer), mFormat(format), mBytes(bytes, format.bitsPerSample == 8 ? 0x80 : 0)
{
}

void MixerSample::Read(std::size_t offset, void* out, std::size_t count) const
{
    std::lock_guard lock(mMixer.mLock);
    if (offset >= mBytes.size())
        return;
    count = std::min(count, mBytes.size() - offset);
    std::memcpy(out, mBytes.data() + offset, count);
}

void MixerSample::Write(std::size_t offset, const void* data, std::size_t count)
{
    std::lock_guard lock(mMixer.mLock);
    if (offset >= mBytes.size())
        return;
    count = std::min(count, mBytes.size() - offset);
    std::memcpy(mBytes.data() + offset, data, count);
}

// ---- Voices -------------------------------------------------------------------

MixerVoice::MixerVoice(std::shared_ptr<MixerSample> sample)
    : mMixer(sample->mMixer), mSample(std::move(sample)), mFrequency(mSample->Format().sampleRate),
      mLoopEnd(mSample->Frames())
{
}

MixerVoice::~MixerVoice()
{
    std::lock_guard lock(mMixer.mLock);
    mMixer.StopVoice(*this);
}

void MixerVoice::Play(bool looping)
{
    std::lock_guard lock(mMixer.mLock);
    mLooping = looping;
    if (mSample->Frames() == 0)
        return;
    mPlaying = true;
    mMixer.StartVoice(*this);
}

void MixerVoice::Stop()
{
    std::lock_guard lock(mMixer.mLock);
    mMixer.StopVoice(*this);
}

bool MixerVoice::IsPlaying() const
{
    std::lock_guard lock(mMixer.mLock);
    return mPlaying;
}

bool MixerVoice::IsLooping() const
{
    std::lock_guard lock(mMixer.mLock);
    return mLooping;
}

void MixerVoice::SetLooping(bool looping)
{
    std::lock_guard lock(mMixer.mLock);
    mLooping = looping;
}

void MixerVoice::SetPaused(bool paused)
{
    std::lock_guard lock(mMixer.mLock);
    mPaused = paused;
}

bool MixerVoice::IsPaused() const
{
    std::lock_guard lock(mMixer.mLock);
    return mPaused;
}

std::uint32_t MixerVoice::Position() const
{
    std::lock_guard lock(mMixer.mLock);
    return static_cast<std::uint32_t>(mPosition >> 32);
}

void MixerVoice::SetPosition(std::uint32_t frame)
{
    std::lock_guard lock(mMixer.mLock);
    mPosition = std::uint64_t{std::min(frame, mSample->Frames())} << 32;
}

void MixerVoice::SetLoopRange(std::uint32_t start, std::uint32_t end)
{
    std::lock_guard lock(mMixer.mLock);
    const std::uint32_t frames = mSample->Frames();
    mLoopEnd = std::min(end, frames);
    mLoopStart = start < mLoopEnd ? start : 0;
    if (mLoopEnd <= mLoopStart)
        mLoopEnd = frames;
}

void MixerVoice::SetFrequency(std::uint32_t hertz)
{
    std::lock_guard lock(mMixer.mLock);
    mFrequency = hertz;
}

std::uint32_t MixerVoice::Frequency() const
{
    std::lock_guard lock(mMixer.mLock);
    return mFrequency;
}

void MixerVoice::SetGains(float left, float right)
{
    std::lock_guard lock(mMixer.mLock);
    mGainLeft = GainToQ15(left);
    mGainRight = GainToQ15(right);
}

// ---- Mixing -------------------------------------------------------------------

SoundMixer& SoundMixer::Instance()
{
    // Never destroyed: an audio thread may still render while the process exits.
    static SoundMixer* mixer = new SoundMixer;
    return *mixer;
}

SoundMixer::SoundMixer() : mAccumulator(BlockFrames * OutputChannels) {}

SoundMixer::~SoundMixer()
{
    std::lock_guard lock(mOutputLock);
    CloseOutput();
}

std::shared_ptr<MixerSample> SoundMixer::CreateSample(const PcmFormat& format, std::size_t bytes)
{
    if (!format.IsValid())
        return nullptr;
    return std::make_shared<MixerSample>(*this, format, bytes);
}

void SoundMixer::AddStream(MixerStream& stream)
{
    std::lock_guard lock(mLock);
    if (std::find(mStreams.begin(), mStreams.end(), &stream) == mStreams.end())
        mStreams.push_back(&stream);
}

void SoundMixer::RemoveStream(MixerStream& stream)
{
    std::lock_guard lock(mLock);
    mStreams.erase(std::remove(mStreams.begin(), mStreams.end(), &stream), mStreams.end());
}

void SoundMixer::StartVoice(MixerVoice& voice)
{
    if (std::find(mPlaying.begin(), mPlaying.end(), &voice) == mPlaying.end())
        mPlaying.push_back(&voice);
}

void SoundMixer::StopVoice(MixerVoice& voice)
{
    voice.mPlaying = false;
    const auto found = std::find(mPlaying.begin(), mPlaying.end(), &voice);
    if (found != mPlaying.end()) {
        *found = mPlaying.back();
        mPlaying.pop_back();
    }
}

void SoundMixer::MixVoice(MixerVoice& voice, std::int32_t* accumulator, std::size_t frames)
{
    if (voice.mPaused)
        return;
    const MixerSample& sample = *voice.mSample;
    const std::uint64_t step = (std::uint64_t{voice.mFrequency} << 32) / OutputRate;
    const SpanMixer mix = SpanMixerFor(sample.mFormat);
    const std::uint8_t* bytes = sample.mBytes.data();
    const std::uint32_t frameCount = sample.Frames();
    std::size_t done = 0;
    for (;;) {
        const std::uint32_t end = voice.mLooping ? voice.mLoopEnd : frameCount;
        const std::uint64_t limit = std::uint64_t{end} << 32;
        if (voice.mPosition >= limit) {
            if (!voice.mLooping || end == 0) {
                // A sound that ended rewinds, as a finished buffer does.
                voice.mPlaying = false;
                voice.mPosition = 0;
                return;
            }
            const std::uint64_t length = std::uint64_t{end - voice.mLoopStart} << 32;
            voice.mPosition = (std::uint64_t{voice.mLoopStart} << 32) + (voice.mPosition - limit) % length;
        }
        if (done == frames || step == 0)
            return;
        const std::uint64_t reachable = (limit - voice.mPosition + step - 1) / step;
        const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(frames - done, reachable));
        const std::uint32_t wrap = voice.mLooping ? voice.mLoopStart : end - 1;
        mix(bytes, voice.mPosition, step, count, end, wrap, voice.mGainLeft, voice.mGainRight,
            accumulator + 2 * done);
        done += count;
    }
}

void SoundMixer::Render(std::int16_t* out, std::size_t frames)
{
    std::lock_guard lock(mLock);
    for (std::size_t done = 0; done < frames;) {
        const std::size_t count = std::min(frames - done, BlockFrames);
        std::int32_t* accumulator = mAccumulator.data();
        std::fill_n(accumulator, count * OutputChannels, 0);
        for (std::size_t i = 0; i < mPlaying.size();) {
            MixerVoice& voice = *mPlaying[i];
            MixVoice(voice, accumulator, count);
            if (voice.mPlaying) {
                ++i;
            } else {
                mPlaying[i] = mPlaying.back();
                mPlaying.pop_back();
            }
        }
        for (MixerStream* stream : mStreams)
            stream->Mix(accumulator, count);
        std::int16_t* target = out + done * OutputChannels;
        for (std::size_t i = 0; i < count; ++i) {
            for (unsigned side = 0; side < OutputChannels; ++side) {
                const std::int64_t volume = side == 0 ? mOutputLeft : mOutputRight;
                // 0xFFFF is full volume.
                const std::int64_t gain = volume + (volume >> 15);
                const std::int64_t value = (accumulator[2 * i + side] * gain) >> 16;
                target[2 * i + side] = static_cast<std::int16_t>(std::clamp<std::int64_t>(value, -32768, 32767));
            }
        }
        done += count;
    }
}

void SoundMixer::SetOutputVolume(std::uint16_t left, std::uint16_t right)
{
    std::lock_guard lock(mLock);
    mOutputLeft = left;
    mOutputRight = right;
}

void SoundMixer::GetOutputVolume(std::uint16_t& left, std::uint16_t& right) const
{
    std::lock_guard lock(mLock);
    left = mOutputLeft;
    right = mOutputRight;
}

// ---- Output -------------------------------------------------------------------

struct SoundMixer::Output {
    SDL_AudioDeviceID device = 0;
    // Without a device: a thread that renders into nothing at the device's pace.
    std::thread clock;
    std::mutex clockLock;
    std::condition_variable clockWake;
    bool stopClock = false;
};

namespace {

void AudioCallback(void* user, Uint8* stream, int length)
{
    static_cast<SoundMixer*>(user)->Render(reinterpret_cast<std::int16_t*>(stream),
                                           static_cast<std::size_t>(length) / (2 * SoundMixer::OutputChannels));
}

} // namespace

void SoundMixer::OpenOutput()
{
    mOutput = std::make_unique<Output>();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec wanted{};
        wanted.freq = static_cast<int>(OutputRate);
        wanted.format = AUDIO_S16SYS;
        wanted.channels = static_cast<Uint8>(OutputChannels);
        wanted.samples = 512;
        wanted.callback = &AudioCallback;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        mOutput->device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (mOutput->device != 0) {
            SDL_PauseAudioDevice(mOutput->device, 0);
            return;
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Output& output = *mOutput;
    output.clock = std::thread([this, &output] {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        std::uint64_t rendered = 0;
        std::vector<std::int16_t> scratch(BlockFrames * OutputChannels);
        std::unique_lock lock(output.clockLock);
        while (!output.stopClock) {
            output.clockWake.wait_for(lock, std::chrono::milliseconds(10));
            const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
            const std::uint64_t due = static_cast<std::uint64_t>(elapsed.count()) * OutputRate / 1000000;
            lock.unlock();
            while (rendered < due) {
                const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(due - rendered, BlockFrames));
                Render(scratch.data(), count);
                rendered += count;
            }
            lock.lock();
        }
    });
}

void SoundMixer::CloseOutput()
{
    if (!mOutput)
        return;
    if (mOutput->device != 0) {
        SDL_CloseAudioDevice(mOutput->device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (mOutput->clock.joinable()) {
        {
            std::lock_guard lock(mOutput->clockLock);
            mOutput->stopClock = true;
        }
        mOutput->clockWake.notify_all();
        mOutput->clock.join();
    }
    mOutput.reset();
}

void SoundMixer::AcquireOutput()
{
    std::lock_guard lock(mOutputLock);
    if (mOutputUsers++ == 0 && !mManual)
        OpenOutput();
}

void SoundMixer::ReleaseOutput()
{
    std::lock_guard lock(mOutputLock);
    if (mOutputUsers > 0 && --mOutputUsers == 0)
        CloseOutput();
}

bool SoundMixer::HasDevice() const
{
    std::lock_guard lock(mOutputLock);
    return mOutput && mOutput->device != 0;
}

void SoundMixer::SetManualRendering(bool manual)
{
    std::lock_guard lock(mOutputLock);
    mManual = manual;
    if (manual)
        CloseOutput();
    else if (mOutputUsers > 0 && !mOutput)
        OpenOutput();
}

} // namespace Platform
