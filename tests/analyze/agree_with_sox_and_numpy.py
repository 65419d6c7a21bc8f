#!/usr/bin/python3
"""vlhost analyze against tools that nobody here wrote, on the same output written by vlhost process.

For each preset: the analysis's own sine (frequency, length and level from its JSON) is built with numpy,
written as a float WAV by sox, run through the module by `vlhost process`, and the output is read by
`sox stats` (peak, RMS, DC offset) and by numpy's FFT (every harmonic). Usage: VLHOST FOLDER
"""
import json
import re
import subprocess
import sys
from pathlib import Path

import numpy as np

PEAK_RMS_DB = 0.05     # sox against analyze, peak and RMS in dB
DC = 1e-5              # sox against analyze, DC offset in samples (1.0 = 10 V)
HARMONIC_DB = 0.1      # numpy against analyze, each harmonic in dB
FLOOR_DBFS = -100.0    # harmonics below this are arithmetic noise, compared by level alone
FULL_SCALE_DB = 20 * np.log10(0.5)  # analyze's 0 dBFS is amplitude 0.5, sox's is 1.0


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True)


def coherent_sine(samples, cycles, amplitude):
    """The record as vlhost builds it: one quarter wave, the rest by symmetry, rounded once to float32."""
    quarter = samples // 4
    m = np.arange(quarter + 1)
    rise = np.where(2 * m <= quarter, np.sin(2 * np.pi * m / samples),
                    np.cos(2 * np.pi * (quarter - m) / samples))
    phase = (cycles * np.arange(samples, dtype=np.int64)) % samples
    negative = phase >= samples // 2
    phase = np.where(negative, phase - samples // 2, phase)
    s = np.where(phase <= quarter, rise[np.minimum(phase, quarter)], rise[np.clip(samples // 2 - phase, 0, quarter)])
    value = (amplitude * s).astype(np.float32)
    return np.where(negative, -value, value).astype(np.float32)


def sox_stats(path):
    text = run("sox", str(path), "-n", "stats").stderr
    figures = {}
    for key, name in (("Pk lev dB", "peak"), ("RMS lev dB", "rms"), ("DC offset", "dc")):
        figures[name] = float(re.search(re.escape(key) + r"\s+(\S+)", text).group(1))
    return figures


def main():
    vlhost, folder = sys.argv[1], Path(sys.argv[2])
    folder.mkdir(parents=True, exist_ok=True)
    presets = [line.split()[0] for line in run(vlhost, "presets").stdout.splitlines()[1:]]
    worst = {"peak": 0.0, "rms": 0.0, "dc": 0.0, "harmonic": 0.0}
    failures = 0
    for name in presets:
        analysis = json.loads(run(vlhost, "analyze", "--preset", name, "--json").stdout)
        sine, figures = analysis["sine"], analysis["curves"][0]["figures"]
        amplitude = 0.5 * 10 ** (analysis["level_db"] / 20)
        raw_in, wav_in = folder / f"{name}-in.f32", folder / f"{name}-in.wav"
        wav_out, raw_out = folder / f"{name}-out.wav", folder / f"{name}-out.f32"
        coherent_sine(sine["samples"], sine["cycles"], amplitude).tofile(raw_in)
        rate = str(int(sine["rate_hz"]))
        run("sox", "-t", "f32", "-r", rate, "-c", "1", str(raw_in), "-e", "floating-point", "-b", "32", str(wav_in))
        run(vlhost, "process", "--preset", name, "--in", str(wav_in), "--out", str(wav_out))

        stats = sox_stats(wav_out)
        differences = {
            "peak": abs(stats["peak"] - (figures["peak_dbfs"] + FULL_SCALE_DB)),
            "rms": abs(stats["rms"] - (figures["rms_dbfs"] + FULL_SCALE_DB)),
            "dc": abs(stats["dc"] - figures["dc_offset"]),
        }
        limits = {"peak": PEAK_RMS_DB, "rms": PEAK_RMS_DB, "dc": DC}

        run("sox", str(wav_out), "-t", "f32", str(raw_out))
        out = np.fromfile(raw_out, dtype=np.float32).astype(np.float64)
        assert out.size == sine["samples"], f"{name}: {out.size} samples"
        spectrum = np.fft.rfft(out)
        levels = [("fundamental", sine["cycles"], 20 * np.log10(figures["fundamental"] / 0.5))]
        for h in figures["harmonics"]:
            b = (h["order"] * sine["cycles"]) % out.size
            levels.append((f"harmonic {h['order']}", min(b, out.size - b), h["dbfs"]))
        harmonic_worst = 0.0
        for label, b, theirs in levels:
            ours = 20 * np.log10(max(2 * abs(spectrum[b]) / out.size, 1e-300) / 0.5)
            if theirs is None or max(ours, theirs) < FLOOR_DBFS:
                if theirs is not None and ours >= FLOOR_DBFS:
                    print(f"FAIL {name} {label}: numpy {ours:.3f} dBFS, analyze below the floor")
                    failures += 1
                continue
            d = abs(ours - theirs)
            harmonic_worst = max(harmonic_worst, d)
            if d > HARMONIC_DB:
                print(f"FAIL {name} {label}: numpy {ours:.4f} dBFS, analyze {theirs:.4f} dBFS")
                failures += 1
        differences["harmonic"] = harmonic_worst
        limits["harmonic"] = HARMONIC_DB
        for key, d in differences.items():
            worst[key] = max(worst[key], d)
            if d > limits[key]:
                print(f"FAIL {name} {key}: differs by {d:g} (limit {limits[key]:g}); sox {stats}")
                failures += 1
        print(f"{name:16s} sox peak {differences['peak']:.4f} dB, rms {differences['rms']:.4f} dB, "
              f"dc {differences['dc']:.1e}; numpy harmonics {harmonic_worst:.5f} dB")
    print(f"worst: sox peak {worst['peak']:.4f} dB, rms {worst['rms']:.4f} dB, dc {worst['dc']:.1e}; "
          f"numpy harmonics {worst['harmonic']:.5f} dB over {len(presets)} presets")
    return 1 if failures or len(presets) != 10 else 0


if __name__ == "__main__":
    sys.exit(main())
