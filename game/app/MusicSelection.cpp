#include "game/app/MusicSelection.h"

#include "framework/core/Debug.h"
#include "framework/core/TextUtils.h"
#include "framework/resources/PakFile.h"
#include "framework/sound/MusicInterface.h"
#include "framework/sound/SoundFileReaders.h"
#include "game/app/SongPlayer.h"
#include "game/content/CurrentSong.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace Kova {

namespace {

// The speed every menu fade uses: a single-precision 0.01, as the fades were tuned with.
constexpr double MenuFadeSpeed = static_cast<double>(0.01f);
constexpr double ProgressFadeSpeed = static_cast<double>(0.001f);
constexpr double SemitoneFactor = 1.0594630943592953;
constexpr int LowestFrequency = 100;
constexpr int HighestFrequency = 100000;
// Larger level-song files are not read.
constexpr std::size_t MaxSongBytes = 0x4000000;

int FileOfCode(int code)
{
    return (code - 1) / MusicSelection::SectionsPerSong;
}

// Level songs are read in pieces, so that a quit request waits for one piece, not a whole file.
constexpr std::size_t SongReadPiece = 0x10000;

struct SongFileCloser {
    void operator()(PakFileHandle* file) const { PakFileClose(file); }
};

// The whole file, or false: a file whose size cannot be measured, that is
// empty or too large, or whose read comes up short is passed by before or
// instead of being kept; a stop request between two pieces ends it too.
bool ReadLevelSongFile(const std::string& name, const std::function<bool()>& stopRequested,
                       std::vector<std::uint8_t>& bytes)
{
    const std::unique_ptr<PakFileHandle, SongFileCloser> file(PakFileOpen(name, "rb"));
    if (!file || PakFileSeek(file.get(), 0, SEEK_END) != 0)
        return false;
    const long size = PakFileTell(file.get());
    if (size <= 0 || static_cast<unsigned long>(size) > MaxSongBytes || PakFileSeek(file.get(), 0, SEEK_SET) != 0)
        return false;
    bytes.resize(static_cast<std::size_t>(size));
    for (std::size_t done = 0; done < bytes.size();) {
        if (stopRequested())
            return false;
        const std::size_t piece = std::min(SongReadPiece, bytes.size() - done);
        if (PakFileRead(bytes.data() + done, 1, piece, file.get()) != piece)
            return false;
        done += piece;
    }
    return true;
}

} // namespace

const std::vector<MusicSelection::MenuTrack>& MusicSelection::MenuTracks()
{
    static const std::vector<MenuTrack> tracks = {
        {0, "music\\finale.ogg"},   {1, "music\\opening.ogg"}, {2, "music\\Menu_Amb_2.ogg"},
        {4, "music\\progress.ogg"}, {3, "music\\menu.ogg"},    {5, "music\\credits.ogg"},
    };
    return tracks;
}

bool MusicSelection::IsLevelSongFile(const std::string& name)
{
    // Every menu track sits in the same folder: none of them is a level song.
    for (const MenuTrack& menu : MenuTracks()) {
        const std::string path = menu.path;
        if (StringToLower(path.substr(path.find('\\') + 1)) == StringToLower(name))
            return false;
    }
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos)
        return false;
    const std::string extension = StringToLower(name.substr(dot + 1));
    return extension == "ogg" || extension == "mp3" || extension == "it" || extension == "xm" || extension == "mo3";
}

MusicSelection::MusicSelection(SongPlayer& player, Volumes volumes) : mPlayer(player), mVolumes(std::move(volumes)) {}

MusicSelection::~MusicSelection()
{
    // The sound queue's duck must not reach a song of a selection that is gone.
    SetCurrentSongCode(-1);
}

void MusicSelection::SetCurrentCode(int code)
{
    mCurrentCode = code;
    SetCurrentSongCode(code);
}

void MusicSelection::RegisterMenuTracks()
{
    for (const MenuTrack& menu : MenuTracks())
        RegisterMusicTrack(menu.path, menu.track);
    mPreloadPending.store(true, std::memory_order_release);
}

void MusicSelection::RegisterMusicTrack(const std::string& path, int track)
{
    mPlayer.Music().LoadMusic(track, path);
    RecordSongChannel(track);
}

void MusicSelection::RecordSongChannel(int track)
{
    SongChannel entry;
    if (mPlayer.GetChannel(track, entry.channel, entry.frequency))
        mChannels[track] = entry;
}

bool MusicSelection::LoadPegSong(int file, int track)
{
    bool loaded = false;
    {
        std::lock_guard lock(mPreloadLock);
        if (file >= 0 && file < static_cast<int>(mPreloaded.size()))
            loaded = mPlayer.LoadModule(track, mPreloaded[static_cast<std::size_t>(file)]);
    }
    if (loaded)
        RecordSongChannel(track);
    return loaded;
}

void MusicSelection::FadeOutMenuTracks()
{
    MusicInterface& music = mPlayer.Music();
    for (int track = 0; track <= 2; ++track)
        music.FadeOut(track, false, MenuFadeSpeed);
}

void MusicSelection::PlaySong(bool loop, int code, int start)
{
    MusicInterface& music = mPlayer.Music();
    const bool changed = code != mCurrentCode;
    FadeOutMenuTracks();

    if (code <= FeverCode) {
        SetCurrentCode(code);
        music.StopAllMusic();
        music.SetSongVolume(code, 1.0);
        music.PlayMusic(code, 0, !loop);
        SetCurrentCode(FeverCode);
    } else if (code % 1000 == 0 && code <= ProgressCode) {
        const int track = SongTrackOfCode(code);
        SetCurrentCode(code);
        StopOtherSongs(track);
        switch (code) {
        case MenuCode:
            music.SetSongMaxVolume(track, 0.75);
            music.FadeIn(track, start, MenuFadeSpeed, !loop);
            break;
        case ProgressCode:
            music.SetSongMaxVolume(track, 0.3);
            music.FadeIn(track, start, ProgressFadeSpeed, !loop);
            break;
        default:
            music.SetSongMaxVolume(track, code == AmbientCode ? 0.6 : 1.0);
            music.PlayMusic(track, start, !loop);
            break;
        }
    } else {
        const int file = FileOfCode(code);
        const int track = FirstLevelSongTrack + file;
        if (FileOfCode(mCurrentCode) != file)
            UnloadPegSongs();
        SetCurrentCode(code);
        StopOtherSongs(track);
        // The file is not read yet: the previous music stays stopped.
        if (GetPreloadedCount() < file + 1)
            return;
        if (!mPlayer.HasTrack(track)) {
            UnloadPegSongs();
            DebugPrint("Song: %d\n", code);
            LoadPegSong(file, track);
        }
        music.PlayMusic(track, (code - 1) - SectionsPerSong * file, false);
    }

    if (!changed)
        return;
    if (mCurrentCode != FeverCode)
        ApplyMusicVolume();
    else
        ApplyFeverVolume();
}

void MusicSelection::PlayMenuMusic(bool on)
{
    if (on)
        PlaySong(true, MenuCode, 0);
    else
        FadeOutMenuTracks();
}

void MusicSelection::QueueSongSection(int section)
{
    if (section > SectionsPerSong)
        return;
    SetCurrentCode(SectionsPerSong * FileOfCode(mCurrentCode) + section - 1);
    const int row = GetSongRowPosition(-1);
    if (row != -1) {
        mRememberedRow = row;
        mSectionChangePending = true;
    }
}

void MusicSelection::UpdateSongProgress()
{
    if (!mSectionChangePending || mCurrentCode == FeverCode || mCurrentCode % 1000 == 0)
        return;
    const int row = GetSongRowPosition(-1);
    if (row / RowsPerSectionStep == mRememberedRow / RowsPerSectionStep)
        return;
    PlaySong(true, mCurrentCode + 1, 0);
    mSectionChangePending = false;
    mRememberedRow = -1;
}

int MusicSelection::GetSongRowPosition(int track) const
{
    if (!mPlayer.HasModulePlayer())
        return -1;
    if (track == -1)
        track = FileOfCode(mCurrentCode) + FirstLevelSongTrack;
    const int position = mPlayer.GetOrderPosition(track);
    if (position == -1)
        return -1;
    return static_cast<int>(static_cast<std::uint32_t>(position) >> 16);
}

void MusicSelection::SetSongPitch(int semitones)
{
    if (!mPlayer.HasModulePlayer())
        return;
    const auto found = mChannels.find(SongTrackOfCode(mCurrentCode));
    if (found == mChannels.end())
        return;
    const double frequency = found->second.frequency * std::pow(SemitoneFactor, semitones);
    const int clamped = static_cast<int>(std::clamp(frequency, static_cast<double>(LowestFrequency),
                                                    static_cast<double>(HighestFrequency)));
    mPlayer.SetChannelFrequency(found->second.channel, clamped);
}

void MusicSelection::StopOtherSongs(int keepTrack)
{
    for (const int track : mPlayer.GetTracks())
        if (track != keepTrack)
            mPlayer.Silence(track);
}

void MusicSelection::UnloadPegSongs()
{
    StopOtherSongs(-1);
    for (const int track : mPlayer.GetTracks())
        if (track >= FirstLevelSongTrack) {
            mPlayer.Free(track);
            mChannels.erase(track);
        }
}

void MusicSelection::SetFeverVolume(double volume)
{
    mFeverVolume = volume;
    if (mCurrentCode == FeverCode)
        ApplyFeverVolume();
}

void MusicSelection::ApplyFeverVolume()
{
    mPlayer.Music().SetVolume(mVolumes.muted() ? 0.0 : mFeverVolume);
}

void MusicSelection::ApplyMusicVolume()
{
    mPlayer.Music().SetVolume(mVolumes.muted() ? 0.0 : mVolumes.musicVolume());
}

void MusicSelection::StartMusicPreload()
{
    mLevelSongCount.store(LevelSongCount, std::memory_order_release);
    mPreloadPending.store(false, std::memory_order_release);
}

void MusicSelection::PreloadLevelSongs(const std::function<bool()>& stopRequested)
{
    StartMusicPreload();
    WIN32_FIND_DATAA found;
    // The listing sees the loose files of the folder only, not songs inside a pak archive.
    HANDLE find = FindFirstFileA("music\\*.*", &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (stopRequested())
                break;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !IsLevelSongFile(found.cFileName))
                continue;
            std::vector<std::uint8_t> bytes;
            // A file that does not read is passed by.
            if (ReadLevelSongFile(std::string("music\\") + found.cFileName, stopRequested, bytes))
                AddPreloadedSong(std::move(bytes));
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }
    DebugPrint("Done with level music loading\r\n");
}

void MusicSelection::AddPreloadedSong(std::vector<std::uint8_t> bytes)
{
    std::lock_guard lock(mPreloadLock);
    mPreloaded.push_back(std::move(bytes));
}

int MusicSelection::GetPreloadedCount() const
{
    std::lock_guard lock(mPreloadLock);
    return static_cast<int>(mPreloaded.size());
}

} // namespace Kova
