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
endif()
set(CPACK_PACKAGE_FILE_NAME rv52-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
include(CPack)
