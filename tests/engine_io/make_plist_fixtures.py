#!/usr/bin/env python3
"""Writes the property-list fixtures of the plist reader's tests with Python's own plistlib,
so the reader is checked against files it did not write itself.

usage: make_plist_fixtures.py OUTPUT_DIR
"""
import datetime
import os
import plistlib
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def write(name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


good = {
    "name": "Zoë",
    "名前": "カード 🃏 and ♠♦",
    "escapes": "a & b < c > d \"quoted\" 'single'",
    "multiline": "first line\nsecond\tline\n",
    "empty": "",
    "big": 2**40 + 7,
    "most": 2**63 - 1,
    "least": -(2**63),
    "small": -12,
    "zero": 0,
    "pi": 3.25,
    "tiny": -0.5e-300,
    "huge": 1.5e300,
    "yes": True,
    "no": False,
    "when": datetime.datetime(2026, 3, 14, 15, 9, 26),
    "blob": b"\x00\x01\x02 card back \xff" * 8,
    "nested": {
        "cards": [1, "two", 3.5, False, {"deep": ["x", []]}],
        "none": {},
        "list": [],
    },
}
ok = plistlib.dumps(good, fmt=plistlib.FMT_XML)
write("good.plist", ok)
write("root_array.plist", plistlib.dumps(["a", 1], fmt=plistlib.FMT_XML))
write("binary.plist", plistlib.dumps({"a": 1}, fmt=plistlib.FMT_BINARY))

text = ok.decode("utf-8")
write("truncated.plist", ok[: len(ok) // 2])
# The closing tag of the first string is changed: <string>…</integer>.
first = text.index("</string>")
write("mismatched.plist", (text[:first] + "</integer>" + text[first + 9 :]).encode("utf-8"))
write("bad_integer.plist", text.replace("<integer>-12</integer>", "<integer>-12x</integer>").encode())
write("too_big_integer.plist",
      plistlib.dumps({"n": 2**64 - 1}, fmt=plistlib.FMT_XML))
