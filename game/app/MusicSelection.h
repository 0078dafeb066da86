#pragma once
// The game's music by song code: the fever song (0), the menu, credits,
// opening, ambient and progress tracks (1000 to 5000), and from 1 up the six
// sections of each level song, which the rules move through as the orange
// pegs go; a queued section starts at the next block of 16 rows. The level
// songs come as whole files from the music folder, read into memory by the
// preloading thread and loaded one file at a time.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Kova {

class SongPlayer;

class MusicSelection {
public:
    static constexpr int FeverCode = 0;
    static constexpr int MenuCode = 1000;
    static constexpr int CreditsCode = 2000;
    static constexpr int OpeningCode = 3000;
    static constexpr int AmbientCode = 4000;
    static constexpr int ProgressCode = 5000;
    static constexpr int MenuTrackCount = 6;
    static constexpr int FirstLevelSongTrack = 6;
    static constexpr int SectionsPerSong = 6;
    static constexpr int LevelSongCount = 10;
    static constexpr int RowsPerSectionStep = 16;
    static constexpr double DefaultFeverVolume = 0.85;

    // The menu tracks by track number, in the order they are registered.
    struct MenuTrack {
        int track;
        const char* path;
    };
    static const std::vector<MenuTrack>& MenuTracks();
    // A file of the music folder that is a level song: not a menu track, an
    // extension (after the first '.') of a music format.
    static bool IsLevelSongFile(const std::string& name);

    // What the selection needs of the application's volumes.
    struct Volumes {
        std::function<double()> musicVolume;
        std::function<bool()> muted;
    };

    MusicSelection(SongPlayer& player, Volumes volumes);
    MusicSelection(const MusicSelection&) = delete;
    MusicSelection& operator=(const MusicSelection&) = delete;
    ~MusicSelection();

    // Loads the six menu tracks and sets the preload-pending flag.
    void RegisterMenuTracks();
    void RegisterMusicTrack(const std::string& path, int track);

    void PlaySong(bool loop, int code, int start);
    // On: the menu track fades in; off: the fever, opening and ambient tracks fade out.
    void PlayMenuMusic(bool on);
    // Section 2-6 of the current level song, from the next block of 16 rows.
    void QueueSongSection(int section);
    // Once a frame: starts a queued section when the row crosses into another block.
    void UpdateSongProgress();
    // The row of a track (-1: the current level song's); -1 without one.
    int GetSongRowPosition(int track) const;
    // The current song's channel at its base frequency shifted by semitones.
    void SetSongPitch(int semitones);
    void StopOtherSongs(int keepTrack);
    void UnloadPegSongs();

    int GetCurrentCode() const { return mCurrentCode; }
    bool IsSectionChangePending() const { return mSectionChangePending; }

    double GetFeverVolume() const { return mFeverVolume; }
    // Stored; applied while the fever song plays.
    void SetFeverVolume(double volume);
    // The music's master volume becomes the fever volume (0 while muted).
    void ApplyFeverVolume();
    // The framework's music volume applied to the music's master volume.
    void ApplyMusicVolume();

    // ---- The level songs' preloading ---------------------------------------
    bool IsPreloadPending() const { return mPreloadPending.load(std::memory_order_acquire); }
    // The preloading thread's first step: the flag cleared, ten level songs.
    void StartMusicPreload();
    // The preloading thread's body: every level song of the music folder, in
    // the listing's order, read and appended; a stop request is seen before each file and between
    // two pieces of one.
    void PreloadLevelSongs(const std::function<bool()>& stopRequested);
    // Appended under the preload lock; its index is the level-song file number.
    void AddPreloadedSong(std::vector<std::uint8_t> bytes);
    int GetPreloadedCount() const;
    // The number of level songs the board shuffles (0 before preloading starts).
    int GetLevelSongCount() const { return mLevelSongCount.load(std::memory_order_acquire); }

private:
    struct SongChannel {
        std::uint32_t channel = 0;
        int frequency = 0;
    };

    void SetCurrentCode(int code);
    void RecordSongChannel(int track);
    bool LoadPegSong(int file, int track);
    void FadeOutMenuTracks();

    SongPlayer& mPlayer;
    Volumes mVolumes;
    int mCurrentCode = -1;
    std::map<int, SongChannel> mChannels;
    bool mSectionChangePending = false;
    int mRememberedRow = -1;
    double mFeverVolume = DefaultFeverVolume;

    mutable std::mutex mPreloadLock;
    std::vector<std::vector<std::uint8_t>> mPreloaded;
    std::atomic<int> mLevelSongCount{0};
    std::atomic<bool> mPreloadPending{false};
};

} // namespace Kova
