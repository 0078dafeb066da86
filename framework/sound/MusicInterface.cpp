#include "framework/sound/MusicInterface.h"

namespace Kova {

bool SongVolume::StepFade()
{
    volume += fadeSpeed;
    if (volume > volumeCeiling) {
        volume = volumeCeiling;
        fadeSpeed = 0.0;
    } else if (volume < 0.0) {
        volume = 0.0;
        fadeSpeed = 0.0;
        return stopWhenSilent;
    }
    return false;
}

bool MusicInterface::LoadMusic(int, const std::string&)
{
    return false;
}

void MusicInterface::PlayMusic(int, int, bool) {}
void MusicInterface::StopMusic(int) {}
void MusicInterface::PauseMusic(int) {}
void MusicInterface::ResumeMusic(int) {}
void MusicInterface::StopAllMusic() {}
void MusicInterface::UnloadMusic(int) {}
void MusicInterface::UnloadAllMusic() {}
void MusicInterface::PauseAllMusic() {}
void MusicInterface::ResumeAllMusic() {}
void MusicInterface::FadeIn(int, int, double, bool) {}
void MusicInterface::FadeOut(int, bool, double) {}
void MusicInterface::FadeOutAll(bool, double) {}
void MusicInterface::SetSongVolume(int, double) {}
void MusicInterface::SetSongMaxVolume(int, double) {}

bool MusicInterface::IsPlaying(int) const
{
    return false;
}

void MusicInterface::SetVolume(double) {}
void MusicInterface::SetSongAmplification(int, double) {}
void MusicInterface::Update() {}

} // namespace Kova
