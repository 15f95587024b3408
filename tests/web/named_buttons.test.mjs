// A named button in the browser: a database holding one (a button that
// shows other words than its target's tag) published with lfweb, its words
// on the live viewer's screen and Enter opening its target, and on the
// frame's own page a link of those words to the target's page.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {launch, open, press, publish, screenText, serve, waitForScreen} from './browser.mjs';

const colours = ['BLUE', 'YELLOW', 'BLUE', 'WHITE', 'RED', 'WHITE', 'LIGHTGRAY', 'BLACK', '2'];
const source = [
  ':Contents',
  'Read the \\first steps|Getting started\\ now.',
  ':Getting started',
  'Install it, then read on.',
];

let browser;
let server;
let site;
before(async () => {
  browser = await launch();
  site = publish('named', source, colours);
  server = await serve(site);
});
after(async () => {
  await browser?.close();
  server?.close();
});

test('the live viewer shows a named button\'s words and follows it', async () => {
  const page = await open(browser, server);
  await waitForScreen(page, ' Contents [Frame 1] ');
  const first = await screenText(page);
  assert.match(first, /Read the first steps now\./);
  assert.doesNotMatch(first, /Getting started/, 'the button shows its words, not the tag');
  await press(page, 'Enter');
  await waitForScreen(page, ' Getting started [Frame 2] ');
  assert.match(await screenText(page), /Install it, then read on\./);
  await page.waitForFunction(() => location.pathname === '/Getting_20started.html');
  await page.close();
});

test('the frame\'s own page links the button\'s words to the target\'s page', async () => {
  const html = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
  assert.ok(html.includes('href="Getting_20started.html">first steps</a>'), html);
  assert.ok(fs.readFileSync(path.join(site, 'Getting_20started.html'), 'utf8')
                .includes('<title>Getting started</title>'));
  // Followed as a plain link, the target's page opens the viewer on it.
  const page = await open(browser, server);
  await waitForScreen(page, ' Contents [Frame 1] ');
  await page.evaluate(() => {
    const link = [...document.querySelectorAll('#lf-static a')].find(
        (a) => a.textContent === 'first steps');
    link.click();
  });
  await page.waitForFunction(() => location.pathname === '/Getting_20started.html');
  await waitForScreen(page, ' Getting started [Frame 1] ');
  await page.close();
});
