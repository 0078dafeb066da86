#pragma once
// The C interface of the run-time-loaded music library module "bass": tracker
// modules and WAV, Ogg Vorbis and MP3 streams, played through the process's
// software mixer on channels addressed by handles. Callers bind these
// functions by name; this header gives their types. Booleans are ints, 0 or 1;
// a failing call sets the code BASS_ErrorGetCode answers.
//
// The module has the newer interface: BASS_Init takes a class id and
// BASS_MusicLoad a frequency. The older forms' types are given for callers
// that bind either.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define BASS_EXPORT __attribute__((visibility("default")))

typedef uint32_t HMUSIC;
typedef uint32_t HSTREAM;
typedef uint32_t HSAMPLE;
typedef uint32_t HCHANNEL;
typedef uint32_t HSYNC;
typedef uint32_t HFX;
typedef uint32_t HPLUGIN;
typedef void BASS_SYNCPROC(HSYNC sync, uint32_t channel, uint32_t data, void* user);

// Error codes.
enum {
    BASS_OK = 0,
    BASS_ERROR_MEMORY = 1,
    BASS_ERROR_FILEOPEN = 2,
    BASS_ERROR_HANDLE = 5,
    BASS_ERROR_INIT = 8,
    BASS_ERROR_ALREADY = 14,
    BASS_ERROR_ILLEGAL_PARAMETER = 20,
    BASS_ERROR_NOT_AVAILABLE = 37,
    BASS_ERROR_FILE_FORMAT = 41
};

// Channel and load flags.
enum {
    BASS_FLAG_LOOP = 0x4,
    // Accepted for modules and without effect here: libopenmpt always ramps
    // volumes and resets the channels when the position moves.
    BASS_MUSIC_FLAG_RAMP = 0x200,
    BASS_MUSIC_FLAG_POSITION_RESET = 0x8000
};

// A module position with this bit set is an order (low 16 bits) and a row
// (the next 15); without it, a byte position of the rendered sound.
#define BASS_MUSIC_ORDER_POSITION 0x80000000u

// BASS_ChannelIsActive.
enum { BASS_CHANNEL_STOPPED = 0, BASS_CHANNEL_PLAYING = 1, BASS_CHANNEL_STALLED = 2, BASS_CHANNEL_PAUSED = 3 };

// BASS_SetConfig options; volumes 0 to 100.
enum { BASS_OPTION_BUFFER_LENGTH = 0, BASS_OPTION_STREAM_VOLUME = 5, BASS_OPTION_MUSIC_VOLUME = 6 };

// BASS_MusicGetAttribute / BASS_MusicSetAttribute: the amplification, 0 to
// 100; 50 plays a module as it is.
enum { BASS_MUSIC_ATTRIBUTE_AMPLIFICATION = 0 };

// BASS_ChannelSetAttributes: these leave the frequency and the pan as they are.
#define BASS_KEEP_FREQUENCY (-1)
#define BASS_KEEP_PAN (-101)

typedef struct BASS_INFO {
    uint32_t frequency; // the output's rate
    uint32_t speakers;
    uint32_t latency; // milliseconds
} BASS_INFO;
typedef struct BASS_SAMPLE BASS_SAMPLE;

BASS_EXPORT int BASS_Init(int device, uint32_t frequency, uint32_t flags, void* window, const void* classId);
BASS_EXPORT int BASS_Free(void);
BASS_EXPORT int BASS_Stop(void);
BASS_EXPORT int BASS_Start(void);
BASS_EXPORT int BASS_SetGlobalVolumes(int musicVolume, int sampleVolume, int streamVolume);
BASS_EXPORT int BASS_SetVolume(uint32_t volume);
BASS_EXPORT uint32_t BASS_SetConfig(uint32_t option, uint32_t value);
BASS_EXPORT uint32_t BASS_GetConfig(uint32_t option);
BASS_EXPORT uint32_t BASS_GetVolume(void);
BASS_EXPORT int BASS_GetInfo(BASS_INFO* info);
BASS_EXPORT uint32_t BASS_GetVersion(void);

// Volumes 0 to 100, pans -100 (left) to 100 (right).
BASS_EXPORT int BASS_ChannelStop(uint32_t channel);
BASS_EXPORT int BASS_ChannelPlay(uint32_t channel, int restart);
BASS_EXPORT int BASS_ChannelPause(uint32_t channel);
BASS_EXPORT int BASS_ChannelSetAttributes(uint32_t channel, int frequency, int volume, int pan);
BASS_EXPORT int BASS_ChannelGetAttributes(uint32_t channel, uint32_t* frequency, uint32_t* volume, int* pan);
BASS_EXPORT int BASS_ChannelSetPosition(uint32_t channel, uint64_t position);
BASS_EXPORT uint64_t BASS_ChannelGetPosition(uint32_t channel);
BASS_EXPORT uint32_t BASS_ChannelIsActive(uint32_t channel);
BASS_EXPORT int BASS_ChannelSetFlags(uint32_t channel, uint32_t flags);
BASS_EXPORT int BASS_ChannelSlideAttributes(uint32_t channel, int frequency, int volume, int pan, uint32_t time);
BASS_EXPORT uint32_t BASS_ChannelIsSliding(uint32_t channel);
BASS_EXPORT uint32_t BASS_ChannelGetLevel(uint32_t channel);
BASS_EXPORT HSYNC BASS_ChannelSetSync(uint32_t channel, uint32_t type, uint64_t parameter, BASS_SYNCPROC* proc,
                                      void* user);
BASS_EXPORT int BASS_ChannelRemoveSync(uint32_t channel, HSYNC sync);
BASS_EXPORT uint32_t BASS_ChannelGetData(uint32_t channel, void* buffer, uint32_t length);
BASS_EXPORT int BASS_FXSetParameters(HFX fx, const void* parameters);
BASS_EXPORT int BASS_FXGetParameters(HFX fx, void* parameters);
BASS_EXPORT HFX BASS_ChannelSetFX(uint32_t channel, uint32_t type, int priority);
BASS_EXPORT int BASS_ChannelRemoveFX(uint32_t channel, HFX fx);

// From memory (the data and its length) or from a file (a path, offset and
// length ignored). A length of 0 refuses memory: the data's end is unknown.
BASS_EXPORT HMUSIC BASS_MusicLoad(int memory, const void* file, uint64_t offset, uint32_t length, uint32_t flags,
                                  uint32_t frequency);
BASS_EXPORT int BASS_MusicFree(HMUSIC music);
BASS_EXPORT uint32_t BASS_MusicGetAttribute(HMUSIC music, uint32_t attribute);
BASS_EXPORT uint32_t BASS_MusicSetAttribute(HMUSIC music, uint32_t attribute, uint32_t value);
// From a file, or from memory with a length of 0 meaning none.
BASS_EXPORT HSTREAM BASS_StreamCreateFile(int memory, const void* file, uint64_t offset, uint64_t length,
                                          uint32_t flags);
BASS_EXPORT int BASS_StreamFree(HSTREAM stream);
BASS_EXPORT uint32_t BASS_MusicGetOrders(HMUSIC music);
// The order in the low 16 bits and the row in the high 16 bits.
BASS_EXPORT uint32_t BASS_MusicGetOrderPosition(HMUSIC music);

BASS_EXPORT HSAMPLE BASS_SampleLoad(int memory, const void* file, uint64_t offset, uint32_t length, uint32_t max,
                                    uint32_t flags);
BASS_EXPORT int BASS_SampleFree(HSAMPLE sample);
BASS_EXPORT int BASS_SampleSetInfo(HSAMPLE sample, const BASS_SAMPLE* info);
BASS_EXPORT int BASS_SampleGetInfo(HSAMPLE sample, BASS_SAMPLE* info);
BASS_EXPORT HCHANNEL BASS_SampleGetChannel(HSAMPLE sample, int onlyNew);
BASS_EXPORT int BASS_SampleStop(HSAMPLE sample);
BASS_EXPORT int BASS_ErrorGetCode(void);
BASS_EXPORT HPLUGIN BASS_PluginLoad(const char* file, uint32_t flags);
// In bytes of the decoded sound (16-bit frames at the channel's own rate).
BASS_EXPORT uint64_t BASS_ChannelGetLength(uint32_t channel);
BASS_EXPORT int BASS_ChannelPreBuf(uint32_t channel, uint32_t length);

// The older interface's forms of the two calls that differ.
typedef int (*BASS_InitOldFunction)(int device, uint32_t frequency, uint32_t flags, void* window);
typedef HMUSIC (*BASS_MusicLoadOldFunction)(int memory, const void* file, uint32_t offset, uint32_t length,
                                            uint32_t flags);

#ifdef __cplusplus
}
#endif
