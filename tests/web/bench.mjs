// The web build's figures in headless Chromium as a phone (390x844, scale 3): page load to the
// first drawn frame, bytes transferred, frames per second and main-thread time per frame while
// the bot plays a level, and the tab's memory. node bench.mjs URL; prints one JSON line.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const [url] = process.argv.slice(2);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "plankrun-bench-"));
const args = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
  "--no-first-run", "--disable-quic"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({
  executablePath: process.env.PLANKRUN_CHROMIUM || "/usr/bin/chromium", headless: true, args,
  userDataDir: profile,
});
const page = await browser.newPage();
await page.emulate({
  viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  userAgent: "Mozilla/5.0 (Linux; Android 14) Mobile",
});
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The bot plays the first level from the start, on real time, as a player's device would.
await page.goto(url + "?report-first-frame&autoplay&seed=1&runs=50", { waitUntil: "load" });
const firstFrameMs = await page.waitForFunction(() => window.plankrunFirstFrameMs, {
  timeout: 60000, polling: 50,
}).then((h) => h.jsonValue());
const transferred = await page.evaluate(() => {
  const sizes = {};
  for (const e of performance.getEntriesByType("resource")) {
    const ext = e.name.split("?")[0].split(".").pop();
    if (["wasm", "js", "data"].includes(ext)) sizes[ext] = (sizes[ext] || 0) + e.encodedBodySize;
  }
  const html = performance.getEntriesByType("navigation")[0].encodedBodySize;
  return { ...sizes, html };
});
await sleep(3000);  // past the first run's start

const cdp = await page.createCDPSession();
await cdp.send("Performance.enable");
const metrics = async () =>
  Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics.map((x) => [x.name, x.value]));
await page.evaluate(() => {
  window.benchFrames = 0;
  const count = () => {
    window.benchFrames++;
    requestAnimationFrame(count);
  };
  requestAnimationFrame(count);
});
const m0 = await metrics();
const f0 = await page.evaluate(() => window.benchFrames);
await sleep(10000);
const m1 = await metrics();
const f1 = await page.evaluate(() => window.benchFrames);
const frames = f1 - f0;

// The tab's memory: the resident size of its renderer process (the page's scripts, the game's
// wasm memory and its workers) and of the GPU process drawing for it.
function rssMB(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, "utf8");
  return Number(/VmRSS:\s+(\d+)/.exec(status)[1]) / 1024;
}
const memory = { rendererMB: 0, gpuMB: 0 };
const root = browser.process().pid;
for (const pid of fs.readdirSync("/proc").filter((p) => /^\d+$/.test(p))) {
  let cmd = "";
  try {
    cmd = fs.readFileSync(`/proc/${pid}/cmdline`, "utf8");
    const ppid = Number(fs.readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ")[1]);
    if (ppid !== root && !cmd.includes(profile)) continue;
  } catch {
    continue;
  }
  if (!cmd.includes(profile)) continue;
  if (cmd.includes("--type=renderer")) memory.rendererMB = Math.max(memory.rendererMB, rssMB(pid));
  if (cmd.includes("--type=gpu-process")) memory.gpuMB = rssMB(pid);
}
await browser.close();
fs.rmSync(profile, { recursive: true, force: true });
const kb = (n) => Number(((n || 0) / 1024).toFixed(1));
console.log(JSON.stringify({
  firstFrameMs: Math.round(firstFrameMs),
  transferredKB: { wasm: kb(transferred.wasm), js: kb(transferred.js), data: kb(transferred.data),
    html: kb(transferred.html),
    total: kb((transferred.wasm || 0) + (transferred.js || 0) + (transferred.data || 0) + (transferred.html || 0)) },
  fps: Number((frames / (m1.Timestamp - m0.Timestamp)).toFixed(1)),
  mainThreadMsPerFrame: Number((((m1.TaskDuration - m0.TaskDuration) * 1000) / frames).toFixed(2)),
  scriptMsPerFrame: Number((((m1.ScriptDuration - m0.ScriptDuration) * 1000) / frames).toFixed(2)),
  rendererMB: Number(memory.rendererMB.toFixed(0)),
  gpuProcessMB: Number(memory.gpuMB.toFixed(0)),
}));
