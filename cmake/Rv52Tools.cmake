# Every outside program and source tree the build and its tests use, found
# here once. Each is a cache variable, so a machine that keeps them elsewhere
# sets it on the command line (-DRV52_WINE=/opt/wine/bin/wine64).

set(RV52_GTEST_SOURCE /usr/src/googletest CACHE PATH
    "GoogleTest sources, built with the cross compiler for the Windows tests")

find_program(RV52_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(RV52_WINE NAMES wine64)
# Beside the loader: its server ends a prefix's processes when a test is done.
get_filename_component(rv52_wine_dir "${RV52_WINE}" DIRECTORY)
find_program(RV52_WINESERVER NAMES wineserver64 wineserver PATHS "${rv52_wine_dir}" NO_DEFAULT_PATH)
find_program(RV52_WINESERVER NAMES wineserver64 wineserver)

if(CMAKE_CROSSCOMPILING AND WIN32)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${RV52_WINE})
endif()

find_program(RV52_PYTHON NAMES python3 python)
find_program(RV52_UNZIP NAMES unzip)
find_program(RV52_TMUX NAMES tmux)
find_program(RV52_RSVG NAMES rsvg-convert)

# The environment every script test gets, so that none of them looks for
# these programs itself.
set(RV52_TEST_ENVIRONMENT
    "RV52_WINE=${RV52_WINE}"
    "RV52_WINESERVER=${RV52_WINESERVER}"
    "RV52_UNZIP=${RV52_UNZIP}"
    "RV52_RSVG=${RV52_RSVG}")
