#!/usr/bin/env python3
"""Checks that every language has its own text for every key.

Usage: tst_translations.py <data dir> <allowance file> <kept texts file>
No text may still fall back to English, and a text (or one plural form) that
is identical to the English one must be on the reviewed allowance list of its
language: product names, codes, units and words the language shares with
English. A list entry that no longer matches is reported too, so the list
stays exact.

The kept texts are the wordings that are settled for a language (its own
structure, quoting, units or forms, and the English words it keeps); a
translation pass must leave them exactly as they are.
"""

import json
import os
import sys
import unittest

DATA, ALLOWANCE, KEPT = sys.argv[1], sys.argv[2], sys.argv[3]
LANGUAGES = ["cs", "de", "es", "fr", "it", "nl", "pl", "pt", "ro"]


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def text_of(texts, entry):
    """The text of a key, or of one plural form when the entry reads key#form."""
    key, _, form = entry.partition("#")
    text = texts.get(key)
    return text.get(form) if form and isinstance(text, dict) else text


def identical_to_english(english, texts):
    """The keys (key#form for plural forms) whose text equals the English one."""
    same = set()
    for key, text in texts.items():
        if isinstance(text, dict) and "one" in text:
            for form in ("one", "other"):
                if text[form] == english[key][form]:
                    same.add(f"{key}#{form}")
        elif text == english[key]:
            same.add(key)
    return same


class TranslationsTest(unittest.TestCase):
    def setUp(self):
        self.english = load(os.path.join(DATA, "en.json"))
        self.allowance = load(ALLOWANCE)

    def test_no_text_falls_back_to_english(self):
        for language in LANGUAGES:
            texts = load(os.path.join(DATA, f"{language}.json"))
            fallbacks = [k for k, v in texts.items() if isinstance(v, dict) and "fallback" in v]
            with self.subTest(language=language):
                self.assertEqual(fallbacks, [])

    def test_texts_identical_to_english_are_reviewed(self):
        for language in LANGUAGES:
            texts = load(os.path.join(DATA, f"{language}.json"))
            same = identical_to_english(self.english, texts)
            allowed = set(self.allowance[language])
            with self.subTest(language=language):
                self.assertEqual(sorted(same - allowed), [], "identical to English, not reviewed")
                self.assertEqual(sorted(allowed - same), [], "on the list, no longer identical")

    def test_kept_texts_are_unchanged(self):
        kept = load(KEPT)
        self.assertEqual(sorted(kept), LANGUAGES)
        for language in LANGUAGES:
            texts = load(os.path.join(DATA, f"{language}.json"))
            changed = {entry: text_of(texts, entry) for entry, text in kept[language].items()
                       if text_of(texts, entry) != text}
            with self.subTest(language=language):
                self.assertEqual(changed, {}, "a settled text was changed")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])
