# Libraries the framework links (image codecs and the like).

# Image file codecs.
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
target_link_libraries(resources PUBLIC PNG::PNG JPEG::JPEG ZLIB::ZLIB)
