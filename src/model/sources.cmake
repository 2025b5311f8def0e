# The application without windows: the workspace, its session and the statement path, the result store, the
# statement builders of the dialogs, cell and copy texts, layouts, export and import formats.
# Portable, tested natively; only the code-page pair is picked by the toolchain.
set(DORVEL_MODEL_SOURCES
    src/model/Session.cpp
    src/model/Remembered.cpp
    src/model/Workspace.cpp
    src/model/WorkspaceTools.cpp
    src/model/WorkspaceFiles.cpp
    src/model/LockWait.cpp
    src/model/WorkspaceExport.cpp
    src/model/Export.cpp
    src/model/TableSource.cpp
    src/model/RunSummary.cpp
    src/model/SqlRunner.cpp
    src/model/LoadFailureText.cpp
    src/model/ResultStore.cpp
    src/model/ResultStoreEdit.cpp
    src/model/WorkspaceRows.cpp
    src/model/RowStatementText.cpp
    src/model/RowForm.cpp
    src/model/NumberText.cpp
    src/model/CellText.cpp
    src/model/CopyText.cpp
    src/model/RowSelection.cpp
    src/model/DropText.cpp
    src/model/TreeIcons.cpp
    src/model/ShadowFade.cpp
    src/model/CreateTableSql.cpp
    src/model/CreateIndexSql.cpp
    src/model/CreateTriggerSql.cpp
    src/model/TextFilters.cpp
    src/model/ByteSink.cpp
    src/model/TextEncoding.cpp
    src/model/ColumnNames.cpp
    src/model/TableWriter.cpp
    src/model/CsvReader.cpp
    src/model/CsvImport.cpp
    src/model/TextFile.cpp
    src/model/CsvFile.cpp
    src/model/CsvImportRun.cpp
    src/model/SqlFileRun.cpp
    src/model/SqlSplitter.cpp
    src/model/StatementBounds.cpp
    src/model/QueryPlan.cpp
    src/model/RowEditing.cpp
    src/model/QueryShape.cpp
)
if(WIN32)
    list(APPEND DORVEL_MODEL_SOURCES src/model/CodePage_win.cpp)
else()
    list(APPEND DORVEL_MODEL_SOURCES src/model/CodePage_posix.cpp)
endif()
