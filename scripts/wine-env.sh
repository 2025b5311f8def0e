# Sourced by the scripts that run Windows programs: a private Wine prefix with Chinese fonts,
# and an X display (a virtual one when none is set).
dorvel_root=${dorvel_root:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
if [ "${DORVEL_WINE_TEST:-1}" = 1 ]; then
    export WINEPREFIX="${DORVEL_WINEPREFIX:-$dorvel_root/build/wineprefix-test}"
else
    export WINEPREFIX="${DORVEL_WINEPREFIX:-$dorvel_root/build/wineprefix}"
fi
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64

# Starts Xvfb when there is no display; the caller's trap stops it.
dorvel_ensure_display() {
    [ -n "${DISPLAY:-}" ] && return 0
    local n
    for n in $(seq 90 140); do
        [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 "${DORVEL_SCREEN:-1280x1024x24}" -nolisten tcp >/dev/null 2>&1 &
        dorvel_xvfb_pid=$!
        export DISPLAY=":$n"
        local i
        for i in $(seq 50); do
            [ -e "/tmp/.X11-unix/X$n" ] && return 0
            sleep 0.1
        done
        kill "$dorvel_xvfb_pid" 2>/dev/null || true
    done
    echo "cannot start Xvfb" >&2
    return 1
}

dorvel_stop_display() {
    if [ -n "${dorvel_xvfb_pid:-}" ]; then
        kill "$dorvel_xvfb_pid" 2>/dev/null || true
        wait "$dorvel_xvfb_pid" 2>/dev/null || true
        dorvel_xvfb_pid=
    fi
}

# Creates the prefix once, with font replacements so that Chinese text renders. The test
# prefix also leaves windows unmanaged: without a window manager, Wine otherwise waits about two
# seconds for one each time a window is hidden or destroyed.
dorvel_ensure_prefix() {
    local stamp="$WINEPREFIX/.dorvel-ready-5"
    [ -e "$stamp" ] && return 0
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    # Debian's Wine does not find its own TrueType fonts (Marlett draws the caption buttons).
    cp -n /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    local face
    for face in "Tahoma" "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft YaHei" "Microsoft YaHei UI" \
                "SimSun" "NSimSun" "SimHei" "Segoe UI" "MS Sans Serif" "宋体" "微软雅黑"; do
        wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" \
             /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1
    done
    if [ "${DORVEL_WINE_TEST:-1}" = 1 ]; then
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    fi
    wineserver -w
    touch "$stamp"
}
