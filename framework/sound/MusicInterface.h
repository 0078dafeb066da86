#pragma once

#include <string>

namespace Kova {

// The volume of one song and the fade that moves it, once per update, until
// it passes the song's ceiling or silence.
struct SongVolume {
    double volume = 0.0;
    // Added to the volume once per update; 0: no fade.
    double fadeSpeed = 0.0;
    double volumeCeiling = 1.0;
    bool stopWhenSilent = false;

    // One update of a running fade; true when it ended in silence and the
    // song is to stop. A fade that lands on a limit ends one update later.
    bool StepFade();
};

// A player of songs under ids the caller chooses: tracker modules, which play
// by orders and rows, and, depending on the library behind it, streams or
// decoded samples. Every song has its own volume under a ceiling, which fades
// move once per update; a master music volume scales them all. This base
// plays nothing: it is the music of a program without sound.
//
// Volumes are 0 to 1. A fade speed is the volume step of one update. A start
// offset is an order of a module or a byte position of a stream; -1
// (CurrentPosition) goes on from where the song is. Operations on an id
// without a song do nothing.
class MusicInterface {
public:
    static constexpr int CurrentPosition = -1;

    virtual ~MusicInterface() = default;

    virtual bool LoadMusic(int songId, const std::string& fileName);
    virtual void PlayMusic(int songId, int offset, bool noLoop);
    virtual void StopMusic(int songId);
    virtual void PauseMusic(int songId);
    virtual void ResumeMusic(int songId);
    virtual void StopAllMusic();
    virtual void UnloadMusic(int songId);
    virtual void UnloadAllMusic();
    virtual void PauseAllMusic();
    virtual void ResumeAllMusic();
    // From the song's volume up to its ceiling (from silence after a load or a stop).
    virtual void FadeIn(int songId, int offset, double speed, bool noLoop);
    virtual void FadeOut(int songId, bool stopWhenSilent, double speed);
    virtual void FadeOutAll(bool stopWhenSilent, double speed);
    virtual void SetSongVolume(int songId, double volume);
    virtual void SetSongMaxVolume(int songId, double volume);
    virtual bool IsPlaying(int songId) const;
    virtual void SetVolume(double volume);
    virtual void SetSongAmplification(int songId, double amplification);
    // Once per update: moves the fades.
    virtual void Update();
};

} // namespace Kova
