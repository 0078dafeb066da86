#include "framework/sound/BassInstance.h"

#include "framework/sound/SharedBinding.h"

#include <string>

namespace Kova {

namespace {

SharedBinding<BASS_INSTANCE> gBass;

template <class Function>
void Bind(HMODULE module, Function& entry, const char* name)
{
    entry = reinterpret_cast<Function>(GetProcAddress(module, name));
}

template <class Function>
void BindRequired(HMODULE module, Function& entry, const char* name)
{
    const FARPROC found = GetProcAddress(module, name);
    ReportMissingBassFunction(found, name);
    entry = reinterpret_cast<Function>(found);
}

} // namespace

BASS_INSTANCE::BASS_INSTANCE()
{
    // The program's own folder, never a search of the system's.
    module = LoadLibraryA(".\\bass.dll");
    if (module == nullptr)
        FailLibraryBinding("Can't find bass.dll.");
    FARPROC init = nullptr;
    BindRequired(module, init, "BASS_Init");
    BindRequired(module, BASS_Free, "BASS_Free");
    BindRequired(module, BASS_Stop, "BASS_Stop");
    BindRequired(module, BASS_Start, "BASS_Start");
    Bind(module, BASS_SetGlobalVolumes, "BASS_SetGlobalVolumes");
    Bind(module, BASS_SetVolume, "BASS_SetVolume");
    if (BASS_SetGlobalVolumes == nullptr && BASS_SetVolume == nullptr)
        FailLibraryBinding("Neither BASS_SetGlobalVolumes or BASS_SetVolume found in bass.dll");
    Bind(module, BASS_SetConfig, "BASS_SetConfig");
    Bind(module, BASS_GetConfig, "BASS_GetConfig");
    newerApi = BASS_SetConfig != nullptr;
    if (newerApi)
        BASS_Init = reinterpret_cast<decltype(BASS_Init)>(init);
    else
        BASS_InitOld = reinterpret_cast<BASS_InitOldFunction>(init);
    BindRequired(module, BASS_GetVolume, "BASS_GetVolume");
    BindRequired(module, BASS_GetInfo, "BASS_GetInfo");
    BindRequired(module, BASS_GetVersion, "BASS_GetVersion");
    BindRequired(module, BASS_ChannelStop, "BASS_ChannelStop");
    BindRequired(module, BASS_ChannelPlay, "BASS_ChannelPlay");
    BindRequired(module, BASS_ChannelPause, "BASS_ChannelPause");
    BindRequired(module, BASS_ChannelSetAttributes, "BASS_ChannelSetAttributes");
    BindRequired(module, BASS_ChannelGetAttributes, "BASS_ChannelGetAttributes");
    BindRequired(module, BASS_ChannelSetPosition, "BASS_ChannelSetPosition");
    BindRequired(module, BASS_ChannelGetPosition, "BASS_ChannelGetPosition");
    BindRequired(module, BASS_ChannelIsActive, "BASS_ChannelIsActive");
    BindRequired(module, BASS_ChannelSetFlags, "BASS_ChannelSetFlags");
    BindRequired(module, BASS_ChannelSlideAttributes, "BASS_ChannelSlideAttributes");
    BindRequired(module, BASS_ChannelIsSliding, "BASS_ChannelIsSliding");
    BindRequired(module, BASS_ChannelGetLevel, "BASS_ChannelGetLevel");
    BindRequired(module, BASS_ChannelSetSync, "BASS_ChannelSetSync");
    BindRequired(module, BASS_ChannelRemoveSync, "BASS_ChannelRemoveSync");
    BindRequired(module, BASS_ChannelGetData, "BASS_ChannelGetData");
    BindRequired(module, BASS_FXSetParameters, "BASS_FXSetParameters");
    BindRequired(module, BASS_FXGetParameters, "BASS_FXGetParameters");
    BindRequired(module, BASS_ChannelSetFX, "BASS_ChannelSetFX");
    BindRequired(module, BASS_ChannelRemoveFX, "BASS_ChannelRemoveFX");
    if (newerApi)
        BindRequired(module, BASS_MusicLoad, "BASS_MusicLoad");
    else
        BindRequired(module, BASS_MusicLoadOld, "BASS_MusicLoad");
    BindRequired(module, BASS_MusicFree, "BASS_MusicFree");
    BindRequired(module, BASS_MusicGetAttribute, "BASS_MusicGetAttribute");
    BindRequired(module, BASS_MusicSetAttribute, "BASS_MusicSetAttribute");
    BindRequired(module, BASS_StreamCreateFile, "BASS_StreamCreateFile");
    BindRequired(module, BASS_StreamFree, "BASS_StreamFree");
    BindRequired(module, BASS_MusicGetOrders, "BASS_MusicGetOrders");
    BindRequired(module, BASS_MusicGetOrderPosition, "BASS_MusicGetOrderPosition");
    BindRequired(module, BASS_SampleLoad, "BASS_SampleLoad");
    BindRequired(module, BASS_SampleFree, "BASS_SampleFree");
    BindRequired(module, BASS_SampleSetInfo, "BASS_SampleSetInfo");
    BindRequired(module, BASS_SampleGetInfo, "BASS_SampleGetInfo");
    BindRequired(module, BASS_SampleGetChannel, "BASS_SampleGetChannel");
    BindRequired(module, BASS_SampleStop, "BASS_SampleStop");
    BindRequired(module, BASS_ErrorGetCode, "BASS_ErrorGetCode");
    if (newerApi) {
        Bind(module, BASS_PluginLoad, "BASS_PluginLoad");
        Bind(module, BASS_ChannelGetLength, "BASS_ChannelGetLength");
        Bind(module, BASS_ChannelPreBuf, "BASS_ChannelPreBuf");
    }
}

BASS_INSTANCE::~BASS_INSTANCE()
{
    if (module != nullptr)
        FreeLibrary(module);
}

void ReportMissingBassFunction(FARPROC entry, const char* name)
{
    if (entry == nullptr)
        FailLibraryBinding(std::string(name) + " function not found in bass.dll");
}

BASS_INSTANCE* AcquireBassInstance()
{
    return gBass.Acquire();
}

void ReleaseBassInstance()
{
    gBass.Release();
}

BASS_INSTANCE* GetBassInstance()
{
    return gBass.Get();
}

} // namespace Kova
