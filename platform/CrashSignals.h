#pragma once
// Faults: the stand-in of the unhandled-exception filter and of the debug-help
// libraries. A handler runs once, on an alternate stack, for the first fault
// signal of the process (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT), with the
// Windows exception code the fault corresponds to. Afterwards the signal is
// raised again with its default action, so the process ends as it would have.
//
// Everything marked signal-safe may be called from the handler: it neither
// allocates nor takes locks (open, read, write, fork, exec and the unwinder
// after its warm-up at installation).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

struct CrashSignalInfo {
    int signal = 0;
    // The Windows exception code (0xC0000005 for an access violation ...).
    std::uint32_t exceptionCode = 0;
    // The faulting instruction.
    std::uintptr_t exceptionAddress = 0;
    // The signal's context (a ucontext_t).
    const void* context = nullptr;
};

using CrashSignalHandler = void (*)(const CrashSignalInfo& info);

// Replaces the fault signals' actions, keeping the old ones; false when an
// action could not be set. A second installation only changes the handler.
bool InstallCrashSignalHandler(CrashSignalHandler handler);
// Puts the kept actions back.
void RemoveCrashSignalHandler();

// A named register value of the context (signal-safe).
struct CrashRegister {
    const char* name = "";
    std::uint64_t value = 0;
};
// The general registers of the context in the order a report lists them; 0
// on a machine whose context this does not know.
int ReadCrashRegisters(const void* context, CrashRegister* registers, int capacity);

struct CrashFrame {
    std::uintptr_t programCounter = 0;
    // The frame's canonical stack address (0 when unknown).
    std::uintptr_t frame = 0;
};
// The call stack of the fault, innermost first, from the unwinder; the program
// counters of all frames after the first point into their call instruction
// (signal-safe after installation).
int CaptureCrashStack(const void* context, CrashFrame* frames, int capacity);

// The module an address lies in: its path (cut to the buffer), its base (the
// start of its mapping at file offset 0) and the address's offset from that
// base. False when no mapped file holds the address (signal-safe: it reads
// /proc/self/maps in pieces into a fixed buffer).
bool FindAddressModule(std::uintptr_t address, char* path, std::size_t pathSize, std::uintptr_t& base,
                       std::uintptr_t& offset);

// The calling thread's id (signal-safe).
unsigned long CurrentThreadNumber();
// "Linux 6.1.0-13-amd64 #1 SMP ... x86_64" from uname (signal-safe).
bool SystemVersionText(char* text, std::size_t size);

// Starts the program of the argument vector with its standard input reading
// the bytes, which are written to it before this returns; false when the
// program could not be started (signal-safe: fork and exec, no allocation).
bool StartProcessWithInput(const char* const* arguments, const char* bytes, std::size_t count);
// Writes the bytes to the file, creating or emptying it (signal-safe).
bool WriteWholeFile(const char* path, const char* bytes, std::size_t count);

// Outside the handler: the name of the symbol at an offset into a module that
// this process has loaded too (matched by the module's file name), demangled,
// and the address's distance from it. False when the module is not loaded or
// the address has no symbol; never loads anything.
bool DescribeModuleAddress(const std::string& moduleFileName, std::uintptr_t offset, std::string& symbol,
                           std::uintptr_t& displacement);

} // namespace Platform
