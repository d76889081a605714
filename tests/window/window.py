"""One game in a window of its own virtual display, driven with the mouse from outside.

The game appends a dump line to a file on each SIGUSR1 (--dump-file); the dump's `screen` key says where each
button, square and tray group is, in window pixels. Screenshots are window dumps turned into PNGs.
"""
import json
import os
import signal
import subprocess
import sqlite3
import time

import xwd2png

WIDTH, HEIGHT = 450, 800


class Window:
    def __init__(self, game, data_dir, service_url, service_db, shots_dir, name):
        self.game, self.dir, self.service_url, self.service_db = game, data_dir, service_url, service_db
        self.shots_dir, self.name = shots_dir, name
        self.env = None
        self.dump_file = os.path.join(data_dir, "dump.jsonl")
        self.state = {}
        self.shots = []
        self.xvfb = self.process = None
        self.window_id = None

    # Headless, with no host: the profile and the board a flow starts from, saved by the quit.
    def prepare(self, lines):
        script = os.path.join(self.dir, "prepare.jsonl")
        with open(script, "w") as f:
            for line in lines + [{"do": "quit"}]:
                f.write(json.dumps(line) + "\n")
        subprocess.run([self.game, "--headless", "--host", "none", "--scene", "game", "--data-dir", self.dir,
                        "--time-url", "", "--script", script], check=True, capture_output=True, timeout=30)

    def start(self):
        with open(os.path.join(self.dir, "host.json"), "w") as f:
            json.dump({"kIsRedVersion": True}, f)
        # Xvfb picks a free display and says which.
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{WIDTH}x{HEIGHT}x24",
                                      "-nolisten", "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as said:
            self.env = dict(os.environ, DISPLAY=":" + said.readline().strip())
        with open(os.path.join(self.dir, "stderr.log"), "w") as log:
            self.process = subprocess.Popen(
                [self.game, "--scene", "game", "--data-dir", self.dir, "--time-url", "", "--size",
                 f"{WIDTH}x{HEIGHT}", "--service", self.service_url, "--dump-file", self.dump_file],
                env=self.env, stdout=subprocess.DEVNULL, stderr=log,
                # Until the game takes SIGUSR1 a dump signal would end it; ignored, it is only sent again.
                preexec_fn=lambda: signal.signal(signal.SIGUSR1, signal.SIG_IGN))
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.process.pid)],
                               env=self.env, capture_output=True, text=True, timeout=20)
        self.window_id = found.stdout.split()[-1]
        self.until(lambda s: s.get("scene") == 1 and not s["net"]["inFlight"] and s["net"]["last"], 20,
                   "the game scene with its configuration")

    def stop(self):
        for p in (self.process, self.xvfb):
            if p and p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    p.kill()

    # The state line the game writes when asked; `seconds` allows for a start still loading.
    def dump(self, seconds=5):
        seen = os.path.getsize(self.dump_file) if os.path.exists(self.dump_file) else 0
        deadline = time.time() + seconds
        while time.time() < deadline:
            if self.process.poll() is not None:
                with open(os.path.join(self.dir, "stderr.log"), errors="replace") as log:
                    last = log.readlines()[-8:]
                raise RuntimeError(f"{self.name}: the game ended with status {self.process.returncode}; its "
                                   f"last lines:\n{''.join(last)}")
            self.process.send_signal(signal.SIGUSR1)
            asked = time.time()
            while time.time() < min(asked + 1, deadline):
                if os.path.exists(self.dump_file) and os.path.getsize(self.dump_file) > seen:
                    with open(self.dump_file, "rb") as f:
                        f.seek(seen)
                        tail = f.read().decode()
                    if tail.endswith("\n"):
                        self.state = json.loads(tail.splitlines()[-1])
                        return self.state
                time.sleep(0.02)
        raise RuntimeError(f"{self.name}: no dump line within {seconds} s")

    def until(self, condition, seconds, what):
        deadline = time.time() + seconds
        while True:
            state = self.dump(max(5, deadline - time.time()))
            if condition(state):
                return state
            if time.time() > deadline:
                raise RuntimeError(f"{self.name}: not {what} within {seconds} s; popups {state.get('popups')}, "
                                   f"host {state.get('host')}")
            time.sleep(0.2)

    def settled(self):
        return self.until(lambda s: not s["net"]["inFlight"], 5, "done with its requests")

    def _xdo(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True, timeout=10)

    def point(self, x, y):
        self._xdo("mousemove", "--window", self.window_id, str(round(x)), str(round(y)))

    def click(self, name):
        buttons = self.dump()["screen"]["buttons"]
        if name not in buttons:
            raise RuntimeError(f"{self.name}: no button {name} on screen: {sorted(buttons)}")
        x, y, w, h = buttons[name]
        self.point(x + w / 2, y + h / 2)
        self._xdo("click", "1")
        time.sleep(0.1)

    # Drags the tray group until its top-left cell lies over the square, aiming again from where the game
    # draws the held group (the drag lifts it above the pointer).
    def drag(self, slot, square):
        places = self.dump()["screen"]
        target = places["squares"][square]
        pointer = places["tray"][slot]["at"]
        self.point(*pointer)
        self._xdo("mousedown", "1")
        aim = target
        for _ in range(3):
            for i in range(1, 13):
                self.point(pointer[0] + (aim[0] - pointer[0]) * i / 12, pointer[1] + (aim[1] - pointer[1]) * i / 12)
                time.sleep(0.02)
            pointer = aim
            time.sleep(0.1)
            held = self.dump()["screen"]["tray"][slot]
            if held is None:
                break
            cell = held["cell"]
            if abs(cell[0] - target[0]) + abs(cell[1] - target[1]) < 3:
                break
            aim = [pointer[0] + target[0] - cell[0], pointer[1] + target[1] - cell[1]]
        self._xdo("mouseup", "1")
        time.sleep(0.2)

    def screenshot(self, label):
        raw = subprocess.run(["xwd", "-silent", "-id", self.window_id], env=self.env, capture_output=True,
                             check=True, timeout=10).stdout
        path = os.path.join(self.shots_dir, f"{self.name}-{len(self.shots):02d}-{label}.png")
        with open(path, "wb") as f:
            f.write(xwd2png.convert(raw))
        self.shots.append(path)

    # The service's own books, read beside it (logging in as the player would replace the game's session):
    # the player's balance, which its ledger's lines must add up to, and those lines (yuan, reason).
    def ledger(self):
        balance, lines = self.books()
        return balance

    def books(self):
        with open(os.path.join(self.dir, "device-id")) as f:
            device = f.read().strip()
        books = sqlite3.connect(f"file:{self.service_db}?mode=ro", uri=True, timeout=5)
        try:
            balance = books.execute("SELECT balance FROM players WHERE device = ?", (device,)).fetchone()[0]
            lines = books.execute("SELECT l.amount, l.reason FROM ledger l JOIN players p ON p.id = l.player "
                                  "WHERE p.device = ? ORDER BY l.id", (device,)).fetchall()
        finally:
            books.close()
        if balance != sum(amount for amount, _ in lines):
            raise RuntimeError(f"{self.name}: the balance {balance} is not the sum of its ledger {lines}")
        return balance / 1000, [(amount / 1000, reason) for amount, reason in lines]
