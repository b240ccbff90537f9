#!/usr/bin/env bash
# Runs the Windows runner's checks under Wine and Xvfb.
#
#   wine_case.sh setup <state> <bundle> <tools>  a fresh Wine prefix and X server, with
#                                                the program and the test helpers in C:\quorvel
#   wine_case.sh run <state> <case>              one case of quorvel_runner_checks.exe
#   wine_case.sh cleanup <state>                 stops Wine and the X server, removes <state>
set -uo pipefail

command=${1:?command}
state=${2:?state folder}

wine_env() {
  export WINEPREFIX="$state/prefix" WINEARCH=win64 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree=;mshtml="
  export DISPLAY=":$(cat "$state/display")"
  unset WAYLAND_DISPLAY
}

stop_all() {
  if [ -d "$state/prefix" ]; then
    WINEPREFIX="$state/prefix" wineserver -k >/dev/null 2>&1 || true
  fi
  if [ -f "$state/xvfb.pid" ]; then
    local pid
    pid=$(cat "$state/xvfb.pid")
    if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "Xvfb" ]; then
      kill "$pid" 2>/dev/null || true
    fi
  fi
}

# Polls a condition for up to $1 seconds.
wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    if ((SECONDS >= deadline)); then
      return 1
    fi
    sleep 0.05
  done
}

setup() {
  local bundle=${3:?bundle folder} tools=${4:?test tools folder}
  if [ ! -f "$bundle/Quorvel.exe" ] || [ ! -f "$tools/quorvel_runner_checks.exe" ]; then
    echo "Quorvel.exe or the test helpers are not built ($bundle, $tools)"
    exit 1
  fi
  stop_all
  rm -rf "$state"
  mkdir -p "$state/prefix"

  # An X server on a free display; it writes the display number once it listens.
  setsid Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp \
    3>"$state/display" </dev/null >"$state/xvfb.log" 2>&1 &
  echo $! >"$state/xvfb.pid"
  if ! wait_for 30 test -s "$state/display"; then
    echo "Xvfb did not start"
    cat "$state/xvfb.log"
    exit 1
  fi

  wine_env
  # One server for all cases, so that Wine starts once.
  wineserver -p </dev/null >/dev/null 2>&1
  if ! wineboot -i </dev/null >"$state/wineboot.log" 2>&1; then
    echo "wineboot failed"
    cat "$state/wineboot.log"
    exit 1
  fi

  # Without a window manager Wine's windows must be unmanaged, or every hide
  # waits for a window manager that never answers. Quorvel.exe loads the test
  # dwmapi.dll beside it, which records the title-bar attribute.
  cat >"$state/settings.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

[HKEY_CURRENT_USER\Software\Wine\AppDefaults\Quorvel.exe\DllOverrides]
"dwmapi"="native"
REG
  if ! wine regedit /S "$(winepath -w "$state/settings.reg")" </dev/null >/dev/null 2>&1; then
    echo "could not write the Wine settings"
    exit 1
  fi

  local program="$WINEPREFIX/drive_c/quorvel"
  mkdir -p "$program/data/assets"
  cp "$bundle"/*.exe "$bundle"/*.dll "$program/"
  cp "$tools"/*.exe "$tools"/*.dll "$program/"
  # The stand-in engine only checks that the application is in place.
  printf 'stand-in application\n' >"$program/data/app.so"
  echo "Wine prefix ready on display $DISPLAY"
}

run() {
  local case=${3:?case}
  wine_env
  local output="$state/$case.out"
  wine 'C:\quorvel\quorvel_runner_checks.exe' "$case" </dev/null >"$output" 2>&1
  local code=$?
  cat "$output"
  exit "$code"
}

case "$command" in
  setup) setup "$@" ;;
  run) run "$@" ;;
  cleanup)
    stop_all
    rm -rf "$state"
    ;;
  *)
    echo "unknown command $command"
    exit 2
    ;;
esac
