#include "framework/sound/DSoundManager.h"

#include "framework/core/DataCacheAccess.h"
#include "framework/core/PathUtils.h"
#include "framework/resources/DataCacheClient.h"
#include "framework/resources/PakFile.h"
#include "framework/sound/DSoundInstance.h"
#include "framework/sound/FModInstance.h"
#include "framework/sound/SoundFileReaders.h"

#include "platform/Time.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Kova {

namespace {

// Only names that stay below the cache folder are cached; others still load.
bool IsCacheableName(const std::string& name)
{
    return name.size() > 2 && IsContainedRelativePath(name);
}

DSBUFFERDESC DescriptionOf(DWORD flags, DWORD bytes, WAVEFORMATEX* format)
{
    DSBUFFERDESC desc;
    desc.dwSize = DSBUFFERDESC1_SIZE;
    desc.dwFlags = flags;
    desc.dwBufferBytes = bytes;
    desc.lpwfxFormat = format;
    return desc;
}

WAVEFORMATEX PcmFormatOf(unsigned int channels, unsigned int sampleRate, unsigned int bitsPerSample)
{
    WAVEFORMATEX format;
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = sampleRate;
    format.wBitsPerSample = static_cast<WORD>(bitsPerSample);
    format.nBlockAlign = static_cast<WORD>(channels * bitsPerSample / 8);
    format.nAvgBytesPerSec = sampleRate * format.nBlockAlign;
    return format;
}

} // namespace

int VolumeToDecibels(double volume)
{
    const double level = 9.0 * volume + 1.0;
    if (!(level > 0.0) || !std::isfinite(level))
        return DSBVOLUME_MIN;
    // Whole hundredths first, then the cut-off: -2000.2 is still -2000.
    // Louder than full is passed on as it is, and DirectSound refuses it.
    const int decibels = static_cast<int>(std::min((std::log10(level) - 1.0) * 2333.0, 1e9));
    return decibels < -2000 ? DSBVOLUME_MIN : decibels;
}

DSoundManager::DSoundManager(HWND window, bool useFmod) : mUseFmod(useFmod)
{
    mBaseVolumes.fill(1.0);
    if (window == nullptr)
        return;
    mLibrary = LoadLibraryA(Platform::DirectSoundLibraryName);
    const auto create =
        reinterpret_cast<DirectSoundCreateFunction>(GetProcAddress(mLibrary, "DirectSoundCreate"));
    if (create == nullptr || FAILED(create(nullptr, &mDevice, nullptr)) || mDevice == nullptr) {
        mDevice = nullptr;
        return;
    }
    if (mUseFmod) {
        mFMod = AcquireFModInstance();
        mFMod->FSOUND_SetHWND(window);
        mFMod->FSOUND_SetBufferSize(200);
        mFMod->FSOUND_Init(44100, 64, 2);
    }
    if (FAILED(mDevice->SetCooperativeLevel(window, DSSCL_PRIORITY))) {
        mDevice->SetCooperativeLevel(window, DSSCL_NORMAL);
        return;
    }
    DSBUFFERDESC desc = DescriptionOf(DSBCAPS_PRIMARYBUFFER, 0, nullptr);
    if (FAILED(mDevice->CreateSoundBuffer(&desc, &mPrimaryBuffer, nullptr))) {
        mPrimaryBuffer = nullptr;
        return;
    }
    const WAVEFORMATEX format = PcmFormatOf(2, 44100, 16);
    mPrimaryBuffer->SetFormat(&format);
}

DSoundManager::~DSoundManager()
{
    ReleaseChannels();
    ReleaseSounds();
    if (mPrimaryBuffer != nullptr)
        mPrimaryBuffer->Release();
    if (mDevice != nullptr) {
        if (mFMod != nullptr)
            mFMod->FSOUND_Close();
        mDevice->Release();
        if (mFMod != nullptr)
            ReleaseFModInstance();
    }
    if (mLibrary != nullptr)
        FreeLibrary(mLibrary);
}

bool DSoundManager::Initialized() const
{
    return mDevice != nullptr;
}

int DSoundManager::LoadSound(const std::string& fileName)
{
    int free = -1;
    {
        std::lock_guard lock(mTableLock);
        for (unsigned int id = 0; id < MaxSounds; ++id)
            if (mFileNames[id] == fileName)
                return static_cast<int>(id);
        for (int id = MaxSounds - 1; id >= 0 && free < 0; --id)
            if (mSoundBuffers[static_cast<unsigned int>(id)] == nullptr)
                free = id;
    }
    if (free < 0 || !LoadSoundIntoSlot(static_cast<unsigned int>(free), fileName))
        return -1;
    return free;
}

bool DSoundManager::LoadSoundIntoSlot(unsigned int id, const std::string& fileName)
{
    if (id >= MaxSounds)
        return false;
    ReleaseSound(id);
    if (mDevice == nullptr)
        return true;
    {
        std::lock_guard lock(mTableLock);
        mFileNames[id] = fileName;
    }
    if (LoadSoundFromDataCache(id, fileName))
        return true;

    std::string cacheFileName;
    if (IsCacheableName(fileName)) {
        cacheFileName = GetAppDataFolder() + "cached\\" + fileName + ".wav";
        if (ReadWavFile(*this, id, cacheFileName)) {
            StoreSoundInDataCache(id, fileName);
            return true;
        }
        FreeSoundBuffer(id);
        MakeDirectoryPath(ExtractDirectory(cacheFileName));
    }

    if (ReadWavFile(*this, id, fileName + ".wav"))
        return true;
    FreeSoundBuffer(id);

    std::string extension;
    if (LoadFModSound(id, fileName + ".mp3")) {
        extension = ".mp3";
    } else {
        FreeSoundBuffer(id);
        if (ReadOggFile(*this, id, fileName + ".ogg")) {
            extension = ".ogg";
        } else {
            FreeSoundBuffer(id);
            if (ReadAuFile(*this, id, fileName + ".au"))
                extension = ".au";
        }
    }
    if (!extension.empty()) {
        StoreSoundInDataCache(id, fileName);
        WriteCachedWav(cacheFileName, fileName + extension, *this, id);
        return true;
    }
    FreeSoundBuffer(id);
    std::lock_guard lock(mTableLock);
    mFileNames[id].clear();
    return false;
}

void DSoundManager::ReleaseSound(unsigned int id)
{
    if (id >= MaxSounds)
        return;
    FreeSoundBuffer(id);
    std::lock_guard lock(mTableLock);
    mFileNames[id].clear();
}

void DSoundManager::SetVolume(double volume)
{
    mMasterVolume = volume;
    for (const std::unique_ptr<DSoundInstance>& channel : mChannels)
        if (channel)
            channel->ApplyVolume();
}

bool DSoundManager::SetBaseVolume(unsigned int id, double factor)
{
    if (id >= MaxSounds)
        return false;
    std::lock_guard lock(mTableLock);
    mBaseVolumes[id] = factor;
    return true;
}

bool DSoundManager::SetBasePan(unsigned int id, int pan)
{
    if (id >= MaxSounds)
        return false;
    std::lock_guard lock(mTableLock);
    mBasePans[id] = pan;
    return true;
}

SoundInstance* DSoundManager::GetSoundInstance(unsigned int id)
{
    if (id >= MaxSounds)
        return nullptr;
    const int channel = FindFreeChannel();
    if (channel < 0)
        return nullptr;
    IDirectSoundBuffer* source = nullptr;
    int basePan = 0;
    double baseVolume = 1.0;
    {
        std::lock_guard lock(mTableLock);
        source = mSoundBuffers[id];
        basePan = mBasePans[id];
        baseVolume = mBaseVolumes[id];
    }
    if (mDevice != nullptr && source == nullptr)
        return nullptr;
    auto instance = std::make_unique<DSoundInstance>(source, *this);
    if (instance->DuplicationFailed())
        return nullptr;
    instance->SetBasePan(basePan);
    instance->SetBaseVolume(baseVolume);
    mChannels[static_cast<std::size_t>(channel)] = std::move(instance);
    return mChannels[static_cast<std::size_t>(channel)].get();
}

void DSoundManager::ReleaseSounds()
{
    std::lock_guard lock(mTableLock);
    for (IDirectSoundBuffer*& buffer : mSoundBuffers) {
        if (buffer != nullptr)
            buffer->Release();
        buffer = nullptr;
    }
}

void DSoundManager::ReleaseChannels()
{
    for (std::unique_ptr<DSoundInstance>& channel : mChannels)
        channel.reset();
}

double DSoundManager::GetMixerVolume() const
{
    DWORD volume = 0;
    waveOutGetVolume(nullptr, &volume);
    return (volume & 0xFFFF) / 65535.0;
}

void DSoundManager::SetMixerVolume(double volume)
{
    const double scaled = std::clamp(volume, 0.0, 1.0) * 65535.0;
    const auto value = static_cast<DWORD>(scaled);
    waveOutSetVolume(nullptr, value | (value << 16));
}

void DSoundManager::Flush() {}

void DSoundManager::SetCooperativeWindow(HWND window, bool)
{
    if (mDevice != nullptr)
        mDevice->SetCooperativeLevel(window, DSSCL_NORMAL);
}

void DSoundManager::StopAllSounds()
{
    for (const std::unique_ptr<DSoundInstance>& channel : mChannels)
        if (channel)
            channel->Halt();
}

int DSoundManager::GetFreeSoundId() const
{
    std::lock_guard lock(mTableLock);
    for (unsigned int id = 0; id < MaxSounds; ++id)
        if (mSoundBuffers[id] == nullptr)
            return static_cast<int>(id);
    return -1;
}

int DSoundManager::GetNumSounds() const
{
    std::lock_guard lock(mTableLock);
    return static_cast<int>(std::count_if(mSoundBuffers.begin(), mSoundBuffers.end(),
                                          [](const IDirectSoundBuffer* buffer) { return buffer != nullptr; }));
}

int DSoundManager::FindFreeChannel()
{
    const DWORD now = GetTickCount();
    if (now - mLastReclaimTime > 1000) {
        ReleaseFinishedChannels();
        mLastReclaimTime = now;
    }
    for (std::size_t i = 0; i < MaxChannels; ++i) {
        std::unique_ptr<DSoundInstance>& channel = mChannels[i];
        if (!channel)
            return static_cast<int>(i);
        if (channel->IsReleased()) {
            channel.reset();
            return static_cast<int>(i);
        }
    }
    return -1;
}

void DSoundManager::ReleaseFinishedChannels()
{
    for (std::unique_ptr<DSoundInstance>& channel : mChannels)
        if (channel && channel->IsReleased())
            channel.reset();
}

bool DSoundManager::LoadSoundFromDataCache(unsigned int id, const std::string& fileName)
{
    DataCacheAccess* cache = GetDataCacheAccess();
    if (cache == nullptr || id >= MaxSounds)
        return false;
    std::uint32_t size = 0;
    const std::uint8_t* data = nullptr;
    if (!cache->GetCachedData(size, GetFullPath(fileName), "Sound", data))
        return false;

    // PCM byte count, channels, sample rate, bits, block align, bytes per
    // second (the last two recomputed), then the PCM.
    CacheReadPos in{data, data + size};
    bool ok = true;
    const auto little = [&](std::size_t count) {
        std::uint8_t bytes[4] = {};
        ok = ok && ReadCacheBytes(bytes, in, count);
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < count; ++i)
            value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
        return value;
    };
    const std::uint32_t pcmBytes = little(4);
    const std::uint32_t channels = little(2);
    const std::uint32_t sampleRate = little(4);
    const std::uint32_t bits = little(2);
    little(2);
    little(4);
    // The entry comes from another process: its numbers must describe its own bytes.
    ok = ok && pcmBytes > 0 && pcmBytes <= DSBSIZE_MAX && static_cast<std::size_t>(in.end - in.at) >= pcmBytes &&
         (channels == 1 || channels == 2) && (bits == 8 || bits == 16) && sampleRate > 0;

    IDirectSoundBuffer* buffer = ok ? CreateSoundBuffer(id, channels, sampleRate, bits, pcmBytes) : nullptr;
    void* target = nullptr;
    DWORD targetBytes = 0;
    const bool locked =
        buffer != nullptr && SUCCEEDED(buffer->Lock(0, pcmBytes, &target, &targetBytes, nullptr, nullptr, 0));
    if (locked)
        std::memcpy(target, in.at, std::min<std::size_t>(pcmBytes, targetBytes));
    cache->ReleaseCachedData(data);
    const bool loaded = locked && SUCCEEDED(buffer->Unlock(target, targetBytes, nullptr, 0));
    if (!loaded && buffer != nullptr)
        FreeSoundBuffer(id);
    return loaded;
}

bool DSoundManager::StoreSoundInDataCache(unsigned int id, const std::string& fileName)
{
    DataCacheAccess* cache = GetDataCacheAccess();
    if (cache == nullptr || !cache->IsDataCacheAvailable() || fileName.empty() || id >= MaxSounds)
        return false;
    IDirectSoundBuffer* buffer = GetSoundBuffer(id);
    const DWORD bytes = GetBufferSize(id);
    if (buffer == nullptr || bytes == 0 || bytes > DSBSIZE_MAX)
        return false;
    const std::string name = GetFullPath(fileName);
    std::uint8_t* block = cache->AllocCachedDataBlock(name, "Sound", bytes + 18);
    if (block == nullptr)
        return false;

    bool stored = false;
    void* pcm = nullptr;
    DWORD lockedBytes = 0;
    if (SUCCEEDED(buffer->Lock(0, bytes, &pcm, &lockedBytes, nullptr, nullptr, 0))) {
        WAVEFORMATEX format;
        buffer->GetFormat(&format, sizeof format, nullptr);
        std::uint8_t* at = block;
        const auto little = [&at](std::uint32_t value, std::size_t count) {
            std::uint8_t out[4];
            for (std::size_t i = 0; i < count; ++i)
                out[i] = static_cast<std::uint8_t>(value >> (8 * i));
            WriteCacheBytes(out, at, count);
        };
        little(bytes, 4);
        little(format.nChannels, 2);
        little(format.nSamplesPerSec, 4);
        little(format.wBitsPerSample, 2);
        little(format.nBlockAlign, 2);
        little(format.nAvgBytesPerSec, 4);
        WriteCacheBytes(pcm, at, std::min(bytes, lockedBytes));
        stored = cache->StoreCachedDataBlock(block);
        cache->FreeCachedDataBlock(block);
        // Nothing was changed in the buffer.
        buffer->Unlock(pcm, 0, nullptr, 0);
        cache->SetCachedDataDependency(name + ".*", name, "Sound");
    } else {
        cache->FreeCachedDataBlock(block);
    }
    return stored;
}

bool DSoundManager::LoadFModSound(unsigned int id, const std::string& fileName)
{
    if (!mUseFmod || mFMod == nullptr || id >= MaxSounds)
        return false;
    // Read through the pak layer, so that MP3 sounds may come from archives too.
    std::vector<std::uint8_t> file;
    if (!ReadWholePakFile(fileName, DSBSIZE_MAX, file))
        return false;
    FSOUND_SAMPLE* sample = mFMod->FSOUND_Sample_Load(-1, reinterpret_cast<const char*>(file.data()),
                                                      FSOUND_LOADMEMORY, static_cast<int>(file.size()));
    if (sample == nullptr)
        return false;
    const unsigned int mode = mFMod->FSOUND_Sample_GetMode(sample);
    int sampleRate = 0;
    mFMod->FSOUND_Sample_GetDefaults(sample, &sampleRate, nullptr, nullptr, nullptr);
    const unsigned int channels = (mode & FSOUND_MONO) ? 1 : 2;
    const unsigned int bits = (mode & FSOUND_8BITS) ? 8 : 16;
    const unsigned int blockAlign = channels * bits / 8;
    const std::uint64_t bytes = std::uint64_t{mFMod->FSOUND_Sample_GetLength(sample)} * blockAlign;
    IDirectSoundBuffer* buffer =
        bytes <= DSBSIZE_MAX && sampleRate > 0
            ? CreateSoundBuffer(id, channels, static_cast<unsigned int>(sampleRate), bits, static_cast<DWORD>(bytes))
            : nullptr;
    if (buffer == nullptr) {
        mFMod->FSOUND_Sample_Free(sample);
        return false;
    }
    bool copied = false;
    void* target = nullptr;
    DWORD targetBytes = 0;
    const bool locked =
        SUCCEEDED(buffer->Lock(0, static_cast<DWORD>(bytes), &target, &targetBytes, nullptr, nullptr, 0));
    void* part1 = nullptr;
    void* part2 = nullptr;
    unsigned int length1 = 0;
    unsigned int length2 = 0;
    if (locked &&
        mFMod->FSOUND_Sample_Lock(sample, 0, static_cast<int>(bytes), &part1, &part2, &length1, &length2) != 0) {
        std::memcpy(target, part1, std::min<std::size_t>(length1, targetBytes));
        mFMod->FSOUND_Sample_Unlock(sample, part1, part2, length1, length2);
        copied = true;
    }
    if (locked)
        buffer->Unlock(target, targetBytes, nullptr, 0);
    mFMod->FSOUND_Sample_Free(sample);
    return copied;
}

IDirectSoundBuffer* DSoundManager::CreateSoundBuffer(unsigned int id, unsigned int channels,
                                                     unsigned int sampleRate, unsigned int bitsPerSample,
                                                     DWORD bytes)
{
    if (id >= MaxSounds || mDevice == nullptr)
        return nullptr;
    WAVEFORMATEX format = PcmFormatOf(channels, sampleRate, bitsPerSample);
    DSBUFFERDESC desc = DescriptionOf(SoundBufferFlags, bytes, &format);
    IDirectSoundBuffer* buffer = nullptr;
    if (FAILED(mDevice->CreateSoundBuffer(&desc, &buffer, nullptr)) || buffer == nullptr)
        return nullptr;
    std::lock_guard lock(mTableLock);
    if (mSoundBuffers[id] != nullptr)
        mSoundBuffers[id]->Release();
    mSoundBuffers[id] = buffer;
    mBufferSizes[id] = bytes;
    return buffer;
}

IDirectSoundBuffer* DSoundManager::GetSoundBuffer(unsigned int id) const
{
    if (id >= MaxSounds)
        return nullptr;
    std::lock_guard lock(mTableLock);
    return mSoundBuffers[id];
}

DWORD DSoundManager::GetBufferSize(unsigned int id) const
{
    if (id >= MaxSounds)
        return 0;
    std::lock_guard lock(mTableLock);
    return mBufferSizes[id];
}

void DSoundManager::FreeSoundBuffer(unsigned int id)
{
    if (id >= MaxSounds)
        return;
    std::lock_guard lock(mTableLock);
    if (mSoundBuffers[id] != nullptr)
        mSoundBuffers[id]->Release();
    mSoundBuffers[id] = nullptr;
}

} // namespace Kova
