# Sourced by the scripts that run Windows programs: a private Wine prefix with Chinese fonts,
# and an X display (a virtual one when none is set).
dorvel_root=${dorvel_root:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export WINEPREFIX="${DORVEL_WINEPREFIX:-$dorvel_root/build/wineprefix}"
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

# Creates the prefix once, with font replacements so that Chinese text renders.
dorvel_ensure_prefix() {
    local stamp="$WINEPREFIX/.dorvel-ready-2"
    [ -e "$stamp" ] && return 0
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    local reg="$WINEPREFIX/dorvel-fonts.reg" face
    # regedit reads version-5 files as UTF-16 with a byte-order mark.
    {
        printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
        for face in "Tahoma" "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft YaHei" "Microsoft YaHei UI" \
                    "SimSun" "NSimSun" "SimHei" "Segoe UI" "Arial" "MS Sans Serif" "宋体" "微软雅黑"; do
            printf '"%s"="WenQuanYi Micro Hei"\r\n' "$face"
        done
        printf '\r\n'
    } | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$reg"
    wine regedit /S "$reg" >/dev/null 2>&1
    wineserver -w
    touch "$stamp"
}
