#pragma once

#include "platform/Threads.h"

#include <cstddef>
#include <utility>

namespace Kova {

// Intrusive count of the records several owners share; the last holder deletes it.
// The count changes only through RefPtr (or AddRef/Release for raw holders),
// with interlocked operations.
class RefCount {
public:
    RefCount() = default;
    RefCount(const RefCount&) : mRefCount(0) {}
    RefCount& operator=(const RefCount&) { return *this; }
    virtual ~RefCount() = default;

    void AddRef() { InterlockedIncrement(&mRefCount); }
    // Drops one reference; deletes the object when none is left.
    void Release()
    {
        if (InterlockedDecrement(&mRefCount) <= 0)
            delete this;
    }
    LONG GetRefCount() const { return mRefCount; }

    volatile LONG mRefCount = 0;
};

// Holds one reference to a RefCount-derived object, or null.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : mPtr(p)
    {
        if (mPtr)
            mPtr->AddRef();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.mPtr) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.Get())
    {
    }
    RefPtr(RefPtr&& o) noexcept : mPtr(std::exchange(o.mPtr, nullptr)) {}
    ~RefPtr()
    {
        if (mPtr)
            mPtr->Release();
    }

    RefPtr& operator=(const RefPtr& o)
    {
        Reset(o.mPtr);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept
    {
        if (this != &o) {
            T* old = std::exchange(mPtr, std::exchange(o.mPtr, nullptr));
            if (old)
                old->Release();
        }
        return *this;
    }
    RefPtr& operator=(T* p)
    {
        Reset(p);
        return *this;
    }
    RefPtr& Assign(const RefPtr& o) { return *this = o; }

    // Re-assigning the held pointer changes no count. The new object gains its
    // reference before the old one is released, so `p = p->next` cannot free
    // the new object along with the old.
    T* Reset(T* p = nullptr)
    {
        if (p == mPtr)
            return p;
        if (p)
            p->AddRef();
        T* old = std::exchange(mPtr, p);
        if (old)
            old->Release();
        return p;
    }

    T* Get() const { return mPtr; }
    T* operator->() const { return mPtr; }
    T& operator*() const { return *mPtr; }
    explicit operator bool() const { return mPtr != nullptr; }
    bool operator==(const RefPtr& o) const { return mPtr == o.mPtr; }
    bool operator==(const T* p) const { return mPtr == p; }
    bool operator==(std::nullptr_t) const { return mPtr == nullptr; }

private:
    T* mPtr = nullptr;
};

} // namespace Kova
