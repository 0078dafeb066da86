#include "framework/app/CrashHandler.h"

#include "framework/core/Conversions.h"
#include "framework/core/Debug.h"
#include "framework/core/TextUtils.h"
#include "platform/CrashSignals.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

namespace Kova {

namespace {

struct ExceptionName {
    std::uint32_t code;
    const char* name;
};

constexpr ExceptionName ExceptionNames[] = {
    {0x40000005, "Segment Notification"},
    {0x80000003, "Breakpoint"},
    {0x80000004, "Single step"},
    {0x00000000, "Wait 0"},
    {0x00000080, "Abandoned Wait 0"},
    {0x000000C0, "User APC"},
    {0x00000102, "Timeout"},
    {0x00000103, "Pending"},
    {0x80000001, "Guard Page Violation"},
    {0x80000002, "Data Type Misalignment"},
    {0xC0000005, "Access Violation"},
    {0xC0000006, "In Page Error"},
    {0xC0000017, "No Memory"},
    {0xC000001D, "Illegal Instruction"},
    {0xC0000025, "Noncontinuable Exception"},
    {0xC0000026, "Invalid Disposition"},
    {0xC000008C, "Array Bounds Exceeded"},
    {0xC000008D, "Float Denormal Operand"},
    {0xC000008E, "Divide by Zero"},
    {0xC000008F, "Float Inexact Result"},
    {0xC0000090, "Float Invalid Operation"},
    {0xC0000091, "Float Overflow"},
    {0xC0000092, "Float Stack Check"},
    {0xC0000093, "Float Underflow"},
    {0xC0000094, "Integer Divide by Zero"},
    {0xC0000095, "Integer Overflow"},
    {0xC0000096, "Privileged Instruction"},
    {0xC00000FD, "Stack Overflow"},
    {0xC000013A, "Ctrl+C Exit"},
};

// Text built in fixed storage: what does not fit is cut.
class FixedText {
public:
    FixedText(char* storage, std::size_t capacity) : data(storage), capacity(capacity) {}

    void Add(const char* text, std::size_t count)
    {
        const std::size_t n = std::min(count, capacity - length);
        std::memcpy(data + length, text, n);
        length += n;
    }
    void Add(const char* text) { Add(text, std::strlen(text)); }
    // At least `width` digits, upper or lower case.
    void Hex(std::uint64_t value, int width, bool upperCase = true)
    {
        char digits[16];
        int count = 0;
        do {
            digits[count++] = HexDigitChar(static_cast<int>(value & 0xF), upperCase);
            value >>= 4;
        } while (value != 0);
        for (int i = count; i < width; ++i)
            Add("0", 1);
        while (count > 0)
            Add(&digits[--count], 1);
    }
    void Record(const char* name, const char* value, std::size_t count)
    {
        Add(name, std::strlen(name) + 1);
        const char size[4] = {static_cast<char>(count & 0xFF), static_cast<char>((count >> 8) & 0xFF),
                              static_cast<char>((count >> 16) & 0xFF), static_cast<char>((count >> 24) & 0xFF)};
        Add(size, 4);
        Add(value, count);
    }
    std::size_t Length() const { return length; }
    const char* Data() const { return data; }

private:
    char* data;
    std::size_t capacity;
    std::size_t length = 0;
};

constexpr std::size_t TextCapacity = 64 * 1024;
constexpr std::size_t StateCapacity = 64 * 1024;
constexpr std::size_t PayloadCapacity = StateCapacity + 2 * TextCapacity;
constexpr int MaxFrames = 64;
constexpr int MaxReporterArguments = 16;

char gText[TextCapacity];
char gTitle[64];
char gPayload[PayloadCapacity];
char gModulePath[1024];
char gDemoName[1024];
Platform::CrashFrame gFrames[MaxFrames];

// Two slots, so that an update never rewrites the one the handler may read.
char gState[2][StateCapacity];
std::size_t gStateSize[2] = {0, 0};
std::atomic<int> gStateSlot{-1};

std::atomic<CrashDemoCloser> gDemoCloser{nullptr};
std::atomic<void*> gDemoContext{nullptr};

char gReporterStrings[4096];
const char* gReporterArguments[MaxReporterArguments + 1] = {};
std::atomic<bool> gReporterSet{false};

std::string Undecorate(const std::string& name)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
    std::string result = status == 0 && demangled != nullptr ? demangled : name;
    std::free(demangled);
    return result;
}

bool ParseFixedHex(const std::string& text, std::size_t at, std::size_t count, std::uint32_t& value)
{
    if (at + count > text.size())
        return false;
    return ParseHexText(std::string_view(text).substr(at, count), value);
}

// The module's address of a frame: section 1 is the whole loaded image.
void AddAddress(FixedText& text, std::uintptr_t address, const char* separator)
{
    std::uintptr_t base = 0;
    std::uintptr_t offset = 0;
    const bool found = Platform::FindAddressModule(address, gModulePath, sizeof gModulePath, base, offset);
    text.Hex(found ? 1 : 0, 4);
    text.Add(":");
    text.Hex(found ? offset : 0, 8);
    text.Add(separator);
    if (found) {
        const char* name = gModulePath;
        for (const char* p = gModulePath; *p != '\0'; ++p) {
            if (*p == '/' || *p == '\\')
                name = p + 1;
        }
        text.Add(name);
    }
}

void AddRegisters(FixedText& text, const void* context)
{
    // RAX..RDI, R8..R15, RIP RSP RBP, the segments and the flags, in the
    // order ReadCrashRegisters gives them.
    Platform::CrashRegister registers[19];
    if (Platform::ReadCrashRegisters(context, registers, 19) != 19)
        return;
    const auto add = [&](int index, const char* before) {
        text.Add(before);
        text.Add(registers[index].name);
        text.Add(":");
        text.Hex(registers[index].value, 16);
    };
    for (int i = 0; i < 6; ++i)
        add(i, i == 0 ? "" : " ");
    text.Add("\r\n");
    for (int i = 6; i < 14; ++i)
        add(i, i == 6 ? "" : " ");
    text.Add("\r\n");
    add(14, "");
    add(15, " ");
    add(16, "  ");
    const std::uint64_t segments = registers[17].value;
    text.Add("\r\nCS:");
    text.Hex(segments & 0xFFFF, 4);
    text.Add(" GS:");
    text.Hex((segments >> 16) & 0xFFFF, 4);
    text.Add(" FS:");
    text.Hex((segments >> 32) & 0xFFFF, 4);
    text.Add("\r\nFlags:");
    text.Hex(registers[18].value, 8);
    text.Add("\r\n\r\n");
}

void HandleCrash(const Platform::CrashSignalInfo& info)
{
    FixedText text(gText, sizeof gText);
    if (const char* name = GetExceptionName(info.exceptionCode)) {
        text.Add("Exception: ");
        text.Add(name);
        text.Add(" (code 0x");
    } else {
        text.Add("Unknown exception: (code 0x");
    }
    text.Hex(info.exceptionCode, 0, false);
    text.Add(") at address ");
    text.Hex(info.exceptionAddress, 8);
    text.Add(" in thread ");
    text.Hex(Platform::CurrentThreadNumber(), 0);
    text.Add("\r\nModule: ");

    std::uintptr_t base = 0;
    std::uintptr_t offset = 0;
    const bool inModule =
        Platform::FindAddressModule(info.exceptionAddress, gModulePath, sizeof gModulePath, base, offset);
    const char* moduleName = gModulePath;
    for (const char* p = gModulePath; inModule && *p != '\0'; ++p) {
        if (*p == '/')
            moduleName = p + 1;
    }
    if (inModule)
        text.Add(moduleName);
    text.Add("\r\nLogical Address: ");
    text.Hex(inModule ? 1 : 0, 4);
    text.Add(":");
    text.Hex(inModule ? offset : 0, 8);
    text.Add("\r\n\r\n");

    FixedText title(gTitle, sizeof gTitle - 1);
    title.Add("Exception at ");
    title.Hex(inModule ? 1 : 0, 4);
    title.Add(":");
    title.Hex(inModule ? offset : 0, 8);

    const int frameCount = Platform::CaptureCrashStack(info.context, gFrames, MaxFrames);
    for (int i = 0; i < frameCount; ++i) {
        text.Hex(gFrames[i].frame, 8);
        text.Add(" ");
        text.Hex(gFrames[i].programCounter, 8);
        text.Add(" ");
        AddAddress(text, gFrames[i].programCounter, " ");
        text.Add("\r\n");
    }
    text.Add("\r\n");
    AddRegisters(text, info.context);

    char system[512];
    if (Platform::SystemVersionText(system, sizeof system)) {
        text.Add("System Ver: ");
        text.Add(system);
        text.Add("\r\n");
    }

    // The application's own lines, kept ahead of the crash.
    const int slot = gStateSlot.load();
    const char* infoText = nullptr;
    std::size_t infoLength = 0;
    if (slot >= 0) {
        // The block's first record is the information text.
        const char* block = gState[slot];
        const std::size_t nameLength = std::strlen(block);
        if (nameLength + 5 <= gStateSize[slot]) {
            const auto* size = reinterpret_cast<const unsigned char*>(block + nameLength + 1);
            infoLength = size[0] | (size[1] << 8) | (size[2] << 16) | (static_cast<std::size_t>(size[3]) << 24);
            infoText = block + nameLength + 5;
            infoLength = std::min(infoLength, gStateSize[slot] - nameLength - 5);
        }
    }
    if (infoText != nullptr && infoLength > 0) {
        text.Add("\r\n");
        text.Add(infoText, infoLength);
    }

    // "crash.txt" first: whatever happens next, the text is kept.
    const std::size_t textLength = text.Length();
    text.Add("\r\n");
    Platform::WriteWholeFile("crash.txt", gText, text.Length());

    bool recording = false;
    gDemoName[0] = '\0';
    if (slot >= 0) {
        if (CrashDemoCloser closer = gDemoCloser.load())
            recording = closer(gDemoContext.load(), gDemoName, sizeof gDemoName);
    }
    gDemoName[sizeof gDemoName - 1] = '\0';

    if (!gReporterSet.load())
        return;
    FixedText payload(gPayload, sizeof gPayload);
    if (slot >= 0)
        payload.Add(gState[slot], gStateSize[slot]);
    payload.Record("errortext", gText, textLength);
    payload.Record("errortitle", gTitle, title.Length());
    payload.Record("demo", gDemoName, std::strlen(gDemoName));
    payload.Record("demoattached", recording ? "1" : "0", 1);
    Platform::StartProcessWithInput(gReporterArguments, payload.Data(), payload.Length());
}

// Bits appended to a stream, least significant first, through a fixed buffer.
class BitWriter {
public:
    BitWriter(int fd, std::uint8_t partialByte, int partialBits)
        : fd(fd), bitPos(static_cast<std::size_t>(partialBits))
    {
        bytes[0] = partialByte;
    }

    void Write(std::uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i) {
            if (bitPos == sizeof bytes * 8)
                Flush(false);
            const std::size_t index = bitPos / 8;
            const int bit = static_cast<int>(bitPos % 8);
            if (bit == 0)
                bytes[index] = 0;
            if (((value >> i) & 1) != 0)
                bytes[index] = static_cast<std::uint8_t>(bytes[index] | (1 << bit));
            ++bitPos;
        }
    }
    // Writes what the buffer holds: it is only ever flushed when full or
    // at the end, so no partial byte stays behind.
    bool Flush(bool all)
    {
        const std::size_t count = all ? (bitPos + 7) / 8 : bitPos / 8;
        ok = ok && WriteAll(fd, reinterpret_cast<const char*>(bytes), count);
        bitPos = 0;
        return ok;
    }

    static bool WriteAll(int fd, const char* data, std::size_t count)
    {
        std::size_t done = 0;
        while (done < count) {
            const ssize_t n = write(fd, data + done, count - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    int fd;
    std::uint8_t bytes[4096] = {};
    std::size_t bitPos;
    bool ok = true;
};

} // namespace

bool WriteCrashDemoFile(const char* path, const CrashDemoImage& image)
{
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const auto count = static_cast<std::uint32_t>(image.updateCount);
    const char length[4] = {static_cast<char>(count & 0xFF), static_cast<char>((count >> 8) & 0xFF),
                            static_cast<char>((count >> 16) & 0xFF), static_cast<char>((count >> 24) & 0xFF)};
    const std::size_t wholeBytes = image.streamBits / 8;
    const int partialBits = static_cast<int>(image.streamBits % 8);
    bool ok = BitWriter::WriteAll(fd, reinterpret_cast<const char*>(image.head), image.headSize) &&
              BitWriter::WriteAll(fd, length, 4) &&
              BitWriter::WriteAll(fd, reinterpret_cast<const char*>(image.stream), wholeBytes);
    if (ok) {
        const std::uint8_t partial =
            partialBits == 0 ? 0 : static_cast<std::uint8_t>(image.stream[wholeBytes] & ((1u << partialBits) - 1));
        // In static storage: the writer's buffer is large for the handler's stack.
        alignas(BitWriter) static unsigned char storage[sizeof(BitWriter)];
        BitWriter* writer = new (storage) BitWriter(fd, partial, partialBits);
        constexpr std::uint32_t EndCommand = 31;
        std::int64_t time = image.lastCommandTime;
        while (image.updateCount - time > 15) {
            writer->Write(15, 4);
            writer->Write(0, 1);
            writer->Write(EndCommand, 5);
            time += 15;
        }
        writer->Write(static_cast<std::uint32_t>(image.updateCount - time), 4);
        writer->Write(0, 1);
        writer->Write(EndCommand, 5);
        ok = writer->Flush(true);
    }
    return close(fd) == 0 && ok;
}

const char* GetExceptionName(std::uint32_t code)
{
    for (const ExceptionName& entry : ExceptionNames) {
        if (entry.code == code)
            return entry.name;
    }
    return nullptr;
}

std::string FileNameOfPath(const std::string& path)
{
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ParseHexText(std::string_view text, std::uint32_t& value)
{
    value = 0;
    for (const char c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return false;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return true;
}

void MapFileSymbols::ReadText(const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    bool haveFile = false;
    std::string file;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > 22 && line[5] == ':') {
            std::uint32_t section = 0;
            std::uint32_t offset = 0;
            if (ParseFixedHex(line, 1, 4, section) && ParseFixedHex(line, 6, 8, offset) && line[20] == ' ') {
                const std::size_t blank = line.find(' ', 21);
                if (blank != std::string::npos)
                    publics[{section, offset}] = line.substr(21, blank - 21);
            }
            continue;
        }
        if (line.compare(0, 12, "Line numbers") == 0) {
            const std::size_t open = line.find('(');
            const std::size_t close = line.rfind(')');
            const std::size_t start = open == std::string::npos ? line.size() : open + 1;
            const std::size_t end = close == std::string::npos || close < start ? line.size() : close;
            file = line.substr(start, end - start);
            haveFile = true;
            continue;
        }
        if (haveFile && line.size() == 80) {
            for (std::size_t k = 0; k < 4; ++k) {
                std::uint32_t section = 0;
                std::uint32_t offset = 0;
                if (!ParseFixedHex(line, 20 * k + 7, 4, section) || !ParseFixedHex(line, 20 * k + 12, 8, offset))
                    continue;
                const int number = std::atoi(line.substr(20 * k, 6).c_str());
                lines[{section, offset}] = {file, number};
            }
        }
    }
}

void MapFileSymbols::ResolveAddresses(std::string& text) const
{
    std::size_t i = 0;
    while (i + 13 <= text.size()) {
        std::uint32_t section = 0;
        std::uint32_t offset = 0;
        if (text[i + 4] != ':' || !ParseFixedHex(text, i, 4, section) || !ParseFixedHex(text, i + 5, 8, offset)) {
            ++i;
            continue;
        }
        auto symbol = publics.upper_bound({section, offset});
        if (symbol == publics.begin() || (--symbol)->first.first != section) {
            ++i;
            continue;
        }
        std::string replacement = Undecorate(symbol->second);
        if (offset != symbol->first.second)
            replacement += FormatString("+0x%X", offset - symbol->first.second);
        auto line = lines.upper_bound({section, offset});
        if (line != lines.begin() && (--line)->first.first == section)
            replacement += FormatString("\r\n    %s line %d +0x%X", line->second.first.c_str(), line->second.second,
                                        offset - line->first.second);
        text.replace(i, 13, replacement);
        // Past the replacement, so that a name never resolves again.
        i += std::max<std::size_t>(replacement.size(), 1);
    }
}

void ResolveMapFileSymbols(std::string& text)
{
    std::error_code error;
    std::vector<std::filesystem::path> maps;
    for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
        if (entry.path().extension() == ".map" && entry.is_regular_file(error))
            maps.push_back(entry.path());
    }
    if (maps.empty())
        return;
    std::sort(maps.begin(), maps.end());
    std::ifstream in(maps.front(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    MapFileSymbols symbols;
    symbols.ReadText(bytes.str());
    symbols.ResolveAddresses(text);
}

void ResolveModuleSymbols(std::string& text)
{
    std::size_t i = 0;
    while (i + 14 < text.size()) {
        std::uint32_t section = 0;
        std::uint32_t offset = 0;
        if (text[i + 4] != ':' || text[i + 13] != ' ' || (i > 0 && text[i - 1] != ' ') ||
            !ParseFixedHex(text, i, 4, section) || !ParseFixedHex(text, i + 5, 8, offset) || section != 1) {
            ++i;
            continue;
        }
        std::size_t end = text.find("\r\n", i + 14);
        if (end == std::string::npos)
            end = text.size();
        const std::string module = text.substr(i + 14, end - i - 14);
        std::string symbol;
        std::uintptr_t displacement = 0;
        if (module.empty() || !Platform::DescribeModuleAddress(module, offset, symbol, displacement)) {
            i = end;
            continue;
        }
        std::string replacement = symbol;
        if (displacement != 0)
            replacement += FormatString("+0x%zX", static_cast<std::size_t>(displacement));
        text.replace(i, 13, replacement);
        i += replacement.size();
    }
}

void AppendCrashRecord(std::string& records, const std::string& name, const std::string& value)
{
    records += name;
    records += '\0';
    const auto size = static_cast<std::uint32_t>(value.size());
    for (int shift = 0; shift < 32; shift += 8)
        records += static_cast<char>((size >> shift) & 0xFF);
    records += value;
}

bool ParseCrashRecords(const std::string& bytes, std::map<std::string, std::string>& records)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t nameEnd = bytes.find('\0', at);
        if (nameEnd == std::string::npos || bytes.size() - nameEnd - 1 < 4)
            return false;
        std::size_t size = 0;
        for (int k = 3; k >= 0; --k)
            size = (size << 8) | static_cast<unsigned char>(bytes[nameEnd + 1 + static_cast<std::size_t>(k)]);
        const std::size_t valueStart = nameEnd + 5;
        if (size > bytes.size() - valueStart)
            return false;
        records[bytes.substr(at, nameEnd - at)] = bytes.substr(valueStart, size);
        at = valueStart + size;
    }
    return true;
}

void UpdateCrashApplicationState(const CrashApplicationState& state)
{
    std::string block;
    // The handler reads the information text as the first record.
    AppendCrashRecord(block, "info", state.infoText);
    AppendCrashRecord(block, "app", "1");
    AppendCrashRecord(block, "prod", state.productName);
    AppendCrashRecord(block, "version", state.productVersion);
    AppendCrashRecord(block, "attachment", state.attachmentPath);
    AppendCrashRecord(block, "host", CrashServerHost);
    AppendCrashRecord(block, "header", WideToNarrow(CrashHeaderText));
    AppendCrashRecord(block, "help", WideToNarrow(CrashHelpText));
    AppendCrashRecord(block, "connectfailed", WideToNarrow(CrashConnectFailedText));
    for (const auto& [name, value] : state.reportFields)
        AppendCrashRecord(block, "field." + name, value);
    if (block.size() > StateCapacity)
        return;
    const int slot = gStateSlot.load() == 0 ? 1 : 0;
    std::memcpy(gState[slot], block.data(), block.size());
    gStateSize[slot] = block.size();
    gStateSlot = slot;
}

void ClearCrashApplicationState()
{
    gStateSlot = -1;
}

void SetCrashDemoCloser(CrashDemoCloser closer, void* context)
{
    gDemoContext = context;
    gDemoCloser = closer;
}

void SetCrashReporterCommand(const std::vector<std::string>& arguments)
{
    gReporterSet = false;
    std::size_t used = 0;
    int count = 0;
    for (const std::string& argument : arguments) {
        if (count == MaxReporterArguments || used + argument.size() + 1 > sizeof gReporterStrings)
            break;
        std::memcpy(gReporterStrings + used, argument.c_str(), argument.size() + 1);
        gReporterArguments[count++] = gReporterStrings + used;
        used += argument.size() + 1;
    }
    gReporterArguments[count] = nullptr;
    gReporterSet = count > 0;
}

void InstallCrashHandler()
{
    Platform::InstallCrashSignalHandler(&HandleCrash);
}

void RemoveCrashHandler()
{
    Platform::RemoveCrashSignalHandler();
}

} // namespace Kova
