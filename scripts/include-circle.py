#!/usr/bin/env python3
"""Prints the units (a header with its source file) that depend on the window's unit while it
depends on them: the strongly connected component of the include graph that holds it.

A unit depends on another when its header or source includes the other's header.
Usage: scripts/include-circle.py [UNIT]   (default app/main_window)
"""
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src')
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def units():
    found = {}
    for folder, _, files in os.walk(ROOT):
        for name in files:
            stem, ext = os.path.splitext(name)
            if ext not in ('.h', '.cpp'):
                continue
            path = os.path.join(folder, name)
            unit = os.path.relpath(os.path.join(folder, stem), ROOT)
            with open(path, encoding='utf-8') as source:
                found.setdefault(unit, set()).update(
                    os.path.splitext(target)[0] for target in INCLUDE.findall(source.read()))
    return {unit: {t for t in deps if t in found and t != unit} for unit, deps in found.items()}


def reach(graph, start):
    seen, stack = {start}, [start]
    while stack:
        for nxt in graph[stack.pop()]:
            if nxt not in seen:
                seen.add(nxt)
                stack.append(nxt)
    return seen


def main():
    start = sys.argv[1] if len(sys.argv) > 1 else 'app/main_window'
    graph = units()
    backwards = {unit: set() for unit in graph}
    for unit, deps in graph.items():
        for dep in deps:
            backwards[dep].add(unit)
    circle = sorted(reach(graph, start) & reach(backwards, start))
    for unit in circle:
        print(unit)
    print(f'{len(circle)} units in the include circle through {start}')


main()
