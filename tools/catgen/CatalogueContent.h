#pragma once
// The catalogues' content below the data folder, made by code: the
// characters' pictures and the level thumbnails (PNG), the catalogue files written from the tables of
// CatalogueTables, the level files (through the level objects' own streams)
// and the level pack "levelpacks/harvest.pak" (its stage file and levels),
// with the level editor's configuration file.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Kova::CatGen {

// Every generated file's bytes by its path below the data folder, pictures
// apart (their pixels are compared, not their encoding). Throws
// std::invalid_argument for a table the game could not read back.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> BuildCatalogueFiles();

// Writes everything into the data folder.
bool WriteCatalogueContent(const std::string& dataFolder, std::string& error);
// Where the data folder differs from what WriteCatalogueContent writes; one line each.
std::vector<std::string> CheckCatalogueContent(const std::string& dataFolder);

} // namespace Kova::CatGen
