#pragma once
// Music that is decoded while it plays: a PCM source (a tracker module or a
// compressed stream) on a channel of the process's software mixer, with its
// own play state, gains and playing rate. Shared by the music modules.

#include "platform/modules/SoundMixer.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Music {

// A decoder of 16-bit PCM, mono or stereo, at its own rate.
class PcmSource {
public:
    virtual ~PcmSource() = default;

    virtual unsigned Rate() const = 0;
    virtual unsigned Channels() const = 0;
    // Decodes up to `frames` interleaved frames from Tell() on. Fewer at the
    // end, after which a looping source goes on from its loop start; 0 only
    // at the end of a source that does not loop.
    virtual std::size_t Read(std::int16_t* out, std::size_t frames) = 0;
    virtual void SetLooping(bool looping) = 0;
    // The frame the next Read starts at; Seek past the end goes to the end.
    virtual std::uint64_t Tell() const = 0;
    virtual void Seek(std::uint64_t frame) = 0;
    // In frames; 0 when unknown.
    virtual std::uint64_t Length() const = 0;
};

// Plays a source through the mixer from construction to destruction. Every
// operation may run on any thread; the audio thread decodes under the
// channel's lock and skips a block while another thread holds it.
class MusicChannel final : public Platform::MixerStream {
public:
    enum class State { Stopped = 0, Playing = 1, Paused = 3 };

    explicit MusicChannel(std::unique_ptr<PcmSource> source);
    ~MusicChannel() override;
    MusicChannel(const MusicChannel&) = delete;
    MusicChannel& operator=(const MusicChannel&) = delete;

    // From the current position, or from the first frame with restart. A
    // source that ended without looping starts again from its first frame.
    void Play(bool restart);
    // Keeps the position.
    void Stop();
    void Pause();
    // Only a paused channel goes on.
    void Resume();
    State GetState() const;

    void SetLooping(bool looping);
    // Linear gains, 0 to 1.
    void SetGains(float left, float right);
    // The rate the source's frames are consumed at; 0 restores its own rate.
    void SetFrequency(unsigned hertz);
    unsigned Frequency() const;
    // While the flag is false the channel neither sounds nor advances.
    void SetOutputGate(const std::atomic<bool>* running);

    // The frame of the source that sounds now.
    std::uint64_t Position() const;
    void SetPosition(std::uint64_t frame);

    // Runs `use` on the source under the channel's lock. Reposition is for
    // moves: `use` answers whether it moved the source, and when it did the
    // frames decoded ahead are dropped.
    template <class Use>
    auto WithSource(Use use) const
    {
        std::lock_guard lock(mLock);
        return use(static_cast<const PcmSource&>(*mSource));
    }
    template <class Use>
    auto WithSource(Use use)
    {
        std::lock_guard lock(mLock);
        return use(*mSource);
    }
    template <class Use>
    bool Reposition(Use use)
    {
        std::lock_guard lock(mLock);
        const bool moved = use(*mSource);
        if (moved)
            Discard();
        return moved;
    }

    void Mix(std::int32_t* accumulator, std::size_t frames) override;

private:
    // Moves to the next source frame; false at the end of the source.
    bool Advance();
    bool Fetch(std::array<std::int32_t, 2>& frame, std::uint64_t& index);
    void Discard();
    void Finish();

    mutable std::mutex mLock;
    std::unique_ptr<PcmSource> mSource;
    const std::atomic<bool>* mGate = nullptr;
    State mState = State::Stopped;
    std::int32_t mGainLeft = 32768;
    std::int32_t mGainRight = 32768;
    unsigned mFrequency;

    // Decoded frames not yet consumed, always stereo.
    std::vector<std::int16_t> mDecoded;
    std::size_t mDecodedAt = 0;
    std::size_t mDecodedCount = 0;
    std::uint64_t mDecodedStart = 0; // the source frame of the first one
    // The frame sounding now and the one after it, and the position between
    // them (32.32 fixed point, below 1.0 once primed).
    bool mPrimed = false;
    bool mEnding = false;
    std::array<std::int32_t, 2> mCurrent{};
    std::array<std::int32_t, 2> mNext{};
    std::uint64_t mFraction = 0;
    std::uint64_t mCurrentFrame = 0;
    std::uint64_t mNextFrame = 0;
};

} // namespace Music
