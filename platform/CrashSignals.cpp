#include "platform/CrashSignals.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>
#include <unwind.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Platform {

namespace {

constexpr int FaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int FaultSignalCount = sizeof FaultSignals / sizeof FaultSignals[0];
// Codes of the Windows exceptions the signals stand for; an abort has none.
constexpr std::uint32_t AccessViolation = 0xC0000005;
constexpr std::uint32_t StackOverflow = 0xC00000FD;
constexpr std::uint32_t FatalAppExit = 0x40000015;
// A fault this close to the stack pointer is taken as the stack running out.
constexpr std::uintptr_t StackGuardReach = 64 * 1024;

std::atomic<CrashSignalHandler> gHandler{nullptr};
std::atomic<bool> gHandling{false};
struct sigaction gOldActions[FaultSignalCount];
bool gInstalled = false;
// The handler's own stack, so that a stack overflow can still be reported.
alignas(16) char gAlternateStack[128 * 1024];
// A pipe into which the frame walk writes words to learn whether they can be read.
int gProbePipe[2] = {-1, -1};

#if defined(__x86_64__)
constexpr int StackPointerRegister = REG_RSP;
constexpr int ProgramCounterRegister = REG_RIP;
#else
constexpr int StackPointerRegister = 0;
constexpr int ProgramCounterRegister = 0;
#endif

// A general register of the context; 0 on a machine whose context this does not know.
std::uintptr_t ContextRegister(const void* context, int index)
{
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[index]);
#else
    (void)context;
    (void)index;
    return 0;
#endif
}

std::uint32_t ExceptionCodeOf(int signal, const siginfo_t* info, const void* context)
{
    const int code = info != nullptr ? info->si_code : 0;
    switch (signal) {
    case SIGSEGV: {
        const auto fault = reinterpret_cast<std::uintptr_t>(info != nullptr ? info->si_addr : nullptr);
        const std::uintptr_t sp = ContextRegister(context, StackPointerRegister);
        if (sp != 0 && fault + StackGuardReach >= sp && fault <= sp + StackGuardReach)
            return StackOverflow;
        return AccessViolation;
    }
    case SIGBUS:
        return code == BUS_ADRALN ? 0x80000002 : 0xC0000006;
    case SIGILL:
        return (code == ILL_PRVOPC || code == ILL_PRVREG) ? 0xC0000096 : 0xC000001D;
    case SIGFPE:
        switch (code) {
        case FPE_INTDIV:
            return 0xC0000094;
        case FPE_INTOVF:
            return 0xC0000095;
        case FPE_FLTDIV:
            return 0xC000008E;
        case FPE_FLTOVF:
            return 0xC0000091;
        case FPE_FLTUND:
            return 0xC0000093;
        case FPE_FLTRES:
            return 0xC000008F;
        case FPE_FLTSUB:
            return 0xC000008C;
        default:
            return 0xC0000090;
        }
    default:
        return FatalAppExit;
    }
}

void OnFaultSignal(int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    // A fault while one is reported (in the handler or another thread) ends
    // the process with the default action.
    if (!gHandling.exchange(true)) {
        if (CrashSignalHandler handler = gHandler.load()) {
            CrashSignalInfo crash;
            crash.signal = signal;
            crash.exceptionCode = ExceptionCodeOf(signal, info, context);
            crash.exceptionAddress = ContextRegister(context, ProgramCounterRegister);
            if (crash.exceptionAddress == 0 && info != nullptr)
                crash.exceptionAddress = reinterpret_cast<std::uintptr_t>(info->si_addr);
            crash.context = context;
            handler(crash);
        }
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    // Pending until the handler returns, then delivered with the default action.
    raise(signal);
    errno = savedErrno;
}

struct UnwindState {
    CrashFrame* frames;
    int capacity;
    int count;
    std::uintptr_t start;
    bool started;
};

_Unwind_Reason_Code CollectFrame(_Unwind_Context* context, void* argument)
{
    auto* state = static_cast<UnwindState*>(argument);
    int beforeInstruction = 0;
    std::uintptr_t pc = _Unwind_GetIPInfo(context, &beforeInstruction);
    if (pc == 0)
        return _URC_END_OF_STACK;
    // A return address: step back into the call instruction.
    if (beforeInstruction == 0)
        --pc;
    // The handler's own frames come before the faulting one.
    if (!state->started) {
        if (state->start != 0 && pc != state->start)
            return _URC_NO_REASON;
        state->started = true;
    }
    if (state->count >= state->capacity)
        return _URC_END_OF_STACK;
    state->frames[state->count].programCounter = pc;
    state->frames[state->count].frame = _Unwind_GetCFA(context);
    ++state->count;
    return _URC_NO_REASON;
}

bool Readable(std::uintptr_t address, std::size_t count)
{
    if (gProbePipe[1] < 0)
        return false;
    const ssize_t written = write(gProbePipe[1], reinterpret_cast<const void*>(address), count);
    if (written <= 0)
        return false;
    char drain[64];
    while (read(gProbePipe[0], drain, sizeof drain) > 0) {
    }
    return static_cast<std::size_t>(written) == count;
}

int WalkFramePointers(const void* context, CrashFrame* frames, int capacity)
{
#if defined(__x86_64__)
    const auto* uc = static_cast<const ucontext_t*>(context);
    std::uintptr_t pc = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
    std::uintptr_t fp = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RBP]);
    int count = 0;
    while (count < capacity && pc != 0) {
        frames[count].programCounter = count == 0 ? pc : pc - 1;
        frames[count].frame = fp;
        ++count;
        if (fp % sizeof(std::uintptr_t) != 0 || !Readable(fp, 2 * sizeof(std::uintptr_t)))
            break;
        const std::uintptr_t nextFp = reinterpret_cast<const std::uintptr_t*>(fp)[0];
        pc = reinterpret_cast<const std::uintptr_t*>(fp)[1];
        if (nextFp <= fp)
            break;
        fp = nextFp;
    }
    return count;
#else
    (void)context;
    (void)frames;
    (void)capacity;
    return 0;
#endif
}

std::uintptr_t ParseHexPrefix(const char*& p, const char* end)
{
    std::uintptr_t value = 0;
    for (; p < end; ++p) {
        const char c = *p;
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            break;
        value = value * 16 + static_cast<std::uintptr_t>(digit);
    }
    return value;
}

// One line of /proc/self/maps: the range, the file offset and the path.
struct MapLine {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::uintptr_t offset = 0;
    const char* path = nullptr;
    std::size_t pathLength = 0;
};

bool ParseMapLine(const char* line, const char* end, MapLine& out)
{
    const char* p = line;
    out.start = ParseHexPrefix(p, end);
    if (p >= end || *p != '-')
        return false;
    ++p;
    out.end = ParseHexPrefix(p, end);
    // Permissions.
    while (p < end && *p == ' ')
        ++p;
    while (p < end && *p != ' ')
        ++p;
    while (p < end && *p == ' ')
        ++p;
    out.offset = ParseHexPrefix(p, end);
    // Device and inode.
    for (int field = 0; field < 2; ++field) {
        while (p < end && *p == ' ')
            ++p;
        while (p < end && *p != ' ')
            ++p;
    }
    while (p < end && *p == ' ')
        ++p;
    out.path = p;
    out.pathLength = static_cast<std::size_t>(end - p);
    return true;
}

// Calls visit for every line of /proc/self/maps until it answers true.
template <class Visit>
bool ForEachMapLine(Visit visit)
{
    const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[8192];
    std::size_t held = 0;
    bool found = false;
    for (;;) {
        const ssize_t got = read(fd, buffer + held, sizeof buffer - held);
        if (got <= 0)
            break;
        held += static_cast<std::size_t>(got);
        std::size_t lineStart = 0;
        for (std::size_t i = 0; i < held && !found; ++i) {
            if (buffer[i] != '\n')
                continue;
            MapLine line;
            if (ParseMapLine(buffer + lineStart, buffer + i, line))
                found = visit(line);
            lineStart = i + 1;
        }
        if (found)
            break;
        // A line longer than the buffer is dropped.
        if (lineStart == 0 && held == sizeof buffer)
            held = 0;
        std::memmove(buffer, buffer + lineStart, held - lineStart);
        held -= lineStart;
    }
    close(fd);
    return found;
}

const char* BaseName(const char* path, std::size_t length, std::size_t& nameLength)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (path[i] == '/')
            start = i + 1;
    }
    nameLength = length - start;
    return path + start;
}

} // namespace

bool InstallCrashSignalHandler(CrashSignalHandler handler)
{
    gHandler = handler;
    if (gInstalled)
        return true;
    // The unwinder loads what it needs on its first use: not in the handler.
    CrashFrame warmUp[4];
    UnwindState state{warmUp, 4, 0, 0, true};
    _Unwind_Backtrace(&CollectFrame, &state);
    if (gProbePipe[0] < 0 && pipe2(gProbePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        gProbePipe[0] = gProbePipe[1] = -1;

    stack_t alternate{};
    alternate.ss_sp = gAlternateStack;
    alternate.ss_size = sizeof gAlternateStack;
    sigaltstack(&alternate, nullptr);

    struct sigaction action {};
    action.sa_sigaction = &OnFaultSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    bool ok = true;
    for (int i = 0; i < FaultSignalCount; ++i)
        ok = sigaction(FaultSignals[i], &action, &gOldActions[i]) == 0 && ok;
    gInstalled = true;
    return ok;
}

void RemoveCrashSignalHandler()
{
    if (!gInstalled)
        return;
    for (int i = 0; i < FaultSignalCount; ++i)
        sigaction(FaultSignals[i], &gOldActions[i], nullptr);
    gInstalled = false;
    gHandler = nullptr;
}

int ReadCrashRegisters(const void* context, CrashRegister* registers, int capacity)
{
#if defined(__x86_64__)
    const auto* uc = static_cast<const ucontext_t*>(context);
    static constexpr struct {
        const char* name;
        int index;
    } order[] = {
        {"RAX", REG_RAX}, {"RBX", REG_RBX}, {"RCX", REG_RCX}, {"RDX", REG_RDX}, {"RSI", REG_RSI},
        {"RDI", REG_RDI}, {"R8", REG_R8},   {"R9", REG_R9},   {"R10", REG_R10}, {"R11", REG_R11},
        {"R12", REG_R12}, {"R13", REG_R13}, {"R14", REG_R14}, {"R15", REG_R15}, {"RIP", REG_RIP},
        {"RSP", REG_RSP}, {"RBP", REG_RBP}, {"CSGSFS", REG_CSGSFS}, {"EFL", REG_EFL},
    };
    int count = 0;
    for (const auto& entry : order) {
        if (count >= capacity)
            break;
        registers[count].name = entry.name;
        registers[count].value = static_cast<std::uint64_t>(uc->uc_mcontext.gregs[entry.index]);
        ++count;
    }
    return count;
#else
    (void)context;
    (void)registers;
    (void)capacity;
    return 0;
#endif
}

int CaptureCrashStack(const void* context, CrashFrame* frames, int capacity)
{
    UnwindState state{frames, capacity, 0, ContextRegister(context, ProgramCounterRegister), false};
    _Unwind_Backtrace(&CollectFrame, &state);
    if (state.count > 0)
        return state.count;
    // The unwinder did not get past the signal frame: follow the frame pointers.
    return WalkFramePointers(context, frames, capacity);
}

bool FindAddressModule(std::uintptr_t address, char* path, std::size_t pathSize, std::uintptr_t& base,
                       std::uintptr_t& offset)
{
    if (pathSize == 0)
        return false;
    path[0] = '\0';
    std::size_t pathLength = 0;
    const bool inFile = ForEachMapLine([&](const MapLine& line) {
        if (address < line.start || address >= line.end)
            return false;
        if (line.pathLength == 0 || line.path[0] != '/')
            return true;
        pathLength = line.pathLength < pathSize ? line.pathLength : pathSize - 1;
        std::memcpy(path, line.path, pathLength);
        path[pathLength] = '\0';
        return true;
    });
    if (!inFile || pathLength == 0)
        return false;
    base = 0;
    ForEachMapLine([&](const MapLine& line) {
        if (line.offset != 0 || line.pathLength != pathLength || std::memcmp(line.path, path, pathLength) != 0)
            return false;
        base = line.start;
        return true;
    });
    if (base == 0 || base > address)
        return false;
    offset = address - base;
    return true;
}

unsigned long CurrentThreadNumber()
{
    return static_cast<unsigned long>(syscall(SYS_gettid));
}

bool SystemVersionText(char* text, std::size_t size)
{
    utsname name{};
    if (size == 0 || uname(&name) != 0)
        return false;
    const char* parts[] = {name.sysname, " ", name.release, " ", name.version, " ", name.machine};
    std::size_t used = 0;
    for (const char* part : parts) {
        for (const char* p = part; *p != '\0' && used + 1 < size; ++p)
            text[used++] = *p;
    }
    text[used] = '\0';
    return true;
}

bool StartProcessWithInput(const char* const* arguments, const char* bytes, std::size_t count)
{
    if (arguments == nullptr || arguments[0] == nullptr)
        return false;
    int input[2];
    int execFailed[2];
    if (pipe2(input, O_CLOEXEC) != 0)
        return false;
    if (pipe2(execFailed, O_CLOEXEC) != 0) {
        close(input[0]);
        close(input[1]);
        return false;
    }
    // _Fork runs no fork handlers (the allocator's among them), so that it
    // is safe in a signal handler, where fork is not.
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 34)
    const pid_t child = _Fork();
#else
    const pid_t child = fork();
#endif
    if (child == 0) {
        dup2(input[0], STDIN_FILENO);
        execv(arguments[0], const_cast<char* const*>(arguments));
        const int error = errno;
        (void)!write(execFailed[1], &error, sizeof error);
        _exit(127);
    }
    close(input[0]);
    close(execFailed[1]);
    bool started = child > 0;
    if (started) {
        int error = 0;
        ssize_t got;
        while ((got = read(execFailed[0], &error, sizeof error)) < 0 && errno == EINTR) {
        }
        started = got == 0;
    }
    close(execFailed[0]);
    if (started) {
        // A reporter that stops reading must not end this process by SIGPIPE.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        struct sigaction old {};
        sigaction(SIGPIPE, &ignore, &old);
        std::size_t sent = 0;
        while (sent < count) {
            const ssize_t n = write(input[1], bytes + sent, count - sent);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            sent += static_cast<std::size_t>(n);
        }
        sigaction(SIGPIPE, &old, nullptr);
    }
    close(input[1]);
    return started;
}

bool WriteWholeFile(const char* path, const char* bytes, std::size_t count)
{
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::size_t written = 0;
    while (written < count) {
        const ssize_t n = write(fd, bytes + written, count - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    close(fd);
    return written == count;
}

bool DescribeModuleAddress(const std::string& moduleFileName, std::uintptr_t offset, std::string& symbol,
                           std::uintptr_t& displacement)
{
    std::uintptr_t base = 0;
    ForEachMapLine([&](const MapLine& line) {
        std::size_t nameLength = 0;
        const char* name = BaseName(line.path, line.pathLength, nameLength);
        if (line.offset != 0 || line.pathLength == 0 || line.path[0] != '/' || nameLength != moduleFileName.size() ||
            std::memcmp(name, moduleFileName.data(), nameLength) != 0)
            return false;
        base = line.start;
        return true;
    });
    if (base == 0)
        return false;
    Dl_info info{};
    const auto address = base + offset;
    if (dladdr(reinterpret_cast<void*>(address), &info) == 0 || info.dli_sname == nullptr ||
        info.dli_saddr == nullptr || info.dli_fname == nullptr)
        return false;
    // The address lies in another module here than in the crashed process.
    // (The object's base, not its name: the program's name is its argv[0],
    // which need not be its file's name.)
    if (reinterpret_cast<std::uintptr_t>(info.dli_fbase) != base)
        return false;
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    symbol = status == 0 && demangled != nullptr ? demangled : info.dli_sname;
    std::free(demangled);
    displacement = address - reinterpret_cast<std::uintptr_t>(info.dli_saddr);
    return true;
}

} // namespace Platform
