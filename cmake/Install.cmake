# Headers, libraries, the subprocess, a CMake package and a pkg-config file.
include(CMakePackageConfigHelpers)

install(TARGETS OakWebEngine OakBase EXPORT OakWebEngineTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS OakWebEngineProcess RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/OakWebEngine ${PROJECT_SOURCE_DIR}/src/OakBase/include/OakBase
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(OAK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/OakWebEngine)
install(EXPORT OakWebEngineTargets NAMESPACE OakWebEngine:: DESTINATION ${OAK_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/OakWebEngineConfig.cmake.in
  ${CMAKE_BINARY_DIR}/OakWebEngineConfig.cmake INSTALL_DESTINATION ${OAK_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/OakWebEngineConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/OakWebEngineConfig.cmake ${CMAKE_BINARY_DIR}/OakWebEngineConfigVersion.cmake
  DESTINATION ${OAK_CMAKE_DIR})

configure_file(${PROJECT_SOURCE_DIR}/cmake/oakwebengine.pc.in ${CMAKE_BINARY_DIR}/oakwebengine.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/oakwebengine.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# A sanitized library needs the sanitizer runtime in the host executable; the package says so.
if(OAK_SANITIZE)
  target_link_options(OakWebEngine INTERFACE ${OAK_SANITIZE_FLAGS})
  target_link_options(OakBase INTERFACE ${OAK_SANITIZE_FLAGS})
endif()
