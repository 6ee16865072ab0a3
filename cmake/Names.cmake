# Names and places of what the build installs, and the generated version header. The Qt 5 build keeps the
# plain layout; the Qt 6 build puts what would clash in folders named after its package, so that both
# builds install into one prefix side by side.
set(OAK_PACKAGE OakWebEngine${OAK_QT_SUFFIX})
if(OAK_QT_SUFFIX)
  set(OAK_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/${OAK_PACKAGE})
  set(OAK_INSTALL_PROCESSDIR ${CMAKE_INSTALL_LIBEXECDIR}/${OAK_PACKAGE})
else()
  set(OAK_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR})
  set(OAK_INSTALL_PROCESSDIR ${CMAKE_INSTALL_BINDIR})
endif()
if(OAK_QT_SUFFIX)
  string(TOLOWER "oakwebengine-${OAK_QT_SUFFIX}" OAK_PKGCONFIG_NAME)
else()
  set(OAK_PKGCONFIG_NAME oakwebengine)
endif()

set(OAK_GENERATED_INCLUDE_DIR ${CMAKE_BINARY_DIR}/include)
configure_file(${PROJECT_SOURCE_DIR}/cmake/OakWebEngineVersion.h.in
  ${OAK_GENERATED_INCLUDE_DIR}/OakWebEngine/OakWebEngineVersion.h @ONLY)
