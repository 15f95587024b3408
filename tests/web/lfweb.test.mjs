// The publish command: what it writes, what it finds, and what it refuses.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

import {lfweb, publish, scratch} from './browser.mjs';

const source = [':Start', 'Go to \\Next\\.', ':Next', 'The next frame.'];
const config = ['BLUE', 'WHITE', 'BLUE', 'WHITE', 'BLUE', 'YELLOW', 'LIGHTGRAY', 'BLACK', '2'];
const viewerFiles = [
  'index.html', 'lanternfolio.css', 'lanternfolio.js', 'lfstatic.css', 'lfview.js', 'lfview.wasm'
];

function run(...args) { return spawnSync(lfweb, args, {encoding: 'utf8'}); }

// A compiled hypertext: its directory (the published site is under site/).
function compiled() { return path.dirname(publish('pub', source, config)); }

test('publishes the page, the viewer and the hypertext, and keeps what else is there', () => {
  const dir = compiled();
  const site = path.join(dir, 'out');
  fs.mkdirSync(site);
  fs.writeFileSync(path.join(site, 'notes.txt'), 'mine');
  const result = run(path.join(dir, 'PUB.HYP'), site);
  assert.equal(result.status, 0, result.stderr);
  assert.deepEqual(
      fs.readdirSync(site).sort(),
      ['Next.html', 'PUB.HYP', 'PUB.HYP.000', 'PUB.HYX', ...viewerFiles, 'notes.txt'].sort());
  assert.equal(fs.readFileSync(path.join(site, 'notes.txt'), 'utf8'), 'mine');
  assert.deepEqual(
      fs.readFileSync(path.join(site, 'PUB.HYP')), fs.readFileSync(path.join(dir, 'PUB.HYP')));
  const page = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
  assert.match(page, /data-lf-database="PUB\.HYP" data-lf-index="PUB\.HYX"/);
  assert.doesNotMatch(page, /\{\{/);
});

test('finds files without regard to case, takes a named index, and publishes in place', () => {
  const dir = compiled();
  fs.renameSync(path.join(dir, 'PUB.HYP'), path.join(dir, 'pub.hyp'));
  fs.renameSync(path.join(dir, 'PUB.HYX'), path.join(dir, 'other.hyx'));
  const site = path.join(dir, 'a', 'b');
  const result = run(path.join(dir, 'PUB.HYP'), path.join(dir, 'OTHER.HYX'), site);
  assert.equal(result.status, 0, result.stderr);
  assert.ok(fs.existsSync(path.join(site, 'PUB.HYP')));
  assert.ok(fs.existsSync(path.join(site, 'OTHER.HYX')));

  const again = run(path.join(site, 'PUB.HYP'), path.join(site, 'OTHER.HYX'), site);
  assert.equal(again.status, 0, again.stderr);
  assert.ok(fs.statSync(path.join(site, 'PUB.HYP')).size > 0);
});

test('refuses what it cannot publish, and writes nothing then', () => {
  const dir = compiled();
  fs.copyFileSync(path.join(dir, 'PUB.HYP'), path.join(dir, 'MY PUB.HYP'));
  fs.copyFileSync(path.join(dir, 'PUB.HYX'), path.join(dir, 'MY PUB.HYX'));
  fs.copyFileSync(path.join(dir, 'PUB.HYP'), path.join(dir, 'ALONE.HYP'));
  const cases = [
    {args: [], status: 64, message: /^Usage: lfweb DATABASE \[INDEX\] DIRECTORY$/m},
    {args: ['PUB.HYP'], status: 64, message: /^Usage:/m},
    {args: ['PUB.HYP', 'a', 'b', 'c'], status: 64, message: /^Usage:/m},
    {args: ['-x', 'x'], status: 64, message: /^lfweb: unknown option '-x'\nUsage:/},
    {args: ['PUB.HYP', 'x', '--bogus'], status: 64, message: /^lfweb: unknown option '--bogus'\nUsage:/},
    {
      args: ['NONE.HYP', 'x'],
      status: 1,
      message: /^lfweb: HyperText database \(NONE\.HYP\) not found$/m
    },
    {
      args: ['ALONE.HYP', 'x'],
      status: 1,
      message: /^lfweb: HyperText index \(.*ALONE\.HYX\) not found$/m
    },
    {
      args: ['MY PUB.HYP', 'x'],
      status: 1,
      message: /MY PUB\.HYP: a published file's name may hold only/
    },
    {args: ['PUB.HYP', 'PUB.HYP', 'x'], status: 1, message: /have the same name \(PUB\.HYP\)/},
  ];
  for (const c of cases) {
    const result = spawnSync(lfweb, c.args, {cwd: dir, encoding: 'utf8'});
    assert.equal(result.status, c.status, `${c.args.join(' ')}: ${result.stderr}`);
    assert.match(result.stderr, c.message, c.args.join(' '));
    assert.ok(!fs.existsSync(path.join(dir, 'x')), `${c.args.join(' ')} made the directory`);
  }
});

test('-h, --help and --version', () => {
  for (const option of ['-h', '--help']) {
    const help = run(option);
    assert.equal(help.status, 0, option);
    assert.match(help.stdout, /^Usage: lfweb DATABASE \[INDEX\] DIRECTORY\n/, option);
  }
  const version = run('--version');
  assert.equal(version.status, 0);
  assert.match(version.stdout, /^lfweb \(Lanternfolio\) \d+\.\d+\n$/);
});

test('says so when the viewer\'s files are not beside it', () => {
  const dir = scratch('alone');
  fs.copyFileSync(lfweb, path.join(dir, 'lfweb'));
  fs.chmodSync(path.join(dir, 'lfweb'), 0o755);
  const result = spawnSync(path.join(dir, 'lfweb'), ['PUB.HYP', 'x'], {cwd: dir, encoding: 'utf8'});
  assert.equal(result.status, 1);
  assert.match(result.stderr, /^lfweb: the viewer's files are missing/);
});
