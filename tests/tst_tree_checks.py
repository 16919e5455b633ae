#!/usr/bin/env python3
"""The tree checks on small trees: each case is a tree that breaks a rule,
or one that looks close to breaking it and does not.

Usage: tst_tree_checks.py
"""

import tempfile
import unittest
from pathlib import Path

import tst_awaiter_rule
import tst_folder_targets
import tst_layer_includes

LIBRARY = "add_library({name}\n    {sources}\n)\n"

# (case, files of the tree, a text every expected problem holds, how many)
FOLDER_TARGET_CASES = [
    (
        "a sibling folder's file",
        {
            "src/presentation/groups/CMakeLists.txt": LIBRARY.format(
                name="group_screens", sources="tab.cpp ../inputs/page.cpp"
            ),
            "src/presentation/groups/tab.cpp": "",
            "src/presentation/inputs/CMakeLists.txt": LIBRARY.format(name="input_screens", sources="tile.cpp"),
            "src/presentation/inputs/page.cpp": "",
            "src/presentation/inputs/tile.cpp": "",
        },
        "group_screens compiles src/presentation/inputs/page.cpp, outside its folder",
        1,
    ),
    (
        "a sibling folder's file added to the parent's target",
        {
            "src/application/CMakeLists.txt": LIBRARY.format(name="application", sources="a/x.cpp")
            + "add_subdirectory(b)\n",
            "src/application/a/x.cpp": "",
            "src/application/b/CMakeLists.txt": "target_sources(application PRIVATE\n"
            "    y.cpp ../c/z.cpp ${CMAKE_CURRENT_SOURCE_DIR}/../c/w.h)\n",
            "src/application/b/y.cpp": "",
            "src/application/c/z.cpp": "",
            "src/application/c/w.h": "",
        },
        "outside its folder",
        2,
    ),
    (
        "a file of a folder that has its own target",
        {
            "src/presentation/CMakeLists.txt": LIBRARY.format(name="presentation", sources="kit/a.cpp devices/b.cpp"),
            "src/presentation/kit/a.cpp": "",
            "src/presentation/devices/CMakeLists.txt": LIBRARY.format(name="device_screens", sources="c.cpp"),
            "src/presentation/devices/b.cpp": "",
            "src/presentation/devices/c.cpp": "",
        },
        "presentation compiles src/presentation/devices/b.cpp, which belongs to src/presentation/devices/CMakeLists.txt",
        1,
    ),
    (
        "own files, below-folders without a target, generated files",
        {
            "src/app/CMakeLists.txt": LIBRARY.format(
                name="app",
                sources="shell.cpp routes/x.cpp ${CMAKE_CURRENT_SOURCE_DIR}/init/y.cpp ${GENERATED}/z.cpp",
            )
            + "# not a source: ../elsewhere/w.cpp\nadd_executable(program main.cpp)\n",
            "src/app/shell.cpp": "",
            "src/app/main.cpp": "",
            "src/app/routes/x.cpp": "",
            "src/app/init/y.cpp": "",
        },
        None,
        0,
    ),
]

# (case, files of the tree, the folders a reported loop names, how many loops)
FOLDER_LOOP_CASES = [
    (
        "two folders include each other",
        {
            "src/presentation/kit/bar.cpp": '#include "presentation/shell/router.h"\n',
            "src/presentation/shell/router.h": '#include "presentation/kit/label.h"\n',
            "src/presentation/kit/label.h": "",
        },
        ["src/presentation/kit -> src/presentation/shell", "src/presentation/shell -> src/presentation/kit"],
        1,
    ),
    (
        "a loop through a third folder, found through a relative include",
        {
            "src/application/devices/lights.cpp": '#include "../groups/updates.h"\n',
            "src/application/groups/updates.h": '#include "application/scenes/scene.h"\n',
            "src/application/scenes/scene.h": '#include "application/devices/identify.h"\n',
            "src/application/devices/identify.h": "",
        },
        ["src/application/devices -> src/application/groups", "src/application/scenes -> src/application/devices"],
        1,
    ),
    (
        "one way only, within a folder, and across layers",
        {
            "src/presentation/kit/bar.cpp": '#include "presentation/utils/text.h"\n#include "presentation/kit/label.h"\n',
            "src/presentation/kit/label.h": '#include "application/groups/state.h"\n',
            "src/presentation/utils/text.h": "",
            "src/application/groups/state.h": "",
        },
        [],
        0,
    ),
]

# (case, a coroutine's body, how many awaits break the rule)
AWAITER_CASES = [
    (
        "named locals, alone in their statements",
        "auto task = api.read(id);\nconst auto value =\n    co_await task;\nco_await std::move(task);\n"
        "co_await *pending;\nco_await core::skipFrame();\nco_return co_await reading;\n",
        0,
    ),
    ("a task awaited as it is made", "const auto value = co_await api.read(id);\n", 1),
    ("an awaiter built inline", "co_await LockAwaiter{state.get()};\n", 1),
    ("in a condition", "if (!co_await waiting) {\n}\nwhile (co_await more) {\n}\n", 2),
    ("in an argument", "guards.push_back(co_await locking);\n", 1),
    ("beside || and ?:", "const bool b = first || co_await second;\nx = c ? co_await a : 0;\n", 2),
    ("a comparison is no assignment", "const bool same = value == co_await other;\n", 1),
    (
        "comments, strings and the operator's declaration",
        "// co_await api.read(id);\nlog(\"co_await f()\");\nauto operator co_await() &;\n",
        0,
    ),
]


def make_tree(root: Path, files):
    for name, text in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")


class TreeChecks(unittest.TestCase):
    def test_targets_compile_only_their_own_folders(self):
        for case, files, expected, count in FOLDER_TARGET_CASES:
            with self.subTest(case), tempfile.TemporaryDirectory() as folder:
                root = Path(folder).resolve()
                make_tree(root, files)
                problems = [
                    p
                    for cmake in sorted(root.rglob("CMakeLists.txt"))
                    for p in tst_folder_targets.violations(root, cmake)
                ]
                self.assertEqual(len(problems), count, problems)
                for problem in problems:
                    self.assertIn(expected, problem)

    def test_folders_of_a_layer_never_include_each_other(self):
        for case, files, edges, count in FOLDER_LOOP_CASES:
            with self.subTest(case), tempfile.TemporaryDirectory() as folder:
                root = Path(folder).resolve()
                make_tree(root, files)
                includes = {}
                for file in sorted(root.rglob("*.*")):
                    self.assertEqual(tst_layer_includes.violations(root, file, includes), [])
                loops = tst_layer_includes.folder_loops(includes)
                self.assertEqual(len(loops), count, loops)
                for edge in edges:
                    self.assertIn(edge, loops[0])

    def test_every_await_takes_a_named_local_alone_in_its_statement(self):
        for case, body, count in AWAITER_CASES:
            with self.subTest(case), tempfile.TemporaryDirectory() as folder:
                root = Path(folder).resolve()
                make_tree(root, {"src/core/reader.cpp": "QCoro::Task<> read()\n{\n" + body + "}\n"})
                problems = tst_awaiter_rule.violations(root, root / "src/core/reader.cpp")
                self.assertEqual(len(problems), count, problems)


if __name__ == "__main__":
    unittest.main()
