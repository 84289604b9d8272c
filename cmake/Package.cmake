# What `cmake --install` puts where, and the Windows package made from it.
#
# On Windows the tool is one folder that the user copies anywhere: the exe
# and the guides side by side in rv52/, which is also the one folder of the
# zip. Elsewhere it installs as usual under the prefix.
if(WIN32)
  set(rv52_bin_dir rv52)
  set(rv52_doc_dir rv52)
  install(TARGETS rv52 RUNTIME DESTINATION ${rv52_bin_dir})
else()
  include(GNUInstallDirs)
  set(rv52_bin_dir ${CMAKE_INSTALL_BINDIR})
  set(rv52_doc_dir ${CMAKE_INSTALL_DOCDIR})
  install(TARGETS rv52 rv52-host RUNTIME DESTINATION ${rv52_bin_dir})
  install(FILES README.md DESTINATION ${rv52_doc_dir})
endif()
install(FILES README.ja.md LICENSE CHANGELOG.md DESTINATION ${rv52_doc_dir})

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
