# Compiles through ccache when it is installed, with settings of the build's
# own so that a fresh clone in any folder hits what an earlier build stored:
# paths below the source root are hashed relative to it, the working folder
# is left out of the hash, and the precompiled header is accepted. The inode
# cache keeps the hash of an unchanged file between calls: without it every
# hit re-reads the 160 MB precompiled header, some 3 CPU-seconds a file.
find_program(CCACHE_PROGRAM ccache)
if(NOT CCACHE_PROGRAM)
    return()
endif()

set(SORLA_CCACHE_SETTINGS
    CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
    CCACHE_NOHASHDIR=1
    CCACHE_INODECACHE=1
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime,locale)
set(CMAKE_CXX_COMPILER_LAUNCHER env ${SORLA_CCACHE_SETTINGS} /bin/sh ${CMAKE_CURRENT_LIST_DIR}/ccache-launch.sh
    ${CCACHE_PROGRAM})
# GCC hands ccache the precompiled header's own name only with this switch.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-fpch-preprocess)
endif()
