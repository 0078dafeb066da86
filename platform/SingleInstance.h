#pragma once
// The single-instance lock and the hand-over between instances.
//
// A named mutex is a lock file "kova-<name>.lock" in the user's runtime
// folder ($XDG_RUNTIME_DIR, or /tmp/kova-<uid> with mode 0700 when that is
// unset): the process that holds its lock owns the name, any other
// CreateMutexA of it answers ERROR_ALREADY_EXISTS. The owner listens on a Unix
// socket beside it (mode 0600) and talks only to peers of the same user
// (checked with SO_PEERCRED). A later instance of the name forwards every
// registered message it posts to HWND_BROADCAST to the owner, which sends it
// to each of its top-level windows; registered messages travel by name, so
// both sides use their own ids. Only registered messages (0xC000 and up) and
// copy-data blocks cross.

#include "platform/ErrorCodes.h"
#include "platform/Window.h"

#include <string>

// initialOwner is ignored: the first process to hold the name owns it.
// Answers null (GetLastError ERROR_ACCESS_DENIED) when no private runtime
// folder or lock file can be had.
HANDLE CreateMutexA(void* securityAttributes, BOOL initialOwner, const char* name);
BOOL ReleaseMutex(HANDLE mutex);
// Closes a mutex handle: the owner stops listening and gives the name up.
BOOL CloseHandle(HANDLE handle);

namespace Platform {

// The private folder of the lock files and sockets (made if needed); empty
// when neither $XDG_RUNTIME_DIR nor /tmp/kova-<uid> is a folder of this user
// that no one else may enter.
std::string InstanceRuntimeFolder();

// While a window procedure handles a message that came from another
// instance: true, and a reply goes back to that instance only (a registered
// message, broadcast to its top-level windows).
bool IsMessageFromOtherInstance();
bool ReplyToInstanceSender(UINT message, WPARAM wParam, LPARAM lParam);

// From an instance that found the name taken: posts a registered message to
// the running instance (what PostMessage to HWND_BROADCAST does as well).
bool PostToRunningInstance(UINT message, WPARAM wParam, LPARAM lParam);

// Hands a block of up to 64 KiB to the running instance as WM_COPYDATA
// (dwData = code; a registered message id travels by name and arrives as the
// receiver's id for it), sent to its window `target` (a handle it announced) or,
// when that is not one of its top-level windows, to its main window. Answers
// the window procedure's result, or 0 when it could not be delivered within
// a few seconds.
LRESULT SendCopyDataToRunningInstance(HWND target, ULONG_PTR code, const void* data, DWORD size);

} // namespace Platform
