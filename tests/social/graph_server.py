#!/usr/bin/env python3
"""A small graph API server for the tests, after the public contract: device
log-in (POST /device/login, POST /device/login_status answering "pending"
until the code has been polled `PENDING` times), GET /me?fields=first_name and
GET /me/picture?redirect=false&... with an access token. The app token must be
"<app id>|<client token>" = "app1|client1". POST /__control/expire makes the
next status poll answer an expired code; GET /__control/log lists the paths."""
import json, sys, threading, urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

PENDING = 2
state = {"polls": 0, "expire": False, "log": []}
lock = threading.Lock()
TOKEN = "user-token-1"


class Handler(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, status, body):
        data = json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def error(self, status, message, code=190, subcode=None):
        e = {"message": message, "type": "OAuthException", "code": code}
        if subcode is not None:
            e["error_subcode"] = subcode
        self.answer(status, {"error": e})

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        form = urllib.parse.parse_qs(self.rfile.read(length).decode())
        path = urllib.parse.urlparse(self.path).path
        with lock:
            state["log"].append(path)
        if path == "/__control/expire":
            with lock:
                state["expire"] = True
            return self.answer(200, {})
        if form.get("access_token", [""])[0] != "app1|client1":
            return self.error(400, "Invalid OAuth access token.")
        if path == "/device/login":
            with lock:
                state["polls"] = 0
            return self.answer(200, {"code": "DEVCODE", "user_code": "ABCD-1234", "verification_uri": "https://www.facebook.com/device",
                                     "expires_in": 420, "interval": 1})
        if path == "/device/login_status":
            if form.get("code", [""])[0] != "DEVCODE":
                return self.error(400, "Invalid code", 100)
            with lock:
                state["polls"] += 1
                polls, expire = state["polls"], state["expire"]
            if expire:
                return self.error(400, "This request requires the user to take a pending action", 31, 1349152)
            if polls <= PENDING:
                return self.error(400, "authorization pending", 31, 1349174)
            return self.answer(200, {"access_token": TOKEN, "expires_in": 5183944})
        self.error(404, "Unknown path", 803)

    def do_GET(self):
        url = urllib.parse.urlparse(self.path)
        q = urllib.parse.parse_qs(url.query)
        with lock:
            state["log"].append(url.path)
        if url.path == "/__control/log":
            with lock:
                return self.answer(200, {"log": state["log"]})
        if q.get("access_token", [""])[0] != TOKEN:
            return self.error(400, "Error validating access token: Session has expired.")
        if url.path == "/me" and q.get("fields") == ["first_name"]:
            return self.answer(200, {"first_name": "Dolores", "id": "777"})
        if url.path == "/me/picture" and q.get("redirect") == ["false"]:
            return self.answer(200, {"data": {"height": 128, "width": 128, "is_silhouette": False,
                                              "url": "https://example.invalid/pic.png"}})
        self.error(404, "Unknown path", 803)


ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Handler).serve_forever()
