// The module-song half of the sound library module: tracker modules rendered
// by libopenmpt on channels of the process's software mixer.

#include "platform/modules/FModMusic.h"

#include "platform/modules/FMod.h"
#include "platform/modules/MemoryFile.h"
#include "platform/modules/ModuleSource.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>

struct FMUSIC_MODULE {
    std::unique_ptr<Music::MusicChannel> channel;
    Music::ModuleSource* module = nullptr;
};

namespace {

// Module files larger than this are refused.
constexpr std::size_t MaxSongBytes = 0x4000000;
// FMUSIC_SetMasterVolume's full volume.
constexpr int FullVolume = 256;

struct Songs {
    std::mutex lock;
    std::set<FMUSIC_MODULE*> all;

    // The channels leave the mixer when the module is unloaded.
    ~Songs()
    {
        for (FMUSIC_MODULE* song : all)
            delete song;
    }
};

Songs& TheSongs()
{
    static Songs songs;
    return songs;
}

// Runs `use` on a song that exists, under the songs' lock; 0 otherwise.
template <class Use>
signed char WithSong(FMUSIC_MODULE* song, Use use)
{
    Songs& songs = TheSongs();
    std::lock_guard lock(songs.lock);
    if (song == nullptr || songs.all.count(song) == 0)
        return 0;
    return use(*song) ? 1 : 0;
}

} // namespace

namespace FMod {

void FreeAllSongs()
{
    Songs& songs = TheSongs();
    std::lock_guard lock(songs.lock);
    for (FMUSIC_MODULE* song : songs.all)
        delete song;
    songs.all.clear();
}

} // namespace FMod

FMUSIC_MODULE* FMUSIC_LoadSong(const char* name)
{
    if (name == nullptr)
        return nullptr;
    std::vector<std::uint8_t> bytes;
    if (!Platform::ReadWholeFile(name, MaxSongBytes, bytes))
        return nullptr;
    std::unique_ptr<Music::ModuleSource> module = Music::ModuleSource::Load(bytes.data(), bytes.size());
    if (!module)
        return nullptr;
    auto song = std::make_unique<FMUSIC_MODULE>();
    song->module = module.get();
    song->channel = std::make_unique<Music::MusicChannel>(std::move(module));
    // Songs loop until told otherwise.
    song->channel->SetLooping(true);
    Songs& songs = TheSongs();
    std::lock_guard lock(songs.lock);
    return *songs.all.insert(song.release()).first;
}

signed char FMUSIC_PlaySong(FMUSIC_MODULE* module)
{
    return WithSong(module, [](FMUSIC_MODULE& song) {
        song.channel->Play(false);
        return true;
    });
}

signed char FMUSIC_StopSong(FMUSIC_MODULE* module)
{
    return WithSong(module, [](FMUSIC_MODULE& song) {
        song.channel->Stop();
        return true;
    });
}

signed char FMUSIC_SetLooping(FMUSIC_MODULE* module, signed char looping)
{
    return WithSong(module, [looping](FMUSIC_MODULE& song) {
        song.channel->SetLooping((looping & (FSOUND_LOOP_NORMAL | FSOUND_LOOP_BIDI)) != 0);
        return true;
    });
}

signed char FMUSIC_SetOrder(FMUSIC_MODULE* module, int order)
{
    return WithSong(module, [order](FMUSIC_MODULE& song) {
        Music::ModuleSource& source = *song.module;
        return song.channel->Reposition([&](Music::PcmSource&) { return source.SetOrder(order); });
    });
}

signed char FMUSIC_SetPaused(FMUSIC_MODULE* module, signed char paused)
{
    return WithSong(module, [paused](FMUSIC_MODULE& song) {
        if (paused)
            song.channel->Pause();
        else
            song.channel->Resume();
        return true;
    });
}

signed char FMUSIC_SetMasterVolume(FMUSIC_MODULE* module, int volume)
{
    return WithSong(module, [volume](FMUSIC_MODULE& song) {
        const float gain = static_cast<float>(std::clamp(volume, 0, FullVolume)) / FullVolume;
        song.channel->SetGains(gain, gain);
        return true;
    });
}

signed char FMUSIC_IsPlaying(FMUSIC_MODULE* module)
{
    return WithSong(module, [](FMUSIC_MODULE& song) {
        return song.channel->GetState() != Music::MusicChannel::State::Stopped;
    });
}
