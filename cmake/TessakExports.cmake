# The libraries export only what their public headers declare between the export markers
# (tessak/platform/export.h); everything else is hidden.
set(TESSAK_LIBRARIES tessak-platform tessak-companion tessak)
set_target_properties(${TESSAK_LIBRARIES} PROPERTIES
  C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden)

# Tests that reach the layers' own helpers link all three libraries' objects into the test
# program instead of the shared libraries, so there is still one copy of each layer's state.
add_library(tessak-internals INTERFACE)
foreach(library ${TESSAK_LIBRARIES})
  target_link_libraries(tessak-internals INTERFACE $<TARGET_OBJECTS:${library}>)
  target_include_directories(tessak-internals INTERFACE
    $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
endforeach()
# Only the platform layer links system libraries; the other two link the platform.
target_link_libraries(tessak-internals INTERFACE tessak-platform-links)
target_compile_features(tessak-internals INTERFACE cxx_std_20)
# Linking objects by name does not make the test wait for them to be compiled.
add_dependencies(tessak-internals ${TESSAK_LIBRARIES})

# Links a program with the libraries' objects (tessak-internals) and marks it so, for the
# helper libraries that tessak_link_platform_unless_internals serves.
function(tessak_link_internals target)
  target_link_libraries(${target} PRIVATE tessak-internals)
  set_target_properties(${target} PROPERTIES TESSAK_INTERNALS ON)
endfunction()

# A helper library of the tests that calls the platform gives the programs using it the shared
# platform, except those linking the libraries' objects: they have the platform already, and a
# second copy would split its state in two.
function(tessak_link_platform_unless_internals target)
  target_link_libraries(${target} PUBLIC
    "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:TESSAK_INTERNALS>>>:tessak-platform>")
endfunction()
