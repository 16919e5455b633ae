#!/usr/bin/env python3
"""Turns the text data of src/l10n/data into compiled constant tables.

Inputs (in --data):
  keys.json      the key catalogue: one entry per key, in accessor order, with
                 its parameters ({"name", "type": "string" | "int"}) and a
                 "plural" flag for keys that choose between a one and an other form
  <code>.json    one file per language: key -> text, or {"one", "other"} for
                 plural keys, or {"fallback": "en"} for a text not yet
                 translated (the English text is compiled in its place)

Outputs (in --out):
  app_localizations.h         the text table class with one accessor per key
  app_localizations_data.cpp  one array of UTF-16 literals per language

The build fails (exit status 1) when a language misses a key or has one the
catalogue does not know, when a text's placeholders differ from its key's
parameters, or when a plural key lacks its one or other form.
"""

import argparse
import json
import os
import re
import sys

LANGUAGES = ["cs", "de", "en", "es", "fr", "it", "nl", "pl", "pt", "ro"]
FALLBACK_LANGUAGE = "en"
PLACEHOLDER = re.compile(r"\{([A-Za-z_][A-Za-z0-9_]*)\}")
IDENTIFIER = re.compile(r"^[a-z][A-Za-z0-9_]*$")


class DataError(Exception):
    pass


def load_json(path):
    with open(path, encoding="utf-8") as f:
        try:
            return json.load(f)
        except json.JSONDecodeError as e:
            raise DataError(f"{path}: {e}") from e


def check_catalogue(catalogue):
    seen = set()
    for entry in catalogue:
        key = entry.get("key")
        if not isinstance(key, str) or not IDENTIFIER.match(key):
            raise DataError(f"keys.json: invalid key {key!r}")
        if key in seen:
            raise DataError(f"keys.json: key {key} listed twice")
        seen.add(key)
        params = entry.get("params", [])
        names = [p.get("name") for p in params]
        if len(set(names)) != len(names):
            raise DataError(f"keys.json: {key} repeats a parameter")
        for p in params:
            if p.get("type") not in ("string", "int") or not IDENTIFIER.match(p.get("name", "")):
                raise DataError(f"keys.json: {key} has an invalid parameter {p!r}")
        if entry.get("plural") and [(p["name"], p["type"]) for p in params] != [("count", "int")]:
            raise DataError(f"keys.json: plural key {key} must take exactly one int 'count'")


def check_text(where, text, allowed, required):
    if not isinstance(text, str):
        raise DataError(f"{where}: expected a text, got {text!r}")
    found = set(PLACEHOLDER.findall(text))
    unknown = found - allowed
    if unknown:
        raise DataError(f"{where}: unknown placeholder(s) {sorted(unknown)}")
    missing = required - found
    if missing:
        raise DataError(f"{where}: missing placeholder(s) {sorted(missing)}")


def resolve_language(code, catalogue, texts, english):
    """Returns the list of slot texts of one language, checking every entry."""
    keys = [e["key"] for e in catalogue]
    extra = sorted(set(texts) - set(keys))
    if extra:
        raise DataError(f"{code}.json: keys not in the catalogue: {extra}")
    missing = [k for k in keys if k not in texts]
    if missing:
        raise DataError(f"{code}.json: missing keys: {missing}")
    slots = []
    for entry in catalogue:
        key = entry["key"]
        value = texts[key]
        where = f"{code}.json: {key}"
        if isinstance(value, dict) and "fallback" in value:
            if value != {"fallback": FALLBACK_LANGUAGE} or english is None:
                raise DataError(f"{where}: a fallback must read {{\"fallback\": \"en\"}}")
            value = english[key]
        params = {p["name"] for p in entry.get("params", [])}
        if entry.get("plural"):
            if not isinstance(value, dict) or set(value) != {"one", "other"}:
                raise DataError(f"{where}: a plural text needs exactly the forms one and other")
            # A form may leave the count out ("1 system found...").
            check_text(f"{where} (one)", value["one"], params, set())
            check_text(f"{where} (other)", value["other"], params, set())
            slots += [value["one"], value["other"]]
        else:
            check_text(where, value, params, params)
            slots.append(value)
    return slots


def cpp_string(text):
    out = []
    for ch in text:
        code = ord(ch)
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\n":
            out.append("\\n")
        elif ch == "?":
            out.append("\\?")  # no trigraphs
        elif 0x20 <= code < 0x7F:
            out.append(ch)
        elif code <= 0xFFFF:
            out.append(f"\\u{code:04X}")
        else:
            out.append(f"\\U{code:08X}")
    return 'u"' + "".join(out) + '"'


def class_name(code):
    return "AppLocalizations" + code.capitalize()


def cpp_param(p):
    return ("qint64 " if p["type"] == "int" else "const QString &") + p["name"]


def cpp_argument(p):
    value = f"QString::number({p['name']})" if p["type"] == "int" else p["name"]
    return f'Argument{{u"{p["name"]}", {value}}}'


def write_if_changed(path, content):
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == content:
                return
    with open(path, "w", encoding="utf-8") as f:
        f.write(content)


def generate_header(catalogue):
    accessors = []
    slot = 0
    for entry in catalogue:
        key = entry["key"]
        params = entry.get("params", [])
        if entry.get("plural"):
            accessors.append(
                f"    QString {key}(qint64 count) const\n"
                f"    {{\n        return formatPlural({slot}, count, {{{cpp_argument(params[0])}}});\n    }}")
            slot += 2
        elif params:
            signature = ", ".join(cpp_param(p) for p in params)
            arguments = ", ".join(cpp_argument(p) for p in params)
            accessors.append(
                f"    QString {key}({signature}) const\n"
                f"    {{\n        return format({slot}, {{{arguments}}});\n    }}")
            slot += 1
        else:
            accessors.append(f"    QString {key}() const {{ return text({slot}); }}")
            slot += 1
    tables = "\n".join(
        f"class {class_name(c)} final : public AppLocalizations\n{{\npublic:\n    {class_name(c)}();\n}};\n"
        for c in LANGUAGES)
    return f"""// Generated by src/l10n/generate_tables.py from src/l10n/data. Do not edit.
#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <memory>

namespace orbilume::l10n {{

/**
 * The text table: one accessor per text key, named as the key. Plain keys
 * return their constant text without copying it; keys with parameters fill
 * the placeholders of their text by position; plural keys pick the one or the
 * other form by the plural rule of the table's language (localeName), never by
 * the system locale. A table is immutable and may be shared freely.
 */
class AppLocalizations
{{
public:
    static constexpr int keyCount = {len(catalogue)};
    static constexpr int slotCount = {slot};

    virtual ~AppLocalizations();
    AppLocalizations(const AppLocalizations &) = delete;
    AppLocalizations &operator=(const AppLocalizations &) = delete;

    /** The table's language code: "cs", "de", "en", "es", "fr", "it", "nl", "pl", "pt" or "ro". */
    const QString &localeName() const {{ return m_localeName; }}

{chr(10).join(accessors)}

protected:
    AppLocalizations(int language, QString localeName);

private:
    struct Argument
    {{
        QStringView name;
        QString value;
    }};

    QString text(int slot) const;
    QString format(int slot, std::initializer_list<Argument> arguments) const;
    QString formatPlural(int slot, qint64 count, std::initializer_list<Argument> arguments) const;

    int m_language;
    QString m_localeName;
}};

{tables}
/**
 * Makes a new table for the normalised language code of the locale (a BCP 47
 * tag such as "pt-BR"; country and script play no part). Throws
 * UnsupportedLocaleError (l10n/language_selection.h) for a language without a table.
 */
std::unique_ptr<AppLocalizations> lookupAppLocalizations(QStringView locale);

}} // namespace orbilume::l10n
"""


def generate_data(catalogue, all_slots):
    parts = ["// Generated by src/l10n/generate_tables.py from src/l10n/data. Do not edit.",
             '#include "l10n/app_localizations.h"',
             '#include "l10n/app_localizations_data_p.h"',
             "",
             "#include <array>",
             "",
             "namespace orbilume::l10n {",
             "namespace {",
             "",
             "using namespace std::string_view_literals;",
             ""]
    for code in LANGUAGES:
        parts.append(f"constexpr std::array<std::u16string_view, AppLocalizations::slotCount> k{code.capitalize()} = {{")
        parts += [f"    {cpp_string(t)}sv," for t in all_slots[code]]
        parts.append("};")
        parts.append("")
    parts.append("} // namespace")
    parts.append("")
    parts.append("namespace detail {")
    parts.append("const std::array<LanguageData, languageCount> &languageData()")
    parts.append("{")
    parts.append("    static constexpr std::array<LanguageData, languageCount> data{{")
    parts += [f'        {{u"{c}"sv, k{c.capitalize()}.data()}},' for c in LANGUAGES]
    parts.append("    }};")
    parts.append("    return data;")
    parts.append("}")
    parts.append("")
    parts.append("std::span<const KeyInfo> keyCatalogue()")
    parts.append("{")
    parts.append("    static constexpr std::array<KeyInfo, AppLocalizations::keyCount> keys{{")
    slot = 0
    for entry in catalogue:
        names = ",".join(p["name"] for p in entry.get("params", []))
        plural = "true" if entry.get("plural") else "false"
        parts.append(f'        {{u"{entry["key"]}"sv, {slot}, u"{names}"sv, {plural}}},')
        slot += 2 if entry.get("plural") else 1
    parts.append("    }};")
    parts.append("    return keys;")
    parts.append("}")
    parts.append("} // namespace detail")
    parts.append("")
    for i, c in enumerate(LANGUAGES):
        parts.append(f"{class_name(c)}::{class_name(c)}()")
        parts.append(f'    : AppLocalizations({i}, QStringLiteral("{c}"))')
        parts.append("{}")
        parts.append("")
    parts.append("} // namespace orbilume::l10n")
    return "\n".join(parts) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    try:
        catalogue = load_json(os.path.join(args.data, "keys.json"))
        check_catalogue(catalogue)
        english = load_json(os.path.join(args.data, f"{FALLBACK_LANGUAGE}.json"))
        all_slots = {FALLBACK_LANGUAGE: resolve_language(FALLBACK_LANGUAGE, catalogue, english, None)}
        for code in LANGUAGES:
            if code != FALLBACK_LANGUAGE:
                texts = load_json(os.path.join(args.data, f"{code}.json"))
                all_slots[code] = resolve_language(code, catalogue, texts, english)
    except (DataError, OSError) as e:
        print(f"generate_tables.py: error: {e}", file=sys.stderr)
        return 1
    os.makedirs(args.out, exist_ok=True)
    write_if_changed(os.path.join(args.out, "app_localizations.h"), generate_header(catalogue))
    write_if_changed(os.path.join(args.out, "app_localizations_data.cpp"), generate_data(catalogue, all_slots))
    return 0


if __name__ == "__main__":
    sys.exit(main())
