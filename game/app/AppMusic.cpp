#include "game/app/AppMusic.h"

#include "framework/sound/MusicInterface.h"
#include "game/app/BassSongPlayer.h"

#include <utility>

namespace Kova {

AppMusic::AppMusic() = default;

AppMusic::~AppMusic()
{
    Stop();
}

void AppMusic::Start(MusicInterface& music, MusicSelection::Volumes volumes)
{
    mInterface = &music;
    mPlayer = std::make_unique<BassSongPlayer>(music);
    mSelection = std::make_unique<MusicSelection>(*mPlayer, std::move(volumes));
    mSelection->SetFeverVolume(mFeverVolume);
    mSelection->RegisterMenuTracks();
}

void AppMusic::Stop()
{
    mSelection.reset();
    mPlayer.reset();
    mInterface = nullptr;
}

void AppMusic::PlaySong(bool loop, int code, int start)
{
    if (mSelection)
        mSelection->PlaySong(loop, code, start);
}

void AppMusic::PlayMenuMusic(bool on)
{
    if (mSelection)
        mSelection->PlayMenuMusic(on);
}

void AppMusic::QueueSongSection(int section)
{
    if (mSelection)
        mSelection->QueueSongSection(section);
}

void AppMusic::UpdateSongProgress()
{
    if (mSelection)
        mSelection->UpdateSongProgress();
}

double AppMusic::GetFeverVolume() const
{
    return mSelection ? mSelection->GetFeverVolume() : mFeverVolume;
}

void AppMusic::SetFeverVolume(double volume)
{
    mFeverVolume = volume;
    if (mSelection)
        mSelection->SetFeverVolume(volume);
}

void AppMusic::PreloadLevelSongs(const std::function<bool()>& stopRequested)
{
    if (mSelection)
        mSelection->PreloadLevelSongs(stopRequested);
}

bool AppMusic::IsPreloadPending() const
{
    return mSelection && mSelection->IsPreloadPending();
}

int AppMusic::GetLevelSongCount() const
{
    return mSelection ? mSelection->GetLevelSongCount() : 0;
}

int AppMusic::GetCurrentSongCode() const
{
    return mSelection ? mSelection->GetCurrentCode() : -1;
}

void AppMusic::SetSongPitch(int semitones)
{
    if (mSelection)
        mSelection->SetSongPitch(semitones);
}

void AppMusic::StopMusicTrack(int track)
{
    if (mInterface != nullptr)
        mInterface->StopMusic(track);
}

void AppMusic::StopAllMusic()
{
    if (mInterface != nullptr)
        mInterface->StopAllMusic();
}

} // namespace Kova
