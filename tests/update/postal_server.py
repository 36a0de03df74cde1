#!/usr/bin/env python3
"""A stand-in for the postal service's download server, for the update tests.

Listens on 127.0.0.1 (a free port; the port is printed on the first line of
standard output) and serves the files of FOLDER under /files/NAME with an
ETag and Last-Modified, answering 304 to a request that names the current
copy. Other paths misbehave on purpose:

  /status/N        answers with status N
  /hang            accepts the request and never answers
  /cut             announces 100000 bytes, sends 1000, closes
  /endless         sends bytes without end (no length)
  /portal          a captive portal's login page, status 200
  /redirect/NAME   redirects (302) to /files/NAME
  /goto/ADDRESS    redirects (302) to ADDRESS, whatever it is (file://, http://)
  /loop            redirects to itself
  /drip            announces 100000 bytes and sends four a second
  /longetag/NAME   serves /files/NAME with a 70 KB ETag (sent back, it makes
                   this server answer 431, as many servers do)

With --tls CERT KEY it speaks HTTPS only.
"""
import email.utils
import hashlib
import http.server
import os
import socketserver
import ssl
import sys
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    folder = "."

    def log_message(self, *args):
        pass

    def do_HEAD(self):
        self.answer(body=False)

    def do_GET(self):
        self.answer(body=True)

    def send_body(self, status, data, body, ctype="application/zip", extra=()):
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(data)))
        for k, v in extra:
            self.send_header(k, v)
        self.end_headers()
        if body:
            self.wfile.write(data)

    def answer(self, body):
        path = self.path
        long_etag = path.startswith("/longetag/")
        if long_etag:
            path = "/files/" + path[len("/longetag/"):]
        if path.startswith("/files/"):
            name = os.path.basename(path[len("/files/"):])
            full = os.path.join(self.folder, name)
            if not os.path.isfile(full):
                return self.send_body(404, b"not found", body, "text/plain")
            data = open(full, "rb").read()
            etag = '"' + hashlib.sha1(data).hexdigest() + ("x" * 70000 if long_etag else "") + '"'
            modified = email.utils.formatdate(os.stat(full).st_mtime, usegmt=True)
            if self.headers.get("If-None-Match") == etag:
                self.send_response(304)
                self.send_header("ETag", etag)
                self.end_headers()
                return
            return self.send_body(200, data, body, extra=(("ETag", etag), ("Last-Modified", modified)))
        if path.startswith("/status/"):
            return self.send_body(int(path[len("/status/"):]), b"error page", body, "text/html")
        if path == "/hang":
            time.sleep(3600)
            return
        if path == "/cut":
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.write(b"PK\x03\x04" + b"x" * 996)
            self.wfile.flush()
            self.close_connection = True
            return
        if path == "/endless":
            self.send_response(200)
            self.send_header("Content-Type", "application/zip")
            self.send_header("Connection", "close")
            self.end_headers()
            chunk = b"PK\x03\x04" + b"\0" * 65532
            try:
                while True:
                    self.wfile.write(chunk)
            except OSError:
                pass
            self.close_connection = True
            return
        if path == "/portal":
            page = b"<!DOCTYPE html><html><body><form>Wi-Fi login</form></body></html>"
            return self.send_body(200, page, body, "text/html")
        if path.startswith("/redirect/"):
            self.send_response(302)
            self.send_header("Location", "/files/" + path[len("/redirect/"):])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if path.startswith("/goto/"):
            self.send_response(302)
            self.send_header("Location", path[len("/goto/"):])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if path == "/drip":
            self.send_response(200)
            self.send_header("Content-Type", "application/zip")
            self.send_header("Content-Length", "100000")
            self.end_headers()
            try:
                self.wfile.write(b"PK\x03\x04")
                for _ in range(100000 - 4):
                    self.wfile.write(b"\0")
                    self.wfile.flush()
                    time.sleep(0.25)
            except OSError:
                pass
            self.close_connection = True
            return
        if path == "/loop":
            self.send_response(302)
            self.send_header("Location", "/loop")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.send_body(404, b"not found", body, "text/plain")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main():
    Handler.folder = sys.argv[1]
    server = Server(("127.0.0.1", 0), Handler)
    if len(sys.argv) >= 5 and sys.argv[2] == "--tls":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[3], sys.argv[4])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
