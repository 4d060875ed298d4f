# Shared build rules for every subsystem folder.
#
# A subsystem keeps its logic at the top of its folder, window code in forms/
# and tests in tests/. Sources are collected by glob so that adding a file
# needs no edit here or in the subsystem's CMakeLists.txt.

set(SORLA_SOURCE_ROOT ${CMAKE_SOURCE_DIR})
set(SORLA_TEST_ARTIFACTS ${CMAKE_BINARY_DIR}/test-artifacts)
file(MAKE_DIRECTORY ${SORLA_TEST_ARTIFACTS})

# Precompiled headers, one per kind of code, each built once and reused by
# every target of its kind (the headers its files include most):
#   sorla_platform       the core set, for logic libraries
#   sorla_forms_pch      and widgets, for window libraries and the programs
#   sorla_testmain_core  and gtest with test helpers, for logic test binaries
#   sorla_testmain_gui   and widgets, gtest and QTest, for window test binaries
# A provider links sorla_platform so that it is built with the definitions its
# users have (QString's operators differ with QT_USE_QSTRINGBUILDER).
set(SORLA_PCH_HEADERS <QByteArray> <QString> <QStringList> <QList> <QHash> <QMap>
    <QFile> <QDir> <QFileInfo> <QDateTime> <QTimeZone> <QObject> <functional>
    <memory> <optional> <vector> <string>)
set(SORLA_PCH_WIDGET_HEADERS <QWidget> <QApplication> <QAction> <QMenu> <QDialog>
    <QPushButton> <QToolButton> <QLabel> <QLineEdit> <QPlainTextEdit> <QComboBox>
    <QCheckBox> <QListWidget> <QTreeWidget> <QTreeView> <QHeaderView> <QTabWidget>
    <QVBoxLayout> <QHBoxLayout> <QPainter> <QKeyEvent> <QMouseEvent> <QTimer> <QPointer>)
set(SORLA_PCH_TEST_HEADERS <gtest/gtest.h> <QTemporaryDir> <QProcess> <QBuffer>)

find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_library(sorla_forms_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/PrecompiledHeader.cpp)
target_link_libraries(sorla_forms_pch PRIVATE sorla_platform Qt6::Widgets)
target_precompile_headers(sorla_forms_pch PRIVATE ${SORLA_PCH_HEADERS} ${SORLA_PCH_WIDGET_HEADERS})

# QtTest hands every binary linking it the binary's and source's absolute
# folders as definitions, for QFINDTESTDATA, which these tests never use; on
# the command line they would make every test file of a clone in another
# folder miss the compiler cache. The target is made here once, for all.
find_package(Qt6 REQUIRED COMPONENTS Test)
set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS QT_TESTLIB_LIB)

# Options for every qt_add_resources call: rcc's newer formats store each
# file's modification time, which differs in every clone, so the generated
# source would never hit the compiler cache. Format 1 stores none; it knows
# zlib compression but not zstd.
set(SORLA_RCC_OPTIONS --format-version 1 --compress-algo zlib)

# sorla_test_code(<target>)
# Test code builds lighter than the program: in a RelWithDebInfo build the
# gtest-heavy test files compile in about two thirds of the time at -O1, and
# the work they test runs in the program's -O2 libraries. The shared
# precompiled header stays usable (both levels define __OPTIMIZE__).
function(sorla_test_code target)
    target_compile_options(${target} PRIVATE "$<$<CONFIG:RelWithDebInfo>:-O1>")
endfunction()

# sorla_test_paths(<target> [DATA <folder>] [PROGRAM <target>])
# Gives one test or bench binary SorlaTestPaths.h: SORLA_SOURCE_DIR, and
# SORLA_TEST_DATA / SORLA_PROGRAM when given, as QString expressions. The
# header is the same in every clone; the absolute paths live in a generated
# source file of the binary's own, so only that one file misses the compiler
# cache when a clone in another folder builds. A support library gets the
# header alone: the binary linking it supplies the paths.
function(sorla_test_paths target)
    cmake_parse_arguments(ARG "" "DATA;PROGRAM" "" ${ARGN})
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_paths)
    configure_file(${SORLA_SOURCE_ROOT}/cmake/SorlaTestPaths.h ${dir}/SorlaTestPaths.h COPYONLY)
    target_include_directories(${target} PRIVATE ${dir})
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
        return()
    endif()
    set(lines "// Written by the build: where this binary finds the sources and its data.\n")
    string(APPEND lines "#include \"SorlaTestPaths.h\"\n\n")
    string(APPEND lines "QString SorlaTestPaths::SourceDir() { return QStringLiteral(\"${SORLA_SOURCE_ROOT}\"); }\n")
    if(ARG_DATA)
        string(APPEND lines "QString SorlaTestPaths::TestData() { return QStringLiteral(\"${ARG_DATA}\"); }\n")
    endif()
    if(ARG_PROGRAM)
        string(APPEND lines "QString SorlaTestPaths::Program() { return QStringLiteral(\"$<TARGET_FILE:${ARG_PROGRAM}>\"); }\n")
    endif()
    file(GENERATE OUTPUT ${dir}/SorlaTestPaths.cpp CONTENT "${lines}")
    target_sources(${target} PRIVATE ${dir}/SorlaTestPaths.cpp)
endfunction()

# sorla_batch_sources(<target>)
# Compiles a target's sources in batches: one generated unit includes up to
# SORLA_BATCH_SIZE of them in turn, so the precompiled header, the shared
# headers and the templates they instantiate are read and compiled once per
# batch rather than once per file (a cold build takes far less CPU; for the
# program's test files about a third). tools/batch_units.py groups the files
# so that no two of a batch define the same helper name in an unnamed
# namespace or at file level; a clash it cannot see fails the compile naming
# both definitions, and renaming one settles it. A batch includes each file by
# its path below the source root, never an absolute one, so a clone in another
# folder hits the compiler cache. A file with compile settings of its own, and
# generated files, compile alone. Runs when the folder's CMakeLists.txt is
# done, after such settings are made.
set(SORLA_BATCH_SIZE 8 CACHE STRING "Sources compiled as one unit; 1 compiles each file alone")
find_package(Python3 COMPONENTS Interpreter)
function(sorla_batch_sources target)
    if(SORLA_BATCH_SIZE GREATER 1 AND Python3_Interpreter_FOUND)
        # A deferred call reads its arguments when it runs: pass the name now.
        cmake_language(EVAL CODE "cmake_language(DEFER CALL sorla_write_batches ${target})")
    endif()
endfunction()

function(sorla_write_batches target)
    get_target_property(sources ${target} SOURCES)
    set(batched)
    foreach(src ${sources})
        cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE path)
        cmake_path(IS_PREFIX SORLA_SOURCE_ROOT ${path} NORMALIZE in_sources)
        cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${path} NORMALIZE in_build)
        if(NOT path MATCHES "\\.cpp$" OR NOT in_sources OR in_build)
            continue()
        endif()
        set(own_settings FALSE)
        foreach(property GENERATED COMPILE_DEFINITIONS COMPILE_OPTIONS INCLUDE_DIRECTORIES)
            get_source_file_property(value ${path} ${property})
            if(value)
                set(own_settings TRUE)
            endif()
        endforeach()
        if(NOT own_settings)
            list(APPEND batched ${path})
        endif()
    endforeach()
    list(LENGTH batched count)
    if(count LESS 2)
        return()
    endif()
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches)
    string(REPLACE ";" "\n" list "${batched}")
    file(CONFIGURE OUTPUT ${dir}/sources.txt CONTENT "${list}\n")
    execute_process(COMMAND ${Python3_EXECUTABLE} ${SORLA_SOURCE_ROOT}/tools/batch_units.py ${SORLA_BATCH_SIZE}
                            ${dir}/sources.txt
                    OUTPUT_VARIABLE placement RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "tools/batch_units.py could not group the sources of ${target}")
    endif()
    string(REGEX MATCHALL "[^\n]+" placement "${placement}")
    set(indices)
    foreach(line ${placement})
        string(REGEX MATCH "^([0-9]+) (.+)$" _ "${line}")
        set(index ${CMAKE_MATCH_1})
        cmake_path(RELATIVE_PATH CMAKE_MATCH_2 BASE_DIRECTORY ${SORLA_SOURCE_ROOT} OUTPUT_VARIABLE relative)
        string(APPEND batch_${index} "#include \"${relative}\"\n")
        list(APPEND indices ${index})
    endforeach()
    list(REMOVE_DUPLICATES indices)
    foreach(index ${indices})
        sorla_write_batch(${target} ${dir}/batch${index}.cpp "${batch_${index}}")
    endforeach()
    set_source_files_properties(${batched} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
endfunction()

# Writes one batch unit, touching it only when its list changed. GCC takes an
# included source for a header and would warn of every test class derived
# from a fixture in an unnamed namespace.
function(sorla_write_batch target file content)
    file(CONFIGURE OUTPUT ${file} CONTENT "// Written by the build: these sources compile as one unit.\n${content}")
    target_sources(${target} PRIVATE ${file})
    set_source_files_properties(${file} PROPERTIES COMPILE_OPTIONS "$<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>")
endfunction()

# sorla_subsystem(NAME <name> [QT <components>] [LIBS <targets>] [FORMS_LIBS <targets>]
#                 [TEST_LIBS <targets>] [TEST_SHARDS <n>])
# Builds sorla_<name> from *.cpp, sorla_<name>_forms from forms/*.cpp when present,
# sorla_<name>_test_support from tests/support/ when present (the fakes and
# fixtures that higher layers' tests link too; it links TEST_LIBS), and one
# test binary sorla_<name>_tests from tests/*.cpp (and tests/forms/*.cpp).
# TEST_SHARDS splits a slow binary's cases over n CTest entries (see sorla_add_gtest).
function(sorla_subsystem)
    cmake_parse_arguments(ARG "" "NAME;TEST_SHARDS" "QT;LIBS;FORMS_QT;FORMS_LIBS;TEST_LIBS" ${ARGN})
    set(lib sorla_${ARG_NAME})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${lib} STATIC ${sources})
    sorla_batch_sources(${lib})
    target_include_directories(${lib} PUBLIC ${SORLA_SOURCE_ROOT})
    set(qt_libs Qt6::Core)
    foreach(c ${ARG_QT})
        find_package(Qt6 REQUIRED COMPONENTS ${c})
        list(APPEND qt_libs Qt6::${c})
    endforeach()
    target_link_libraries(${lib} PUBLIC ${qt_libs} ${ARG_LIBS})
    target_compile_definitions(${lib} PUBLIC QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
    if(NOT ${ARG_NAME} STREQUAL "platform")
        target_precompile_headers(${lib} REUSE_FROM sorla_platform)
    else()
        target_precompile_headers(${lib} PRIVATE ${SORLA_PCH_HEADERS})
    endif()

    set(test_libs ${lib} ${ARG_TEST_LIBS})
    file(GLOB support_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.h)
    if(support_sources)
        set(support ${lib}_test_support)
        add_library(${support} STATIC ${support_sources})
        sorla_batch_sources(${support})
        set_target_properties(${support} PROPERTIES LINKER_LANGUAGE CXX)
        target_link_libraries(${support} PUBLIC ${lib} ${ARG_TEST_LIBS} GTest::gtest)
        sorla_test_paths(${support})
        sorla_test_code(${support})
        target_precompile_headers(${support} REUSE_FROM sorla_platform)
        list(APPEND test_libs ${support})
    endif()
    file(GLOB form_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/forms/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/forms/*.h)
    if(form_sources)
        set(forms sorla_${ARG_NAME}_forms)
        add_library(${forms} STATIC ${form_sources})
        sorla_batch_sources(${forms})
        find_package(Qt6 REQUIRED COMPONENTS Gui Widgets ${ARG_FORMS_QT})
        set(form_qt Qt6::Gui Qt6::Widgets)
        foreach(c ${ARG_FORMS_QT})
            list(APPEND form_qt Qt6::${c})
        endforeach()
        target_link_libraries(${forms} PUBLIC ${lib} ${form_qt} ${ARG_FORMS_LIBS})
        target_precompile_headers(${forms} REUSE_FROM sorla_forms_pch)
        list(APPEND test_libs ${forms})
    endif()

    file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h ${CMAKE_CURRENT_SOURCE_DIR}/tests/forms/*.cpp)
    if(test_sources)
        set(tests ${lib}_tests)
        add_executable(${tests} ${test_sources})
        if(form_sources)
            set(testmain sorla_testmain_gui)
        else()
            set(testmain sorla_testmain_core)
        endif()
        target_link_libraries(${tests} PRIVATE ${test_libs} ${testmain} GTest::gtest)
        target_precompile_headers(${tests} REUSE_FROM ${testmain})
        sorla_test_code(${tests})
        sorla_batch_sources(${tests})
        sorla_test_paths(${tests} DATA ${CMAKE_CURRENT_SOURCE_DIR}/tests/data)
        sorla_add_gtest(${tests} ${ARG_TEST_SHARDS})
    endif()
endfunction()

# sorla_add_gtest(<binary> [<shards>])
# One CTest entry per test binary keeps the run fast; gtest prints its own
# detail. A binary whose cases wait long on peers and timers is split into
# <shards> entries by gtest's own sharding (each runs every n-th case), so a
# parallel ctest runs them side by side; the binary's cases stay one program.
# Their cost starts them first: a fresh build folder has no timings yet.
function(sorla_add_gtest tests)
    set(env "QT_QPA_PLATFORM=offscreen;SORLA_TEST_ARTIFACTS=${SORLA_TEST_ARTIFACTS}")
    set(shards ${ARGN})
    if(NOT shards OR shards LESS 2)
        add_test(NAME ${tests} COMMAND ${tests})
        set_tests_properties(${tests} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 900)
        return()
    endif()
    math(EXPR last "${shards} - 1")
    foreach(i RANGE ${last})
        set(name ${tests}_shard${i})
        add_test(NAME ${name} COMMAND ${tests})
        set_tests_properties(${name} PROPERTIES
            ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}"
            TIMEOUT 900 COST 1000)
    endforeach()
endfunction()
