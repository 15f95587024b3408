// The reader's journeys of the terminal, replayed in a real browser: the
// viewer compiled for the web, published with lfweb, served on 127.0.0.1
// and read in headless Chromium.  Where a journey is the terminal's, the
// screen is compared with the same golden screens.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

// clang-format off
import {
  cell, cellPoint, click, golden, launch, open, press, publish, repo, screenLines, screenMarkup,
  screenshot, screenText, serve, settle, waitForScreen, waitForState,
} from './browser.mjs';
// clang-format on

// Colours of the test screens' frames; the last line is the border style.
const singleBorder =
    ['BLUE', 'WHITE', 'BLUE', 'LIGHTCYAN', 'BLUE', 'LIGHTCYAN', 'LIGHTGRAY', 'BLACK', '1'];
const doubleBorder = ['BLUE', 'YELLOW', 'BLUE', 'WHITE', 'RED', 'WHITE', 'LIGHTGRAY', 'BLACK', '2'];

// The hypertext of the terminal's journey (tests/e2e/lfview_journey.sh).
// Welcome is 24 wide and 2 lines: centred at columns 27 to 54, rows 11 to 14.
// Details opens on Welcome's bottom-right corner: 54 to 78, 14 to 17.  More
// does not fit to the right of Details, so it opens left of it: 33 to 54,
// rows 17 to 19.
const journey = [
  ':Welcome',
  'Welcome to the journey.',
  'Go to \\Topics\\ or \\Details\\.',
  ':Topics',
  'The topics frame.',
  ':Details',
  'The details frame.',
  'See \\More\\ now.',
  ':More',
  'More text here.',
];

let browser;
const servers = [];
async function site(name, lines, config) {
  const server = await serve(publish(name, lines, config));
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

describe('the golden screens of the terminal', () => {
  test('the first frame, centred', async () => {
    const server = await site(
        'demo',
        [
          ':Welcome',
          'Welcome to the demo.',
          'See \\Topics\\ or \\Index\\.',
          ':Topics',
          'Topics.',
          ':Index',
          'Index.',
        ],
        singleBorder);
    const page = await open(browser, server);
    await waitForScreen(page, 'Welcome [Frame 1]');
    assert.equal(await screenText(page), golden('viewer/first_frame.txt'));
    await screenshot(page, 'first_frame');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('Enter opens each next window by the placement rules', async () => {
    const server = await site(
        'chain',
        [
          ':Start',
          'Begin the tour here' +
              ' '.repeat(41) + '\\B\\',
          ':B',
          'Go \\C\\',
          ':C',
          'Go \\D\\',
          ':D',
          'Go \\E\\',
          ':E',
          'The end.',
        ],
        singleBorder);
    const page = await open(browser, server);
    await waitForScreen(page, 'Start [Frame 1]');
    await press(page, 'Enter', 'Enter', 'Enter', 'Enter');
    assert.equal(await screenText(page), golden('viewer/diagonal_chain.txt'));
    await screenshot(page, 'diagonal_chain');
    await page.close();
  });

  test('the instructions, and the screen as it was once they close', async () => {
    // The instructions take the database's border (double), the frames their
    // own (single).
    const single = ':1,15,1,11,1,11,7,0,1';
    const server = await site(
        'help',
        [
          `:Start${single}`,
          '\\Plain\\ or \\Deep\\',
          `:Plain${single}`,
          'No buttons here.',
          `:Deep${single}`,
          'Back to \\Start\\',
          `:Lonely${single}`,
          'A first frame without any buttons',
        ],
        [...singleBorder.slice(0, 8), '2']);
    const page = await open(browser, server);
    await waitForScreen(page, 'Start [Frame 1]');
    const first = await screenMarkup(page);
    await press(page, 'h');
    assert.equal(await screenText(page), golden('viewer/instructions_first_buttons.txt'));
    await press(page, 'Space');
    assert.equal(await screenMarkup(page), first);
    await press(page, 'ArrowDown', 'Enter', 'h');
    assert.equal(await screenText(page), golden('viewer/instructions_deeper_buttons.txt'));
    await screenshot(page, 'instructions');
    await page.close();
  });
});

describe('the reader\'s journey', () => {
  test('the bundled tour, published and opened', async () => {
    const example = (name) => fs.readFileSync(path.join(repo, 'examples', name), 'latin1');
    const server = await site('tour', example('TOUR.TXT'), example('LFX.CFG'));
    const page = await open(browser, server);
    await waitForScreen(page, ' Lanternfolio [Frame 1] ');
    // The first frame's address is the directory's own.
    assert.equal(new URL(page.url()).pathname, '/');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('open, instructions, back up, Esc, the mouse, the end and a new start', async () => {
    const server = await site('journey', journey, doubleBorder);
    const page = await open(browser, server);
    await waitForScreen(page, ' Welcome [Frame 1] ');
    let lines = await screenLines(page);
    assert.equal(cell(lines, 27, 11), '╔', 'Welcome\'s top-left corner, centred');
    assert.equal(cell(lines, 54, 14), '╝', 'Welcome\'s bottom-right corner');
    assert.match(lines[11], /Welcome to the journey\./);
    assert.equal(new URL(page.url()).pathname, '/');
    const welcome = await screenMarkup(page);

    await press(page, 'ArrowDown');
    const welcomeOnDetails = await screenMarkup(page);
    await press(page, 'Enter');
    lines = await screenLines(page);
    assert.match(lines.join('\n'), / Details \[Frame 2\] /);
    assert.equal(cell(lines, 54, 14), '╔', 'Details opens on Welcome\'s bottom-right corner');
    assert.equal(cell(lines, 78, 17), '╝', 'Details\' bottom-right corner');
    assert.equal(new URL(page.url()).pathname, '/Details.html');
    const details = await screenMarkup(page);

    await press(page, 'Enter');
    lines = await screenLines(page);
    assert.match(lines.join('\n'), / More \[Frame 3\] /);
    assert.equal(cell(lines, 33, 17), '╔', 'More\'s top-left corner');
    assert.equal(cell(lines, 54, 17), '╗', 'More\'s top-right corner on Details\' bottom-left');
    assert.equal(cell(lines, 54, 19), '╝', 'More\'s bottom-right corner');
    assert.equal(new URL(page.url()).pathname, '/More.html');
    const more = await screenMarkup(page);

    await press(page, 'H');
    assert.match(await screenText(page), /INSTRUCTIONS[\s\S]*Back up to previous frame/);
    await press(page, 'Space');
    assert.equal(await screenMarkup(page), more, 'closing the instructions uncovers More');

    await press(page, 'Backspace');
    assert.equal(await screenMarkup(page), details, 'backing up restores the screen exactly');
    await page.waitForFunction(() => location.pathname === '/Details.html');

    await press(page, 'Escape');
    assert.equal(
        await screenMarkup(page), welcomeOnDetails,
        'Esc returns to the first frame as it was left');
    await page.waitForFunction(() => location.pathname === '/');

    // The wheel moves the highlighter, a notch a button: down on, up back.
    const highlighted = () => page.$$eval(
        '#screen span.f0.b7', (spans) => spans.map((span) => span.textContent).join('|'));
    const pointer = await cellPoint(page, 40, 12);
    await page.mouse.move(pointer.x, pointer.y);
    await settle(page);
    const before = await highlighted();
    const other = before === 'Topics' ? 'Details' : 'Topics';
    await page.mouse.wheel({deltaY: 100});
    await settle(page);
    assert.equal(await highlighted(), other, 'a notch down moves the highlighter on');
    await page.mouse.wheel({deltaY: -100});
    await settle(page);
    assert.equal(await highlighted(), before, 'a notch up moves it back');

    // A click on a button opens that button's frame, wherever the
    // highlighter is; the right button backs up, and no context menu opens.
    await click(page, 36, 13);  // "Topics"
    await waitForScreen(page, ' Topics [Frame 2] ');
    const menus = page.evaluate(() => new Promise((resolve) => {
                                  window.addEventListener(
                                      'contextmenu', (event) => resolve(event.defaultPrevented),
                                      {once: true});
                                }));
    await click(page, 36, 13, 'right');
    await waitForScreen(page, ' Topics [Frame 2] ', {gone: true});
    assert.equal(await menus, true, 'the context menu is kept closed');
    assert.equal(await screenMarkup(page), welcome, 'back on Welcome, Topics highlighted');
    await click(page, 47, 13);  // "Details"
    await waitForScreen(page, ' Details [Frame 2] ');
    assert.equal(await screenMarkup(page), details);
    await click(page, 47, 13, 'right');
    await waitForScreen(page, ' Details [Frame 2] ', {gone: true});
    assert.equal(await screenMarkup(page), welcomeOnDetails);

    // Backspace on the first frame ends the viewer: its last screen and its
    // final line stay, with how it ended and a way to start again.
    await page.keyboard.press('Backspace');
    await waitForState(page, 'ended');
    lines = await screenLines(page);
    assert.equal(lines[0].trimEnd(), 'DisplayHypertext ended with an error code of 0');
    assert.doesNotMatch(lines.join('\n'), /\[Frame/);
    assert.match(
        await page.$eval('#status', (e) => e.textContent), /LFVIEW ended with exit code 0\./);
    // The cursor, hidden while frames are shown, is the normal one again:
    // the last two of a cell's eight scan lines, under the final line.
    const caret = await page.$eval('#screen .cursor', (c) => {
      const box = c.getBoundingClientRect();
      const screen = document.getElementById('screen').getBoundingClientRect();
      const row = document.querySelector('#screen .row').getBoundingClientRect().height;
      return {
        hidden: c.hidden,
        row: (box.top - screen.top) / row,
        height: box.height / row,
        col: (box.left - screen.left) / (screen.width / 80)
      };
    });
    assert.equal(caret.hidden, false);
    assert.equal(Math.round(caret.col), 0);
    assert.ok(Math.abs(caret.row - 1.75) < 0.05, `cursor from ${caret.row} rows down`);
    assert.ok(Math.abs(caret.height - 0.25) < 0.05, `cursor ${caret.height} rows high`);
    await screenshot(page, 'journey_end');
    await page.click('#again');
    await waitForState(page, 'running');
    await waitForScreen(page, ' Welcome [Frame 1] ');
    assert.equal(await screenMarkup(page), welcome, 'started again at the first frame');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a shared address starts at its frame, and Back backs up', async () => {
    const server = await site('shared', journey, doubleBorder);
    const page = await open(browser, server, '#Details');
    await waitForScreen(page, ' Details [Frame 1] ');
    const details = await screenMarkup(page);
    let lines = await screenLines(page);
    // Details is the first frame here: centred, as lfview /FDetails shows it.
    assert.equal(cell(lines, 28, 11), '╔');
    await press(page, 'Enter');
    await waitForScreen(page, ' More [Frame 2] ');
    await page.waitForFunction(() => location.pathname === '/More.html');

    await page.goBack();
    await waitForScreen(page, ' More [Frame 2] ', {gone: true});
    assert.equal(await screenMarkup(page), details, 'Back is Backspace');
    assert.equal(new URL(page.url()).pathname, '/Details.html');

    // Forward has nothing to open again: the page stays where it is.
    await press(page, 'Enter');
    await waitForScreen(page, ' More [Frame 2] ');
    await press(page, 'Escape');
    await page.waitForFunction(() => location.pathname === '/Details.html');
    lines = await screenLines(page);
    assert.doesNotMatch(lines.join('\n'), /More \[Frame/);
    // An address changed by hand starts the viewer again, at its frame.
    await page.evaluate(() => {
      location.hash = '#More';
    });
    await waitForScreen(page, ' More [Frame 1] ');
    await screenshot(page, 'shared_address');
    await page.close();
  });
});

describe('the reader\'s keys', () => {
  test('find with /, a typed answer, the browser\'s Back over its list, and q', async () => {
    const server = await site(
        'reader',
        [
          ':Contents',
          'The parts: \\Lamps\\ and \\Wicks\\.',
          'Every part leads back here.',
          ':Lamps',
          'A lamp burns oil through a wick.',
          'Back to the \\Contents\\.',
          ':Wicks',
          'A wick draws the oil up.',
          'Back to the \\Contents\\.',
        ],
        doubleBorder);
    const page = await open(browser, server);
    await waitForScreen(page, ' Contents [Frame 1] ');
    await press(page, '/');
    await page.keyboard.type('oil');
    await press(page, 'Enter');
    await waitForScreen(page, '2 frames hold "oil" [Frame 2]');
    await press(page, 'Enter');
    await waitForScreen(page, ' Lamps [Frame 3] ');
    await page.waitForFunction(() => location.pathname === '/Lamps.html');
    await page.goBack();
    await waitForScreen(page, ' Lamps [Frame 3] ', {gone: true});
    assert.match(await screenText(page), /2 frames hold "oil" \[Frame 2\]/);
    await press(page, 'ArrowDown', 'Enter');
    await waitForScreen(page, ' Wicks [Frame 3] ');
    await page.keyboard.press('q');
    await waitForState(page, 'ended');
    assert.match(await screenText(page), /DisplayHypertext ended with an error code of 0/);
    assert.doesNotMatch(await screenText(page), /\[Frame/);
    await screenshot(page, 'reader_keys');
    await page.close();
  });

  test('PgDn, Space and PgUp read in order, ? and F1 list the keys', async () => {
    const server = await site(
        'pages',
        [
          ':Contents', 'Read \\Part 1\\ on.', ':Part 1', 'The first part of the text.',
          ':Part 2', 'The second part of the text.', ':Part 3', 'The last part of the text.',
        ],
        doubleBorder);
    const page = await open(browser, server);
    await waitForScreen(page, ' Contents [Frame 1] ');
    await press(page, 'Enter');
    await waitForScreen(page, ' Part 1 [Frame 2] ');
    await press(page, 'PageDown');
    await waitForScreen(page, ' Part 2 [Frame 2] ');
    await page.waitForFunction(() => location.pathname === '/Part_202.html');
    await press(page, 'Space');
    await waitForScreen(page, ' Part 3 [Frame 2] ');
    const last = await screenMarkup(page);
    await press(page, 'PageDown');  // the end: the bell, nothing else
    assert.equal(await screenMarkup(page), last);
    await press(page, 'PageUp', 'PageUp');
    await waitForScreen(page, ' Part 1 [Frame 2] ');
    const first = await screenMarkup(page);
    await press(page, '?');
    await waitForScreen(page, ' Keys [Frame 3] ');
    assert.match(await screenText(page), /PgDn +the next frame of the database/);
    await press(page, 'Backspace');
    assert.equal(await screenMarkup(page), first, 'Backspace closes the keys window');
    await press(page, 'F1');
    await waitForScreen(page, ' Keys [Frame 3] ');
    await press(page, 'Escape');
    assert.equal(await screenMarkup(page), first, 'Esc closes the keys window');
    await press(page, 'Backspace');
    await waitForScreen(page, ' Part 1 [Frame 2] ', {gone: true});
    assert.match(await screenText(page), / Contents \[Frame 1\] /);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe('the screen in the window', () => {
  test(
      'scales to the window in whole-pixel rows, the cursor hidden while frames show', async () => {
        const server = await site('scale', journey, doubleBorder);
        const page = await open(browser, server);
        await waitForScreen(page, ' Welcome [Frame 1] ');
        const measure = () => page.evaluate(() => {
          const screen = document.getElementById('screen').getBoundingClientRect();
          const rows =
              [...document.querySelectorAll('#screen .row')].map((r) => r.getBoundingClientRect());
          return {
            width: screen.width,
            height: rows[24].bottom - rows[0].top,
            right: screen.right,
            bottom: rows[24].bottom,
            row: rows[0].height,
            window: [innerWidth, innerHeight],
            cursor: document.querySelector('#screen .cursor').hidden
          };
        });
        const sizes = [];
        for (const [width, height] of [[640, 400], [1000, 600], [1600, 1000]]) {
          await page.setViewport({width, height});
          await page.waitForFunction(
              (size) => document.getElementById('lanternfolio').dataset.fittedTo === size, {},
              `${width}x${height}`);
          const m = await measure();
          assert.ok(
              m.right <= width && m.bottom <= height, `${width} x ${height}: ${JSON.stringify(m)}`);
          assert.equal(m.row, Math.round(m.row), 'a row is whole pixels high');
          assert.ok(
              m.width > width * 0.8 || m.height > height * 0.75, `${width} x ${height} is filled`);
          assert.equal(m.cursor, true);
          sizes.push(m.row);
        }
        assert.ok(sizes[0] < sizes[1] && sizes[1] < sizes[2], `rows ${sizes}`);
        await screenshot(page, 'scaled');
        await page.close();
      });
});

describe('failures shown on the page', () => {
  test('a missing database gives the terminal viewer\'s message', async () => {
    const root = publish('lost', journey, doubleBorder);
    for (const name of fs.readdirSync(root).filter((name) => name.startsWith('LOST.HYP'))) {
      fs.rmSync(path.join(root, name));
    }
    const server = await serve(root);
    servers.push(server);
    const page = await browser.newPage();
    await page.goto(server.url);
    await waitForState(page, 'ended');
    const lines = await screenLines(page);
    assert.equal(
        lines[0].trimEnd(),
        'HyperText database (LOST.HYP) not found -- program terminating with code 53');
    const status = await page.$eval('#status', (e) => e.textContent);
    assert.match(status, /LOST\.HYP\.000: the server answered 404/);
    assert.match(status, /LFVIEW ended with exit code 53\./);
    await screenshot(page, 'missing_database');
    await page.close();
  });

  test('an address naming no frame opens the first frame, with a note', async () => {
    const server = await site('nowhere', journey, doubleBorder);
    // What follows a "/" is part of the tag: it never reaches the viewer's
    // command line as a switch.
    for (const address of ['#Nowhere', '#Details/DOTHER.HYP']) {
      const page = await browser.newPage();
      const asked = [];
      page.on('request', (request) => asked.push(new URL(request.url()).pathname));
      await page.goto(server.url + address);
      await waitForScreen(page, ' Welcome [Frame 1] ');
      const name = decodeURIComponent(address.slice(1));
      assert.equal(
          await page.$eval('#message', (e) => e.textContent),
          `No frame is named "${name}": this is the first frame.`);
      assert.equal(new URL(page.url()).pathname, '/');
      assert.equal(new URL(page.url()).hash, '');
      assert.ok(!asked.some((p) => /DOTHER/i.test(p)), asked.join(' '));
      await press(page, 'Enter');
      await waitForScreen(page, ' Topics [Frame 2] ');
      assert.equal(await page.evaluate(() => document.getElementById('lanternfolio').dataset.state),
                   'running');
      await page.close();
    }
  });

  test('a damaged database is reported, with the file and the fault', async () => {
    const root = publish('broken', journey, doubleBorder);
    // The page reads the database's pieces; both are cut short.
    for (const name of ['BROKEN.HYP', 'BROKEN.HYP.000']) {
      const file = path.join(root, name);
      fs.writeFileSync(file, fs.readFileSync(file).subarray(0, 100));
    }
    const server = await serve(root);
    servers.push(server);
    const page = await browser.newPage();
    await page.goto(server.url);
    await waitForState(page, 'ended');
    const status = await page.$eval('#status', (e) => e.textContent);
    assert.match(status, /Runtime error 100: BROKEN\.HYP: /);
    assert.match(status, /LFVIEW ended with exit code 100\./);
    await screenshot(page, 'damaged_database');
    await page.close();
  });
});

describe('the static pages, for a reader without scripts', () => {
  test('the first frame as text, a button followed as a link, the title, and back', async () => {
    const server = await site('plain', journey, doubleBorder);
    const page = await browser.newPage();
    await page.setJavaScriptEnabled(false);
    await page.goto(server.url);
    assert.equal(await page.title(), 'Welcome');
    const text = await page.$eval('#lf-static', (e) => e.innerText);
    assert.match(text, /Welcome to the journey\./);
    assert.match(text, /Go to Topics or Details\./);
    // The border is drawn, but hidden from a screen reader; the viewer's
    // empty screen is not shown at all.
    assert.match(text, /╔═+ Welcome ═+╗/);
    assert.equal(await page.$eval('#lf-static [aria-hidden="true"]', (e) => e.textContent[0]), '╔');
    assert.equal(await page.$eval('#lanternfolio', (e) => getComputedStyle(e).display), 'none');
    const colours = await page.$eval('#lf-static a[href="Topics.html"]', (e) => {
      const style = getComputedStyle(e);
      return [style.color, style.backgroundColor];
    });
    assert.deepEqual(colours, ['rgb(255, 255, 255)', 'rgb(170, 0, 0)']);  // white on red
    await screenshot(page, 'static_first_frame');

    await Promise.all([page.waitForNavigation(), page.click('a[href="Topics.html"]')]);
    assert.equal(new URL(page.url()).pathname, '/Topics.html');
    assert.equal(await page.title(), 'Topics');
    assert.match(await page.$eval('#lf-static', (e) => e.innerText), /The topics frame\./);
    await Promise.all([page.waitForNavigation(), page.click('a[href="index.html"]')]);
    assert.equal(await page.title(), 'Welcome');
    await page.close();
  });
});
