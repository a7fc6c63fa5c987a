#!/usr/bin/env python3
"""Random play: a seeded generator of input scripts and a runner that plays
them in the real game (offscreen window, Java in script mode).

The script of a seed is the same on every machine: mouse moves, clicks,
drags and right clicks at random pixels (some off the window), the keys of
the game's key handling, clicks and hovers on random widgets of every
layout, saves and loads through the game tab's file popup, and a file of
random Java answers.

A run fails on
  - a sanitizer report (AddressSanitizer, LeakSanitizer, UndefinedBehavior-
    Sanitizer), named by its top frame;
  - a fatal exit (255, with the message of crash.txt) or any other exit
    code than 0 (a stopped input script among them);
  - a hang: no new line in the callback trace or on stderr for 60 s;
  - an event log that is not well-formed XML at its end, or one left as
    its working file;
  - a save that was asked for (the file popup's Save with a name) and not
    written, or one that does not load back without a parse error.

  randplay.py gen SEED [--events N] [--layouts FILE]    print the script
  randplay.py run SEED --build DIR [--events N] [--keep] one run
  randplay.py soak --build DIR [--runs N] [--first S] [--jobs J] [--events N]

`run` prints one line "seed S <scenario> <events> events: clean" or
"... FAIL <outcome>: <detail>", then, on a failure, the script, so that it
can become a test; exit code 0 only when clean.  `soak` runs seeds
first..first+runs-1 and prints the table of outcomes.
"""
import argparse
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
SCENARIOS = ["mini.sdf", "office_day.sdf", "screens.sdf"]
HANG_SECONDS = 60

# The keys of the shell's key handling: typed characters and key presses.
CHARS = list("eEqwasdzxrtuUiImMnlLcvhHkKgGfFpP123456789+=[]?>b") + ["32", "27", "27", "27", "09"]
PRESSES = ["ESCAPE", "ESCAPE", "TAB", "RETURN", "SPACE", "BACK", "UP", "DOWN", "F9", "F4", "LEFT", "RIGHT",
           "PAGEUP", "PAGEDOWN", "HOME", "END", "DELETE"]
# Java answers at random, one a poll of their kind.
ANSWERS = [("yesno", ["0", "1", "1"]), ("message", ["1"]), ("abc", ["a", "b", "c"]),
           ("question", ["a", "b", "c"]), ("dialog", ["0", "0", "1"]), ("certsign", ["0"]),
           ("certval", ["0"]), ("vpntester", ["1"])]


def read_layouts(path):
    """(layout, id, type) rows of the bindings table."""
    rows = []
    with open(path) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            parts = line.rstrip("\n").split("\t")
            if len(parts) >= 3:
                rows.append((parts[0][:-4] if parts[0].endswith(".hui") else parts[0], int(parts[1]), parts[2]))
    return rows


def scenario_of(seed):
    return SCENARIOS[seed % len(SCENARIOS)]


# The purchase's widgets: the info panel's Buy and Cancel and the buy screen.
BUY_WIDGETS = {("InfoPanel", 279), ("InfoPanel", 723)}


def generate(seed, events, layouts, buys=True):
    """The script of a seed as a list of lines, and its Java answers.
    Without buys, no line presses a purchase's widgets by name."""
    rnd = random.Random(seed)
    if not buys:
        layouts = [row for row in layouts if row[0] != "buyscreen" and (row[0], row[1]) not in BUY_WIDGETS]
    widgets = [(l, i) for (l, i, t) in layouts if t in ("button", "listbox", "textbox", "scrollbar")]
    buttons = [(l, i) for (l, i, t) in layouts if t == "button"]
    lines = []
    pass_no = 3
    count = 0
    saves = 0
    # every fifth seed buys and cancels 25 times in a row, once
    buy_bursts = 1 if seed % 5 == 0 and buys else 0

    def emit(text, step=None):
        nonlocal pass_no, count
        # most lines share a pass with the one before: a widget line holds
        # the lines after it for the frames it takes anyway
        pass_no += rnd.choice([0, 0, 0, 0, 1]) if step is None else step
        lines.append("pass %d %s" % (pass_no, text))
        count += 1

    def xy(off=0.05):
        if rnd.random() < off:
            return rnd.randint(-60, 1100), rnd.choice([rnd.randint(-60, -1), rnd.randint(769, 830)])
        return rnd.randint(0, 1023), rnd.randint(0, 767)

    while count < events:
        r = rnd.random()
        if r < 0.14:
            emit("move %d %d" % xy(0.1))
        elif r < 0.26:
            emit("lclick %d %d" % xy())
        elif r < 0.31:
            emit("rclick %d %d" % xy())
        elif r < 0.33:
            emit("ldbl %d %d" % xy())
        elif r < 0.36:
            x, y = xy()
            emit("ldown %d %d" % (x, y))
            for _ in range(rnd.randint(1, 4)):
                x, y = x + rnd.randint(-80, 80), y + rnd.randint(-80, 80)
                emit("move %d %d" % (x, y), rnd.randint(0, 1))
            emit("lup %d %d" % (x, y), 1)
        elif r < 0.38:
            x, y = xy()
            emit("rdown %d %d" % (x, y))
            emit("rup %d %d" % (x + rnd.randint(-4, 4), y + rnd.randint(-4, 4)), 1)
        elif r < 0.40:
            emit("wheel %d" % rnd.choice([-3, -1, 1, 2]))
        elif r < 0.52:
            emit("char %s" % rnd.choice(CHARS))
        elif r < 0.58:
            emit("press %s" % rnd.choice(PRESSES))
        elif r < 0.59:
            emit("ctrl %s" % rnd.choice("CV"))
        elif r < 0.78:
            layout, wid = rnd.choice(buttons if rnd.random() < 0.7 else widgets)
            emit("click %s:%d" % (layout, wid))
        elif r < 0.81:
            layout, wid = rnd.choice(widgets)
            emit("rclick %s:%d" % (layout, wid))
        elif r < 0.83:
            layout, wid = rnd.choice(widgets)
            emit("hover %s:%d %d" % (layout, wid, rnd.choice([0, 100, 700, 1500])))
        elif r < 0.85:
            word = "".join(rnd.choice("abcxyz019 ") for _ in range(rnd.randint(1, 6)))
            emit('type "%s"' % word)
        elif r < 0.90:
            # the game tab's Save: a name of this seed typed into the box
            saves += 1
            emit("click navbar:8")
            emit("click gameview:17", 2)
            emit("click FileOPenPU:602", 2)
            emit('type "rp%d_%d"' % (seed, saves), 1)
            emit("click FileOPenPU:634", 1)
        elif r < 0.93:
            # the game tab's Load: a file row, then Load (a folder row
            # browses, a press with nothing chosen is refused)
            emit("click navbar:8")
            emit("click gameview:16", 2)
            emit("clickrow FileOPenPU:596 %d" % rnd.randint(1, 5), 2)
            emit("click FileOPenPU:632", 1)
        elif r < 0.935:
            emit(rnd.choice(["focus-out", "focus-in"]))
        elif buys and (r < 0.94 or (buy_bursts and count > events // 3)):
            # buys cancelled before the drop, by the info panel's Cancel
            # or by Escape, many times over
            cycles = 25 if buy_bursts else rnd.randint(1, 3)
            buy_bursts = max(0, buy_bursts - 1)
            for _ in range(cycles):
                emit("click InfoPanel:279")
                emit("click buyscreen:%d" % rnd.choice([34, 34, 35, 36, 744, 170]), 1)
                emit("click buyscreen:39", 1)
                emit("move %d %d" % xy(), 1)
                emit("click InfoPanel:723" if rnd.random() < 0.6 else "press ESCAPE", 1)
        else:
            emit("press ESCAPE" if rnd.random() < 0.5 else "char 27")
    lines.append("pass %d close" % (pass_no + 5))
    answers = []
    for _ in range(300):
        kind, values = rnd.choice(ANSWERS)
        answers.append("%s %s" % (kind, rnd.choice(values)))
    return lines, answers


def make_endless(path):
    """Ending triggers become log triggers, so the game keeps running."""
    try:
        with open(path, errors="surrogateescape") as f:
            text = f.read()
    except OSError:
        return
    text = text.replace("WinTrigger", "LogTrigger").replace("LoseTrigger", "LogTrigger")
    with open(path, "w", errors="surrogateescape") as f:
        f.write(text)


def top_frame(stderr):
    """The kind and top frame of the first sanitizer report on stderr."""
    m = re.search(r"^(\S+?): runtime error: (.*)$", stderr, re.M)
    asan = re.search(r"ERROR: (AddressSanitizer|LeakSanitizer): (\S+)", stderr)
    if asan and (not m or stderr.find(asan.group(0)) < stderr.find(m.group(0))):
        after = stderr[stderr.find(asan.group(0)):]
        frame = re.search(r"#\d+ 0x[0-9a-f]+ in (\S+)( \S+)?", after)
        where = frame.group(1) if frame else "?"
        # the first frame of ours, past the sanitizer's own interceptors
        for fr in re.finditer(r"#\d+ 0x[0-9a-f]+ in (.+?) (\S*/(?:src|tools)/\S+)", after):
            where = "%s %s" % (fr.group(1), fr.group(2).split("/src/")[-1])
            break
        return "%s %s in %s" % (asan.group(1), asan.group(2), where)
    if m:
        return "UBSan %s: %s" % (os.path.basename(m.group(1)), m.group(2)[:80])
    return None


def log_problem(path):
    try:
        ET.parse(path)
    except ET.ParseError as e:
        return "%s: %s" % (os.path.basename(path), e)
    return None


def run_one(seed, build, events, keep=False, buys=True):
    """Plays one seed; returns (outcome, detail, script lines)."""
    game = os.path.join(build, "game")
    layouts = read_layouts(os.path.join(SOURCE, "tests", "screens", "bindings.tsv"))
    lines, answers = generate(seed, events, layouts, buys)
    root = tempfile.mkdtemp(prefix="randplay-%d-" % seed)
    # The game folder copy sits three folders down, so the popup's ".." rows
    # browse inside the run's own folder.
    work = os.path.join(root, "a", "b", "game")
    shutil.copytree(game, work, symlinks=True)
    shutil.copy(os.path.join(SOURCE, "tests", "screens", "screens.sdf"), work)
    for name in os.listdir(work):
        if name.lower().endswith(".sdf"):
            make_endless(os.path.join(work, name))
    out = os.path.join(work, "out")
    os.makedirs(out)
    script = os.path.join(out, "play.script")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(out, "play.answers"), "w") as f:
        f.write("\n".join(answers) + "\n")
    env = dict(os.environ)
    env.update({
        "SDL_VIDEODRIVER": "offscreen", "SDL_AUDIODRIVER": "dummy", "OV_MSGBOX": "stderr",
        "OV_CLOCK_STEP_MS": env.get("OV_CLOCK_STEP_MS", "50"), "OV_SEED": str(seed),
        "OV_JAVA_MODE": "script", "OV_JAVA_ANSWERS": "out/play.answers", "OV_JAVA_TRANSCRIPT": "out/tr.txt",
        "OV_UI_TRACE": "out/cb.txt", "OV_INPUT_SCRIPT": "out/play.script", "OV_OPEN_CMD": "true",
        "OV_NETVIEW_FAST": "1", "OV_INSTANCE_NAME": "randplay-%d-%d" % (os.getpid(), seed),
        "OV_PATH_BUDGET": "unlimited", "LP_NUM_THREADS": env.get("LP_NUM_THREADS", "1"),
    })
    env.setdefault("ASAN_OPTIONS", "detect_leaks=0:handle_segv=0:allow_user_segv_handler=1")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    errpath = os.path.join(out, "stderr.txt")
    with open(errpath, "wb") as err:
        proc = subprocess.Popen(["./ostravelle", "-Yjava", "-Zdata", "-Lout/run", "-F" + scenario_of(seed)],
                                cwd=work, env=env, stdout=err, stderr=subprocess.STDOUT, start_new_session=True)
        last, seen = time.time(), None
        hung = False
        while proc.poll() is None:
            time.sleep(1)
            sizes = tuple(os.path.getsize(p) if os.path.exists(p) else 0
                          for p in (errpath, os.path.join(work, "out", "cb.txt")))
            if sizes != seen:
                seen, last = sizes, time.time()
            elif time.time() - last > HANG_SECONDS:
                hung = True
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()
    code = proc.returncode
    with open(errpath, errors="replace") as f:
        stderr = f.read()
    outcome, detail = check(work, stderr, code, hung)
    if outcome == "clean" and not keep:
        shutil.rmtree(root, ignore_errors=True)
    else:
        detail += " (kept in %s)" % work
    return outcome, detail, lines


def check(work, stderr, code, hung):
    report = top_frame(stderr)
    if report:
        return "sanitizer report", report
    if hung:
        return "hang", "no pass for %d s" % HANG_SECONDS
    if code == 255 or code == -1:
        crash = ""
        try:
            with open(os.path.join(work, "out", "crash.txt"), errors="replace") as f:
                crash = f.read().strip().splitlines()
        except OSError:
            crash = []
        return "fatal exit", " / ".join(crash[-3:]) if crash else "exit 255"
    if code != 0:
        tail = stderr.strip().splitlines()[-1:] or [""]
        return "fatal exit", "exit %d: %s" % (code, tail[0][:200])
    out = os.path.join(work, "out")
    for name in sorted(os.listdir(out)):
        if name.endswith(".logtmp"):
            return "malformed log", name + " left as its working file"
        if name.endswith(".log"):
            problem = log_problem(os.path.join(out, name))
            if problem:
                return "malformed log", problem
    # saves: the folder each one was asked in comes from the trace
    folder, asked = work, []
    try:
        with open(os.path.join(out, "cb.txt"), errors="replace") as f:
            for line in f:
                m = re.match(r'file list (.*) \(\d+ rows\)$', line.rstrip("\n"))
                if m:
                    folder = m.group(1)
                m = re.match(r'file save "(.+)"$', line.rstrip("\n"))
                if m:
                    asked.append(os.path.join(folder, m.group(1)))
    except OSError:
        pass
    for path in asked:
        if not os.path.exists(path):
            return "save not written", path
    for path in sorted(set(asked)):
        probe = subprocess.run([TOOLS_SDFDUMP, "-e", "-L", out, path], cwd=work, capture_output=True, text=True,
                               errors="replace")
        if probe.returncode != 0:
            first = (probe.stdout.strip().splitlines() or [probe.stderr.strip()])[0]
            return "save does not load", "%s: %s" % (os.path.basename(path), first[:200])
    return "clean", "%d saves" % len(asked)


TOOLS_SDFDUMP = "sdfdump"


def main():
    global TOOLS_SDFDUMP
    ap = argparse.ArgumentParser(description="random play of the game")
    ap.add_argument("mode", choices=["gen", "run", "soak"])
    ap.add_argument("seed", nargs="?", type=int, default=1)
    ap.add_argument("--build", default=os.path.join(SOURCE, "build-san"))
    ap.add_argument("--events", type=int, default=1500)
    ap.add_argument("--runs", type=int, default=200)
    ap.add_argument("--first", type=int, default=1000)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--keep", action="store_true")
    ap.add_argument("--no-buys", dest="buys", action="store_false",
                    help="no line presses the purchase's widgets by name")
    ap.add_argument("--layouts", default=os.path.join(SOURCE, "tests", "screens", "bindings.tsv"))
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    TOOLS_SDFDUMP = os.path.join(build, "tools", "sdfdump")
    if a.mode == "gen":
        lines, _ = generate(a.seed, a.events, read_layouts(a.layouts), a.buys)
        print("\n".join(lines))
        return 0
    if a.mode == "run":
        outcome, detail, lines = run_one(a.seed, build, a.events, a.keep, a.buys)
        print("seed %d %s %d events: %s%s" % (a.seed, scenario_of(a.seed), a.events,
                                              "clean" if outcome == "clean" else "FAIL " + outcome,
                                              ": " + detail if detail else ""))
        if outcome != "clean":
            print("---- script of seed %d (OV_INPUT_SCRIPT, with -F%s) ----" % (a.seed, scenario_of(a.seed)))
            print("\n".join(lines))
            return 1
        return 0
    # soak
    table = {}
    failures = []
    total_events = 0

    def one(seed):
        return seed, run_one(seed, build, a.events, False, a.buys)

    with ThreadPoolExecutor(max_workers=a.jobs) as pool:
        for seed, (outcome, detail, lines) in pool.map(one, range(a.first, a.first + a.runs)):
            total_events += len(lines) - 1
            key = outcome if outcome in ("clean", "hang", "malformed log", "save not written",
                                         "save does not load") else "%s: %s" % (outcome, detail.split(" (kept")[0])
            table[key] = table.get(key, 0) + 1
            print("seed %d %s: %s%s" % (seed, scenario_of(seed), outcome, "" if outcome == "clean" else ": " + detail),
                  flush=True)
            if outcome != "clean":
                failures.append((seed, lines))
    print("\n%d runs, %d events (seeds %d..%d, %d events a run)" % (a.runs, total_events, a.first,
                                                                     a.first + a.runs - 1, a.events))
    rows = ["clean", "sanitizer report", "fatal exit", "hang", "malformed log", "save not written",
            "save does not load"]
    for row in rows:
        hits = {k: v for k, v in table.items() if k == row or k.startswith(row + ":")}
        if not hits:
            print("  %-22s 0" % row)
        for k, v in sorted(hits.items()):
            print("  %-22s %d" % (k, v))
    for seed, lines in failures:
        print("---- script of seed %d (OV_INPUT_SCRIPT, with -F%s) ----" % (seed, scenario_of(seed)))
        print("\n".join(lines))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
