"""Shared helpers of the keihi serve tests: the built program started as
`keihi serve` on a free loopback port in a scratch folder of its own, its
start URL read from its output, and plain HTTP over loopback.

Every wait is for a condition with a deadline (KEIHI_E2E_DEADLINE seconds,
default 30) that names what it waited for."""

import http.client
import json
import os
import re
import resource
import select
import shutil
import signal
import socket
import subprocess
import tempfile
import time

KEIHI = os.path.realpath(os.environ.get("KEIHI", ""))
DEADLINE = float(os.environ.get("KEIHI_E2E_DEADLINE", "30"))
URL_PATTERN = re.compile(r"(http://(\S+?)/)\?token=([0-9a-f]{64})")


def wait_until(what, condition, deadline=DEADLINE):
    """Polls condition() until it is true; fails naming what it waited for."""
    end = time.monotonic() + deadline
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError("waited %gs for %s" % (deadline, what))
        time.sleep(0.02)


def flock_held(path):
    """Whether a process holds a flock on the file at path, read from
    /proc/locks so that looking takes no lock: the lock file exists a moment
    before its lock is taken."""
    try:
        inode = os.stat(path).st_ino
    except FileNotFoundError:
        return False
    with open("/proc/locks") as locks:
        for line in locks:
            fields = line.split()
            if "FLOCK" not in fields:
                continue
            for field in fields:
                parts = field.split(":")
                if len(parts) == 3 and parts[2].isdigit() and int(parts[2]) == inode:
                    return True
    return False


def keihi_environment():
    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
    return env


def run_keihi(args, cwd, stdin_text=None):
    """Runs keihi to its end: (status, stdout bytes, stderr bytes)."""
    done = subprocess.run([KEIHI] + args, cwd=cwd, input=stdin_text, capture_output=True,
                          timeout=DEADLINE, env=keihi_environment())
    return done.returncode, done.stdout, done.stderr


class Server:
    """keihi serve in a scratch folder (its --root and working folder)."""

    def __init__(self, *extra, root=None, file_size_limit=None):
        self.scratch = tempfile.mkdtemp(prefix="keihi-serve-test-")
        self.root = root or os.path.join(self.scratch, "root")
        os.makedirs(self.root, exist_ok=True)
        self.output_path = os.path.join(self.scratch, "serve.out")
        self.output = open(self.output_path, "w+b")
        env = keihi_environment()
        self.process = subprocess.Popen(
            [KEIHI, "serve", "--listen", "127.0.0.1:0", "--root", self.root] + list(extra),
            cwd=self.scratch, stdout=self.output, stderr=subprocess.STDOUT, env=env,
            preexec_fn=(lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit,) * 2))
            if file_size_limit else None)
        found = wait_until("the start URL of keihi serve", self._url)
        self.base, self.authority, self.token = found.group(1), found.group(2), found.group(3)
        self.host, port = self.authority.rsplit(":", 1)
        self.port = int(port)

    def _url(self):
        if self.process.poll() is not None:
            raise AssertionError("keihi serve ended at start: %r" % self.text())
        return URL_PATTERN.search(self.text())

    def text(self):
        with open(self.output_path, "rb") as output:
            return output.read().decode("utf-8", "replace")

    def stop(self, which=signal.SIGTERM):
        """Sends the signal and returns the exit status."""
        if self.process.poll() is None:
            self.process.send_signal(which)
        return self.process.wait(timeout=DEADLINE)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.output.close()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def request(self, method, path, body=None, headers=None, host=None):
        """One request on a connection of its own: (status, headers dict, body bytes)."""
        connection = http.client.HTTPConnection(self.host, self.port, timeout=DEADLINE)
        try:
            all_headers = {"Host": self.authority if host is None else host}
            all_headers.update(headers or {})
            if isinstance(body, (dict, list)):
                body = json.dumps(body).encode()
                all_headers.setdefault("Content-Type", "application/json")
            elif isinstance(body, str):
                body = body.encode()
            connection.putrequest(method, path, skip_host=True, skip_accept_encoding=True)
            for name, value in all_headers.items():
                connection.putheader(name, value)
            if body is not None:
                connection.putheader("Content-Length", str(len(body)))
            connection.endheaders(body)
            response = connection.getresponse()
            return response.status, {k.lower(): v for k, v in response.getheaders()}, response.read()
        finally:
            connection.close()

    def bearer(self):
        return {"Authorization": "Bearer " + self.token}

    def session(self):
        """A browser's session: its cookie and its page's CSRF token."""
        status, headers, _ = self.request("GET", "/?token=" + self.token)
        assert status == 303, status
        cookie = headers["set-cookie"].split(";", 1)[0]
        status, _, page = self.request("GET", "/", headers={"Cookie": cookie})
        assert status == 200, status
        csrf = re.search(rb'name="keihi-csrf" content="([0-9a-f]+)"', page).group(1).decode()
        return Session(self, cookie, csrf)

    def api(self, method, path, body=None, headers=None):
        """A script's request, with the token as a bearer: (status, headers, JSON or bytes)."""
        all_headers = self.bearer()
        all_headers.update(headers or {})
        status, answer_headers, data = self.request(method, path, body, all_headers)
        if answer_headers.get("content-type", "").startswith("application/json"):
            data = json.loads(data)
        return status, answer_headers, data

    def raw(self):
        """A plain socket to the server."""
        return socket.create_connection((self.host, self.port), timeout=DEADLINE)


class Session:
    def __init__(self, server, cookie, csrf):
        self.server, self.cookie, self.csrf = server, cookie, csrf

    def headers(self, origin=True, csrf=True):
        headers = {"Cookie": self.cookie}
        if origin:
            headers["Origin"] = "http://" + self.server.authority
        if csrf:
            headers["X-CSRF-Token"] = self.csrf
        return headers


def read_until_closed(sock, limit=1 << 20):
    """Everything the server sends until it closes the connection."""
    data = b""
    end = time.monotonic() + DEADLINE
    while len(data) < limit:
        ready, _, _ = select.select([sock], [], [], max(0.0, end - time.monotonic()))
        if not ready:
            raise AssertionError("waited %gs for the server to close: %r" % (DEADLINE, data[:200]))
        try:
            chunk = sock.recv(65536)
        except ConnectionResetError:
            break
        if not chunk:
            break
        data += chunk
    return data


def report_lines(text):
    """The lines of a report's text that hold words, blanks dropped: what
    pdftotext finds of them in the PDF (the rules are drawn as lines)."""
    lines = []
    for line in text.splitlines():
        words = "".join(line.split()).replace("\u3000", "")
        if words and set(words) - set("＝－\x0c"):
            lines.append(words)
    return lines


def pdf_lines(path):
    shown = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True,
                           check=True).stdout.decode()
    return report_lines(shown)


def skip(reason):
    print("SKIP: " + reason)
    raise SystemExit(77)
