# Libraries the platform stand-ins are built on. Each later stand-in adds its
# find_package/pkg_check_modules here, next to the Debian package in tools/packages.txt.

# SDL2: windows, input, surfaces, audio.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
target_link_libraries(platform PUBLIC PkgConfig::SDL2)

# FreeType and fontconfig: the GDI stand-in's system fonts.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
target_link_libraries(platform PUBLIC PkgConfig::FREETYPE PkgConfig::FONTCONFIG)
