#pragma once
// The file API of the archive file system as the rest of the program sees it,
// and the handle type that serves archive entries and real files alike.

#include "platform/FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Kova {

// An open file: either an entry of a mounted archive (its bytes, still
// scrambled, and a read position) or a C stream.
struct PakFileHandle {
    const std::uint8_t* entryData = nullptr;
    std::uint32_t entrySize = 0;
    std::uint32_t position = 0;
    std::FILE* file = nullptr;

    bool IsEntry() const { return file == nullptr && entryData != nullptr; }
};

// A find handle of FindFirst; InvalidPakFind when nothing matched.
using PakFindHandle = std::intptr_t;
inline constexpr PakFindHandle InvalidPakFind = -1;

class PakInterfaceBase {
public:
    PakInterfaceBase(const PakInterfaceBase&) = delete;
    PakInterfaceBase& operator=(const PakInterfaceBase&) = delete;

    virtual PakFileHandle* OpenWide(const wchar_t* name, const wchar_t* mode) = 0;
    virtual PakFileHandle* Open(const std::string& name, const char* mode) = 0;
    virtual int Close(PakFileHandle* handle) = 0;
    // Origins as fseek: 0 from the start, 1 from the position, 2 from the end.
    virtual int Seek(PakFileHandle* handle, long offset, int origin) = 0;
    virtual long Tell(PakFileHandle* handle) = 0;
    virtual std::size_t Read(void* buffer, std::size_t itemSize, std::size_t itemCount, PakFileHandle* handle) = 0;
    virtual int GetChar(PakFileHandle* handle) = 0;
    virtual int UngetChar(int c, PakFileHandle* handle) = 0;
    virtual wchar_t* GetLineWide(wchar_t* buffer, int count, PakFileHandle* handle) = 0;
    virtual char* GetLine(char* buffer, int size, PakFileHandle* handle) = 0;
    virtual int AtEof(PakFileHandle* handle) = 0;
    // Sets found[i] where a mounted archive holds folder\names[i] (what a
    // read-mode Open would find there); leaves the others. Real files are not
    // looked at.
    virtual void FindEntries(const std::string& folder, const std::vector<std::string>& names,
                             std::vector<bool>& found) = 0;
    // The whole entry that a read-mode Open would find in a mounted archive;
    // false, with bytes left alone, when no archive holds the name.
    virtual bool ReadEntry(const std::string& name, std::vector<std::uint8_t>& bytes) = 0;
    virtual PakFindHandle FindFirst(const std::string& pattern, WIN32_FIND_DATAA* findData) = 0;
    virtual BOOL FindNext(PakFindHandle find, WIN32_FIND_DATAA* findData) = 0;
    virtual BOOL FindClose(PakFindHandle find) = 0;

protected:
    PakInterfaceBase() = default;
    // Never deleted through the base: other code only borrows the published set.
    ~PakInterfaceBase() = default;

    // The first set published in the process is the one every file function
    // uses; a set withdraws itself when it is destroyed.
    static bool Publish(PakInterfaceBase* instance);
    static void Withdraw(PakInterfaceBase* instance);
};

// The published archive set, or null while there is none.
PakInterfaceBase* FindPakInterface();

// A handle on a real file, opened as fopen would (through the path layer);
// null when the file does not open.
PakFileHandle* OpenRealFileHandle(const std::string& name, const char* mode);

} // namespace Kova
