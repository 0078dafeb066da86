// Settings in the registry, the application's own settings list and the
// whole-file helpers, all demo-synchronised.

#include "framework/app/KovaAppBase.h"

#include "framework/core/Conversions.h"
#include "framework/core/PathUtils.h"
#include "framework/core/TextUtils.h"
#include "framework/resources/PakFile.h"
#include "platform/FileSystem.h"
#include "platform/KeptFiles.h"
#include "platform/Registry.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace Kova {

namespace {

// Demo commands of the settings and file operations.
constexpr int DemoReadSetting = 11;
constexpr int DemoWriteSetting = 12;
constexpr int DemoFileExists = 14;
constexpr int DemoReadFile = 15;
constexpr int DemoWriteFile = 16;

// The key path and the value name of a setting: a name with '\' names a value
// in a sub-key.
struct SettingLocation {
    std::string keyPath;
    std::string valueName;
};

SettingLocation LocateSetting(const std::string& registryKey, const std::string& name)
{
    SettingLocation location{RemoveTrailingSlash("SOFTWARE\\" + registryKey), name};
    const std::size_t slash = name.rfind('\\');
    if (slash != std::string::npos) {
        location.keyPath += '\\' + name.substr(0, slash);
        location.valueName = name.substr(slash + 1);
    }
    return location;
}

// A volume as whole percent. The small bias keeps a value read back from
// percent (57 -> 0.57, just below in binary) at the same percent.
int VolumeToPercent(double volume)
{
    return TruncSaturate<int>(volume * 100.0 + 1e-6);
}

// Writes straight to the store, past any demo.
bool StoreSetting(const std::string& registryKey, const std::string& name, DWORD type, const void* bytes, DWORD count)
{
    const SettingLocation location = LocateSetting(registryKey, name);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, location.keyPath.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS) {
        char emptyClass[] = "";
        if (RegCreateKeyExA(HKEY_CURRENT_USER, location.keyPath.c_str(), 0, emptyClass, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
            return false;
    }
    // A value the store could not write is reported, not taken for written.
    const bool written = RegSetValueExA(key, location.valueName.c_str(), 0, type, static_cast<const BYTE*>(bytes),
                                        count) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}

} // namespace

bool KovaAppBase::WriteSetting(const std::string& name, DWORD type, const void* bytes, DWORD count)
{
    if (product.registryKey.empty())
        return false;
    if (demo.playingDemo) {
        if (demo.windowClosed)
            return true;
        return ReplayDemoResult(DemoWriteSetting, nullptr);
    }
    const bool written = StoreSetting(product.registryKey, name, type, bytes, count);
    RecordDemoResult(DemoWriteSetting, written);
    return written;
}

bool KovaAppBase::WriteSettingString(const std::string& name, const std::string& value)
{
    return WriteSetting(name, REG_SZ, value.data(), static_cast<DWORD>(value.size()));
}

bool KovaAppBase::WriteSettingInt(const std::string& name, int value)
{
    const std::uint32_t word = static_cast<std::uint32_t>(value);
    const BYTE bytes[4] = {static_cast<BYTE>(word), static_cast<BYTE>(word >> 8), static_cast<BYTE>(word >> 16),
                           static_cast<BYTE>(word >> 24)};
    return WriteSetting(name, REG_DWORD, bytes, 4);
}

bool KovaAppBase::WriteSettingBool(const std::string& name, bool value)
{
    return WriteSettingInt(name, value ? 1 : 0);
}

bool KovaAppBase::ReadSetting(HKEY root, const std::string& name, DWORD* type, BYTE* bytes, DWORD* count)
{
    if (product.registryKey.empty())
        return false;
    if (demo.playingDemo) {
        if (demo.windowClosed)
            return false;
        Buffer payload;
        if (!ReplayDemoResult(DemoReadSetting, &payload))
            return false;
        payload.RewindRead();
        const DWORD recordedType = static_cast<DWORD>(payload.ReadInt32());
        const DWORD recordedCount = static_cast<DWORD>(payload.ReadInt32());
        // A damaged stream may carry more bytes than the caller's buffer holds.
        const DWORD copied = count != nullptr ? std::min(recordedCount, *count) : 0;
        std::vector<std::uint8_t> recorded(recordedCount);
        payload.ReadBytes(recordedCount, recorded.data());
        if (type != nullptr)
            *type = recordedType;
        if (bytes != nullptr && copied > 0)
            std::memcpy(bytes, recorded.data(), copied);
        if (count != nullptr)
            *count = copied;
        return true;
    }
    const SettingLocation location = LocateSetting(product.registryKey, name);
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, location.keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        RecordDemoResult(DemoReadSetting, false);
        return false;
    }
    DWORD valueType = REG_NONE;
    const LSTATUS status = RegQueryValueExA(key, location.valueName.c_str(), nullptr, &valueType, bytes, count);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        RecordDemoResult(DemoReadSetting, false);
        return false;
    }
    if (type != nullptr)
        *type = valueType;
    if (demo.recordingDemo) {
        Buffer payload;
        const DWORD size = count != nullptr ? *count : 0;
        payload.WriteInt32(valueType);
        payload.WriteInt32(size);
        if (bytes != nullptr && size > 0)
            payload.WriteBytes(bytes, size);
        RecordDemoResult(DemoReadSetting, true, payload.GetData(), payload.GetDataLength());
    }
    return true;
}

bool KovaAppBase::ReadSettingString(const std::string& name, std::string& value)
{
    char text[1024] = {};
    DWORD type = REG_NONE;
    DWORD count = 1023;
    if (!ReadSetting(HKEY_CURRENT_USER, name, &type, reinterpret_cast<BYTE*>(text), &count) || type != REG_SZ)
        return false;
    const std::size_t length = std::min<std::size_t>(count, 1023);
    value.assign(text, strnlen(text, length));
    return true;
}

bool KovaAppBase::ReadSettingInt(const std::string& name, int& value)
{
    BYTE bytes[4] = {};
    DWORD type = REG_NONE;
    DWORD count = 4;
    if (!ReadSetting(HKEY_CURRENT_USER, name, &type, bytes, &count) || type != REG_DWORD)
        return false;
    value = static_cast<int>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                             static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
    return true;
}

bool KovaAppBase::ReadSettingBool(const std::string& name, bool& value)
{
    int number = 0;
    if (!ReadSettingInt(name, number))
        return false;
    value = number != 0;
    return true;
}

void KovaAppBase::EraseSetting(const std::string& name)
{
    if (product.registryKey.empty())
        return;
    const SettingLocation location = LocateSetting(product.registryKey, name);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, location.keyPath.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return;
    RegDeleteValueA(key, location.valueName.c_str());
    RegCloseKey(key);
}

void KovaAppBase::SaveSettings()
{
    WriteSettingInt("MusicVolume", VolumeToPercent(volumes.musicVolume));
    WriteSettingInt("SfxVolume", VolumeToPercent(volumes.sfxVolume));
    WriteSettingInt("Muted", volumes.muteCount - volumes.autoMuteCount > 0 ? 1 : 0);
    WriteSettingInt("ScreenMode", screen.windowed ? 0 : 1);
    WriteSettingInt("PreferredX", screen.preferredX);
    WriteSettingInt("PreferredY", screen.preferredY);
    WriteSettingInt("CustomCursors", cursors.customCursors ? 1 : 0);
    WriteSettingInt("InProgress", 0);
    WriteSettingBool("WaitForVSync", screen.waitForVSync);
    // The run marker was set live at start-up, before the command line asked
    // for playback; a replayed clearing would leave it behind as a crash.
    if (demo.playingDemo && !product.registryKey.empty()) {
        const BYTE zero[4] = {0, 0, 0, 0};
        StoreSetting(product.registryKey, "InProgress", REG_DWORD, zero, 4);
    }
}

void KovaAppBase::LoadSettings()
{
    run.settingsLoaded = true;
    product.registryKey = GetStringPropertyOrDefault("RegistryKey", product.registryKey);
    if (!product.registryKey.empty()) {
        int value = 0;
        if (ReadSettingInt("MusicVolume", value))
            volumes.musicVolume = value / 100.0;
        if (ReadSettingInt("SfxVolume", value))
            volumes.sfxVolume = value / 100.0;
        if (ReadSettingInt("Muted", value))
            volumes.muteCount = value;
        if (ReadSettingInt("ScreenMode", value))
            screen.windowed = value == 0;
        if (ReadSettingInt("PreferredX", value))
            screen.preferredX = value;
        if (ReadSettingInt("PreferredY", value))
            screen.preferredY = value;
        if (ReadSettingInt("CustomCursors", value))
            SetCustomCursors(value != 0);
        if (ReadSettingInt("WaitForVSync", value))
            screen.waitForVSync = value != 0;
        if (ReadSettingInt("InProgress", value))
            run.lastRunEndedCleanly = value == 0;
    }
    // A crash leaves this behind for the next start to see.
    if (!screenSaver.screenSaverMode)
        WriteSettingInt("InProgress", 1);
}

bool KovaAppBase::ReadBufferFromFile(const std::string& path, Buffer& buffer, bool bypassDemo)
{
    return ReadBufferThroughDemo(
        [&path](std::vector<std::uint8_t>& bytes) {
            PakFileHandle* file = PakFileOpen(path, "rb");
            if (file == nullptr)
                return false;
            PakFileSeek(file, 0, SEEK_END);
            const long size = PakFileTell(file);
            PakFileSeek(file, 0, SEEK_SET);
            bytes.assign(size > 0 ? static_cast<std::size_t>(size) : 0, 0);
            const std::size_t got = bytes.empty() ? 0 : PakFileRead(bytes.data(), 1, bytes.size(), file);
            PakFileClose(file);
            bytes.resize(got);
            return true;
        },
        buffer, bypassDemo);
}

bool KovaAppBase::ReadBufferFromFile(const Platform::Utf8Path& path, Buffer& buffer, bool bypassDemo)
{
    return ReadBufferThroughDemo(
        [&path](std::vector<std::uint8_t>& bytes) { return Platform::ReadFileBytes(path, bytes); }, buffer,
        bypassDemo);
}

bool KovaAppBase::ReadBufferThroughDemo(const std::function<bool(std::vector<std::uint8_t>&)>& read, Buffer& buffer,
                                        bool bypassDemo)
{
    if (demo.playingDemo && !bypassDemo) {
        if (demo.windowClosed)
            return false;
        Buffer payload;
        if (!ReplayDemoResult(DemoReadFile, &payload))
            return false;
        payload.RewindRead();
        const std::size_t size = static_cast<std::uint32_t>(payload.ReadInt32());
        buffer.Clear();
        for (std::size_t i = 0; i < size && !payload.AtEnd(); ++i)
            buffer.WriteByte(payload.ReadByte());
        return true;
    }
    std::vector<std::uint8_t> bytes;
    if (!read(bytes)) {
        if (demo.recordingDemo && !bypassDemo)
            RecordDemoResult(DemoReadFile, false);
        return false;
    }
    buffer.Clear();
    buffer.SetData(bytes.data(), bytes.size());
    if (demo.recordingDemo && !bypassDemo) {
        Buffer payload;
        payload.WriteInt32(static_cast<std::uint32_t>(bytes.size()));
        payload.WriteBytes(bytes.data(), bytes.size());
        RecordDemoResult(DemoReadFile, true, payload.GetData(), payload.GetDataLength());
    }
    return true;
}

bool KovaAppBase::WriteBytesToFile(const std::string& path, const void* bytes, std::size_t count)
{
    if (demo.playingDemo) {
        if (demo.windowClosed)
            return true;
        return ReplayDemoResult(DemoWriteFile, nullptr);
    }
    const std::string folder = ExtractDirectory(path);
    if (!folder.empty())
        MakeDirectoryPath(folder);
    // Through a temporary file renamed over the old one: a failed write or
    // close is reported and never leaves a half-written file.
    const bool written = Platform::WriteFileAtomically(path, bytes, count);
    Platform::FlushPathCache();
    RecordDemoResult(DemoWriteFile, written);
    return written;
}

bool KovaAppBase::FileExists(const std::string& path)
{
    if (demo.playingDemo) {
        if (demo.windowClosed)
            return true;
        return ReplayDemoResult(DemoFileExists, nullptr);
    }
    PakFileHandle* file = PakFileOpen(path, "rb");
    const bool exists = file != nullptr;
    if (file != nullptr)
        PakFileClose(file);
    RecordDemoResult(DemoFileExists, exists);
    return exists;
}

bool KovaAppBase::EraseFile(const std::string& path)
{
    if (demo.playingDemo)
        return true;
    return DeleteFileA(path.c_str()) != FALSE;
}

bool WriteBufferToFile(const std::string& path, const Buffer& buffer)
{
    if (AppInstance == nullptr)
        return false;
    return AppInstance->WriteBytesToFile(path, buffer.GetData(), buffer.GetDataLength());
}

bool ReadFileThroughApp(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    if (AppInstance == nullptr)
        return Platform::ReadFileBytes(path, bytes);
    Buffer buffer;
    if (!AppInstance->ReadBufferFromFile(path, buffer))
        return false;
    bytes.assign(buffer.GetData(), buffer.GetData() + buffer.GetDataLength());
    return true;
}

bool WriteFileThroughApp(const std::string& path, const void* bytes, std::size_t count)
{
    if (AppInstance != nullptr)
        return AppInstance->WriteBytesToFile(path, bytes, count);
    const std::string folder = ExtractDirectory(path);
    if (!folder.empty())
        MakeDirectoryPath(folder);
    return Platform::WriteFileAtomically(path, bytes, count);
}

void EraseFileThroughApp(const std::string& path)
{
    if (AppInstance != nullptr)
        AppInstance->EraseFile(path);
    else
        DeleteFileA(path.c_str());
}

std::string KeepFileAsideThroughApp(const std::string& path, const void* bytes, std::size_t count)
{
    if (AppInstance != nullptr && AppInstance->demo.playingDemo)
        return {};
    return Platform::KeepFileAside(path, bytes, count);
}

} // namespace Kova
