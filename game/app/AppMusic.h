#pragma once
// The game's music as the application plays it: the song player and the
// selection over the framework's music interface, made once that interface
// exists (Start), and the fever volume the settings give before then. It
// answers the board's music role itself.

#include "game/app/MusicSelection.h"
#include "game/match/BoardHost.h"

#include <functional>
#include <memory>

namespace Kova {

class MusicInterface;
class SongPlayer;

class AppMusic final : public BoardMusicHost {
public:
    AppMusic();
    AppMusic(const AppMusic&) = delete;
    AppMusic& operator=(const AppMusic&) = delete;
    ~AppMusic();

    // The player and the selection over the interface, the menu tracks registered.
    void Start(MusicInterface& music, MusicSelection::Volumes volumes);
    // Both go; the interface may go after.
    void Stop();
    // Null before Start.
    MusicSelection* GetSelection() const { return mSelection.get(); }

    // The song of a code: 0 the fever song, 1000 to 5000 the menu tracks, from
    // 1 up a level song's section.
    void PlaySong(bool loop, int code, int start);
    void PlayMenuMusic(bool on);
    void QueueSongSection(int section);
    // Once a frame: a queued section starts when its block of rows comes.
    void UpdateSongProgress();
    double GetFeverVolume() const;
    void SetFeverVolume(double volume);
    // The level songs' preloading (run by the loading screen's thread).
    void PreloadLevelSongs(const std::function<bool()>& stopRequested);
    bool IsPreloadPending() const;

    // ---- BoardMusicHost
    int GetLevelSongCount() const override;
    int GetCurrentSongCode() const override;
    void PlaySong(int code, bool loop) override { PlaySong(loop, code, 0); }
    void SetSongPitch(int semitones) override;
    void StopMusicTrack(int track) override;
    void SetSongSection(int section) override { QueueSongSection(section); }
    void StopAllMusic() override;

private:
    MusicInterface* mInterface = nullptr;
    std::unique_ptr<SongPlayer> mPlayer;
    std::unique_ptr<MusicSelection> mSelection;
    double mFeverVolume = MusicSelection::DefaultFeverVolume;
};

} // namespace Kova
