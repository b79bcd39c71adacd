#!/usr/bin/python3
"""SMTP server for the tests, on 127.0.0.1 only.

Writes every message it takes into the output folder as N.json: envelope, the login
used, and the message as the receiver's mail reader would see it (headers decoded, body
text, attachments in base64). Prints READY <port> once listening; ends on SIGTERM.
"""
import argparse
import asyncio
import base64
import email
import email.policy
import json
import os
import signal
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--port", type=int, required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--cert", default="")
    ap.add_argument("--key", default="")
    ap.add_argument("--mode", choices=["starttls", "implicit", "plain"], default="starttls")
    ap.add_argument("--mechs", default="LOGIN PLAIN")
    ap.add_argument("--user", default="")
    ap.add_argument("--password", default="")
    ap.add_argument("--refuse", action="append", default=[])
    a = ap.parse_args()

    lock = threading.Lock()
    counter = [0]

    class Handler:
        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            if address.lower() in [r.lower() for r in a.refuse]:
                return "550 Sorry, no mailbox here by that name. (#5.1.1)"
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            msg = email.message_from_bytes(envelope.original_content or envelope.content,
                                           policy=email.policy.default)
            body = msg.get_body(preferencelist=("plain", "html"))
            atts = []
            for part in msg.iter_attachments():
                atts.append({"filename": part.get_filename() or "",
                             "type": part.get_content_type(),
                             "data": base64.b64encode(part.get_payload(decode=True) or b"").decode()})
            rec = {
                "mail_from": envelope.mail_from,
                "rcpt_to": list(envelope.rcpt_tos),
                "auth": getattr(session, "qv_mech", ""),
                "auth_user": getattr(session, "qv_user", ""),
                "tls": server.transport.get_extra_info("sslcontext") is not None,
                "from": str(msg["From"] or ""),
                "from_name": msg["From"].addresses[0].display_name if msg["From"] else "",
                "from_addr": msg["From"].addresses[0].addr_spec if msg["From"] else "",
                "to": str(msg["To"] or ""),
                "subject": str(msg["Subject"] or ""),
                "dnt": str(msg["Disposition-Notification-To"] or ""),
                "body": body.get_content() if body is not None else "",
                "body_type": body.get_content_type() if body is not None else "",
                "attachments": atts,
            }
            with lock:
                counter[0] += 1
                n = counter[0]
            tmp = os.path.join(a.out, "%06d.tmp" % n)
            with open(tmp, "w", encoding="utf-8") as f:
                json.dump(rec, f, ensure_ascii=False)
            os.rename(tmp, os.path.join(a.out, "%06d.json" % n))
            return "250 Message accepted for delivery"

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login.decode() == a.user and auth_data.password.decode() == a.password)
        if ok:
            session.qv_mech = mechanism
            session.qv_user = auth_data.login.decode()
        return AuthResult(success=ok, handled=False)

    ctx = None
    if a.mode != "plain":
        ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        ctx.load_cert_chain(a.cert, a.key)

    excluded = [m for m in ("LOGIN", "PLAIN") if m not in a.mechs.split()]
    kwargs = dict(authenticator=authenticator, auth_required=False,
                  # with TLS from the first byte the login is inside TLS already
                  auth_require_tls=(a.mode == "starttls"), auth_exclude_mechanism=excluded,
                  decode_data=False)
    if a.mode == "starttls":
        kwargs["tls_context"] = ctx
        kwargs["require_starttls"] = True
        ctrl = Controller(Handler(), hostname="127.0.0.1", port=a.port, **kwargs)
    elif a.mode == "implicit":
        ctrl = Controller(Handler(), hostname="127.0.0.1", port=a.port, ssl_context=ctx, **kwargs)
    else:
        ctrl = Controller(Handler(), hostname="127.0.0.1", port=a.port, **kwargs)

    ctrl.start()
    print("READY %d" % a.port, flush=True)
    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: done.set())
    signal.signal(signal.SIGINT, lambda *_: done.set())
    try:
        while not done.wait(0.2):
            if os.getppid() == 1:   # the test that started us is gone
                break
    finally:
        ctrl.stop(no_assert=True)


if __name__ == "__main__":
    main()
