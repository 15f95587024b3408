// The viewer's files on the wire: fetched compressed and inflated by the
// page where the browser can, the plain files where it cannot or the
// compressed ones do not come, and the page's own frame on screen until
// the viewer is there.
import assert from 'node:assert/strict';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {launch, publish, serve, waitForScreen, waitForState} from './browser.mjs';

const source = [':Desk', 'Ask at the \\Desk\\ or read the \\Notes\\.', ':Notes', 'Open daily.'];
const colours = ['BLUE', 'YELLOW', 'BLUE', 'WHITE', 'RED', 'WHITE', 'LIGHTGRAY', 'BLACK', '2'];

let browser;
let root;
const servers = [];
before(async () => {
  browser = await launch();
  root = publish('wire', source, colours);
});
after(async () => {
  await browser?.close();
  for (const server of servers) server.close();
});

// Opens the site with `prepare` applied to the page first: answers the
// viewer's files the page asked for, once its first frame is on screen.
async function load(prepare, options) {
  const server = await serve(root, options);
  servers.push(server);
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  const asked = [];
  page.on('request', (request) => {
    const name = path.basename(new URL(request.url()).pathname);
    if (/^lfview\./.test(name)) asked.push(name);
  });
  await prepare(page);
  await page.goto(server.url);
  await waitForState(page, 'running');
  await waitForScreen(page, ' Desk [Frame 1] ');
  assert.deepEqual(errors, []);
  await page.close();
  return [...new Set(asked)].sort();
}

const nothing = async () => {};
// Requests of the compressed files answered by `answer`, the rest as served.
const intercepting = (answer) => async (page) => {
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (request.url().endsWith('.gz')) {
      answer(request);
    } else {
      request.continue();
    }
  });
};

const compressed = ['lfview.js.gz', 'lfview.wasm.gz'];
const both = ['lfview.js', 'lfview.js.gz', 'lfview.wasm', 'lfview.wasm.gz'];
const cases = [
  ['a plain server: the compressed files, inflated', nothing, undefined, compressed],
  [
    'a server that sends them gzip-encoded: the browser has inflated them', nothing,
    {headers: (name) => name.endsWith('.gz') ? {'Content-Encoding': 'gzip'} : {}}, compressed
  ],
  // (The page's preloads have asked for the compressed files before any
  // script runs.)
  [
    'a browser that cannot inflate: the plain files',
    (page) => page.evaluateOnNewDocument(() => delete window.DecompressionStream), undefined, both
  ],
  ['compressed files that do not come: the plain ones', intercepting((r) => r.abort()), undefined, both],
  [
    'compressed files that are not gzip: the plain ones',
    intercepting((r) => r.respond({status: 200, contentType: 'application/gzip', body: 'not gzip'})),
    undefined, both
  ],
  [
    'compressed files that end early: the plain ones',
    intercepting((r) => r.respond({
      status: 200,
      contentType: 'application/gzip',
      body: Buffer.from([0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 2, 3, 0xed, 0x9d])
    })),
    undefined, both
  ],
];
for (const [name, prepare, options, expected] of cases) {
  test(`the viewer's files: ${name}`, async () => {
    assert.deepEqual(await load(prepare, options), expected);
  });
}

test('the page\'s own frame is on screen until the viewer has its first frame', async () => {
  const server = await serve(root);
  servers.push(server);
  const page = await browser.newPage();
  await page.setRequestInterception(true);
  const held = [];
  page.on('request', (request) => {
    if (/lfview\.wasm\.gz$/.test(request.url())) {
      held.push(request);
    } else {
      request.continue();
    }
  });
  await page.goto(server.url);
  await page.waitForFunction(() => document.getElementById('lanternfolio')?.dataset.state === 'loading');
  const shown = () => page.$eval('#lf-static', (main) => {
    const box = main.getBoundingClientRect();
    return !main.hidden && box.width > 0 && box.height > 0 && main.innerText;
  });
  assert.match(await shown(), /Ask at the Desk or read the Notes\./);
  assert.equal(held.length, 1);
  await new Promise((resolve) => setTimeout(resolve, 200));
  assert.match(await shown(), /Ask at the Desk/);
  held[0].continue();
  await waitForScreen(page, ' Desk [Frame 1] ');
  assert.equal(await page.$eval('#lf-static', (main) => main.hidden), true);
  await page.close();
});
