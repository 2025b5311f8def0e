# The Win32 kit: window base, control wrappers, handles, DPI, the message loop, GDI+.
set(DORVEL_WIN_SOURCES
    src/win/Window.cpp
    src/win/Dpi.cpp
    src/win/Controls.cpp
    src/win/ListControls.cpp
    src/win/Subclass.cpp
    src/win/DroppedFiles.cpp
    src/win/FileDialogs.cpp
    src/win/MessageLoop.cpp
    src/win/Gdiplus.cpp
    src/win/Clipboard.cpp
)
