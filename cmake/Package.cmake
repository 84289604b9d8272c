# What `cmake --install` puts where, and the Windows package made from it.
#
# The tool keeps its files beside its executable, so it installs as one
# folder rv52/ that the user may write to, wherever the prefix puts it: the
# exe (with the host stand-in on Linux, which starts the rv52 beside it) and
# the guides side by side. The same folder is the one folder of the zip.
set(rv52_folder rv52)
if(WIN32)
  install(TARGETS rv52 RUNTIME DESTINATION ${rv52_folder})
else()
  install(TARGETS rv52 rv52-host RUNTIME DESTINATION ${rv52_folder})
  install(FILES README.md DESTINATION ${rv52_folder})
endif()
install(FILES README.ja.md LICENSE CHANGELOG.md DESTINATION ${rv52_folder})

set(CPACK_PACKAGE_NAME rv52)
set(CPACK_PACKAGE_VENDOR "the rv52 authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Draw into a CAD program by typing commands")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR ZIP)
# The folder inside the zip is the install layout's rv52/, not one named
# after the package file.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# Debug sections make up most of the exe; users get none of them.
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME})
endif()
set(CPACK_PACKAGE_FILE_NAME rv52-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})

# The package target builds what the package holds and nothing else: not
# the tests, which the default build makes. CPack's own target would build
# everything first, so its configuration takes another name (CMake makes
# that target only for a CPackConfig.cmake) and the target below stands in
# for it. CPack installs through the preinstall step, which builds
# everything too unless told not to; `cmake --install` never builds.
set(CPACK_OUTPUT_CONFIG_FILE ${CMAKE_BINARY_DIR}/rv52-package.cmake)
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
# A build folder configured before may still hold a CPackConfig.cmake, for
# which CMake would make its own target beside the one below.
file(REMOVE ${CMAKE_BINARY_DIR}/CPackConfig.cmake)
include(CPack)
add_custom_target(package COMMAND ${CMAKE_CPACK_COMMAND} --config ${CPACK_OUTPUT_CONFIG_FILE}
                  WORKING_DIRECTORY ${CMAKE_BINARY_DIR} VERBATIM)
if(WIN32)
  add_dependencies(package rv52)
else()
  add_dependencies(package rv52 rv52-host)
endif()
