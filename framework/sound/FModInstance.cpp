#include "framework/sound/FModInstance.h"

#include "framework/sound/SharedBinding.h"

#include <string>

namespace Kova {

namespace {

SharedBinding<FMOD_INSTANCE> gFMod;

template <class Function>
void Bind(HMODULE module, Function& entry, const char* name)
{
    const FARPROC found = GetProcAddress(module, name);
    ReportMissingFModFunction(found, ("\"" + std::string(name) + "\"").c_str());
    entry = reinterpret_cast<Function>(found);
}

} // namespace

FMOD_INSTANCE::FMOD_INSTANCE()
{
    module = LoadLibraryA("fmod.dll");
    if (module == nullptr)
        FailLibraryBinding("Can't find fmod.dll.");
    Bind(module, FSOUND_SetBufferSize, "_FSOUND_SetBufferSize@4");
    Bind(module, FSOUND_SetHWND, "_FSOUND_SetHWND@4");
    Bind(module, FSOUND_Init, "_FSOUND_Init@12");
    Bind(module, FSOUND_Close, "_FSOUND_Close@0");
    Bind(module, FSOUND_Sample_Load, "_FSOUND_Sample_Load@16");
    Bind(module, FSOUND_Sample_Alloc, "_FSOUND_Sample_Alloc@28");
    Bind(module, FSOUND_Sample_Free, "_FSOUND_Sample_Free@4");
    Bind(module, FSOUND_Sample_Lock, "_FSOUND_Sample_Lock@28");
    Bind(module, FSOUND_Sample_Unlock, "_FSOUND_Sample_Unlock@20");
    Bind(module, FSOUND_Sample_SetLoopPoints, "_FSOUND_Sample_SetLoopPoints@12");
    Bind(module, FSOUND_Sample_GetLength, "_FSOUND_Sample_GetLength@4");
    Bind(module, FSOUND_Sample_GetDefaults, "_FSOUND_Sample_GetDefaults@20");
    Bind(module, FSOUND_Sample_GetMode, "_FSOUND_Sample_GetMode@4");
    Bind(module, FSOUND_PlaySound, "_FSOUND_PlaySound@8");
    Bind(module, FSOUND_StopSound, "_FSOUND_StopSound@4");
    Bind(module, FSOUND_SetVolume, "_FSOUND_SetVolume@8");
    Bind(module, FSOUND_SetPaused, "_FSOUND_SetPaused@8");
    Bind(module, FSOUND_SetLoopMode, "_FSOUND_SetLoopMode@8");
    Bind(module, FSOUND_IsPlaying, "_FSOUND_IsPlaying@4");
    Bind(module, FSOUND_Stream_OpenFile, "_FSOUND_Stream_OpenFile@12");
    Bind(module, FSOUND_Stream_Close, "_FSOUND_Stream_Close@4");
    Bind(module, FSOUND_Stream_Play, "_FSOUND_Stream_Play@8");
    Bind(module, FMUSIC_LoadSong, "_FMUSIC_LoadSong@4");
    Bind(module, FMUSIC_PlaySong, "_FMUSIC_PlaySong@4");
    Bind(module, FMUSIC_StopSong, "_FMUSIC_StopSong@4");
    Bind(module, FMUSIC_SetLooping, "_FMUSIC_SetLooping@8");
    Bind(module, FMUSIC_SetOrder, "_FMUSIC_SetOrder@8");
    Bind(module, FMUSIC_SetPaused, "_FMUSIC_SetPaused@8");
    Bind(module, FMUSIC_SetMasterVolume, "_FMUSIC_SetMasterVolume@8");
    Bind(module, FMUSIC_IsPlaying, "_FMUSIC_IsPlaying@4");
}

FMOD_INSTANCE::~FMOD_INSTANCE()
{
    if (module != nullptr)
        FreeLibrary(module);
}

void ReportMissingFModFunction(FARPROC entry, const char* quotedName)
{
    if (entry == nullptr)
        FailLibraryBinding(std::string(quotedName) + " function not found in fmod.dll");
}

FMOD_INSTANCE* AcquireFModInstance()
{
    return gFMod.Acquire();
}

void ReleaseFModInstance()
{
    gFMod.Release();
}

FMOD_INSTANCE* GetFModInstance()
{
    return gFMod.Get();
}

} // namespace Kova
