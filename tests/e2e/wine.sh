# shellcheck shell=bash
# The build that start_show and launch run: the Linux one as it is, or the Windows one
# under Wine in its one prefix. Sourced after lib.sh (and display.sh: Wine wants a display).

# use_build linux|windows [--sound]: how start_show and launch start programs: as they are,
# or under Wine in its one prefix (made on first use: after start_display, as wineboot
# wants a display), with Wine's sound drivers off unless --sound.
# shellcheck disable=SC2034  # E2E_LAUNCHER: launch and start_show (lib.sh) read it
use_build() {
    case "$1" in
        linux) E2E_LAUNCHER=() ;;
        windows)
            E2E_LAUNCHER=(wine)
            export WINEPREFIX=${WINEPREFIX:-$E2E_ROOT/build/windows/wineprefix} WINEDEBUG=-all
            export WINEDLLOVERRIDES="winemenubuilder.exe=d"
            [ "${2:-}" = --sound ] || WINEDLLOVERRIDES+=";winealsa.drv,winepulse.drv=d"
            if [ ! -f "$WINEPREFIX/system.reg" ]; then
                wineboot -i > "$E2E_TMP/wineboot.log" 2>&1 || fail "cannot create the Wine prefix"
                wineserver -w
            fi ;;
        *) fail "use_build: no build '$1'" ;;
    esac
}
