"""Reads a few generated sample-world tables with Python's struct and compares them with their JSON sources."""
import json
import os
import struct
import sys

src, out = sys.argv[1], sys.argv[2]


def load(name):
    with open(os.path.join(src, name + ".json"), encoding="utf-8") as f:
        return json.load(f)["rows"]


class Reader:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.b = f.read()
        self.p = 0

    def take(self, fmt):
        v = struct.unpack_from("<" + fmt, self.b, self.p)
        self.p += struct.calcsize("<" + fmt)
        return v if len(v) > 1 else v[0]

    def text(self):
        n = self.take("H")
        s = self.b[self.p:self.p + n]
        self.p += n
        return s.decode("utf-8")


def check(table, row_fmt):
    rows = load(table)
    r = Reader(os.path.join(out, "dat", table + ".dat"))
    _, state, count = r.take("III")
    assert state == 0 and count == len(rows), (table, state, count)
    for row in rows:
        for key, kind in row_fmt:
            got = r.text() if kind == "s" else r.take(kind)
            assert got == row.get(key, "" if kind == "s" else 0), (table, key, got, row.get(key))
    assert r.p == len(r.b), (table, "trailing bytes")


check("item", [("id", "I"), ("name", "s"), ("sellPrice", "I"), ("desc", "s"), ("u16Value", "H"), ("u32Value", "I"),
               ("quality", "I"), ("subType", "I"), ("expValue", "I"), ("icon", "s")])
check("plevel", [("level", "I"), ("exp", "Q"), ("heroLevelCap", "I"), ("energyGain", "I"), ("energyMax", "I")])
check("function_open", [("viewId", "I"), ("openLevel", "I"), ("openVipLevel", "I"), ("lockedMsg", "s"), ("text2", "s")])
with open(os.path.join(out, "version.dat"), "rb") as f:
    assert f.read() == struct.pack("<I", 18)
print("sample world tables match their sources")
