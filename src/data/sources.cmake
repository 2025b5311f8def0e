# Data access: the SQLite binding and the stores in Dorvel.db. Portable; the two platform files
# are picked by the toolchain.
set(DORVEL_DATA_SOURCES
    src/data/SqlText.cpp
    src/data/SqliteApi.cpp
    src/data/SqliteLibrary.cpp
    src/data/StatementValues.cpp
    src/data/DorvelDb.cpp
    src/data/ConfigStore.cpp
    src/data/RecentStore.cpp
    src/data/HistoryStore.cpp
    src/data/TempFile.cpp
)
if(WIN32)
    list(APPEND DORVEL_DATA_SOURCES src/data/DynamicLibrary_win.cpp src/data/Platform_win.cpp
         src/data/TempFile_win.cpp)
else()
    list(APPEND DORVEL_DATA_SOURCES src/data/DynamicLibrary_posix.cpp src/data/Platform_posix.cpp
         src/data/TempFile_posix.cpp)
endif()
