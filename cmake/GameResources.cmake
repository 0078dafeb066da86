# The game's resource ids: tools/resgen turns game/content/ResourceList.txt into
# the sources of the id tables (in the build folder, rebuilt when the list
# changes). The content under data/ (images, sounds, fonts, music) is checked
# in; the target game_content writes it again after the list or the
# generator changed, and a test checks that it matches.

set(KOVA_RESOURCE_LIST "${CMAKE_CURRENT_SOURCE_DIR}/game/content/ResourceList.txt")
set(KOVA_RESOURCE_EDITION "BriskoVelmar")
set(KOVA_GENERATED_DIR "${CMAKE_CURRENT_BINARY_DIR}/generated")

add_library(resgen_core STATIC
  tools/resgen/Canvas.cpp
  tools/resgen/CodeWriter.cpp
  tools/resgen/ContactSheet.cpp
  tools/resgen/ContentWriter.cpp
  tools/resgen/CreditsArt.cpp
  tools/resgen/FileOutput.cpp
  tools/resgen/FontRaster.cpp
  tools/resgen/ImageArt.cpp
  tools/resgen/ImageFonts.cpp
  tools/resgen/MusicWriter.cpp
  tools/resgen/ResourceList.cpp
  tools/resgen/SoundArt.cpp
  tools/resgen/TrophyRoomArt.cpp)
target_link_libraries(resgen_core PUBLIC resources PNG::PNG PkgConfig::FREETYPE)

add_executable(resgen tools/resgen/ResGenMain.cpp)
target_link_libraries(resgen PRIVATE resgen_core)

set(resource_sources "${KOVA_GENERATED_DIR}/game/content/ResourceIds.h" "${KOVA_GENERATED_DIR}/game/content/ResourceIds.cpp")
add_custom_command(
  OUTPUT ${resource_sources}
  COMMAND resgen sources "${KOVA_RESOURCE_LIST}" ${KOVA_RESOURCE_EDITION} "${KOVA_GENERATED_DIR}/game/content"
  DEPENDS resgen "${KOVA_RESOURCE_LIST}"
  COMMENT "Generating the resource ids"
  VERBATIM)
target_sources(content PRIVATE ${resource_sources})
target_include_directories(content PUBLIC "${KOVA_GENERATED_DIR}")

add_custom_target(game_content
  COMMAND resgen content "${KOVA_RESOURCE_LIST}" ${KOVA_RESOURCE_EDITION} "${CMAKE_CURRENT_SOURCE_DIR}/data"
  DEPENDS resgen
  COMMENT "Writing the generated content into data/"
  VERBATIM)

# Pages of every image and every sound's waveform, for review, in the build folder.
add_custom_target(content_sheets
  COMMAND resgen sheets "${KOVA_RESOURCE_LIST}" ${KOVA_RESOURCE_EDITION} "${CMAKE_CURRENT_BINARY_DIR}/content-sheets"
  DEPENDS resgen
  COMMENT "Writing the content's contact sheets into content-sheets/"
  VERBATIM)
