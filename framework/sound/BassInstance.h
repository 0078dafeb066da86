#pragma once
// The music library "bass.dll", loaded at run time from the program's folder
// and bound once for the whole process; its users share the binding by
// reference count.

#include "platform/Library.h"
#include "platform/modules/Bass.h"

namespace Kova {

class BASS_INSTANCE {
public:
    // Loads the library and binds its entry points. A missing library or
    // required entry point shows a message box and ends the program.
    BASS_INSTANCE();
    virtual ~BASS_INSTANCE();
    BASS_INSTANCE(const BASS_INSTANCE&) = delete;
    BASS_INSTANCE& operator=(const BASS_INSTANCE&) = delete;

    HMODULE module = nullptr;
    // The library has BASS_SetConfig: BASS_Init and BASS_MusicLoad take their
    // newer forms (the fields without "Old"), and the last three functions
    // may be bound.
    bool newerApi = false;

    decltype(&::BASS_Init) BASS_Init = nullptr;
    BASS_InitOldFunction BASS_InitOld = nullptr;
    decltype(&::BASS_Free) BASS_Free = nullptr;
    decltype(&::BASS_Stop) BASS_Stop = nullptr;
    decltype(&::BASS_Start) BASS_Start = nullptr;
    // At least one of these two is bound.
    decltype(&::BASS_SetGlobalVolumes) BASS_SetGlobalVolumes = nullptr;
    decltype(&::BASS_SetVolume) BASS_SetVolume = nullptr;
    // Optional.
    decltype(&::BASS_SetConfig) BASS_SetConfig = nullptr;
    decltype(&::BASS_GetConfig) BASS_GetConfig = nullptr;
    decltype(&::BASS_GetVolume) BASS_GetVolume = nullptr;
    decltype(&::BASS_GetInfo) BASS_GetInfo = nullptr;
    decltype(&::BASS_GetVersion) BASS_GetVersion = nullptr;
    decltype(&::BASS_ChannelStop) BASS_ChannelStop = nullptr;
    decltype(&::BASS_ChannelPlay) BASS_ChannelPlay = nullptr;
    decltype(&::BASS_ChannelPause) BASS_ChannelPause = nullptr;
    decltype(&::BASS_ChannelSetAttributes) BASS_ChannelSetAttributes = nullptr;
    decltype(&::BASS_ChannelGetAttributes) BASS_ChannelGetAttributes = nullptr;
    decltype(&::BASS_ChannelSetPosition) BASS_ChannelSetPosition = nullptr;
    decltype(&::BASS_ChannelGetPosition) BASS_ChannelGetPosition = nullptr;
    decltype(&::BASS_ChannelIsActive) BASS_ChannelIsActive = nullptr;
    decltype(&::BASS_ChannelSetFlags) BASS_ChannelSetFlags = nullptr;
    decltype(&::BASS_ChannelSlideAttributes) BASS_ChannelSlideAttributes = nullptr;
    decltype(&::BASS_ChannelIsSliding) BASS_ChannelIsSliding = nullptr;
    decltype(&::BASS_ChannelGetLevel) BASS_ChannelGetLevel = nullptr;
    decltype(&::BASS_ChannelSetSync) BASS_ChannelSetSync = nullptr;
    decltype(&::BASS_ChannelRemoveSync) BASS_ChannelRemoveSync = nullptr;
    decltype(&::BASS_ChannelGetData) BASS_ChannelGetData = nullptr;
    decltype(&::BASS_FXSetParameters) BASS_FXSetParameters = nullptr;
    decltype(&::BASS_FXGetParameters) BASS_FXGetParameters = nullptr;
    decltype(&::BASS_ChannelSetFX) BASS_ChannelSetFX = nullptr;
    decltype(&::BASS_ChannelRemoveFX) BASS_ChannelRemoveFX = nullptr;
    decltype(&::BASS_MusicLoad) BASS_MusicLoad = nullptr;
    BASS_MusicLoadOldFunction BASS_MusicLoadOld = nullptr;
    decltype(&::BASS_MusicFree) BASS_MusicFree = nullptr;
    decltype(&::BASS_MusicGetAttribute) BASS_MusicGetAttribute = nullptr;
    decltype(&::BASS_MusicSetAttribute) BASS_MusicSetAttribute = nullptr;
    decltype(&::BASS_StreamCreateFile) BASS_StreamCreateFile = nullptr;
    decltype(&::BASS_StreamFree) BASS_StreamFree = nullptr;
    decltype(&::BASS_MusicGetOrders) BASS_MusicGetOrders = nullptr;
    decltype(&::BASS_MusicGetOrderPosition) BASS_MusicGetOrderPosition = nullptr;
    decltype(&::BASS_SampleLoad) BASS_SampleLoad = nullptr;
    decltype(&::BASS_SampleFree) BASS_SampleFree = nullptr;
    decltype(&::BASS_SampleSetInfo) BASS_SampleSetInfo = nullptr;
    decltype(&::BASS_SampleGetInfo) BASS_SampleGetInfo = nullptr;
    decltype(&::BASS_SampleGetChannel) BASS_SampleGetChannel = nullptr;
    decltype(&::BASS_SampleStop) BASS_SampleStop = nullptr;
    decltype(&::BASS_ErrorGetCode) BASS_ErrorGetCode = nullptr;
    // Newer interface only, and optional.
    decltype(&::BASS_PluginLoad) BASS_PluginLoad = nullptr;
    decltype(&::BASS_ChannelGetLength) BASS_ChannelGetLength = nullptr;
    decltype(&::BASS_ChannelPreBuf) BASS_ChannelPreBuf = nullptr;
};

// Counts one more user of the shared binding, creating it on first use.
BASS_INSTANCE* AcquireBassInstance();
// Drops one user; the last one frees the library.
void ReleaseBassInstance();
// The shared binding, or null while nobody holds it.
BASS_INSTANCE* GetBassInstance();
// Ends the program when a required entry point is missing.
void ReportMissingBassFunction(FARPROC entry, const char* name);

} // namespace Kova
