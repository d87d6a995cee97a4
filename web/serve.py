#!/usr/bin/env python3
"""Serves the built site on 127.0.0.1 for `make serve`: each file with its type, and its gzip'd
copy (made at build time) to a browser that takes gzip. Usage: serve.py SITE PORT (0: any free
port; the address is printed)"""
import http.server
import os
import sys

TYPES = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
         '.wasm': 'application/wasm', '.json': 'application/json', '.txt': 'text/plain; charset=utf-8',
         '.png': 'image/png', '.svg': 'image/svg+xml', '.cells': 'text/plain; charset=utf-8',
         '.fon': 'application/octet-stream'}


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass  # the requests are not news


    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        packed = path + '.gz'
        accepts = 'gzip' in self.headers.get('Accept-Encoding', '')
        if not os.path.isfile(path):
            self.send_error(404)
            return None
        kind = TYPES.get(os.path.splitext(path)[1].lower(), 'application/octet-stream')
        send = packed if accepts and os.path.isfile(packed) else path
        f = open(send, 'rb')
        self.send_response(200)
        self.send_header('Content-Type', kind)
        if send == packed:
            self.send_header('Content-Encoding', 'gzip')
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Content-Length', str(os.fstat(f.fileno()).st_size))
        self.send_header('Cache-Control', 'no-cache')
        self.end_headers()
        return f


def main():
    site, port = sys.argv[1], int(sys.argv[2])
    handler = lambda *a, **k: Handler(*a, directory=site, **k)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
    print('Serving %s at http://127.0.0.1:%d/ (Ctrl+C ends it)' % (site, server.server_address[1]),
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
