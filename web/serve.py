#!/usr/bin/env python3
"""Serves the built site on 127.0.0.1 with the headers the threaded build
needs: cross-origin isolation (COOP/COEP) for SharedArrayBuffer.

  web/serve.py ROOT PORT [--auth-emulator PORT --database PORT [--leaderboards PORT]]

/peer/N/... is passed on to http://127.0.0.1:N/...: the loopback test peers
(firebase-server sends no CORS headers, so the page could not call it on
its own port) reached under the page's origin.

With both peers named, services/rest.json is the game's configuration for
them, which the page takes when opened with ?services=rest: the auth
emulator called directly (it answers CORS), the database through the proxy,
the leaderboard instances on their own server when one is named (their
updates are conditional writes, which firebase-server does not offer).
The page's address thus only picks among what this server was started with.
"""
import argparse
import functools
import http.client
import http.server
import json
import os
import sys

REQUEST_LOG = os.environ.get('LUCHA_SERVE_LOG')

HOP_BY_HOP = {'connection', 'keep-alive', 'transfer-encoding', 'upgrade', 'proxy-connection', 'te', 'trailer', 'host',
              'origin', 'referer', 'content-length', 'date', 'server'}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        '.wasm': 'application/wasm',
        '.js': 'text/javascript',
        '.webmanifest': 'application/manifest+json',
        '.bundle': 'application/octet-stream',
        '.json': 'application/json',
    }

    # name -> configuration text, served at /services/<name>.json
    services = {}

    def service_config(self):
        prefix, suffix = '/services/', '.json'
        path = self.path.split('?', 1)[0]
        if not (path.startswith(prefix) and path.endswith(suffix)):
            return False
        text = self.services.get(path[len(prefix):-len(suffix)])
        if text is None:
            self.send_error(404, 'no such services on this server')
            return True
        data = text.encode()
        self.send_response(200)
        self.send_header('Content-Type', 'application/json')
        self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        if self.command != 'HEAD':
            self.wfile.write(data)
        return True

    def proxied(self):
        parts = self.path.split('/', 3)  # '', 'peer', N, rest
        if len(parts) < 3 or parts[1] != 'peer' or not parts[2].isdigit():
            return False
        port = int(parts[2])
        if not 0 < port < 65536:
            return False
        body = self.rfile.read(int(self.headers.get('Content-Length') or 0))
        headers = {k: v for k, v in self.headers.items() if k.lower() not in HOP_BY_HOP}
        try:
            peer = http.client.HTTPConnection('127.0.0.1', port, timeout=30)
            peer.request(self.command, '/' + (parts[3] if len(parts) > 3 else ''), body=body or None, headers=headers)
            answer = peer.getresponse()
            data = answer.read()
        except OSError as e:
            self.send_error(502, 'peer on port %d: %s' % (port, e))
            return True
        self.send_response(answer.status, answer.reason)
        for k, v in answer.getheaders():
            if k.lower() not in HOP_BY_HOP:
                self.send_header(k, v)
        self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        self.wfile.write(data)
        return True

    def do_GET(self):
        if not self.service_config() and not self.proxied():
            super().do_GET()

    def do_HEAD(self):
        if not self.service_config() and not self.proxied():
            super().do_HEAD()

    def do_PUT(self):
        self.proxied() or self.send_error(405)

    def do_POST(self):
        self.proxied() or self.send_error(405)

    def do_PATCH(self):
        self.proxied() or self.send_error(405)

    def do_DELETE(self):
        self.proxied() or self.send_error(405)

    def end_headers(self):
        self.send_header('Cross-Origin-Opener-Policy', 'same-origin')
        self.send_header('Cross-Origin-Embedder-Policy', 'require-corp')
        self.send_header('Cross-Origin-Resource-Policy', 'same-origin')
        # A rebuilt site is picked up at the next load; bundles are named by
        # their content, so a kept one never goes stale.
        bundle = self.path.split('?', 1)[0].endswith('.bundle')
        self.send_header('Cache-Control', 'public, max-age=31536000, immutable' if bundle else 'no-cache')
        super().end_headers()

    def log_message(self, fmt, *args):
        pass

    def log_request(self, code='-', size='-'):
        # What the page downloaded, for the bench (LUCHA_SERVE_LOG names the file).
        if REQUEST_LOG:
            with open(REQUEST_LOG, 'a') as f:
                f.write('%s %s\n' % (getattr(code, 'value', code), self.path))


def rest_services(own_port, auth_port, database_port, leaderboards_port):
    database = f'http://127.0.0.1:{own_port}/peer/{database_port}'
    leaderboards = f'http://127.0.0.1:{own_port}/peer/{leaderboards_port}'
    return json.dumps({
        # The emulator takes any key; a real project's key is never served from here.
        'auth': {'implementation': 'rest', 'rest': {'apiKey': 'emulator', 'emulator': f'http://127.0.0.1:{auth_port}'}},
        'database': {'implementation': 'rest', 'url': database + '/main', 'leaderboardUrl': leaderboards + '/lb_{0}_{1}'},
    })


def main():
    args = argparse.ArgumentParser(description='Serves the built site on 127.0.0.1.')
    args.add_argument('root')
    args.add_argument('port', type=int)
    args.add_argument('--auth-emulator', type=int, metavar='PORT', help="the auth emulator's port on 127.0.0.1")
    args.add_argument('--database', type=int, metavar='PORT', help="firebase-server's port on 127.0.0.1")
    args.add_argument('--leaderboards', type=int, metavar='PORT',
                      help='a database server with conditional writes for the leaderboards (default: --database)')
    a = args.parse_args()
    if (a.auth_emulator is None) != (a.database is None) or (a.leaderboards and a.database is None):
        args.error('--auth-emulator and --database go together, --leaderboards with them')
    server = http.server.ThreadingHTTPServer(('127.0.0.1', a.port), functools.partial(Handler, directory=a.root))
    own_port = server.server_address[1]
    if a.database is not None:
        Handler.services['rest'] = rest_services(own_port, a.auth_emulator, a.database, a.leaderboards or a.database)
    print(f'Serving {a.root} at http://127.0.0.1:{own_port}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
