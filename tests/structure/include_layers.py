#!/usr/bin/env python3
"""Every #include "folder/..." in src/ points down the layer table, never back up.

The table is the architecture page's: a folder may include its own headers and those of the
layers below it. actors/ and enemies/ are one layer (a projectile keeps its shooter, a shooter
makes projectiles); both reach the session only through the narrow world interface, so
session/ sits above them. Only platform/<backend>/ may include that backend, and nothing
outside the platform layer names a backend at all.
"""
import pathlib
import re
import sys

LAYERS = [
    {"core"},
    {"draw"},
    {"platform"},
    {"input"},
    {"presentation"},
    {"actors", "enemies"},
    {"session"},
    {"replay"},
    {"app"},
]
LEVEL = {folder: i for i, layer in enumerate(LAYERS) for folder in layer}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/([^"]+)"', re.M)


def faults(src: pathlib.Path):
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or path.parent == src:
            continue  # main.cpp stands above every layer
        rel = path.relative_to(src)
        folder = rel.parts[0]
        backend = rel.parts[1] if folder == "platform" and len(rel.parts) > 2 else None
        if folder not in LEVEL:
            yield f"{rel}: folder {folder}/ is not in the layer table"
            continue
        for target, rest in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if target not in LEVEL:
                yield f"{rel}: includes {target}/{rest}, a folder not in the layer table"
            elif LEVEL[target] > LEVEL[folder]:
                yield f"{rel}: includes {target}/{rest}, a layer above its own"
            elif target == "platform" and "/" in rest:
                included_backend = rest.split("/")[0]
                if included_backend != backend:
                    yield f"{rel}: includes {target}/{rest}, a backend not its own"


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    found = list(faults(src))
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) run against the layers", file=sys.stderr)
        return 1
    print("every include points down the layer table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
