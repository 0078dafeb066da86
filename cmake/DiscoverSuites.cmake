# Run after a test program is built: lists its tests and writes one CTest test
# per GoogleTest suite ("<label>:<Suite>", the program run with
# --gtest_filter=<Suite>.*), labelled with its folder and, if it runs on a
# virtual display, "onscreen". A process per suite, not per test: starting a
# sanitizer-built program costs more than most of its tests.
# In: PROGRAM, LABEL, WORKING_DIRECTORY, OUTPUT, and ONSCREEN and WHOLE_GAME: the
# suites that run on a virtual display, and those of them that play a whole
# game, separated by commas (tests/CMakeLists.txt).
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${PROGRAM} failed (${result}):\n${listing}\n${errors}")
endif()
string(REPLACE "," ";" onscreen "${ONSCREEN}")
string(REPLACE "," ";" whole_game "${WHOLE_GAME}")
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
  # Suite lines start at the margin and end with the dot (typed suites add a comment).
  # A suite named DISABLED_ runs only when asked for by hand (the gallery).
  if(line MATCHES "^DISABLED_")
    continue()
  endif()
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(name "${LABEL}:${suite}")
    # A parameterised suite is named after its instantiation too ("Prefix/Suite").
    string(REGEX REPLACE "^.*/" "" bare "${suite}")
    set(cost 0)
    set(labels "${LABEL}")
    if(bare IN_LIST whole_game)
      set(cost 2000)
      list(APPEND labels onscreen)
    elseif(bare IN_LIST onscreen)
      set(cost 1000)
      list(APPEND labels onscreen)
    elseif(LABEL STREQUAL "determinism")
      # Long simulation streams: started last, one would keep the run waiting.
      set(cost 500)
    endif()
    string(APPEND script
      "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
      " LABELS [==[${labels}]==] COST ${cost} ENVIRONMENT [==[SDL_VIDEODRIVER=offscreen]==]"
      " ENVIRONMENT_MODIFICATION [==[SDL_AUDIODRIVER=set:dummy]==])\n")
  endif()
endforeach()
if(script STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} lists no tests")
endif()
file(WRITE "${OUTPUT}" "${script}")
