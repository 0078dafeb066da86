// The music library module "bass": modules through libopenmpt and streams
// through Tremor and mpg123, each on a channel of the process's software
// mixer. Samples, effects, synchronisers and slides are not offered: those
// calls fail with BASS_ERROR_NOT_AVAILABLE.

#include "platform/modules/Bass.h"

#include "platform/modules/MemoryFile.h"
#include "platform/modules/ModuleSource.h"
#include "platform/modules/StreamSource.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace {

// Module files larger than this are refused.
constexpr std::size_t MaxModuleBytes = 0x4000000;
constexpr uint32_t Version = 0x02000000;
constexpr uint32_t Failed = 0xFFFFFFFFu;

struct Channel {
    std::unique_ptr<Music::MusicChannel> channel;
    // The module inside the channel; null for a stream.
    Music::ModuleSource* module = nullptr;
    int volume = 100;
    int pan = 0;
    uint32_t flags = 0;
};

struct State {
    std::mutex lock;
    bool initialised = false;
    // BASS_Stop holds every channel where it is; BASS_Start lets them go on.
    std::atomic<bool> running{false};
    std::map<uint32_t, std::unique_ptr<Channel>> channels;
    uint32_t lastHandle = 0;
    int musicVolume = 100;
    int sampleVolume = 100;
    int streamVolume = 100;
    uint32_t bufferLength = 500;
};

State& TheState()
{
    // Its channels leave the mixer when the module is unloaded.
    static State state;
    return state;
}

thread_local int gError = BASS_OK;

template <class Result>
Result Fail(int error, Result result)
{
    gError = error;
    return result;
}

void ApplyGains(const State& state, Channel& entry)
{
    const int global = entry.module != nullptr ? state.musicVolume : state.streamVolume;
    const float volume = static_cast<float>(entry.volume) / 100.0f * static_cast<float>(global) / 100.0f;
    const float left = entry.pan <= 0 ? 1.0f : static_cast<float>(100 - entry.pan) / 100.0f;
    const float right = entry.pan >= 0 ? 1.0f : static_cast<float>(100 + entry.pan) / 100.0f;
    entry.channel->SetGains(volume * left, volume * right);
}

// Runs `use` on a channel of the kind asked for, under the state's lock;
// `failed` when there is none.
enum class Kind { Any, Module, Stream };

template <class Result, class Use>
Result WithChannel(uint32_t handle, Kind kind, Result failed, Use use)
{
    State& state = TheState();
    std::lock_guard lock(state.lock);
    const auto found = state.channels.find(handle);
    if (found == state.channels.end() || (kind == Kind::Module && found->second->module == nullptr) ||
        (kind == Kind::Stream && found->second->module != nullptr))
        return Fail(BASS_ERROR_HANDLE, failed);
    gError = BASS_OK;
    return use(state, *found->second);
}

uint32_t AddChannel(std::unique_ptr<Music::PcmSource> source, Music::ModuleSource* module, uint32_t flags)
{
    State& state = TheState();
    std::lock_guard lock(state.lock);
    if (!state.initialised)
        return Fail(BASS_ERROR_INIT, 0u);
    auto entry = std::make_unique<Channel>();
    entry->channel = std::make_unique<Music::MusicChannel>(std::move(source));
    entry->module = module;
    entry->flags = flags;
    entry->channel->SetOutputGate(&state.running);
    entry->channel->SetLooping((flags & BASS_FLAG_LOOP) != 0);
    ApplyGains(state, *entry);
    do {
        ++state.lastHandle;
    } while (state.lastHandle == 0 || state.channels.count(state.lastHandle) != 0);
    state.channels.emplace(state.lastHandle, std::move(entry));
    gError = BASS_OK;
    return state.lastHandle;
}

bool Initialised()
{
    State& state = TheState();
    std::lock_guard lock(state.lock);
    return state.initialised;
}

// The bytes a load names: memory and its length, or a file's contents.
bool LoadBytes(int memory, const void* file, uint64_t offset, uint64_t length, std::size_t maxBytes,
               std::vector<std::uint8_t>& bytes)
{
    if (file == nullptr)
        return Fail(BASS_ERROR_ILLEGAL_PARAMETER, false);
    if (memory) {
        if (length == 0 || length > maxBytes)
            return Fail(BASS_ERROR_ILLEGAL_PARAMETER, false);
        const auto* start = static_cast<const std::uint8_t*>(file) + offset;
        bytes.assign(start, start + length);
        return true;
    }
    if (!Platform::ReadWholeFile(static_cast<const char*>(file), maxBytes, bytes))
        return Fail(BASS_ERROR_FILEOPEN, false);
    if (offset >= bytes.size())
        return Fail(BASS_ERROR_FILE_FORMAT, false);
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    if (length != 0 && length < bytes.size())
        bytes.resize(static_cast<std::size_t>(length));
    return true;
}

uint32_t BytesPerFrame(const Channel& entry)
{
    return entry.channel->WithSource([](const Music::PcmSource& source) { return source.Channels() * 2; });
}

// In frames of the source.
uint64_t LengthOf(const Channel& entry)
{
    return entry.channel->WithSource([](const Music::PcmSource& source) { return source.Length(); });
}

int ClampVolume(int volume)
{
    return std::clamp(volume, 0, 100);
}

} // namespace

// ---- Output -------------------------------------------------------------------------

int BASS_Init(int, uint32_t, uint32_t, void*, const void*)
{
    State& state = TheState();
    std::lock_guard lock(state.lock);
    if (state.initialised)
        return Fail(BASS_ERROR_ALREADY, 0);
    Platform::SoundMixer::Instance().AcquireOutput();
    state.initialised = true;
    state.running = true;
    gError = BASS_OK;
    return 1;
}

int BASS_Free(void)
{
    State& state = TheState();
    std::lock_guard lock(state.lock);
    if (!state.initialised)
        return Fail(BASS_ERROR_INIT, 0);
    state.channels.clear();
    state.initialised = false;
    state.running = false;
    Platform::SoundMixer::Instance().ReleaseOutput();
    gError = BASS_OK;
    return 1;
}

int BASS_Stop(void)
{
    if (!Initialised())
        return Fail(BASS_ERROR_INIT, 0);
    TheState().running = false;
    gError = BASS_OK;
    return 1;
}

int BASS_Start(void)
{
    if (!Initialised())
        return Fail(BASS_ERROR_INIT, 0);
    TheState().running = true;
    gError = BASS_OK;
    return 1;
}

int BASS_SetGlobalVolumes(int musicVolume, int sampleVolume, int streamVolume)
{
    State& state = TheState();
    std::lock_guard lock(state.lock);
    // A negative volume keeps the one there is.
    if (musicVolume >= 0)
        state.musicVolume = ClampVolume(musicVolume);
    if (sampleVolume >= 0)
        state.sampleVolume = ClampVolume(sampleVolume);
    if (streamVolume >= 0)
        state.streamVolume = ClampVolume(streamVolume);
    for (auto& [handle, entry] : state.channels)
        ApplyGains(state, *entry);
    gError = BASS_OK;
    return 1;
}

int BASS_SetVolume(uint32_t volume)
{
    if (volume > 100)
        return Fail(BASS_ERROR_ILLEGAL_PARAMETER, 0);
    const auto level = static_cast<std::uint16_t>(volume * 0xFFFFu / 100u);
    Platform::SoundMixer::Instance().SetOutputVolume(level, level);
    gError = BASS_OK;
    return 1;
}

uint32_t BASS_GetVolume(void)
{
    std::uint16_t left = 0;
    std::uint16_t right = 0;
    Platform::SoundMixer::Instance().GetOutputVolume(left, right);
    gError = BASS_OK;
    return (left * 100u + 0x7FFFu) / 0xFFFFu;
}

uint32_t BASS_SetConfig(uint32_t option, uint32_t value)
{
    State& state = TheState();
    std::lock_guard lock(state.lock);
    switch (option) {
    case BASS_OPTION_BUFFER_LENGTH:
        // The mixer keeps its own device buffer; the length is only reported.
        state.bufferLength = value;
        break;
    case BASS_OPTION_STREAM_VOLUME:
        state.streamVolume = ClampVolume(static_cast<int>(std::min<uint32_t>(value, 100)));
        break;
    case BASS_OPTION_MUSIC_VOLUME:
        state.musicVolume = ClampVolume(static_cast<int>(std::min<uint32_t>(value, 100)));
        break;
    default:
        return Fail(BASS_ERROR_ILLEGAL_PARAMETER, 0u);
    }
    for (auto& [handle, entry] : state.channels)
        ApplyGains(state, *entry);
    gError = BASS_OK;
    return 1;
}

uint32_t BASS_GetConfig(uint32_t option)
{
    State& state = TheState();
    std::lock_guard lock(state.lock);
    gError = BASS_OK;
    switch (option) {
    case BASS_OPTION_BUFFER_LENGTH:
        return state.bufferLength;
    case BASS_OPTION_STREAM_VOLUME:
        return static_cast<uint32_t>(state.streamVolume);
    case BASS_OPTION_MUSIC_VOLUME:
        return static_cast<uint32_t>(state.musicVolume);
    default:
        return Fail(BASS_ERROR_ILLEGAL_PARAMETER, Failed);
    }
}

int BASS_GetInfo(BASS_INFO* info)
{
    if (info == nullptr)
        return Fail(BASS_ERROR_ILLEGAL_PARAMETER, 0);
    if (!Initialised())
        return Fail(BASS_ERROR_INIT, 0);
    info->frequency = Platform::SoundMixer::OutputRate;
    info->speakers = Platform::SoundMixer::OutputChannels;
    // The audio device's buffer of 512 frames.
    info->latency = 512 * 1000 / Platform::SoundMixer::OutputRate;
    gError = BASS_OK;
    return 1;
}

uint32_t BASS_GetVersion(void)
{
    return Version;
}

int BASS_ErrorGetCode(void)
{
    return gError;
}

// ---- Channels -----------------------------------------------------------------------

int BASS_ChannelStop(uint32_t channel)
{
    return WithChannel(channel, Kind::Any, 0, [](State&, Channel& entry) {
        entry.channel->Stop();
        return 1;
    });
}

int BASS_ChannelPlay(uint32_t channel, int restart)
{
    return WithChannel(channel, Kind::Any, 0, [restart](State&, Channel& entry) {
        entry.channel->Play(restart != 0);
        return 1;
    });
}

int BASS_ChannelPause(uint32_t channel)
{
    return WithChannel(channel, Kind::Any, 0, [](State&, Channel& entry) {
        if (entry.channel->GetState() != Music::MusicChannel::State::Playing)
            return Fail(BASS_ERROR_NOT_AVAILABLE, 0);
        entry.channel->Pause();
        return 1;
    });
}

uint32_t BASS_ChannelIsActive(uint32_t channel)
{
    return WithChannel(channel, Kind::Any, static_cast<uint32_t>(BASS_CHANNEL_STOPPED), [](State&, Channel& entry) {
        return static_cast<uint32_t>(entry.channel->GetState());
    });
}

int BASS_ChannelSetAttributes(uint32_t channel, int frequency, int volume, int pan)
{
    return WithChannel(channel, Kind::Any, 0, [=](State& state, Channel& entry) {
        // 0 is the channel's own rate; the mixer's range holds the rest.
        if (frequency == 0)
            entry.channel->SetFrequency(0);
        else if (frequency != BASS_KEEP_FREQUENCY)
            entry.channel->SetFrequency(static_cast<unsigned>(std::clamp(frequency, 100, 100000)));
        if (volume >= 0)
            entry.volume = ClampVolume(volume);
        if (pan != BASS_KEEP_PAN)
            entry.pan = std::clamp(pan, -100, 100);
        ApplyGains(state, entry);
        return 1;
    });
}

int BASS_ChannelGetAttributes(uint32_t channel, uint32_t* frequency, uint32_t* volume, int* pan)
{
    return WithChannel(channel, Kind::Any, 0, [=](State&, Channel& entry) {
        if (frequency != nullptr)
            *frequency = entry.channel->Frequency();
        if (volume != nullptr)
            *volume = static_cast<uint32_t>(entry.volume);
        if (pan != nullptr)
            *pan = entry.pan;
        return 1;
    });
}

int BASS_ChannelSetPosition(uint32_t channel, uint64_t position)
{
    return WithChannel(channel, Kind::Any, 0, [position](State&, Channel& entry) {
        const auto low = static_cast<uint32_t>(position);
        if (entry.module != nullptr && (low & BASS_MUSIC_ORDER_POSITION) != 0) {
            const int order = static_cast<int>(low & 0xFFFF);
            const int row = static_cast<int>((low >> 16) & 0x7FFF);
            Music::ModuleSource& module = *entry.module;
            const bool moved =
                entry.channel->Reposition([&](Music::PcmSource&) { return module.SetOrder(order, row); });
            return moved ? 1 : Fail(BASS_ERROR_ILLEGAL_PARAMETER, 0);
        }
        const uint64_t frame = position / BytesPerFrame(entry);
        const uint64_t length = LengthOf(entry);
        if (length != 0 && frame > length)
            return Fail(BASS_ERROR_ILLEGAL_PARAMETER, 0);
        entry.channel->SetPosition(frame);
        return 1;
    });
}

uint64_t BASS_ChannelGetPosition(uint32_t channel)
{
    return WithChannel(channel, Kind::Any, uint64_t{Failed}, [](State&, Channel& entry) {
        return entry.channel->Position() * BytesPerFrame(entry);
    });
}

uint64_t BASS_ChannelGetLength(uint32_t channel)
{
    return WithChannel(channel, Kind::Any, uint64_t{Failed}, [](State&, Channel& entry) {
        return LengthOf(entry) * BytesPerFrame(entry);
    });
}

int BASS_ChannelSetFlags(uint32_t channel, uint32_t flags)
{
    return WithChannel(channel, Kind::Any, 0, [flags](State&, Channel& entry) {
        entry.flags = flags;
        entry.channel->SetLooping((flags & BASS_FLAG_LOOP) != 0);
        return 1;
    });
}

int BASS_ChannelPreBuf(uint32_t channel, uint32_t)
{
    // Whole files are in memory: there is nothing to wait for.
    return WithChannel(channel, Kind::Any, 0, [](State&, Channel&) { return 1; });
}

// ---- Modules and streams ------------------------------------------------------------

HMUSIC BASS_MusicLoad(int memory, const void* file, uint64_t offset, uint32_t length, uint32_t flags, uint32_t)
{
    if (!Initialised())
        return Fail(BASS_ERROR_INIT, 0u);
    std::vector<std::uint8_t> bytes;
    if (!LoadBytes(memory, file, offset, length, MaxModuleBytes, bytes))
        return 0;
    std::unique_ptr<Music::ModuleSource> module = Music::ModuleSource::Load(bytes.data(), bytes.size());
    if (!module)
        return Fail(BASS_ERROR_FILE_FORMAT, 0u);
    Music::ModuleSource* raw = module.get();
    return AddChannel(std::move(module), raw, flags);
}

int BASS_MusicFree(HMUSIC music)
{
    return WithChannel(music, Kind::Module, 0, [music](State& state, Channel&) {
        state.channels.erase(music);
        return 1;
    });
}

uint32_t BASS_MusicGetAttribute(HMUSIC music, uint32_t attribute)
{
    return WithChannel(music, Kind::Module, Failed, [attribute](State&, Channel& entry) {
        if (attribute != BASS_MUSIC_ATTRIBUTE_AMPLIFICATION)
            return Fail(BASS_ERROR_ILLEGAL_PARAMETER, Failed);
        return static_cast<uint32_t>(entry.module->Amplification());
    });
}

uint32_t BASS_MusicSetAttribute(HMUSIC music, uint32_t attribute, uint32_t value)
{
    return WithChannel(music, Kind::Module, Failed, [attribute, value](State&, Channel& entry) {
        if (attribute != BASS_MUSIC_ATTRIBUTE_AMPLIFICATION || value > 100)
            return Fail(BASS_ERROR_ILLEGAL_PARAMETER, Failed);
        Music::ModuleSource& module = *entry.module;
        return entry.channel->WithSource([&](Music::PcmSource&) {
            const auto previous = static_cast<uint32_t>(module.Amplification());
            module.SetAmplification(static_cast<int>(value));
            return previous;
        });
    });
}

uint32_t BASS_MusicGetOrders(HMUSIC music)
{
    return WithChannel(music, Kind::Module, Failed, [](State&, Channel& entry) {
        Music::ModuleSource& module = *entry.module;
        return entry.channel->WithSource(
            [&](const Music::PcmSource&) { return static_cast<uint32_t>(module.Orders()); });
    });
}

uint32_t BASS_MusicGetOrderPosition(HMUSIC music)
{
    return WithChannel(music, Kind::Module, Failed, [](State&, Channel& entry) {
        Music::ModuleSource& module = *entry.module;
        return entry.channel->WithSource([&](const Music::PcmSource&) {
            return (static_cast<uint32_t>(module.Order()) & 0xFFFF) | (static_cast<uint32_t>(module.Row()) << 16);
        });
    });
}

HSTREAM BASS_StreamCreateFile(int memory, const void* file, uint64_t offset, uint64_t length, uint32_t flags)
{
    if (!Initialised())
        return Fail(BASS_ERROR_INIT, 0u);
    std::vector<std::uint8_t> bytes;
    if (!LoadBytes(memory, file, offset, length, Music::MaxStreamFileBytes, bytes))
        return 0;
    std::unique_ptr<Music::PcmSource> stream = Music::OpenStream(std::move(bytes));
    if (!stream)
        return Fail(BASS_ERROR_FILE_FORMAT, 0u);
    return AddChannel(std::move(stream), nullptr, flags);
}

int BASS_StreamFree(HSTREAM stream)
{
    return WithChannel(stream, Kind::Stream, 0, [stream](State& state, Channel&) {
        state.channels.erase(stream);
        return 1;
    });
}

// ---- Not offered ----------------------------------------------------------------------

int BASS_ChannelSlideAttributes(uint32_t, int, int, int, uint32_t)
{
    return Fail(BASS_ERROR_NOT_AVAILABLE, 0);
}

uint32_t BASS_ChannelIsSliding(uint32_t)
{
    // Nothing ever slides.
    gError = BASS_OK;
    return 0;
}

uint32_t BASS_ChannelGetLevel(uint32_t)
{
    return Fail(BASS_ERROR_NOT_AVAILABLE, Failed);
}

HSYNC BASS_ChannelSetSync(uint32_t, uint32_t, uint64_t, BASS_SYNCPROC*, void*)
{
    return Fail(BASS_ERROR_NOT_AVAILABLE, 0u);
}

int BASS_ChannelRemoveSync(uint32_t, HSYNC)
{
    return Fail(BASS_ERROR_NOT_AVAILABLE, 0);
}

uint32_t BASS_ChannelGetData(uint32_t, void*, uint32_t)
{
    return Fail(BASS_ERROR_NOT_AVAILABLE, Failed);
}

int BASS_FXSetParameters(HFX, const void*)
{
    return Fail(BASS_ERROR_NOT_AVAILABLE, 0);
}

int BASS_FXGetParameters(HFX, void*)
{
    return Fail(BASS_ERROR_NOT_AVAILABLE, 0);
}

HFX BASS_ChannelSetFX(uint32_t, uint32_t, int)
{
    return Fail(BASS_ERROR_NOT_AVAILABLE, 0u);
}

int BASS_ChannelRemoveFX(uint32_t, HFX)
{
    return Fail(BASS_ERROR_NOT_AVAILABLE, 0);
}

HSAMPLE BASS_SampleLoad(int, const void*, uint64_t, uint32_t, uint32_t, uint32_t)
{
    return Fail(BASS_ERROR_NOT_AVAILABLE, 0u);
}

int BASS_SampleFree(HSAMPLE)
{
    return Fail(BASS_ERROR_HANDLE, 0);
}

int BASS_SampleSetInfo(HSAMPLE, const BASS_SAMPLE*)
{
    return Fail(BASS_ERROR_HANDLE, 0);
}

int BASS_SampleGetInfo(HSAMPLE, BASS_SAMPLE*)
{
    return Fail(BASS_ERROR_HANDLE, 0);
}

HCHANNEL BASS_SampleGetChannel(HSAMPLE, int)
{
    return Fail(BASS_ERROR_HANDLE, 0u);
}

int BASS_SampleStop(HSAMPLE)
{
    return Fail(BASS_ERROR_HANDLE, 0);
}

HPLUGIN BASS_PluginLoad(const char*, uint32_t)
{
    return Fail(BASS_ERROR_NOT_AVAILABLE, 0u);
}
