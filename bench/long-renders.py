#!/usr/bin/env python3
"""Long and many renders of odachron-render, measured from outside.

  memory   peak resident memory of 'midi --stems' for files of 1, 10 and 120 minutes
  rf64     a render past 4 GB, read back by sox, Python's wave and libsndfile
  batch    8 one-minute files with --jobs 1 and with --jobs 8: wall and CPU time

Usage: bench/long-renders.py memory|rf64|batch [--tool build/odachron-render] [--folder DIR]
The folder (a temporary one by default) needs room: memory writes about 21 GB, rf64 about 5 GB.
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

NOTES = [36, 38, 40, 41, 43, 45, 47, 48]  # the kit's default notes


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def write_groove(path, minutes, ppq=480):
    """A dense groove at 120 bpm: a hit on every eighth note, cycling through the pads."""
    events = bytearray()
    step = ppq // 2
    steps = int(minutes * 60 * 4)  # eighths per second at 120 bpm: 4
    for i in range(steps):
        note = NOTES[(i * 5) % len(NOTES)]
        velocity = 60 + (i * 37) % 67
        events += vlq(0 if i == 0 else step - 10) + bytes([0x99, note, velocity])
        events += vlq(10) + bytes([0x89, note, 0])
    events += vlq(0) + b"\xff\x2f\x00"
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, ppq))
        f.write(b"MTrk" + struct.pack(">I", len(events)) + events)


def run(command, cwd):
    """Runs a command; returns (status, seconds, peak resident MB, user + system CPU seconds)."""
    start = time.monotonic()
    process = subprocess.Popen(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.monotonic() - start
    output = process.stdout.read().decode(errors="replace").strip()
    if status != 0:
        sys.exit(f"failed: {' '.join(command)}\n{output}")
    return seconds, usage.ru_maxrss / 1024.0, usage.ru_utime + usage.ru_stime, output


def measure_memory(tool, folder):
    print("peak resident memory of 'midi --stems' at 48 kHz, 24-bit, block 512:")
    for minutes in (1, 10, 120):
        midi = os.path.join(folder, f"groove-{minutes}.mid")
        write_groove(midi, minutes)
        for stems in (False, True):
            out = os.path.join(folder, "mix.wav")
            command = [tool, "midi", midi, "-o", out, "--quiet"]
            if stems:
                command += ["--stems", os.path.join(folder, "stems")]
            seconds, peak, cpu, _ = run(command, folder)
            written = os.path.getsize(out) * (10 if stems else 1)
            print(f"  {minutes:4d} min {'with' if stems else 'without'} stems: {peak:6.1f} MB peak resident, "
                  f"{seconds:6.1f} s wall, {cpu:6.1f} s CPU, {written / 1e9:5.2f} GB written")
            shutil.rmtree(os.path.join(folder, "stems"), ignore_errors=True)
            os.remove(out)


def check_rf64(tool, folder):
    minutes = 200  # 32-bit float stereo at 48 kHz: 4.6 GB
    midi = os.path.join(folder, "long.mid")
    write_groove(midi, minutes)
    out = os.path.join(folder, "long.wav")
    seconds, peak, _, summary = run([tool, "midi", midi, "-o", out, "--format", "float32"], folder)
    size = os.path.getsize(out)
    frames = (size - 104) // 8
    with open(out, "rb") as f:
        kind = f.read(4).decode()
    print(f"{summary}\n  {size / 1e9:.2f} GB, {frames} frames, header '{kind}', {seconds:.0f} s, {peak:.1f} MB peak resident")

    readers = []
    if shutil.which("soxi") and shutil.which("sox"):
        result = subprocess.run(["soxi", "-s", out], capture_output=True, text=True)
        tail = subprocess.run(["sox", out, "-t", "f32", "-", "trim", f"{frames - 4800}s"], capture_output=True)
        readers.append(("sox (soxi -s, then the last 4800 frames decoded)",
                        (result.stdout.strip() or result.stderr.strip()) + f" frames; {len(tail.stdout) // 8} decoded"))
    try:
        import wave
        with wave.open(out, "rb") as w:
            readers.append(("Python wave", str(w.getnframes())))
    except Exception as e:  # the module reads RIFF only
        readers.append(("Python wave", f"cannot read it: {e}"))
    try:
        import soundfile
        info = soundfile.info(out)
        with soundfile.SoundFile(out) as f:
            f.seek(frames - 4800)
            tail = f.read(4800)
        readers.append((f"libsndfile {soundfile.__libsndfile_version__} (soundfile)",
                        f"{info.frames} frames; its last 4800 read back: {len(tail)}"))
    except ImportError:
        readers.append(("libsndfile (soundfile)", "not installed (python3-soundfile)"))
    for name, answer in readers:
        print(f"  {name}: {answer}{'  (full length)' if answer.split(' ')[0] == str(frames) else ''}")
    os.remove(out)


def measure_batch(tool, folder):
    files = []
    for i in range(8):
        path = os.path.join(folder, f"cue-{i}.mid")
        write_groove(path, 1.0)
        files.append(path)
    print(f"8 one-minute files, 48 kHz with stems; load average before: {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
    results = {}
    for jobs in (1, 8):
        out = os.path.join(folder, f"jobs-{jobs}")
        seconds, peak, cpu, _ = run([tool, "midi", *files, "-o", out, "--stems", out, "--quiet", "--jobs", str(jobs)], folder)
        results[jobs] = seconds
        print(f"  --jobs {jobs}: {seconds:6.2f} s wall, {cpu:6.2f} s CPU, {peak:6.1f} MB peak resident")
        shutil.rmtree(out)
    print(f"  speed-up {results[1] / results[8]:.2f}x; load average after: {os.getloadavg()[0]:.1f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("what", choices=["memory", "rf64", "batch"])
    parser.add_argument("--tool", default=os.path.join(os.path.dirname(__file__), "..", "build", "odachron-render"))
    parser.add_argument("--folder")
    args = parser.parse_args()
    tool = os.path.abspath(args.tool)
    folder = args.folder or tempfile.mkdtemp(prefix="odachron-long-")
    os.makedirs(folder, exist_ok=True)
    try:
        {"memory": measure_memory, "rf64": check_rf64, "batch": measure_batch}[args.what](tool, folder)
    finally:
        if not args.folder:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
