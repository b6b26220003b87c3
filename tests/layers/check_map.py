#!/usr/bin/env python3
"""docs/ARCHITECTURE.md held to the tree: every tracked file has its line in "One line per
file", and the layers' table says what the include check (check_includes.sh) allows.

    check_map.py files TOP     fails naming each tracked file the map does not name
    check_map.py layers TOP    fails naming each layer whose "may use" the check does not share
    check_map.py self-test     shows that both catch what they should, and no more

How the map names a file: under a heading "### `DIR/` ...", a name in backquotes stands for
DIR/name, or for a file of that name in a folder below DIR; a bullet that begins "- `SUB/` —"
puts SUB/ before the names of its line. Outside a folder's heading a name stands for itself, and
a name without a folder for one in the folder of the line's first path. A
folder's name in backquotes ending in "/", anywhere but at the head of a bullet or a heading,
stands for every file below it (a corpus of seeds, for one).
"""

import re
import subprocess
import sys
import tempfile
from pathlib import Path

MAP = "docs/ARCHITECTURE.md"
TICKED = re.compile(r"`([^`]+)`")


def named_files(text):
    """The paths and folders the map's "One line per file" names: (exact, below, inside), where
    `below` are (folder, name) pairs naming a file of that name anywhere under the folder, and
    `inside` are folders every file below which is named."""
    exact, below, inside = set(), set(), set()
    section = None  # the folder of the heading, "" outside a folder's heading
    in_files = False
    for line in text.splitlines():
        if line.startswith("## "):
            in_files = line.strip() == "## One line per file"
            section = None
            continue
        if not in_files:
            continue
        if line.startswith("### "):
            folders = TICKED.findall(line)
            section = folders[0] if len(folders) == 1 and folders[0].endswith("/") else ""
            continue
        if section is None or not line.startswith("- "):
            continue
        names = TICKED.findall(line)
        prefix = section
        lead = re.match(r"- `([^`]+/)` — ", line)
        if lead:
            prefix += lead.group(1)
            names = names[1:]
        # Outside a folder's heading, a bare name takes the folder of the line's first path.
        paths = [name for name in names if "/" in name.rstrip("/")]
        line_folder = "" if section or not paths else paths[0].rsplit("/", 1)[0] + "/"
        for name in names:
            if line_folder and "/" not in name:
                exact.add(line_folder + name)
            if name.endswith("/"):
                inside.add(prefix + name)
                inside.add(name)
                continue
            exact.add(prefix + name)
            exact.add(name)
            if section:
                below.add((prefix, name))
    return exact, below, inside


def unnamed(text, files):
    exact, below, inside = named_files(text)

    def is_named(path):
        if path in exact or any(path.startswith(folder) for folder in inside):
            return True
        return any(path.startswith(folder) and path.rsplit("/", 1)[-1] == name
                   for folder, name in below)

    return [path for path in files if not is_named(path)]


def tracked_files(top):
    listed = subprocess.run(["git", "-C", str(top), "ls-files", "-z"], capture_output=True)
    if listed.returncode != 0:
        return None
    return sorted(name for name in listed.stdout.decode().split("\0") if name)


def check_files(top):
    files = tracked_files(top)
    if files is None:
        print(f"SKIP: {top} is no git checkout: no tracked files to hold the map to")
        return 77
    missing = unnamed((top / MAP).read_text(encoding="utf-8"), files)
    for path in missing:
        folder = path.rsplit("/", 1)[0] + "/" if "/" in path else "its top level"
        print(f"{MAP} names no line for the tracked file {path}: add one under {folder}",
              file=sys.stderr)
    return 1 if missing else 0


def map_rules(text):
    """The layers' table: each layer's folders, Qt or not, and single headers it may use."""
    rules = {}
    for line in text.splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) != 3 or not re.fullmatch(r"`\w+/`", cells[0]):
            continue
        layer = cells[0].strip("`/")
        may_use = cells[2]
        ticked = TICKED.findall(may_use)
        headers = {name for name in ticked if not name.endswith("/")}
        partly = {header.split("/", 1)[0] + "/" for header in headers}
        folders = {name.strip("/") for name in ticked if name.endswith("/") and name not in partly}
        qt = bool(re.search(r"\bQt\b", may_use)) and not re.search(r"\bno Qt\b", may_use)
        rules[layer] = (folders, qt, headers)
    return rules


def check_rules(top, rules_text=None, report=True):
    if rules_text is None:
        rules_text = subprocess.run(
            ["bash", str(Path(__file__).with_name("check_includes.sh")), "rules"],
            capture_output=True, text=True, check=True).stdout
    checked = {}
    for line in rules_text.splitlines():
        match = re.fullmatch(r"(\w+): uses=(\S*) qt=(yes|no) headers=(\S*)", line.strip())
        if match:
            layer, uses, qt, headers = match.groups()
            checked[layer] = (set(filter(None, uses.split(","))), qt == "yes",
                              set(filter(None, headers.split(","))))
    written = map_rules((top / MAP).read_text(encoding="utf-8"))
    wrong = []
    for layer in sorted(set(checked) | set(written)):
        if layer not in written:
            wrong.append(f"{MAP}'s table has no row for the layer {layer}/")
            continue
        if layer not in checked:
            wrong.append(f"check_includes.sh has no rules for the layer {layer}/ the map names")
            continue
        (map_folders, map_qt, map_headers) = written[layer]
        (folders, qt, headers) = checked[layer]
        if map_folders != folders:
            wrong.append(f"{layer}/ may use the folders {sorted(map_folders)} in {MAP}, "
                         f"{sorted(folders)} in check_includes.sh")
        if map_qt != qt:
            wrong.append(f"{layer}/ may use Qt: {'yes' if map_qt else 'no'} in {MAP}, "
                         f"{'yes' if qt else 'no'} in check_includes.sh")
        if map_headers != headers:
            wrong.append(f"{layer}/ may use the single headers {sorted(map_headers)} in {MAP}, "
                         f"{sorted(headers)} in check_includes.sh")
    if report:
        for message in wrong:
            print(message, file=sys.stderr)
    return 1 if wrong else 0


SAMPLE = """# A map

## The layers

| layer | what it is | may use |
|---|---|---|
| `scene/` | rules | the standard library; no Qt |
| `windows/` | windows | `scene/`, Qt, and of `export/` only `export/picture_import.h` |

## One line per file

### Top level

- `CMakeLists.txt` — the build.
- `.clang-format`, `README.md`.

### `scene/` — the scene

- `scene.h` — the record. `CMakeLists.txt` — the library.

### `fuzz/`, `docs/`

- `fuzz/one_fuzzer.cpp`, `two.dict`; `fuzz/corpus/` its seeds.

### `tests/` — the tests

- `scene/` — `editor_tests.cpp`.
- Each folder has its `CMakeLists.txt`.

## Afterwards

- `scene/forgotten.h` — outside the list of files it names nothing.
"""


def self_test():
    failures = 0

    def expect(what, got, want):
        nonlocal failures
        if got != want:
            print(f"self-test: {what}: got {got}, expected {want}", file=sys.stderr)
            failures += 1

    files = ["CMakeLists.txt", ".clang-format", "README.md", "scene/scene.h",
             "scene/CMakeLists.txt", "fuzz/one_fuzzer.cpp", "fuzz/corpus/a.scn",
             "fuzz/corpus/deep/b.scn", "fuzz/two.dict", "tests/scene/editor_tests.cpp", "tests/CMakeLists.txt",
             "tests/scene/CMakeLists.txt"]
    expect("every named file", unnamed(SAMPLE, files), [])
    for path in ["scene/forgotten.h", "scene/new.cpp", "fuzz/two_fuzzer.cpp", "LICENSE",
                 "tests/editor_tests.cpp", "tests/files/editor_tests.cpp", "docs/new.png",
                 "windows/scene.h"]:
        expect(f"{path} left out", unnamed(SAMPLE, [path]), [path])

    with tempfile.TemporaryDirectory() as top:
        (Path(top) / "docs").mkdir()
        (Path(top) / MAP).write_text(SAMPLE, encoding="utf-8")
        agreeing = ("scene: uses= qt=no headers=\n"
                    "windows: uses=scene qt=yes headers=export/picture_import.h\n")
        expect("rules that agree", check_rules(Path(top), agreeing, False), 0)
        for rules in [
                "scene: uses= qt=no headers=\n"
                "windows: uses=scene qt=yes headers=export/picture_import.h,export/formats.h\n",
                "scene: uses= qt=no headers=\nwindows: uses=scene,files qt=yes "
                "headers=export/picture_import.h\n",
                "scene: uses= qt=yes headers=\n"
                "windows: uses=scene qt=yes headers=export/picture_import.h\n",
                "scene: uses= qt=no headers=\n",
                agreeing + "app: uses=windows qt=yes headers=\n"]:
            expect(f"rules that disagree: {rules!r}", check_rules(Path(top), rules, False), 1)
    return 1 if failures else 0


def main(argv):
    if len(argv) == 2 and argv[1] == "self-test":
        return self_test()
    if len(argv) == 3 and argv[1] in ("files", "layers"):
        top = Path(argv[2])
        return check_files(top) if argv[1] == "files" else check_rules(top)
    print(f"usage: {argv[0]} files TOP | layers TOP | self-test", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
