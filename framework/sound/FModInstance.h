#pragma once
// The sound library "fmod.dll", loaded at run time and bound once for the
// whole process. The sound manager and the FMOD music interface share the
// binding by reference count; neither loads the library itself.

#include "platform/Library.h"
#include "platform/modules/FMod.h"

namespace Kova {

class FMOD_INSTANCE {
public:
    // Loads the library and binds every entry point. A missing library or
    // entry point shows a message box and ends the program.
    FMOD_INSTANCE();
    virtual ~FMOD_INSTANCE();
    FMOD_INSTANCE(const FMOD_INSTANCE&) = delete;
    FMOD_INSTANCE& operator=(const FMOD_INSTANCE&) = delete;

    HMODULE module = nullptr;
    decltype(&::FSOUND_SetBufferSize) FSOUND_SetBufferSize = nullptr;
    decltype(&::FSOUND_SetHWND) FSOUND_SetHWND = nullptr;
    decltype(&::FSOUND_Init) FSOUND_Init = nullptr;
    decltype(&::FSOUND_Close) FSOUND_Close = nullptr;
    decltype(&::FSOUND_Sample_Load) FSOUND_Sample_Load = nullptr;
    decltype(&::FSOUND_Sample_Alloc) FSOUND_Sample_Alloc = nullptr;
    decltype(&::FSOUND_Sample_Free) FSOUND_Sample_Free = nullptr;
    decltype(&::FSOUND_Sample_Lock) FSOUND_Sample_Lock = nullptr;
    decltype(&::FSOUND_Sample_Unlock) FSOUND_Sample_Unlock = nullptr;
    decltype(&::FSOUND_Sample_SetLoopPoints) FSOUND_Sample_SetLoopPoints = nullptr;
    decltype(&::FSOUND_Sample_GetLength) FSOUND_Sample_GetLength = nullptr;
    decltype(&::FSOUND_Sample_GetDefaults) FSOUND_Sample_GetDefaults = nullptr;
    decltype(&::FSOUND_Sample_GetMode) FSOUND_Sample_GetMode = nullptr;
    decltype(&::FSOUND_PlaySound) FSOUND_PlaySound = nullptr;
    decltype(&::FSOUND_StopSound) FSOUND_StopSound = nullptr;
    decltype(&::FSOUND_SetVolume) FSOUND_SetVolume = nullptr;
    decltype(&::FSOUND_SetPaused) FSOUND_SetPaused = nullptr;
    decltype(&::FSOUND_SetLoopMode) FSOUND_SetLoopMode = nullptr;
    decltype(&::FSOUND_IsPlaying) FSOUND_IsPlaying = nullptr;
    decltype(&::FSOUND_Stream_OpenFile) FSOUND_Stream_OpenFile = nullptr;
    decltype(&::FSOUND_Stream_Close) FSOUND_Stream_Close = nullptr;
    decltype(&::FSOUND_Stream_Play) FSOUND_Stream_Play = nullptr;
    decltype(&::FMUSIC_LoadSong) FMUSIC_LoadSong = nullptr;
    decltype(&::FMUSIC_PlaySong) FMUSIC_PlaySong = nullptr;
    decltype(&::FMUSIC_StopSong) FMUSIC_StopSong = nullptr;
    decltype(&::FMUSIC_SetLooping) FMUSIC_SetLooping = nullptr;
    decltype(&::FMUSIC_SetOrder) FMUSIC_SetOrder = nullptr;
    decltype(&::FMUSIC_SetPaused) FMUSIC_SetPaused = nullptr;
    decltype(&::FMUSIC_SetMasterVolume) FMUSIC_SetMasterVolume = nullptr;
    decltype(&::FMUSIC_IsPlaying) FMUSIC_IsPlaying = nullptr;
};

// Counts one more user of the shared binding, creating it on first use.
FMOD_INSTANCE* AcquireFModInstance();
// Drops one user; the last one frees the library.
void ReleaseFModInstance();
// The shared binding, or null while nobody holds it.
FMOD_INSTANCE* GetFModInstance();
// Ends the program when a looked-up entry point is missing.
void ReportMissingFModFunction(FARPROC entry, const char* quotedName);

} // namespace Kova
