#pragma once
// Files whose bytes a reader could not use (damaged, cut short, of a version
// it does not know) are kept aside before anything can overwrite them, and
// listed so that the application can tell the player where they went.
//
// The copy is named "<file><suffix>", or "<file><suffix>2", "<file><suffix>3",
// ... when earlier copies hold those names: an earlier copy is never replaced.

#include <cstddef>
#include <string>
#include <vector>

namespace Platform {

struct KeptFile {
    std::string file; // where the bytes were read from
    std::string kept; // where they are now
};

// Keeps `data` under the first free name. When the file still holds exactly
// these bytes it is moved there (no room needed, and nothing reads or
// overwrites it again); otherwise the bytes are written there. Answers the
// name, or empty when nothing could be kept (the file is then left as it is).
std::string KeepFileAside(const std::string& path, const void* data, std::size_t size,
                          const std::string& suffix = ".bad");

// The files kept aside since the last call, oldest first.
std::vector<KeptFile> TakeKeptFiles();

} // namespace Platform
