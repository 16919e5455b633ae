#!/usr/bin/env python3
"""The shipped program in a real X window: log in to the stand-in gateway.

Starts Xvfb on a free display, the stand-in gateway on a loopback address of
its own and the program as a user starts it (its own empty home, so a fresh
installation), types the gateway's address, the user and the password into
the real window with xdotool, confirms the certificate question and waits
until the program's log shows the dashboard route. A screenshot of the
screen is saved in any case. Fails, printing the program's log and the
screenshot's path, when the dashboard is not reached within 60 s.

    real_window_login.py --app BIN --stand-in BIN --address 127.x.y.z --output DIR
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

DEADLINE_SECONDS = 60
# The network of the namespace the test runs in: loopback and one wired-looking
# interface (a veth pair, both ends inside) with a documentation address and
# no route beyond it, so the program counts as connected while nothing it
# sends can leave the machine.
NAMESPACE_INTERFACE = "orb0"
NAMESPACE_ADDRESS = "198.51.100.2/24"
USER = "administrator"
# The stand-in's demo password: the gateway's documented factory password.
PASSWORD = "pemartic"
TOOLS = ("Xvfb", "xdotool", "import", "unshare", "ip")


class SmokeFailure(Exception):
    pass


class Deadline:
    def __init__(self, seconds):
        self.end = time.monotonic() + seconds

    def left(self):
        return self.end - time.monotonic()

    def wait_until(self, what, condition, step=0.1):
        """Waits until `condition()` is true; fails when the deadline passes."""
        while True:
            result = condition()
            if result:
                return result
            if self.left() <= 0:
                raise SmokeFailure(f"not within {DEADLINE_SECONDS} s: {what}")
            time.sleep(step)


def start_xvfb(processes):
    """Xvfb on a display it picks itself (-displayfd), so parallel runs never meet."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    processes.append(xvfb)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        raise SmokeFailure("Xvfb did not start")
    return ":" + number


def start_stand_in(binary, address, log_path, processes):
    log = open(log_path, "w")
    stand_in = subprocess.Popen([binary, "--address", address], stdout=subprocess.PIPE,
                                stderr=log, text=True)
    processes.append(stand_in)
    line = stand_in.stdout.readline().strip()
    log.write(line + "\n")
    log.flush()
    if not line.startswith("listening"):
        raise SmokeFailure(f"the stand-in did not start: {line or 'no output'}")
    return line


def xdotool(env, *args):
    result = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True,
                            timeout=20)
    if result.returncode != 0:
        raise SmokeFailure(f"xdotool {' '.join(args)}: {result.stderr.strip()}")
    return result.stdout.strip()


def type_text(env, text):
    xdotool(env, "type", "--delay", "40", text)


def press(env, *keys):
    xdotool(env, "key", "--delay", "60", *keys)


def screenshot(env, path):
    result = subprocess.run(["import", "-window", "root", str(path)], env=env,
                            capture_output=True, text=True, timeout=30)
    return result.returncode == 0


def log_text(path):
    return path.read_text(errors="replace") if path.exists() else ""


def run(args, output, processes):
    app_log = output / "orbilume-app.log"
    stand_in_log = output / "stand-in.log"
    screen = output / "dashboard.png"
    home = Path(tempfile.mkdtemp(prefix="orbilume-real-window-"))
    env = None
    try:
        display = start_xvfb(processes)
        listening = start_stand_in(args.stand_in, args.address, stand_in_log, processes)
        print(f"stand-in: {listening}")

        # A fresh user: empty home and configuration, no desktop session (no
        # session bus, so no Secret Service and no NetworkManager answers).
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "DISPLAY": display,
            "HOME": str(home),
            "XDG_CONFIG_HOME": str(home / ".config"),
            "XDG_DATA_HOME": str(home / ".local/share"),
            "XDG_CACHE_HOME": str(home / ".cache"),
            "XDG_RUNTIME_DIR": str(home / "runtime"),
            "LANG": "en_US.UTF-8",
            "QT_QPA_PLATFORM": "xcb",
        }
        (home / "runtime").mkdir(mode=0o700)
        deadline = Deadline(DEADLINE_SECONDS)
        with open(app_log, "w") as log:
            app = subprocess.Popen([args.app], env=env, stdout=log, stderr=subprocess.STDOUT)
        processes.append(app)

        window = deadline.wait_until("the program's window", lambda: window_of(env, app.pid))
        deadline.wait_until("the connection page",
                            lambda: "ConnectionRoute" in log_text(app_log) or exited(app))
        check_running(app)
        # No window manager under Xvfb: the window gets the keyboard directly.
        xdotool(env, "windowfocus", "--sync", window)
        screenshot(env, output / "connection-page.png")
        # The address field has the keyboard focus when the form opens. Escape
        # closes its suggestion list (Enter there would choose a suggestion);
        # then Enter moves on to the user name, then to the password, and
        # there connects.
        type_text(env, args.address)
        press(env, "Escape")
        press(env, "Return")
        press(env, "ctrl+a")
        type_text(env, USER)
        press(env, "Return")
        type_text(env, PASSWORD)
        press(env, "Return")

        deadline.wait_until("the certificate question",
                            lambda: "open CertificateTrustDialog" in log_text(app_log)
                            or exited(app))
        check_running(app)
        screenshot(env, output / "certificate-question.png")
        # Back-tab reaches the confirm-side button both from the question
        # itself and from its first button (the two buttons wrap around).
        press(env, "shift+Tab", "space")
        deadline.wait_until("the dashboard",
                            lambda: "DashboardRoute" in log_text(app_log) or exited(app))
        check_running(app)
        screenshot(env, screen)
        print(f"dashboard reached; screenshot: {screen}")
    except SmokeFailure as failure:
        if env is not None:
            screen = output / "failure.png"
            screenshot(env, screen)
        print(f"FAILED: {failure}", file=sys.stderr)
        print(f"screenshot: {screen}", file=sys.stderr)
        print(f"--- program log ({app_log}) ---\n{log_text(app_log)}", file=sys.stderr)
        print(f"--- stand-in log ({stand_in_log}) ---\n{log_text(stand_in_log)}",
              file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(home, ignore_errors=True)
    return 0


def window_of(env, pid):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                            env=env, capture_output=True, text=True, timeout=20)
    windows = result.stdout.split()
    return windows[-1] if windows else None


def exited(process):
    return process.poll() is not None


def check_running(process):
    if exited(process):
        raise SmokeFailure(f"the program ended with exit code {process.returncode}")


def set_up_namespace_network():
    commands = [
        ["ip", "link", "set", "lo", "up"],
        ["ip", "link", "add", NAMESPACE_INTERFACE, "type", "veth", "peer", "name", "orb1"],
        ["ip", "address", "add", NAMESPACE_ADDRESS, "dev", NAMESPACE_INTERFACE],
        ["ip", "link", "set", NAMESPACE_INTERFACE, "up"],
        ["ip", "link", "set", "orb1", "up"],
    ]
    for command in commands:
        result = subprocess.run(command, capture_output=True, text=True)
        if result.returncode != 0:
            raise SmokeFailure(f"{' '.join(command)}: {result.stderr.strip()}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app", required=True)
    parser.add_argument("--stand-in", required=True)
    parser.add_argument("--address", required=True, help="the stand-in's loopback address")
    parser.add_argument("--output", required=True, help="folder for the log and screenshots")
    parser.add_argument("--isolated", action="store_true",
                        help="already inside the network namespace (set by the script itself)")
    args = parser.parse_args()
    if not args.address.startswith("127."):
        parser.error("the stand-in listens on a loopback address only")
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        print(f"FAILED: missing {', '.join(missing)} (scripts/setup installs them)",
              file=sys.stderr)
        return 1
    if not args.isolated:
        # Everything runs in a network namespace of its own: whatever address
        # the program is given, its traffic stays on this machine.
        # (Without root, a user namespace of its own grants that.)
        user = [] if os.geteuid() == 0 else ["--user", "--map-root-user"]
        return subprocess.call(["unshare", *user, "--net", "--", sys.executable,
                                os.path.abspath(__file__), *sys.argv[1:], "--isolated"])
    output = Path(args.output)
    output.mkdir(parents=True, exist_ok=True)
    for old in output.glob("*.png"):
        old.unlink()
    processes = []
    try:
        set_up_namespace_network()
        return run(args, output, processes)
    except SmokeFailure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        for process in reversed(processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


if __name__ == "__main__":
    sys.exit(main())
