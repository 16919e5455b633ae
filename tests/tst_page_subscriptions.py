#!/usr/bin/env python3
"""Fails on a screen that subscribes to a stream with a lambda of its own.

A page, section, sheet or dialog subscribes through `follow(this, stream,
&Page::member)` (presentation/utils/follow.h, docs/architecture.md, "The
screen recipe"): the member runs only while the widget exists, and what it
does has a name. A lambda handed to `listen` in src/presentation is the old
way: it checks the widget itself, or forgets to.

Only what ADAPTERS names may listen itself: no widget, it turns one stream
into another.

Usage: tst_page_subscriptions.py <source root>
"""

import re
import sys
from pathlib import Path

PRESENTATION = "src/presentation"

# File -> the listening lines allowed there.
ANY = re.compile(r"")
ADAPTERS = {
    # The helper itself.
    "src/presentation/utils/follow.h": ANY,
    # No widget: turns the session holders into the page container's streams.
    "src/presentation/shell/session_page_sources.cpp": ANY,
    # A save dialog asks for its progress through a callback and owns the
    # subscription the callback returns.
    "src/presentation/groups/group_dialogs.cpp": re.compile(r"listen\(\[onProgress\]"),
    "src/presentation/inputs/input_details_page.cpp": re.compile(r"listen\(\[onProgress\]"),
    # No widget: a picker's hold on any selection holder, followed through
    # the `follow` overload beside it.
    "src/presentation/kit/selection/picker_selection.h": ANY,
}

LISTEN = re.compile(r"\.listen\s*\(")
SOURCE_SUFFIXES = {".h", ".cpp"}


def code_of(line: str) -> str:
    """The line without a trailing // comment."""
    at = line.find("//")
    return line if at < 0 else line[:at]


def violations(root: Path, file: Path):
    relative = file.relative_to(root).as_posix()
    if not relative.startswith(PRESENTATION + "/"):
        return []
    allowed = ADAPTERS.get(relative)
    found = []
    for number, line in enumerate(file.read_text(encoding="utf-8").splitlines(), 1):
        code = code_of(line)
        if LISTEN.search(code) and not (allowed is not None and allowed.search(code)):
            found.append(
                f"{relative}:{number}: subscribe with follow(this, stream, &Page::member)"
            )
    return found


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = Path(argv[1]).resolve()
    sources = [f for f in sorted((root / PRESENTATION).rglob("*")) if f.suffix in SOURCE_SUFFIXES]
    problems = [p for f in sources for p in violations(root, f)]
    print("\n".join(problems + [f"{len(sources)} files, {len(problems)} without follow"]))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
