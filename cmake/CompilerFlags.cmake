# SPDX-License-Identifier: GPL-3.0-or-later
# Every warning and code-generation flag of the project, in one place.
#
# -ffp-contract=off: the imaging arithmetic is specified to the bit, and fused
# multiply-add contraction changes results. Never -ffast-math.
add_compile_options(-ffp-contract=off -fno-fast-math)

# -Wno-restrict: GCC 12 reports false overlaps inside libstdc++'s std::string
# assignment (GCC bug 105329).
set(TG_WARNING_FLAGS -Wall -Wextra -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND TG_WARNING_FLAGS -Wno-restrict)
endif()
if(TG_WERROR)
  list(APPEND TG_WARNING_FLAGS -Werror)
endif()

# Applied to the project's own targets only (not to third-party headers).
function(tg_target_warnings target)
  target_compile_options(${target} PRIVATE ${TG_WARNING_FLAGS})
endfunction()

# Fuzzing: coverage instrumentation and the sanitizers on every library;
# only the fuzz programs link libFuzzer's main (tests/fuzz).
if(TG_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TG_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(TG_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
