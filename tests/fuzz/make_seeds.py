#!/usr/bin/env python3
"""Rebuilds the seed corpora (corpus/<target>/) from real inputs: the packets the in-repo game server
sends (captured by kro_fuzz_capture), the sample world's tables, an account saved by the headless
client, the descriptions the engine tests load, the override file rows of its test, and HTTP
responses as servers send them. Files are named by the SHA-1 of their bytes (as libFuzzer names
its finds), so a seed is stored once. Inputs found later are added by hand beside them.

  make_seeds.py <build dir>   (a test build: kro_fuzz_capture, kro-headless and the sample world built)
"""
import hashlib
import os
import re
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def put(target, data):
    folder = os.path.join(HERE, 'corpus', target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, hashlib.sha1(data).hexdigest()), 'wb') as f:
        f.write(data)


def raw_strings(path):
    text = open(path, encoding='utf-8').read()
    return [m.group(1).encode() for m in re.finditer(r'R"\((.*?)\)"', text, re.S)]


def table_names():
    text = open(os.path.join(HERE, 'TableFuzz.cpp')).read()
    block = re.search(r'kTables\[\] = \{(.*?)\};', text, re.S).group(1)
    return re.findall(r'"([a-z_]+\.dat)"', block)


def shield_file(words):
    return struct.pack('<III', 1, 0, 1) + struct.pack('<H', len(words)) + words


def main(build):
    with tempfile.TemporaryDirectory() as tmp:
        replies, frames = os.path.join(tmp, 'r'), os.path.join(tmp, 'f')
        os.makedirs(replies)
        os.makedirs(frames)
        env = dict(os.environ, ASAN_OPTIONS='detect_leaks=0')
        subprocess.run([os.path.join(build, 'tests/fuzz/kro_fuzz_capture'),
                        os.path.join(ROOT, 'data/server/world.json'), replies, frames], check=True, env=env)
        for folder, target in ((replies, 'reply'), (frames, 'frame')):
            for name in sorted(os.listdir(folder)):
                put(target, open(os.path.join(folder, name), 'rb').read())
        # Several frames in one stream, cut at other places by the piece seed.
        stream = b''.join(open(os.path.join(frames, n), 'rb').read()[1:] for n in sorted(os.listdir(frames))[:12])
        put('frame', b'\x07' + stream)

        # An account saved by the headless client (registered on its first run), with its key.
        data, keys, server = (os.path.join(tmp, d) for d in ('data', 'keys', 'server'))
        os.makedirs(os.path.join(tmp, 'tmp'))
        subprocess.run([os.path.join(build, 'platform/host/kro-headless'), '--data-dir', data, '--key-dir', keys,
                        '--server-dir', server], check=True, env=dict(env, TMPDIR=os.path.join(tmp, 'tmp')),
                       stdout=subprocess.DEVNULL)
        key = b''
        for dirpath, _, files in os.walk(keys):
            for n in files:
                key = open(os.path.join(dirpath, n), 'rb').read()
        for n, kind in (('login.dat', 0), ('loginServerId.dat', 1), ('settingdata.dat', 2)):
            path = os.path.join(data, n)
            if os.path.exists(path):
                body = open(path, 'rb').read()
                put('save', bytes([kind]) + (bytes([len(key)]) + key if kind == 0 else b'') + body)
        for n in os.listdir(data):
            kind = 3 if n.endswith('_battleCharactes.dat') else 4 if n.endswith('_gameplayerdata.dat') else None
            if kind is not None:
                put('save', bytes([kind]) + open(os.path.join(data, n), 'rb').read())

    # The sample world's tables, each as its kind.
    dat = os.path.join(build, 'data/sample/dat')
    for i, name in enumerate(table_names()):
        path = os.path.join(dat, name)
        if os.path.exists(path):
            put('table', bytes([i]) + open(path, 'rb').read())

    # Faults found earlier: word lists that stalled the old backtracking matcher for minutes (a
    # repeat stacked on a repeat) or overflowed its compiler (a repeat count that does not fit).
    shield = table_names().index('shield.dat')
    for words in (b'a***b', b'a+*b', b'a**b', b'a{99999999999999999999}', b'bad|(a+)+z|a***b|word|(a|aa)*b'):
        put('table', bytes([shield]) + shield_file(words))

    # Descriptions from the engine tests and the override file rows of its test.
    engine = os.path.join(ROOT, 'tests/platform/engine')
    for n in sorted(os.listdir(engine)):
        if n.endswith('_test.cpp'):
            for s in raw_strings(os.path.join(engine, n)):
                put('layout', (b'\x01' if b'"armatures"' in s else b'\x00') + s)
    for n in sorted(os.listdir(os.path.join(engine, 'layouts'))):
        put('layout', b'\x00' + open(os.path.join(engine, 'layouts', n), 'rb').read())
    for s in raw_strings(os.path.join(ROOT, 'tests/Classes/app/net/DebugUrl_test.cpp')):
        put('layout', b'\x02' + s)
    put('layout', b'\x02' + b'{"url":"127.0.0.1:7611","channel":"XY","frameTable":"0123456789abcdef0123456789ABCDEF"}')

    # Responses as HTTP servers send them: fixed, chunked, redirects, no body, closed by the peer.
    for r in (
        b'HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Type: application/octet-stream\r\n'
        b'Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\n\r\nhello',
        b'HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nDate: Sunday, 06-Nov-94 08:49:37 GMT\r\n\r\n'
        b'5;ext=1\r\nhello\r\n6\r\n world\r\n0\r\nX-Trailer: yes\r\n\r\n',
        b'HTTP/1.1 302 Found\r\nLocation: /dl/other.zip\r\nContent-Length: 0\r\n\r\n',
        b'HTTP/1.1 301 Moved Permanently\r\nLocation: http://127.0.0.1:8081/x?y=1\r\n\r\n',
        b'HTTP/1.1 307 Temporary Redirect\r\nlocation: ../up/file\r\nContent-Length: 3\r\n\r\nabc',
        b'HTTP/1.1 304 Not Modified\r\nDate: Sun Nov  6 08:49:37 1994\r\n\r\n',
        b'HTTP/1.0 200 OK\r\nServer: SimpleHTTP/0.6 Python/3.11.2\r\nContent-type: text/plain\r\n\r\nclosed by the peer',
        b'HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 9\r\n\r\nnot found',
    ):
        # The first byte also picks the request: GET, GET not following redirects, a streamed body,
        # HEAD (and the URL the redirects resolve against).
        for first in (b'\x00', b'\x05', b'\x06', b'\x0b'):
            put('http', first + r)

    cot_seeds()
    tilemap_seeds()


# Composed-object template descriptors of every form, with every property of the text and the
# shapes that must fail (unbalanced lists, numbers beyond their fields, ranges beyond the bound).
COT_SEEDS = (
    b'hero.png;FRAME:4;FRAME_SEQ:[0(100)>3]',
    b'hero.png;FRAME:4;FRAME_SEQ:[0,1,2,3]',
    b'fx.png;FRAME:2;FRAME_ROW:2;FS_hit:[3(50)];LOOP:0',
    b'a.png;SIZE:-1,5',
    b'a.png;REF:10,20;REFP:0.5,1;SCALE:2,-0.5;NQ;',
    b'a.png;V4_box:[10% 0 50% 100%, 1 2 3 4];V4_p:[%10 0 %50 %100]',
    b'a.png;V_speed:[1.5, -2.25];V_e:[]',
    b'a.png;FRAME_SEQ:[0(50),1,2(200)>4,9];FRAME_SEQ:[7];FS_a:[-2>0]',
    b'a.png;FRAME 4',
    b'a.png;FRAME_SEQ:[]',
    b'a.png;FRAME_SEQ:[0,1',
    b'a.png;FRAME_SEQ:[[[[0]]]]',
    b'a.png;FRAME_SEQ:[0>2147483647]',
    b'a.png;FRAME:99999999999999999999;LOOP:-2147483649',
    b'a.png;FRAME_SEQ:[0(-5)]',
    b'walk.png#6,80',
    b'walk.png# +6 , 80',
    b'walk.png#-3',
    b'walk.png#--3',
    b'walk.png#6,-80',
    b'walk.png#99999999999999999999',
    b'icon.png',
    b'a.png\x00#6',
)


def cot_seeds():
    for descriptor in COT_SEEDS:
        put('cot', descriptor)


def tilemap_seeds():
    """Tile maps as TileMapFuzz.cpp reads them: a grid that fits its cells, one a cell short, sizes
    whose product passes 32 bits, an empty grid with a huge side; animations that loop, stop on a
    zero or negative duration, name missing tiles, and steps that are huge, negative or not numbers."""
    def seed(flags, columns, rows, cell, animations, step, cells):
        out = struct.pack('>BHHBB', flags, columns, rows, cell[0], cell[1]) + struct.pack('>B', len(animations))
        for frames in animations:
            out += struct.pack('>B', len(frames))
            for code, duration in frames:
                out += struct.pack('>If', code, duration)
        return out + struct.pack('>d', step) + b''.join(struct.pack('>I', c) for c in cells)

    animated = 1 << 19
    walk = [(1, 0.5), (2 | 3 << 15, 0.25), (30000, 0.1)]
    mixed = [0, 1 | 1 << 16, 16, 17, 18, 99, animated, animated | 1, animated | 7, 0xFFFFFFFF, 5 | 7 << 16, 2]
    for s in (
        seed(3, 4, 3, (8, 8), [walk, [(4, 0.0), (5, 1.0)]], 0.3, mixed),
        seed(2, 4, 3, (8, 8), [walk, [(4, -1.0), (5, 1.0)]], 1e9, mixed),
        seed(6, 4, 3, (16, 4), [walk], float('nan'), mixed),
        seed(3, 4, 3, (8, 8), [walk], -2.0, mixed[:11]),
        seed(0, 65535, 65535, (1, 1), [], 0.0, mixed),
        seed(0, 65535, 0, (1, 1), [], 0.0, []),
        seed(3, 70, 1, (255, 255), [walk, []], float('inf'), [animated | (i % 3) for i in range(70)]),
        seed(3, 33, 33, (2, 3), [walk] * 3, 0.05, [i % 24 | (i % 8) << 16 for i in range(33 * 33)]),
    ):
        put('tilemap', s)


if __name__ == '__main__':
    main(sys.argv[1])
