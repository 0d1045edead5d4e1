include(CMakePackageConfigHelpers)

install(TARGETS tessak tessak-platform tessak-companion EXPORT tessakTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/ platform/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h")
install(EXPORT tessakTargets NAMESPACE tessak:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/tessak)

configure_package_config_file(cmake/tessakConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/tessakConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/tessak)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/tessakConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tessakConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/tessakConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/tessak)

configure_file(cmake/tessak.pc.in ${CMAKE_CURRENT_BINARY_DIR}/tessak.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tessak.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
