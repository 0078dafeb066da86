#pragma once

#include "framework/sound/MusicInterface.h"

#include "platform/modules/FMod.h"

#include <map>

namespace Kova {

class FMOD_INSTANCE;

// One song of the FMOD music interface: a module, or a sample that plays on
// the FMOD channel numbered like the song.
struct FModMusicInfo : SongVolume {
    FSOUND_SAMPLE* sample = nullptr;
    FMUSIC_MODULE* module = nullptr;
    // A sample song repeats its loop.
    bool loop = false;
};

// Music through fmod.dll, which the sound manager (created first, with the
// same FMOD setting) has initialised. Modules come from real files only.
// Songs are freed by FMOD when the sound manager closes it.
class FModMusicInterface : public MusicInterface {
public:
    FModMusicInterface();
    ~FModMusicInterface() override;
    FModMusicInterface(const FModMusicInterface&) = delete;
    FModMusicInterface& operator=(const FModMusicInterface&) = delete;

    bool LoadMusic(int songId, const std::string& fileName) override;
    void PlayMusic(int songId, int offset, bool noLoop) override;
    void StopMusic(int songId) override;
    void PauseMusic(int songId) override;
    void ResumeMusic(int songId) override;
    void StopAllMusic() override;
    void FadeIn(int songId, int offset, double speed, bool noLoop) override;
    void FadeOut(int songId, bool stopWhenSilent, double speed) override;
    void FadeOutAll(bool stopWhenSilent, double speed) override;
    void SetSongVolume(int songId, double volume) override;
    bool IsPlaying(int songId) const override;
    void SetVolume(double volume) override;
    void Update() override;

    // An intro followed by a part that repeats, joined into one sample; both
    // files must have the same rate and format.
    virtual bool LoadLoopedSample(int songId, const std::string& introFileName, const std::string& loopFileName,
                                  bool loop);
    virtual bool LoadSample(int songId, const std::string& fileName, bool loop);

    std::map<int, FModMusicInfo> songs;
    double masterVolume = 1.0;
    // What a volume of 1 at a master volume of 1 passes to FMOD.
    int moduleVolumeScale = 100;
    int sampleVolumeScale = 100;

private:
    FModMusicInfo* Find(int songId);
    void ApplyVolume(int songId, const FModMusicInfo& song) const;
    void StartSample(int songId, const FModMusicInfo& song) const;
    bool AddSample(int songId, FSOUND_SAMPLE* sample, bool loop);

    FMOD_INSTANCE* mFMod;
};

} // namespace Kova
