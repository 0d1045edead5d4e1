# Debian packages, built by scripts/package.sh (cpack -G DEB in a build for the prefix /usr):
#   libtessak1     the three shared libraries; its dependencies on Debian's libraries are what
#                  dpkg-shlibdeps finds the libraries linked against
#   libtessak-dev  headers, link names, the CMake package and the pkg-config file; it depends
#                  on libtessak1 of the same version
#   python3-tessak the Python module (where it is built), for the Python 3 it was built with;
#                  it depends on libtessak1 of the same version and on numpy
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessak)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev)
if(TESSAK_BUILD_PYTHON)
  list(APPEND CPACK_COMPONENTS_ALL python)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "tessak maintainers <maintainers@tessak.invalid>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The shlibs file lets packages built against these libraries depend on libtessak1.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# The debugging information stays in the build; the packages carry stripped libraries.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libtessak1)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# The loader's cache is brought up to date by libc's ldconfig trigger, not by scripts of ours.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
  ${PROJECT_SOURCE_DIR}/packaging/debian/libtessak1/triggers)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebWithoutLdconfigScripts.cmake)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
  "class library for speech, audio and vision experiments
The shared libraries: the library (SoundStream, VideoStream, IntelImg,
ScrollingWindow, SerialPort, CMemoryFile), its platform layer over ALSA,
V4L2, termios, X11, FreeType and libpng, and the companion image storage.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libtessak-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libtessak1 (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEV_DESCRIPTION
  "class library for speech, audio and vision experiments (development files)
Headers (C++20), link names, the CMake package (find_package(tessak)) and
the pkg-config file (pkg-config --cflags --libs tessak).")

# The extension links libtessak1's libraries, which dpkg-shlibdeps finds in the build tree and
# knows by the shlibs file above; the Python it was built for is the version range below.
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-tessak)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
  ${PROJECT_BINARY_DIR} ${PROJECT_BINARY_DIR}/platform ${PROJECT_BINARY_DIR}/companion)
math(EXPR next_python_minor "${Python3_VERSION_MINOR} + 1")
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
  "libtessak1 (= ${PROJECT_VERSION}), python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}~), python3 (<< ${Python3_VERSION_MAJOR}.${next_python_minor}), python3-numpy")
set(CPACK_DEBIAN_PYTHON_DESCRIPTION
  "class library for speech, audio and vision experiments (Python module)
The module tessak: recording and playback as numpy arrays, camera frames,
the image derivatives and fixed filters, serial ports with lines and
chunks, and strip charts.")

# Every package carries the copyright file and the changelog in its documentation folder, as
# Debian asks: a component added to CPACK_COMPONENTS_ALL gets them with its package name.
set(debian_docs ${PROJECT_SOURCE_DIR}/packaging/debian)
set(changelog_gz ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/packaging)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${debian_docs}/changelog)
find_program(TESSAK_GZIP gzip REQUIRED)
execute_process(COMMAND ${TESSAK_GZIP} -9nc ${debian_docs}/changelog OUTPUT_FILE ${changelog_gz}
  COMMAND_ERROR_IS_FATAL ANY)
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  install(FILES ${debian_docs}/copyright ${changelog_gz}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endforeach()

include(CPack)
