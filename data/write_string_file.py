"""Writes a text file as one string of the game's files: a little-endian 16-bit length, then the
bytes (the opening story's script "dat/open_show.dat")."""
import struct
import sys

text = open(sys.argv[1], "rb").read()
if len(text) > 0xFFFF:
    sys.exit("%s: %d bytes, more than one string holds" % (sys.argv[1], len(text)))
with open(sys.argv[2], "wb") as out:
    out.write(struct.pack("<H", len(text)) + text)
