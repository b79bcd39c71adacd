#!/usr/bin/python3
"""HTTPS server for the tests, on 127.0.0.1 only: the files of --dir, with the test's own
certificate. Appends the path of every request to --log. A file named by --cut is announced
whole and broken off halfway (the connection closed). Prints READY <port>; ends on SIGTERM
or when the test that started it is gone."""
import argparse
import http.server
import os
import signal
import ssl
import threading


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--port", type=int, required=True)
    ap.add_argument("--dir", required=True)
    ap.add_argument("--cert", required=True)
    ap.add_argument("--key", required=True)
    ap.add_argument("--log", required=True)
    ap.add_argument("--cut", action="append", default=[])
    a = ap.parse_args()
    lock = threading.Lock()

    class Handler(http.server.SimpleHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=a.dir, **kwargs)

        def log_message(self, *args):
            pass

        def do_GET(self):
            with lock:
                with open(a.log, "a", encoding="utf-8") as f:
                    f.write(self.path + "\n")
            name = os.path.basename(self.path)
            if name in a.cut:
                path = os.path.join(a.dir, name)
                data = open(path, "rb").read()
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data[: len(data) // 2])
                self.wfile.flush()
                self.close_connection = True
                self.connection.shutdown(2)
                return
            super().do_GET()

    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(a.cert, a.key)
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", a.port), Handler)
    httpd.socket = ctx.wrap_socket(httpd.socket, server_side=True)
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    print("READY %d" % a.port, flush=True)
    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: done.set())
    signal.signal(signal.SIGINT, lambda *_: done.set())
    while not done.wait(0.2):
        if os.getppid() == 1:
            break
    httpd.shutdown()


if __name__ == "__main__":
    main()
