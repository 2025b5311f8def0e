# Data access: portable, built into core for both builds.
list(APPEND DORVEL_CORE_SOURCES
    src/data/SqlText.cpp
    src/data/SqliteLibrary.cpp
    src/data/ConfigStore.cpp
)
if(WIN32)
    list(APPEND DORVEL_CORE_SOURCES src/data/DynamicLibrary_win.cpp src/data/Platform_win.cpp)
else()
    list(APPEND DORVEL_CORE_SOURCES src/data/DynamicLibrary_posix.cpp src/data/Platform_posix.cpp)
endif()
