#!/usr/bin/python3
"""SMTP server for the tests (aiosmtpd, STARTTLS, LOGIN) whose provider refuses every sender
with its hourly limit reply. Prints READY <port>; ends on SIGTERM."""
import argparse
import os
import signal
import ssl
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--port", type=int, required=True)
    ap.add_argument("--cert", required=True)
    ap.add_argument("--key", required=True)
    ap.add_argument("--user", required=True)
    ap.add_argument("--password", required=True)
    a = ap.parse_args()

    class Handler:
        async def handle_MAIL(self, server, session, envelope, address, mail_options):
            return "550 5.4.5 The limit on messages sent per hour for this account was reached"

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login.decode() == a.user and auth_data.password.decode() == a.password)
        return AuthResult(success=ok, handled=False)

    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(a.cert, a.key)
    ctrl = Controller(Handler(), hostname="127.0.0.1", port=a.port, authenticator=authenticator,
                      auth_required=False, auth_require_tls=True, tls_context=ctx, require_starttls=True)
    ctrl.start()
    print("READY %d" % a.port, flush=True)
    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: done.set())
    while not done.wait(0.2):
        if os.getppid() == 1:
            break
    ctrl.stop(no_assert=True)


if __name__ == "__main__":
    main()
