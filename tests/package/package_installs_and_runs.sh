#!/usr/bin/env bash
# Makes the Debian package from the build tree into a scratch directory, checks its control fields
# and file list, unpacks it into a fresh root and starts the binary from there against the local
# service (the end-to-end session "start"). Without a PORT the run is left out.
# Usage: package_installs_and_runs.sh BUILD_DIR BUILT_APP VERSION APP_SESSION ENGINE_HELPER [PORT]
set -euo pipefail
build=$1 built_app=$2 version=$3 app_session=$4 engine_helper=$5 port=${6:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    fail "cpack could not make the package"
fi
deb=$work/out/service-window_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$work/out")"
dpkg-deb -I "$deb"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = service-window ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
[ -n "$(field Section)" ] && [ -n "$(field Priority)" ] || fail "no Section or Priority"
# Computed by dpkg-shlibdeps: the package of every library the binary links, whatever this release
# calls it (libqt6core6, libqt6core6t64), plus the package of the engine's helper process, which the
# binary starts but does not link.
depends=", $(field Depends),"
# The package that holds FILE, whether dpkg lists it under / or under /usr.
package_of() {
    local candidate package
    for candidate in "$1" "/usr${1#/usr}" "${1#/usr}" "$(realpath "$1")"; do
        package=$(dpkg-query -S "$candidate" 2>/dev/null | sed -n '1s/[:,].*//p') && [ -n "$package" ] &&
            echo "$package" && return 0
    done
    fail "no installed package holds $1"
}
depends_on_package_of() {
    local package
    package=$(package_of "$1")
    [[ $depends == *", $package "* || $depends == *", $package,"* ]] || fail "Depends lacks $package (for $1)"
    echo "Depends names $package (for $1)"
}
needed=$(readelf -d "$built_app" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
for library in libQt6WebEngineWidgets.so.6 libQt6Core.so.6 libc.so.6; do
    grep -qxF "$library" <<<"$needed" || fail "the binary does not link $library; it links: $needed"
done
for library in $needed; do
    path=$(ldd "$built_app" | awk -v library="$library" '$1 == library { print $3 }')
    [ -n "$path" ] || fail "$library is not found on this machine"
    depends_on_package_of "$path"
done
depends_on_package_of "$engine_helper"

# Exactly these files, so nothing else (the local service, tests, benchmarks) slips in.
expected="./usr/bin/service-window
./usr/share/applications/service-window.desktop
./usr/share/doc/service-window/copyright
./usr/share/icons/hicolor/scalable/apps/service-window.svg
./usr/share/service-window/qtwebengine_dictionaries/en-US.bdic"
for size in 16 32 48 64 128 256; do
    expected+=$'\n'"./usr/share/icons/hicolor/${size}x${size}/apps/service-window.png"
done
files=$(dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { print $NF }' | sort)
if [ "$files" != "$(sort <<<"$expected")" ]; then
    diff <(sort <<<"$expected") <(echo "$files") || true
    fail "the package's files differ from the expected ones (< expected, > packaged)"
fi

root=$work/root
dpkg -x "$deb" "$root"
build_id() { readelf -n "$1" | sed -n 's/^ *Build ID: //p'; }
[ -n "$(build_id "$built_app")" ] && [ "$(build_id "$root/usr/bin/service-window")" = "$(build_id "$built_app")" ] ||
    fail "the packaged binary is not the one in the build tree ($built_app)"
for size in 16 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/service-window.png
    file "$png" | grep -q "PNG image data, $size x $size," || fail "not a ${size}x${size} PNG: $(file "$png")"
done
# The spelling dictionary, where the installed binary points the engine.
[ "$(head -c 4 "$root/usr/share/service-window/qtwebengine_dictionaries/en-US.bdic")" = BDic ] ||
    fail "the packaged spelling dictionary is not one the engine reads"

# Debian's machine-readable copyright format: paragraphs of "Field: value" lines and indented
# continuations; every Files paragraph names its copyright and its licence, and the file has the
# terms of every licence it names.
copyright=$root/usr/share/doc/service-window/copyright
[ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "the copyright file does not start with the Format line of Debian's copyright format"
problems=$(awk '
    function endParagraph() {
        if (files != "" && (!copyright || license == ""))
            print "the paragraph of Files: " files " lacks Copyright or License"
        if (files != "" && license != "")
            named[license] = 1
        if (license != "" && terms)
            given[license] = 1
        files = ""; copyright = 0; license = ""; terms = 0; field = ""
    }
    /^$/ { endParagraph(); next }
    /^[ \t]/ { if (field == "") print "a continuation outside a field: " $0; else if (field == "License") terms = 1; next }
    /^[A-Za-z-]+:/ {
        field = substr($0, 1, index($0, ":") - 1)
        value = substr($0, index($0, ":") + 1)
        sub(/^[ \t]+/, "", value)
        if (field == "Files") files = value
        else if (field == "Copyright") copyright = 1
        else if (field == "License") license = value
        next
    }
    { print "neither a field nor a continuation: " $0 }
    END {
        endParagraph()
        for (name in named)
            if (!(name in given))
                print "no terms for the licence " name
    }
' "$copyright")
[ -z "$problems" ] || fail "the copyright file is not in Debian's copyright format: $problems"
# Our files are under LICENSE, by its copyright holders, with its terms word for word.
license=$(dirname "$0")/../../LICENSE
holders=$(sed -n 's/^Copyright (c) //p' "$license")
grep -A 2 -x 'Files: \*' "$copyright" | grep -qx "Copyright: $holders" &&
    grep -A 2 -x 'Files: \*' "$copyright" | grep -qx 'License: Expat' ||
    fail "the copyright file does not put every file under the Expat licence of $holders"
diff <(sed -n '/^Permission /,$p' "$license") \
    <(awk '/^License: Expat$/ { on = 1; next } on && /^ / { line = substr($0, 2); print (line == "." ? "" : line); next } { on = 0 }' "$copyright") ||
    fail "the Expat terms in the copyright file differ from LICENSE's (< LICENSE, > copyright file)"
desktop=$root/usr/share/applications/service-window.desktop
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
else
    echo "desktop-file-validate is not installed (desktop-file-utils): the desktop entry is not validated"
fi
grep -qx 'Exec=service-window' "$desktop" && grep -qx 'Icon=service-window' "$desktop" ||
    fail "the desktop entry does not start the installed binary with the installed icon"

if [ -z "$port" ]; then
    echo "Built for a service other than the local one: the installed binary is not started"
    exit 0
fi
# The engine cannot sandbox as root.
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
python3 "$app_session" start "$root/usr/bin/service-window" "$port" "$build/tests/package/screenshots"
