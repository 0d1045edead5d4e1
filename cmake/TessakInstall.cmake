include(CMakePackageConfigHelpers)

# Under /usr (the Debian packages) the loader finds the libraries by itself; elsewhere they find
# one another beside themselves, wherever the tree is put, and pkg-config's clients find them
# through the run-time path its Libs carry.
set(TESSAK_SYSTEM_PREFIX OFF)
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(TESSAK_SYSTEM_PREFIX ON)
endif()
if(NOT TESSAK_SYSTEM_PREFIX)
  set_target_properties(tessak tessak-platform tessak-companion PROPERTIES INSTALL_RPATH "$ORIGIN")
endif()
# The public headers are C++20; a client built with find_package gets that with the targets.
target_compile_features(tessak-platform INTERFACE cxx_std_20)

# Two components, the two Debian packages (cmake/TessakPackaging.cmake): runtime, the shared
# libraries a program runs with, and dev, what a program is built with.
install(TARGETS tessak tessak-platform tessak-companion EXPORT tessakTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/ platform/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  COMPONENT dev FILES_MATCHING PATTERN "*.h")
install(EXPORT tessakTargets NAMESPACE tessak:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/tessak
  COMPONENT dev)

configure_package_config_file(cmake/tessakConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/tessakConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/tessak)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/tessakConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tessakConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/tessakConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/tessak COMPONENT dev)

# The pkg-config file names its prefix relative to its own folder, so that a tree installed
# with `cmake --install --prefix` elsewhere than the configured prefix still describes itself.
file(RELATIVE_PATH TESSAK_PC_PREFIX_FROM_PCFILEDIR
  ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" TESSAK_PC_PREFIX_FROM_PCFILEDIR "${TESSAK_PC_PREFIX_FROM_PCFILEDIR}")
# A program linked with pkg-config's flags finds the libraries where they lie without
# LD_LIBRARY_PATH.
set(TESSAK_PC_RPATH "-Wl,-rpath,\${libdir} ")
if(TESSAK_SYSTEM_PREFIX)
  set(TESSAK_PC_RPATH "")
endif()
configure_file(cmake/tessak.pc.in ${CMAKE_CURRENT_BINARY_DIR}/tessak.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tessak.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT dev)

include(cmake/TessakPackaging.cmake)
