// The published hypertext for every reader: a phone, text that comes as
// input, a screen reader, the frames' pages as addresses, and a database
// read in pieces as the reader moves.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {launch, open, press, publish, screenText, serve, settle, waitForScreen} from './browser.mjs';

const colours = ['BLUE', 'YELLOW', 'BLUE', 'WHITE', 'RED', 'WHITE', 'LIGHTGRAY', 'BLACK', '2'];
// UTF-8, so that "café" is a frame's text in CP437; "A/B" is a tag with a "/".
const library = Buffer.from([
  ':Library',
  'The \\Reading room\\ holds the books; the \\A/B\\ shelf the rest.',
  'Ask at the desk.',
  ':Reading room',
  'Quiet, please.  The café is downstairs.',
  'Back to the \\Library\\.',
  ':A/B',
  'Books from A to B.',
].join('\r\n') + '\r\n', 'utf8');

let browser;
const servers = [];
async function site(name, source) {
  const server = await serve(publish(name, source, colours));
  servers.push(server);
  return server;
}
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
  for (const server of servers) server.close();
});

// The top window as the page keeps it beside the screen.
const frameTitle = (page) => page.$eval('#lf-frame h2', (h) => h.textContent);

test('a phone shows the top frame by itself, opens the button tapped, and finds by touch', async () => {
  const server = await site('phone', library);
  const page = await browser.newPage();
  await page.setViewport(
      {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
  await page.goto(server.url);
  await waitForScreen(page, ' Library [Frame 1] ');
  const look = await page.evaluate(() => ({
    layout: document.getElementById('lanternfolio').dataset.layout,
    overflow: document.documentElement.scrollWidth - innerWidth,
    screenShown: document.getElementById('screen').getBoundingClientRect().width > 0,
    frameRight: document.getElementById('lf-frame').getBoundingClientRect().right,
    lines: [...document.querySelectorAll('#lf-frame .lf-line')].map((line) => {
      const range = document.createRange();
      range.selectNodeContents(line);
      return [...range.getClientRects()].map((box) => box.height);
    }),
    text: document.getElementById('lf-frame').textContent,
  }));
  assert.equal(look.layout, 'frame');
  assert.ok(look.overflow <= 0, `${look.overflow} px wider than the screen`);
  assert.equal(look.screenShown, false, 'the 80 x 25 screen is not shown');
  assert.ok(look.frameRight <= 390, `the frame ends at ${look.frameRight}`);
  assert.match(look.text, /The Reading room holds the books; the A\/B\s+shelf the rest\./);
  const heights = look.lines.flat();
  assert.ok(heights.length > 0 && heights.every((h) => h >= 12), `line boxes ${heights}`);

  // A tap on a button opens that button, whichever the highlighter is on.
  const shelf = await page.$('#lf-frame .lf-button[aria-label="A/B"]');
  await shelf.tap();
  await waitForScreen(page, ' A/B [Frame 2] ');
  await page.waitForFunction(() => document.querySelector('#lf-frame h2')?.textContent === 'A/B [Frame 2]');
  assert.match(await page.$eval('#lf-frame', (f) => f.textContent), /Books from A to B\./);

  // Back is a visible control; so is Find, whose prompt takes the text
  // field's input.
  const tool = async (name) => {
    const control = await page.waitForSelector(`#lf-tools button::-p-text(${name})`, {visible: true});
    await control.tap();
    await settle(page);
  };
  await tool('Back');
  await waitForScreen(page, ' A/B [Frame 2] ', {gone: true});
  assert.equal(await frameTitle(page), 'Library [Frame 1]');
  await tool('Find');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'lf-text');
  await page.keyboard.sendCharacter('quiet');
  await settle(page);
  await page.keyboard.press('Enter');
  await waitForScreen(page, '1 frame holds "quiet" [Frame 2]');
  assert.equal(await frameTitle(page), '1 frame holds "quiet" [Frame 2]');
  const row = await page.$('#lf-frame .lf-button');
  await row.tap();
  await waitForScreen(page, ' Reading room [Frame 3] ');
  assert.equal(
      await page.evaluate(() => document.documentElement.scrollWidth - innerWidth) <= 0, true);
  assert.deepEqual(page.errors ?? [], []);
  await page.close();
});

test('text that comes as input, not keys, reaches the find prompt, accents and all', async () => {
  const server = await site('input', library);
  const page = await open(browser, server);
  await waitForScreen(page, ' Library [Frame 1] ');
  await press(page, '/');
  // As a soft keyboard or an input method delivers it: no key events.
  await page.keyboard.sendCharacter('caf');
  await page.keyboard.sendCharacter('é');
  await settle(page);
  assert.match(await screenText(page), /café/);
  await press(page, 'Enter');
  await waitForScreen(page, '1 frame holds "café" [Frame 2]');
  await page.close();
});

test('a screen reader finds the frame as text and its buttons by name, without the border',
     async () => {
       const server = await site('reader', library);
       const page = await open(browser, server);
       await waitForScreen(page, ' Library [Frame 1] ');
       await page.waitForFunction(() => document.querySelector('#lf-frame h2'));
       const nodes = [];
       const walk = (node) => {
         nodes.push(node);
         for (const child of node.children || []) walk(child);
       };
       const tree = async () => {
         nodes.length = 0;
         walk(await page.accessibility.snapshot({interestingOnly: false}));
         return nodes;
       };
       let all = await tree();
       const names = all.map((n) => n.name || '').join('\n');
       assert.match(names, /Ask at the desk\./);
       assert.ok(all.some((n) => n.role === 'heading' && n.name === 'Library [Frame 1]'), names);
       for (const button of ['Reading room', 'A/B']) {
         assert.ok(all.some((n) => n.role === 'button' && n.name === button), `button ${button}`);
       }
       assert.doesNotMatch(names, /[═║╔╗╚╝─│┌┐└┘]/, 'no border characters');
       // The keyboard is as it was; the frame that opens is announced.
       await press(page, 'Enter');
       await waitForScreen(page, ' Reading room [Frame 2] ');
       await page.waitForFunction(
           () => document.getElementById('lf-announce').textContent === 'Reading room [Frame 2]');
       all = await tree();
       assert.ok(all.some((n) => n.role === 'button' && n.name === 'Library'));
       assert.equal(await page.$eval('#lf-announce', (a) => a.getAttribute('aria-live')), 'polite');
       await page.close();
     });

test('a tag with "/" keeps its address through a reload and a shared link', async () => {
  const server = await site('slash', library);
  const page = await open(browser, server);
  await waitForScreen(page, ' Library [Frame 1] ');
  await press(page, 'ArrowDown', 'Enter');
  await waitForScreen(page, ' A/B [Frame 2] ');
  await page.waitForFunction(() => location.pathname === '/A_2FB.html');
  await page.reload();
  await waitForScreen(page, ' A/B [Frame 1] ');
  assert.equal(new URL(page.url()).pathname, '/A_2FB.html');
  await page.close();

  for (const address of ['A_2FB.html', 'index.html#A%2FB']) {
    const shared = await open(browser, server, address);
    await waitForScreen(shared, ' A/B [Frame 1] ');
    assert.equal(new URL(shared.url()).pathname, '/A_2FB.html');
    await shared.close();
  }
});

test('the first frame comes with the first piece of the database; a piece is fetched once',
     async () => {
       // Sixty frames of 23 lines: some 120 KB, two pieces.
       const source = [':Contents', 'Go to \\Part 1\\ or \\Part 60\\.'];
       for (let n = 1; n <= 60; ++n) {
         source.push(`:Part ${n}`, 'Back to the \\Contents\\.');
         for (let line = 2; line <= 23; ++line) source.push(`Line ${line} of part ${n}.`);
       }
       const root = publish('pieces', source, colours);
       assert.ok(fs.existsSync(path.join(root, 'PIECES.HYP.001')));
       const server = await serve(root);
       servers.push(server);
       const page = await browser.newPage();
       const asked = [];
       page.on('request', (request) => {
         const name = path.basename(new URL(request.url()).pathname);
         if (/^PIECES\./.test(name)) asked.push(`${request.method()} ${name}`);
       });
       await page.goto(server.url);
       await waitForScreen(page, ' Contents [Frame 1] ');
       assert.deepEqual(asked.sort(), ['GET PIECES.HYP.000', 'HEAD PIECES.HYX']);
       await press(page, 'ArrowDown', 'Enter');
       await waitForScreen(page, ' Part 60 [Frame 2] ');
       assert.match(await screenText(page), /Line 23 of part 60\./);
       await press(page, 'Backspace', 'Enter');
       await waitForScreen(page, ' Part 60 [Frame 2] ');
       assert.deepEqual(asked.sort(), ['GET PIECES.HYP.000', 'GET PIECES.HYP.001', 'HEAD PIECES.HYX']);
       // Go to reads the index, whole and once.
       await press(page, 'g');
       await page.keyboard.type('Part 1');
       await press(page, 'Enter');
       await waitForScreen(page, ' Part 1 [Frame 3] ');
       assert.deepEqual(asked.filter((a) => a === 'GET PIECES.HYX'), ['GET PIECES.HYX']);
       await page.close();
     });

test('without the viewer\'s files the page\'s own text stays', async () => {
  const server = await site('static', library);
  const page = await browser.newPage();
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    // Neither the compressed wasm nor the plain one comes.
    if (/lfview\.wasm(\.gz)?$/.test(request.url())) {
      request.abort();
    } else {
      request.continue();
    }
  });
  await page.goto(server.url);
  await page.waitForFunction(
      () => document.getElementById('lanternfolio').dataset.state === 'failed', {timeout: 10000});
  const shown = await page.$eval('#lf-static', (main) => !main.hidden && main.innerText);
  assert.match(shown, /Ask at the desk\./);
  assert.match(await page.$eval('#lf-failed', (p) => p.textContent), /could not be loaded/);
  await page.close();
});
