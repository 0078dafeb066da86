#pragma once
// The one software mixer behind the sound stand-ins. Voices play shared PCM
// samples (8-bit unsigned or 16-bit signed, mono or stereo, at any rate) with
// their own position, frequency, left and right gain and looping, and are
// mixed into 44.1 kHz 16-bit stereo for the audio device.
//
// One mixer serves the whole process: it is a shared library of its own, so
// that the program's DirectSound stand-in and the modules loaded at run time
// play through the same device. Every operation takes the mixer's lock, which
// the audio thread holds while it renders; a sample's bytes are only touched
// under it, so writers never race the audio thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Platform {

struct PcmFormat {
    unsigned channels = 1;       // 1 or 2
    unsigned bitsPerSample = 16; // 8 (unsigned) or 16 (signed, little-endian)
    unsigned sampleRate = 22050;

    unsigned BlockAlign() const { return channels * bitsPerSample / 8; }
    bool IsValid() const;
};

class SoundMixer;

// A linear gain, 0 to 1, in the mixer's fixed point: 1.0 is 32768.
std::int32_t GainToQ15(float gain);

// A block of PCM shared by every voice that plays it. Format and size are
// fixed at creation; the bytes start as silence.
class MixerSample {
public:
    MixerSample(SoundMixer& mixer, const PcmFormat& format, std::size_t bytes);
    MixerSample(const MixerSample&) = delete;
    MixerSample& operator=(const MixerSample&) = delete;

    const PcmFormat& Format() const { return mFormat; }
    std::size_t Size() const { return mBytes.size(); }
    // Whole frames; a trailing partial frame is never played.
    std::uint32_t Frames() const { return static_cast<std::uint32_t>(mBytes.size() / mFormat.BlockAlign()); }

    // Copies bytes out of or into the sample; ranges are clipped to its size.
    void Read(std::size_t offset, void* out, std::size_t count) const;
    void Write(std::size_t offset, const void* data, std::size_t count);

private:
    friend class SoundMixer;
    friend class MixerVoice;
    SoundMixer& mMixer;
    PcmFormat mFormat;
    std::vector<std::uint8_t> mBytes;
};

// One playing copy of a sample. Gains are linear, 0 to 1.
class MixerVoice {
public:
    explicit MixerVoice(std::shared_ptr<MixerSample> sample);
    ~MixerVoice();
    MixerVoice(const MixerVoice&) = delete;
    MixerVoice& operator=(const MixerVoice&) = delete;

    const std::shared_ptr<MixerSample>& Sample() const { return mSample; }

    // Starts from the current position. A voice that reaches the end of a
    // sample it does not loop stops and rewinds to the first frame.
    void Play(bool looping);
    // Keeps the position.
    void Stop();
    bool IsPlaying() const;
    bool IsLooping() const;
    void SetLooping(bool looping);
    // A paused voice keeps playing but neither advances nor sounds.
    void SetPaused(bool paused);
    bool IsPaused() const;

    std::uint32_t Position() const; // in frames
    void SetPosition(std::uint32_t frame);
    // The frames a looping voice repeats, end exclusive; clipped to the sample.
    void SetLoopRange(std::uint32_t start, std::uint32_t end);

    void SetFrequency(std::uint32_t hertz);
    std::uint32_t Frequency() const;
    void SetGains(float left, float right);

private:
    friend class SoundMixer;
    SoundMixer& mMixer;
    std::shared_ptr<MixerSample> mSample;
    std::uint64_t mPosition = 0; // frames, 32.32 fixed point
    std::uint32_t mFrequency;
    std::uint32_t mLoopStart = 0;
    std::uint32_t mLoopEnd;
    std::int32_t mGainLeft = 32768; // 1.0 = 32768
    std::int32_t mGainRight = 32768;
    bool mPlaying = false;
    bool mLooping = false;
    bool mPaused = false;
};

// A source that renders itself, for music that is decoded while it plays.
// Mix runs on the audio thread with the mixer's lock held: it adds `frames`
// stereo frames at SoundMixer::OutputRate to the accumulator (1.0 = 32768)
// and must not call back into the mixer. A source is mixed from AddStream
// until RemoveStream, which returns only once no Mix call runs.
class MixerStream {
public:
    virtual ~MixerStream() = default;
    virtual void Mix(std::int32_t* accumulator, std::size_t frames) = 0;
};

class SoundMixer {
public:
    static constexpr unsigned OutputRate = 44100;
    static constexpr unsigned OutputChannels = 2;

    static SoundMixer& Instance();

    SoundMixer();
    ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // The first user opens the audio device (SDL audio), the last closes it.
    // Without a device a clock thread keeps the voices moving in silence, so
    // sounds still end on time.
    void AcquireOutput();
    void ReleaseOutput();
    // Whether an audio device is open (false while silent or rendered by hand).
    bool HasDevice() const;
    // With manual rendering nothing renders but the caller (tests and
    // benchmarks call Render themselves). Applies at once.
    void SetManualRendering(bool manual);

    // Mixes every playing voice into `out`: `frames` interleaved stereo
    // frames at OutputRate, replacing what was there.
    void Render(std::int16_t* out, std::size_t frames);

    // The wave-out volume applied to the whole mix, 0 to 0xFFFF per side.
    void SetOutputVolume(std::uint16_t left, std::uint16_t right);
    void GetOutputVolume(std::uint16_t& left, std::uint16_t& right) const;

    std::shared_ptr<MixerSample> CreateSample(const PcmFormat& format, std::size_t bytes);

    void AddStream(MixerStream& stream);
    void RemoveStream(MixerStream& stream);

    std::mutex& Lock() const { return mLock; }

private:
    friend class MixerSample;
    friend class MixerVoice;
    struct Output;

    void StartVoice(MixerVoice& voice);
    void StopVoice(MixerVoice& voice);
    void MixVoice(MixerVoice& voice, std::int32_t* accumulator, std::size_t frames);
    void OpenOutput();
    void CloseOutput();

    mutable std::mutex mLock;
    std::vector<MixerVoice*> mPlaying;
    std::vector<MixerStream*> mStreams;
    std::vector<std::int32_t> mAccumulator;
    std::uint16_t mOutputLeft = 0xFFFF;
    std::uint16_t mOutputRight = 0xFFFF;

    // Guards the output below; never taken while holding mLock.
    mutable std::mutex mOutputLock;
    int mOutputUsers = 0;
    bool mManual = false;
    std::unique_ptr<Output> mOutput;
};

} // namespace Platform
