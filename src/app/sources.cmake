# The main window and its units: menus, schema tree, result views, the workbench, the shadow.
set(DORVEL_APP_SOURCES
    src/app/MessageBoxErrorSink.cpp
    src/app/Menus.cpp
    src/app/MainWindow.cpp
    src/app/MainCommands.cpp
    src/app/RunPump.cpp
    src/app/WorkspaceView.cpp
    src/app/PartFocus.cpp
    src/app/SqlEditor.cpp
    src/app/Workbench.cpp
    src/app/DataIn.cpp
    src/app/Exporter.cpp
    src/app/WindowShadow.cpp
    src/app/SchemaTree.cpp
    src/app/ResultViews.cpp
    src/app/DataListSelection.cpp
    src/app/RowEdits.cpp
)
# The program's resources hold Chinese text in UTF-8.
if(WIN32)
    set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/app.rc PROPERTIES COMPILE_OPTIONS "-c65001")
endif()
