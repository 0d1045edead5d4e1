# Run with cmake -P; see CMakeLists.txt beside this file for the variables it is given. STEP
# names the check; every step but "install" works on the tree that "install" leaves.
set(prefix ${WORK_DIR}/prefix)
# What a careful client turns on; the installed headers must stay silent under all of it.
set(strict -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Werror)
# The same for a client project's command line, which would split a list into arguments.
list(JOIN strict " " strict_words)
set(sanitize "")
if(SANITIZE)
  set(sanitize "-fsanitize=${SANITIZE}")
endif()

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}\n${errors}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

function(expect_client_ran what)
  if(NOT output MATCHES "tessak client ok")
    message(FATAL_ERROR "${what}: the client did not report success:\n${output}")
  endif()
endfunction()

# Runs a program as a user would start it: no library path from the environment, and under
# LeakSanitizer no suppressions.
function(run_bare what program)
  run("${what}" ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH --unset=LSAN_OPTIONS ${program})
  expect_client_ran("${what}")
endfunction()

function(step_install)
  file(REMOVE_RECURSE ${WORK_DIR})
  run("Installing" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
endfunction()

function(step_exports)
  run("Comparing the exported symbols" ${SOURCE_DIR}/scripts/exports.sh --check
    ${prefix}/${LIBDIR})
endfunction()

# From clang's own reading of the installed headers: whatever they declare and leave to the
# libraries, the libraries export.
function(step_declared)
  run("Looking for declared symbols the libraries do not export" ${SOURCE_DIR}/scripts/exports.sh
    --check-declared ${prefix}/include ${prefix}/${LIBDIR} ${CLANGXX})
endfunction()

# Each public header names its declarations between the export markers, so that none of them is
# hidden by the libraries' default visibility.
function(expect_export_markers)
  file(GLOB_RECURSE headers ${prefix}/include/tessak/*.h)
  foreach(header ${headers})
    file(READ ${header} text)
    if(NOT header MATCHES "/tessak/platform/export.h$" AND
       NOT (text MATCHES "\nTESSAK_EXPORT_BEGIN\n" AND text MATCHES "\nTESSAK_EXPORT_END\n"))
      message(FATAL_ERROR "${header} lacks TESSAK_EXPORT_BEGIN/TESSAK_EXPORT_END around its "
        "declarations (see tessak/platform/export.h)")
    endif()
  endforeach()
endfunction()

# Builds the client project's object library of one source file per installed header.
function(compile_headers_with compiler name)
  expect_export_markers()
  run("Configuring the header check for ${name}" ${CMAKE_COMMAND} -S ${CLIENT_DIR}
    -B ${WORK_DIR}/headers-${name} -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_CXX_COMPILER=${compiler} "-DSTRICT_FLAGS=${strict_words}")
  run("Compiling every header alone with ${name}" ${CMAKE_COMMAND} --build
    ${WORK_DIR}/headers-${name} --target each_header --parallel 4)
endfunction()

function(step_headers-gcc)
  compile_headers_with(${GXX} gcc)
endfunction()

function(step_headers-clang)
  compile_headers_with(${CLANGXX} clang)
endfunction()

function(step_cxx17)
  file(WRITE ${WORK_DIR}/cxx17.cpp "#include \"tessak/SoundStream.h\"\nint main() {}\n")
  execute_process(COMMAND ${CXX} -std=c++17 -I${prefix}/include -c ${WORK_DIR}/cxx17.cpp
    -o ${WORK_DIR}/cxx17.o RESULT_VARIABLE result ERROR_VARIABLE errors)
  # The #error, then the stop that keeps the rest of the headers from burying it.
  string(REGEX MATCHALL "error:[^\n]*" lines "${errors}")
  list(LENGTH lines count)
  if(result EQUAL 0 OR count EQUAL 0 OR count GREATER 2 OR NOT "${lines}" MATCHES "^[^;]*C\\+\\+20")
    message(FATAL_ERROR "A C++17 client should be stopped by one #error naming C++20:\n${errors}")
  endif()
endfunction()

function(step_clients)
  run("Configuring the find_package client" ${CMAKE_COMMAND} -S ${CLIENT_DIR}
    -B ${WORK_DIR}/cmake-client -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX}
    "-DCMAKE_CXX_FLAGS=${sanitize}" "-DSTRICT_FLAGS=${strict_words}")
  run("Building the find_package client" ${CMAKE_COMMAND} --build ${WORK_DIR}/cmake-client
    --target client --parallel 4)
  run_bare("find_package client" ${WORK_DIR}/cmake-client/client)

  # The command the README gives, with the strict client's warnings.
  pkg_config_flags()
  run("Building the pkg-config client" ${CXX} -std=c++20 ${strict} ${sanitize}
    ${CLIENT_DIR}/client.cpp ${pkg_flags} -o ${WORK_DIR}/pkg-config-client)
  run_bare("pkg-config client" ${WORK_DIR}/pkg-config-client)
endfunction()

# The flags `pkg-config --cflags --libs tessak` gives, as a list in pkg_flags.
function(pkg_config_flags)
  run("Asking pkg-config" ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${prefix}/${LIBDIR}/pkgconfig
    pkg-config --cflags --libs tessak)
  string(STRIP "${output}" flags)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(pkg_flags ${flags} PARENT_SCOPE)
endfunction()

# A client built with AddressSanitizer against the libraries as installed (instrumented or not,
# as a Debian package's are not) ends without a leak report, with no suppression file.
function(step_leaks)
  pkg_config_flags()
  set(flags "${sanitize}")
  if(NOT flags)
    set(flags -fsanitize=address)
  endif()
  run("Building the sanitized client" ${CXX} -std=c++20 ${flags} ${CLIENT_DIR}/client.cpp
    ${pkg_flags} -o ${WORK_DIR}/sanitized-client)
  run("Running the sanitized client" ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH
    --unset=LSAN_OPTIONS ASAN_OPTIONS=detect_leaks=1 ${WORK_DIR}/sanitized-client)
  expect_client_ran("sanitized client")
endfunction()

# The cookbook's programs (docs/cookbook.md), as a user builds them against the installed tree,
# under the strict client's warnings; the cookbook test then runs them.
function(step_cookbook)
  run("Configuring the cookbook" ${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/cookbook
    -B ${WORK_DIR}/cookbook -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX}
    -DCMAKE_NO_SYSTEM_FROM_IMPORTED=ON "-DCMAKE_CXX_FLAGS=${strict_words} ${sanitize}")
  run("Building the cookbook" ${CMAKE_COMMAND} --build ${WORK_DIR}/cookbook --parallel 4)
endfunction()

cmake_language(CALL step_${STEP})
