#!/usr/bin/env python3
"""Collects every English text the player can see into the gettext template.

Texts come from three places:
  - the code, through xgettext: the literal first argument of SetText,
    Translatable, Translate and TranslateFormat, and the tip of AnswerLocked;
  - the templates (*.prefab under content/Resources): the "text" of every Text
    component, unless it says "translate": false or holds no letter (numbers);
  - the skin tables (content/source/tables/solider.csv and tank.csv): the names.

    extract_texts.py [--root DIR] write [POT]     write the template (po/towerconquest.pot)
    extract_texts.py [--root DIR] check [POT]     exit 1, naming the difference, when POT is not current

The output carries no dates and only file names as references, so it changes
only when a text does.
"""

import argparse
import csv
import json
import os
import re
import subprocess
import sys
import tempfile

CODE_FOLDERS = ["engine", "core", "assets", "data", "services", "battle", "ads", "ui", "game", "app"]
KEYWORDS = ["SetText:1", "Translatable:1", "Translate:1", "TranslateFormat:1", "AnswerLocked:3"]
TABLES = ["solider.csv", "tank.csv"]
HEADER = """# The texts of Tower Conquest, in English: each one is its own message id.
# Made by tools/i18n/extract_texts.py; do not edit by hand.
msgid ""
msgstr ""
"Project-Id-Version: towerconquest\\n"
"MIME-Version: 1.0\\n"
"Content-Type: text/plain; charset=UTF-8\\n"
"Content-Transfer-Encoding: 8bit\\n"
"""


def po_quote(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t")
    return '"' + escaped + '"'


def po_unquote(literal):
    body = literal[1:-1]
    out = []
    i = 0
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body):
            nxt = body[i + 1]
            out.append({"n": "\n", "t": "\t", '"': '"', "\\": "\\"}.get(nxt, nxt))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_po(text):
    """msgid -> (set of file references, msgstr, fuzzy) for a plain catalogue (no plurals, no contexts)."""
    entries = {}

    def fresh():
        return {"refs": set(), "fuzzy": False, "msgid": None, "msgstr": None}

    entry, field = fresh(), None

    def flush():
        if entry["msgid"] is not None:
            entries[entry["msgid"]] = (entry["refs"], entry["msgstr"] or "", entry["fuzzy"])

    for raw in text.splitlines() + [""]:
        line = raw.strip()
        if not line or (line.startswith("#") and field == "msgstr") or (line.startswith("msgid ") and field):
            flush()
            entry, field = fresh(), None
            if not line:
                continue
        if line.startswith("#:"):
            entry["refs"].update(re.sub(r":\d+$", "", ref) for ref in line[2:].split())
        elif line.startswith("#,"):
            entry["fuzzy"] = entry["fuzzy"] or "fuzzy" in line
        elif line.startswith("msgid "):
            field, entry["msgid"] = "msgid", po_unquote(line[6:])
        elif line.startswith("msgstr "):
            field, entry["msgstr"] = "msgstr", po_unquote(line[7:])
        elif line.startswith('"') and field:
            entry[field] += po_unquote(line)
    entries.pop("", None)
    return entries


def code_texts(root):
    sources = []
    for folder in CODE_FOLDERS:
        for base, _, files in os.walk(os.path.join(root, folder)):
            sources.extend(os.path.relpath(os.path.join(base, name), root)
                           for name in files if name.endswith((".cpp", ".h")))
    sources.sort()
    with tempfile.TemporaryDirectory() as scratch:
        listing = os.path.join(scratch, "files")
        with open(listing, "w", encoding="utf-8") as out:
            out.write("\n".join(sources) + "\n")
        pot = os.path.join(scratch, "code.pot")
        command = ["xgettext", "--language=C++", "--from-code=UTF-8", "--keyword"]
        command += ["--keyword=" + keyword for keyword in KEYWORDS]
        command += ["--add-location=file", "--files-from=" + listing, "--output=" + pot]
        subprocess.run(command, cwd=root, check=True)
        if not os.path.exists(pot):  # xgettext writes nothing when it found nothing
            return {}
        with open(pot, encoding="utf-8") as text:
            return {msgid: refs for msgid, (refs, _, _) in read_po(text.read()).items()}


def walk_json(node, found):
    if isinstance(node, dict):
        if node.get("type") == "Text" and isinstance(node.get("text"), str) and node.get("translate", True) is not False:
            found.append(node["text"])
        for value in node.values():
            walk_json(value, found)
    elif isinstance(node, list):
        for value in node:
            walk_json(value, found)


def has_letter(text):
    return any(c.isalpha() for c in text)


def template_texts(root):
    texts = {}
    resources = os.path.join(root, "content", "Resources")
    for base, _, files in sorted(os.walk(resources)):
        for name in sorted(files):
            if not name.endswith(".prefab"):
                continue
            path = os.path.join(base, name)
            with open(path, encoding="utf-8") as source:
                try:
                    data = json.load(source)
                except json.JSONDecodeError as error:
                    sys.exit(f"{os.path.relpath(path, root)}: not JSON: {error}")
            found = []
            walk_json(data, found)
            for text in found:
                if has_letter(text):
                    texts.setdefault(text, set()).add(os.path.relpath(path, root))
    return texts


def table_texts(root):
    texts = {}
    for table in TABLES:
        path = os.path.join(root, "content", "source", "tables", table)
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8", newline="") as source:
            for row in csv.DictReader(source):
                name = (row.get("name") or "").strip()
                if has_letter(name):
                    texts.setdefault(name, set()).add(os.path.relpath(path, root))
    return texts


def template(root):
    merged = {}
    for part in (code_texts(root), template_texts(root), table_texts(root)):
        for msgid, refs in part.items():
            merged.setdefault(msgid, set()).update(refs)
    lines = [HEADER.rstrip("\n")]
    for msgid in sorted(merged):
        lines.append("")
        if "{0}" in msgid:
            lines.append("#. {0}, {1}, ... stand for numbers or names the game fills in.")
        lines.append("#: " + " ".join(sorted(merged[msgid])))
        lines.append("msgid " + po_quote(msgid))
        lines.append('msgstr ""')
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description="Write or check the gettext template of the game's texts.")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    parser.add_argument("mode", choices=["write", "check"])
    parser.add_argument("pot", nargs="?", default=None)
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    pot = args.pot or os.path.join(root, "po", "towerconquest.pot")
    wanted = template(root)
    if args.mode == "write":
        with open(pot, "w", encoding="utf-8") as out:
            out.write(wanted)
        return 0
    try:
        with open(pot, encoding="utf-8") as source:
            present = source.read()
    except OSError as error:
        print(f"the template cannot be read: {error}", file=sys.stderr)
        return 1
    if present == wanted:
        return 0
    want, have = read_po(wanted), read_po(present)
    for msgid in sorted(set(want) - set(have)):
        print(f"missing from the template: {msgid!r} ({', '.join(sorted(want[msgid][0]))})", file=sys.stderr)
    for msgid in sorted(set(have) - set(want)):
        print(f"no longer in the game: {msgid!r}", file=sys.stderr)
    print("the template is not current: run tools/i18n/extract_texts.py write, then msgmerge the catalogues",
          file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
