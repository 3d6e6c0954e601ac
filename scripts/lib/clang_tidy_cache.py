#!/usr/bin/env python3
"""clang-tidy's clean verdicts, kept between runs (scripts/lint).

  clang_tidy_cache.py pending ROOT BUILD CACHE UNIT...
      prints the units (one a line) that clang-tidy must check: those whose
      inputs no earlier run found clean, and a count on stderr. Writes BUILD/clang-tidy.pending, the
      keys of the units printed, for `record`.
  clang_tidy_cache.py record ROOT BUILD CACHE
      after clang-tidy found them clean: keeps their keys in CACHE.

A unit's key hashes all that clang-tidy reads: its version, the
.clang-tidy and .clang-format files of the unit's folder and those above it
in the project, the unit's path in the project, its
compile command and its preprocessed text (every header it includes, the
precompiled ones too, as text), with the project's folder written as a
token so that clones in other folders share the keys. A unit that does
not preprocess is printed, for clang-tidy to say why; one the compile
database does not know is left out, as run-clang-tidy leaves it out.
"""
import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys


def preprocessing_command(entry):
    """The unit's compile command, made to print its preprocessed text."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out = []
    i = 1
    while i < len(args):
        arg = args[i]
        if arg in ("-o", "-MF", "-MT", "-MQ"):
            i += 2
            continue
        if arg in ("-c", "-MD", "-MMD"):
            i += 1
            continue
        # A precompiled header (Clang: -Xclang -include-pch -Xclang FILE
        # -Xclang -include -Xclang HEADER) is read as its header's text.
        if arg == "-Xclang" and i + 1 < len(args) and args[i + 1] == "-include-pch":
            i += 4
            continue
        if arg == "-Xclang" and i + 1 < len(args) and args[i + 1] == "-include":
            out += ["-include", args[i + 3]]
            i += 4
            continue
        out.append(arg)
        i += 1
    return [args[0]] + out + ["-E"]


def configuration(root, unit):
    """The .clang-tidy and .clang-format files that apply to the unit: those
    of its folder and of each folder above it, up to the project's."""
    text = b""
    folder = os.path.dirname(unit)
    while True:
        for name in (".clang-tidy", ".clang-format"):
            path = os.path.join(folder, name)
            if os.path.exists(path):
                with open(path, "rb") as f:
                    text += path.encode() + b"\0" + f.read()
        if folder == root or len(folder) <= len(root):
            return text.replace(root.encode(), b"@ROOT@")
        folder = os.path.dirname(folder)


def key(root, version, entry, unit):
    """The unit's key; None when it does not preprocess (clang-tidy says why)."""
    command = preprocessing_command(entry)
    run = subprocess.run(command, cwd=entry["directory"], check=False,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    if run.returncode != 0:
        return None
    text = run.stdout
    h = hashlib.sha256()
    for part in (version, configuration(root, unit), os.path.relpath(unit, root).encode(),
                 " ".join(command).replace(root, "@ROOT@").encode(),
                 text.replace(root.encode(), b"@ROOT@")):
        h.update(hashlib.sha256(part).digest())
    return h.hexdigest()


def main():
    mode, root, build, cache = sys.argv[1:5]
    root = os.path.realpath(root)
    pending_file = os.path.join(build, "clang-tidy.pending")
    if mode == "record":
        os.makedirs(cache, exist_ok=True)
        with open(pending_file) as keys:
            for k in keys.read().split():
                open(os.path.join(cache, k), "w").close()
        return
    units = [os.path.realpath(u) for u in sys.argv[5:]]
    with open(os.path.join(build, "compile_commands.json")) as db:
        entries = {os.path.realpath(os.path.join(e["directory"], e["file"])): e
                   for e in json.load(db)}
    version = subprocess.run(["clang-tidy", "--version"], check=True,
                             stdout=subprocess.PIPE).stdout
    known = [u for u in units if u in entries]
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
        keys = dict(zip(known, pool.map(
            lambda u: key(root, version, entries[u], u), known)))
    pending = [u for u in known if keys[u] is None or
               not os.path.exists(os.path.join(cache, keys[u]))]
    with open(pending_file, "w") as f:
        f.write("".join(keys[u] + "\n" for u in pending if keys.get(u) is not None))
    for unit in pending:
        print(unit)
    print(f"==> clang-tidy: {len(pending)} of the {len(known)} units to check, the others"
          " found clean before", file=sys.stderr)


if __name__ == "__main__":
    main()
