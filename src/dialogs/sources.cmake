# The dialogs: connect, create table, create index, create trigger, the history window.
set(DORVEL_DIALOGS_SOURCES
    src/dialogs/EditFilters.cpp
    src/dialogs/DialogWindow.cpp
    src/dialogs/TableColumnPicker.cpp
    src/dialogs/ConnectDialog.cpp
    src/dialogs/CreateTableDialog.cpp
    src/dialogs/CreateIndexDialog.cpp
    src/dialogs/CreateTriggerDialog.cpp
    src/dialogs/HistoryDialog.cpp
    src/dialogs/ScrollPanel.cpp
    src/dialogs/RowEditorDialog.cpp
    src/dialogs/ImportCsvDialog.cpp
    src/dialogs/ExportDialog.cpp
)
