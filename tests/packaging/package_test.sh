#!/usr/bin/env bash
# Builds the Debian package from a build tree and checks it as Debian and the desktops do:
# lintian, desktop-file-validate, appstreamcli, update-mime-database, gio, xdg-mime, man and bash.
# Usage: package_test.sh BUILD_DIR   (exit 77, a skip, when a tool is not installed)
set -euo pipefail
build=$(cd "$1" && pwd)

missing=()
for tool in cpack dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli \
    update-mime-database man; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIPPED: not installed: ${missing[*]}"
    exit 77
fi

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    exit 1
fi
debs=("$work"/netconv_*_*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: no netconv_VERSION_ARCH.deb"; exit 1; }
deb=${debs[0]}
echo "built $(basename "$deb")"

# What the package holds.
dpkg-deb -c "$deb" >"$work/listing"
awk '{print $6}' "$work/listing" | sed 's|^\./|/|' >"$work/contents"
names=(Telesis_Net Allegro_Net CR5000_Net PADS_Net DKMAGIC_Net Protel_Net HalvoCAD_Net)
expected=(/usr/bin/netconv /usr/bin/netconv-window
    /usr/share/icons/hicolor/scalable/apps/netconv-window.svg
    /usr/share/icons/hicolor/64x64/apps/netconv-window.png
    /usr/share/mime/packages/netconv.xml
    /usr/share/metainfo/org.netconv.netconv.metainfo.xml
    /usr/share/man/man1/netconv.1.gz /usr/share/man/man1/netconv-window.1.gz
    /usr/share/man/ja/man1/netconv.1.gz /usr/share/man/ja/man1/netconv-window.1.gz
    /usr/share/bash-completion/completions/netconv
    /usr/share/doc/netconv/copyright /usr/share/doc/netconv/changelog.gz)
for name in "${names[@]}"; do
    expected+=("/usr/bin/$name" "/usr/share/applications/netconv-$name.desktop"
        "/usr/share/icons/hicolor/scalable/apps/netconv-$name.svg"
        "/usr/share/icons/hicolor/64x64/apps/netconv-$name.png"
        "/usr/share/icons/hicolor/256x256/apps/netconv-$name.png")
done
for path in "${expected[@]}"; do
    grep -qx "$path" "$work/contents" || fail "the package lacks $path"
done
for name in "${names[@]}"; do
    grep -q "\./usr/bin/$name -> netconv-window$" "$work/listing" ||
        fail "/usr/bin/$name is not a link to netconv-window"
done
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6core6 qt6-qpa-plugins; do
    grep -q "$package" <<<"$depends" || fail "Depends lacks $package: $depends"
done

recommends=$(dpkg-deb -f "$deb" Recommends)
for package in qt6-translations-l10n fonts-ipafont-mincho; do
    grep -q "$package" <<<"$recommends" || fail "Recommends lacks $package: $recommends"
done
homepage=$(dpkg-deb -f "$deb" Homepage)
[[ "$homepage" == https://* ]] || fail "no Homepage: $homepage"

# lintian, with the informational and pedantic tags: no errors, no warnings, and none of the
# hardening tags (bindnow, fortify, PIE, relro, stack protector) at any level.
lintian -I -E --pedantic --tag-display-limit 0 --fail-on error,warning "$deb" \
    >"$work/lintian.log" 2>&1 || fail "lintian reports errors or warnings"
# A build for the sanitizers goes without the hardening flags, which would get in their way.
if grep -qx 'NETCONV_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
    echo "a sanitizer build: its programs are not hardened, and that is not checked"
elif grep -q 'hardening-' "$work/lintian.log"; then
    fail "lintian finds the programs unhardened"
fi
if grep -q '^[EWIP]: ' "$work/lintian.log"; then cat "$work/lintian.log"; fi

root="$work/root"
dpkg-deb -x "$deb" "$root"

# The programs are stripped, and Installed-Size is what the files take: their sizes in whole
# KiB, at most one KiB more for each directory and link.
if command -v file >/dev/null; then
    for program in netconv netconv-window; do
        file "$root/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
    done
fi
installed=$(dpkg-deb -f "$deb" Installed-Size)
bytes=$(find "$root" -type f -printf '%s\n' | awk '{s += $1} END {print s}')
entries=$(find "$root" -mindepth 1 ! -type f | wc -l)
files=$(find "$root" -type f | wc -l)
((installed * 1024 >= bytes && installed <= (bytes / 1024) + files + entries)) ||
    fail "Installed-Size: $installed KiB for $bytes bytes in $files files and $entries others"

# Each launcher shows its own icon, different from the others'.
for name in "${names[@]}"; do
    grep -qx "Icon=netconv-$name" "$root/usr/share/applications/netconv-$name.desktop" ||
        fail "netconv-$name.desktop does not show its own icon"
done
for size in 64x64 256x256; do
    distinct=$(md5sum "$root/usr/share/icons/hicolor/$size/apps/netconv-"*_Net.png |
        awk '{print $1}' | sort -u | wc -l)
    [ "$distinct" -eq ${#names[@]} ] || fail "$distinct different $size icons for ${#names[@]} launchers"
done
for name in "${names[@]}"; do
    desktop="$root/usr/share/applications/netconv-$name.desktop"
    desktop-file-validate "$desktop" || fail "desktop-file-validate netconv-$name.desktop"
    for line in "Exec=$name %f" "StartupWMClass=$name"; do
        grep -qx "$line" "$desktop" || fail "netconv-$name.desktop lacks $line"
    done
    for key in 'Name\[ja\]' 'Comment\[ja\]'; do
        grep -q "^$key=" "$desktop" || fail "netconv-$name.desktop lacks $key"
    done
done
# The AppStream data validates, with the project's address (the package's Homepage) and a
# screenshot: the window as docs/window.png shows it, at the release's tag.
metainfo="$root/usr/share/metainfo/org.netconv.netconv.metainfo.xml"
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli validate"
grep -qF "<url type=\"homepage\">$homepage</url>" "$metainfo" || fail "no homepage $homepage"
version=$(dpkg-deb -f "$deb" Version)
grep -qF ">$homepage/raw/v$version/docs/window.png</image>" "$metainfo" ||
    fail "no screenshot of docs/window.png at v$version"
if command -v file >/dev/null; then
    shot=$(file "$(dirname "$0")/../../docs/window.png")
    size=$(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">.*|\1 x \2|p' \
        "$metainfo")
    grep -qF "PNG image data, $size," <<<"$shot" || fail "the screenshot is not $size: $shot"
fi

# Opening a netlist. The package's MIME type and launchers, installed into a data directory of
# their own beside the system's MIME database and a stand-in text editor for text/plain, as the
# desktop finds them: a netlist is told by its content (a SPICE deck named .net stays plain
# text), a double-click opens it in the text editor, and the seven launchers are offered for it
# without being its default, since each of them converts at once.
data="$work/xdg"
mkdir -p "$data/mime/packages" "$data/applications" "$work/home" "$work/config"
desktop_env=(env PATH="$root/usr/bin:$PATH" XDG_DATA_DIRS="$data" XDG_DATA_HOME="$work/home"
    XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/config" XDG_CURRENT_DESKTOP=)
cp /usr/share/mime/packages/freedesktop.org.xml "$root/usr/share/mime/packages/netconv.xml" \
    "$data/mime/packages/"
cp "$root"/usr/share/applications/netconv-*.desktop "$data/applications/"
printf '[Desktop Entry]\nType=Application\nName=Text editor\nExec=true %%f\nMimeType=text/plain;\n' \
    >"$data/applications/text-editor.desktop"
"${desktop_env[@]}" update-mime-database "$data/mime" 2>"$work/mime.log" >/dev/null || fail "update-mime-database"
[ ! -s "$work/mime.log" ] || fail "update-mime-database warns: $(cat "$work/mime.log")"
! command -v update-desktop-database >/dev/null || update-desktop-database "$data/applications"

# The rule in the data itself: no glob, text/plain the first parent, no launcher that declares
# the netlist type (the application of a type's own is its default before its parents').
! grep -q '^[0-9]*:text/x-netlist:' "$data/mime/globs2" || fail "a glob claims netlists by name"
[ "$(grep '^text/x-netlist ' "$data/mime/subclasses" | head -1)" = "text/x-netlist text/plain" ] ||
    fail "text/plain is not the first parent of text/x-netlist"
for magic in '$NET' '(export' '*PADS' '$PACKAGES' '$CCF' '$NETS' '!PADS-' 'PROTEL NETLIST' \
    'tEDAx v1' '(edif' '( { EESchema Netlist'; do
    grep -aqF "$magic" "$data/mime/magic" || fail "no content match for $magic"
done
for name in "${names[@]}"; do
    grep -qx 'MimeType=application/x-netconv-source;' "$data/applications/netconv-$name.desktop" ||
        fail "netconv-$name.desktop does not offer itself for netlists"
done

printf '(export (version D)\n' >"$work/kicad-netlist"
printf '$NET\r\nGND ;U1-1\r\n$END\r\n' >"$work/board.net"
printf '* a SPICE deck\r\nR1 1 0 1k\r\n.end\r\n' >"$work/deck.net"
printf 'tEDAx v1\nbegin netlist v1 n\n conn GND U1 1\nend netlist\n' >"$work/board.tdx"
printf '(edif board (edifVersion 2 0 0)\n' >"$work/board.edf"
if command -v gio >/dev/null; then
    for file in kicad-netlist:text/x-netlist board.net:text/x-netlist deck.net:text/plain; do
        type=$("${desktop_env[@]}" gio info -a standard::content-type "$work/${file%%:*}" |
            sed -n 's/^ *standard::content-type: //p')
        [ "$type" = "${file#*:}" ] || fail "${file%%:*} is taken for $type"
    done
    "${desktop_env[@]}" gio mime text/x-netlist >"$work/gio-mime" 2>&1
    grep -q '^Default application for .*text/x-netlist.*: text-editor\.desktop$' "$work/gio-mime" ||
        fail "a double-click does not open a netlist in the text editor: $(cat "$work/gio-mime")"
    for name in "${names[@]}"; do
        grep -qx "[[:space:]]*netconv-$name.desktop" "$work/gio-mime" ||
            fail "netconv-$name is not offered for netlists: $(cat "$work/gio-mime")"
    done
fi
if command -v xdg-mime >/dev/null; then
    for file in board.net:text/x-netlist deck.net:text/plain board.tdx:text/x-netlist \
        board.edf:text/x-netlist; do
        type=$("${desktop_env[@]}" xdg-mime query filetype "$work/${file%%:*}")
        [ "$type" = "${file#*:}" ] || fail "xdg-mime takes ${file%%:*} for $type"
    done
    default=$("${desktop_env[@]}" xdg-mime query default text/x-netlist)
    [[ "$default" != netconv-* ]] || fail "xdg-mime opens netlists with $default"
fi

# The manual pages, English and Japanese, read without warnings, and man shows the Japanese ones
# under a Japanese locale.
for page in man1/netconv man1/netconv-window ja/man1/netconv ja/man1/netconv-window; do
    warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man $page: $warnings"
done
for page in netconv PADS_Net; do
    MANPATH="$root/usr/share/man" MANWIDTH=80 LANG=ja_JP.UTF-8 man -L ja "$page" 2>/dev/null |
        grep -q '^名前' || fail "man -L ja $page does not show the Japanese page"
    MANPATH="$root/usr/share/man" MANWIDTH=80 LANG=C.UTF-8 man -L en "$page" 2>/dev/null |
        grep -q '^NAME' || fail "man $page under an English locale does not show the English page"
done

# The completion offers options and format names, the latter in any case.
completions=$(bash -c '
    source "$1"
    for words in "netconv --out" "netconv -f pa" "netconv --format dk" "netconv -j y"; do
        read -ra COMP_WORDS <<<"$words"
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        _netconv
        echo "${COMPREPLY[*]}"
    done' _ "$root/usr/share/bash-completion/completions/netconv")
[ "$completions" = $'--output --output-dir\nPADS PADS_Net\nDK-Magic DK DKMAGIC DKMAGIC_Net\nyes' ] ||
    fail "completions: $completions"

[ "$failures" -eq 0 ] || exit 1
echo "the package and its files pass lintian, desktop-file-validate and appstreamcli"
