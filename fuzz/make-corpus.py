#!/usr/bin/env python3
"""Writes the seed corpora in fuzz/corpus/<target>/ and the regression inputs in fuzz/regressions/<target>/.
Run it again after changing a seed or a fuzzer's input layout; the files it writes are committed."""

import pathlib
import shutil
import struct

HERE = pathlib.Path(__file__).resolve().parent
CORPUS = HERE / "corpus"
REGRESSIONS = HERE / "regressions"


def pairs(points):
    return "".join(f"({x},{y})" for x, y in points)


DEFAULT = pairs((f"{v:.1f}", f"{v:.1f}") for v in range(-5, 6))

SHAPE_TEXTS = {
    "empty": b"",
    "default": DEFAULT.encode(),
    "pairs-00-no-bracket": b"abc",
    "pairs-01": b"(1,2)",
    "pairs-10": pairs((v, -v) for v in range(-5, 5)).encode(),
    "pairs-11-s-curve": pairs((v, round(5 * (v / 5) ** 3, 1)) for v in range(-5, 6)).encode(),
    "pairs-12": pairs((v - 5, 0) for v in range(12)).encode(),
    "pairs-1000": pairs((f"{(k % 101) / 10 - 5:.1f}", f"{5 - (k * 7 % 101) / 10:.1f}") for k in range(1000)).encode(),
    "unclosed": b"(-5.0,-5.0)(-4.0,-4.0)(-3.0,-3",
    "doubled-brackets": b"((-5.0,-5.0))((0.0,0.0))((5.0,5.0))",
    "second-close-stops": b"(1,2))(3,4)(5,5)",
    "close-first": b")(1,2)(3,4)",
    "missing-comma": b"(1)(2,3)",
    "comma-decimals": pairs((f"{v},0", f"{-v},5") for v in range(-5, 6)).encode(),
    "overflow": b"(1e999,-1e999)(-1e999,1e999)(0,0)(3.5e38,-3.5e38)",
    "nan": b"(nan,nan)(NaN,-nan)(nan(1),0)",
    "inf": b"(inf,-inf)(infinity,-INF)(+Inf,1)",
    "control-bytes": b"(\x01-5.0,\x02-5.0)\t(\x7f1,\x1b2)\r\n(3\x00,4)(\xff5,\x80-5)",
    "white-space": b"( 1, 2)(\t-4.25 ,\n0.25)(\v\f\r3,3)",
    "hexadecimal": b"(0x10,0x1p3)(0X.8p1,-0x1)",
    "long-numbers": b"(0.0000000000000000000000000000000000000000000001e45,1e-46)"
                    b"(123456789012345678901234567890,-4.2500000000000000001)(1e+,2E-x)",
    "outside-grid": b"(7,-9)(-100,100)(5.05,-5.05)(-0.04,0.05)",
    "ties": b"(0.25,-0.25)(-4.25,4.75)(0.05,-0.05)(2.45,2.55)",
    # The first eight bytes also go to the one-decimal writer as a double.
    "double-infinity": struct.pack("<d", float("-inf")) + b"(0,0)",
    "double-tie": struct.pack("<d", -4.25) + b"(1,1)",
}

SPECIAL_SAMPLES = [0.0, -0.0, 0.25, 0.1, 0.5, -0.5, 0.8, -0.7, 1.0, -1.0, 10.0, -10.0,
                   struct.unpack("<f", struct.pack("<I", 0x3EFFFFFF))[0],  # largest below 0.5
                   struct.unpack("<f", struct.pack("<I", 0xBF000001))[0],  # just below -0.5
                   1e10, 1e-45, float("inf"), float("-inf"), float("nan"), 3.4028234e38]


def floats(values):
    return b"".join(struct.pack("<f", v) for v in values)


RAMP = [-0.6 + 1.2 * k / 63 for k in range(64)]

TABLE_TEXTS = {
    "default": DEFAULT.encode(),
    "flat": pairs((v, 0) for v in range(-5, 6)).encode(),
    "six-pairs": pairs((v, v) for v in range(-5, 1)).encode(),
    "no-pairs": b"abc",
    "out-of-order": b"(-5,-5)(0,0)(-2,-1)(3,2)(4,4)(5,5)",
    "overflow": SHAPE_TEXTS["overflow"],
    "steep": b"(-5,-5)(-4.9,5)(-4.8,-5)(5,5)",
    "empty": b"",
}


# Session inputs, in the order the session fuzzer reads them.
def u8(v):
    return struct.pack("<B", v & 0xFF)


def u16(v):
    return struct.pack("<H", v & 0xFFFF)


def i32(v):
    return struct.pack("<i", v)


def f32(v):
    return struct.pack("<f", v)


def text(t):
    return u16(len(t)) + t


PANEL_SIZES = [0, 1, -1, 2, 30, 31, 100, 101, 150, 200, 512, 4000, -4000, 2**31 - 1, -2**31]


def size_choice(v):
    k = PANEL_SIZES.index(v)
    return k if k % 4 != 3 else k + len(PANEL_SIZES)  # % 4 == 3 reads a raw value; the same entry one lap on


def op_write_pin(t, tell=True):
    return u8(4) + text(t) + u8(0) + u8(1 if tell else 0)


def op_resize(w, h):
    return u8(6) + u8(size_choice(w)) + u8(size_choice(h))


def op_paint(mode=0):
    return u8(8) + u8(mode) + (i32(0x1234) if mode == 7 else b"")  # mode 7 paints on a handle never made


MOUSE = {"down": 0, "move": 1, "up": 3}


def op_mouse_on_point(kind, point, dx=0, dy=0):
    return u8(7) + u8(MOUSE[kind]) + u8(1) + u8(1) + u8(point) + u8(dx) + u8(dy) + f32(0.0) + u8(0)


def op_mouse_step(kind, dx, dy):
    return u8(7) + u8(MOUSE[kind]) + u8(1) + u8(0) + u16(dx) + u16(dy) + f32(0.0) + u8(0)


def op_mouse_raw(kind, x, y):
    return u8(7) + u8(MOUSE[kind]) + u8(0) + i32(x) + i32(y) + f32(0.0) + u8(0)


def op_process(offset, count):
    return u8(2) + u16(offset) + u16(count + 2)


def op_fill_specials(start=0):
    return u8(3) + u8(0) + u8(start)


def op_fill_ramp(first, step):
    return u8(3) + u8(2) + f32(step) + f32(first)


def op_event_plug(position, state):
    return u8(1) + u8(0) + u8(1) + u8(state) + i32(0) + u8(1) + u8(position)


def op_event_scheduled(address_choice):
    return u8(1) + u8(3) + u8(1) + u8(0) + i32(0) + i32(0) + u8(address_choice)


def op_block_size(choice):
    return u8(10) + u8(choice)


def op_capture(held):
    return u8(9) + u8(1 if held else 0)


SESSIONS = {
    "empty": u8(0) + u8(0),
    "drag-point-five": u8(0) + u8(0) + op_resize(200, 100) + op_paint() + op_mouse_on_point("down", 5)
    + op_mouse_step("move", 10, -5) + op_mouse_step("move", 300, 0) + op_mouse_step("move", -600, 400)
    + op_paint() + op_mouse_step("up", 0, 0) + op_fill_specials() + op_process(0, 512) + op_paint(),
    "drag-ends-and-neighbours": u8(0) + u8(0) + op_resize(100, 100) + op_mouse_on_point("down", 0)
    + op_mouse_step("move", 5, -20) + op_mouse_step("up", 0, 0) + op_mouse_on_point("down", 10)
    + op_mouse_step("move", -50, 50) + op_mouse_step("up", 0, 0) + op_mouse_on_point("down", 4)
    + op_mouse_step("move", 80, 0) + op_capture(False) + op_mouse_step("move", 5, 5)
    + op_mouse_step("up", 0, 0) + op_paint(),
    "hostile-host": u8(3) + u8(0b11001) + op_event_scheduled(0) + op_event_scheduled(1)
    + op_event_plug(4, 1) + op_process(0, 64) + op_resize(0, 0) + op_mouse_on_point("down", 3)
    + op_mouse_step("move", 1, 1) + op_paint(6) + op_paint(7) + u8(15) + op_write_pin(b"(1e999,-1e999)")
    + op_fill_specials(3) + op_process(10, 4000) + op_resize(-1, 4000) + op_paint(),
    "pin-texts": u8(0) + u8(0) + b"".join(op_write_pin(SHAPE_TEXTS[k]) + op_paint() + op_fill_ramp(-0.6, 0.0003)
                                          + op_process(0, 4096)
                                          for k in ["pairs-12", "unclosed", "overflow", "outside-grid", "empty"]),
    "streaming-countdown": u8(0) + u8(0) + op_block_size(4) + op_event_plug(1, 2) + op_process(0, 256)
    + op_event_plug(1, 0) + op_process(0, 30) + op_process(30, 40) + op_event_plug(1, 1) + op_process(70, 0)
    + op_event_plug(2, 2) + op_process(4095, 1),
    "huge-panel": u8(0) + u8(0) + op_resize(2**31 - 1, -2**31) + op_mouse_raw("down", 2**31 - 1, -2**31)
    + op_mouse_raw("move", -2**31, 2**31 - 1) + op_paint() + op_resize(4000, 1) + op_paint(),
}


# Preset folders, in the order the preset folder fuzzer reads them: a file count, then per file a name, a
# kind (0 NAME.shape, 1 NAME.txt, 2 a folder NAME.shape, 3 NAME.SHAPE, 4 NAME.shape past the size limit) and
# the contents. Names are mapped byte by byte onto "a-z0-9.-_" (byte % 39), so plain lower-case names and
# digits stand for themselves only in part: the seeds give bytes that map onto the names shown.
NAME_LETTERS = "abcdefghijklmnopqrstuvwxyz0123456789.-_"


def preset_name(name):
    return text(bytes(NAME_LETTERS.index(c) for c in name))


def preset_folder(*files):
    return u8(len(files)) + b"".join(preset_name(name) + u8(kind) + text(contents) for name, kind, contents in files)


PRESET_FOLDERS = {
    "empty-folder": u8(0),
    "one-preset": preset_folder(("identity", 0, b"Identity\n" + DEFAULT.encode() + b"\n")),
    "line-ends": preset_folder(("crlf", 0, b"Described \r\n(0,0)\t\r\n\r\n"), ("bare", 0, b"d\n(1,1)")),
    "broken-files": preset_folder(("empty", 0, b""), ("one-line", 0, b"only a description\n"),
                                  ("not-a-shape", 0, b"d\nnot a shape\n"), ("three", 0, b"d\n(0,0)\nmore\n"),
                                  ("blank-description", 0, b" \t\n(0,0)\n"),
                                  ("control", 0, b"d\x1b[2J\n(0,\x000)\n")),
    "other-files": preset_folder(("notes", 1, b"d\n(0,0)\n"), ("folder", 2, b""), ("upper", 3, b"d\n(0,0)\n"),
                                 ("x.shape", 0, b"Doubled\n(0,0)\n"), (".hidden", 0, b"Hidden\n(0,0)\n")),
    "too-large": preset_folder(("huge", 4, b"d\n(0,0)\n"), ("fine", 0, b"Fine\n(0,0)\n")),
}


# Findings, each reduced to the input that shows it.
REGRESSION_INPUTS = {
    "fuzz_shape_text": {
        # Volts beyond the float range, and volts whose grid value is: the text says "inf", which reads as 0.
        "infinite-point-round-trip": b"(3.5e37,-1e999)",
    },
    "fuzz_transfer_table": {
        # Entries 1 to 511 are +infinity; input 0 lies exactly on entry 256 and must give it, not a NaN.
        "infinite-entry-on-its-position": b"(0,0)(-22,0)(9,1e99)\0" + floats([0.0]),
    },
    "fuzz_preset_folder": {
        # A CR inside the shape line, not before its LF: it once came through into the shape text.
        "lone-carriage-return": preset_folder(("cr", 0, b"Described \r\n(0,0)\t\r0)")),
    },
    "fuzz_host_session": {
        # The same table through a pin write, then one sample of the zero-filled input.
        "infinite-entry-on-its-position": u8(0) + u8(0) + op_write_pin(b"(0,0)(-22,0)(9,1e99)") + op_process(0, 1),
    },
}


def chunk(ident, body, size=None):
    out = ident + struct.pack("<I", len(body) if size is None else size) + body
    return out + (b"\0" if size is None and len(body) & 1 else b"")


def wav_file(chunks):
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def fmt(tag, channels, bits, extensible=False):
    width = channels * bits // 8
    body = struct.pack("<HHIIHH", 0xFFFE if extensible else tag, channels, 44100, 44100 * width, width, bits)
    if extensible:
        body += struct.pack("<HHIH", 22, bits, 0, tag) + bytes.fromhex("000000001000800000aa00389b71")
    return chunk(b"fmt ", body)


# Small WAV files for the sound-file readers: each sample format, the extensible header, odd chunks, and
# the damage the readers report (a cut file, a data size of 0, a chunk claiming 0xFFFFFFF8 bytes).
SOUND_FILES = {
    "pcm8": wav_file([fmt(1, 1, 8), chunk(b"data", bytes([0, 64, 128, 255]))]),
    "pcm16-stereo": wav_file([fmt(1, 2, 16), chunk(b"data", struct.pack("<4h", 0, 16384, -32768, 32767))]),
    "pcm24": wav_file([fmt(1, 1, 24), chunk(b"data", bytes([0, 0, 0x40, 0, 0, 0x80, 0xFF, 0xFF, 0xFF]))]),
    "pcm32": wav_file([fmt(1, 1, 32), chunk(b"data", struct.pack("<2i", 1 << 30, -(1 << 31)))]),
    "float32-list-first": wav_file([fmt(3, 1, 32), chunk(b"LIST", b"abc"), chunk(b"data", struct.pack("<2f", 0.25, -1.5))]),
    "float64": wav_file([fmt(3, 1, 64), chunk(b"data", struct.pack("<d", 0.1))]),
    "extensible-pcm16": wav_file([fmt(1, 1, 16, True), chunk(b"data", struct.pack("<h", -16384))]),
    "cut": wav_file([fmt(1, 1, 16), chunk(b"data", struct.pack("<3h", 1, 2, 3), 88200)]),
    "data-size-0": wav_file([fmt(1, 1, 16), chunk(b"data", struct.pack("<2h", 1, 2), 0)]),
    "unknown-size": wav_file([fmt(1, 1, 16), chunk(b"data", struct.pack("<2h", 1, 2), 0xFFFFFFFF)]),
    "wrapping-chunk": wav_file([fmt(1, 1, 16), chunk(b"junk", b"", 0xFFFFFFF8), chunk(b"data", bytes(32))]),
}


def write(target, seeds, root=CORPUS):
    folder = root / target
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    for name, data in seeds.items():
        (folder / name).write_bytes(data)


def main():
    write("fuzz_shape_text", SHAPE_TEXTS)
    write("fuzz_transfer_table", {
        f"{name}-{samples}": t + b"\0" + floats(values)
        for name, t in TABLE_TEXTS.items()
        for samples, values in [("extremes", SPECIAL_SAMPLES), ("ramp", RAMP)]
    })
    write("fuzz_host_session", SESSIONS)
    write("fuzz_wav_reader", SOUND_FILES)
    write("fuzz_sound_file", SOUND_FILES)
    write("fuzz_preset_folder", PRESET_FOLDERS)
    for target, inputs in REGRESSION_INPUTS.items():
        write(target, inputs, REGRESSIONS)


if __name__ == "__main__":
    main()
