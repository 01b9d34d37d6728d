#!/usr/bin/env python3
"""Adds the deb-src entries that apt-get source needs: for every deb entry of
Debian's or Ubuntu's archive (or a mirror of it) that has no deb-src entry
yet, the same entry as deb-src, in a file of its own beside the others. Reads
one-line entries (sources.list, sources.list.d/*.list) and deb822 ones
(sources.list.d/*.sources); each new entry is written in the form its deb
entry has. Says on standard error what it writes, and writes nothing when
every entry is there already.

usage: debsrc.py [APT-DIR]          (default /etc/apt)
       debsrc.py --uris [APT-DIR]   only print the URI of every deb entry, a line each
"""
import glob
import os
import re
import sys
import urllib.parse

OWN = "newswatch-deb-src"
# The last part of an archive's path: Debian's archive, its security archive,
# Ubuntu's archive and Ubuntu's ports; mirrors keep the same names.
ARCHIVES = {"debian", "debian-security", "ubuntu", "ubuntu-ports"}
# Their components; other repositories under such a path (a vendor's
# ".../linux/debian stable") often have no sources at all.
COMPONENTS = {"main", "contrib", "non-free", "non-free-firmware", "restricted", "universe",
              "multiverse"}


def isarchive(uri, components):
    parts = urllib.parse.urlsplit(uri)
    last = parts.path.rstrip("/").rsplit("/", 1)[-1]
    return last in ARCHIVES and components and set(components) <= COMPONENTS


def oneline(path):
    """(line, type, uri, suite, components) for each entry of a one-line file."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split("#", 1)[0].strip()
            if words.startswith(("deb ", "deb-src ", "deb\t", "deb-src\t")):
                kind, rest = words.split(None, 1)
                if rest.startswith("["):
                    rest = rest.split("]", 1)[1]
                fields = rest.split()
                if len(fields) >= 2:
                    yield words, kind, fields[0].rstrip("/"), fields[1], fields[2:]


def stanzas(path):
    """(lines, fields) for each stanza of a deb822 file, comments left out."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    for block in re.split(r"\n[ \t]*\n", text):
        lines = [ln for ln in block.splitlines() if ln.strip() and not ln.startswith("#")]
        fields, name = {}, None
        for ln in lines:
            if ln[0] in " \t" and name:
                fields[name] += " " + ln.strip()
            elif ":" in ln:
                name, value = ln.split(":", 1)
                name = name.strip().lower()
                fields[name] = value.strip()
        if "types" in fields and fields.get("enabled", "yes").lower() != "no":
            yield lines, fields


def sourcefiles(apt):
    """The one-line files and the deb822 files of an apt folder."""
    listfiles = [p for p in [os.path.join(apt, "sources.list")] if os.path.isfile(p)]
    listfiles += sorted(glob.glob(os.path.join(apt, "sources.list.d", "*.list")))
    return listfiles, sorted(glob.glob(os.path.join(apt, "sources.list.d", "*.sources")))


def printuris(apt):
    listfiles, deb822files = sourcefiles(apt)
    for path in listfiles:
        for _, kind, uri, _, _ in oneline(path):
            if kind == "deb":
                print(uri)
    for path in deb822files:
        for _, fields in stanzas(path):
            if "deb" in fields["types"].split():
                for uri in fields.get("uris", "").split():
                    print(uri.rstrip("/"))


def main():
    args = sys.argv[1:]
    if args[:1] == ["--uris"]:
        printuris(args[1] if len(args) > 1 else "/etc/apt")
        return
    apt = args[0] if args else "/etc/apt"
    listfiles, deb822files = sourcefiles(apt)

    entries, blocks, present = [], [], set()
    for path in listfiles:
        for line, kind, uri, suite, components in oneline(path):
            keys = {(uri, suite, c) for c in components}
            if kind == "deb-src":
                present |= keys
            elif isarchive(uri, components):
                entries.append((line, keys))
    for path in deb822files:
        for lines, fields in stanzas(path):
            uris = [u.rstrip("/") for u in fields.get("uris", "").split()]
            suites = fields.get("suites", "").split()
            components = fields.get("components", "").split()
            keys = {(u, s, c) for u in uris for s in suites for c in components}
            if "deb-src" in fields["types"].split():
                present |= keys
            elif any(isarchive(u, components) for u in uris):
                blocks.append((lines, keys))

    if not entries and not blocks and not present:
        sys.exit(f"apt sources: {apt} names no deb entry of Debian's or Ubuntu's archive")

    newlines = []
    for line, keys in entries:
        if not keys <= present:
            present |= keys
            newlines.append("deb-src" + line[3:])
    newblocks = []
    for lines, keys in blocks:
        if not keys <= present:
            present |= keys
            newblocks.append(["Types: deb-src" if ln.lower().startswith("types:") else ln
                              for ln in lines])

    for name, text in ((OWN + ".list", "".join(ln + "\n" for ln in newlines)),
                       (OWN + ".sources", "\n".join("\n".join(b) + "\n" for b in newblocks))):
        if not text:
            continue
        path = os.path.join(apt, "sources.list.d", name)
        old = ""
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                old = f.read()
            if old and not old.endswith("\n\n") and name.endswith(".sources"):
                old += "\n"
        with open(path, "w", encoding="utf-8") as f:
            f.write(old + text)
        print(f"apt sources: {'added to' if old else 'wrote'} {path}:", file=sys.stderr)
        sys.stderr.write("".join("    " + ln + "\n" for ln in text.splitlines()))
    if not newlines and not newblocks:
        print("apt sources: the deb-src entries are there already; nothing changed",
              file=sys.stderr)


if __name__ == "__main__":
    main()
