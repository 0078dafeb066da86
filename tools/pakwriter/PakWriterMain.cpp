// pakwriter FOLDER ARCHIVE: packs every file below FOLDER into ARCHIVE.

#include "tools/pakwriter/PakWriter.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER ARCHIVE\n", argv[0]);
        return 2;
    }
    Kova::PakWriter writer;
    std::string error;
    if (!writer.AddFolder(argv[1], error, argv[2])) {
        std::fprintf(stderr, "pakwriter: %s\n", error.c_str());
        return 1;
    }
    if (!writer.Write(argv[2])) {
        std::fprintf(stderr, "pakwriter: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%zu files packed into %s\n", writer.GetFileCount(), argv[2]);
    return 0;
}
