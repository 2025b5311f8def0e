# Dialogs. Portable files (statement builders, models) go to core, Win32 files to ui.
list(APPEND DORVEL_CORE_SOURCES
    src/dialogs/CreateTableSql.cpp
    src/dialogs/CreateIndexSql.cpp
    src/dialogs/CreateTriggerSql.cpp
)
list(APPEND DORVEL_UI_SOURCES
)
