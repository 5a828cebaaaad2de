# Compile settings shared by the project's own targets (not by third-party code).
include(CheckIPOSupported)
check_ipo_supported(RESULT LORVEX_IPO_SUPPORTED OUTPUT LORVEX_IPO_MESSAGE LANGUAGES CXX)

function(lorvex_target_defaults target)
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(LORVEX_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
  if(LORVEX_IPO_SUPPORTED AND NOT LORVEX_SANITIZE AND NOT LORVEX_TSAN AND NOT LORVEX_FUZZ)
    # Link-time optimisation lets the compiler see through the final stream and codec classes.
    set_property(TARGET ${target} PROPERTY INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
  endif()
  if(LORVEX_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=all)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(LORVEX_FUZZ)
    # Coverage for libFuzzer in every target; the fuzz targets add the fuzzer's main.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
                                             -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(LORVEX_TSAN)
    target_compile_options(${target} PRIVATE -fsanitize=thread -g)
    target_link_options(${target} PRIVATE -fsanitize=thread)
  endif()
  if(WIN32)
    # One self-contained image: no libgcc, libstdc++ or winpthread DLLs beside it.
    target_link_options(${target} PRIVATE -static)
  endif()
endfunction()
