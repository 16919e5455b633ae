#!/usr/bin/env python3
"""Fails on a co_await that breaks the awaiter rule (docs/architecture.md,
"The awaiter rule").

g++ 12 may destroy a temporary of a suspending full-expression twice. So a
co_await stands alone in its statement: `co_await name;`, `x = co_await
name;` (also in a declaration) or `co_return co_await name;`, where `name`
is a named local (or `std::move` of one, or what one points to). Only
`skipFrame()`, which owns nothing, is awaited as a call. Never inside a condition, `||`, `&&`, `?:`,
a call's arguments or a range-for header.

Usage: tst_awaiter_rule.py <source root>
"""

import re
import sys
from pathlib import Path

FOLDERS = ("src", "tests", "tools", "bench")
SOURCE_SUFFIXES = {".h", ".cpp"}

# Comments, string and character literals: blanked, so that a co_await in
# them is not read.
LEXEMES = re.compile(
    r'//[^\n]*|/\*.*?\*/|R"(?P<delimiter>[^(\s]*)\(.*?\)(?P=delimiter)"|"(?:\\.|[^"\\\n])*"'
    r"|'(?:\\.|[^'\\\n])*'",
    re.S,
)
# Not the declaration of an `operator co_await`.
AWAIT = re.compile(r"(?<!operator )\bco_await\b")
OPERAND = re.compile(
    r"\s*(?:(?:core::)?skipFrame\(\)|std::move\(\s*[A-Za-z_]\w*\s*\)|\*?[A-Za-z_]\w*(?:(?:\.|->)[A-Za-z_]\w*)*)\s*;"
)
# What may stand right before a co_await: the start of a statement, an
# assignment or declaration, co_return.
BEFORE = re.compile(r"(?:[;{}]|(?<![=!<>])=|\bco_return)\s*$")


def blanked(text: str) -> str:
    """`text` with comments and literals replaced by spaces, lines kept."""
    return LEXEMES.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def violations(root: Path, file: Path):
    code = blanked(file.read_text(encoding="utf-8"))
    found = []
    for match in AWAIT.finditer(code):
        before = code[max(0, match.start() - 200) : match.start()]
        if not BEFORE.search(before) or not OPERAND.match(code, match.end()):
            line = code.count("\n", 0, match.start()) + 1
            found.append(
                f"{file.relative_to(root).as_posix()}:{line}: await a named local, alone in its statement"
            )
    return found


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = Path(argv[1]).resolve()
    sources = [
        f
        for folder in FOLDERS
        for f in sorted((root / folder).rglob("*"))
        if f.suffix in SOURCE_SUFFIXES and f.is_file()
    ]
    problems = [p for f in sources for p in violations(root, f)]
    print("\n".join(problems + [f"{len(sources)} files, {len(problems)} awaits against the rule"]))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
