#include "framework/resources/PakFile.h"

namespace Kova {

// Without a published set, a handle on an archive entry has outlived the set
// that mapped it: its bytes are gone, so it reads as an empty file.

PakFileHandle* PakFileOpen(const std::string& name, const char* mode)
{
    if (PakInterfaceBase* pak = FindPakInterface())
        return pak->Open(name, mode);
    return OpenRealFileHandle(name, mode);
}

int PakFileClose(PakFileHandle* handle)
{
    if (PakInterfaceBase* pak = FindPakInterface())
        return pak->Close(handle);
    const int result = handle->file ? std::fclose(handle->file) : EOF;
    delete handle;
    return result;
}

int PakFileSeek(PakFileHandle* handle, long offset, int origin)
{
    if (PakInterfaceBase* pak = FindPakInterface())
        return pak->Seek(handle, offset, origin);
    return handle->file ? std::fseek(handle->file, offset, origin) : -1;
}

long PakFileTell(PakFileHandle* handle)
{
    if (PakInterfaceBase* pak = FindPakInterface())
        return pak->Tell(handle);
    return handle->file ? std::ftell(handle->file) : -1;
}

std::size_t PakFileRead(void* buffer, std::size_t itemSize, std::size_t itemCount, PakFileHandle* handle)
{
    if (PakInterfaceBase* pak = FindPakInterface())
        return pak->Read(buffer, itemSize, itemCount, handle);
    return handle->file ? std::fread(buffer, itemSize, itemCount, handle->file) : 0;
}

int PakFileGetChar(PakFileHandle* handle)
{
    if (PakInterfaceBase* pak = FindPakInterface())
        return pak->GetChar(handle);
    return handle->file ? std::fgetc(handle->file) : EOF;
}

int PakFileUngetChar(int c, PakFileHandle* handle)
{
    if (PakInterfaceBase* pak = FindPakInterface())
        return pak->UngetChar(c, handle);
    return handle->file ? std::ungetc(c, handle->file) : EOF;
}

int PakFileEof(PakFileHandle* handle)
{
    if (PakInterfaceBase* pak = FindPakInterface())
        return pak->AtEof(handle);
    return handle->file ? std::feof(handle->file) : 1;
}

bool PakFileReadAll(const std::string& name, std::vector<std::uint8_t>& bytes)
{
    if (PakInterfaceBase* pak = FindPakInterface(); pak && pak->ReadEntry(name, bytes))
        return true;
    return Platform::ReadFileBytes(name, bytes);
}

std::optional<std::vector<bool>> PakFilesExist(const std::string& folder, const std::vector<std::string>& names)
{
    std::optional<std::vector<bool>> found = Platform::NamesInFolder(folder, names);
    PakInterfaceBase* pak = FindPakInterface();
    if (!found || !pak)
        return found;
    pak->FindEntries(folder, names, *found);
    return found;
}

} // namespace Kova
