#!/usr/bin/env python3
"""An https server on 127.0.0.1 with a self-signed certificate (made with the
openssl command in the given folder): the clients must refuse it. With "stall"
as the third argument it takes connections and never answers the handshake,
writing "accepted" in the folder once a client is inside it."""
import http.server, socket, ssl, subprocess, sys, time

port, folder = int(sys.argv[1]), sys.argv[2]
if len(sys.argv) > 3 and sys.argv[3] == "stall":
    listener = socket.create_server(("127.0.0.1", port))
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)
        connection.settimeout(5)
        try:
            if connection.recv(1):  # the client hello has arrived: the client waits in the handshake
                open(folder + "/accepted", "w").close()
        except OSError:
            pass
subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
                "-keyout", folder + "/key.pem", "-out", folder + "/cert.pem"], check=True, capture_output=True)


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Length", "4")
        self.end_headers()
        self.wfile.write(b"null")

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", port), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(folder + "/cert.pem", folder + "/key.pem")
server.socket = context.wrap_socket(server.socket, server_side=True)
server.serve_forever()
