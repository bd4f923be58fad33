#!/usr/bin/env python3
"""Runs tools/balance_report.py on the timeline fixture and checks the picture:
a well-formed SVG of nonzero size with one line per figure, each line following
its figure (a larger value is drawn higher), and bad reports refused by name."""
import json
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOL = os.path.join(ROOT, "tools", "balance_report.py")
FIXTURE = os.path.join(ROOT, "tests", "fixtures", "balance-timeline.json")
NS = "{http://www.w3.org/2000/svg}"
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def run(*args):
    return subprocess.run([sys.executable, TOOL, *args], capture_output=True, text=True)


with tempfile.TemporaryDirectory() as tmp:
    out = os.path.join(tmp, "balance.svg")
    r = run(FIXTURE, "-o", out, "--title", "fixture store")
    check(r.returncode == 0, f"the fixture is drawn (exit {r.returncode}: {r.stderr.strip()})")
    check(os.path.isfile(out) and os.path.getsize(out) > 0, "the picture is a nonempty file")
    if os.path.isfile(out):
        root = ET.parse(out).getroot()
        check(root.tag == NS + "svg", f"the root element is svg, not {root.tag}")
        check(float(root.get("width", 0)) > 0 and float(root.get("height", 0)) > 0, "the picture has a nonzero size")
        lines = {p.get("data-key"): p for p in root.iter(NS + "polyline")}
        check(sorted(lines) == sorted(["balance", "earned", "spent", "builds", "areas", "xp"]),
              f"one line per figure, got {sorted(lines)}")
        timeline = json.load(open(FIXTURE))["timeline"]
        for key, step in [("balance", False), ("earned", False), ("spent", False), ("xp", False), ("builds", True), ("areas", True)]:
            if key not in lines:
                continue
            pts = [tuple(map(float, p.split(","))) for p in lines[key].get("points").split()]
            if step:  # a step line holds each value until the next sample: drop the corner points
                pts = [pts[0]] + pts[2::2]
            check(len(pts) == len(timeline), f"{key}: {len(pts)} points for {len(timeline)} samples")
            xs = [x for x, _ in pts]
            check(xs == sorted(xs) and len(set(xs)) == len(xs), f"{key}: points run forward in time")
            for (xa, ya), (xb, yb), ea, eb in zip(pts, pts[1:], timeline, timeline[1:]):
                va, vb = ea[key], eb[key]
                want = "same" if va == vb else ("up" if vb > va else "down")
                got = "same" if abs(ya - yb) < 1e-6 else ("up" if yb < ya else "down")
                check(want == got, f"{key} from t={ea['t']} to t={eb['t']}: drawn {got}, the data goes {want}")
        title = [t.text for t in root.iter(NS + "text") if t.text == "fixture store"]
        check(title, "the title is drawn")

    # Reports the tool must refuse, each with a message naming the file.
    cases = [
        ("no-timeline.json", '{"money_earned": 3}', "timeline"),
        ("empty.json", '{"timeline": []}', "empty"),
        ("broken.json", '{"timeline": [', "not a JSON report"),
        ("no-time.json", '{"timeline": [{"balance": 3}]}', "entry 0"),
    ]
    for name, text, says in cases:
        path = os.path.join(tmp, name)
        with open(path, "w") as f:
            f.write(text)
        bad_out = os.path.join(tmp, name + ".svg")
        r = run(path, "-o", bad_out)
        check(r.returncode != 0, f"{name} is refused")
        check(path in r.stderr and says in r.stderr, f"{name}: the error names the file and says '{says}': {r.stderr.strip()}")
        check(not os.path.exists(bad_out), f"{name}: no picture is left behind")

for f in failures:
    print("FAIL:", f)
print("balance report:", "ok" if not failures else f"{len(failures)} failures")
sys.exit(1 if failures else 0)
