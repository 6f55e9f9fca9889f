// Plays the web build in Debian's headless Chromium shaped like a phone, through touch:
// boot, menu, a landed plank, a miss, Retry, a reload that keeps the apples, the Back button
// (the level to the menu, then off the page), the tab hidden and shown, and the phone turned.
// The phone's scale 3 is kept where scale matters: the boot and the menu drawn at three times
// the page's size (their screenshots) and the menu's tap into the level, on a page of its own.
// The play after it is drawn at scale 1: the software renderer draws a ninth of the pixels, 30
// frames a second on two cores instead of 3 or 4, and the game's time goes by frames.
// node play_test.mjs URL SCREENSHOT_DIR; exits 1 with the reason on any failure, any console
// error or any WebGL error. Prints the frame rate and main-thread time it saw while playing, at
// scale 1 (scripts/bench-web.sh measures them properly, with the bot on real time).
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const [url, shots] = process.argv.slice(2);
const phone = (scale) => ({ width: 390, height: 844, deviceScaleFactor: scale, isMobile: true, hasTouch: true });
const agent =
  "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36";

const profile = fs.mkdtempSync(path.join(os.tmpdir(), "plankrun-web-"));
const args = [
  "--headless=new",
  "--use-angle=swiftshader",
  "--enable-unsafe-swiftshader",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
  "--disable-quic",
  // A hidden headless tab would otherwise slow its animation frames down.
  "--disable-renderer-backgrounding",
  "--disable-background-timer-throttling",
];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({
  executablePath: process.env.PLANKRUN_CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args,
  userDataDir: profile,
});

const problems = [];
let trace = [];
function fail(why) {
  throw new Error(why);
}

// A page of the phone at a scale; in its own browser context (storage of its own) when given one.
async function openPage(scale, context = browser) {
  const page = await context.newPage();
  await page.emulate({ viewport: phone(scale), userAgent: agent });
  page.on("console", (m) => {
    const text = m.text();
    if (text.startsWith("{")) {
      try {
        trace.push(JSON.parse(text));
      } catch {
        problems.push("unreadable trace line: " + text);
      }
    }
    if (m.type() === "error") problems.push("console error: " + text);
    // Chromium reports GL errors as warnings ("WebGL: INVALID_OPERATION ...").
    if (/WebGL|GL_INVALID|GL ERROR/i.test(text) && m.type() !== "log")
      problems.push("WebGL: " + text);
  });
  page.on("pageerror", (e) => problems.push("page error: " + e.message));
  page.on("requestfailed", (r) => problems.push("request failed: " + r.url()));
  return page;
}

function events(name) {
  return trace.filter((e) => e.event === name);
}

// A software renderer on a loaded two-core machine draws a few frames a second, and the game's
// time goes by frames: a wait gives up only far past what a quick machine needs.
const kPatience = 10;

async function waitFor(what, test, seconds) {
  const until = Date.now() + seconds * kPatience * 1000;
  for (;;) {
    if (problems.length) fail(problems.join("\n"));
    const hit = test();
    if (hit) return hit;
    if (Date.now() > until) fail("timed out waiting for " + what + "; last events: " + trace.slice(-12).map((e) => JSON.stringify(e)).join("\n"));
    await new Promise((r) => setTimeout(r, 50));
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const scene = (name) => () => events("scene_loaded").find((e) => e.name === name);
const since = (i, name) => () => trace.slice(i).find((e) => e.event === name);

async function tap(page, x, y, holdMs = 60) {
  await page.touchscreen.touchStart(x, y);
  await sleep(holdMs);
  await page.touchscreen.touchEnd();
}

// Held for a number of drawn frames: the game runs on a fixed frame time (`dt` in the address),
// so a slow software renderer changes nothing. The plank grows 0.12 x 2 units per 0.02 s
// physics step from the start pillar's front edge (z 2.25); the aim is the next pillar's centre.
const kDt = 1 / 60;
const kGrowthPerSecond = (0.12 * 2.0) / 0.02;
const kHingeZ = 2.25;
const game = url + `?trace&seed=1&dt=${kDt}`;

// Game time passes one fixed step per drawn frame, so waits for the game count frames.
async function waitFrames(page, frames) {
  await page.evaluate(
    (n) =>
      new Promise((done) => {
        let seen = 0;
        const frame = () => (++seen >= n ? done() : requestAnimationFrame(frame));
        requestAnimationFrame(frame);
      }),
    frames,
  );
}

async function holdFrames(page, x, y, frames) {
  await page.touchscreen.touchStart(x, y);
  await waitFrames(page, frames);
  await page.touchscreen.touchEnd();
}

// The boot, then the main menu 2 s later.
async function bootToMenu() {
  const boot = await waitFor("the boot screen", scene("Boot"), 60);
  const menu = await waitFor("the main menu", scene("MainMenu"), 10);
  if (menu.t - boot.t < 1.5 || menu.t - boot.t > 4) fail(`menu after ${menu.t - boot.t} s, not 2 s`);
  await waitFrames(page, 72);  // the fade in
}

// Above the promotion bubble and below the title: a tap there plays the selected level.
async function tapToPlay() {
  const mark = trace.length;
  await tap(page, 90, 300);
  const level = await waitFor("the level", since(mark, "scene_loaded"), 30);
  if (level.index !== 2) fail("the tap opened scene " + level.name);
  return mark;
}

// At scale 3, in a context of its own so the play below starts from a first launch as well.
const scaled = await browser.createBrowserContext();
let page = await openPage(3, scaled);
const loadStart = Date.now();
await page.goto(game, { waitUntil: "load" });
await waitFor("the boot screen", scene("Boot"), 60);
await sleep(300);
await page.screenshot({ path: path.join(shots, "web-boot.png") });
const firstFrameMs = Date.now() - loadStart;
await bootToMenu();
await page.screenshot({ path: path.join(shots, "web-menu.png") });
await tapToPlay();
await scaled.close();

trace = [];
page = await openPage(1);
await page.goto(game, { waitUntil: "load" });
await bootToMenu();
let mark = await tapToPlay();
await waitFrames(page, 90);  // the fade and the runner settling
const built = trace.slice(mark).filter((e) => e.event === "pillar_built");
const next = built.find((e) => e.id === 1);
if (!next) fail("no pillar 1 in the level's trace: " + JSON.stringify(trace.slice(mark).map((e) => e.event + (e.id !== undefined ? e.id : ""))));

mark = trace.length;
const holdFor = Math.round((next.z - kHingeZ) / kGrowthPerSecond / kDt);
await holdFrames(page, 195, 600, holdFor);
await waitFor("the plank to land", since(mark, "plank_landed"), 30);
const score = await waitFor("score 1", () => trace.slice(mark).find((e) => e.event === "score"), 30);
if (score.score !== 1) fail("scored " + score.score + " after one plank");
await waitFor("the runner to arrive", since(mark, "arrived"), 30);

const firstApples = trace.slice(mark).filter((e) => e.event === "apples").pop();
if (!firstApples) fail("the first gap of the seed-1 level held no apple; the reload check needs one");

// Frames per second and main-thread time per frame while the level runs: the page counts its
// animation frames while the DevTools protocol reports the main thread's busy time.
const cdp = await page.createCDPSession();
await cdp.send("Performance.enable");
const metrics = async () =>
  Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics.map((x) => [x.name, x.value]));
await page.evaluate(() => {
  window.__frames = 0;
  const count = () => {
    window.__frames++;
    requestAnimationFrame(count);
  };
  requestAnimationFrame(count);
});
const m0 = await metrics();
const f0 = await page.evaluate(() => window.__frames);
await sleep(3000);
const m1 = await metrics();
const f1 = await page.evaluate(() => window.__frames);
const frames = f1 - f0;
const perf = {
  fps: frames / (m1.Timestamp - m0.Timestamp),
  busyMsPerFrame: ((m1.TaskDuration - m0.TaskDuration) * 1000) / frames,
};
await page.screenshot({ path: path.join(shots, "web-level.png") });

// A tap too short for any gap: the plank falls short and the run ends.
mark = trace.length;
await waitFrames(page, 48);
await tap(page, 195, 600, 40);
const over = await waitFor("game over", since(mark, "game_over"), 30);
if (over.score !== 1) fail("game over at score " + over.score);
await waitFrames(page, 120);  // the panel's entrance
await page.screenshot({ path: path.join(shots, "web-game-over.png") });

mark = trace.length;
await tap(page, 195, 443);
const pressed = await waitFor("a button", since(mark, "button"), 5);
if (pressed.name !== "RetryBtn") fail("pressed " + pressed.name + " instead of Retry");
const again = await waitFor("the level again", since(mark, "scene_loaded"), 30);
if (again.index !== 2) fail("Retry opened scene " + again.name);

// Apples are saved the moment they are touched; after a reload the same first gap (the same seed)
// gives one more than the first run had.
await sleep(2500);  // the page writes the data folder to IndexedDB within a second of a change
await page.close();
trace = [];
page = await openPage(1);
// The page the player came from, for Back on the main menu to return to.
const before = 'data:text/html,<link rel="icon" href="data:,"><p>before the game</p>';
await page.goto(before, { waitUntil: "load" });
await page.goto(game, { waitUntil: "load" });
await waitFor("the main menu after the reload", scene("MainMenu"), 60);
await waitFrames(page, 72);
mark = trace.length;
await tap(page, 90, 300);
await waitFor("the level after the reload", since(mark, "scene_loaded"), 30);
await waitFrames(page, 90);
mark = trace.length;
await holdFrames(page, 195, 600, holdFor);
const later = await waitFor("the apple after the reload", since(mark, "apples"), 30);
if (later.apples !== firstApples.apples + 1)
  fail(`apples after the reload: ${later.apples}, expected ${firstApples.apples + 1}`);

// The browser's Back button is the phone's back: the level goes to the main menu, as its Menu
// button does, and the page stays the game's.
mark = trace.length;
await page.evaluate(() => history.back());
const back = await waitFor("back from the level", since(mark, "back"), 30);
if (back.scene === "MainMenu") fail("back was taken on the main menu, not in the level");
await waitFor("the main menu after Back", () =>
  trace.slice(mark).find((e) => e.event === "scene_loaded" && e.name === "MainMenu"), 30);
if (page.url() !== game) fail("Back left the game's page for " + page.url());

// The tab hidden and shown is the app going to the background and coming back.
async function setHidden(hidden) {
  await page.evaluate((h) => {
    const state = h ? "hidden" : "visible";
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => state });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}
const appEvent = (kind) => () =>
  trace.slice(mark).find((e) => e.event === "app_event" && e.kind === kind);
mark = trace.length;
await setHidden(true);
await waitFor("the background when hidden", appEvent("will-enter-background"), 10);
await sleep(300);
if (appEvent("did-enter-foreground")()) fail("the game came to the foreground while hidden");
await setHidden(false);
await waitFor("the foreground when shown", appEvent("did-enter-foreground"), 10);
const kinds = trace.slice(mark).filter((e) => e.event === "app_event").map((e) => e.kind);
if (kinds.join() !== "will-enter-background,will-enter-foreground,did-enter-foreground")
  fail("app events on hide and show: " + kinds.join());

// Turning the phone: the canvas follows the page into landscape and back, and the game draws on.
async function turn(width, height) {
  await page.setViewport({ width, height, deviceScaleFactor: 1, isMobile: true, hasTouch: true,
                           isLandscape: width > height });
  await waitFrames(page, 20);
  const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  if (size[0] !== width || size[1] !== height)
    fail(`the canvas is ${size.join("x")} on a page turned to ${width}x${height}`);
}
await turn(844, 390);
await page.screenshot({ path: path.join(shots, "web-menu-landscape.png") });
await turn(390, 844);

// Back on the main menu leaves the game, as a phone's leaves the app: the page goes back.
await waitFrames(page, 30);
mark = trace.length;
await page.evaluate(() => history.back());
const menuBack = await waitFor("back on the main menu", since(mark, "back"), 30);
if (menuBack.scene !== "MainMenu") fail("back on the main menu came from " + menuBack.scene);
await waitFor("the page before the game", () => page.url().startsWith("data:text/html"), 30);
if (problems.length) fail(problems.join("\n"));
await browser.close();
fs.rmSync(profile, { recursive: true, force: true });
console.log(
  JSON.stringify({
    firstFrameMs,
    fps: Number(perf.fps.toFixed(1)),
    mainThreadMsPerFrame: Number(perf.busyMsPerFrame.toFixed(2)),
    apples: later.apples,
  }),
);
