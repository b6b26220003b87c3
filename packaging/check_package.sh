#!/usr/bin/env bash
# Checks of what the install and the .deb ship. Usage:
#   check_package.sh metadata SOURCE_DIR METAINFO METAINFO_WITH_HOMEPAGE MAN_PAGE...
#                                                   the desktop entry, AppStream data, MIME
#                                                   type and manual pages
#   check_package.sh install BUILD_DIR              installs into a temporary prefix and runs
#                                                   the installed motifs-export there
#   check_package.sh deb CPACK_CONFIG VERSION       builds the .deb, checks its fields and
#                                                   lintian's verdict
#   check_package.sh reproducible CPACK_CONFIG SOURCE_DIR
#                                                   two .deb files made apart in time are the
#                                                   same bytes, dated by the last commit or by
#                                                   SOURCE_DATE_EPOCH
#   check_package.sh clones SOURCE_DIR BUILD_DIR
#                                                   the .deb of BUILD_DIR and that of a fresh
#                                                   clone of SOURCE_DIR's last commit, made at
#                                                   another path and another time with the same
#                                                   configuration, are the same bytes
#   check_package.sh dated-rcc RCC SOURCE_DIR       the icon compiled as the build compiles it
#                                                   is the same bytes whatever the file's date
#   check_package.sh needs-maintainer CPACK_CONFIG MAINTAINER
#                                                   cpack refuses a .deb without a maintainer
set -euo pipefail

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The paths every install holds, relative to its prefix.
installed_files=(
    bin/motifs
    bin/motifs-export
    bin/motifs-import
    share/applications/org.motifs.motifs.desktop
    share/icons/hicolor/scalable/apps/org.motifs.motifs.svg
    share/metainfo/org.motifs.motifs.metainfo.xml
    share/doc/motifs/copyright
    share/mime/packages/org.motifs.motifs.xml
    share/man/man1/motifs.1.gz
    share/man/man1/motifs-export.1.gz
    share/man/man1/motifs-import.1.gz
)

check_metadata() {
    local source=$1 metainfo=$2 metainfo_with_homepage=$3
    shift 3
    local desktop=$source/org.motifs.motifs.desktop
    desktop-file-validate "$desktop" || fail "desktop entry rejected"
    # Pedantic: even the hints that software centres only mention must be answered.
    local file report
    for file in "$metainfo" "$metainfo_with_homepage"; do
        report=$(appstreamcli validate --pedantic --no-net "$file" 2>&1) ||
            fail "AppStream metadata rejected: $report"
        [[ $report != *[EWIP]:\ * ]] || fail "AppStream has something to say: $report"
    done
    local tag
    for tag in '<project_license>MIT</project_license>' '<developer_name>' '<release version=' \
        '<url type="homepage">' '<image>https://motifs.invalid/docs/mainform.png</image>'; do
        grep -qF "$tag" "$metainfo_with_homepage" || fail "AppStream data lacks $tag"
    done
    # Software centres find the package by each of its programs and by the scene type.
    local provided
    provided=$(sed -n '/<provides>/,/<\/provides>/p' "$metainfo")
    for tag in '<binary>motifs</binary>' '<binary>motifs-export</binary>' \
        '<binary>motifs-import</binary>' "<mediatype>$(sed -n \
            's/.*<mime-type type="\([^"]*\)".*/\1/p' "$source/org.motifs.motifs.mime.xml")</mediatype>"; do
        grep -qF "$tag" <<<"$provided" || fail "AppStream <provides> lacks $tag"
    done
    # The licence the metadata names is the one the project carries.
    grep -qx 'MIT License' "$source/../LICENSE" || fail "LICENSE is not the MIT licence"
    grep -qx 'License: Expat' "$source/copyright" || fail "the Debian copyright names another"
    # The desktop entry's Icon must name the icon we install, or desktops show none.
    grep -qx 'Icon=org.motifs.motifs' "$desktop" || fail "desktop entry names another icon"
    # A file manager hands the scene to the program, which opens the type the MIME file defines.
    grep -qx 'Exec=motifs %f' "$desktop" || fail "desktop entry takes no file"
    local type
    type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$source/org.motifs.motifs.mime.xml")
    [[ -n $type ]] || fail "the MIME file defines no type"
    grep -qx "MimeType=$type;" "$desktop" || fail "desktop entry does not open $type"
    grep -q '<glob pattern="\*.scn" weight="[0-9]*" case-sensitive="false"/>' \
        "$source/org.motifs.motifs.mime.xml" ||
        fail "the MIME type is not known by *.scn in any letter case"
    grep -qx 'StartupWMClass=motifs' "$desktop" || fail "desktop entry lacks StartupWMClass"
    # groff exits 0 on warnings; any output at all is a fault in the page. Each page's SEE
    # ALSO names the other programs' pages.
    local man_page warnings other see_also
    for man_page in "$@"; do
        warnings=$(groff -man -ww -z "$man_page" 2>&1)
        [[ -z $warnings ]] || fail "$man_page: warnings: $warnings"
        see_also=$(sed -n '/^\.SH SEE ALSO/,/^\.SH/p' "$man_page" | sed 's/\\-/-/g')
        for other in "$@"; do
            other=$(basename "$other" .1)
            [[ $other == "$(basename "$man_page" .1)" ]] && continue
            grep -q "^\.BR $other (1)" <<<"$see_also" || fail "$man_page: SEE ALSO lacks $other(1)"
        done
    done
}

check_install() {
    local build=$1 prefix=$scratch
    # A DESTDIR from the caller's environment would put the files elsewhere.
    env -u DESTDIR cmake --install "$build" --prefix "$prefix" >/dev/null
    local file
    for file in "${installed_files[@]}"; do
        [[ -f $prefix/$file ]] || fail "the install lacks $file"
    done
    [[ -x $prefix/bin/motifs && -x $prefix/bin/motifs-export && -x $prefix/bin/motifs-import ]] ||
        fail "programs not executable"

    # A one-image scene, top-left cell lit: the count, then the 64 cells of slots 0 and 1;
    # the cell of slot 1, row 1, column 0 stands on line 2 + 64 + 8 = 74.
    local line
    for ((line = 1; line <= 129; line++)); do
        case $line in
        1 | 74) printf ' 1 \r\n' ;;
        *) printf ' 0 \r\n' ;;
        esac
    done >"$prefix/vague.scn"
    "$prefix/bin/motifs-export" "$prefix/vague.scn" || fail "the installed motifs-export failed"
    [[ $(cat "$prefix/vague.txt") == $'LDATA  32, 0, 0, 0, 0, 0\r' ]] ||
        fail "unexpected object file: $(od -c "$prefix/vague.txt")"
    # And back: its GIF imported gives the scene again.
    "$prefix/bin/motifs-export" -f gif -o "$prefix/vague.gif" "$prefix/vague.scn" &&
        "$prefix/bin/motifs-import" -o "$prefix/back.scn" "$prefix/vague.gif" ||
        fail "the installed motifs-import failed"
    cmp -s "$prefix/vague.scn" "$prefix/back.scn" || fail "the GIF did not come back as its scene"
}

check_deb() {
    local config=$1 version=$2 work=$scratch
    cpack --config "$config" -B "$work" >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log" >&2; fail "cpack failed"; }

    local debs=("$work"/*.deb)
    [[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one .deb, got: ${debs[*]}"
    local deb=${debs[0]}

    [[ $(dpkg-deb -f "$deb" Package) == motifs ]] || fail "package name"
    [[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "version is not $version"
    [[ $(dpkg-deb -f "$deb" Architecture) == "$(dpkg --print-architecture)" ]] ||
        fail "architecture"

    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    # Found by dpkg-shlibdeps from what the programs link, each with its least version.
    local library
    for library in libc6 libstdc++6 libqt6core6 libqt6widgets6 libpng16-16 libgif7; do
        [[ ", $depends" == *", $library (>= "* ]] || fail "Depends lacks a versioned $library"
    done
    [[ ", $depends," == *", libqt6svg6,"* ]] || fail "Depends lacks libqt6svg6 for the icon"

    local contents
    contents=$(dpkg-deb -c "$deb")
    for file in "${installed_files[@]}" share/doc/motifs/changelog.gz; do
        grep -q " \./usr/$file\$" <<<"$contents" || fail "the .deb lacks /usr/$file"
    done
    [[ $(dpkg-deb -f "$deb" Maintainer) == "$MOTIFS_PACKAGE_MAINTAINER" ]] ||
        fail "Maintainer is not the one given"

    # Debian's own checks, errors and warnings alike.
    local verdict
    verdict=$(lintian --fail-on error,warning "$deb" 2>&1) || fail "lintian: $verdict"
    [[ $verdict != *[EW]:\ * ]] || fail "lintian: $verdict"
}

check_needs_maintainer() {
    local config=$1 configured=$2
    if [[ -n $configured ]]; then
        echo "The build has a maintainer: nothing to refuse."
        exit 77
    fi
    local status=0
    env -u MOTIFS_PACKAGE_MAINTAINER cpack --config "$config" -B "$scratch" \
        >"$scratch/cpack.log" 2>&1 || status=$?
    ((status != 0)) || fail "cpack made a .deb without a maintainer"
    grep -q 'The .deb needs a maintainer with an address' "$scratch/cpack.log" ||
        fail "cpack did not say why: $(cat "$scratch/cpack.log")"
    ! compgen -G "$scratch/*.deb" >/dev/null || fail "a .deb was left behind"
}

# make_deb CPACK_CONFIG DIRECTORY: builds the .deb into DIRECTORY and prints its path.
make_deb() {
    local config=$1 directory=$2
    # cpack gives what it writes itself, such as the archive's first member, the umask's mode.
    (umask 022 && cpack --config "$config" -B "$directory") >"$directory.log" 2>&1 ||
        { cat "$directory.log" >&2; fail "cpack failed"; }
    local debs=("$directory"/*.deb)
    [[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one .deb, got: ${debs[*]}"
    echo "${debs[0]}"
}

# dates_in DEB: the modification times its files carry, each once, in seconds since 1970.
dates_in() {
    local tree
    tree=$(mktemp -d "$scratch/tree.XXXXXX")
    dpkg-deb -x "$1" "$tree"
    find "$tree" -mindepth 1 -exec stat -c %Y {} + | sort -u
}

check_reproducible() {
    local config=$1 source=$2 first second
    unset SOURCE_DATE_EPOCH
    first=$(make_deb "$config" "$scratch/first")
    # A second apart at least, so that a date taken from the clock would differ.
    sleep 1.1
    second=$(make_deb "$config" "$scratch/second")
    cmp "$first" "$second" || fail "two .deb files of one tree differ"

    # Every file carries the last commit's date (or the release's, outside a git checkout).
    if git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
        local committed
        committed=$(git -C "$source" log -1 --format=%ct)
        [[ $(dates_in "$first") == "$committed" ]] ||
            fail "the files are not dated by the last commit ($committed): $(dates_in "$first")"
    fi

    # A date from the caller is the one used.
    local given
    given=$(SOURCE_DATE_EPOCH=1000000000 make_deb "$config" "$scratch/given")
    [[ $(dates_in "$given") == 1000000000 ]] ||
        fail "SOURCE_DATE_EPOCH=1000000000 not honoured: $(dates_in "$given")"
}

# The configuration of a build tree as -D arguments: its type and the project's own options.
configuration_of() {
    sed -n -e 's/^\(CMAKE_BUILD_TYPE\):[A-Z]*=\(.*\)$/-D\1=\2/p' \
        -e 's/^\(MOTIFS_[A-Z_]*\):\(BOOL\|STRING\)=\(.*\)$/-D\1=\3/p' "$1/CMakeCache.txt"
}

check_clones() {
    local source=$1 build=$2
    git -C "$source" rev-parse --git-dir >/dev/null 2>&1 || fail "$source is not a git checkout"
    [[ -z $(git -C "$source" status --porcelain --untracked-files=no) ]] ||
        fail "$source has changes not committed: a clone would not hold them"
    export MOTIFS_PACKAGE_MAINTAINER=${MOTIFS_PACKAGE_MAINTAINER:-Package Test <package.test@example.org>}
    unset SOURCE_DATE_EPOCH
    local first second
    first=$(make_deb "$build/CPackConfig.cmake" "$scratch/first")

    # Elsewhere and later: another path, its files checked out now, a build made now, under
    # another time zone, language and umask than the first (0002, which leaves the checkout's
    # files and the build's directories group-writable, unless the first had it).
    local clone=$scratch/elsewhere/motifs-clone
    sleep 1.1
    export TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 LANG=C.UTF-8
    if [[ $(umask) == 0002 ]]; then umask 0022; else umask 0002; fi
    git clone --quiet "$source" "$clone"
    local configuration
    mapfile -t configuration < <(configuration_of "$build")
    cmake -S "$clone" -B "$clone/build" -G Ninja "${configuration[@]}" >"$scratch/configure.log" ||
        { cat "$scratch/configure.log" >&2; fail "the clone did not configure"; }
    # What the package holds, no more: the three programs and the manual pages.
    local started=$SECONDS
    cmake --build "$clone/build" --target motifs motifs-export motifs-import man_pages \
        >"$scratch/build.log" 2>&1 || { tail -n 40 "$scratch/build.log" >&2; fail "the clone did not build"; }
    echo "The clone's programs built in $((SECONDS - started)) seconds."
    second=$(make_deb "$clone/build/CPackConfig.cmake" "$scratch/second")
    if ! cmp "$first" "$second"; then
        local tree
        for tree in first second; do
            mkdir -p "$scratch/$tree-tree"
            dpkg-deb -R "$scratch/$tree"/*.deb "$scratch/$tree-tree"
        done
        diff -r "$scratch/first-tree" "$scratch/second-tree" >&2 || true
        fail "the .deb of a clone at another path differs"
    fi
    echo "A clone at another path, built $((SECONDS - started)) seconds later, made the same .deb."
}

# rcc stores each file's modification time, which is the checkout's: run as the build runs it,
# outside a git checkout, it must take the release's date instead, whenever the file was touched.
check_dated_rcc() {
    local rcc=$1 source=$2 moment
    unset SOURCE_DATE_EPOCH
    cp "$source/packaging/org.motifs.motifs.svg" "$scratch/icon.svg"
    printf '<!DOCTYPE RCC><RCC version="1.0">\n<qresource prefix="/icons"><file>icon.svg</file></qresource>\n</RCC>\n' \
        >"$scratch/icons.qrc"
    for moment in 1000000000 2000000000; do
        touch -d "@$moment" "$scratch/icon.svg"
        cmake -DRCC="$rcc" -DGIT= -DSOURCE_DIR="$scratch" -DFALLBACK=1797940800 \
            -DOUTPUT="$scratch/$moment.cpp" -DQRC="$scratch/icons.qrc" -DNAME=icons \
            -P "$source/packaging/dated_rcc.cmake" || fail "dated_rcc.cmake failed"
    done
    cmp "$scratch/1000000000.cpp" "$scratch/2000000000.cpp" ||
        fail "the icon compiled differs with the file's date"
}

case ${1-} in
metadata) check_metadata "${@:2}" ;;
install) check_install "$2" ;;
deb) check_deb "$2" "$3" ;;
needs-maintainer) check_needs_maintainer "$2" "$3" ;;
reproducible) check_reproducible "$2" "$3" ;;
clones) check_clones "$2" "$3" ;;
dated-rcc) check_dated_rcc "$2" "$3" ;;
*) fail "unknown check '${1-}'" ;;
esac
