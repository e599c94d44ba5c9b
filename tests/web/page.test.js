// The game's web page in headless Chromium, driven as a player would: it loads with no console error, shows
// the start page, a tap starts the level, a touch drag steers the crowd, hiding the page pauses the game, a
// reload keeps the level, a full-screen ad stops the game under it; the page installs (manifest, icons, a
// service worker) and starts again with the server gone; and a seeded level ends in the page as it does in
// `throng --headless`.
//
// Run by tests/web/run.sh (which builds the package and installs playwright-core). Environment:
//   THRONG_WEB_SITE  the built package (FOLDER/site)      THRONG_SOURCE_DIR  the source tree
//   THRONG_NATIVE    the native throng, for the seeded comparison
//   THRONG_WEB_GROUP "page" or "same-level" (default: both)
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { execFileSync, spawn } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { chromium } = require("playwright-core");
const png = require("./png.js");

const SOURCE = process.env.THRONG_SOURCE_DIR || path.resolve(__dirname, "../..");
const SITE = process.env.THRONG_WEB_SITE;
const GROUP = process.env.THRONG_WEB_GROUP || "all";
// Objects of the default game scene the checks look at.
const HOLDER = "/Game/Holder";
const CROWD = "/Game/Holder/Crowd";
const SETTINGS_KEY = "throng.settings";
// Seeds of the native/browser comparison: levels won and lost (16 and 20 once split on the C library's trig).
const SEEDS = (process.env.THRONG_WEB_SEEDS || "1,2,3,7,11,16,20,42").split(",").map(Number);
// The line a finished level prints (other log lines may begin with "level" too).
const LEVEL_LINE = /^level \d+: (won|lost) /;

function findChromium() {
  if (process.env.THRONG_CHROMIUM) return process.env.THRONG_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
      const p = path.join(dir, name);
      try {
        fs.accessSync(p, fs.constants.X_OK);
        return p;
      } catch {}
    }
  }
  throw new Error("no chromium on PATH (scripts/setup.sh installs Debian's; THRONG_CHROMIUM names another)");
}

async function startServer(roots) {
  const child = spawn(process.execPath, [path.join(SOURCE, "web/serve.js"), ...roots, "--port", "0"],
                      { stdio: ["ignore", "pipe", "pipe"] });
  const url = await new Promise((resolve, reject) => {
    let text = "";
    child.stdout.on("data", (d) => {
      text += d;
      const m = /^(http:\/\/127\.0\.0\.1:\d+\/)/m.exec(text);
      if (m) resolve(m[1]);
    });
    child.on("exit", (code) => reject(new Error("the server stopped (" + code + ")")));
  });
  // cut: the network goes at once, open connections included.
  const cut = () => new Promise((resolve) => {
    if (child.exitCode !== null || child.signalCode !== null) return resolve();
    child.once("exit", resolve);
    child.kill("SIGKILL");
  });
  return { url, stop: () => child.kill("SIGTERM"), cut };
}

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "throng-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  // A phone held upright.
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), args, headless: true,
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  return { context, close: async () => { await context.close(); fs.rmSync(profile, { recursive: true, force: true }); } };
}

// Everything the page says that counts as a fault: console errors, uncaught exceptions, failed loads.
function watch(page) {
  const faults = [];
  page.on("console", (m) => { if (m.type() === "error") faults.push("console error: " + m.text()); });
  page.on("pageerror", (e) => faults.push("uncaught: " + e.message));
  page.on("requestfailed", (r) => {
    const error = (r.failure() || {}).errorText;
    // The browser drops its own fetch of the page's icon when a reload overtakes it; that is no fault of
    // the page (a game file that fails shows as a start that never comes, which the tests check).
    if (error === "net::ERR_ABORTED" && /\/icon-\d+\.png$/.test(new URL(r.url()).pathname)) return;
    faults.push("request failed: " + r.url() + " " + error);
  });
  page.on("response", (r) => { if (r.status() >= 400) faults.push("HTTP " + r.status() + ": " + r.url()); });
  return faults;
}

const query = (page, what, arg = "") =>
  page.evaluate(([w, a]) => JSON.parse(Module.ccall("throng_query", "string", ["string", "string"], [w, a])), [what, arg]);

async function waitFor(page, what, predicate, timeoutMs = 15000, arg = "") {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    last = await query(page, what, arg);
    if (predicate(last)) return last;
    await page.waitForTimeout(100);
  }
  throw new Error("timed out waiting on " + what + " " + arg + "; last answer: " + JSON.stringify(last));
}

async function open(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.Module && (Module.throngFirstFrame || Module.throngExit !== undefined),
                             null, { timeout: 30000 });
  assert.equal(await page.evaluate(() => Module.throngExit), undefined, "the game stopped while starting");
}

async function shot(page, name) {
  const file = path.join(process.env.THRONG_WEB_SHOTS || os.tmpdir(), "throng-web-" + name + ".png");
  const image = png.decode(await page.screenshot({ path: file }));
  return { file, image };
}

const startControl = (controls) => controls.find((c) => c.ops.includes("StartButton"));

async function drag(page, cdp, from, to, steps = 12) {
  const point = (t) => [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t, id: 1 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point(0) });
  for (let i = 1; i <= steps; ++i) {
    await page.waitForTimeout(30);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: point(i / steps) });
  }
  await page.waitForTimeout(100);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await page.waitForTimeout(100);
}

async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

test("the web page", { skip: GROUP === "same-level" }, async (t) => {
  assert.ok(SITE && fs.existsSync(path.join(SITE, "throng.wasm")), "THRONG_WEB_SITE must name a built package");
  const server = await startServer([SITE]);
  const browser = await launch();
  t.after(async () => { await browser.close(); server.stop(); });
  const page = await browser.context.newPage();
  const faults = watch(page);
  const cdp = await browser.context.newCDPSession(page);
  const shots = {};

  await t.test("loads with no console error and shows the start page", async () => {
    await open(page, server.url);
    const controls = await waitFor(page, "controls", (c) => startControl(c));
    const status = await query(page, "status");
    assert.equal(status.settings, 'local storage "' + SETTINGS_KEY + '"');
    assert.ok(status.width > 390 && status.height > 844, "the canvas fills the page at the screen's pixel density");
    const box = startControl(controls);
    assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.w <= 390 && box.y + box.h <= 844, "the start control is on screen");
    await page.waitForTimeout(300);
    shots.start = await shot(page, "start");
    assert.ok(png.colourCount(shots.start.image) >= 6, "the start page is drawn: " + shots.start.file);
    assert.deepEqual(faults, []);
    const scroll = await page.evaluate(() => [document.scrollingElement.scrollHeight, innerHeight]);
    assert.ok(scroll[0] <= scroll[1], "the page does not scroll");
  });

  await t.test("a tap starts the level", async () => {
    const box = startControl(await query(page, "controls"));
    const before = await query(page, "object", HOLDER);
    assert.ok(before.found, HOLDER + " is in the scene");
    await page.touchscreen.tap(box.x + box.w / 2, box.y + box.h / 2);
    await waitFor(page, "controls", (c) => !startControl(c), 5000);
    const moved = await waitFor(page, "object", (o) => o.position.some((v, i) => Math.abs(v - before.position[i]) > 0.5),
                                5000, HOLDER);
    assert.ok(moved.active);
    shots.playing = await shot(page, "playing");
    assert.ok(png.colourCount(shots.playing.image) >= 6, "the level is drawn: " + shots.playing.file);
    assert.ok(png.differingFraction(shots.start.image, shots.playing.image) > 0.02,
              "the level looks different from the start page");
    assert.deepEqual(faults, []);
  });

  await t.test("a touch drag moves the crowd", async () => {
    const x0 = (await query(page, "object", CROWD)).localPosition[0];
    await drag(page, cdp, { x: 150, y: 600 }, { x: 300, y: 600 });
    const x1 = (await query(page, "object", CROWD)).localPosition[0];
    shots.dragged = await shot(page, "dragged");
    await drag(page, cdp, { x: 300, y: 600 }, { x: 150, y: 600 });
    const x2 = (await query(page, "object", CROWD)).localPosition[0];
    assert.ok(Math.abs(x1 - x0) > 0.2, "a drag sideways moves the crowd sideways (" + x0 + " -> " + x1 + ")");
    assert.ok(Math.sign(x2 - x1) === -Math.sign(x1 - x0), "dragging back moves it back (" + x1 + " -> " + x2 + ")");
    assert.ok(png.colourCount(shots.dragged.image) >= 6, "the steered crowd is drawn: " + shots.dragged.file);
    assert.ok(png.differingFraction(shots.playing.image, shots.dragged.image) > 0.01,
              "the picture changes as the crowd is steered");
    assert.deepEqual(faults, []);
  });

  await t.test("hiding the page pauses the game until a tap", async () => {
    await setHidden(page, true);
    const paused = await waitFor(page, "status", (s) => s.paused, 3000);
    await page.waitForTimeout(400);
    const later = await query(page, "status");
    assert.equal(later.gameTime, paused.gameTime, "game time stands still while hidden");
    await setHidden(page, false);
    await page.waitForTimeout(300);
    assert.equal((await query(page, "status")).gameTime, paused.gameTime, "coming back waits for the player");
    await page.touchscreen.tap(195, 300);
    const resumed = await waitFor(page, "status", (s) => !s.paused && s.gameTime > paused.gameTime + 0.1, 3000);
    assert.ok(resumed.gameTime - paused.gameTime < 1.0, "the time away is not game time");
    assert.deepEqual(faults, []);
  });

  await t.test("a reload keeps the level", async () => {
    const stored = await page.evaluate((k) => JSON.parse(localStorage.getItem(k) || "{}"), SETTINGS_KEY);
    const level = (stored.Level || 1) + 3;
    await page.evaluate(([k, l]) => {
      const s = JSON.parse(localStorage.getItem(k) || "{}");
      s.Level = l;
      localStorage.setItem(k, JSON.stringify(s));
    }, [SETTINGS_KEY, level]);
    for (let round = 0; round < 2; ++round) {
      await page.reload();
      await page.waitForFunction(() => window.Module && Module.throngFirstFrame, null, { timeout: 30000 });
      await waitFor(page, "texts", (texts) => texts.some((x) => x.text === "LEVEL " + level), 5000);
      const after = await page.evaluate((k) => JSON.parse(localStorage.getItem(k)), SETTINGS_KEY);
      assert.equal(after.Level, level, "the stored level survives the reload");
    }
    assert.deepEqual(faults, []);
  });

  await t.test("a broken settings text is reported, kept aside and replaced by defaults", async () => {
    await page.evaluate((k) => localStorage.setItem(k, "{ not json"), SETTINGS_KEY);
    const lines = [];
    page.on("console", (m) => lines.push(m.type() + ": " + m.text()));
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.throngFirstFrame, null, { timeout: 30000 });
    await waitFor(page, "texts", (texts) => texts.some((x) => x.text === "LEVEL 1"), 5000);
    const kept = await page.evaluate((k) => Object.keys(localStorage).filter((x) => x.startsWith(k + ".broken-")), SETTINGS_KEY);
    assert.equal(kept.length, 1, "the broken text is kept under a key of its own");
    assert.equal(await page.evaluate((k) => localStorage.getItem(k), kept[0]), "{ not json");
    assert.ok(lines.some((l) => l.startsWith("error: ") && l.includes("is broken")), "the page says what is wrong");
    faults.length = 0;  // that error was asked for
  });

  await t.test("a full-screen ad stops the game under it until its close control is pressed", async () => {
    const adPage = await browser.context.newPage();
    const adFaults = watch(adPage);
    const adLines = [];
    adPage.on("console", (m) => { if (/^No ad now: /.test(m.text())) adLines.push(m.text()); });
    try {
      // A player who does not steer loses this seed's first level within seconds of play, and its retry
      // soon after (game time runs with the wall clock here, so short levels keep the test short); each
      // page's control is tapped as the player would. The session's first level ends without an ad, the
      // next one with it.
      await page.evaluate((k) => localStorage.removeItem(k), SETTINGS_KEY);  // a new player, at level 1
      await open(adPage, server.url + "?seed=130");
      const tapWhenShown = async (isIt, what, timeoutMs) => {
        const control = (await waitFor(adPage, "controls", (cs) => cs.some(isIt), timeoutMs)).find(isIt);
        await adPage.touchscreen.tap(control.x + control.w / 2, control.y + control.h / 2);
        return control;
      };
      const start = (c) => c.ops.includes("StartButton");
      // Lost or won: a result page's control shows the ad (when one may show) and goes on.
      const result = (c) => c.ops.includes("Restart") || c.ops.includes("NextLevel");
      await tapWhenShown(start, "the start control", 15000);
      await tapWhenShown(result, "a result page's control", 120000);
      await waitFor(adPage, "controls", (cs) => cs.some(start), 15000);
      assert.equal((await query(adPage, "status")).adShowing, false, "the session's first level ends without an ad");
      assert.deepEqual(adLines, ["No ad now: the first level of the session"]);
      await tapWhenShown(start, "the start control", 15000);
      await tapWhenShown(result, "a result page's control", 120000);
      const shown = await waitFor(adPage, "status", (s) => s.adShowing, 5000);
      const seenAt = Date.now();
      await adPage.waitForTimeout(1000);
      const later = await query(adPage, "status");
      assert.ok(later.adShowing, "the ad is still up a second later: its countdown is not over");
      assert.equal(later.gameTime, shown.gameTime, "game time stands still under the ad");
      shots.ad = await shot(adPage, "ad");
      // The player waits out the countdown and taps the close control.
      const over = await waitFor(adPage, "status", (s) => !s.adShowing || s.adSecondsLeft <= 0, 15000);
      assert.ok(over.adShowing, "the ad stays up until its close control is pressed");
      assert.ok(Date.now() - seenAt >= 3500, "the countdown runs its seconds");
      await adPage.touchscreen.tap(over.adClose.x + over.adClose.w / 2, over.adClose.y + over.adClose.h / 2);
      const gone = await waitFor(adPage, "status", (s) => !s.adShowing, 5000);
      await waitFor(adPage, "status", (s) => s.gameTime > gone.gameTime + 0.2, 5000);
      assert.deepEqual(adFaults, []);
    } finally {
      await adPage.close();
    }
  });
});

// The cache's name: the version a package's worker carries.
const cacheOf = (site) => "throng-" + /const VERSION = "([0-9a-f]+)"/.exec(fs.readFileSync(path.join(site, "sw.js"), "utf8"))[1];

test("the page installs, updates, and starts again with the network cut", { skip: GROUP === "same-level" }, async (t) => {
  assert.ok(SITE && fs.existsSync(path.join(SITE, "throng.wasm")), "THRONG_WEB_SITE must name a built package");
  // A copy of the package, so a next build can be made of it.
  const site = fs.mkdtempSync(path.join(os.tmpdir(), "throng-site-"));
  fs.cpSync(SITE, site, { recursive: true });
  const server = await startServer([site]);
  const browser = await launch();
  t.after(async () => { await browser.close(); await server.cut(); fs.rmSync(site, { recursive: true, force: true }); });
  const page = await browser.context.newPage();
  const faults = watch(page);
  await open(page, server.url);

  await t.test("a manifest for a full-screen upright game, with its icons", async () => {
    const manifest = await page.evaluate(async () => (await fetch(document.querySelector("link[rel=manifest]").href)).json());
    assert.equal(manifest.display, "fullscreen");
    assert.equal(manifest.orientation, "portrait");
    assert.equal(manifest.start_url, "./");
    for (const size of [192, 512]) {
      const icons = manifest.icons.filter((i) => i.sizes === size + "x" + size);
      assert.ok(icons.length >= 1, "an icon of " + size + " pixels");
      const bytes = await page.evaluate(async (src) => Array.from(new Uint8Array(await (await fetch(src)).arrayBuffer())),
                                        icons[0].src);
      const image = png.decode(Buffer.from(bytes));
      assert.equal(image.width, size);
      assert.equal(image.height, size);
      assert.ok(png.colourCount(image) >= 6, "the icon shows a picture");
    }
    assert.ok(manifest.icons.some((i) => i.purpose === "maskable"), "an icon a launcher may crop");
  });

  await t.test("the worker registers and caches the package under a name of its content", async () => {
    const worker = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller)
        await new Promise((r) => navigator.serviceWorker.addEventListener("controllerchange", r, { once: true }));
      const names = await caches.keys();
      const files = names.length === 1 ? (await (await caches.open(names[0])).keys()).map((r) => new URL(r.url).pathname) : [];
      return { script: registration.active.scriptURL, names, files };
    });
    assert.equal(worker.script, server.url + "sw.js");
    assert.deepEqual(worker.names, [cacheOf(site)], "one cache, named after this build's worker");
    assert.match(worker.names[0], /^throng-[0-9a-f]{16}$/);
    for (const f of ["/index.html", "/throng.js", "/throng.wasm", "/throng.data", "/manifest.webmanifest"])
      assert.ok(worker.files.includes(f), f + " is cached: " + worker.files);
  });

  await t.test("a new build replaces the cached one at the next start", async () => {
    const old = cacheOf(site);
    const html = path.join(site, "index.html");
    fs.writeFileSync(html, fs.readFileSync(html, "utf8").replace("</body>", "<!-- the next build --></body>"));
    const files = JSON.parse(/const FILES = (\[.*\]);/.exec(fs.readFileSync(path.join(site, "sw.js"), "utf8"))[1]);
    execFileSync("python3", [path.join(SOURCE, "web/make_worker.py"), site, path.join(SOURCE, "web/sw.js"),
                             path.join(site, "sw.js"), ...files]);
    const next = cacheOf(site);
    assert.notEqual(next, old, "a change in the package gives the worker a new version");
    // This start still runs the cached build and finds the new worker, which takes the old cache's place.
    // (It stops after one frame: in headless Chromium's software drawing a running game holds up the
    // worker's update.)
    await page.goto(server.url + "?frames=1");
    await page.waitForFunction(() => window.Module && Module.throngExit !== undefined, null, { timeout: 30000 });
    const end = Date.now() + 15000;
    let names = [];
    while (Date.now() < end && !(names.length === 1 && names[0] === next)) {
      await page.waitForTimeout(100);
      names = await page.evaluate(() => caches.keys());
    }
    assert.deepEqual(names, [next], "the new build's cache, and only it");
    await page.goto(server.url);
    await page.waitForFunction(() => window.Module && Module.throngFirstFrame, null, { timeout: 30000 });
    assert.ok((await page.content()).includes("the next build"), "the next start runs the new build");
  });

  await t.test("the screen is kept awake while a level is played", async () => {
    assert.equal(await page.evaluate(() => throngAwake.wanted), false, "not on the start page");
    const box = startControl(await waitFor(page, "controls", (c) => startControl(c)));
    await page.touchscreen.tap(box.x + box.w / 2, box.y + box.h / 2);
    await waitFor(page, "status", (s) => s.inRun, 5000);
    const awake = await page.evaluate(() => ({ wanted: throngAwake.wanted, state: throngAwake.state }));
    assert.equal(awake.wanted, true);
    // Headless Chromium may refuse the lock itself; the page must have asked for it.
    assert.ok(["held", "refused"].includes(awake.state), "the page asked for the wake lock: " + awake.state);
  });

  await t.test("a reload with the server gone starts the game from the cache", async () => {
    await server.cut();
    await assert.rejects(fetch(server.url + "index.html"), "the server is really gone");
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.throngFirstFrame, null, { timeout: 30000 });
    const box = startControl(await waitFor(page, "controls", (c) => startControl(c)));
    const before = await query(page, "object", HOLDER);
    await page.touchscreen.tap(box.x + box.w / 2, box.y + box.h / 2);
    await waitFor(page, "object", (o) => o.position.some((v, i) => Math.abs(v - before.position[i]) > 0.5), 5000, HOLDER);
    const started = await shot(page, "offline");
    assert.ok(png.colourCount(started.image) >= 6, "the level is drawn offline: " + started.file);
    assert.deepEqual(faults, []);
  });
});

test("a seeded level ends the same natively and in the browser", { skip: GROUP === "page" }, async (t) => {
  assert.ok(SITE && fs.existsSync(path.join(SITE, "throng.wasm")), "THRONG_WEB_SITE must name a built package");
  const native = process.env.THRONG_NATIVE;
  assert.ok(native && fs.existsSync(native), "THRONG_NATIVE must name the native throng");
  const server = await startServer([SITE]);
  const browser = await launch();
  t.after(async () => { await browser.close(); server.stop(); });
  for (const seed of SEEDS) {
    await t.test("seed " + seed, async () => {
      const data = fs.mkdtempSync(path.join(os.tmpdir(), "throng-data-"));
      let nativeLine;
      try {
        const out = execFileSync(native, ["--headless", "--seed", String(seed), "--levels", "1", "--autoplay"], {
          env: { ...process.env, THRONG_DATA_DIR: data, THRONG_ASSETS: path.join(SOURCE, "assets") },
          stdio: ["ignore", "pipe", "ignore"], timeout: 120000,
        }).toString();
        nativeLine = out.split("\n").find((l) => LEVEL_LINE.test(l));
      } finally {
        fs.rmSync(data, { recursive: true, force: true });
      }
      assert.ok(nativeLine, "the native run printed a level line");
      const page = await browser.context.newPage();
      // A fresh start, as the native run's empty data folder.
      await page.goto(server.url + "index.html?headless=1&frames=1");
      await page.waitForFunction(() => window.Module && Module.throngExit !== undefined, null, { timeout: 30000 });
      await page.evaluate(() => localStorage.clear());
      const faults = watch(page);
      const lines = [];
      page.on("console", (m) => { if (LEVEL_LINE.test(m.text())) lines.push(m.text()); });
      await page.goto(server.url + "?headless=1&levels=1&autoplay=1&seed=" + seed);
      await page.waitForFunction(() => window.Module && Module.throngExit !== undefined, null,
                                 { timeout: 120000, polling: 100 });
      const exit = await page.evaluate(() => Module.throngExit);
      await page.close();
      assert.deepEqual(lines, [nativeLine], "the browser's level line is the native one");
      assert.equal(exit, 0, "the browser's run completed");
      assert.deepEqual(faults, []);
    });
  }
});
