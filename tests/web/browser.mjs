// Test support for the viewer in a browser: hypertexts compiled with lfx and
// published with lfweb, a static server for them on 127.0.0.1, Debian's
// headless Chromium driven over the DevTools protocol (puppeteer-core, which
// downloads no browser of its own), and the screen read as 25 lines of text.
//   LF_BUILD      the host build (lfx, lfweb)      default <repo>/build
//   LF_WEB_BUILD  the web build (the viewer)       default <repo>/build-web
//   LF_CHROMIUM   the browser                       default chromium on PATH
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const build = path.resolve(process.env.LF_BUILD || path.join(repo, 'build'));
export const webBuild = path.resolve(process.env.LF_WEB_BUILD || path.join(repo, 'build-web'));
// Screenshots of each journey's last screen, for a person to look at.
export const output = path.join(build, 'tests', 'web-output');

export const lfx = path.join(build, 'compiler', 'lfx');
export const lfweb = path.join(build, 'publisher', 'lfweb');

// Scratch directories, removed when the tests' process ends.
const scratches = [];
process.on('exit', () => {
  for (const dir of scratches) fs.rmSync(dir, {recursive: true, force: true});
});
export function scratch(name) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), `lfweb-${name}-`));
  scratches.push(dir);
  return dir;
}

// Compiles a source (its lines given) with a configuration of colours and
// a border style, and publishes it; answers the published directory.
// Either may be the bytes of a file instead.
export function publish(name, lines, config) {
  const dir = scratch(name);
  const upper = name.toUpperCase();
  const text = (content) => Array.isArray(content) ? content.join('\r\n') + '\r\n' : content;
  fs.writeFileSync(path.join(dir, `${upper}.TXT`), text(lines), 'latin1');
  fs.writeFileSync(path.join(dir, 'LFX.CFG'), text(config), 'latin1');
  execFileSync(
      lfx, [`/S${upper}.TXT`, `/D${upper}.HYP`, `/I${upper}.HYX`, '/PN', '/ES', '/CLFX.CFG', '/BN'],
      {cwd: dir, stdio: 'pipe'});
  const site = path.join(dir, 'site');
  execFileSync(lfweb, [path.join(dir, `${upper}.HYP`), site], {stdio: 'pipe'});
  return site;
}

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
};

// A static server for one directory on 127.0.0.1, as any web server serves it;
// `headers` gives a file's further response headers, by its name.
export async function serve(root, {headers = () => ({})} = {}) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const name = url.pathname === '/' ? 'index.html' : decodeURIComponent(url.pathname.slice(1));
    const file = path.join(root, name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      ...headers(name),
    });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close()};
}

function findChromium() {
  if (process.env.LF_CHROMIUM) return process.env.LF_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-headless-shell', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error('no Chromium found: install Debian\'s chromium, or name it in LF_CHROMIUM');
}

// `more` gives further switches, such as a display's scale; with them the
// pages take the window's size rather than an emulated one.
export async function launch(more = []) {
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${scratch('profile')}`, ...more
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: findChromium(),
    args,
    headless: true,
    defaultViewport: more.length > 0 ? null : {width: 1000, height: 600}
  });
}

// Opens the published page at an address relative to the server's root.
export async function open(browser, server, address = '') {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.errors = errors;
  await page.goto(server.url + address);
  await waitForState(page, 'running');
  return page;
}

export async function waitForState(page, state) {
  await page.waitForFunction(
      (s) => document.getElementById('lanternfolio').dataset.state === s, {timeout: 10000}, state);
}

// The screen as the page shows it: 25 lines of 80 characters, from its rows'
// text.
export async function screenLines(page) {
  return page.$$eval('#screen .row', (rows) => rows.map((row) => row.textContent));
}

export async function screenText(page) { return (await screenLines(page)).join('\n') + '\n'; }

// The screen exactly: every row's runs of one attribute with their colours.
export async function screenMarkup(page) {
  return page.$eval(
      '#screen',
      (screen) => [...screen.querySelectorAll('.row')].map((row) => row.innerHTML).join('\n'));
}

// Waits until the viewer has presented a screen and waits for the reader
// again, and the screen holds `text` (or, with `gone`, no longer does).
export async function waitForScreen(page, text, {gone = false} = {}) {
  await page.waitForFunction((t, g) => {
    const main = document.getElementById('lanternfolio');
    const shown = document.getElementById('screen').textContent.includes(t);
    return shown !== g && main.dataset.waiting === 'yes';
  }, {timeout: 10000}, text, gone);
}

// The viewer has taken everything sent and waits for the reader again.
export async function settle(page) {
  await page.waitForFunction(
      () => document.getElementById('lanternfolio').dataset.waiting === 'yes', {timeout: 10000});
}

export async function press(page, ...keys) {
  for (const key of keys) {
    await page.keyboard.press(key);
    await settle(page);
  }
}

// The page position of the middle of a screen cell (1-based, as the
// terminal journeys count).
export async function cellPoint(page, col, row) {
  return page.$eval('#screen', (screen, c, r) => {
    const box = screen.getBoundingClientRect();
    const height = screen.querySelector('.row').getBoundingClientRect().height;
    return {x: box.left + (c - 0.5) * box.width / 80, y: box.top + (r - 0.5) * height};
  }, col, row);
}

export async function click(page, col, row, button = 'left') {
  const {x, y} = await cellPoint(page, col, row);
  await page.mouse.click(x, y, {button});
  await settle(page);
}

export function golden(name) {
  return fs.readFileSync(path.join(repo, 'tests', 'golden', name), 'utf8');
}

export async function screenshot(page, name) {
  fs.mkdirSync(output, {recursive: true});
  await page.screenshot({path: path.join(output, `${name}.png`)});
}

// The character at a 1-based column and row.
export function cell(lines, col, row) { return [...lines[row - 1]][col - 1]; }
