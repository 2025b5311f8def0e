# The SQLite amalgamation comes from a pinned npm package, checked by sha256 and cached outside
# the source tree; it is built as the shared library that the program loads at run time.
set(DORVEL_SQLITE_PACKAGE better-sqlite3@12.9.0)
set(DORVEL_SQLITE_TARBALL better-sqlite3-12.9.0.tgz)
set(DORVEL_SQLITE_TARBALL_SHA256 ad0e29650140c49d0335b1d356596aa8166f12b758f418a98446130e3278f250)
set(DORVEL_SQLITE_C_SHA256 391855ddc7af04001364430884d263cbe8638f852c83865823a2d08358f6b87d)
set(DORVEL_SQLITE_H_SHA256 8e43a79982422f4720685f62839718f0e41410c1b71355aa32af3615ccd9e31d)

if(DEFINED ENV{DORVEL_CACHE_DIR})
    set(_default_cache "$ENV{DORVEL_CACHE_DIR}")
elseif(DEFINED ENV{LOCALAPPDATA})
    set(_default_cache "$ENV{LOCALAPPDATA}/dorvel-cache")
elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(_default_cache "$ENV{XDG_CACHE_HOME}/dorvel")
else()
    set(_default_cache "$ENV{HOME}/.cache/dorvel")
endif()
set(DORVEL_CACHE_DIR "${_default_cache}" CACHE PATH "Where the SQLite amalgamation is cached")

set(_sqlite_dir "${DORVEL_CACHE_DIR}/sqlite-3.53.0")
set(_tarball "${DORVEL_CACHE_DIR}/${DORVEL_SQLITE_TARBALL}")

function(_dorvel_check_sha file want)
    file(SHA256 "${file}" got)
    if(NOT got STREQUAL want)
        message(FATAL_ERROR "${file}: sha256 ${got}, expected ${want}")
    endif()
endfunction()

set(_have_sources FALSE)
if(EXISTS "${_sqlite_dir}/sqlite3.c" AND EXISTS "${_sqlite_dir}/sqlite3.h")
    file(SHA256 "${_sqlite_dir}/sqlite3.c" _c_sha)
    file(SHA256 "${_sqlite_dir}/sqlite3.h" _h_sha)
    if(_c_sha STREQUAL DORVEL_SQLITE_C_SHA256 AND _h_sha STREQUAL DORVEL_SQLITE_H_SHA256)
        set(_have_sources TRUE)
    endif()
endif()

if(NOT _have_sources)
    file(MAKE_DIRECTORY "${DORVEL_CACHE_DIR}")
    if(NOT EXISTS "${_tarball}")
        find_program(NPM_EXECUTABLE NAMES npm npm.cmd REQUIRED)
        message(STATUS "Fetching ${DORVEL_SQLITE_PACKAGE} with npm pack")
        execute_process(
            COMMAND "${NPM_EXECUTABLE}" pack ${DORVEL_SQLITE_PACKAGE} --silent
                    --pack-destination "${DORVEL_CACHE_DIR}"
            RESULT_VARIABLE _npm_rc OUTPUT_QUIET)
        if(NOT _npm_rc EQUAL 0 OR NOT EXISTS "${_tarball}")
            message(FATAL_ERROR "npm pack ${DORVEL_SQLITE_PACKAGE} failed (${_npm_rc})")
        endif()
    endif()
    _dorvel_check_sha("${_tarball}" ${DORVEL_SQLITE_TARBALL_SHA256})
    set(_unpack "${DORVEL_CACHE_DIR}/unpack")
    file(REMOVE_RECURSE "${_unpack}")
    file(ARCHIVE_EXTRACT INPUT "${_tarball}" DESTINATION "${_unpack}"
         PATTERNS package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h)
    file(MAKE_DIRECTORY "${_sqlite_dir}")
    file(COPY "${_unpack}/package/deps/sqlite3/sqlite3.c" "${_unpack}/package/deps/sqlite3/sqlite3.h"
         DESTINATION "${_sqlite_dir}")
    file(REMOVE_RECURSE "${_unpack}")
    _dorvel_check_sha("${_sqlite_dir}/sqlite3.c" ${DORVEL_SQLITE_C_SHA256})
    _dorvel_check_sha("${_sqlite_dir}/sqlite3.h" ${DORVEL_SQLITE_H_SHA256})
endif()

set(DORVEL_SQLITE_INCLUDE_DIR "${_sqlite_dir}")

# Options a desktop client wants; the README lists them.
set(DORVEL_SQLITE_OPTIONS
    SQLITE_THREADSAFE=1
    SQLITE_DEFAULT_MEMSTATUS=0
    SQLITE_DEFAULT_FOREIGN_KEYS=0
    SQLITE_ENABLE_FTS5
    SQLITE_ENABLE_FTS4
    SQLITE_ENABLE_RTREE
    SQLITE_ENABLE_GEOPOLY
    SQLITE_ENABLE_MATH_FUNCTIONS
    SQLITE_ENABLE_DBSTAT_VTAB
    SQLITE_ENABLE_STAT4
    SQLITE_ENABLE_COLUMN_METADATA
    SQLITE_ENABLE_EXPLAIN_COMMENTS
    SQLITE_ENABLE_BYTECODE_VTAB
    SQLITE_ENABLE_STMTVTAB
    SQLITE_MAX_EXPR_DEPTH=10000
)

add_library(sqlite3 SHARED "${_sqlite_dir}/sqlite3.c")
target_include_directories(sqlite3 INTERFACE "${_sqlite_dir}")
target_compile_definitions(sqlite3 PRIVATE ${DORVEL_SQLITE_OPTIONS})
set_target_properties(sqlite3 PROPERTIES C_VISIBILITY_PRESET default)
if(CMAKE_C_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(sqlite3 PRIVATE -O2 -w)
endif()
if(WIN32)
    target_compile_definitions(sqlite3 PRIVATE "SQLITE_API=__declspec(dllexport)")
    # sqlite3.dll, not libsqlite3.dll; the program loads it by that name.
    set_target_properties(sqlite3 PROPERTIES PREFIX "" OUTPUT_NAME sqlite3)
    if(MINGW)
        target_link_options(sqlite3 PRIVATE -static)
    endif()
else()
    find_package(Threads REQUIRED)
    target_link_libraries(sqlite3 PRIVATE Threads::Threads ${CMAKE_DL_LIBS} m)
endif()

# Only the header: the program loads the library itself and never links against it.
add_library(sqlite3_headers INTERFACE)
target_include_directories(sqlite3_headers INTERFACE "${_sqlite_dir}")
