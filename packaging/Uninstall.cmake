# SPDX-License-Identifier: GPL-3.0-or-later
# Removes every file an install recorded, then the program's own folders it
# leaves empty (share/tintaglow, share/doc/tintaglow); shared folders such as
# bin/ stay even when empty. Run as: cmake -P Uninstall.cmake install_manifest.txt
set(manifest ${CMAKE_ARGV3})
if(NOT EXISTS "${manifest}")
  message(FATAL_ERROR "Nothing to uninstall: ${manifest} not found (run make install first).")
endif()
file(STRINGS "${manifest}" files)
foreach(file IN LISTS files)
  if(IS_SYMLINK "${file}" OR EXISTS "${file}")
    file(REMOVE "${file}")
    message(STATUS "Removed ${file}")
  endif()
endforeach()
# The program's own folders go when no file is left in them (empty folders
# an install made, such as one for the user's own textures, go with them).
set(roots)
foreach(file IN LISTS files)
  if(file MATCHES "^(.*/(share|doc)/tintaglow)/")
    list(APPEND roots "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES roots)
foreach(root IN LISTS roots)
  if(IS_DIRECTORY "${root}")
    file(GLOB_RECURSE left LIST_DIRECTORIES false "${root}/*")
    if(NOT left)
      file(REMOVE_RECURSE "${root}")
      message(STATUS "Removed ${root}/")
    endif()
  endif()
endforeach()
