#!/usr/bin/env python3
"""Draws a store's economy from a run report: money on hand, money earned and
spent, builds and areas (and experience, when the report has it) over game time.

  tools/balance_report.py r.json -o balance.svg [--title "First store"]

The input is the JSON written by `boutique --report`; its "timeline" array holds
one entry per sample, e.g. {"t": 30.0, "balance": 123, "earned": 456,
"spent": 333, "builds": 2, "areas": 0}. The picture is written as SVG by this
program alone (no plotting library needed), one panel per kind of figure, so
money in thousands and a handful of builds are both readable.
"""
import argparse
import json
import math
import os
import sys
from xml.sax.saxutils import escape

# A report is small; anything far larger than a long run's timeline is not one.
MAX_BYTES = 16 * 1024 * 1024
MAX_ENTRIES = 1_000_000

# (panel title, [(key, label, colour)], step line?)
PANELS = [
    ("Money", [("balance", "balance", "#1f77b4"), ("earned", "earned", "#2ca02c"), ("spent", "spent", "#d62728")], False),
    ("Builds and areas", [("builds", "builds", "#9467bd"), ("areas", "areas", "#ff7f0e")], True),
    ("Experience", [("xp", "xp", "#8c564b")], False),
]


class ReportError(Exception):
    pass


def read_timeline(path):
    try:
        size = os.path.getsize(path)
    except OSError as e:
        raise ReportError(f"{path}: cannot be opened ({e.strerror})")
    if size > MAX_BYTES:
        raise ReportError(f"{path}: {size} bytes is more than the {MAX_BYTES // (1024 * 1024)} MB a report may hold")
    try:
        with open(path, "rb") as f:
            doc = json.loads(f.read().decode("utf-8"))
    except (UnicodeDecodeError, ValueError, RecursionError) as e:
        raise ReportError(f"{path}: not a JSON report ({e})")
    if not isinstance(doc, dict) or not isinstance(doc.get("timeline"), list):
        raise ReportError(f"{path}: has no \"timeline\" array (was the run made with a build that writes one?)")
    timeline = doc["timeline"]
    if len(timeline) > MAX_ENTRIES:
        raise ReportError(f"{path}: {len(timeline)} timeline entries is more than the {MAX_ENTRIES} allowed")
    rows = []
    for i, e in enumerate(timeline):
        if not isinstance(e, dict) or not _number(e.get("t")):
            raise ReportError(f"{path}: timeline entry {i} has no number \"t\"")
        rows.append(e)
    if not rows:
        raise ReportError(f"{path}: the timeline is empty; nothing to draw")
    rows.sort(key=lambda e: e["t"])
    return doc, rows


def _number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool) and math.isfinite(v)


def nice_ticks(lo, hi, count=5):
    """Round tick values covering [lo, hi]."""
    if hi <= lo:
        hi = lo + 1
    raw = (hi - lo) / count
    mag = 10 ** math.floor(math.log10(raw))
    step = next(m * mag for m in (1, 2, 5, 10) if m * mag >= raw)
    first = math.floor(lo / step) * step
    ticks = []
    v = first
    while v <= hi + step * 0.5:
        ticks.append(v)
        v += step
    return ticks


def fmt(v):
    a = abs(v)
    if a >= 1e6:
        return f"{v / 1e6:g}M"
    if a >= 1e4:
        return f"{v / 1e3:g}k"
    return f"{v:g}"


def draw(rows, title, out):
    panels = []
    for name, series, step in PANELS:
        present = [(k, label, colour) for k, label, colour in series if any(_number(r.get(k)) for r in rows)]
        if present:
            panels.append((name, present, step))
    if not panels:
        raise ReportError("the timeline has none of balance, earned, spent, builds, areas or xp")

    width, panel_h, left, right, top, gap = 900, 260, 80, 150, 50, 60
    height = top + len(panels) * (panel_h + gap)
    t0, t1 = rows[0]["t"], rows[-1]["t"]
    if t1 <= t0:
        t1 = t0 + 1
    xticks = nice_ticks(t0, t1, 8)
    t0, t1 = min(t0, xticks[0]), max(t1, xticks[-1])
    plot_w = width - left - right

    def x_of(t):
        return left + (t - t0) / (t1 - t0) * plot_w

    svg = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" viewBox="0 0 {width} {height}" '
           'font-family="sans-serif" font-size="12">',
           f'<rect width="{width}" height="{height}" fill="white"/>',
           f'<text x="{width / 2}" y="28" text-anchor="middle" font-size="18">{escape(title)}</text>']
    for p, (name, series, step) in enumerate(panels):
        y_top = top + p * (panel_h + gap)
        values = [r[k] for r in rows for k, _, _ in series if _number(r.get(k))]
        yticks = nice_ticks(min(0, min(values)), max(values), 5)
        lo, hi = yticks[0], yticks[-1]

        def y_of(v):
            return y_top + panel_h - (v - lo) / (hi - lo) * panel_h

        svg.append(f'<text x="{left}" y="{y_top - 8}" font-size="14">{escape(name)}</text>')
        svg.append(f'<rect x="{left}" y="{y_top}" width="{plot_w}" height="{panel_h}" fill="none" stroke="#888"/>')
        for v in yticks:
            y = y_of(v)
            svg.append(f'<line x1="{left}" y1="{y:.1f}" x2="{left + plot_w}" y2="{y:.1f}" stroke="#eee"/>')
            svg.append(f'<text x="{left - 6}" y="{y + 4:.1f}" text-anchor="end">{fmt(v)}</text>')
        for t in xticks:
            x = x_of(t)
            svg.append(f'<line x1="{x:.1f}" y1="{y_top}" x2="{x:.1f}" y2="{y_top + panel_h}" stroke="#eee"/>')
            svg.append(f'<text x="{x:.1f}" y="{y_top + panel_h + 16}" text-anchor="middle">{fmt(t)}</text>')
        svg.append(f'<text x="{left + plot_w / 2}" y="{y_top + panel_h + 34}" text-anchor="middle">game seconds</text>')
        for i, (key, label, colour) in enumerate(series):
            pts = []
            prev = None
            for r in rows:
                if not _number(r.get(key)):
                    continue
                x, y = x_of(r["t"]), y_of(r[key])
                if step and prev is not None:
                    pts.append(f"{x:.1f},{prev:.1f}")
                pts.append(f"{x:.1f},{y:.1f}")
                prev = y
            svg.append(f'<polyline data-key="{key}" fill="none" stroke="{colour}" stroke-width="2" points="{" ".join(pts)}"/>')
            ly = y_top + 16 + i * 18
            svg.append(f'<line x1="{left + plot_w + 12}" y1="{ly - 4}" x2="{left + plot_w + 36}" y2="{ly - 4}" '
                       f'stroke="{colour}" stroke-width="3"/>')
            svg.append(f'<text x="{left + plot_w + 42}" y="{ly}">{escape(label)}</text>')
    svg.append("</svg>")
    tmp = out + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write("\n".join(svg) + "\n")
    os.replace(tmp, out)
    return [k for _, series, _ in panels for k, _, _ in series]


def main(argv=None):
    ap = argparse.ArgumentParser(description="Draw a store's economy over game time from a boutique --report file.")
    ap.add_argument("report", help="JSON file written by boutique --report")
    ap.add_argument("-o", "--output", required=True, help="SVG file to write")
    ap.add_argument("--title", default=None, help="title over the picture (default: the report's file name)")
    a = ap.parse_args(argv)
    if not a.output.endswith(".svg"):
        print("balance_report: the picture is written as SVG; give an output name ending in .svg", file=sys.stderr)
        return 2
    try:
        _, rows = read_timeline(a.report)
        keys = draw(rows, a.title or os.path.basename(a.report), a.output)
    except ReportError as e:
        print(f"balance_report: {e}", file=sys.stderr)
        return 1
    except OSError as e:
        print(f"balance_report: cannot write {a.output}: {e.strerror}", file=sys.stderr)
        return 1
    print(f"balance_report: {len(rows)} samples over {rows[-1]['t'] - rows[0]['t']:g} game seconds "
          f"({', '.join(keys)}) drawn to {a.output}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
