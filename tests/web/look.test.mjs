// The screen as it is drawn: the two vertical lines of a double border, left
// and right, as solid as each other and without a seam between rows, at the
// sizes of common windows on displays of scale 1 and 1.25.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {launch, publish, serve, waitForScreen} from './browser.mjs';

const source = [':Desk', 'Ask at the \\Desk\\ or read the \\Notes\\.'];
for (let n = 1; n <= 12; ++n) source.push(`Line ${n} of the desk, wide enough to be a frame.`);
source.push(':Notes', 'Open daily.');
// A white double border on blue.
const colours = ['BLUE', 'YELLOW', 'BLUE', 'WHITE', 'RED', 'WHITE', 'LIGHTGRAY', 'BLACK', '2'];

let server;
const browsers = [];
before(async () => {
  server = await serve(publish('look', source, colours));
});
after(async () => {
  for (const browser of browsers) await browser.close();
  server?.close();
});

// The device pixels' brightness (red: 0 on the blue, 255 on the white line)
// across each vertical line of the window's border: for each pixel column
// of its cell, the mean over the rows between the corners, and the least.
async function lines(page) {
  const where = await page.evaluate(() => {
    const rows = [...document.querySelectorAll('#screen .row')].map((row) => row.textContent);
    const top = rows.findIndex((row) => row.includes('╔'));
    const box = document.getElementById('screen').getBoundingClientRect();
    return {
      top, bottom: rows.findIndex((row, n) => n > top && row.includes('╚')),
      left: [...rows[top]].indexOf('╔'), right: [...rows[top]].indexOf('╗'),
      box: [box.left, box.top, box.width, box.height], ratio: devicePixelRatio,
    };
  });
  const shot = await page.screenshot({encoding: 'base64'});
  return page.evaluate(async (png, w) => {
    const image = await createImageBitmap(await (await fetch(`data:image/png;base64,${png}`)).blob());
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const [left, top, width, height] = w.box.map((v) => v * w.ratio);
    const y0 = Math.ceil(top + (w.top + 1) * height / 25);
    const y1 = Math.floor(top + w.bottom * height / 25);
    const across = (col) => {
      const x0 = Math.floor(left + col * width / 80);
      const x1 = Math.ceil(left + (col + 1) * width / 80);
      const data = context.getImageData(x0, y0, x1 - x0, y1 - y0).data;
      const mean = [];
      const least = [];
      for (let x = 0; x < x1 - x0; ++x) {
        let sum = 0;
        let min = 255;
        for (let y = 0; y < y1 - y0; ++y) {
          const red = data[(y * (x1 - x0) + x) * 4];
          sum += red;
          min = Math.min(min, red);
        }
        mean.push(sum / (y1 - y0));
        least.push(min);
      }
      return {mean, least};
    };
    return {left: across(w.left), right: across(w.right)};
  }, shot, where);
}

// The brightest pixel columns of a line, from the left, and their sum.
const strokes = (line) => line.mean.map((v) => Math.round(v)).filter((v) => v > 16);
const total = (line) => line.mean.reduce((a, b) => a + b, 0);

const windows = [[1000, 600], [1280, 800], [1366, 768]];
for (const scale of [1, 1.25]) {
  for (const [width, height] of windows) {
    test(`a double border's left line is drawn as its right one: ${width} x ${height}, scale ${scale}`,
         async () => {
           const browser = await launch(
               [`--force-device-scale-factor=${scale}`, `--window-size=${width},${height}`]);
           browsers.push(browser);
           const page = (await browser.pages())[0];
           await page.goto(server.url);
           await waitForScreen(page, ' Desk [Frame 1] ');
           const {left, right} = await lines(page);
           assert.ok(strokes(left).length >= 2, `no line at the left: ${left.mean}`);
           // As bright, pixel column for pixel column, and as much light in all.
           assert.deepEqual(strokes(left), strokes(right));
           assert.ok(Math.abs(total(left) - total(right)) <= total(right) * 0.02,
                     `left ${left.mean}, right ${right.mean}`);
           // No row of either line is fainter than the line: no seam.
           for (const line of [left, right]) {
             line.mean.forEach((mean, x) => assert.ok(line.least[x] >= mean - 8, `a seam: ${line.least} under ${line.mean}`));
           }
           await browser.close();
         });
  }
}
