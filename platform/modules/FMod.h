#pragma once
// The C interface of the run-time-loaded sound library module "fmod": samples
// decoded from WAV, Ogg Vorbis and MP3, played on numbered channels through
// the process's software mixer, and module songs. Callers bind these functions
// by name; this header gives their types. Booleans are signed chars, 0 or 1.

#ifdef __cplusplus
extern "C" {
#endif

#define FMOD_EXPORT __attribute__((visibility("default")))

typedef struct FSOUND_SAMPLE FSOUND_SAMPLE;
typedef struct FSOUND_STREAM FSOUND_STREAM;
typedef struct FMUSIC_MODULE FMUSIC_MODULE;

// Channel numbers: any free channel, or every channel (FSOUND_StopSound).
enum { FSOUND_FREE = -1, FSOUND_ALL = -3 };

// Sample modes.
enum {
    FSOUND_LOOP_OFF = 0x1,
    FSOUND_LOOP_NORMAL = 0x2,
    FSOUND_LOOP_BIDI = 0x4,
    FSOUND_8BITS = 0x8,
    FSOUND_16BITS = 0x10,
    FSOUND_MONO = 0x20,
    FSOUND_STEREO = 0x40,
    FSOUND_UNSIGNED = 0x80,
    FSOUND_SIGNED = 0x100,
    // FSOUND_Sample_Load: the name is a pointer to the file's bytes, memoryLength long.
    FSOUND_LOADMEMORY = 0x8000
};

FMOD_EXPORT signed char FSOUND_SetBufferSize(int milliseconds);
FMOD_EXPORT signed char FSOUND_SetHWND(void* window);
FMOD_EXPORT signed char FSOUND_Init(int mixRate, int maxChannels, unsigned int flags);
FMOD_EXPORT void FSOUND_Close(void);

// Samples hold 8-bit unsigned or 16-bit signed PCM; lengths are in frames,
// lock offsets and lengths in bytes. The index is ignored (FSOUND_FREE).
FMOD_EXPORT FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* nameOrData, unsigned int mode,
                                              int memoryLength);
FMOD_EXPORT FSOUND_SAMPLE* FSOUND_Sample_Alloc(int index, int length, unsigned int mode, int defaultFrequency,
                                               int defaultVolume, int defaultPan, int defaultPriority);
FMOD_EXPORT void FSOUND_Sample_Free(FSOUND_SAMPLE* sample);
FMOD_EXPORT signed char FSOUND_Sample_Lock(FSOUND_SAMPLE* sample, int offset, int length, void** part1,
                                           void** part2, unsigned int* length1, unsigned int* length2);
FMOD_EXPORT signed char FSOUND_Sample_Unlock(FSOUND_SAMPLE* sample, void* part1, void* part2, unsigned int length1,
                                             unsigned int length2);
// The loop repeats the frames from loopStart to loopEnd, both included.
FMOD_EXPORT signed char FSOUND_Sample_SetLoopPoints(FSOUND_SAMPLE* sample, int loopStart, int loopEnd);
FMOD_EXPORT unsigned int FSOUND_Sample_GetLength(FSOUND_SAMPLE* sample);
FMOD_EXPORT signed char FSOUND_Sample_GetDefaults(FSOUND_SAMPLE* sample, int* frequency, int* volume, int* pan,
                                                  int* priority);
FMOD_EXPORT unsigned int FSOUND_Sample_GetMode(FSOUND_SAMPLE* sample);

// Channels exist from FSOUND_Init to FSOUND_Close. Volume 0 to 255.
FMOD_EXPORT int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample);
FMOD_EXPORT signed char FSOUND_StopSound(int channel);
FMOD_EXPORT signed char FSOUND_SetVolume(int channel, int volume);
FMOD_EXPORT signed char FSOUND_SetPaused(int channel, signed char paused);
FMOD_EXPORT signed char FSOUND_SetLoopMode(int channel, unsigned int loopMode);
FMOD_EXPORT signed char FSOUND_IsPlaying(int channel);

FMOD_EXPORT FSOUND_STREAM* FSOUND_Stream_OpenFile(const char* fileName, unsigned int mode, int memoryLength);
FMOD_EXPORT signed char FSOUND_Stream_Close(FSOUND_STREAM* stream);
FMOD_EXPORT int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream);

// Module songs play from their current position (a song that ended starts
// over) and loop until FMUSIC_SetLooping is given a value without
// FSOUND_LOOP_NORMAL or FSOUND_LOOP_BIDI. A song paused counts as playing.
// Master volume 0 to 256. FSOUND_Close frees every song.
FMOD_EXPORT FMUSIC_MODULE* FMUSIC_LoadSong(const char* name);
FMOD_EXPORT signed char FMUSIC_PlaySong(FMUSIC_MODULE* module);
FMOD_EXPORT signed char FMUSIC_StopSong(FMUSIC_MODULE* module);
FMOD_EXPORT signed char FMUSIC_SetLooping(FMUSIC_MODULE* module, signed char looping);
FMOD_EXPORT signed char FMUSIC_SetOrder(FMUSIC_MODULE* module, int order);
FMOD_EXPORT signed char FMUSIC_SetPaused(FMUSIC_MODULE* module, signed char paused);
FMOD_EXPORT signed char FMUSIC_SetMasterVolume(FMUSIC_MODULE* module, int volume);
FMOD_EXPORT signed char FMUSIC_IsPlaying(FMUSIC_MODULE* module);

#ifdef __cplusplus
}
#endif
