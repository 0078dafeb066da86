#include "framework/sound/DSoundInstance.h"

#include "framework/sound/DSoundManager.h"

#include "platform/DebugOutput.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace Kova {

namespace {

std::string DuplicationErrorName(HRESULT result)
{
    switch (result) {
    case DSERR_ALLOCATED:
        return "DSERR_ALLOCATED";
    case DSERR_INVALIDCALL:
        return "DSERR_INVALIDCALL";
    case DSERR_INVALIDPARAM:
        return "DSERR_INVALIDPARAM";
    case DSERR_OUTOFMEMORY:
        return "DSERR_OUTOFMEMORY";
    case DSERR_UNINITIALIZED:
        return "DSERR_UNINITIALIZED";
    default: {
        char text[16];
        std::snprintf(text, sizeof(text), "0x%08X", static_cast<unsigned>(result));
        return text;
    }
    }
}

} // namespace

DSoundInstance::DSoundInstance(IDirectSoundBuffer* source, DSoundManager& manager)
    : mManager(manager), mSource(source)
{
    if (mSource != nullptr) {
        IDirectSound* device = mManager.Device();
        const HRESULT result =
            device != nullptr ? device->DuplicateSoundBuffer(mSource, &mBuffer) : DSERR_UNINITIALIZED;
        if (FAILED(result) || mBuffer == nullptr) {
            // One sound that cannot play is no reason to end the program.
            mBuffer = nullptr;
            mDuplicationFailed = true;
            OutputDebugStringA(("DuplicateSoundBuffer: " + DuplicationErrorName(result) + "\n").c_str());
        }
    }
    if (mBuffer != nullptr)
        mBuffer->GetFrequency(&mNativeFrequency);
    ApplyVolume();
}

DSoundInstance::~DSoundInstance()
{
    if (mBuffer != nullptr)
        mBuffer->Release();
}

void DSoundInstance::Release()
{
    Stop();
    mReleased = true;
}

void DSoundInstance::SetBaseVolume(double factor)
{
    mBaseVolume = factor;
    ApplyVolume();
}

void DSoundInstance::SetBasePan(int pan)
{
    mBasePan = pan;
    ApplyPan();
}

void DSoundInstance::AdjustPitch(double semitones)
{
    if (mBuffer == nullptr)
        return;
    double frequency = std::pow(1.0594630943592953, semitones) * mNativeFrequency;
    if (!(frequency >= 100.0))
        frequency = 100.0;
    if (frequency > 100000.0)
        frequency = 100000.0;
    mBuffer->SetFrequency(static_cast<DWORD>(frequency));
}

void DSoundInstance::SetVolume(double volume)
{
    mVolume = volume;
    ApplyVolume();
}

void DSoundInstance::SetPan(int pan)
{
    mPan = pan;
    ApplyPan();
}

bool DSoundInstance::Play(bool looping, bool autoRelease)
{
    Stop();
    mPlayed = true;
    mAutoRelease = autoRelease;
    if (mBuffer == nullptr)
        return false;
    return SUCCEEDED(mBuffer->Play(0, 0, looping ? DSBPLAY_LOOPING : 0));
}

void DSoundInstance::Stop()
{
    if (mBuffer == nullptr)
        return;
    Halt();
    mAutoRelease = false;
}

void DSoundInstance::Halt()
{
    if (mBuffer == nullptr)
        return;
    mBuffer->Stop();
    mBuffer->SetCurrentPosition(0);
}

bool DSoundInstance::IsPlaying() const
{
    DWORD status = 0;
    return mPlayed && mBuffer != nullptr && SUCCEEDED(mBuffer->GetStatus(&status)) &&
           (status & DSBSTATUS_PLAYING) != 0;
}

bool DSoundInstance::IsReleased()
{
    if (!mReleased && mAutoRelease && mPlayed && !IsPlaying())
        Release();
    return mReleased;
}

double DSoundInstance::GetVolume() const
{
    return mVolume;
}

void DSoundInstance::ApplyVolume()
{
    if (mBuffer != nullptr)
        mBuffer->SetVolume(VolumeToDecibels(mVolume * mBaseVolume * mManager.MasterVolume()));
}

void DSoundInstance::ApplyPan()
{
    // DirectSound refuses a sum past full left or right and keeps its pan.
    if (mBuffer != nullptr)
        mBuffer->SetPan(mBasePan + mPan);
}

} // namespace Kova
