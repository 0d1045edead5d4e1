# The Python module: on by default where Debian's interpreter, its headers, numpy and pybind11
# are present. A sanitized extension loads into the plain interpreter only with the sanitizer's
# run-time preloaded, which the tests do for gcc's AddressSanitizer and UndefinedBehaviorSanitizer
# (tests/python); ThreadSanitizer cannot watch an interpreter it did not build, so its builds, and
# other compilers' sanitized builds, leave the module out. Debian's /usr/bin/python3 is the
# interpreter it is built for, whatever python3 comes first on PATH.
set(TESSAK_PYTHON_FOUND OFF)
if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python3_EXECUTABLE /usr/bin/python3)
endif()
find_package(Python3 QUIET COMPONENTS Interpreter Development.Module NumPy)
if(Python3_FOUND)
  set(PYBIND11_FINDPYTHON ON)
  find_package(pybind11 CONFIG QUIET)
  if(pybind11_FOUND)
    set(TESSAK_PYTHON_FOUND ON)
  endif()
endif()
set(TESSAK_PYTHON_DEFAULT ${TESSAK_PYTHON_FOUND})
if(TESSAK_SANITIZE MATCHES "thread" OR (TESSAK_SANITIZE AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU"))
  set(TESSAK_PYTHON_DEFAULT OFF)
endif()
option(TESSAK_BUILD_PYTHON "Build the Python module tessak" ${TESSAK_PYTHON_DEFAULT})
if(TESSAK_BUILD_PYTHON AND NOT TESSAK_PYTHON_FOUND)
  message(FATAL_ERROR "TESSAK_BUILD_PYTHON needs Python 3 with its headers, numpy and pybind11 "
                      "(Debian: python3-dev python3-numpy pybind11-dev)")
endif()
if(TESSAK_BUILD_PYTHON)
  add_subdirectory(python)
endif()
