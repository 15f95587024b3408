// An index of another hypertext beside a published database, as a site
// copied together from two publishes would hold it: the viewer in the
// browser reports it as the terminal viewer does, the damaged-file report
// with code 100, and never shows a frame the entry does not name.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {launch, publish, screenshot, serve, waitForState} from './browser.mjs';

const config =
    ['BLUE', 'WHITE', 'BLUE', 'LIGHTCYAN', 'BLUE', 'LIGHTCYAN', 'LIGHTGRAY', 'BLACK', '1'];

let browser;
const servers = [];
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
  for (const server of servers) server.close();
});

test('an index of another hypertext is the damaged-file report', async () => {
  // In ONE, record 5 is the frame Third; in TWO, Second's entry names
  // record 5, where TWO's own Second begins.
  const one = publish('one', [':First', 'One.', ':Second', 'Two.', ':Third', 'Three.'], config);
  const two = publish(
      'two', [':Intro', 'Line one.', 'Line two.', 'Line three.', ':Second', 'Two.'], config);
  fs.copyFileSync(path.join(two, 'TWO.HYX'), path.join(one, 'ONE.HYX'));
  const server = await serve(one);
  servers.push(server);

  const page = await browser.newPage();
  await page.goto(server.url + '#Second');
  await waitForState(page, 'ended');
  const status = await page.$eval('#status', (e) => e.textContent);
  assert.match(
      status,
      // The page starts the viewer as /FSECOND starts it: the name upper-cased.
      /Runtime error 100: ONE\.HYX: damaged index \(the entry for SECOND names record 5, the frame Third of ONE\.HYP\)/);
  assert.match(status, /LFVIEW ended with exit code 100\./);
  const screen = await page.$eval('#screen', (e) => e.textContent);
  assert.ok(!screen.includes('Three.'), 'the frame the entry does not name is not shown');
  await screenshot(page, 'foreign_index');
  await page.close();
});
