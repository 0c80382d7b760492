#!/usr/bin/env python3
"""Opening a document as a user feels it: the editor started with a file in a real X session
(Xvfb and a window manager), timed from the start of the process until its window is shown and the
process is idle (it then uses less than 1% of a CPU over the next 300 ms). Beside the time, the
CPU time the process used until then (all its threads), which other work on the machine disturbs
less.

Each kind of document is compared with an ordinary document of the same size in the same run, and
with `cp` of the same file as the floor.

    python3 bench/open_to_idle.py [build folder] [runs]
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

MB = 1 << 20
QUIET_S = 0.3
QUIET_CPU_S = 0.003

PARA = (b'<P>Some <B>bold</B> text with a <A HREF="page.htm">link</A> and an '
        b'<IMG SRC="images/pic.gif" ALT="pic"> caf\xe9 \x93quoted\x94.</P>')


def make_text(kind, size):
    if kind == "NUL":
        return b"\0" * size
    if kind == "control":
        unit = bytes(c for c in range(1, 32) if c not in (10, 13))
        return (unit * (size // len(unit) + 1))[:size]
    if kind == "ordinary":
        line = PARA + b"\r\n"
        return (line * (size // len(line) + 1))[:size]
    if kind == "1MiB-lines":
        line = (PARA * (MB // len(PARA) + 1))[: MB - 2] + b"\r\n"
        return (line * (size // MB + 1))[:size]
    if kind == "one-line":
        return (PARA * (size // len(PARA) + 1))[:size]
    raise ValueError(kind)


def process_cpu_ns(pid):
    # Every thread of the process, the toolkit's own included.
    total = 0
    try:
        for tid in os.listdir(f"/proc/{pid}/task"):
            try:
                with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                    total += int(f.read().split()[0])
            except OSError:
                pass
    except OSError:
        return None
    return total


def open_to_idle(binary, path, env):
    home = tempfile.mkdtemp(prefix="oti-")
    e = dict(env)
    for var in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "HOME"):
        e[var] = os.path.join(home, var.lower())
        os.makedirs(e[var])
    t0 = time.monotonic()
    p = subprocess.Popen([binary, path], env=e, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    samples = []
    try:
        while True:
            now = time.monotonic()
            c = process_cpu_ns(p.pid)
            if c is None:
                raise RuntimeError("the editor ended before it was idle")
            samples.append((now, c))
            if now - samples[0][0] > QUIET_S:
                k = len(samples) - 1
                while samples[k][0] > now - QUIET_S:
                    k -= 1
                if c - samples[k][1] <= QUIET_CPU_S * 1e9:
                    # Quiet since sample k: walk back to the end of the last busy stretch (a step
                    # during which the process used more than a tenth of a CPU).
                    while k > 0 and (samples[k][1] - samples[k - 1][1]) < \
                            0.1 * (samples[k][0] - samples[k - 1][0]) * 1e9:
                        k -= 1
                    return samples[k][0] - t0, samples[k][1] / 1e9
            if now - t0 > 120:
                raise RuntimeError("not idle after 120 s")
            time.sleep(0.001)
    finally:
        p.send_signal(signal.SIGKILL)
        p.wait()
        shutil.rmtree(home, ignore_errors=True)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    work = tempfile.mkdtemp(prefix="open-to-idle-")
    # A copy of the program whose four external-program questions are answered already, so that
    # the document window is all that opens.
    shutil.copytree(os.path.join(build, "bin"), os.path.join(work, "bin"), symlinks=True)
    binary = os.path.join(work, "bin", "tessary32")
    for name in ("datfile.dat", "datfile2.dat", "datfile3.dat", "datfile4.dat"):
        with open(os.path.join(work, "bin", name), "wb") as f:
            f.write(b"/bin/true\r\n")
    # The editing comforts to open with, as comforts.conf says them ("syntax-colours=off" opens
    # without the colours of HTML); the copy's own choices otherwise.
    comforts = os.environ.get("OPEN_TO_IDLE_COMFORTS")
    if comforts is not None:
        with open(os.path.join(work, "bin", "comforts.conf"), "w") as f:
            f.write(comforts.replace(",", "\n") + "\n")
    env = dict(os.environ)
    env.pop("QT_QPA_PLATFORM", None)
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x900x24",
                             "-nolisten", "tcp"], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL)
    env["DISPLAY"] = ":" + xvfb.stdout.readline().decode().strip()
    wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    bus = subprocess.Popen(["dbus-daemon", "--session", "--print-address=1", "--nofork"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
    time.sleep(0.5)
    cases = [("ordinary", 10), ("1MiB-lines", 10), ("one-line", 10), ("NUL", 10),
             ("control", 10), ("ordinary", 50), ("one-line", 50), ("ordinary", 100),
             ("1MiB-lines", 100)]
    only = os.environ.get("OPEN_TO_IDLE_CASES")
    if only:
        cases = [c for c in cases if f"{c[0]}{c[1]}" in only.split(",") or c[0] == "ordinary"]
    try:
        print(f"{'document':<18}{'cp ms':>8}{'median s':>10}{'best s':>9}{'vs ordinary':>13}"
              f"{'CPU s':>8}{'vs ordinary':>13}")
        ordinary = {}
        for kind, size in cases:
            path = os.path.join(work, f"{kind}{size}.htm")
            with open(path, "wb") as f:
                f.write(make_text(kind, size * MB))
            t = time.monotonic()
            shutil.copyfile(path, path + ".copy")
            cp_ms = (time.monotonic() - t) * 1e3
            os.unlink(path + ".copy")
            results = [open_to_idle(binary, path, env) for _ in range(runs)]
            times = sorted(r[0] for r in results)
            cpus = sorted(r[1] for r in results)
            median = times[len(times) // 2]
            cpu = cpus[len(cpus) // 2]
            if kind == "ordinary":
                ordinary[size] = (median, cpu)
            ratio = median / ordinary[size][0] if size in ordinary else float("nan")
            cpu_ratio = cpu / ordinary[size][1] if size in ordinary else float("nan")
            print(f"{kind + ' ' + str(size) + ' MB':<18}{cp_ms:>8.1f}{median:>10.3f}"
                  f"{times[0]:>9.3f}{ratio:>12.2f}x{cpu:>8.3f}{cpu_ratio:>12.2f}x", flush=True)
            os.unlink(path)
    finally:
        for proc in (bus, wm, xvfb):
            proc.kill()
            proc.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
