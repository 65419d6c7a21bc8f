#!/usr/bin/python3
"""The terminal table and --json of one analysis carry the same figures: every number of the table is
the JSON value rounded to the table's decimals, for both curves, every harmonic and every sweep row.
Usage: VLHOST
"""
import json
import math
import subprocess
import sys

ARGS = ["analyze", "--preset", "hard-clip", "--compare", "asymmetric", "--level", "-3", "--sweep", "-12:6:6"]


def value(text):
    """A table number; "-" stands for no number (no fundamental), "inf" and "-inf" for what they say."""
    return {"-": None, "inf": math.inf, "-inf": -math.inf}[text] if text in ("-", "inf", "-inf") else float(text)


def same(printed, exact):
    """printed is exact rounded to the printed number of decimals."""
    number = value(printed)
    if exact is None:
        return number is None or math.isinf(number)
    decimals = len(printed.split(".")[1]) if "." in printed else 0
    return abs(number - exact) <= 0.5 * 10 ** -decimals + 1e-12


def main():
    vlhost = sys.argv[1]
    table = subprocess.run([vlhost] + ARGS, check=True, capture_output=True, text=True).stdout.splitlines()
    data = json.loads(subprocess.run([vlhost] + ARGS + ["--json"], check=True, capture_output=True,
                                     text=True).stdout)
    assert data["format"] == "vlhost-analysis" and data["version"] == 1
    curves = data["curves"]
    # Every figure row of the table: its label, its unit, one value per curve.
    keys = {("input level", "dB"): "input_level_db", ("peak", "dBFS"): "peak_dbfs", ("rms", "dBFS"): "rms_dbfs",
            ("dc offset", "V"): "dc_offset_v", ("gain", "dB"): "gain_db", ("thd", "%"): "thd_percent",
            ("thd", "dB"): "thd_db", ("thd+n", "%"): "thdn_percent", ("thd+n", "dB"): "thdn_db",
            ("aliasing", "dB"): "aliasing_db", ("folding harmonics", "dB"): "folding_db"}
    failures = 0
    checked = 0
    for line in table:
        fields = line.split()
        if not fields:
            continue
        for (label, unit), key in keys.items():
            words = label.split()
            head = fields[:len(words)]
            if head == words and len(fields) == len(words) + 1 + len(curves) and fields[len(words)] == unit:
                for c, printed in enumerate(fields[len(words) + 1:]):
                    checked += 1
                    if not same(printed, curves[c]["figures"][key]):
                        print(f"FAIL {label} {unit}: table {printed}, json {curves[c]['figures'][key]}")
                        failures += 1
        if fields[0] == "harmonic" and fields[2] == "dBc":
            order = int(fields[1])
            for c, printed in enumerate(fields[3:3 + len(curves)]):
                h = curves[c]["figures"]["harmonics"][order - 2]
                checked += 1
                if h["order"] != order or not same(printed, h["dbc"]):
                    print(f"FAIL harmonic {order}: table {printed}, json {h}")
                    failures += 1
    # The sweep tables, in curve order, one row per level, columns in the JSON's key order.
    order = list(curves[0]["sweep"][0].keys())
    sweep_rows = []
    for i, line in enumerate(table):
        if line.startswith("sweep of "):
            sweep_rows.append([l.split() for l in table[i + 2:i + 2 + len(curves[0]["sweep"])]])
    assert len(sweep_rows) == len(curves), "one sweep table per curve"
    for c, rows_of_curve in enumerate(sweep_rows):
        for r, fields in enumerate(rows_of_curve):
            for k, printed in zip(order, fields):
                checked += 1
                if not same(printed, curves[c]["sweep"][r][k]):
                    print(f"FAIL sweep {c} row {r} {k}: table {printed}, json {curves[c]['sweep'][r][k]}")
                    failures += 1
    expected = 2 * (11 + 23) + 2 * 4 * 11  # rows, harmonics 2 to 24, four sweep levels
    print(f"{checked} table figures against the JSON, {failures} differ")
    return 1 if failures or checked != expected else 0


if __name__ == "__main__":
    sys.exit(main())
