#include "platform/Threads.h"

#include <atomic>
#include <thread>

void InitializeCriticalSection(CRITICAL_SECTION*) {}

void DeleteCriticalSection(CRITICAL_SECTION*) {}

void EnterCriticalSection(CRITICAL_SECTION* section)
{
    section->mutex.lock();
}

BOOL TryEnterCriticalSection(CRITICAL_SECTION* section)
{
    return section->mutex.try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(CRITICAL_SECTION* section)
{
    section->mutex.unlock();
}

LONG InterlockedIncrement(volatile LONG* value)
{
    return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedDecrement(volatile LONG* value)
{
    return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedExchange(volatile LONG* target, LONG value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

std::uintptr_t _beginthread(void (*start)(void*), unsigned, void* argument)
{
    static std::atomic<std::uintptr_t> nextId{1};
    try {
        std::thread(start, argument).detach();
    } catch (...) {
        return 0;
    }
    return nextId.fetch_add(1);
}

DWORD GetCurrentThreadId()
{
    static std::atomic<DWORD> nextId{1};
    thread_local DWORD id = nextId.fetch_add(1);
    return id;
}

namespace {
thread_local int tThreadPriority = THREAD_PRIORITY_NORMAL;
}

BOOL SetCurrentThreadPriority(int priority)
{
    tThreadPriority = priority;
    return TRUE;
}

int GetCurrentThreadPriority()
{
    return tThreadPriority;
}
