#!/usr/bin/env python3
"""Crash-safety test: kills the headless game with SIGKILL at random moments
and checks that nothing a player earned is lost.

Two phases, each with its own data folder:
  * first launches: a fresh folder, killed within its first moments, then
    started again: the second start must read what the first left as intended
    (a fresh player, or the progress the first one wrote; never discarded);
  * bot play: one folder played by the bot across many kills.

After every kill (and every restart) it checks:
  * progress.json, its backup and prefs.json parse, and the game loads them
    without setting anything aside (no "*.bad-*" file, no recovery in the log);
  * a backup exists once a second save has been made;
  * the progress on disk never goes back: the number of completed builds and
    every upgrade grade only grow, and the next start runs with exactly the
    file the kill left (nothing recovered or set aside in its log);
  * how far the file on disk was behind the game at each kill (the deferred
    save window) is measured and reported.

  tools/crash_test.py --game build/boutique --kills 200 --seed 1
CI runs a short version (scripts/test).
"""
import argparse
import glob
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time


def load(path):
    with open(path, "rb") as f:
        return json.loads(f.read().decode("utf-8"))


def built_count(p):
    return sum(len(l.get("BuiltObjects", [])) for l in p.get("LevelsProgress", [])) + len(p.get("GlobalBuiltObjects", []))


def grades(p):
    g = [p.get(k, 0) for k in ("PlayerBagsCapacityGrade", "BagsTakeTimeGrade", "RollerSpeedGrade", "TeleportCooldownGrade")]
    for l in p.get("LevelsProgress", []):
        g += [l.get(k, 0) for k in ("RacksGrade", "AssistantsSpeedGrade", "CustomersBags", "CustomersSpeed", "CustomersCash")]
    return g


class Failure(Exception):
    pass


def check_folder(folder, context, need_backup):
    progress = os.path.join(folder, "progress.json")
    prefs = os.path.join(folder, "prefs.json")
    bad = glob.glob(os.path.join(folder, "*.bad-*"))
    if bad:
        raise Failure(f"{context}: files were set aside: {bad}")
    state = {}
    if os.path.exists(progress):
        try:
            state["progress"] = load(progress)
        except Exception as e:
            raise Failure(f"{context}: progress.json does not parse: {e}")
    if os.path.exists(prefs):
        try:
            state["prefs"] = load(prefs)
        except Exception as e:
            raise Failure(f"{context}: prefs.json does not parse: {e}")
    backup = progress + ".bak"
    if os.path.exists(backup):
        try:
            load(backup)
        except Exception as e:
            raise Failure(f"{context}: the backup does not parse: {e}")
    elif need_backup:
        raise Failure(f"{context}: no backup beside a progress file saved more than once")
    return state


RECOVERY_WORDS = ("unreadable", "restored from the backup", "discarded", "kept: the preferences", "moved aside")


def start(game, folder, seconds, seed, log):
    return subprocess.Popen([game, "--headless", "--autoplay", "--seconds", str(seconds), "--seed", str(seed),
                             "--data-dir", folder], stdout=log, stderr=subprocess.STDOUT)


def read_log(path):
    with open(path, "r", errors="replace") as f:
        return f.read()


def first_launches(game, count, rng, work):
    for i in range(count):
        folder = tempfile.mkdtemp(prefix="first-", dir=work)
        log_path = os.path.join(work, "first.log")
        with open(log_path, "w") as log:
            proc = start(game, folder, 100000, rng.randrange(1 << 30), log)
            time.sleep(rng.uniform(0.0, 0.25))
            proc.send_signal(signal.SIGKILL)
            proc.wait()
        state = check_folder(folder, f"first launch {i + 1} (killed)", need_backup=False)
        money_on_disk = state.get("progress", {}).get("Money")
        with open(log_path, "w") as log:
            proc = start(game, folder, 2, 1, log)
            if proc.wait(timeout=120) != 0:
                raise Failure(f"first launch {i + 1}: the restart failed:\n{read_log(log_path)[-2000:]}")
        text = read_log(log_path)
        for word in RECOVERY_WORDS:
            if word in text:
                raise Failure(f"first launch {i + 1}: the restart had to recover ({word}):\n{text[-2000:]}")
        after = check_folder(folder, f"first launch {i + 1} (restarted)", need_backup=False)
        if money_on_disk is not None and after["progress"]["Money"] < money_on_disk:
            raise Failure(f"first launch {i + 1}: money went back from {money_on_disk} to {after['progress']['Money']}")
        if after.get("prefs", {}).get("Progress_ResetProgress", {}).get("int") != 1:
            raise Failure(f"first launch {i + 1}: the preference mark is missing after the restart")
        shutil.rmtree(folder, ignore_errors=True)


def play(game, kills, rng, work, max_run):
    folder = tempfile.mkdtemp(prefix="play-", dir=work)
    log_path = os.path.join(work, "play.log")
    last_built, last_grades, saves = 0, None, 0
    behind = []  # wall seconds the file was behind at each kill
    previous_money = None
    for i in range(kills):
        with open(log_path, "w") as log:
            proc = start(game, folder, 100000, rng.randrange(1 << 30), log)
            deadline = time.monotonic() + rng.uniform(0.05, max_run)
            last_change, last_mtime = time.monotonic(), None
            progress = os.path.join(folder, "progress.json")
            while time.monotonic() < deadline and proc.poll() is None:
                try:
                    m = os.stat(progress).st_mtime_ns
                    if m != last_mtime:
                        last_mtime, last_change = m, time.monotonic()
                        saves += 1
                except FileNotFoundError:
                    pass
                time.sleep(0.005)
            if proc.poll() is not None:
                raise Failure(f"kill {i + 1}: the game ended by itself:\n{read_log(log_path)[-2000:]}")
            proc.send_signal(signal.SIGKILL)
            proc.wait()
            behind.append(time.monotonic() - last_change)
        text = read_log(log_path)
        if i > 0:
            for word in RECOVERY_WORDS:
                if word in text:
                    raise Failure(f"kill {i + 1}: the start before it had to recover ({word}):\n{text[-3000:]}")
        state = check_folder(folder, f"kill {i + 1}", need_backup=saves > 1)
        p = state.get("progress")
        if p is None:
            continue
        b, g = built_count(p), grades(p)
        if b < last_built:
            raise Failure(f"kill {i + 1}: completed builds went back from {last_built} to {b}")
        if last_grades is not None and any(x < y for x, y in zip(g, last_grades)):
            raise Failure(f"kill {i + 1}: an upgrade grade went back")
        last_built, last_grades, previous_money = b, g, p.get("Money")
    return {"kills": kills, "built": last_built, "money": previous_money, "file_writes_seen": saves,
            "max_wall_s_behind": round(max(behind), 3) if behind else 0}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--game", default="build/boutique")
    ap.add_argument("--kills", type=int, default=200, help="kills during bot play")
    ap.add_argument("--first-launches", type=int, default=20, help="kills during a first launch")
    ap.add_argument("--max-run", type=float, default=3.0, help="longest wall time between start and kill")
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    work = tempfile.mkdtemp(prefix="boutique-crash-")
    try:
        first_launches(a.game, a.first_launches, rng, work)
        result = play(a.game, a.kills, rng, work, a.max_run)
        result["first_launch_kills"] = a.first_launches
        print("crash test passed:", json.dumps(result))
        shutil.rmtree(work, ignore_errors=True)
        return 0
    except Failure as e:
        print("crash test FAILED:", e, file=sys.stderr)
        print("(data kept in", work, ")", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
