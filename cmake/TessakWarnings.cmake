# Every target of the project compiles with the same warnings, and warnings are faults.
function(tessak_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(TESSAK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
