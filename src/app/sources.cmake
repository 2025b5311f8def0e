# Main window shell. Portable files go to core (tested natively), Win32 files to ui.
list(APPEND DORVEL_CORE_SOURCES
    src/app/TreeIcons.cpp
    src/app/CellText.cpp
    src/app/CopyText.cpp
    src/app/RowSelection.cpp
    src/app/ShadowFade.cpp
    src/app/ResultStore.cpp
    src/app/Session.cpp
    src/app/SqlRunner.cpp
    src/app/DropText.cpp
)
list(APPEND DORVEL_UI_SOURCES
    src/app/win/Text.cpp
    src/app/win/Window.cpp
    src/app/win/Dpi.cpp
    src/app/win/Controls.cpp
    src/app/win/DroppedFiles.cpp
    src/app/win/MessageLoop.cpp
    src/app/win/Gdiplus.cpp
    src/app/MessageBoxErrorSink.cpp
    src/app/Menus.cpp
    src/app/MainWindow.cpp
    src/app/MainCommands.cpp
    src/app/WindowShadow.cpp
    src/app/SchemaTree.cpp
    src/app/ResultViews.cpp
    src/app/DataListSelection.cpp
)
# The program's resources hold Chinese text in UTF-8.
if(WIN32)
    set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/app.rc PROPERTIES COMPILE_OPTIONS "-c65001")
endif()
