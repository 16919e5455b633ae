#!/usr/bin/env python3
"""Checks that the table generator refuses broken text data.

Usage: tst_generate_tables.py <generate_tables.py> <data dir>
Each case copies the real data, breaks one thing and expects the generator to
fail with a message naming the fault; the unbroken copy must pass.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

GENERATOR, DATA = sys.argv[1], sys.argv[2]


def load(directory, name):
    with open(os.path.join(directory, name), encoding="utf-8") as f:
        return json.load(f)


def save(directory, name, value):
    with open(os.path.join(directory, name), "w", encoding="utf-8") as f:
        json.dump(value, f, ensure_ascii=False)


class GenerateTablesTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.data = os.path.join(self.tmp, "data")
        shutil.copytree(DATA, self.data)

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def run_generator(self):
        return subprocess.run(
            [sys.executable, GENERATOR, "--data", self.data, "--out", os.path.join(self.tmp, "out")],
            capture_output=True, text=True)

    def edit(self, name, change):
        value = load(self.data, name)
        change(value)
        save(self.data, name, value)

    def assert_fails(self, *fragments):
        result = self.run_generator()
        self.assertNotEqual(result.returncode, 0)
        for fragment in fragments:
            self.assertIn(fragment, result.stderr)

    def test_unbroken_data_passes(self):
        result = self.run_generator()
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_missing_key(self):
        self.edit("de.json", lambda t: t.pop("simple_text_constant_add"))
        self.assert_fails("de.json", "missing keys", "simple_text_constant_add")

    def test_extra_key(self):
        self.edit("nl.json", lambda t: t.update(simple_text_constant_bogus="x"))
        self.assert_fails("nl.json", "simple_text_constant_bogus")

    def test_dropped_placeholder(self):
        self.edit("cs.json", lambda t: t.update(app_version="Verze: {version}"))
        self.assert_fails("cs.json: app_version", "missing placeholder", "build")

    def test_unknown_placeholder(self):
        self.edit("en.json", lambda t: t.update(simple_text_constant_add="Add {count}"))
        self.assert_fails("en.json: simple_text_constant_add", "unknown placeholder", "count")

    def test_plural_without_other_form(self):
        self.edit("fr.json", lambda t: t.update(connection_discovery_status={"one": "{count} système"}))
        self.assert_fails("fr.json: connection_discovery_status", "one and other")

    def test_plural_given_as_plain_text(self):
        self.edit("pl.json", lambda t: t.update(simple_text_constant_groups="Grupy"))
        self.assert_fails("pl.json: simple_text_constant_groups", "one and other")

    def test_fallback_to_a_language_other_than_english(self):
        self.edit("it.json", lambda t: t.update(simple_text_constant_add={"fallback": "de"}))
        self.assert_fails("it.json: simple_text_constant_add", "fallback")

    def test_english_cannot_fall_back(self):
        self.edit("en.json", lambda t: t.update(simple_text_constant_add={"fallback": "en"}))
        self.assert_fails("en.json: simple_text_constant_add")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
