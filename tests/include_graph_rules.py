#!/usr/bin/env python3
"""The folder rule of scripts/include-graph.py fails on the includes it forbids: a copy of src/
with one stray include added must fail, and the copy as it is must pass."""

import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

root = Path(__file__).resolve().parent.parent
script = root / "scripts" / "include-graph.py"

# (file to add the include to, the include): each breaks one rule.
STRAY = [
    ("platform/Hec1Job.cpp", "core/check/DeckChecker.h"),     # platform into a feature folder
    ("platform/GroupProcess.cpp", "ui/kit/UiKit.h"),           # platform into the UI layer
    ("ui/kit/UiKit.h", "app/Brimwell.h"),                      # a UI folder into app/
    ("ui/editor/Hec1Edit.cpp", "app/Configure.h"),
    ("core/document/Deck.cpp", "platform/GroupProcess.h"),     # core above itself
    ("core/document/Deck.cpp", "core/check/LiveCheck.h"),      # a circle of core folders
]


def run(src):
    return subprocess.run([sys.executable, str(script), str(src)], capture_output=True, text=True)


failures = 0
with tempfile.TemporaryDirectory() as tmp:
    clean = Path(tmp) / "src"
    shutil.copytree(root / "src", clean)
    r = run(clean)
    if r.returncode != 0:
        print("the tree as it is fails:\n" + r.stdout)
        failures += 1
    for target, include in STRAY:
        src = Path(tmp) / "stray"
        shutil.rmtree(src, ignore_errors=True)
        shutil.copytree(clean, src)
        f = src / target
        f.write_text(f'#include "{include}"\n' + f.read_text(encoding="latin-1"), encoding="latin-1")
        r = run(src)
        if r.returncode == 0:
            print(f"not caught: {target} including {include}")
            failures += 1
        else:
            print(f"caught: {target} including {include}: {r.stdout.splitlines()[0]}")
print(f"{len(STRAY) + 1 - failures} passed, {failures} failed")
sys.exit(1 if failures else 0)
