#!/usr/bin/env python3
"""Serves the web build's site folder on the local machine.

    python3 web/serve.py SITE_DIR [--host 127.0.0.1] [--port 8080]

SITE_DIR is the site alone (build/web/apps/web/site), never the build
folder around it. Port 0 picks a free port. The first line printed is the
address.
"""
import argparse
import functools
import http.server
import os
import sys
import urllib.parse


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".mjs": "text/javascript",
        ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
        ".ttf": "font/ttf",
        ".png": "image/png",
        ".html": "text/html; charset=utf-8",
    }

    def send_head(self):
        # The server may be reachable from the network (SLUICE_WEB_HOST): a
        # path names a file of the site, or the page at the top. A path
        # the file system cannot take (NUL) or one that climbs out is a bad
        # request, never a dropped connection or a file outside.
        try:
            path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path, errors="strict")
        except (UnicodeDecodeError, ValueError):
            path = ""
        if (not path.startswith("/") or "\0" in path or "\\" in path
                or any(part in (".", "..") for part in path.split("/"))):
            self.send_error(400, "Bad path")
            return None
        if path == "/":
            self.path = "/index.html"
        elif path.endswith("/") or os.path.isdir(self.translate_path(self.path)):
            # No folder listings.
            self.send_error(404)
            return None
        return super().send_head()

    def end_headers(self):
        # The service worker does the caching; the browser must always ask
        # the server for a new worker and page.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if self.server.quiet:
            return
        super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("site")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--quiet", action="store_true")
    args = parser.parse_args()
    # A build folder (or any other) holds no page of its own at its top.
    if not os.path.isfile(os.path.join(args.site, "index.html")) or not os.path.isfile(os.path.join(args.site, "sw.js")):
        print(f"serve.py: {args.site} is not a site folder (no index.html and sw.js); "
              "build the web preset and serve build/web/apps/web/site", file=sys.stderr)
        return 2
    handler = functools.partial(SiteHandler, directory=args.site)
    server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    server.quiet = args.quiet
    host, port = server.server_address[:2]
    print(f"http://{host}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
