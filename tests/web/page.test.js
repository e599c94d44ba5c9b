// The game's web page in headless Chromium, driven as a player would: it loads with no console error, shows
// the start page, a tap starts the level, a touch drag steers the crowd, hiding the page pauses the game, the
// pause control and the back action pause a run, the settings page's settings survive a reload, a reload
// keeps the level, a full-screen ad stops the game under it; the page installs (manifest, icons, a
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
const { execFileSync, spawn, spawnSync } = require("node:child_process");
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
// What the scenery beside the road said it placed (theme, count and checksum of its props).
const SCENERY_LINE = /^Scenery: /;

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
const controlFor = (controls, op) => controls.find((c) => c.ops.includes(op));

// Taps the centre of the shown control that calls `op`, once one shows.
async function tapControl(page, op, timeoutMs = 5000) {
  const c = controlFor(await waitFor(page, "controls", (cs) => controlFor(cs, op), timeoutMs), op);
  await page.touchscreen.tap(c.x + c.w / 2, c.y + c.h / 2);
}

const showsTexts = (texts, wanted) => wanted.every((w) => texts.some((x) => x.text === w));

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
    // The loading page before it is drawn before the world's drawing is started; the world must follow it.
    assert.ok((await query(page, "status")).meshesDrawn > 0, "the world is drawn behind the start page");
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
    // The tap ends the page's own pause; the run waits on its pause page for the player's word.
    await waitFor(page, "status", (s) => !s.paused && s.gamePaused, 3000);
    await page.waitForTimeout(300);
    assert.equal((await query(page, "status")).gameTime, paused.gameTime, "the run waits on its pause page");
    await tapControl(page, "Resume");
    const resumed = await waitFor(page, "status", (s) => !s.gamePaused && s.gameTime > paused.gameTime + 0.1, 3000);
    assert.ok(resumed.gameTime - paused.gameTime < 1.0, "the time away is not game time");
    assert.deepEqual(faults, []);
  });

  await t.test("the pause control and the back action stop the run, and resuming goes on with it", async () => {
    await tapControl(page, "Pause");
    const paused = await waitFor(page, "status", (s) => s.gamePaused, 3000);
    const holder = await query(page, "object", HOLDER);
    await page.waitForTimeout(500);
    const still = await query(page, "status");
    assert.equal(still.gameTime, paused.gameTime, "game time stands still on the pause page");
    assert.ok(still.frame > paused.frame, "the page goes on drawing");
    assert.deepEqual((await query(page, "object", HOLDER)).position, holder.position, "the crowd stands still");
    shots.pause = await shot(page, "pause");
    assert.ok(png.differingFraction(shots.playing.image, shots.pause.image) > 0.05, "the pause page shows");
    // The browser's back action resumes a paused run and pauses a running one, and the page stays.
    const url = page.url();
    await page.evaluate(() => history.back());
    const going = await waitFor(page, "status", (s) => !s.gamePaused && s.gameTime > still.gameTime + 0.2, 5000);
    assert.notDeepEqual((await query(page, "object", HOLDER)).position, holder.position, "the run goes on");
    await page.evaluate(() => history.back());
    await waitFor(page, "status", (s) => s.gamePaused && s.gameTime >= going.gameTime, 5000);
    assert.equal(page.url(), url, "the back action stays on the game's page");
    await tapControl(page, "Resume");
    await waitFor(page, "status", (s) => !s.gamePaused, 3000);
    assert.deepEqual(faults, []);
  });

  await t.test("each setting takes effect at once, survives a reload, and a broken entry falls back alone",
               async () => {
    await tapControl(page, "Pause");
    await tapControl(page, "Open");
    await waitFor(page, "texts", (ts) => showsTexts(ts, ["SOUND  ON", "STEERING  100%"]));
    shots.settings = await shot(page, "settings");
    for (const op of ["ToggleSound", "TogglePalette", "SteerMore"]) {
      await tapControl(page, op);
      await page.waitForTimeout(150);
    }
    await waitFor(page, "texts", (ts) => showsTexts(ts, ["SOUND  OFF", "COLOUR-BLIND COLOURS  ON", "STEERING  125%"]));
    const stored = await page.evaluate((k) => JSON.parse(localStorage.getItem(k)), SETTINGS_KEY);
    assert.equal(stored.SoundOn, 0);
    assert.equal(stored.ColourBlindPalette, 1);
    assert.equal(stored.SteerSensitivity, 125);
    // Back closes the settings page onto the pause page.
    await page.evaluate(() => history.back());
    await tapControl(page, "Resume");
    await waitFor(page, "status", (s) => !s.gamePaused, 3000);

    const reopen = async () => {
      await page.reload();
      await page.waitForFunction(() => window.Module && Module.throngFirstFrame, null, { timeout: 30000 });
      await tapControl(page, "Open");  // from the start page this time
    };
    await reopen();
    await waitFor(page, "texts", (ts) => showsTexts(ts, ["SOUND  OFF", "COLOUR-BLIND COLOURS  ON", "STEERING  125%"]));

    // A broken entry plays as its default with a warning; the others keep their values.
    await page.evaluate((k) => {
      const s = JSON.parse(localStorage.getItem(k));
      s.SteerSensitivity = "fast";
      localStorage.setItem(k, JSON.stringify(s));
    }, SETTINGS_KEY);
    const lines = [];
    const listen = (m) => lines.push(m.type() + ": " + m.text());
    page.on("console", listen);
    await reopen();
    await waitFor(page, "texts", (ts) => showsTexts(ts, ["SOUND  OFF", "COLOUR-BLIND COLOURS  ON", "STEERING  100%"]));
    page.off("console", listen);
    assert.ok(lines.some((l) => l.startsWith("warning: ") && l.includes('"SteerSensitivity" holds a string')),
              "the page says which entry is broken: " + lines.join(" | "));
    const after = await page.evaluate((k) => JSON.parse(localStorage.getItem(k)), SETTINGS_KEY);
    assert.equal(after.SteerSensitivity, "fast", "the broken entry is left as it was");
    assert.equal(after.SoundOn, 0);
    await tapControl(page, "Close");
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
      // The phone's vibration, counted: an agent lost buzzes it.
      await adPage.addInitScript(() => {
        window.throngBuzzes = [];
        navigator.vibrate = (ms) => { window.throngBuzzes.push(ms); return true; };
      });
      // A player who does not steer loses this seed's first level within seconds of play, and its retry
      // soon after (game time runs with the wall clock here, so short levels keep the test short); each
      // page's control is tapped as the player would. The session's first level ends without an ad, the
      // next one with it.
      await page.evaluate((k) => localStorage.removeItem(k), SETTINGS_KEY);  // a new player, at level 1
      await open(adPage, server.url + "?seed=122");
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
      const buzzes = await adPage.evaluate(() => window.throngBuzzes);
      assert.ok(buzzes.length > 0 && buzzes.every((ms) => ms === 40), "lost agents buzz the phone: " + buzzes);
      assert.ok((await query(adPage, "status")).vibrations >= buzzes.length, "the game counts what it asked for");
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

// The native game, the package served and a browser, for the tests that compare the two; closed after `t`.
async function nativeAndPage(t) {
  assert.ok(SITE && fs.existsSync(path.join(SITE, "throng.wasm")), "THRONG_WEB_SITE must name a built package");
  const native = process.env.THRONG_NATIVE;
  assert.ok(native && fs.existsSync(native), "THRONG_NATIVE must name the native throng");
  const server = await startServer([SITE]);
  const browser = await launch();
  t.after(async () => { await browser.close(); server.stop(); });
  return { native, server, browser };
}

test("a seeded level ends the same natively and in the browser", { skip: GROUP === "page" }, async (t) => {
  const { native, server, browser } = await nativeAndPage(t);
  for (const seed of SEEDS) {
    await t.test("seed " + seed, async () => {
      const data = fs.mkdtempSync(path.join(os.tmpdir(), "throng-data-"));
      let nativeLine, nativeScenery;
      try {
        const run = spawnSync(native, ["--headless", "--seed", String(seed), "--levels", "1", "--autoplay"], {
          env: { ...process.env, THRONG_DATA_DIR: data, THRONG_ASSETS: path.join(SOURCE, "assets") },
          stdio: ["ignore", "pipe", "pipe"], timeout: 120000,
        });
        assert.equal(run.status, 0, "the native run completed: " + String(run.stderr).slice(-400));
        nativeLine = run.stdout.toString().split("\n").find((l) => LEVEL_LINE.test(l));
        nativeScenery = run.stderr.toString().split("\n").filter((l) => SCENERY_LINE.test(l));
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
      const scenery = [];
      page.on("console", (m) => {
        if (LEVEL_LINE.test(m.text())) lines.push(m.text());
        if (SCENERY_LINE.test(m.text())) scenery.push(m.text());
      });
      await page.goto(server.url + "?headless=1&levels=1&autoplay=1&seed=" + seed);
      await page.waitForFunction(() => window.Module && Module.throngExit !== undefined, null,
                                 { timeout: 120000, polling: 100 });
      const exit = await page.evaluate(() => Module.throngExit);
      await page.close();
      assert.deepEqual(lines, [nativeLine], "the browser's level line is the native one");
      assert.ok(nativeScenery.length >= 1, "the native run placed scenery");
      assert.deepEqual(scenery, nativeScenery, "the browser placed the native scenery, prop for prop");
      assert.equal(exit, 0, "the browser's run completed");
      assert.deepEqual(faults, []);
    });
  }
});

// Road codes: a code played in the page gives the native level line for it; a bad one in the address is
// refused and the page plays as it would without it; the start page's control asks for a code with the
// browser's own entry and plays that road.
test("a road code plays the same level natively and in the browser", { skip: GROUP === "page" }, async (t) => {
  const { native, server, browser } = await nativeAndPage(t);
  const runNative = (args) => {
    const data = fs.mkdtempSync(path.join(os.tmpdir(), "throng-data-"));
    const log = path.join(data, "log.txt");
    try {
      const out = execFileSync(native, ["--headless", "--levels", "1", "--autoplay", "--log", log, ...args], {
        env: { ...process.env, THRONG_DATA_DIR: data, THRONG_ASSETS: path.join(SOURCE, "assets") },
        stdio: ["ignore", "pipe", "ignore"], timeout: 120000,
      }).toString();
      const road = fs.readFileSync(log, "utf8").split("\n").find((l) => /^road [2-9A-Z]{4}-[2-9A-Z]{4}$/.test(l));
      return { line: out.split("\n").find((l) => LEVEL_LINE.test(l)), road: road && road.slice(5) };
    } finally {
      fs.rmSync(data, { recursive: true, force: true });
    }
  };
  const runPage = async (query) => {
    const page = await browser.context.newPage();
    await page.goto(server.url + "index.html?headless=1&frames=1");
    await page.waitForFunction(() => window.Module && Module.throngExit !== undefined, null, { timeout: 30000 });
    await page.evaluate(() => localStorage.clear());
    const faults = watch(page);
    const lines = [], warnings = [];
    page.on("console", (m) => {
      if (LEVEL_LINE.test(m.text())) lines.push(m.text());
      if (m.type() === "warning") warnings.push(m.text());
    });
    await page.goto(server.url + "?headless=1&levels=1&autoplay=1&" + query);
    await page.waitForFunction(() => window.Module && Module.throngExit !== undefined, null,
                               { timeout: 120000, polling: 100 });
    const exit = await page.evaluate(() => Module.throngExit);
    await page.close();
    return { lines, warnings, exit, faults };
  };

  for (const seed of [4, 9]) {
    await t.test("the road of seed " + seed + "'s first level", async () => {
      const first = runNative(["--seed", String(seed)]);
      assert.ok(first.road && first.line, "the native run showed its road code and its level line");
      // Another seed for the run itself: the code alone decides the level.
      const again = runNative(["--seed", "1234", "--road", first.road.toLowerCase()]);
      assert.equal(again.line, first.line, "the code plays the same level natively");
      const inPage = await runPage("seed=777&road=" + first.road);
      assert.deepEqual(inPage.lines, [first.line], "the browser's level line for " + first.road + " is the native one");
      assert.equal(inPage.exit, 0);
      assert.deepEqual(inPage.faults, []);
    });
  }

  await t.test("a mistyped code in the address is refused and changes nothing", async () => {
    const plain = runNative(["--seed", "6"]);
    const bad = plain.road.slice(0, 8) + (plain.road[8] === "X" ? "Y" : "X");
    const inPage = await runPage("seed=6&road=" + bad);
    assert.ok(inPage.warnings.some((w) => w.includes("the page's road code is refused: its check symbol is wrong")),
              "the page says why: " + inPage.warnings.join(" | "));
    assert.deepEqual(inPage.lines, [plain.line], "the page plays the seed's own road");
    assert.equal(inPage.exit, 0);
  });

  await t.test("the start page's control asks for a code and plays its road", async () => {
    const wanted = runNative(["--seed", "8"]).road;
    const page = await browser.context.newPage();
    const faults = watch(page);
    await open(page, server.url + "?seed=3");
    const roadLabel = async () => (await query(page, "texts")).find((x) => x.path === "/Canvas/Start/Road").text;
    const entryControl = (c) => c.find((x) => x.ops.includes("OpenEntry"));
    const control = entryControl(await waitFor(page, "controls", (c) => entryControl(c)));
    const shown = await roadLabel();
    assert.match(shown, /^ROAD [2-9A-Z]{4}-[2-9A-Z]{4}$/);
    const answers = [wanted.slice(0, 8) + (wanted[8] === "X" ? "Y" : "X"), wanted];
    const asked = [];
    page.on("dialog", async (d) => { asked.push(d.message()); await d.accept(answers.shift()); });
    // A typo: refused, the panel says why, the road is the one shown before.
    await page.touchscreen.tap(control.x + control.w / 2, control.y + control.h / 2);
    await waitFor(page, "texts", (x) => x.some((l) => l.path === "/Canvas/Start/RoadEntry/Message" &&
                                                      l.text === "its check symbol is wrong: a typo?"));
    assert.equal(await roadLabel(), shown);
    // The panel covers the control now: cancel it, then ask again with the right code.
    const cancel = (await query(page, "controls")).find((x) => x.ops.includes("CloseEntry"));
    await page.touchscreen.tap(cancel.x + cancel.w / 2, cancel.y + cancel.h / 2);
    await waitFor(page, "controls", (c) => entryControl(c) && !c.some((x) => x.ops.includes("CloseEntry")));
    await page.touchscreen.tap(control.x + control.w / 2, control.y + control.h / 2);
    await waitFor(page, "texts", (x) => x.some((l) => l.path === "/Canvas/Start/Road" && l.text === "ROAD " + wanted));
    assert.deepEqual(asked, ["Road code", "Road code"]);
    await shot(page, "road-code");
    await page.close();
    assert.deepEqual(faults, []);
  });
});
