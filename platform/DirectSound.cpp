#include "platform/DirectSound.h"

#include "platform/Library.h"
#include "platform/modules/SoundMixer.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace Platform {

const char* const DirectSoundLibraryName = "dsound.dll";

} // namespace Platform

namespace {

using Platform::MixerSample;
using Platform::MixerVoice;
using Platform::PcmFormat;
using Platform::SoundMixer;

// Hundredths of a decibel of attenuation as a linear factor; the minimum is silence.
float AttenuationToGain(LONG hundredths)
{
    if (hundredths <= DSBVOLUME_MIN)
        return 0.0f;
    return static_cast<float>(std::pow(10.0, static_cast<double>(hundredths) / 2000.0));
}

bool ToPcmFormat(const WAVEFORMATEX& format, PcmFormat& pcm)
{
    pcm.channels = format.nChannels;
    pcm.bitsPerSample = format.wBitsPerSample;
    pcm.sampleRate = format.nSamplesPerSec;
    return format.wFormatTag == WAVE_FORMAT_PCM && pcm.IsValid() && pcm.sampleRate >= DSBFREQUENCY_MIN &&
           pcm.sampleRate <= DSBFREQUENCY_MAX && format.nBlockAlign == pcm.BlockAlign() &&
           format.nAvgBytesPerSec == pcm.sampleRate * pcm.BlockAlign();
}

class Device;

class Buffer final : public IDirectSoundBuffer {
public:
    // The primary buffer.
    Buffer(Device& device, DWORD caps);
    // A secondary buffer playing `sample`.
    Buffer(Device& device, DWORD caps, std::shared_ptr<MixerSample> sample);

    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override;
    HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) override;
    HRESULT GetFormat(WAVEFORMATEX* format, DWORD sizeAllocated, DWORD* sizeWritten) override;
    HRESULT GetVolume(LONG* volume) override;
    HRESULT GetPan(LONG* pan) override;
    HRESULT GetFrequency(DWORD* frequency) override;
    HRESULT GetStatus(DWORD* status) override;
    HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                 DWORD flags) override;
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
    HRESULT SetCurrentPosition(DWORD position) override;
    HRESULT SetFormat(const WAVEFORMATEX* format) override;
    HRESULT SetVolume(LONG volume) override;
    HRESULT SetPan(LONG pan) override;
    HRESULT SetFrequency(DWORD frequency) override;
    HRESULT Stop() override;
    HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) override;

    bool IsPrimary() const { return !mVoice; }
    // A new secondary buffer on the same PCM with the same settings.
    Buffer* Duplicate();

private:
    ~Buffer() override;
    void ApplyGains();

    std::atomic<ULONG> mRefs{1};
    Device& mDevice;
    const DWORD mCaps;
    std::unique_ptr<MixerVoice> mVoice; // none for the primary buffer

    std::mutex mState;
    WAVEFORMATEX mFormat;
    LONG mVolume = 0;
    LONG mPan = 0;
    // The copy handed out by Lock until Unlock.
    bool mLocked = false;
    std::vector<std::uint8_t> mLockCopy;
    DWORD mLockOffset = 0;
    DWORD mLockBytes1 = 0;
    DWORD mLockBytes2 = 0;
};

class Device final : public IDirectSound {
public:
    Device() { SoundMixer::Instance().AcquireOutput(); }

    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override
    {
        const ULONG left = --mRefs;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, void* outer) override;
    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** out) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD level) override;

    DWORD Level() const { return mLevel.load(); }

private:
    ~Device() { SoundMixer::Instance().ReleaseOutput(); }

    std::atomic<ULONG> mRefs{1};
    std::atomic<DWORD> mLevel{0};
};

// ---- Buffers ------------------------------------------------------------------

Buffer::Buffer(Device& device, DWORD caps) : mDevice(device), mCaps(caps)
{
    mDevice.AddRef();
    // What a primary buffer plays until its format is set.
    mFormat.wFormatTag = WAVE_FORMAT_PCM;
    mFormat.nChannels = 2;
    mFormat.nSamplesPerSec = 22050;
    mFormat.wBitsPerSample = 8;
    mFormat.nBlockAlign = 2;
    mFormat.nAvgBytesPerSec = 44100;
}

Buffer::Buffer(Device& device, DWORD caps, std::shared_ptr<MixerSample> sample)
    : mDevice(device), mCaps(caps), mVoice(std::make_unique<MixerVoice>(std::move(sample)))
{
    mDevice.AddRef();
    const PcmFormat& pcm = mVoice->Sample()->Format();
    mFormat.wFormatTag = WAVE_FORMAT_PCM;
    mFormat.nChannels = static_cast<WORD>(pcm.channels);
    mFormat.nSamplesPerSec = pcm.sampleRate;
    mFormat.wBitsPerSample = static_cast<WORD>(pcm.bitsPerSample);
    mFormat.nBlockAlign = static_cast<WORD>(pcm.BlockAlign());
    mFormat.nAvgBytesPerSec = pcm.sampleRate * pcm.BlockAlign();
}

Buffer::~Buffer()
{
    mVoice.reset();
    mDevice.Release();
}

ULONG Buffer::Release()
{
    const ULONG left = --mRefs;
    if (left == 0)
        delete this;
    return left;
}

Buffer* Buffer::Duplicate()
{
    auto* copy = new Buffer(mDevice, mCaps, mVoice->Sample());
    std::lock_guard lock(mState);
    copy->mVolume = mVolume;
    copy->mPan = mPan;
    copy->mVoice->SetFrequency(mVoice->Frequency());
    copy->ApplyGains();
    return copy;
}

void Buffer::ApplyGains()
{
    const float gain = AttenuationToGain(mVolume);
    // A positive pan attenuates the left side, a negative one the right.
    const float left = gain * (mPan > 0 ? AttenuationToGain(-mPan) : 1.0f);
    const float right = gain * (mPan < 0 ? AttenuationToGain(mPan) : 1.0f);
    mVoice->SetGains(left, right);
}

HRESULT Buffer::GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor)
{
    DWORD play = 0;
    if (mVoice)
        play = mVoice->Position() * mFormat.nBlockAlign;
    // Unlock publishes whole blocks between two renders, so writing may start
    // right at the play cursor.
    if (playCursor)
        *playCursor = play;
    if (writeCursor)
        *writeCursor = play;
    return DS_OK;
}

HRESULT Buffer::GetFormat(WAVEFORMATEX* format, DWORD sizeAllocated, DWORD* sizeWritten)
{
    if (format == nullptr) {
        if (sizeWritten == nullptr)
            return DSERR_INVALIDPARAM;
        *sizeWritten = sizeof(WAVEFORMATEX);
        return DS_OK;
    }
    std::lock_guard lock(mState);
    const DWORD size = std::min<DWORD>(sizeAllocated, sizeof(WAVEFORMATEX));
    std::memcpy(format, &mFormat, size);
    if (sizeWritten)
        *sizeWritten = size;
    return DS_OK;
}

HRESULT Buffer::GetVolume(LONG* volume)
{
    if (volume == nullptr)
        return DSERR_INVALIDPARAM;
    if (!(mCaps & DSBCAPS_CTRLVOLUME))
        return DSERR_CONTROLUNAVAIL;
    std::lock_guard lock(mState);
    *volume = mVolume;
    return DS_OK;
}

HRESULT Buffer::GetPan(LONG* pan)
{
    if (pan == nullptr)
        return DSERR_INVALIDPARAM;
    if (!(mCaps & DSBCAPS_CTRLPAN))
        return DSERR_CONTROLUNAVAIL;
    std::lock_guard lock(mState);
    *pan = mPan;
    return DS_OK;
}

HRESULT Buffer::GetFrequency(DWORD* frequency)
{
    if (frequency == nullptr)
        return DSERR_INVALIDPARAM;
    if (!mVoice || !(mCaps & DSBCAPS_CTRLFREQUENCY))
        return DSERR_CONTROLUNAVAIL;
    *frequency = mVoice->Frequency();
    return DS_OK;
}

HRESULT Buffer::GetStatus(DWORD* status)
{
    if (status == nullptr)
        return DSERR_INVALIDPARAM;
    if (!mVoice) {
        *status = DSBSTATUS_PLAYING | DSBSTATUS_LOOPING;
        return DS_OK;
    }
    *status = 0;
    if (mVoice->IsPlaying())
        *status = DSBSTATUS_PLAYING | (mVoice->IsLooping() ? DSBSTATUS_LOOPING : 0);
    return DS_OK;
}

HRESULT Buffer::Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                     DWORD flags)
{
    if (!mVoice)
        return DSERR_INVALIDCALL;
    if (part1 == nullptr || bytes1 == nullptr)
        return DSERR_INVALIDPARAM;
    const MixerSample& sample = *mVoice->Sample();
    const auto size = static_cast<DWORD>(sample.Size());
    if (flags & DSBLOCK_FROMWRITECURSOR)
        GetCurrentPosition(nullptr, &offset);
    if (flags & DSBLOCK_ENTIREBUFFER)
        bytes = size;
    if (offset >= size || bytes == 0 || bytes > size)
        return DSERR_INVALIDPARAM;
    const DWORD first = std::min(bytes, size - offset);
    const DWORD second = bytes - first;
    if (second > 0 && (part2 == nullptr || bytes2 == nullptr))
        return DSERR_INVALIDPARAM;

    std::lock_guard lock(mState);
    if (mLocked)
        return DSERR_INVALIDCALL;
    mLockCopy.resize(bytes);
    sample.Read(offset, mLockCopy.data(), first);
    if (second > 0)
        sample.Read(0, mLockCopy.data() + first, second);
    mLocked = true;
    mLockOffset = offset;
    mLockBytes1 = first;
    mLockBytes2 = second;
    *part1 = mLockCopy.data();
    *bytes1 = first;
    if (part2)
        *part2 = second > 0 ? mLockCopy.data() + first : nullptr;
    if (bytes2)
        *bytes2 = second;
    return DS_OK;
}

HRESULT Buffer::Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2)
{
    if (!mVoice)
        return DSERR_INVALIDCALL;
    std::lock_guard lock(mState);
    if (!mLocked)
        return DSERR_INVALIDCALL;
    if (part1 != mLockCopy.data() || bytes1 > mLockBytes1 || bytes2 > mLockBytes2 ||
        (bytes2 > 0 && part2 != mLockCopy.data() + mLockBytes1))
        return DSERR_INVALIDPARAM;
    MixerSample& sample = *mVoice->Sample();
    sample.Write(mLockOffset, mLockCopy.data(), bytes1);
    if (bytes2 > 0)
        sample.Write(0, mLockCopy.data() + mLockBytes1, bytes2);
    mLocked = false;
    mLockCopy.clear();
    mLockCopy.shrink_to_fit();
    return DS_OK;
}

HRESULT Buffer::Play(DWORD reserved, DWORD, DWORD flags)
{
    if (reserved != 0)
        return DSERR_INVALIDPARAM;
    if (mVoice)
        mVoice->Play((flags & DSBPLAY_LOOPING) != 0);
    return DS_OK;
}

HRESULT Buffer::SetCurrentPosition(DWORD position)
{
    if (!mVoice)
        return DSERR_INVALIDCALL;
    if (position >= mVoice->Sample()->Size())
        return DSERR_INVALIDPARAM;
    mVoice->SetPosition(position / mFormat.nBlockAlign);
    return DS_OK;
}

HRESULT Buffer::SetFormat(const WAVEFORMATEX* format)
{
    if (mVoice)
        return DSERR_INVALIDCALL;
    if (format == nullptr)
        return DSERR_INVALIDPARAM;
    if (mDevice.Level() < DSSCL_PRIORITY)
        return DSERR_PRIOLEVELNEEDED;
    PcmFormat pcm;
    if (!ToPcmFormat(*format, pcm))
        return DSERR_BADFORMAT;
    // The mixer's own output format stays; the primary format is only kept.
    std::lock_guard lock(mState);
    mFormat = *format;
    mFormat.cbSize = 0;
    return DS_OK;
}

HRESULT Buffer::SetVolume(LONG volume)
{
    if (!(mCaps & DSBCAPS_CTRLVOLUME))
        return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
        return DSERR_INVALIDPARAM;
    std::lock_guard lock(mState);
    mVolume = volume;
    if (mVoice)
        ApplyGains();
    return DS_OK;
}

HRESULT Buffer::SetPan(LONG pan)
{
    if (!(mCaps & DSBCAPS_CTRLPAN))
        return DSERR_CONTROLUNAVAIL;
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT)
        return DSERR_INVALIDPARAM;
    std::lock_guard lock(mState);
    mPan = pan;
    if (mVoice)
        ApplyGains();
    return DS_OK;
}

HRESULT Buffer::SetFrequency(DWORD frequency)
{
    if (!mVoice || !(mCaps & DSBCAPS_CTRLFREQUENCY))
        return DSERR_CONTROLUNAVAIL;
    if (frequency == DSBFREQUENCY_ORIGINAL)
        frequency = mFormat.nSamplesPerSec;
    if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX)
        return DSERR_INVALIDPARAM;
    mVoice->SetFrequency(frequency);
    return DS_OK;
}

HRESULT Buffer::Stop()
{
    if (mVoice)
        mVoice->Stop();
    return DS_OK;
}

// ---- The device ---------------------------------------------------------------

HRESULT Device::CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, void* outer)
{
    if (out == nullptr)
        return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (outer != nullptr)
        return DSERR_NOAGGREGATION;
    if (desc == nullptr || (desc->dwSize != DSBUFFERDESC1_SIZE && desc->dwSize != sizeof(DSBUFFERDESC)))
        return DSERR_INVALIDPARAM;
    if (Level() == 0)
        return DSERR_PRIOLEVELNEEDED;
    if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
        if (desc->dwBufferBytes != 0 || desc->lpwfxFormat != nullptr)
            return DSERR_INVALIDPARAM;
        *out = new Buffer(*this, desc->dwFlags);
        return DS_OK;
    }
    if (desc->lpwfxFormat == nullptr || desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX)
        return DSERR_INVALIDPARAM;
    PcmFormat pcm;
    if (!ToPcmFormat(*desc->lpwfxFormat, pcm))
        return DSERR_BADFORMAT;
    std::shared_ptr<MixerSample> sample = SoundMixer::Instance().CreateSample(pcm, desc->dwBufferBytes);
    if (!sample)
        return DSERR_OUTOFMEMORY;
    *out = new Buffer(*this, desc->dwFlags, std::move(sample));
    return DS_OK;
}

HRESULT Device::DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** out)
{
    if (out == nullptr)
        return DSERR_INVALIDPARAM;
    *out = nullptr;
    auto* buffer = dynamic_cast<Buffer*>(original);
    if (buffer == nullptr || buffer->IsPrimary())
        return DSERR_INVALIDCALL;
    *out = buffer->Duplicate();
    return DS_OK;
}

HRESULT Device::SetCooperativeLevel(HWND window, DWORD level)
{
    if (window == nullptr || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY)
        return DSERR_INVALIDPARAM;
    mLevel = level;
    return DS_OK;
}

// LoadLibraryA("dsound.dll") answers with DirectSoundCreate.
const bool gLibraryRegistered = [] {
    Platform::RegisterBuiltinLibrary(Platform::DirectSoundLibraryName,
                                     {{"DirectSoundCreate", reinterpret_cast<FARPROC>(&DirectSoundCreate)}});
    return true;
}();

} // namespace

HRESULT DirectSoundCreate(const GUID* device, IDirectSound** out, void* outer)
{
    if (out == nullptr)
        return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (outer != nullptr)
        return DSERR_NOAGGREGATION;
    if (device != nullptr)
        return DSERR_NODRIVER;
    *out = new Device;
    return DS_OK;
}

MMRESULT waveOutGetVolume(HWAVEOUT device, DWORD* volume)
{
    if (device != nullptr)
        return MMSYSERR_INVALHANDLE;
    if (volume == nullptr)
        return MMSYSERR_INVALPARAM;
    std::uint16_t left = 0;
    std::uint16_t right = 0;
    SoundMixer::Instance().GetOutputVolume(left, right);
    *volume = left | (static_cast<DWORD>(right) << 16);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume)
{
    if (device != nullptr)
        return MMSYSERR_INVALHANDLE;
    SoundMixer::Instance().SetOutputVolume(static_cast<std::uint16_t>(volume & 0xFFFF),
                                           static_cast<std::uint16_t>(volume >> 16));
    return MMSYSERR_NOERROR;
}
