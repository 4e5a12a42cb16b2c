#!/usr/bin/env python3
"""Checks the include graph of src/.

Files: no circle. A header and the source file of the same name are one unit (app/Brimwell
stands for Brimwell.h and Brimwell.cpp), so a source file that includes a header whose unit
includes it back is a circle too.

Folders: each of core/<area>, platform, ui/<area> and app is one folder. The layers go
core < platform < ui < app and a folder includes only its own layer and those below it, so
nothing outside app/ includes app/. The folders form no circle. platform/ implements what
core/run and core/util ask of the system and includes no other folder.

Prints each circle and each stray include; exit status 1 when there is one. --edges prints the
graph of units instead (UNIT -> UNIT, one a line); --folders that of folders."""

import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def graph(src):
    files = {p.relative_to(src).as_posix(): p for p in src.rglob("*") if p.suffix in (".h", ".cpp")}
    edges = {}
    for name, path in files.items():
        found = set()
        for inc in INCLUDE.findall(path.read_text(encoding="latin-1")):
            # Includes are written from src/; a bare name is a sibling.
            if inc in files:
                found.add(inc)
            else:
                sibling = (Path(name).parent / inc).as_posix()
                if sibling in files:
                    found.add(sibling)
        edges[name] = sorted(found)
    return edges


def units(edges):
    unit = lambda f: f.rsplit(".", 1)[0]
    out = {}
    for v, ws in edges.items():
        out.setdefault(unit(v), set()).update(unit(w) for w in ws if unit(w) != unit(v))
    return {v: sorted(ws) for v, ws in out.items()}


def circles(edges):
    """Every strongly connected part with more than one file (or a file including itself)."""
    index, low, stack, on_stack, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in edges.get(v, []):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1 or v in edges.get(v, []):
                out.append(sorted(part))

    sys.setrecursionlimit(10000)
    for v in sorted(edges):
        if v not in index:
            visit(v)
    return out


LAYERS = ["core", "platform", "ui", "app"]
PLATFORM_MAY_USE = {"core/util", "core/run"}


def folder(f):
    parts = f.split("/")
    return "/".join(parts[:2]) if parts[0] in ("core", "ui") and len(parts) > 2 else parts[0]


def folder_problems(edges):
    out = []
    graph = {}
    for v, ws in edges.items():
        fv = folder(v)
        if fv.split("/")[0] not in LAYERS:
            out.append(f"{v} is in no layer folder (core/<area>, platform, ui/<area>, app)")
            continue
        for w in ws:
            fw = folder(w)
            if fw == fv:
                continue
            graph.setdefault(fv, set()).add(fw)
            lv, lw = LAYERS.index(fv.split("/")[0]), LAYERS.index(fw.split("/")[0])
            if lw > lv:
                out.append(f"{v} includes {w}: {fv.split('/')[0]} may not include {fw.split('/')[0]}")
            elif fv == "platform" and fw not in PLATFORM_MAY_USE:
                out.append(f"{v} includes {w}: platform/ includes only " + ", ".join(sorted(PLATFORM_MAY_USE)))
    for part in circles({v: sorted(ws) for v, ws in graph.items()}):
        out.append(f"circle of {len(part)} folders: " + " ".join(part))
    return out, graph


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    src = Path(args[0] if args else Path(__file__).resolve().parent.parent / "src")
    edges = graph(src)
    unit_edges = units(edges)
    if "--edges" in sys.argv:
        for v in sorted(unit_edges):
            for w in unit_edges[v]:
                print(f"{v} -> {w}")
        return 0
    problems, folders = folder_problems(edges)
    if "--folders" in sys.argv:
        for v in sorted(folders):
            print(f"{v} -> " + " ".join(sorted(folders[v])))
        return 0
    bad = 0
    for p in problems:
        print(p)
        bad += 1
    for part in circles(unit_edges):
        print(f"circle of {len(part)} units: " + " ".join(part))
        bad += 1
    n = sum(len(e) for e in edges.values())
    print(f"{len(edges)} files in {len(unit_edges)} units and {len(folders)} folders, {n} includes: " + ("no circle" if bad == 0 else f"{bad} problems"))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
