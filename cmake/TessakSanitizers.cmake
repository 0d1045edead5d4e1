# Debug and sanitized builds check the thread rules the platform's headers state
# (platform/kernel/ThreadCheck.h), everywhere alike, so every inline check reads the same.
if(TESSAK_SANITIZE OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  add_compile_definitions(TESSAK_CHECK_THREADS)
endif()

if(TESSAK_SANITIZE)
  set(_flags -fsanitize=${TESSAK_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_compile_options(${_flags})
  add_link_options(${_flags})
  # gcc's sanitizer instrumentation hides initialisations from its flow analysis, so it warns of
  # values that may be used uninitialized in the standard library's own code (std::regex).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()

# The fuzz build instruments every target, the library and the platform layer as much as the
# harnesses: coverage guides the fuzzer through the parsers themselves, and the sanitizers see a
# read past the end wherever it happens. The harnesses add libFuzzer's own runtime.
if(TESSAK_BUILD_FUZZ)
  set(_flags -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_compile_options(${_flags} -fsanitize=fuzzer-no-link)
  # The coverage instrumentation keeps the filters' loops from vectorizing as their pragmas ask;
  # that costs the fuzz build speed, not correctness.
  add_compile_options(-Wno-pass-failed)
  add_link_options(${_flags})
endif()
