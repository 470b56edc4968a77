#!/usr/bin/env python3
"""HTTP server on 127.0.0.1 for the download tests, serving one folder in several ways.

  /files/NAME      the file with its Content-Length
  /nolength/NAME   the file without Content-Length, the connection closed at its end
  /stall/NAME      the header and half the body, then silence
  /missing/NAME    a 404 whose body is the file (an error page of the file's exact length)

Prints "PORT <n>" once it listens; GET lines go to stdout as "GET <path>".
"""
import http.server
import os
import sys
import threading
import time

folder = sys.argv[1]
log_lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_HEAD(self):
        try:
            size = os.path.getsize(os.path.join(folder, os.path.basename(self.path)))
        except OSError:
            return self.send_error(404)
        self.send_response(200)
        self.send_header("Content-Length", str(size))
        self.end_headers()

    def do_GET(self):
        with log_lock:
            print("GET " + self.path, flush=True)
        parts = self.path.split("/", 2)
        if len(parts) != 3:
            return self.send_error(400)
        mode, name = parts[1], parts[2]
        path = os.path.join(folder, os.path.basename(name))
        try:
            with open(path, "rb") as f:
                body = f.read()
        except OSError:
            return self.send_error(404)
        if mode == "files":
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        elif mode == "nolength":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(body)
            self.wfile.flush()
            self.close_connection = True
        elif mode == "stall":
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            time.sleep(60)
        elif mode == "missing":
            self.send_response(404)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        else:
            self.send_error(400)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print("PORT %d" % server.server_address[1], flush=True)
server.serve_forever()
