#!/usr/bin/python3
"""Finds includes that reach up the layering: a library includes only headers of its own
layer or of the layers below it. Tests, tools, the demo program, the host and the benchmark
sit on top and may include anything. Prints each upward include; exit code 1 if any."""
import pathlib
import re
import sys

# Lowest first; folders of one layer share a rank.
LAYERS = [
    ["platform"],
    ["database"],
    ["services", "svbridge"],
    ["common"],
    ["personnel", "dispo", "hours", "admin", "customers"],
]
TOP = len(LAYERS)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def rank(path):
    first = path.split("/", 1)[0]
    for i, folders in enumerate(LAYERS):
        if first in folders:
            return i
    return TOP


def main(root):
    root = pathlib.Path(root)
    found = 0
    for f in sorted(root.rglob("*")):
        if f.suffix not in (".h", ".cpp") or not f.is_file():
            continue
        rel = f.relative_to(root).as_posix()
        if rel.startswith("build/") or "/tests/" in rel:
            continue
        own = rank(rel)
        if own == TOP:
            continue
        for inc in INCLUDE.findall(f.read_text(encoding="utf-8", errors="replace")):
            if "/" in inc and (root / inc).exists() and rank(inc) > own:
                print(f"{rel}: {inc}")
                found += 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent))
