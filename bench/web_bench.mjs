// The viewer in a browser: what it costs to download and how quickly it
// answers.  Prints figures; asserts nothing.
//   the viewer's files, each and in all         (goal: under 1 MB before compression)
//   first frame on screen after the page loads  (goal: within 300 ms, served from 127.0.0.1)
//   a key to its screen                         (goal: within one frame, 16 ms)
//   the page's CPU while idle for 5 s           (goal: none)
//   bytes on the wire before the first frame of the 529-frame database
//   (viewer included; goal: at most 256 KB) and the time to it
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {
  launch, lfweb, lfx, press, publish, repo, serve, settle, webBuild,
} from '../tests/web/browser.mjs';

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const worst = (xs) => Math.max(...xs);
const ms = (x) => x.toFixed(1);

// A menu of six buttons, each leading to a frame of 40 x 10, as the terminal's
// benchmark reads.
const source = [
  ':Menu', 'Choose one of the \\Part 1\\, \\Part 2\\ or \\Part 3\\ frames,',
  'or one of \\Part 4\\, \\Part 5\\ and \\Part 6\\.'
];
for (let n = 1; n <= 6; ++n) {
  source.push(`:Part ${n}`);
  for (let line = 1; line <= 10; ++line) {
    source.push(`Line ${String(line).padStart(2)} of part ${n}, forty characters wide`);
  }
}
const site = publish(
    'bench', source,
    ['BLUE', 'YELLOW', 'BLUE', 'WHITE', 'RED', 'WHITE', 'LIGHTGRAY', 'BLACK', '2']);

const files = path.join(webBuild, 'web', 'files');
const viewerFiles =
    ['lanternfolio.css', 'lanternfolio.js', 'lfstatic.css', 'lfview.js', 'lfview.wasm'];
// What the page fetches of them: the viewer compressed, as lfweb publishes it.
const fetchedFiles =
    ['lanternfolio.css', 'lanternfolio.js', 'lfstatic.css', 'lfview.js.gz', 'lfview.wasm.gz'];
const size = (name) => fs.statSync(path.join(files, name)).size;
const total = viewerFiles.reduce((sum, name) => sum + size(name), 0);
const fetched = fetchedFiles.reduce((sum, name) => sum + size(name), 0);
console.log(
    `lfweb: the viewer's files: ${viewerFiles.map((name) => `${name} ${size(name)}`).join(', ')} ` +
    `bytes; compressed: ${fetchedFiles.filter((name) => name.endsWith('.gz'))
                              .map((name) => `${name} ${size(name)}`)
                              .join(', ')} bytes`);
console.log(
    `lfweb: in all ${total} bytes, ${(total / 1048576).toFixed(2)} MB (goal: under 1 MB); ` +
    `the page fetches ${fetched} bytes of them`);

// The largest database the compiler writes: 529 frames of 23 lines, 200
// buttons each (bench/lfx_bench.sh), some 5.3 MB.
const largest = [];
for (let f = 1; f <= 529; ++f) {
  largest.push(`:F${f}`);
  for (let l = 1; l <= 23; ++l) {
    let line = `L${l}`;
    for (let b = 0; b < (l <= 16 ? 9 : 8); ++b) line += ` \\F${(f + l * 9 + b) % 529 + 1}\\`;
    largest.push(line);
  }
}
const largestSite =
    publish('largest', largest, ['BLACK', 'LIGHTGRAY', 'BLACK', 'WHITE', 'BLUE', 'YELLOW', 'WHITE', 'BLUE', '2']);
// The tour as published: the viewer, the static pages, and the database
// whole and in pieces.
{
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lfweb-bench-tour-'));
  fs.copyFileSync(path.join(repo, 'examples', 'TOUR.TXT'), path.join(dir, 'TOUR.TXT'));
  fs.copyFileSync(path.join(repo, 'examples', 'LFX.CFG'), path.join(dir, 'LFX.CFG'));
  execFileSync(lfx, ['TOUR.TXT'], {cwd: dir, stdio: 'pipe'});
  execFileSync(lfweb, ['TOUR.HYP', 'site'], {cwd: dir, stdio: 'pipe'});
  const names = fs.readdirSync(path.join(dir, 'site')).filter((name) => !name.startsWith('.'));
  const bytes = names.map((name) => fs.statSync(path.join(dir, 'site', name)).size);
  const pages = names.filter((name) => name.endsWith('.html'));
  const pageBytes = pages.reduce((sum, name) => sum + fs.statSync(path.join(dir, 'site', name)).size, 0);
  const all = bytes.reduce((a, b) => a + b, 0);
  console.log(
      `lfweb: the published tour: ${names.length} files, ${all} bytes, ` +
      `${(all / 1048576).toFixed(2)} MB (goal: under 1.5 MB), of which ${pages.length} static ` +
      `pages ${pageBytes} bytes`);
  fs.rmSync(dir, {recursive: true, force: true});
}

const server = await serve(site);
const browser = await launch();
try {
  // The largest database: what crossed the wire (bodies and headers) before
  // the viewer's first frame was on the screen, over five cold loads.
  const largestServer = await serve(largestSite);
  const wire = [];
  const firstFrames = [];
  const firstTexts = [];
  for (let n = 0; n < 5; ++n) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(largestServer.url);
    await page.waitForFunction(
        () => performance.getEntriesByName('lanternfolio-first-frame').length > 0, {timeout: 20000});
    const seen = await page.evaluate(() => {
      const at = performance.getEntriesByName('lanternfolio-first-frame')[0].startTime;
      const navigation = performance.getEntriesByType('navigation')[0];
      const resources = performance.getEntriesByType('resource').filter((r) => r.responseEnd <= at);
      const paint = performance.getEntriesByName('first-contentful-paint')[0];
      return {
        at,
        text: paint ? paint.startTime : NaN,
        bytes: navigation.transferSize + resources.reduce((sum, r) => sum + r.transferSize, 0),
      };
    });
    wire.push(seen.bytes);
    firstFrames.push(seen.at);
    firstTexts.push(seen.text);
    await context.close();
  }
  largestServer.close();
  const largestSize = fs.statSync(path.join(largestSite, 'LARGEST.HYP')).size;
  console.log(
      `lfweb: 529 frames (a ${largestSize}-byte database): ${median(wire)} bytes on the wire before the ` +
      `first frame, ${(median(wire) / 1024).toFixed(1)} KB (goal: at most 256 KB), ` +
      `${(largestSize / median(wire)).toFixed(1)}x less than the database`);
  console.log(
      `lfweb: 529 frames: the page's text on screen after ${ms(median(firstTexts))} ms, the viewer's ` +
      `first frame after ${ms(median(firstFrames))} ms (medians of ${firstFrames.length} cold loads)`);

  // The first frame: from the start of the page's load to the viewer's first
  // wait with a frame on the screen, over ten loads (the first one cold).
  const loads = [];
  for (let n = 0; n < 10; ++n) {
    const page = await browser.newPage();
    await page.goto(server.url);
    await page.waitForFunction(
        () => performance.getEntriesByName('lanternfolio-first-frame').length > 0,
        {timeout: 10000});
    loads.push(await page.evaluate(
        () => performance.getEntriesByName('lanternfolio-first-frame')[0].startTime));
    await page.close();
  }
  console.log(
      `lfweb: first frame on screen after the page's load: cold ${ms(loads[0])} ms, ` +
      `median ${ms(median(loads))} ms, worst ${ms(worst(loads))} ms ` +
      `(over ${loads.length} loads; goal: within 300 ms)`);

  // A key to its screen: from the key's event to the screen brought up to
  // date, and to the next frame the browser paints after that.
  const page = await browser.newPage();
  await page.goto(server.url);
  await page.waitForFunction(() => document.getElementById('screen').textContent.includes('Menu'));
  await settle(page);
  await page.evaluate(() => {
    window.benchKeys = [];
    window.addEventListener('keydown', (event) => {
      const at = event.timeStamp;
      const main = document.getElementById('lanternfolio');
      const entry = {at};
      window.benchKeys.push(entry);
      // The first animation frame that finds the screen up to date is the
      // one the browser paints it in.
      const frame = () => {
        if (Number(main.dataset.presentedAt) > at) {
          entry.presented = Number(main.dataset.presentedAt) - at;
          entry.painted = performance.now() - at;
        } else {
          requestAnimationFrame(frame);
        }
      };
      requestAnimationFrame(frame);
    }, {capture: true});
  });
  const moves = ['ArrowDown', 'ArrowUp'];
  for (let n = 0; n < 40; ++n) await press(page, moves[n % 2]);
  for (let n = 0; n < 10; ++n) await press(page, 'Enter', 'Backspace');
  await new Promise((resolve) => setTimeout(resolve, 100));
  const keys = await page.evaluate(() => window.benchKeys);
  const moved = keys.slice(0, 40);
  const opened = keys.slice(40).filter((_, n) => n % 2 === 0);
  const closed = keys.slice(40).filter((_, n) => n % 2 === 1);
  const line = (what, entries) => `lfweb: ${what}: screen up to date median ${
                                      ms(median(entries.map((e) => e.presented)))} ms, ` +
      `worst ${ms(worst(entries.map((e) => e.presented)))} ms; painted median ` +
      `${ms(median(entries.map((e) => e.painted)))} ms, worst ` +
      `${ms(worst(entries.map((e) => e.painted)))} ms (the frame it is painted in)`;
  console.log(
      `${line('a highlighter move', moved)} (over ${moved.length} keys; goal: within 16 ms)`);
  console.log(`${line('opening a 44 x 12 frame window', opened)}`);
  console.log(`${line('backing up', closed)}`);

  // Idle: the page's main thread over five quiet seconds, once the viewer
  // has settled after the last key (it polls for two seconds after input).
  await new Promise((resolve) => setTimeout(resolve, 2500));
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const busy = async () => {
    const {metrics} = await cdp.send('Performance.getMetrics');
    return metrics.find((m) => m.name === 'TaskDuration').value;
  };
  const before = await busy();
  await new Promise((resolve) => setTimeout(resolve, 5000));
  const idle = (await busy()) - before;
  console.log(
      `lfweb: the page's CPU while idle for 5 s: ${(idle * 1000).toFixed(1)} ms of work, ` +
      `${(idle / 5 * 100).toFixed(3)}% of a core (goal: none)`);
  await page.close();
} finally {
  await browser.close();
  server.close();
}
