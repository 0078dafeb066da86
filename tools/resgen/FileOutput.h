#pragma once
// File writing of the generator: whole files through the framework's writer,
// which replaces a file only once the new one is complete.

#include <cstdint>
#include <string>
#include <vector>

namespace Kova::ResGen {

bool WriteFileBytes(const std::string& path, const void* bytes, std::size_t count, std::string& error);
// Leaves a file that already holds exactly the text alone.
bool WriteFileIfChanged(const std::string& path, const std::string& text, std::string& error);
// False when the file cannot be read.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes);

} // namespace Kova::ResGen
