#!/usr/bin/env python3
# Counts the includes between the folders of src/ that run upward: from a
# folder to one above it in the layering below (platform at the bottom, the
# screens at the top). Prints one line per folder pair with its count, then
# the total of upward includes and of all cross-folder ones.
#   scripts/upward_includes.py [--folder F]... [--to T]... [--max N] [source root]
# --folder limits the count to includes made by the folders given, --to to
# includes of the folders given;
# --max N exits with 1 when more than N upward includes are found.
import argparse
import collections
import os
import re
import sys

# The layers, bottom first. A folder may include its own headers and those
# of the folders before it.
LAYERS = [
    "platform",   # the system calls
    "base",       # containers, pools, archive, fatal error, log record, flags
    "model",      # the enterprise tables
    "scenario",   # scenario files, loader and save writer
    "shell",      # start-up, main loop, event log, Java bridge
    "sim",        # attacks, routes, incidents, economy
    "triggers",   # triggers, conditions, objectives, phases
    "engine",     # graphics and sound
    "hmui",       # the widget toolkit
    "office",     # the 3D office world
    "screens",    # the game screens
]
RANK = {name: i for i, name in enumerate(LAYERS)}
INCLUDE = re.compile(r'\s*#\s*include\s+"([a-z_]+)/')


def count(root, folders, targets):
    upward = collections.Counter()
    cross = 0
    for folder in sorted(os.listdir(root)):
        if folder not in RANK or (folders and folder not in folders):
            continue
        for dirpath, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                with open(os.path.join(dirpath, name), errors="replace") as f:
                    for line in f:
                        m = INCLUDE.match(line)
                        if not m or m.group(1) == folder or m.group(1) not in RANK:
                            continue
                        cross += 1
                        if RANK[m.group(1)] > RANK[folder] and (not targets or m.group(1) in targets):
                            upward[(folder, m.group(1))] += 1
    return upward, cross


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--folder", action="append", default=[])
    ap.add_argument("--to", action="append", default=[])
    ap.add_argument("--max", type=int, default=None)
    ap.add_argument("root", nargs="?",
                    default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src"))
    args = ap.parse_args()
    for folder in args.folder + args.to:
        if folder not in RANK:
            sys.exit("unknown folder %s (layers: %s)" % (folder, " ".join(LAYERS)))
    upward, cross = count(args.root, set(args.folder), set(args.to))
    for (src, dst), n in sorted(upward.items(), key=lambda kv: (RANK[kv[0][0]], RANK[kv[0][1]])):
        print("%-9s -> %-9s %5d" % (src, dst, n))
    total = sum(upward.values())
    print("upward %d of %d cross-folder includes" % (total, cross))
    if args.max is not None and total > args.max:
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
