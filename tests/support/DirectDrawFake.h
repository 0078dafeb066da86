#pragma once
// A recording DirectDraw for tests: the memory surfaces of the stand-in on a
// screen the test describes (size, pixel format, monitor frequency, smoothed
// stretching), with every call written to a log in order and any call made to
// fail on request. Surfaces are numbered in the order they are made ("#1",
// "#2", ...), and the log names them, e.g.
//   "CreateSurface #3 caps=0x840 64x64"
//   "Blt #2 (0,0,400,300) <- #1 (0,0,800,600) flags=0x1000000"

#include "platform/DirectDraw.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Platform {

class FakeDirectDrawLog {
public:
    void Add(std::string call);
    std::vector<std::string> Calls() const;
    // The calls that begin with the prefix.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
    void Clear();

private:
    mutable std::mutex mMutex;
    std::vector<std::string> mCalls;
};

struct FakeDirectDrawSetup {
    DirectDrawScreen screen;
    // Given each call's log text before it runs; a result other than DD_OK is
    // returned instead of running the call. Empty: every call runs.
    std::function<HRESULT(const std::string& call)> fail;
    // What GetAvailableVidMem reports (total and free); 0: the stand-in's figure.
    DWORD videoMemoryBytes = 0;
};

// A screen of the given size and channel masks at a known frequency.
DirectDrawScreen FakeScreen(int width, int height, DWORD bitsPerPixel, DWORD redMask, DWORD greenMask,
                            DWORD blueMask, DWORD frequency = 60);

IDirectDraw7* CreateFakeDirectDraw(const FakeDirectDrawSetup& setup, std::shared_ptr<FakeDirectDrawLog> log);

// LoadLibraryA of this name answers with DirectDrawCreate and
// DirectDrawCreateEx entry points that make fake objects from the setup last
// installed (and log into its log).
inline constexpr const char* FakeDirectDrawLibraryName = "fakeddraw.dll";
void InstallFakeDirectDrawLibrary(const FakeDirectDrawSetup& setup, std::shared_ptr<FakeDirectDrawLog> log);

// "(left,top,right,bottom)", or "(all)" for a null rectangle, as the log writes them.
std::string FakeRectText(const RECT* rect);

} // namespace Platform
