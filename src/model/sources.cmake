# Export and import formats, encodings and script splitting: portable, built into core.
list(APPEND DORVEL_CORE_SOURCES
    src/model/ByteSink.cpp
    src/model/Utf8.cpp
    src/model/TextEncoding.cpp
    src/model/ColumnNames.cpp
    src/model/TableWriter.cpp
    src/model/CsvReader.cpp
    src/model/CsvImport.cpp
    src/model/SqlSplitter.cpp
)
if(WIN32)
    list(APPEND DORVEL_CORE_SOURCES src/model/CodePage_win.cpp)
else()
    list(APPEND DORVEL_CORE_SOURCES src/model/CodePage_posix.cpp)
endif()
