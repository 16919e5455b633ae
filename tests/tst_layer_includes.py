#!/usr/bin/env python3
"""Fails on an #include that crosses the layers the wrong way.

Each folder of src/ is one layer and may include only the layers below it
(docs/architecture.md, "Layers"); the stand-in gateway under tools/ includes
no client code at all. The link lines of the CMake targets enforce the same
order for symbols; this check also catches a header-only include that would
compile through a transitive include path.

Within a layer, the folders below it (its features and helpers) include
each other one way only: a loop of folders is one feature cut in two, or a
helper that reaches up into what uses it.

Usage: tst_layer_includes.py <source root> [<file> ...]
Without files it checks every C++ file under src/, tools/gateway_stand_in/
and tools/portal_stand_in/.
"""

import re
import sys
from pathlib import Path

CORE = "src/core"
DOMAIN = "src/domain"
L10N = "src/l10n"
APPLICATION = "src/application"
PLATFORM_INTERFACES = "src/application/platform_interfaces"
INFRASTRUCTURE = "src/infrastructure"
PRESENTATION = "src/presentation"
APP = "src/app"
STAND_IN = "tools/gateway_stand_in"
PORTAL_STAND_IN = "tools/portal_stand_in"

# Layer folder -> the folders its files may include, most specific layer first
# (a file belongs to the longest folder that contains it).
ALLOWED = {
    CORE: [CORE],
    DOMAIN: [CORE, DOMAIN],
    L10N: [CORE, L10N],
    PLATFORM_INTERFACES: [CORE, DOMAIN, L10N, APPLICATION],
    APPLICATION: [CORE, DOMAIN, L10N, APPLICATION],
    INFRASTRUCTURE: [CORE, DOMAIN, L10N, PLATFORM_INTERFACES, INFRASTRUCTURE],
    PRESENTATION: [CORE, DOMAIN, L10N, APPLICATION, PRESENTATION],
    APP: ["src"],
    STAND_IN: [STAND_IN],
    # The portal stand-in shares the gateway stand-in's transport, nothing else.
    PORTAL_STAND_IN: [PORTAL_STAND_IN, STAND_IN],
}

# Library headers a layer must not include: the domain has no JSON, no
# network and no widgets; core headers declare the JSON type only
# (json_fwd.hpp), so that not every file of the program compiles the whole
# library.
FORBIDDEN_LIBRARY_HEADERS = {
    DOMAIN: (re.compile(r"^(nlohmann/|QtNetwork/|QtWidgets/)"), None),
    CORE: (re.compile(r"^nlohmann/json\.hpp$"), ".h"),
}

# Folder loops known and not yet broken, each as the set of its folders.
KNOWN_LOOPS = [
    # The transport reads files it signs; the files read their JSON with the
    # transport's parser.
    {"src/infrastructure/files", "src/infrastructure/rest_api"},
    # The connection reads the firmware version; the firmware update reads
    # the connection's status.
    {"src/infrastructure/firmware_update", "src/infrastructure/orbilume_connection"},
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp"}


def layer_of(path: str):
    """The layer folder the repository-relative path belongs to, if any."""
    best = None
    for layer in ALLOWED:
        if path == layer or path.startswith(layer + "/"):
            if best is None or len(layer) > len(best):
                best = layer
    return best


def resolve(root: Path, including: Path, name: str):
    """The repository-relative path a quoted include names, or None when it
    names nothing of the project (a generated moc file, say)."""
    beside = (including.parent / name).resolve()
    if beside.is_file():
        try:
            return beside.relative_to(root).as_posix()
        except ValueError:
            return None
    # Project headers are included from src/ ("core/clock.h"); a generated
    # header (the l10n tables) exists only in the build tree, so the first
    # folder of the name decides for it.
    first = name.split("/", 1)[0]
    if first not in (".", "..") and (root / "src" / first).is_dir():
        return "src/" + name
    return None


def folder_of(path: str):
    """The folder right below its layer that the path lies in, if any."""
    layer = layer_of(path)
    if layer is None:
        return None
    rest = path[len(layer) + 1 :].split("/")
    return f"{layer}/{rest[0]}" if len(rest) > 1 else None


def violations(root: Path, file: Path, folder_includes=None):
    """The forbidden includes of the file; with folder_includes, also notes
    there every include from one folder of a layer into another:
    (from folder, to folder) -> the first place it happens."""
    relative = file.relative_to(root).as_posix()
    layer = layer_of(relative)
    if layer is None:
        return []
    allowed = ALLOWED[layer]
    library_rule = FORBIDDEN_LIBRARY_HEADERS.get(layer)
    own_folder = folder_of(relative)
    found = []
    for number, line in enumerate(file.read_text(encoding="utf-8").splitlines(), 1):
        match = INCLUDE.match(line)
        if not match:
            continue
        bracket, name = match.groups()
        where = f"{relative}:{number}"
        if bracket == "<":
            if library_rule:
                pattern, only_suffix = library_rule
                if pattern.search(name) and (only_suffix is None or file.suffix == only_suffix):
                    found.append(f"{where}: {layer} must not include <{name}>")
            continue
        target = resolve(root, file, name)
        if target is None:
            continue
        target_folder = folder_of(target)
        if (
            folder_includes is not None
            and own_folder
            and target_folder
            and target_folder != own_folder
            and layer_of(target) == layer
        ):
            folder_includes.setdefault((own_folder, target_folder), f'{where}: "{name}"')
        if target.startswith("src/") or target.startswith("tools/"):
            if not any(target == a or target.startswith(a + "/") for a in allowed):
                target_layer = layer_of(target) or target
                found.append(f'{where}: {layer} must not include "{name}" ({target_layer})')
    return found


def folder_loops(folder_includes):
    """One line per loop of folders (a strongly connected set of more than
    one) that KNOWN_LOOPS does not list, naming the includes that close it."""
    graph = {}
    for source, target in folder_includes:
        graph.setdefault(source, set()).add(target)
        graph.setdefault(target, set())
    index, low, stack, on_stack, loops = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for successor in sorted(graph[node]):
            if successor not in index:
                visit(successor)
                low[node] = min(low[node], low[successor])
            elif successor in on_stack:
                low[node] = min(low[node], index[successor])
        if low[node] == index[node]:
            members = set()
            while True:
                member = stack.pop()
                on_stack.discard(member)
                members.add(member)
                if member == node:
                    break
            if len(members) > 1:
                loops.append(members)

    for node in sorted(graph):
        if node not in index:
            visit(node)
    found = []
    for members in loops:
        if members in KNOWN_LOOPS:
            continue
        edges = [
            f"{source} -> {target} ({where})"
            for (source, target), where in sorted(folder_includes.items())
            if source in members and target in members
        ]
        found.append("folders include each other: " + "; ".join(edges))
    return found


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = Path(argv[1]).resolve()
    if len(argv) > 2:
        files = [Path(f).resolve() for f in argv[2:]]
    else:
        files = [
            f
            for folder in ("src", STAND_IN, PORTAL_STAND_IN)
            for f in sorted((root / folder).rglob("*"))
            if f.suffix in SOURCE_SUFFIXES and f.is_file()
        ]
    folder_includes = {}
    problems = [p for f in files for p in violations(root, f, folder_includes)]
    problems += folder_loops(folder_includes)
    for problem in problems:
        print(problem)
    print(f"{len(files)} files checked, {len(problems)} forbidden includes or folder loops")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
