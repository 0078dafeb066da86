#include "game/app/ReplayHandOver.h"

#include "framework/core/PathUtils.h"
#include "platform/FileSystem.h"

#include <cstdint>
#include <vector>

namespace Kova {

namespace {

// Longer lines are cut: a path is never longer on this system.
constexpr std::size_t MaxLineBytes = 4095;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

std::string HandOverFilePath()
{
    return GetAppDataFolder() + HandOverFileName;
}

bool WriteHandOverFile(const std::string& path)
{
    const std::string line = path + "\n";
    const std::string file = HandOverFilePath();
    MakeDirectoryPath(ExtractDirectory(file));
    return Platform::WriteFileAtomically(file, line.data(), line.size());
}

std::string ParseHandOverLine(const std::string& bytes)
{
    std::string line = bytes.substr(0, std::min(bytes.find('\n'), MaxLineBytes));
    // A line feed is part of the line as read; blanks at either end are not.
    std::size_t begin = 0;
    while (begin < line.size() && IsBlank(line[begin]))
        ++begin;
    std::size_t end = line.size();
    while (end > begin && IsBlank(line[end - 1]))
        --end;
    return line.substr(begin, end - begin);
}

bool TakeHandOverFile(std::string& path)
{
    const std::string file = HandOverFilePath();
    std::vector<std::uint8_t> bytes;
    if (!Platform::ReadFileBytes(file, bytes))
        return false;
    DeleteFileA(file.c_str());
    path = ParseHandOverLine(std::string(bytes.begin(), bytes.end()));
    return true;
}

std::string Utf16ToUtf8(const std::wstring& text)
{
    std::string utf8;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = static_cast<std::uint16_t>(text[i]);
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < text.size()) {
            const char32_t low = static_cast<std::uint16_t>(text[i + 1]);
            if (low >= 0xDC00 && low < 0xE000) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // A lone surrogate is no character.
        if (code >= 0xD800 && code < 0xE000)
            code = '?';
        AppendUtf8(utf8, code);
    }
    return utf8;
}

} // namespace Kova
