# Libraries the framework links (image codecs and the like).

# Image file codecs.
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
target_link_libraries(resources PUBLIC PNG::PNG JPEG::JPEG ZLIB::ZLIB)

# Tremor, the integer Ogg Vorbis decoder, for Ogg sound effects. It is linked
# statically and kept out of every dynamic symbol table (kova-tremor): its ov_*
# functions have the names of the reference Vorbis decoder's, which libopenmpt
# in the music modules calls, and a program or module that exported Tremor's
# would have libopenmpt's calls bound to them.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TREMOR REQUIRED vorbisidec)
pkg_check_modules(OGG REQUIRED IMPORTED_TARGET ogg)
find_library(TREMOR_STATIC_LIBRARY NAMES libvorbisidec.a REQUIRED)
add_library(kova-tremor INTERFACE)
target_include_directories(kova-tremor INTERFACE ${TREMOR_INCLUDE_DIRS})
target_link_libraries(kova-tremor INTERFACE ${TREMOR_STATIC_LIBRARY} PkgConfig::OGG)
target_link_options(kova-tremor INTERFACE "LINKER:--exclude-libs,libvorbisidec.a")
target_link_libraries(sound PUBLIC kova-tremor)
