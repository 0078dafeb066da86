// The sample half of the sound library module: samples decoded into the
// process's software mixer and played on numbered channels.

#include "platform/modules/FMod.h"

#include "platform/FileSystem.h"
#include "platform/modules/FModDecoder.h"
#include "platform/modules/FModMusic.h"
#include "platform/modules/MemoryFile.h"
#include "platform/modules/SoundMixer.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

struct FSOUND_SAMPLE {
    std::shared_ptr<Platform::MixerSample> data;
    unsigned int mode = 0;
    int frequency = 0;
    int volume = 255;
    int pan = 128;
    int priority = 0;
    std::uint32_t loopStart = 0;
    std::uint32_t loopEnd = 0; // exclusive
    // The copy handed out by FSOUND_Sample_Lock until FSOUND_Sample_Unlock.
    bool locked = false;
    std::vector<std::uint8_t> lockCopy;
    std::size_t lockOffset = 0;
};

namespace {

struct Channel {
    FSOUND_SAMPLE* sample = nullptr;
    std::unique_ptr<Platform::MixerVoice> voice;
    int volume = 255;
    int pan = 128;
};

// Samples may be loaded on a loading thread while the main thread plays.
struct State {
    std::mutex lock;
    bool initialised = false;
    std::vector<Channel> channels;
    std::set<FSOUND_SAMPLE*> samples;
};

State& TheState()
{
    static State state;
    return state;
}

unsigned int ModeFor(const Platform::PcmFormat& format, unsigned int loop)
{
    const unsigned int layout = format.channels == 1 ? FSOUND_MONO : FSOUND_STEREO;
    const unsigned int bits = format.bitsPerSample == 8 ? FSOUND_8BITS | FSOUND_UNSIGNED : FSOUND_16BITS | FSOUND_SIGNED;
    return layout | bits | (loop != 0 ? loop : static_cast<unsigned int>(FSOUND_LOOP_OFF));
}

FSOUND_SAMPLE* AddSample(State& state, const Platform::PcmFormat& format, std::size_t bytes, unsigned int mode)
{
    auto sample = std::make_unique<FSOUND_SAMPLE>();
    sample->data = Platform::SoundMixer::Instance().CreateSample(format, bytes);
    if (!sample->data)
        return nullptr;
    sample->mode = mode;
    sample->frequency = static_cast<int>(format.sampleRate);
    sample->loopEnd = sample->data->Frames();
    std::lock_guard lock(state.lock);
    return *state.samples.insert(sample.release()).first;
}

bool IsSample(State& state, FSOUND_SAMPLE* sample)
{
    return sample != nullptr && state.samples.count(sample) != 0;
}

Channel* FindChannel(State& state, int channel)
{
    if (channel < 0 || static_cast<std::size_t>(channel) >= state.channels.size())
        return nullptr;
    return &state.channels[static_cast<std::size_t>(channel)];
}

void ApplyGains(Channel& channel)
{
    const float volume = static_cast<float>(std::clamp(channel.volume, 0, 255)) / 255.0f;
    const int pan = std::clamp(channel.pan, 0, 255);
    const float left = pan <= 128 ? 1.0f : static_cast<float>(255 - pan) / 127.0f;
    const float right = pan >= 128 ? 1.0f : static_cast<float>(pan) / 128.0f;
    channel.voice->SetGains(volume * left, volume * right);
}

void StopChannel(Channel& channel)
{
    channel.voice.reset();
    channel.sample = nullptr;
}

// Runs `change` on a channel that has a voice, under the state's lock.
template <class Change>
signed char WithPlayingChannel(int channel, Change change)
{
    State& state = TheState();
    std::lock_guard lock(state.lock);
    Channel* target = FindChannel(state, channel);
    if (target == nullptr || !target->voice)
        return 0;
    change(*target);
    return 1;
}

} // namespace

signed char FSOUND_SetBufferSize(int milliseconds)
{
    // The mixer keeps its own device buffer.
    return milliseconds > 0 ? 1 : 0;
}

signed char FSOUND_SetHWND(void*)
{
    return 1;
}

signed char FSOUND_Init(int mixRate, int maxChannels, unsigned int)
{
    if (mixRate <= 0 || maxChannels <= 0 || maxChannels > 1024)
        return 0;
    State& state = TheState();
    std::lock_guard lock(state.lock);
    if (state.initialised)
        return 0;
    Platform::SoundMixer::Instance().AcquireOutput();
    state.channels.resize(static_cast<std::size_t>(maxChannels));
    state.initialised = true;
    return 1;
}

void FSOUND_Close()
{
    FMod::FreeAllSongs();
    State& state = TheState();
    std::lock_guard lock(state.lock);
    state.channels.clear();
    for (FSOUND_SAMPLE* sample : state.samples)
        delete sample;
    state.samples.clear();
    if (state.initialised)
        Platform::SoundMixer::Instance().ReleaseOutput();
    state.initialised = false;
}

FSOUND_SAMPLE* FSOUND_Sample_Load(int, const char* nameOrData, unsigned int mode, int memoryLength)
{
    if (nameOrData == nullptr)
        return nullptr;
    std::vector<std::uint8_t> file;
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    if (mode & FSOUND_LOADMEMORY) {
        if (memoryLength <= 0)
            return nullptr;
        bytes = reinterpret_cast<const std::uint8_t*>(nameOrData);
        size = static_cast<std::size_t>(memoryLength);
    } else {
        if (!Platform::ReadWholeFile(nameOrData, FMod::MaxDecodedBytes, file))
            return nullptr;
        bytes = file.data();
        size = file.size();
    }
    FMod::DecodedSound sound;
    if (!FMod::DecodeSound(bytes, size, sound))
        return nullptr;
    const unsigned int loop = mode & (FSOUND_LOOP_NORMAL | FSOUND_LOOP_BIDI);
    FSOUND_SAMPLE* sample = AddSample(TheState(), sound.format, sound.pcm.size(), ModeFor(sound.format, loop));
    if (sample != nullptr)
        sample->data->Write(0, sound.pcm.data(), sound.pcm.size());
    return sample;
}

FSOUND_SAMPLE* FSOUND_Sample_Alloc(int, int length, unsigned int mode, int defaultFrequency, int defaultVolume,
                                   int defaultPan, int defaultPriority)
{
    Platform::PcmFormat format;
    format.channels = (mode & FSOUND_STEREO) ? 2 : 1;
    format.bitsPerSample = (mode & FSOUND_8BITS) ? 8 : 16;
    format.sampleRate = defaultFrequency > 0 ? static_cast<unsigned>(defaultFrequency) : 0;
    if (length <= 0 || !format.IsValid() ||
        static_cast<std::size_t>(length) > FMod::MaxDecodedBytes / format.BlockAlign())
        return nullptr;
    const unsigned int loop = mode & (FSOUND_LOOP_NORMAL | FSOUND_LOOP_BIDI);
    FSOUND_SAMPLE* sample = AddSample(TheState(), format, static_cast<std::size_t>(length) * format.BlockAlign(),
                                      ModeFor(format, loop));
    if (sample != nullptr) {
        sample->volume = std::clamp(defaultVolume, 0, 255);
        sample->pan = std::clamp(defaultPan, 0, 255);
        sample->priority = defaultPriority;
    }
    return sample;
}

void FSOUND_Sample_Free(FSOUND_SAMPLE* sample)
{
    State& state = TheState();
    std::lock_guard lock(state.lock);
    if (!IsSample(state, sample))
        return;
    for (Channel& channel : state.channels)
        if (channel.sample == sample)
            StopChannel(channel);
    state.samples.erase(sample);
    delete sample;
}

signed char FSOUND_Sample_Lock(FSOUND_SAMPLE* sample, int offset, int length, void** part1, void** part2,
                               unsigned int* length1, unsigned int* length2)
{
    State& state = TheState();
    std::lock_guard lock(state.lock);
    if (!IsSample(state, sample) || sample->locked || part1 == nullptr || length1 == nullptr || offset < 0 ||
        length <= 0)
        return 0;
    const std::size_t size = sample->data->Size();
    const auto start = static_cast<std::size_t>(offset);
    if (start >= size)
        return 0;
    const std::size_t count = std::min(static_cast<std::size_t>(length), size - start);
    sample->lockCopy.resize(count);
    sample->data->Read(start, sample->lockCopy.data(), count);
    sample->locked = true;
    sample->lockOffset = start;
    *part1 = sample->lockCopy.data();
    *length1 = static_cast<unsigned int>(count);
    if (part2)
        *part2 = nullptr;
    if (length2)
        *length2 = 0;
    return 1;
}

signed char FSOUND_Sample_Unlock(FSOUND_SAMPLE* sample, void* part1, void*, unsigned int length1, unsigned int)
{
    State& state = TheState();
    std::lock_guard lock(state.lock);
    if (!IsSample(state, sample) || !sample->locked || part1 != sample->lockCopy.data())
        return 0;
    sample->data->Write(sample->lockOffset, sample->lockCopy.data(),
                        std::min<std::size_t>(length1, sample->lockCopy.size()));
    sample->locked = false;
    sample->lockCopy.clear();
    sample->lockCopy.shrink_to_fit();
    return 1;
}

signed char FSOUND_Sample_SetLoopPoints(FSOUND_SAMPLE* sample, int loopStart, int loopEnd)
{
    State& state = TheState();
    std::lock_guard lock(state.lock);
    const std::uint32_t frames = IsSample(state, sample) ? sample->data->Frames() : 0;
    if (loopStart < 0 || loopEnd < loopStart || static_cast<std::uint32_t>(loopEnd) >= frames)
        return 0;
    sample->loopStart = static_cast<std::uint32_t>(loopStart);
    sample->loopEnd = static_cast<std::uint32_t>(loopEnd) + 1;
    return 1;
}

unsigned int FSOUND_Sample_GetLength(FSOUND_SAMPLE* sample)
{
    State& state = TheState();
    std::lock_guard lock(state.lock);
    return IsSample(state, sample) ? sample->data->Frames() : 0;
}

signed char FSOUND_Sample_GetDefaults(FSOUND_SAMPLE* sample, int* frequency, int* volume, int* pan, int* priority)
{
    State& state = TheState();
    std::lock_guard lock(state.lock);
    if (!IsSample(state, sample))
        return 0;
    if (frequency)
        *frequency = sample->frequency;
    if (volume)
        *volume = sample->volume;
    if (pan)
        *pan = sample->pan;
    if (priority)
        *priority = sample->priority;
    return 1;
}

unsigned int FSOUND_Sample_GetMode(FSOUND_SAMPLE* sample)
{
    State& state = TheState();
    std::lock_guard lock(state.lock);
    return IsSample(state, sample) ? sample->mode : 0;
}

int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample)
{
    State& state = TheState();
    std::lock_guard lock(state.lock);
    if (!state.initialised || !IsSample(state, sample))
        return -1;
    if (channel == FSOUND_FREE) {
        const auto free = std::find_if(state.channels.begin(), state.channels.end(),
                                       [](const Channel& c) { return !c.voice || !c.voice->IsPlaying(); });
        if (free == state.channels.end())
            return -1;
        channel = static_cast<int>(free - state.channels.begin());
    }
    Channel* target = FindChannel(state, channel);
    if (target == nullptr)
        return -1;
    target->sample = sample;
    target->voice = std::make_unique<Platform::MixerVoice>(sample->data);
    target->voice->SetFrequency(static_cast<std::uint32_t>(sample->frequency));
    target->voice->SetLoopRange(sample->loopStart, sample->loopEnd);
    target->volume = sample->volume;
    target->pan = sample->pan;
    ApplyGains(*target);
    target->voice->Play((sample->mode & (FSOUND_LOOP_NORMAL | FSOUND_LOOP_BIDI)) != 0);
    return channel;
}

signed char FSOUND_StopSound(int channel)
{
    State& state = TheState();
    std::lock_guard lock(state.lock);
    if (channel == FSOUND_ALL) {
        for (Channel& each : state.channels)
            StopChannel(each);
        return 1;
    }
    Channel* target = FindChannel(state, channel);
    if (target == nullptr)
        return 0;
    StopChannel(*target);
    return 1;
}

signed char FSOUND_SetVolume(int channel, int volume)
{
    return WithPlayingChannel(channel, [volume](Channel& target) {
        target.volume = std::clamp(volume, 0, 255);
        ApplyGains(target);
    });
}

signed char FSOUND_SetPaused(int channel, signed char paused)
{
    return WithPlayingChannel(channel, [paused](Channel& target) { target.voice->SetPaused(paused != 0); });
}

signed char FSOUND_SetLoopMode(int channel, unsigned int loopMode)
{
    return WithPlayingChannel(channel, [loopMode](Channel& target) {
        target.voice->SetLooping((loopMode & (FSOUND_LOOP_NORMAL | FSOUND_LOOP_BIDI)) != 0);
    });
}

signed char FSOUND_IsPlaying(int channel)
{
    State& state = TheState();
    std::lock_guard lock(state.lock);
    Channel* target = FindChannel(state, channel);
    return target != nullptr && target->voice && target->voice->IsPlaying() ? 1 : 0;
}

// Streams are not used: samples hold whole sounds.
FSOUND_STREAM* FSOUND_Stream_OpenFile(const char*, unsigned int, int)
{
    return nullptr;
}

signed char FSOUND_Stream_Close(FSOUND_STREAM*)
{
    return 0;
}

int FSOUND_Stream_Play(int, FSOUND_STREAM*)
{
    return -1;
}
