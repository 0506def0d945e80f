#!/usr/bin/python3
"""Prints how many tests passed, failed and were skipped on each engine, from ctest's
JUnit file. A case named .../SQLite or .../PostgreSQL belongs to that engine."""
import sys
import xml.etree.ElementTree as ET

ENGINES = ("SQLite", "PostgreSQL")
OTHER = "ohne Datenbank"


def engine_of(name):
    name = name.split("  # ", 1)[0]
    last = name.rsplit("/", 1)[-1]
    return last if last in ENGINES else OTHER


def skip_reason(case):
    out = case.findtext("system-out") or ""
    lines = out.splitlines()
    for i, line in enumerate(lines[:-1]):
        if line.endswith(": Skipped"):
            return lines[i + 1].strip()
    return ""


def main(path):
    counts = {e: {"run": 0, "fail": 0, "skip": 0, "reasons": []} for e in ENGINES + (OTHER,)}
    for case in ET.parse(path).getroot().iter("testcase"):
        c = counts[engine_of(case.get("name", ""))]
        status = case.get("status")
        if status == "run":
            c["run"] += 1
        elif status == "fail":
            c["fail"] += 1
        else:
            c["skip"] += 1
            reason = skip_reason(case)
            if reason and reason not in c["reasons"]:
                c["reasons"].append(reason)
    print("Tests je Datenbank:")
    for engine in ENGINES + (OTHER,):
        c = counts[engine]
        if c["run"] + c["fail"] + c["skip"] == 0:
            continue
        line = f"  {engine + ':':16} {c['run']:4} bestanden, {c['fail']:3} fehlgeschlagen, {c['skip']:4} übersprungen"
        if c["reasons"]:
            line += " (" + "; ".join(c["reasons"][:2]) + ")"
        print(line)


if __name__ == "__main__":
    main(sys.argv[1])
