# Dialogs. Portable files (statement builders, models) go to core, Win32 files to ui.
list(APPEND DORVEL_CORE_SOURCES
    src/dialogs/CreateTableSql.cpp
    src/dialogs/CreateIndexSql.cpp
    src/dialogs/CreateTriggerSql.cpp
    src/dialogs/TextFilters.cpp
)
list(APPEND DORVEL_UI_SOURCES
    src/dialogs/EditFilters.cpp
    src/dialogs/DialogWindow.cpp
    src/dialogs/ConnectDialog.cpp
    src/dialogs/CreateTableDialog.cpp
    src/dialogs/CreateIndexDialog.cpp
    src/dialogs/CreateTriggerDialog.cpp
)
