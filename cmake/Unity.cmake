# Files that compile on their own in a batched build (KOVA_UNITY): each
# defines a file-local name that another file of its target defines too, or
# a type with a member of a file-local type, which the compiler refuses in an
# included file.
# A file joining a batch may move its target's later files into other
# batches, so a new clash can show up in files nobody changed: list the one
# the compiler names.
set(KOVA_UNITY_ALONE
  framework/app/KovaAppBaseDemo.cpp
  framework/resources/ConfigValueReader.cpp
  framework/sound/FModInstance.cpp
  framework/widgets/ScrollbuttonWidget.cpp
  fuzz/support/ReplayMain.cpp
  game/content/CurveValue.cpp
  game/physics/Brick.cpp
  game/physics/Gun.cpp
  game/physics/Mover.cpp
  game/physics/Poly.cpp
  game/presentation/FloatingText.cpp
  game/rules/AIBall.cpp
  game/rules/AIMgr.cpp
  game/rules/LogicMgrBalls.cpp
  game/rules/LogicMgrLevelEnd.cpp
  platform/Gdi.cpp
  platform/MessageBox.cpp
  platform/Registry.cpp
  platform/modules/J2kCodec.cpp
  tests/framework/app/AppStartupXvfbTest.cpp
  tests/framework/app/CrashWiringTest.cpp
  tests/framework/app/DemoProgramRunTest.cpp
  tests/framework/app/InternetManagerTest.cpp
  tests/framework/app/KovaFileDialogTest.cpp
  tests/framework/core/Md5Test.cpp
  tests/framework/fonts/ImageFontTest.cpp
  tests/framework/fonts/SysFontTest.cpp
  tests/framework/graphics/DDImageTest.cpp
  tests/framework/graphics/DDInterfaceTest.cpp
  tests/framework/graphics/DisplayOnScreenTest.cpp
  tests/framework/graphics/LinesTest.cpp
  tests/framework/graphics/MemoryImageTest.cpp
  tests/framework/graphics/MemoryImageTransformTest.cpp
  tests/framework/resources/DataSyncTest.cpp
  tests/framework/resources/DescParserTest.cpp
  tests/framework/resources/EncodingParserTest.cpp
  tests/framework/sound/FModMusicInterfaceTest.cpp
  tests/framework/swtri/FillerFrameTest.cpp
  tests/framework/swtri/Rgb555FillersTest.cpp
  tests/framework/swtri/Rgb565FillersTest.cpp
  tests/framework/swtri/TriangleFillerTableTest.cpp
  tests/framework/swtri/TriangleRasterizerTest.cpp
  tests/framework/swtri/XrgbFillersTest.cpp
  tests/framework/widgets/CheckboxTest.cpp
  tests/framework/widgets/ListWidgetTest.cpp
  tests/framework/widgets/ScrollbarWidgetTest.cpp
  tests/framework/widgets/SliderTest.cpp
  tests/framework/widgets/WidgetManagerTest.cpp
  tests/framework/widgets/WidgetPaintTest.cpp
  tests/framework/widgets/WidgetTest.cpp
  tests/game/board/BoardSaveDeterminismTest.cpp
  tests/game/content/ImageEdgesTest.cpp
  tests/game/content/ResourceContentTest.cpp
  tests/game/looks/EmitterDrawTest.cpp
  tests/game/looks/HoleDrawTest.cpp
  tests/game/looks/PegInfoDrawTest.cpp
  tests/game/looks/PhysObjDrawTest.cpp
  tests/game/looks/PolyDrawTest.cpp
  tests/game/physics/BallSceneTest.cpp
  tests/game/physics/BallTest.cpp
  tests/game/physics/BrickTest.cpp
  tests/game/physics/HoleTest.cpp
  tests/game/physics/LevelFileTest.cpp
  tests/game/physics/LineTest.cpp
  tests/game/physics/MoverTest.cpp
  tests/game/physics/PegInfoTest.cpp
  tests/game/physics/PhysObjTest.cpp
  tests/game/physics/PhysicsWorldDeterminismTest.cpp
  tests/game/physics/PolyTest.cpp
  tests/game/players/ProfileMgrTest.cpp
  tests/game/players/ScoreStatsTest.cpp
  tests/game/presentation/EffectTypesTest.cpp
  tests/game/presentation/SpeechBubbleTest.cpp
  tests/game/rules/AIMgrTest.cpp
  tests/game/rules/RulesStreamDeterminismTest.cpp
  tests/game/rules/WholeLevelDeterminismTest.cpp
  tests/platform/CursorTest.cpp
  tests/platform/DragDropTest.cpp
  tests/platform/FileChooserTest.cpp
  tests/platform/MessageBoxTest.cpp
  tests/platform/WindowInputTest.cpp
  tests/platform/WindowTest.cpp
  tests/platform/WindowXvfbTest.cpp
  tools/resgen/ImageArt.cpp
  tools/resgen/ImageFonts.cpp
  tools/resgen/MusicWriter.cpp
  tools/resgen/SoundArt.cpp
)

if(KOVA_UNITY)
  get_property(kova_unity_dirs DIRECTORY "${PROJECT_SOURCE_DIR}" PROPERTY SUBDIRECTORIES)
  foreach(file IN LISTS KOVA_UNITY_ALONE)
    set_source_files_properties("${PROJECT_SOURCE_DIR}/${file}"
      DIRECTORY "${PROJECT_SOURCE_DIR}" ${kova_unity_dirs}
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endif()
