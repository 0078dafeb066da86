#pragma once
// The C interface of the run-time-loaded JPEG 2000 codec module "j2k-codec".
// Callers bind these functions by name; this header gives their types.

#ifdef __cplusplus
extern "C" {
#endif

#define J2K_EXPORT __attribute__((visibility("default")))

// Handed to J2K_OpenCustom; the codec passes the user value back to each callback.
typedef struct J2K_Callbacks {
    int (*seek)(void* user, int offset);               // from the start; 0 on success
    int (*read)(void* buffer, int size, void* user);   // bytes read, 0 at the end
    void (*close)(void* user);
} J2K_Callbacks;

typedef struct J2K_Stream J2K_Stream;

enum {
    J2K_OK = 0,
    J2K_ERROR_ARGUMENT = 1,
    J2K_ERROR_MEMORY = 2,
    J2K_ERROR_READ = 3,
    J2K_ERROR_FORMAT = 4,
    J2K_ERROR_DECODE = 5,
    J2K_ERROR_BUFFER = 6,
    J2K_ERROR_OPTIONS = 7
};

J2K_EXPORT int J2K_getVersion(void);
J2K_EXPORT J2K_Stream* J2K_OpenCustom(void* user, const J2K_Callbacks* callbacks);
J2K_EXPORT J2K_Stream* J2K_OpenFile(const char* fileName);
// Width, height and number of components of the full-resolution image.
J2K_EXPORT int J2K_GetInfo(J2K_Stream* stream, int* width, int* height, int* components);
J2K_EXPORT int J2K_GetResolutionDimensions(J2K_Stream* stream, int level, int* width, int* height);
// Options: "bpp=4" (the only pixel size: blue, green, red, alpha) and "rl=N"
// (resolution level). *buffer must hold *size bytes, rows *pitch bytes apart.
J2K_EXPORT int J2K_Decode(J2K_Stream* stream, unsigned char** buffer, int* size, const char* options,
                          int* pitch);
J2K_EXPORT void J2K_Close(J2K_Stream* stream);
J2K_EXPORT int J2K_getLastError(void);
J2K_EXPORT const char* J2K_getErrorStr(int code);

#ifdef __cplusplus
}
#endif
