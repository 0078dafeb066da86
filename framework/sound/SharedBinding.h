#pragma once
// A binding of a library loaded at run time, shared by reference count by
// everything in the process that uses the library.

#include "platform/Threads.h"

#include <string>

namespace Kova {

template <class Binding>
class SharedBinding {
public:
    // Counts one more user, whatever follows, and creates the binding on first use.
    Binding* Acquire()
    {
        InterlockedIncrement(&mUsers);
        if (mBinding == nullptr)
            mBinding = new Binding;
        return mBinding;
    }

    // Drops one user; the last one destroys the binding, which frees the library.
    void Release()
    {
        if (mBinding == nullptr)
            return;
        if (InterlockedDecrement(&mUsers) <= 0) {
            delete mBinding;
            mBinding = nullptr;
        }
    }

    Binding* Get() const { return mBinding; }

private:
    Binding* mBinding = nullptr;
    volatile LONG mUsers = 0;
};

// A library or entry point the program cannot run without is missing: an
// error box with this text, then the end of the program.
[[noreturn]] void FailLibraryBinding(const std::string& text);

} // namespace Kova
