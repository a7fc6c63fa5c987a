#!/usr/bin/env python3
"""Mutates scenario files and runs each mutant through sdfdump.

    scripts/sdf_mutants.py [-n COUNT] [-s SEED] [-j JOBS] [-k KEEP-FOLDER] SDFDUMP GAME-FOLDER FILE.sdf...

Each mutant is one to three token edits of one of the files (a token
dropped, doubled, swapped for another token of the file, a number made a
word or a large or negative number, a bracket or parenthesis added, an
":end" dropped, the text cut).  The mutant is loaded from a copy of the game
folder's layout files with its own output folder.  Exit codes are counted;
an exit 255 is a finding unless its ParseErrors.txt names the mistake
first ("this mistake ends the load"), a crash (signal) or a hang (30 s) is
always one.  With -k the findings are kept there.  Exit 1 when there are
findings.
"""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
from concurrent.futures import ThreadPoolExecutor

WORDS = ["x", "(", ")", "((((((((A", "B))))))))", "()", "[", "[99]", "not", "and", ":end", "-1", "0",
         "2147483648", "-99999", "999", "OneTime", "Trigger:", "Condition:", "Objective:", "Parameter:",
         "EventSequence", "SetObjectiveStatus", "VIEWPOINT:", "ConditionParameter30:", "Index:", "Count:",
         "A" * 70, "true", "Internal Key Asset"]


def tokens_of(text):
    # Tokens with their spans, comments kept out.
    out = []
    for line_start, line in _lines(text):
        cut = line.find("//")
        body = line if cut < 0 else line[:cut]
        for m in re.finditer(r"\S+", body):
            out.append((line_start + m.start(), line_start + m.end()))
    return out


def _lines(text):
    pos = 0
    for line in text.splitlines(keepends=True):
        yield pos, line
        pos += len(line)


def mutate(text, rnd):
    edits = rnd.randint(1, 3)
    for _ in range(edits):
        toks = tokens_of(text)
        if not toks:
            break
        i = rnd.randrange(len(toks))
        a, b = toks[i]
        tok = text[a:b]
        op = rnd.randrange(9)
        if op == 0:
            new = ""
        elif op == 1:
            new = tok + " " + tok
        elif op == 2:
            c, d = toks[rnd.randrange(len(toks))]
            new = text[c:d]
        elif op == 3:
            new = rnd.choice(WORDS)
        elif op == 4:
            new = str(rnd.choice([-1, -7, 0, 25, 26, 99, 1000, 65536, 2 ** 31, -(2 ** 31) - 1]))
        elif op == 5:
            new = rnd.choice(["(", ")", "[", "]", "{", "}"]) + tok if rnd.random() < 0.5 else tok + rnd.choice(
                ["(", ")", "]", "}"])
        elif op == 6:
            if not tok.lower() == ":end":
                continue
            new = ""
        elif op == 7:
            new = tok + " " + rnd.choice(WORDS)
        else:
            if rnd.random() < 0.2:
                return text[:a]
            new = tok[: rnd.randint(0, len(tok))]
        text = text[:a] + new + text[b:]
    return text


def read(path):
    try:
        with open(path, encoding="latin-1") as fh:
            return fh.read()
    except OSError:
        return ""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("-n", type=int, default=2000)
    ap.add_argument("-s", type=int, default=1)
    ap.add_argument("-k", default="")
    ap.add_argument("-j", type=int, default=2)
    ap.add_argument("sdfdump")
    ap.add_argument("game")
    ap.add_argument("files", nargs="+")
    args = ap.parse_args()
    rnd = random.Random(args.s)
    sources = [open(f, encoding="latin-1").read() for f in args.files]
    layout = [f for f in os.listdir(args.game) if f.endswith(".txt")]
    counts = {}
    findings = []
    texts = {}
    listed = [0]
    lock = threading.Lock()
    sdfdump = os.path.abspath(args.sdfdump)
    # The mutants are drawn up front so that the seed alone fixes them.
    mutants = [mutate(sources[n % len(sources)], rnd) for n in range(args.n)]
    local = threading.local()

    def folder():
        if not hasattr(local, "work"):
            local.work = tempfile.mkdtemp(prefix="sdf-mutants-")
            for f in layout:
                shutil.copy(os.path.join(args.game, f), local.work)
            with lock:
                works.append(local.work)
        return local.work

    works = []

    def run(n):
        work = folder()
        text = mutants[n]
        out = os.path.join(work, "out")
        shutil.rmtree(out, ignore_errors=True)
        os.mkdir(out)
        with open(os.path.join(work, "mutant.sdf"), "w", encoding="latin-1") as fh:
            fh.write(text)
        stderr = ""
        try:
            p = subprocess.run([sdfdump, "-e", "-L", "out", "mutant.sdf"], cwd=work, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, timeout=30)
            code = p.returncode
            stderr = p.stderr.decode("latin-1", "replace")[-300:]
        except subprocess.TimeoutExpired:
            code = "hang"
        errors = read(os.path.join(out, "ParseErrors.txt"))
        crash = read(os.path.join(out, "crash.txt"))
        key = code if isinstance(code, str) else (code if code >= 0 else "signal %d" % -code)
        finding = None
        why = None
        if code == 255:
            m = re.search(r"Error: (.*)", crash)
            why = m.group(1) if m else "?"
            first = errors.splitlines()[1:2]
            if not (first and "this mistake ends the load" in first[0]) and not any(
                    "this mistake ends the load" in l for l in errors.splitlines()):
                finding = "exit 255 without a ParseErrors line: " + why
        elif not isinstance(code, int) or code < 0 or code > 2:
            finding = "%s: %s" % (key, stderr)
        with lock:
            counts[key] = counts.get(key, 0) + 1
            if why is not None and finding is None:
                listed[0] += 1
                texts[why] = texts.get(why, 0) + 1
            if finding:
                findings.append(finding)
        if finding and args.k:
            os.makedirs(args.k, exist_ok=True)
            with open(os.path.join(args.k, "mutant%05d.sdf" % n), "w", encoding="latin-1") as fh:
                fh.write(text)
            with open(os.path.join(args.k, "mutant%05d.txt" % n), "w") as fh:
                fh.write(finding + "\n" + errors + crash)

    with ThreadPoolExecutor(max_workers=args.j) as pool:
        list(pool.map(run, range(args.n)))
    for work in works:
        shutil.rmtree(work, ignore_errors=True)
    listed255 = listed[0]
    print("mutants: %d" % args.n)
    for key in sorted(counts, key=str):
        print("exit %s: %d" % (key, counts[key]))
    print("exit 255 named in ParseErrors.txt first: %d" % listed255)
    for why, c in sorted(texts.items(), key=lambda x: -x[1]):
        print("   %5d %s" % (c, why))
    print("findings: %d" % len(findings))
    summary = {}
    for f in findings:
        summary[f] = summary.get(f, 0) + 1
    for f, c in sorted(summary.items(), key=lambda x: -x[1]):
        print("   %5d %s" % (c, f))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
