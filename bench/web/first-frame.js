#!/usr/bin/env node
// Time from navigation to the first drawn frame of the game's page in headless Chromium on 127.0.0.1, beside
// the floor (bench/web/floor: a page that compiles a trivial WebAssembly module and draws one WebGL2 frame),
// and the gzipped size of everything the game's page loads. Every load is cold: a new browser, a new profile.
// A table gives when each step of the game page's start ended: its downloads, "throng-compiled" and
// "throng-instantiated" (the code), "throng-runtime" (the data in place, the static objects made), then the
// game's own start step by step: "throng-services" (settings, the scene list), "throng-drawing" (the drawing
// context, the interface's shader program and font), "throng-scene" (the first scene loaded),
// "throng-started" (the run's director begun), and the first frame.
//
//   NODE_PATH=build/web-test-node/node_modules node bench/web/first-frame.js build-web/site [runs]
// (tests/web/run.sh installs playwright-core there.)
"use strict";
const { spawn } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");
const { chromium } = require("playwright-core");

const site = path.resolve(process.argv[2] || "build-web/site");
const runs = Number(process.argv[3] || 7);
const floor = path.join(__dirname, "floor");

function chromiumPath() {
  for (const dir of (process.env.PATH || "").split(path.delimiter))
    for (const name of ["chromium", "chromium-browser"])
      if (fs.existsSync(path.join(dir, name))) return path.join(dir, name);
  throw new Error("no chromium on PATH");
}

async function server(root) {
  const child = spawn(process.execPath, [path.join(__dirname, "../../web/serve.js"), root, "--port", "0"],
                      { stdio: ["ignore", "pipe", "ignore"] });
  const url = await new Promise((resolve) => child.stdout.once("data", (d) => resolve(d.toString().split("\n")[0])));
  return { url, stop: () => child.kill() };
}

async function load(url, mark, sizes) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "throng-bench-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(), args, headless: true, viewport: { width: 390, height: 844 }, deviceScaleFactor: 2,
  });
  try {
    const page = await context.newPage();
    if (sizes) page.on("response", async (r) => {
      try {
        const body = await r.body();
        sizes.set(new URL(r.url()).pathname, { raw: body.length, gzip: zlib.gzipSync(body, { level: 9 }).length });
      } catch {}
    });
    await page.goto(url);
    await page.waitForFunction((m) => performance.getEntriesByName(m).length > 0, mark, { timeout: 60000, polling: 10 });
    // When each step of the start-up was over: the downloads (their last byte), then the page's own marks.
    return await page.evaluate((m) => {
      const steps = {};
      for (const e of performance.getEntriesByType("resource")) steps[new URL(e.name).pathname] = e.responseEnd;
      for (const e of performance.getEntriesByType("mark")) steps[e.name] = e.startTime;
      steps.total = performance.getEntriesByName(m)[0].startTime;
      return steps;
    }, mark);
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

(async () => {
  const game = await server(site), bare = await server(floor);
  const sizes = new Map();
  const gameTimes = [], floorTimes = [];
  try {
    for (let i = 0; i < runs; ++i) {
      gameTimes.push(await load(game.url, "throng-first-frame", i === 0 ? sizes : null));
      floorTimes.push(await load(bare.url, "floor-first-frame", null));
    }
  } finally {
    game.stop();
    bare.stop();
  }
  let raw = 0, gz = 0;
  console.log("| loaded | bytes | gzipped |\n|---|---:|---:|");
  for (const [name, s] of [...sizes].sort()) {
    raw += s.raw;
    gz += s.gzip;
    console.log("| " + name + " | " + s.raw + " | " + s.gzip + " |");
  }
  console.log("| everything | " + raw + " | " + gz + " |\n");
  // The game page's steps, in the order they end (milliseconds after navigation, medians).
  const steps = Object.keys(gameTimes[0]).filter((k) => gameTimes.every((t) => k in t));
  const stepMedians = steps.map((k) => [k, median(gameTimes.map((t) => t[k]))]).sort((a, b) => a[1] - b[1]);
  console.log("| step of the game page's start | ends at (ms, median) |\n|---|---:|");
  for (const [k, v] of stepMedians) console.log("| " + k + " | " + v.toFixed(0) + " |");
  console.log("");
  const totals = gameTimes.map((t) => t.total), floors = floorTimes.map((t) => t.total);
  const g = median(totals), f = median(floors);
  console.log("first drawn frame after navigation, median of " + runs + " cold loads:");
  console.log("  game  " + g.toFixed(0) + " ms  (" + totals.map((t) => t.toFixed(0)).join(" ") + ")");
  console.log("  floor " + f.toFixed(0) + " ms  (" + floors.map((t) => t.toFixed(0)).join(" ") + ")");
  console.log("  ratio " + (g / f).toFixed(2));
})().catch((e) => {
  console.error("first-frame.js: " + e.message);
  process.exit(1);
});
