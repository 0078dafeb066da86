// catgen: the catalogues' content made by code (character pictures, the
// catalogue files, level files, the level pack).
//   catgen content DATA   writes it into the data folder
//   catgen check DATA     tells where the data folder differs from what "content" writes

#include "tools/catgen/CatalogueContent.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s content|check DATA\n", argv[0]);
        return 2;
    }
    const std::string command = argv[1];
    if (command == "content") {
        std::string error;
        if (!Kova::CatGen::WriteCatalogueContent(argv[2], error)) {
            std::fprintf(stderr, "catgen: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (command == "check") {
        const std::vector<std::string> differences = Kova::CatGen::CheckCatalogueContent(argv[2]);
        for (const std::string& line : differences)
            std::fprintf(stderr, "catgen: %s\n", line.c_str());
        return differences.empty() ? 0 : 1;
    }
    std::fprintf(stderr, "catgen: unknown command %s\n", command.c_str());
    return 2;
}
