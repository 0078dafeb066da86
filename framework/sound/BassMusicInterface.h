#pragma once

#include "framework/sound/MusicInterface.h"

#include "platform/Messages.h"

#include <cstdint>
#include <map>

namespace Kova {

class BASS_INSTANCE;

// One song of the BASS music interface: a module or a stream.
struct BassMusicInfo : SongVolume {
    std::uint32_t module = 0;
    std::uint32_t stream = 0;

    std::uint32_t Channel() const { return module != 0 ? module : stream; }
};

// Music through bass.dll: modules read through the pak layer, and WAV, Ogg
// Vorbis and MP3 streams that the library opens itself (real files only).
// The game reaches into the song table, the load flags and the binding to
// load modules of its own.
class BassMusicInterface : public MusicInterface {
public:
    // The binding's module load flags (4 loops) and the newer interface's addition.
    static constexpr int LoopFlag = 0x4;
    static constexpr int RampFlag = 0x200;
    static constexpr int PositionResetFlag = 0x8000;

    explicit BassMusicInterface(HWND window);
    ~BassMusicInterface() override;
    BassMusicInterface(const BassMusicInterface&) = delete;
    BassMusicInterface& operator=(const BassMusicInterface&) = delete;

    bool LoadMusic(int songId, const std::string& fileName) override;
    void PlayMusic(int songId, int offset, bool noLoop) override;
    void StopMusic(int songId) override;
    void PauseMusic(int songId) override;
    void ResumeMusic(int songId) override;
    void StopAllMusic() override;
    void UnloadMusic(int songId) override;
    void UnloadAllMusic() override;
    void PauseAllMusic() override;
    void ResumeAllMusic() override;
    void FadeIn(int songId, int offset, double speed, bool noLoop) override;
    void FadeOut(int songId, bool stopWhenSilent, double speed) override;
    void FadeOutAll(bool stopWhenSilent, double speed) override;
    void SetSongVolume(int songId, double volume) override;
    void SetSongMaxVolume(int songId, double volume) override;
    bool IsPlaying(int songId) const override;
    void SetVolume(double volume) override;
    void SetSongAmplification(int songId, double amplification) override;
    void Update() override;

    // The order (low 16 bits) and row (high 16 bits) of a module; -1 without a song.
    int GetMusicOrderPosition(int songId) const;

    BASS_INSTANCE& Bass() const { return *mBass; }

    std::map<int, BassMusicInfo> songs;
    // The older interface's global volume at a master volume of 1.
    int globalVolumeScale = 40;
    int moduleLoadFlags = LoopFlag;

private:
    BassMusicInfo* Find(int songId);
    const BassMusicInfo* Find(int songId) const;
    void ApplyVolume(const BassMusicInfo& song) const;
    // Stop, position, flags and play of a module; the position only for a
    // real offset.
    void StartModule(const BassMusicInfo& song, int offset, bool noLoop, int newerFlags) const;
    void StartStream(const BassMusicInfo& song, int offset, bool noLoop) const;
    void Free(const BassMusicInfo& song) const;

    BASS_INSTANCE* mBass;
};

} // namespace Kova
