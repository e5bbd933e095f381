#!/usr/bin/env bash
# Usage: scripts/in-debian13.sh COMMAND [ARGS...]
#
# Runs COMMAND as root inside a Debian 13 (trixie) root, from the repository's root, and exits with
# its status. The root is made with mmdebstrap from the Debian mirror this machine's apt uses, with
# the packages scripts/setup.sh installs already in it, and kept for later runs under
# ${XDG_CACHE_HOME:-~/.cache}/service-window/, one per package list (delete that folder to start
# afresh). The repository is mounted at its own path, with BUILD_DIR=build-debian13 so the machine's
# own build/ is left alone. COMMAND gets a clean environment (PATH, HOME=/root, LANG, TERM, CI); pass
# more with env, e.g. `scripts/in-debian13.sh env BUILD_TYPE=Debug scripts/test.sh`.
# Every mount is made in a private mount namespace: none is seen outside it or outlives the command.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
suite=trixie
keep_roots=3

fail() {
    echo "in-debian13: $*" >&2
    exit 1
}
[ $# -gt 0 ] || {
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 2
}
[ "$(id -u)" -eq 0 ] || fail "needs root (it makes a root file system, mounts and chroots): run it with sudo"

if ! command -v mmdebstrap >/dev/null; then
    echo "Installing mmdebstrap (to make the Debian 13 root)"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends mmdebstrap
fi

# The Debian sources of this machine's apt, one "URI SUITE" line per suite with packages of main,
# as apt itself reads its source files.
apt_sources() {
    # shellcheck disable=SC2016  # apt's own $(FIELD) names, not the shell's
    apt-get indextargets --format '$(TARGET_OF) $(IDENTIFIER) $(COMPONENT) $(REPO_URI) $(RELEASE)' |
        awk '$1 == "deb" && $2 == "Packages" && $3 == "main" { print $4, $5 }' | sort -u
}

# This release's suites, renamed to Debian 13's, as mmdebstrap mirror lines.
host_release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$host_release" ] || fail "/etc/os-release names no release (VERSION_CODENAME)"
mirrors=()
while read -r uri source_suite; do
    case $source_suite in
    "$host_release") target=$suite ;;
    "$host_release"-updates) target=$suite-updates ;;
    "$host_release"-security) target=$suite-security ;;
    *) continue ;;
    esac
    mirrors+=("deb $uri $target main")
done < <(apt_sources)
printf '%s\n' "${mirrors[@]}" | grep -q " $suite main$" ||
    fail "apt knows no Debian mirror for '$host_release' (main): see apt-get indextargets"

mapfile -t packages < <("$repo/scripts/setup.sh" --list-packages "$suite")
((${#packages[@]})) || fail "scripts/setup.sh named no packages for $suite"
hooks=(
    # Tests reach the local service as localhost.
    --customize-hook='printf "127.0.0.1 localhost\n::1 localhost ip6-localhost ip6-loopback\n" >"$1/etc/hosts"'
    # A plain file, for the machine's resolv.conf to be mounted over at each run.
    --customize-hook='rm -f "$1/etc/resolv.conf" && : >"$1/etc/resolv.conf"'
)
# A root made again rather than repaired: dpkg need not sync every file it writes.
recipe=(--variant=apt --dpkgopt=force-unsafe-io "--include=$(IFS=,; echo "${packages[*]}")" "${hooks[@]}")
key=$(printf '%s\n' "$suite" "${recipe[@]}" | sha256sum | cut -c1-16)

cache=${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/service-window
root=$cache/debian13-$key
mkdir -p "$cache"

# Removes a directory tree made here, unless something is still mounted inside it.
remove_tree() {
    if findmnt -rn -o TARGET | awk -v tree="$1/" 'index($0, tree) == 1 { found = 1 } END { exit !found }'; then
        echo "in-debian13: $1 has mounts inside; left in place" >&2
        return 0
    fi
    rm -rf --one-file-system "$1"
}

# A shared lock on the root while it is used, so that no other run removes it meanwhile; the
# exclusive one while it is made, so that two runs do not both make it.
exec 9>"$root.lock"
flock -s 9
if [ ! -d "$root" ]; then
    flock -x 9
    if [ ! -d "$root" ]; then
        # A build that was stopped left its half-made root under a temporary name.
        for stale in "$root".tmp.*; do
            [ -e "$stale" ] && remove_tree "$stale"
        done
        work=$(mktemp -d "$root.tmp.XXXXXX")
        chmod 755 "$work" # it becomes the root's /, which every user must be able to enter
        echo "Making the Debian 13 root in $root (${#packages[@]} packages; once per package list)"
        start=$(date +%s)
        # mmdebstrap mounts /proc, /sys and /dev in the root while it works: keep those in a mount
        # namespace, and its processes in a PID namespace that ends, all of them, when this script does.
        setpriv --pdeathsig KILL -- unshare --mount --propagation private --pid --fork --kill-child -- \
            mmdebstrap "${recipe[@]}" "$suite" "$work" "${mirrors[@]}" || {
            remove_tree "$work"
            fail "mmdebstrap could not make the root"
        }
        mv -T "$work" "$root" 2>/dev/null || [ -d "$root" ] || fail "could not move the root to $root"
        [ ! -d "$work" ] || remove_tree "$work"
        echo "Made the Debian 13 root in $(($(date +%s) - start)) s"
    fi
    flock -s 9
fi
touch "$root.lock"

# Keep the few roots used last; remove older ones (and their half-made ones) that no run holds.
ls -1t "$cache"/debian13-*.lock | tail -n +$((keep_roots + 1)) | while read -r lock; do
    old=${lock%.lock}
    (
        flock -xn 8 || exit 0
        for tree in "$old" "$old".tmp.*; do
            [ ! -e "$tree" ] || remove_tree "$tree"
        done
        rm -f "$lock"
    ) 8>>"$lock"
done

env_vars=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8
    "BUILD_DIR=$repo/build-debian13" "TERM=${TERM:-dumb}")
[ -z "${CI:-}" ] || env_vars+=("CI=$CI")

# In the namespace: the kernel's file systems, a fresh /tmp and /dev/shm, the machine's resolv.conf
# for apt, the repository at its own path; then COMMAND in the root, as this process (exec), so its
# status and signals are the command's. Lock fd 9 stays open, and with it the shared lock.
exec unshare --mount --propagation private -- bash -euc '
    root=$1 repo=$2
    shift 2
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
    [ ! -e /etc/resolv.conf ] || mount --bind -o ro /etc/resolv.conf "$root/etc/resolv.conf"
    mkdir -p "$root$repo"
    mount --bind "$repo" "$root$repo"
    exec chroot "$root" /usr/bin/env -i "$@"' \
    _ "$root" "$repo" "${env_vars[@]}" bash -c 'cd "$1" && shift && exec "$@"' _ "$repo" "$@"
