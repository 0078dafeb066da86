#pragma once
// Threads, critical sections and interlocked counts: the stand-ins of the
// Win32 calls of the same names. A critical section is recursive, as on Windows.

#include "platform/WinTypes.h"

#include <cstdint>
#include <mutex>

struct CRITICAL_SECTION {
    std::recursive_mutex mutex;
};

void InitializeCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);

LONG InterlockedIncrement(volatile LONG* value);
LONG InterlockedDecrement(volatile LONG* value);
LONG InterlockedExchange(volatile LONG* target, LONG value);

// Starts a detached thread running start(argument); returns 0 when it could
// not be started, else a non-zero id.
std::uintptr_t _beginthread(void (*start)(void*), unsigned stackSize, void* argument);

DWORD GetCurrentThreadId();

constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

// Priorities are remembered per thread and reported back; the scheduler is
// left alone (raising priority needs privileges on Linux).
BOOL SetCurrentThreadPriority(int priority);
int GetCurrentThreadPriority();
