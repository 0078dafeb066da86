#pragma once
// Writes the resource-id sources of one edition: the enumeration, the global
// references, the reference and name tables and one extract function per
// group (the logic they share is game/content/ResourceTables.cpp).

#include "tools/resgen/ResourceList.h"

#include <string>

namespace Kova::ResGen {

struct GeneratedSources {
    std::string header; // ResourceIds.h
    std::string source; // ResourceIds.cpp
};

GeneratedSources WriteSources(const Edition& edition);

// Writes the two files into the folder, each only when its text changed, so
// that an unchanged list rebuilds nothing. False with a message on failure.
bool WriteSourceFiles(const Edition& edition, const std::string& folder, std::string& error);

} // namespace Kova::ResGen
