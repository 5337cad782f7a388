#!/usr/bin/python3
"""Checks that every library of src/ links each layer its own files include.

Usage: check_layers.py SRC_DIR

A folder of SRC_DIR is a layer; its CMakeLists.txt links others with
target_link_libraries (vx9<folder>, or the printing program's vx9-print).
An include of "other/..." from a file of the folder needs that layer among
the folder's own links: reaching it only through what another layer links
publicly hides the dependency from whoever reads the CMake files. Prints one
line per missing link, as FOLDER: includes OTHER, and exits with 1 when there
is any.
"""

import os
import re
import sys

LINK = re.compile(r"target_link_libraries\(([^)]*)\)", re.S)
LIBRARY = re.compile(r"\bvx9([a-z]+)\b")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z]+)/', re.M)


def main(src):
    layers = sorted(d for d in os.listdir(src) if os.path.isfile(os.path.join(src, d, "CMakeLists.txt")))
    problems = []
    for layer in layers:
        folder = os.path.join(src, layer)
        with open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8") as f:
            cmake = f.read()
        links = set()
        for args in LINK.findall(cmake):
            links.update(LIBRARY.findall(args))
        included = set()
        for name in os.listdir(folder):
            if name.endswith((".cpp", ".h")):
                with open(os.path.join(folder, name), encoding="utf-8") as f:
                    included.update(INCLUDE.findall(f.read()))
        for other in sorted(included - links - {layer}):
            if other in layers:
                problems.append(f"{layer}: includes {other}")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
