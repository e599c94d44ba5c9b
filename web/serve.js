#!/usr/bin/env node
// A small static server for the web package: the right MIME types (a browser compiles .wasm while it
// downloads only when it is served as application/wasm), gzip when the browser asks for it, no caching (the
// browser asks every time; the page's service worker brings a new build to the start after the one that
// found it), and only files under the given folders.
//
//   node web/serve.js FOLDER [FOLDER...] [--port N] [--lan]
//
// Listens on 127.0.0.1 unless --lan is given (then on every interface, for a phone on the same network).
// --port 0 takes a free port. The first line printed is the page's URL. Stops on SIGINT/SIGTERM.
"use strict";
const http = require("http");
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".json": "application/json", ".css": "text/css", ".png": "image/png",
  ".ico": "image/x-icon", ".txt": "text/plain; charset=utf-8", ".ttf": "font/ttf",
  ".webmanifest": "application/manifest+json",
};
const COMPRESSIBLE = new Set([".html", ".js", ".wasm", ".data", ".json", ".css", ".txt", ".ttf", ".webmanifest"]);

function parse(argv) {
  const o = { roots: [], port: 8080, lan: false };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === "--lan") o.lan = true;
    else if (a === "--port") {
      const p = Number(argv[++i]);
      if (!Number.isInteger(p) || p < 0 || p > 65535) throw new Error("--port needs a port number, got '" + argv[i] + "'");
      o.port = p;
    } else if (a.startsWith("--")) throw new Error("unknown option '" + a + "'");
    else o.roots.push(path.resolve(a));
  }
  if (!o.roots.length) throw new Error("usage: serve.js FOLDER [FOLDER...] [--port N] [--lan]");
  for (const r of o.roots) if (!fs.statSync(r, { throwIfNoEntry: false })?.isDirectory()) throw new Error("no folder " + r);
  return o;
}

// The file a URL path names in the first folder that has it; null for anything outside the folders.
function locate(roots, urlPath) {
  let rel;
  try {
    rel = decodeURIComponent(urlPath.split("?")[0]);
  } catch {
    return null;
  }
  if (rel.includes("\0")) return null;
  if (rel.endsWith("/")) rel += "index.html";
  for (const root of roots) {
    const file = path.resolve(root, "." + path.posix.normalize("/" + rel));
    if (file !== root && !file.startsWith(root + path.sep)) continue;
    const st = fs.statSync(file, { throwIfNoEntry: false });
    if (st && st.isFile()) return file;
  }
  return null;
}

// Each file is compressed once while it stays the same, as a static server serves ready-made .gz files: the
// game's code takes tens of milliseconds to compress, which every start would wait for otherwise.
const gzipped = new Map();
function compressed(file, body) {
  const hit = gzipped.get(file);
  if (hit && hit.source.equals(body)) return hit.gzip;
  const gzip = zlib.gzipSync(body, { level: 6 });
  gzipped.set(file, { source: body, gzip });
  return gzip;
}

function serve(o) {
  const server = http.createServer((req, res) => {
    const send = (status, text) => {
      res.writeHead(status, { "Content-Type": "text/plain; charset=utf-8", "Cache-Control": "no-store" });
      res.end(req.method === "HEAD" ? undefined : text + "\n");
    };
    if (req.method !== "GET" && req.method !== "HEAD") return send(405, "only GET and HEAD");
    const file = locate(o.roots, req.url || "/");
    if (!file) return send(404, "not found");
    const ext = path.extname(file).toLowerCase();
    const headers = {
      "Content-Type": TYPES[ext] || "application/octet-stream",
      "Cache-Control": "no-cache",
      "X-Content-Type-Options": "nosniff",
    };
    fs.readFile(file, (err, body) => {
      if (err) return send(500, "cannot read the file");
      if (COMPRESSIBLE.has(ext) && /\bgzip\b/.test(req.headers["accept-encoding"] || "")) {
        body = compressed(file, body);
        headers["Content-Encoding"] = "gzip";
        headers["Vary"] = "Accept-Encoding";
      }
      headers["Content-Length"] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === "HEAD" ? undefined : body);
    });
  });
  server.listen(o.port, o.lan ? "0.0.0.0" : "127.0.0.1", () => {
    const port = server.address().port;
    console.log("http://127.0.0.1:" + port + "/");
    if (o.lan) {
      for (const list of Object.values(os.networkInterfaces()))
        for (const a of list || [])
          if (a.family === "IPv4" && !a.internal) console.log("http://" + a.address + ":" + port + "/  (same network)");
    }
    console.error("serving " + o.roots.join(", ") + (o.lan ? " on every interface" : " on 127.0.0.1 only") +
                  "; Ctrl-C stops");
  });
  const stop = () => server.close(() => process.exit(0));
  process.on("SIGINT", stop);
  process.on("SIGTERM", stop);
  return server;
}

if (require.main === module) {
  try {
    serve(parse(process.argv.slice(2)));
  } catch (e) {
    console.error("serve.js: " + e.message);
    process.exit(2);
  }
}
module.exports = { serve, parse, locate };
