#pragma once

#include "platform/Threads.h"

namespace Kova {

// Owns one critical section for its whole life.
class CriticalSection {
public:
    CriticalSection() { InitializeCriticalSection(&mSection); }
    ~CriticalSection() { DeleteCriticalSection(&mSection); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    CRITICAL_SECTION* Get() { return &mSection; }

private:
    CRITICAL_SECTION mSection;
};

// The scope guard through which every framework lock is taken.
class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CRITICAL_SECTION* section) : mSection(section) { EnterCriticalSection(mSection); }
    explicit CriticalSectionLock(CriticalSection& section) : CriticalSectionLock(section.Get()) {}
    ~CriticalSectionLock() { LeaveCriticalSection(mSection); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CRITICAL_SECTION* mSection;
};

} // namespace Kova
