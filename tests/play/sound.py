"""Sound files as numpy arrays: what SDL's disk driver records and what vlhost process writes."""
import struct

import numpy as np


def read_wav(path):
    """Interleaved frames of a RIFF WAV file (PCM 16/24/32 or 32-bit float) as float32, and its rate."""
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a WAV file")
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        kind, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if kind == b"fmt ":
            tag, channels, rate = struct.unpack("<HHI", body[:8])
            bits = struct.unpack("<H", body[14:16])[0]
            if tag == 0xFFFE:
                tag = struct.unpack("<H", body[24:26])[0]
            fmt = (tag, channels, rate, bits)
        elif kind == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    tag, channels, rate, bits = fmt
    if tag == 3 and bits == 32:
        values = np.frombuffer(samples, dtype="<f4")
    elif tag == 1 and bits == 16:
        values = np.frombuffer(samples, dtype="<i2").astype(np.float32) / np.float32(32768)
    else:
        raise ValueError(f"{path}: unsupported sample format {fmt}")
    return values.reshape(-1, channels), rate


def read_recording(path, channels):
    """What SDL's disk driver wrote: raw native-endian 32-bit floats, interleaved."""
    return np.fromfile(path, dtype=np.float32).reshape(-1, channels)


def strip_device_silence(recorded, buffer, played):
    """The frames the callback played, without the silence around them: whole silent device buffers (of
    `buffer` frames) that SDL's thread writes while the device is paused, before the first callback; and
    after the end, the rest of the buffer cut there and the buffers of silence the device plays out before
    it closes (as many as the disk driver writes meanwhile: without its delay, any number). Fails unless
    the recording is whole buffers, the sound exactly the played count and everything around it silent."""
    extra = len(recorded) - played
    assert extra >= 0 and len(recorded) % buffer == 0, \
        f"recorded {len(recorded)} frames, played {played}: not whole device buffers of {buffer}"
    for lead in range(0, min(extra, 2 * buffer) + 1, buffer):
        if not np.any(recorded[:lead]) and not np.any(recorded[lead + played:]):
            return recorded[lead:lead + played]
    raise AssertionError(f"recorded {len(recorded)} frames, played {played}: the frames beyond the played "
                         "ones are not silence")


def check_drag(check, played, before, after, first, last, final):
    """The checks of a drag heard from frame `first` to `last` (the runs that got the editor's pin texts):
    the played frames equal `before` (process with the starting shape) up to the first and `after` (with
    the final shape, `final`) from the last, and the run that heard the first write sounds different.
    `check(ok, name, message)` reports each."""
    length = min(len(before), len(played))
    check(0 < first <= last < length, "drag-blocks",
          f"pin texts heard from frame {first} to {last}, within the run")
    check(np.array_equal(played[:first], before[:first]), "drag-before",
          f"frames 0 to {first} equal process with the starting shape")
    check(np.array_equal(played[last:length], after[last:length]), "drag-after",
          f"frames {last} to {length} equal process with the final shape {final}")
    check(not np.array_equal(played[first:first + 256], before[first:first + 256]), "drag-changes",
          "the run that heard the first write sounds different")
