#!/usr/bin/env bash
# The layers' include rules, checked on the sources as they stand:
#   scene/   plain C++: no files/, windows/, app/, export/, no Qt
#   files/   plain C++ on scene/: no windows/, app/, export/, no Qt
#   export/  plain C++ on scene/ and files/: no windows/, app/, no Qt
#   windows/ on scene/, files/ and Qt: no app/, export/ but the picture import's library and
#            the export's formats
# and nowhere a path that climbs out of its folder ("../"), which would get round the include
# roots the build gives each layer.
#
#   check_includes.sh check TOP   checks the sources under TOP; fails naming each bad include
#   check_includes.sh self-test   shows that every rule catches what it should, and no more
set -euo pipefail

qt='<(Q[A-Za-z]|q[a-z0-9_]*\.h>)'

forbidden_for() {
    case $1 in
    scene) echo "\"(files|windows|app|export)/|$qt" ;;
    files) echo "\"(windows|app|export)/|$qt" ;;
    export) echo "\"(windows|app)/|$qt" ;;
    windows) echo "\"(app|export)/" ;;
    esac
}

# The includes a layer may have although forbidden_for names their folder.
allowed_for() {
    case $1 in
    windows) echo '"export/(picture_import|formats)\.h"' ;;
    *) echo '^$' ;;
    esac
}

# check TOP: prints every bad include as FILE:LINE: text; the status says whether there was one.
check() {
    local top=$1 layer bad=0 found
    for layer in scene files export windows; do
        [ -d "$top/$layer" ] || continue
        local pattern
        pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*($(forbidden_for "$layer")|[\"<][^\">]*\.\./)"
        if found=$(grep -rnE --include='*.h' --include='*.cpp' "$pattern" "$top/$layer" |
            grep -vE "include[[:space:]]*$(allowed_for "$layer")"); then
            printf '%s\n' "$found" | sed "s|^$top/||; s|\$|   (not allowed in $layer/)|" >&2
            bad=1
        fi
    done
    return "$bad"
}

# expect STATUS LAYER LINE: a tree whose only source, in LAYER, holds LINE, checks as STATUS.
expect() {
    local want=$1 layer=$2 line=$3 tree got=0
    tree=$(mktemp -d)
    mkdir -p "$tree/$layer"
    printf '%s\n' '#pragma once' "$line" >"$tree/$layer/unit.h"
    check "$tree" 2>/dev/null || got=1
    rm -rf "$tree"
    if [ "$got" != "$want" ]; then
        echo "self-test: \"$line\" in $layer/ checked as $got, expected $want" >&2
        return 1
    fi
}

self_test() {
    local failures=0 layer
    for layer in scene files export; do
        for line in '#include <QString>' '#include <QtCore/QString>' '#include <qstring.h>' \
            '#include "windows/mainform.h"' '#  include "app/main.h"' \
            '#include "../windows/mainform.h"'; do
            expect 1 "$layer" "$line" || failures=$((failures + 1))
        done
        for line in '#include "scene/scene.h"' '#include <queue>' '#include <string>'; do
            expect 0 "$layer" "$line" || failures=$((failures + 1))
        done
    done
    for line in '#include "files/scene_file.h"' '#include "export/command_line.h"'; do
        expect 1 scene "$line" || failures=$((failures + 1))
    done
    expect 1 files '#include "export/command_line.h"' || failures=$((failures + 1))
    expect 0 files '#include "files/scene_file.h"' || failures=$((failures + 1))
    expect 0 export '#include "files/scene_file.h"' || failures=$((failures + 1))
    expect 0 export '#include "export/command_line.h"' || failures=$((failures + 1))
    expect 0 windows '#include <QWidget>' || failures=$((failures + 1))
    expect 0 windows '#include "files/scene_file.h"' || failures=$((failures + 1))
    expect 1 windows '#include "app/main.h"' || failures=$((failures + 1))
    expect 1 windows '#include "export/scene_export.h"' || failures=$((failures + 1))
    expect 0 windows '#include "export/picture_import.h"' || failures=$((failures + 1))
    expect 1 windows '#include "export/picture_import.cpp"' || failures=$((failures + 1))
    expect 1 windows '#include "export/command_line.h"' || failures=$((failures + 1))
    expect 0 windows '#include "export/formats.h"' || failures=$((failures + 1))
    expect 1 windows '#include "../scene/scene.h"' || failures=$((failures + 1))
    # Only the start of an include line counts: a comment that names a layer is no include.
    expect 0 scene '// the window (windows/mainform.h) shows this' || failures=$((failures + 1))
    return "$failures"
}

case ${1:-} in
check) check "$2" ;;
self-test) self_test ;;
*)
    echo "usage: $0 check TOP | self-test" >&2
    exit 2
    ;;
esac
