# Headers, libraries, the subprocess, a CMake package and a pkg-config file (names in cmake/Names.cmake).
include(CMakePackageConfigHelpers)

install(TARGETS OakWebEngine OakBase EXPORT OakWebEngineTargets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS OakWebEngineProcess EXPORT OakWebEngineTargets RUNTIME DESTINATION ${OAK_INSTALL_PROCESSDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/OakWebEngine ${PROJECT_SOURCE_DIR}/src/OakBase/include/OakBase
  ${OAK_GENERATED_INCLUDE_DIR}/OakWebEngine
  DESTINATION ${OAK_INSTALL_INCLUDEDIR})

set(OAK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/${OAK_PACKAGE})
install(EXPORT OakWebEngineTargets NAMESPACE OakWebEngine:: FILE ${OAK_PACKAGE}Targets.cmake
  DESTINATION ${OAK_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/OakWebEngineConfig.cmake.in
  ${CMAKE_BINARY_DIR}/${OAK_PACKAGE}Config.cmake INSTALL_DESTINATION ${OAK_CMAKE_DIR}
  PATH_VARS OAK_INSTALL_PROCESSDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/${OAK_PACKAGE}ConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/${OAK_PACKAGE}Config.cmake ${CMAKE_BINARY_DIR}/${OAK_PACKAGE}ConfigVersion.cmake
  DESTINATION ${OAK_CMAKE_DIR})

# Relocatable: every path is relative to where pkg-config finds the file.
set(OAK_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH OAK_PKGCONFIG_TO_PREFIX /prefix/${OAK_PKGCONFIG_DIR} /prefix)
string(REGEX REPLACE "/$" "" OAK_PKGCONFIG_TO_PREFIX "${OAK_PKGCONFIG_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/oakwebengine.pc.in ${CMAKE_BINARY_DIR}/${OAK_PKGCONFIG_NAME}.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${OAK_PKGCONFIG_NAME}.pc DESTINATION ${OAK_PKGCONFIG_DIR})

# A sanitized library needs the sanitizer runtime in the host executable; the package says so.
if(OAK_SANITIZE)
  foreach(target OakWebEngine OakWebEngineForTests OakBase)
    target_link_options(${target} INTERFACE ${OAK_SANITIZE_FLAGS})
  endforeach()
endif()
