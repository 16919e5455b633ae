#!/usr/bin/env python3
"""Fails on a target that compiles another folder's files.

One folder, one target: the sources a CMakeLists.txt hands to a target
(add_library, add_executable, target_sources) lie in that file's own folder
or below it, and never in a folder below it that has a CMakeLists.txt of its
own: such a folder's files are its own target's. A file compiled from a
sibling folder hides a dependency the link lines would otherwise show (two
screen libraries that need each other, say).

Usage: tst_folder_targets.py <source root> [<CMakeLists.txt> ...]
Without files it checks every CMakeLists.txt under src/ and tools/.
"""

import re
import sys
from pathlib import Path

FOLDERS = ("src", "tools")
COMMAND = re.compile(r"\b(add_library|add_executable|target_sources|qt_add_executable|qt_add_library)\s*\(")
SOURCE = re.compile(r"\.(c|cc|cpp|cxx|h|hpp)$")
KEYWORDS = {"PRIVATE", "PUBLIC", "INTERFACE", "STATIC", "SHARED", "MODULE", "OBJECT", "ALIAS", "EXCLUDE_FROM_ALL"}
VARIABLE_PREFIXES = {"${CMAKE_CURRENT_SOURCE_DIR}/": None, "${CMAKE_SOURCE_DIR}/": "root"}


def without_comments(text: str) -> str:
    return "\n".join(re.sub(r"#.*$", "", line) for line in text.splitlines())


def commands(text: str):
    """(command, [arguments]) for every source-taking command of the text."""
    for match in COMMAND.finditer(text):
        depth, end = 1, match.end()
        while end < len(text) and depth:
            depth += {"(": 1, ")": -1}.get(text[end], 0)
            end += 1
        yield match.group(1), text[match.end() : end - 1].split()


def sources(root: Path, cmake: Path):
    """(line of the target, the named source file resolved) for every source
    the file hands to a target."""
    folder = cmake.parent
    for command, arguments in commands(without_comments(cmake.read_text(encoding="utf-8"))):
        target = arguments[0] if arguments else "?"
        for argument in arguments[1:]:
            name = argument.strip('"')
            if name in KEYWORDS or not SOURCE.search(name):
                continue
            base = folder
            for prefix, meaning in VARIABLE_PREFIXES.items():
                if name.startswith(prefix):
                    name = name[len(prefix) :]
                    base = root if meaning == "root" else folder
                    break
            if "${" in name or name.startswith("/"):
                continue  # generated into the build tree
            yield target, Path(*(base / name).parts).resolve()


def owner(root: Path, file: Path):
    """The folder of the nearest CMakeLists.txt above the file."""
    for folder in file.parents:
        if (folder / "CMakeLists.txt").is_file():
            return folder
        if folder == root:
            break
    return None


def violations(root: Path, cmake: Path):
    folder = cmake.resolve().parent
    where = cmake.resolve().relative_to(root).as_posix()
    found = []
    for target, file in sources(root, cmake):
        try:
            shown = file.relative_to(root).as_posix()
        except ValueError:
            shown = file.as_posix()
        if folder != file.parent and folder not in file.parents:
            found.append(f"{where}: {target} compiles {shown}, outside its folder")
        else:
            home = owner(root, file)
            if home != folder:
                found.append(f"{where}: {target} compiles {shown}, which belongs to {home.relative_to(root).as_posix()}/CMakeLists.txt")
    return found


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = Path(argv[1]).resolve()
    if len(argv) > 2:
        files = [Path(f).resolve() for f in argv[2:]]
    else:
        files = [f for folder in FOLDERS for f in sorted((root / folder).rglob("CMakeLists.txt"))]
    problems = [p for f in files for p in violations(root, f)]
    for problem in problems:
        print(problem)
    print(f"{len(files)} CMake files checked, {len(problems)} sources outside their target's folder")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
