#include "platform/modules/MusicChannel.h"

#include <algorithm>

namespace Music {

namespace {

constexpr std::uint64_t One = std::uint64_t{1} << 32;
// Frames decoded at a time: a few milliseconds, so positions reported by a
// source run little ahead of what sounds.
constexpr std::size_t DecodeFrames = 256;

} // namespace

MusicChannel::MusicChannel(std::unique_ptr<PcmSource> source)
    : mSource(std::move(source)), mFrequency(mSource->Rate()), mDecoded(DecodeFrames * 2)
{
    Platform::SoundMixer::Instance().AddStream(*this);
}

MusicChannel::~MusicChannel()
{
    Platform::SoundMixer::Instance().RemoveStream(*this);
}

void MusicChannel::Play(bool restart)
{
    std::lock_guard lock(mLock);
    if (restart) {
        Discard();
        mSource->Seek(0);
    }
    mState = State::Playing;
}

void MusicChannel::Stop()
{
    std::lock_guard lock(mLock);
    mState = State::Stopped;
}

void MusicChannel::Pause()
{
    std::lock_guard lock(mLock);
    if (mState == State::Playing)
        mState = State::Paused;
}

void MusicChannel::Resume()
{
    std::lock_guard lock(mLock);
    if (mState == State::Paused)
        mState = State::Playing;
}

MusicChannel::State MusicChannel::GetState() const
{
    std::lock_guard lock(mLock);
    return mState;
}

void MusicChannel::SetLooping(bool looping)
{
    std::lock_guard lock(mLock);
    mSource->SetLooping(looping);
    // The last frame decoded may now be followed by the loop's start.
    if (mEnding)
        Discard();
}

void MusicChannel::SetGains(float left, float right)
{
    std::lock_guard lock(mLock);
    mGainLeft = Platform::GainToQ15(left);
    mGainRight = Platform::GainToQ15(right);
}

void MusicChannel::SetFrequency(unsigned hertz)
{
    std::lock_guard lock(mLock);
    mFrequency = hertz != 0 ? hertz : mSource->Rate();
}

unsigned MusicChannel::Frequency() const
{
    std::lock_guard lock(mLock);
    return mFrequency;
}

void MusicChannel::SetOutputGate(const std::atomic<bool>* running)
{
    std::lock_guard lock(mLock);
    mGate = running;
}

std::uint64_t MusicChannel::Position() const
{
    std::lock_guard lock(mLock);
    return mPrimed ? mCurrentFrame : mSource->Tell();
}

void MusicChannel::SetPosition(std::uint64_t frame)
{
    std::lock_guard lock(mLock);
    Discard();
    mSource->Seek(frame);
}

void MusicChannel::Discard()
{
    mDecodedAt = 0;
    mDecodedCount = 0;
    mPrimed = false;
    mEnding = false;
    mFraction = 0;
}

bool MusicChannel::Fetch(std::array<std::int32_t, 2>& frame, std::uint64_t& index)
{
    if (mDecodedAt == mDecodedCount) {
        const unsigned channels = mSource->Channels();
        mDecodedStart = mSource->Tell();
        mDecodedCount = mSource->Read(mDecoded.data(), DecodeFrames);
        mDecodedAt = 0;
        if (mDecodedCount == 0)
            return false;
        if (channels == 1) {
            // Spread mono in place, from the back.
            for (std::size_t i = mDecodedCount; i-- > 0;) {
                mDecoded[2 * i + 1] = mDecoded[i];
                mDecoded[2 * i] = mDecoded[i];
            }
        }
    }
    frame = {mDecoded[2 * mDecodedAt], mDecoded[2 * mDecodedAt + 1]};
    index = mDecodedStart + mDecodedAt;
    ++mDecodedAt;
    return true;
}

bool MusicChannel::Advance()
{
    if (mPrimed) {
        if (mEnding)
            return false;
        mCurrent = mNext;
        mCurrentFrame = mNextFrame;
    } else {
        if (!Fetch(mCurrent, mCurrentFrame))
            return false;
        mPrimed = true;
    }
    // The last frame is followed by itself, so it sounds whole.
    mEnding = !Fetch(mNext, mNextFrame);
    if (mEnding)
        mNext = mCurrent;
    return true;
}

void MusicChannel::Finish()
{
    // An ended source rewinds, so that playing it again starts over.
    mState = State::Stopped;
    mDecodedAt = 0;
    mDecodedCount = 0;
    mPrimed = false;
    mEnding = false;
    mFraction = 0;
    mSource->Seek(0);
}

void MusicChannel::Mix(std::int32_t* accumulator, std::size_t frames)
{
    std::unique_lock lock(mLock, std::try_to_lock);
    if (!lock.owns_lock() || mState != State::Playing || (mGate != nullptr && !mGate->load()))
        return;
    const std::uint64_t step = (std::uint64_t{mFrequency} << 32) / Platform::SoundMixer::OutputRate;
    if (!mPrimed && !Advance()) {
        Finish();
        return;
    }
    for (std::size_t i = 0; i < frames; ++i) {
        while (mFraction >= One) {
            if (!Advance()) {
                Finish();
                return;
            }
            mFraction -= One;
        }
        const auto weight = static_cast<std::int32_t>((mFraction >> 17) & 0x7FFF);
        const std::int32_t left = mCurrent[0] + (((mNext[0] - mCurrent[0]) * weight) >> 15);
        const std::int32_t right = mCurrent[1] + (((mNext[1] - mCurrent[1]) * weight) >> 15);
        accumulator[2 * i] += (left * mGainLeft) >> 15;
        accumulator[2 * i + 1] += (right * mGainRight) >> 15;
        mFraction += step;
    }
}

} // namespace Music
