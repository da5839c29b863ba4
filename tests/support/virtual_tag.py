#!/usr/bin/env python3
"""A private PC/SC service with a virtual reader, and an NFC Forum Type 2 tag for it.

Starts pcscd in the foreground with its own reader configuration: one vpcd reader on a free
local port (or none until "plug"). The tag answers the reader pseudo-APDUs of contactless
storage cards (FF CA get UID, FF B0 read binary, FF D6 update binary) from a memory image.
The link to vpcd is its own small client of vpcd's socket protocol (a two-byte length, then
a control byte or an APDU). It is driven by lines on standard input, each answered by one line on standard output:

  lay <hex>   lay a token with this memory image (pages 0 on) on the reader
  take        take the token away
  plug        attach the reader (after --no-reader): pcscd starts again with it
  lock        the token refuses every write
  cut <n>     the token leaves the reader at the n-th write from now
  mute        the token answers every command with an error
  narrow      from now on the reader reads one page per command and refuses longer reads
  dump        "mem <hex>": the current memory image
  quit

With QV_TAG_TRACE naming a file, each event at the socket goes into it as a line of the
monotonic clock's seconds and the event ("laid", "atr", "power", "apdu <INS> <P2>",
"taken"), for measuring where the time of a tap goes.

The pcscd here must be private: run under tests/support/with-pcscd.sh, which gives the test
its own /run/pcscd.
"""
import argparse
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

VPCD_DRIVER = "/usr/lib/pcsc/drivers/serial/libifdvpcd.so"
# The ATR a PC/SC reader reports for an NTAG21x (contactless storage card, Part 3).
ATR = bytes.fromhex("3b8f8001804f0ca0000003060300030000000068")
OK = b"\x90\x00"
CONTROLS = {0: "off", 1: "power", 2: "reset", 4: "atr"}


class Trace:
    """The events at the socket with their monotonic time, into QV_TAG_TRACE if set."""

    def __init__(self, path):
        self._file = open(path, "a", buffering=1) if path else None
        self._lock = threading.Lock()

    def __call__(self, event):
        if self._file:
            with self._lock:
                self._file.write("%.6f %s\n" % (time.monotonic(), event))


trace = Trace(os.environ.get("QV_TAG_TRACE"))


class Type2Tag:
    def __init__(self, memory):
        self.memory = bytearray(memory)
        self.locked = False
        self.mute = False
        self.narrow = False
        self.cut_after = None
        self.cut = threading.Event()

    def execute(self, msg):
        if self.mute:
            return b"\x6f\x00"
        if len(msg) < 5 or msg[0] != 0xFF:
            return b"\x6e\x00"
        ins, p2, lc = msg[1], msg[3], msg[4]
        if ins == 0xCA:
            return bytes(self.memory[0:3] + self.memory[4:8]) + OK
        if ins == 0xB0:
            start = p2 * 4
            length = lc or 16
            if self.narrow and length != 4:
                return b"\x67\x00"
            if start + length > len(self.memory):
                return b"\x6a\x82"
            return bytes(self.memory[start:start + length]) + OK
        if ins == 0xD6:
            if self.cut_after is not None:
                if self.cut_after == 0:
                    self.cut_after = None
                    self.cut.set()
                    return None
                self.cut_after -= 1
            if self.locked or p2 < 4:
                return b"\x69\x82"
            data = msg[5:5 + lc]
            start = p2 * 4
            if lc != 4 or start + 4 > len(self.memory):
                return b"\x6a\x82"
            self.memory[start:start + 4] = data
            return OK
        return b"\x6d\x00"


class Presence:
    """The token's link to the virtual reader: connected while it lies on the reader."""

    def __init__(self, port):
        self.port = port
        self.sock = None
        self.thread = None

    def lay(self, tag):
        self.take()
        deadline = time.monotonic() + 10
        while True:
            try:
                self.sock = socket.create_connection(("127.0.0.1", self.port))
                # Each answer leaves at once, never held back for the ACK of the one before.
                self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
                trace("laid")
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.05)
        self.thread = threading.Thread(target=self._serve, args=(self.sock, tag), daemon=True)
        self.thread.start()

    def take(self):
        if self.sock is not None:
            try:
                self.sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            self.sock.close()
            self.sock = None
            trace("taken")
        if self.thread is not None:
            self.thread.join(5)
            self.thread = None

    @staticmethod
    def _receive(sock, size):
        data = b""
        while len(data) < size:
            # vpcd writes a message's length and its body separately and leaves Nagle on:
            # its body waits for the ACK of the length, which a receiver delays by 40 ms
            # unless told to answer at once. Linux clears the setting after a while, so it
            # is set before each receive.
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_QUICKACK, 1)
            part = sock.recv(size - len(data))
            if not part:
                raise OSError("closed")
            data += part
        return data

    def _serve(self, sock, tag):
        try:
            while True:
                (size,) = struct.unpack("!H", self._receive(sock, 2))
                msg = self._receive(sock, size) if size else b""
                if size == 1:
                    # Control bytes: 0 off, 1 on, 2 reset, 4 the ATR.
                    trace(CONTROLS.get(msg[0], "control %d" % msg[0]))
                    if msg[0] == 4:
                        sock.sendall(struct.pack("!H", len(ATR)) + ATR)
                    continue
                trace("apdu %02X %02X" % (msg[1], msg[3]) if len(msg) >= 4 else "apdu")
                answer = tag.execute(msg)
                if answer is None:
                    # Pulled away in the middle of a command.
                    sock.shutdown(socket.SHUT_RDWR)
                    sock.close()
                    return
                sock.sendall(struct.pack("!H", len(answer)) + answer)
        except OSError:
            return


def free_port():
    # vpcd takes the configured port and the one after it for its two slots.
    while True:
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
        if port < 65000:
            with socket.socket() as second:
                try:
                    second.bind(("127.0.0.1", port + 1))
                except OSError:
                    continue
            return port


def write_reader(conf_dir, port):
    with open(os.path.join(conf_dir, "vpcd"), "w") as conf:
        conf.write('FRIENDLYNAME "Virtual PCD"\n')
        conf.write("DEVICENAME /dev/null:0x%04X\n" % port)
        conf.write("LIBPATH %s\n" % VPCD_DRIVER)
        conf.write("CHANNELID 0x%04X\n" % port)


def start_daemon(conf_dir, log):
    daemon = subprocess.Popen(["pcscd", "--foreground", "--info", "--config", conf_dir],
                              stdout=log, stderr=subprocess.STDOUT)
    socket_path = "/run/pcscd/pcscd.comm"
    deadline = time.monotonic() + 10
    while not os.path.exists(socket_path):
        if daemon.poll() is not None or time.monotonic() > deadline:
            daemon.kill()
            return None
        time.sleep(0.02)
    return daemon


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--no-reader", action="store_true")
    args = parser.parse_args()
    # A test that ends stops this script with SIGTERM: the service is stopped with it.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    if not os.environ.get("QV_PCSC_PRIVATE"):
        print("error: not in a private PC/SC environment (with-pcscd.sh)", flush=True)
        return 1

    work = tempfile.mkdtemp(prefix="qv-pcsc.")
    conf_dir = os.path.join(work, "reader.conf.d")
    os.mkdir(conf_dir)
    port = free_port()
    if not args.no_reader:
        write_reader(conf_dir, port)
    log = open(os.path.join(work, "pcscd.log"), "w")
    daemon = start_daemon(conf_dir, log)
    if daemon is None:
        print("error: pcscd did not start: see %s" % log.name, flush=True)
        return 1

    presence = Presence(port)
    tag = None
    narrow = False
    print("ready %d" % port, flush=True)
    try:
        for line in sys.stdin:
            words = line.split()
            if not words:
                continue
            command = words[0]
            if command == "lay":
                tag = Type2Tag(bytes.fromhex(words[1]))
                tag.narrow = narrow
                presence.lay(tag)
            elif command == "take":
                presence.take()
            elif command == "plug":
                # pcscd takes serial readers such as vpcd only from its configuration at
                # start, so a reader that comes later comes with a restarted service, as
                # when the socket-activated service starts for a reader plugged in.
                daemon.terminate()
                daemon.wait(10)
                write_reader(conf_dir, port)
                daemon = start_daemon(conf_dir, log)
                if daemon is None:
                    print("error: pcscd did not start again", flush=True)
                    continue
            elif command == "lock" and tag:
                tag.locked = True
            elif command == "cut" and tag:
                tag.cut_after = int(words[1])
            elif command == "mute" and tag:
                tag.mute = True
            elif command == "narrow":
                narrow = True
            elif command == "dump" and tag:
                print("mem " + tag.memory.hex(), flush=True)
                continue
            elif command == "quit":
                break
            else:
                print("error: " + line.strip(), flush=True)
                continue
            print("ok", flush=True)
    finally:
        presence.take()
        daemon.terminate()
        daemon.wait(10)
        log.close()
        if os.environ.get("QV_PCSC_KEEP_LOG") != "1":
            shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
