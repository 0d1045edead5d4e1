# Run with cmake -P; see CMakeLists.txt beside this file for the variables it is given.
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

set(prefix ${WORK_DIR}/prefix)
set(flags "")
if(SANITIZE)
  set(flags "-fsanitize=${SANITIZE}")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
run("Installing" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

run("Configuring the find_package client" ${CMAKE_COMMAND} -S ${CLIENT_DIR}
  -B ${WORK_DIR}/cmake-client -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX}
  "-DCMAKE_CXX_FLAGS=${flags}")
run("Building the find_package client" ${CMAKE_COMMAND} --build ${WORK_DIR}/cmake-client
  --parallel 8)
run("Running the find_package client" ${WORK_DIR}/cmake-client/client)
expect_client_ran("find_package client")

run("Asking pkg-config" ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${prefix}/${LIBDIR}/pkgconfig
  pkg-config --cflags --libs tessak)
string(STRIP "${output}" pkg_flags)
separate_arguments(pkg_flags UNIX_COMMAND "${pkg_flags}")
run("Building the pkg-config client" ${CXX} -std=c++20 ${flags} ${CLIENT_DIR}/client.cpp
  ${pkg_flags} -o ${WORK_DIR}/pkg-config-client)
run("Running the pkg-config client" ${CMAKE_COMMAND} -E env
  LD_LIBRARY_PATH=${prefix}/${LIBDIR} ${WORK_DIR}/pkg-config-client)
expect_client_ran("pkg-config client")
