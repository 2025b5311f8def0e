# What every layer uses: text conversion and trimming, the error type, geometry. Portable.
set(DORVEL_BASE_SOURCES
    src/base/Text.cpp
    src/base/Utf8.cpp
)
