#!/usr/bin/env python3
"""A Colorado timing console for the tests: speaks the console's side of
the serial protocol on one end of a line and answers the program's
requests from a scenario.

    colosim.py (--line PATH | --connect HOST:PORT) --scenario FILE --log FILE
               [--fault KIND[:COUNT][@all]]... [--ready FILE]

--line opens a serial device or pseudo-terminal (raw mode); --connect
speaks over a TCP connection instead. Every frame received is appended to
the log as one line of upper-case hex bytes ("BAD " in front when its
checksum is wrong). "ready" is printed (and the --ready file made) once
the line is open.

The scenario (JSON):
    {"version": "3.0",
     "meetings": [{"date": [2026, 5, 14, 9, 30, 0],
                   "races": [{"race": 1, "event": 12, "heat": 3, "lengths": 2,
                              "backups": 1,
                              "lanes": [[1, [31000, 62340], [62400]], ...]}]}],
     "current": [meeting index, race index],
     "tables": {"0": ["maennlich", ...], "2": [...]},
     "nak": ["It", "Iu", ...]}
Lane values are thousandths of a second; a lane's touch list holds the
split touches with the finish last.

Faults apply to race requests (prefixed "S...") unless "@all" is given,
COUNT times (default: always):
    silence   no answer
    short     the first half of the frame only
    checksum  the frame with a wrong checksum
    other     a frame of another race (the heat number + 1)
    noise     40 bytes of line noise (0xFF) instead of the frame
    garbage   noise without end, every few milliseconds
    split     the frame in five pieces, 30 ms apart
    slow      the frame 700 ms late (after the client stopped waiting);
              "slow=MS" MS milliseconds late (e.g. "slow=2700:1@all")
"""
import json
import os
import select
import socket
import sys
import time
import tty


def frame(payload):
    length = len(payload) + 4
    checksum = (0xFFFF - length - sum(payload)) & 0xFFFF
    return bytes([length & 0xFF, length >> 8]) + bytes(payload) + bytes(
        [checksum & 0xFF, checksum >> 8])


def weekday(y, m, d):
    import datetime
    return (datetime.date(y, m, d).isoweekday() % 7) + 1


class Console:
    def __init__(self, scenario):
        self.version = scenario.get("version", "3.0")
        self.meetings = scenario.get("meetings", [])
        cur = scenario.get("current")
        if cur is None:
            mi = len(self.meetings) - 1
            ri = len(self.meetings[mi]["races"]) - 1 if mi >= 0 else -1
            cur = [mi, ri]
        self.mi, self.ri = cur
        self.tables = {int(k): list(v) for k, v in scenario.get("tables", {}).items()}
        self.nak = set(scenario.get("nak", []))
        self.names = {}

    def races(self):
        if 0 <= self.mi < len(self.meetings):
            return self.meetings[self.mi].get("races", [])
        return []

    def header(self, date, event, heat, race, backups, splits, lengths, lanes, values):
        y, mo, d, h, mi, s = date
        p = bytearray(47)
        p[0] = event & 0xFF
        p[1] = heat
        p[2] = 1 if backups else 0
        p[3] = 1 if splits else 0
        p[4] = race & 0xFF
        p[5] = race >> 8
        p[6], p[7], p[8] = s, mi, h
        p[9] = weekday(y, mo, d)
        p[10], p[11], p[12] = mo, d, y % 100
        p[13] = lengths
        p[14] = lanes
        p[15] = values
        return p

    def meeting_payload(self):
        m = self.meetings[self.mi]
        return self.header(m["date"], 0, 0, 0, 0, 0, 0, 0, 0)

    def race_payload(self, r, heat_shift=0):
        m = self.meetings[self.mi]
        lanes = r["lanes"]
        nvalues = max((len(l[1]) + len(l[2]) for l in lanes), default=0)
        backups = r.get("backups", 0)
        lengths = r.get("lengths", 1)
        splits = 1 if any(len(l[1]) > 1 for l in lanes) else 0
        p = self.header(r.get("date", m["date"]), r["event"], r["heat"] + heat_shift,
                        r["race"], backups, splits, lengths, len(lanes), nvalues)
        for lane in lanes:
            p.append(lane[0])
            values = list(lane[1]) + list(lane[2])
            values += [0] * (nvalues - len(values))
            for v in values:
                p += int(v & 0xFFFFFFFF).to_bytes(4, "little")
        return p

    def answer(self, payload):
        """The reply payload of a request, or None for an empty reply."""
        p = bytes(payload)
        if p == b"W":
            return self.version.encode("latin-1")
        if p == b"M+":
            if self.mi + 1 < len(self.meetings):
                self.mi += 1
                self.ri = len(self.races()) - 1
                return self.meeting_payload()
            return None
        if p == b"M-":
            if not self.meetings:
                return None
            self.mi = (self.mi - 1) % len(self.meetings)
            self.ri = len(self.races()) - 1
            return self.meeting_payload()
        if p == b"T":
            # The meeting the console stands on, in the race layout.
            if not self.meetings:
                return None
            return self.meeting_payload()
        if p[:1] == b"S":
            i = 0
            while i < len(p) and p[i:i + 1] in (b"S", b"B", b"J", b"I", b"X"):
                i += 1
            cmd, rest = p[i:i + 1], p[i + 1:]
            races = self.races()
            if cmd == b"C":
                target = self.ri
            elif cmd == b"N":
                target = self.ri + 1
            elif cmd == b"L":
                target = self.ri - 1
            elif cmd == b"R" and len(rest) == 2:
                n = rest[0] | rest[1] << 8
                target = next((k for k, r in enumerate(races) if r["race"] == n), -1)
            elif cmd == b"E" and len(rest) in (2, 4):
                heat = rest[0]
                event = rest[1] if len(rest) == 2 else rest[2] | rest[3] << 8
                target = next((k for k, r in enumerate(races)
                               if r["event"] == event and r["heat"] == heat), -1)
            else:
                return None
            if not 0 <= target < len(races):
                return None
            self.ri = target
            return self.race_payload(races[target])
        name = p[:2].decode("latin-1")
        if name in self.nak:
            return None
        if name == "Rr":
            return bytes([max(self.mi, 0), 0, 0, 0])
        if name == "Rt" and len(p) >= 4:
            table, index = p[2], p[3]
            names = self.tables.get(table, [])
            text = names[index] if index < len(names) else ""
            return bytes([table, index]) + text.encode("latin-1")[:16].ljust(16, b"\0")
        if name == "It" and len(p) >= 20:
            table, index = p[2], p[3]
            names = self.tables.setdefault(table, [])
            names += [""] * (index + 1 - len(names))
            names[index] = p[4:20].split(b"\0")[0].decode("latin-1")
            return bytes([6, 0])
        if name == "Rs" and len(p) >= 3:
            text = self.names.get(p[2], "Meeting %d" % p[2])
            return bytes([p[2]]) + text.encode("latin-1")[:21].ljust(21, b"\0")
        if name == "Is" and len(p) >= 24:
            self.names[p[2] + 1] = p[3:23].split(b"\0")[0].decode("latin-1")
            return bytes([6, 0])
        if name in ("Ir", "Iu", "Iw", "Iv", "Ix"):
            return bytes([6, 0])
        return None


class Fault:
    def __init__(self, text):
        kind, _, where = text.partition("@")
        kind, _, count = kind.partition(":")
        kind, _, delay = kind.partition("=")
        self.kind = kind
        self.delay = int(delay) / 1000.0 if delay else 0.7
        self.count = int(count) if count else -1
        self.everywhere = where == "all"

    def applies(self, payload):
        if self.count == 0:
            return False
        if not self.everywhere and bytes(payload[:1]) != b"S":
            return False
        if self.count > 0:
            self.count -= 1
        return True


def main(argv):
    args = {"fault": []}
    i = 0
    while i < len(argv):
        key = argv[i].lstrip("-")
        if key == "fault":
            args["fault"].append(Fault(argv[i + 1]))
        else:
            args[key] = argv[i + 1]
        i += 2
    with open(args["scenario"], encoding="utf-8") as f:
        console = Console(json.load(f))
    log = open(args["log"], "a", encoding="ascii")

    if "line" in args:
        fd = os.open(args["line"], os.O_RDWR | os.O_NOCTTY)
        tty.setraw(fd)
        read = lambda: os.read(fd, 4096)
        write = lambda data: os.write(fd, data)
    else:
        host, _, port = args["connect"].rpartition(":")
        sock = socket.create_connection((host, int(port)))
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        fd = sock.fileno()
        read = lambda: sock.recv(4096)
        write = lambda data: sock.sendall(data)
    print("ready", flush=True)
    if "ready" in args:
        open(args["ready"], "w").close()

    pending = bytearray()
    streaming = False
    while True:
        ready, _, _ = select.select([fd], [], [], 0.005 if streaming else None)
        if streaming and not ready:
            write(b"\xFF" * 16)
            continue
        try:
            data = read()
        except OSError:
            return 0
        if not data:
            return 0
        pending += data
        while len(pending) >= 2:
            length = pending[0] | pending[1] << 8
            if length < 4 or length > 8192:
                pending.clear()
                break
            if len(pending) < length:
                break
            raw = bytes(pending[:length])
            del pending[:length]
            payload = raw[2:-2]
            good = frame(payload) == raw
            log.write(("" if good else "BAD ") + " ".join("%02X" % b for b in raw) + "\n")
            log.flush()
            answer = console.answer(payload)
            reply = frame(answer if answer is not None else b"\0\0")
            fault = next((f for f in args["fault"] if f.applies(payload)), None)
            kind = fault.kind if fault else ""
            if kind == "silence":
                continue
            if kind == "short":
                reply = reply[:len(reply) // 2]
            elif kind == "checksum":
                reply = reply[:-1] + bytes([reply[-1] ^ 0x5A])
            elif kind == "other" and answer is not None and len(answer) >= 47:
                other = bytearray(answer)
                other[1] = (other[1] + 1) & 0xFF
                reply = frame(other)
            elif kind == "noise":
                reply = b"\xFF" * 40
            elif kind == "garbage":
                streaming = True
                continue
            if kind == "slow":
                time.sleep(fault.delay)
            if kind == "split":
                step = max(1, len(reply) // 5)
                for k in range(0, len(reply), step):
                    write(reply[k:k + step])
                    time.sleep(0.03)
            else:
                write(reply)


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except KeyboardInterrupt:
        sys.exit(0)
