#!/usr/bin/env bash
# Usage: scripts/with-display.sh COMMAND [ARGS...]
#
# Runs COMMAND on a private Xvfb server managed by openbox, so that
# maximize and full screen really change window geometry, and on a private
# D-Bus session bus, then stops them and exits with COMMAND's status. The screen defaults to 1280x800x24;
# set WITH_DISPLAY_SCREEN (e.g. 1920x1080x24) to change it.
# shellcheck disable=SC2317  # functions reached only via traps and wait_for
set -u

if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 2
fi

for tool in Xvfb openbox xdpyinfo xprop dbus-run-session; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "with-display: $tool is not installed" >&2
        exit 127
    fi
done

screen=${WITH_DISPLAY_SCREEN:-1280x800x24}
ready_timeout=10

work=$(mktemp -d "${TMPDIR:-/tmp}/with-display.XXXXXX") || exit 1
xvfb_pid=
wm_pid=
cmd_pid=

stop_process() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill -TERM "$pid" 2>/dev/null || return 0
    # Give it a moment to exit cleanly, then force it.
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

cleanup() {
    stop_process "$cmd_pid"
    stop_process "$wm_pid"
    stop_process "$xvfb_pid"
    cmd_pid='' wm_pid='' xvfb_pid=''
    rm -rf "$work"
}

on_signal() {
    local status=$1
    trap - INT TERM HUP
    exit "$status"
}

trap cleanup EXIT
trap 'on_signal 129' HUP
trap 'on_signal 130' INT
trap 'on_signal 143' TERM

fail() {
    echo "with-display: $*" >&2
    for log in "$work"/*.log; do
        [ -s "$log" ] && sed "s|^|  $(basename "$log"): |" "$log" >&2
    done
    exit 1
}

# Polls "$@" every 0.1 s until it succeeds, for at most $ready_timeout
# seconds; fails early when process $watch_pid dies.
wait_for() {
    local watch_pid=$1
    shift
    local tries=$((ready_timeout * 10))
    while [ "$tries" -gt 0 ]; do
        "$@" && return 0
        kill -0 "$watch_pid" 2>/dev/null || return 1
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}

displayfd_written() { [ -s "$work/displayfd" ]; }

# Xvfb also listens on the abstract socket @/tmp/.X11-unix/X<n>, which
# belongs to the network namespace, not to /tmp, and clients try it first: a
# server of another /tmp (the Debian 13 root's) would get this run's clients.
abstract_socket_inode() {
    awk -v name="@/tmp/.X11-unix/X$1" '$8 == name { print $7 }' /proc/net/unix 2>/dev/null
}

# The display's abstract socket, if it has one, is this Xvfb's own.
owns_abstract_socket() {
    local inode
    inode=$(abstract_socket_inode "$1")
    [ -z "$inode" ] || find "/proc/$2/fd" -lname "socket:\[$inode\]" 2>/dev/null | grep -q .
}

# Start Xvfb on the first free display from :90. A number whose lock file
# exists is in use (or stale); skip it rather than race another server.
display=
for n in $(seq 90 189); do
    [ -e "/tmp/.X$n-lock" ] && continue
    [ -e "/tmp/.X11-unix/X$n" ] && continue
    [ -z "$(abstract_socket_inode "$n")" ] || continue
    : >"$work/displayfd"
    # -displayfd makes Xvfb report when it accepts connections.
    Xvfb ":$n" -screen 0 "$screen" -nolisten tcp -noreset -displayfd 3 \
        3>"$work/displayfd" >"$work/xvfb.log" 2>&1 </dev/null &
    xvfb_pid=$!
    if wait_for "$xvfb_pid" displayfd_written \
        && owns_abstract_socket "$n" "$xvfb_pid" \
        && xdpyinfo -display ":$n" >/dev/null 2>&1; then
        display=":$n"
        break
    fi
    # Lost a race for this number, or Xvfb failed: try the next one.
    stop_process "$xvfb_pid"
    xvfb_pid=
done
[ -n "$display" ] || fail "could not start Xvfb on any display from :90 to :189"

export DISPLAY=$display
# The command must talk to this X server only.
unset WAYLAND_DISPLAY

# A private config keeps openbox away from $HOME and any user settings.
mkdir -p "$work/xdg/config" "$work/xdg/cache" "$work/xdg/data"
cat >"$work/rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <theme><name>Clearlooks</name></theme>
  <desktops><number>1</number></desktops>
  <margins><top>0</top><bottom>0</bottom><left>0</left><right>0</right></margins>
  <keyboard/>
  <mouse>
    <!-- No plain-click binding on "Frame": that context covers the client too, and would take its clicks. -->
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
    <context name="Titlebar">
      <mousebind button="Left" action="Drag"><action name="Move"/></mousebind>
      <mousebind button="Left" action="DoubleClick"><action name="ToggleMaximize"/></mousebind>
    </context>
  </mouse>
</openbox_config>
EOF

XDG_CONFIG_HOME="$work/xdg/config" XDG_CACHE_HOME="$work/xdg/cache" \
XDG_DATA_HOME="$work/xdg/data" \
    openbox --sm-disable --config-file "$work/rc.xml" \
    >"$work/openbox.log" 2>&1 </dev/null &
wm_pid=$!

# Openbox is ready once the root window names a check window that exists.
openbox_ready() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) || return 1
    check=${check##*# }
    case $check in 0x*) ;; *) return 1 ;; esac
    xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -q Openbox
}
wait_for "$wm_pid" openbox_ready || fail "openbox did not become ready on $DISPLAY"

# Run in the background so INT/TERM reach the traps at once; fd 3 keeps the
# caller's stdin, which a background job would otherwise lose (unless stdin
# is closed, when there is nothing to keep).
# The bus keeps the desktop's own services (notifications, accessibility) out of the run.
if { exec 3<&0; } 2>/dev/null; then
    dbus-run-session -- "$@" <&3 3<&- &
    cmd_pid=$!
    exec 3<&-
else
    dbus-run-session -- "$@" &
    cmd_pid=$!
fi
wait "$cmd_pid"
status=$?
cmd_pid=
exit "$status"
