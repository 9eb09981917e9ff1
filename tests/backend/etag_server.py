#!/usr/bin/env python3
"""A small realtime-database REST server for the tests: GET, PUT, PATCH, DELETE
on a JSON tree, print=silent, and conditional writes (X-Firebase-ETag,
if-match, 412 with the current value and ETag). It can also misbehave on
request: PUT /__control/mode with one of
  normal | status:<code> | hang | drop | conflict
("conflict" answers every conditional write with 412 and a new ETag).
GET /__control/log lists the requests seen (method, path, whether auth= came).
POST /mp/collect takes analytics batches; GET /__control/posts lists them."""
import hashlib, json, sys, threading, time, urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

tree = {}
lock = threading.Lock()
mode = "normal"
log = []
posts = []
conflicts = 0


def keys(path):
    return [urllib.parse.unquote(k) for k in path.strip("/").split("/") if k]


def get(node, ks):
    for k in ks:
        if isinstance(node, dict) and k in node:
            node = node[k]
        elif isinstance(node, list) and k.isdigit() and int(k) < len(node):
            node = node[int(k)]
        else:
            return None
    return node


def clean(v):
    if isinstance(v, dict):
        out = {k: clean(x) for k, x in v.items()}
        out = {k: x for k, x in out.items() if x is not None}
        return out or None
    return v


def put(root, ks, value):
    value = clean(value)
    if not ks:
        return value if value is not None else {}
    node = root
    chain = []
    for k in ks[:-1]:
        if not isinstance(node.get(k), dict):
            if value is None:
                return root
            node[k] = {}
        chain.append((node, k))
        node = node[k]
    if value is None:
        node.pop(ks[-1], None)
    else:
        node[ks[-1]] = value
    for parent, k in reversed(chain):
        if parent[k] == {}:
            del parent[k]
    return root


def etag(value):
    if value is None:
        return "null_etag"
    return hashlib.sha1(json.dumps(value, sort_keys=True, separators=(",", ":")).encode()).hexdigest()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, code, value=None, headers=None, raw=None):
        body = raw if raw is not None else (b"" if code == 204 else json.dumps(value).encode())
        self.send_response(code)
        for k, v in (headers or {}).items():
            self.send_header(k, v)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def handle_any(self, method):
        global tree, mode, conflicts
        url = urllib.parse.urlsplit(self.path)
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        if url.path.startswith("/__control/") and url.path != "/__control/posts":
            if url.path == "/__control/mode" and method == "PUT":
                mode = body.decode()
                return self.answer(200, mode)
            if url.path == "/__control/log":
                with lock:
                    return self.answer(200, log)
            return self.answer(404, {"error": "no such control"})
        if url.path == "/__control/posts":
            with lock:
                return self.answer(200, posts)
        query = urllib.parse.parse_qs(url.query)
        if method == "POST" and url.path == "/mp/collect" and mode == "normal":
            with lock:
                posts.append({"query": {k: v[0] for k, v in query.items()}, "body": json.loads(body)})
            return self.answer(204)
        with lock:
            log.append({"method": method, "path": urllib.parse.unquote(url.path), "auth": "auth" in query,
                        "token": query.get("auth", [""])[0]})
        current_mode = mode
        if current_mode.startswith("denied:") and method != "GET" and \
                urllib.parse.unquote(url.path).startswith("/" + current_mode[7:]):
            return self.answer(401, {"error": "Permission denied"})
        if current_mode.startswith("status:"):
            return self.answer(int(current_mode[7:]), {"error": "scripted failure"})
        if current_mode == "hang":
            while mode == "hang":
                time.sleep(0.05)
            self.close_connection = True
            return
        if current_mode == "drop":
            self.close_connection = True
            self.connection.shutdown(2)
            return
        if not url.path.endswith(".json"):
            return self.answer(400, {"error": "path must end in .json"})
        ks = keys(url.path[: -len(".json")])
        silent = query.get("print") == ["silent"]
        want_etag = (self.headers.get("X-Firebase-ETag") or "").lower() == "true"
        if_match = self.headers.get("if-match")
        with lock:
            current = get(tree, ks)
            if method == "GET":
                if if_match is not None:
                    return self.answer(400, {"error": "if-match is not allowed on GET"})
                return self.answer(200, current, {"ETag": etag(current)} if want_etag else None)
            if if_match is not None:
                if method == "PATCH":
                    return self.answer(400, {"error": "conditional PATCH is not supported"})
                if current_mode == "conflict":
                    conflicts += 1
                    return self.answer(412, current, {"ETag": "conflict-%d" % conflicts})
                if if_match != etag(current):
                    return self.answer(412, current, {"ETag": etag(current)})
            try:
                value = json.loads(body) if body else None
            except ValueError:
                return self.answer(400, {"error": "Invalid data; couldn't parse JSON object."})
            if method == "PUT":
                tree = put(tree, ks, value)
            elif method == "PATCH":
                if not isinstance(value, dict):
                    return self.answer(400, {"error": "PATCH needs an object"})
                for k, v in value.items():
                    tree = put(tree, ks + keys(k), v)
            elif method == "DELETE":
                tree = put(tree, ks, None)
            else:
                return self.answer(405, {"error": "method not allowed"})
            after = get(tree, ks)
        headers = {"ETag": etag(after)} if want_etag else None
        if silent:
            return self.answer(204, headers=headers)
        return self.answer(200, after, headers)

    def do_GET(self):
        self.handle_any("GET")

    def do_PUT(self):
        self.handle_any("PUT")

    def do_PATCH(self):
        self.handle_any("PATCH")

    def do_DELETE(self):
        self.handle_any("DELETE")

    def do_POST(self):
        self.handle_any("POST")


if __name__ == "__main__":
    port = int(sys.argv[1])
    server = ThreadingHTTPServer(("127.0.0.1", port), Handler)
    server.daemon_threads = True
    server.serve_forever()
