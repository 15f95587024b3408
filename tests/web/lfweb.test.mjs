// The publish command: what it writes, what it finds, what it refuses, and
// that a site is always one publish whole: planted links, an author's own
// files, a full disk and two publishes at once.
import assert from 'node:assert/strict';
import {execFileSync, spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';
import zlib from 'node:zlib';

import {lfweb, lfx, publish, repo, scratch} from './browser.mjs';

const source = [':Start', 'Go to \\Next\\.', ':Next', 'The next frame.'];
const config = ['BLUE', 'WHITE', 'BLUE', 'WHITE', 'BLUE', 'YELLOW', 'LIGHTGRAY', 'BLACK', '2'];
const viewerFiles = [
  'lanternfolio.css', 'lanternfolio.js', 'lfstatic.css', 'lfview.js', 'lfview.js.gz', 'lfview.wasm',
  'lfview.wasm.gz'
];
const ownFiles = ['.lfweb-lock', '.lfweb-manifest'];
// What a publish of `source` writes.
const published =
    ['PUB.HYP', 'PUB.HYP.000', 'PUB.HYX', 'index.html', 'Next.html', ...viewerFiles, ...ownFiles];

function run(...args) { return spawnSync(lfweb, args, {encoding: 'utf8'}); }

// A compiled hypertext: its directory (the published site is under site/).
function compiled(name = 'pub', lines = source) { return path.dirname(publish(name, lines, config)); }

// Compiles a source in the POSIX form: answers the database's path.
function compile(dir, name, lines) {
  fs.writeFileSync(path.join(dir, `${name}.txt`), lines.join('\n') + '\n');
  execFileSync(lfx, ['-c', path.join(dir, 'LFX.CFG'), `${name}.txt`], {cwd: dir, stdio: 'pipe'});
  return path.join(dir, `${name}.HYP`);
}

// Every entry of a directory with its bytes (a link by what it names).
function snapshot(dir) {
  const entries = {};
  for (const name of fs.readdirSync(dir).sort()) {
    const file = path.join(dir, name);
    const st = fs.lstatSync(file);
    entries[name] = st.isSymbolicLink() ? `-> ${fs.readlinkSync(file)}` :
        st.isDirectory()                ? 'directory' :
                                          fs.readFileSync(file).toString('base64');
  }
  return entries;
}

test('publishes the pages, the viewer and the hypertext, and keeps what else is there', () => {
  const dir = compiled();
  const site = path.join(dir, 'out');
  fs.mkdirSync(site);
  fs.writeFileSync(path.join(site, 'notes.txt'), 'mine');
  const result = run(path.join(dir, 'PUB.HYP'), site);
  assert.equal(result.status, 0, result.stderr);
  assert.match(result.stdout, /holds PUB\.HYP and PUB\.HYX, a page for each of its 2 frames/);
  assert.deepEqual(fs.readdirSync(site).sort(), [...published, 'notes.txt'].sort());
  assert.equal(fs.readFileSync(path.join(site, 'notes.txt'), 'utf8'), 'mine');
  const database = fs.readFileSync(path.join(dir, 'PUB.HYP'));
  assert.deepEqual(fs.readFileSync(path.join(site, 'PUB.HYP')), database);
  assert.deepEqual(fs.readFileSync(path.join(site, 'PUB.HYP.000')), database);
  const page = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
  assert.match(
      page,
      new RegExp(
          `<body data-lf-frame="Start" data-lf-database="PUB\\.HYP" data-lf-index="PUB\\.HYX" ` +
          `data-lf-size="${database.length}" data-lf-piece="65536">`));
  assert.match(page, /<html lang="en">/);
  assert.match(page, /<title>Start<\/title>/);
  assert.match(page, /<a class="[^"]*" href="Next\.html">Next<\/a>/);
  // The viewer comes compressed: each .gz is its plain file, which stays for
  // a browser that cannot inflate it.
  for (const name of ['lfview.js', 'lfview.wasm']) {
    const plain = fs.readFileSync(path.join(site, name));
    assert.deepEqual(zlib.gunzipSync(fs.readFileSync(path.join(site, `${name}.gz`))), plain, name);
    assert.ok(fs.statSync(path.join(site, `${name}.gz`)).size < plain.length / 2, name);
  }
  assert.match(page, /<link rel="preload" href="lfview\.wasm\.gz" as="fetch" crossorigin>/);
  assert.match(page, /<link rel="preload" href="lfview\.js\.gz" as="fetch" crossorigin>/);
  assert.doesNotMatch(page, /src="lfview\.js"|href="lfview\.wasm"/);
  const manifest = fs.readFileSync(path.join(site, '.lfweb-manifest'), 'utf8');
  assert.deepEqual(
      manifest.split('\n').filter((line) => line && !line.startsWith('#')),
      published.filter((name) => !ownFiles.includes(name)).sort());
});

test('writes the database in pieces of 65536 bytes, and drops what it no longer writes', () => {
  const dir = scratch('pieces');
  fs.writeFileSync(path.join(dir, 'LFX.CFG'), config.join('\n') + '\n');
  // 260 frames of 4 records: 83,280 bytes, two pieces.
  const big = [];
  for (let n = 0; n < 260; ++n) big.push(`:F${n}`, 'Line one.', `To \\F${(n + 1) % 260}\\.`);
  const database = compile(dir, 'big', big);
  const site = path.join(dir, 'site');
  const first = run(database, site);
  assert.equal(first.status, 0, first.stderr);
  const whole = fs.readFileSync(database);
  const pieces = [0, 1].map((n) => fs.readFileSync(path.join(site, `BIG.HYP.00${n}`)));
  assert.equal(pieces[0].length, 65536);
  assert.deepEqual(Buffer.concat(pieces), whole);
  assert.ok(!fs.existsSync(path.join(site, 'BIG.HYP.002')));
  assert.ok(fs.existsSync(path.join(site, 'F259.html')));

  compile(dir, 'big', [':F0', 'Only one frame now.']);
  const again = run(database, site);
  assert.equal(again.status, 0, again.stderr);
  for (const gone of ['BIG.HYP.001', 'F1.html', 'F259.html']) {
    assert.ok(!fs.existsSync(path.join(site, gone)), `${gone} stayed`);
  }
  assert.deepEqual(fs.readFileSync(path.join(site, 'BIG.HYP.000')), fs.readFileSync(database));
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

  // A database lfx wrote into the site is published there as it stands.
  const fresh = scratch('inplace');
  fs.copyFileSync(path.join(dir, 'LFX.CFG'), path.join(fresh, 'LFX.CFG'));
  const database = compile(fresh, 'HERE', source);
  const inPlace = run(database, fresh);
  assert.equal(inPlace.status, 0, inPlace.stderr);
});

test('takes the index lfx wrote beside a database of two periods, never another one\'s', () => {
  const dir = scratch('periods');
  fs.writeFileSync(path.join(dir, 'LFX.CFG'), config.join('\n') + '\n');
  compile(dir, 'guide', [':Intro', 'Another hypertext.']);
  const database = compile(dir, 'guide.v2', [':Intro', 'See \\Install\\.', ':Install', 'Here.']);
  assert.ok(fs.existsSync(path.join(dir, 'guide.HYX')) && fs.existsSync(path.join(dir, 'guide.v2.HYX')));
  const result = run(database, path.join(dir, 'site'));
  assert.equal(result.status, 0, result.stderr);
  assert.deepEqual(
      fs.readFileSync(path.join(dir, 'site', 'GUIDE.V2.HYX')),
      fs.readFileSync(path.join(dir, 'guide.v2.HYX')));
  assert.ok(fs.existsSync(path.join(dir, 'site', 'Install.html')));
});

test('refuses what it cannot publish, and writes nothing then', () => {
  const dir = compiled();
  const other = compiled('two', [':Alpha', 'A.', ':Beta', 'B.', ':Gamma', 'C.']);
  fs.copyFileSync(path.join(dir, 'PUB.HYP'), path.join(dir, 'MY PUB.HYP'));
  fs.copyFileSync(path.join(dir, 'PUB.HYX'), path.join(dir, 'MY PUB.HYX'));
  fs.copyFileSync(path.join(dir, 'PUB.HYP'), path.join(dir, 'ALONE.HYP'));
  fs.copyFileSync(path.join(dir, 'PUB.HYP'), path.join(dir, 'FOREIGN.HYP'));
  fs.copyFileSync(path.join(other, 'TWO.HYX'), path.join(dir, 'FOREIGN.HYX'));
  fs.writeFileSync(path.join(dir, 'CUT.HYP'), fs.readFileSync(path.join(dir, 'PUB.HYP')).subarray(0, 200));
  fs.copyFileSync(path.join(dir, 'PUB.HYX'), path.join(dir, 'CUT.HYX'));
  fs.copyFileSync(path.join(dir, 'PUB.HYX'), path.join(dir, 'PUB.HYP.000'));
  fs.copyFileSync(path.join(dir, 'PUB.HYX'), path.join(dir, '.HIDDEN.HYX'));
  const usage = /^Usage: lfweb \[OPTIONS\] DATABASE \[INDEX\] DIRECTORY$/m;
  const cases = [
    {args: [], status: 64, message: usage},
    {args: ['PUB.HYP'], status: 64, message: /^lfweb: a database and a directory are needed\nUsage:/},
    {args: ['PUB.HYP', 'a', 'b', 'c'], status: 64, message: /\('c' is more\)\nUsage:/},
    {args: ['-x', 'x'], status: 64, message: /^lfweb: unknown option '-x'\nUsage:/},
    {args: ['PUB.HYP', 'x', '--bogus'], status: 64, message: /^lfweb: unknown option '--bogus'\nUsage:/},
    {args: ['--lang=en"x', 'PUB.HYP', 'x'], status: 64, message: /is not a language tag/},
    {args: ['--', '-x'], status: 64, message: /a database and a directory are needed/},
    {args: ['--', '-x', 'x'], status: 1, message: /^lfweb: HyperText database \(-x\) not found$/m},
    {args: ['NONE.HYP', 'x'], status: 1, message: /^lfweb: HyperText database \(NONE\.HYP\) not found$/m},
    {args: ['N\x1b[2JE.HYP', 'x'], status: 1, message: /^lfweb: HyperText database \(N\\x1B\[2JE\.HYP\) not found$/m},
    {args: ['ALONE.HYP', 'x'], status: 1, message: /^lfweb: HyperText index \(ALONE\.HYX\) not found$/m},
    {args: ['MY PUB.HYP', 'x'], status: 1, message: /MY PUB\.HYP: a published file's name may hold only/},
    {args: ['PUB.HYP', '.HIDDEN.HYX', 'x'], status: 1, message: /\.HIDDEN\.HYX: a published file's name .* begin with no '\.'/},
    {args: ['PUB.HYP', 'PUB.HYP', 'x'], status: 1, message: /have the same name \(PUB\.HYP\)/},
    {args: ['PUB.HYP', 'PUB.HYP.000', 'x'], status: 1, message: /PUB\.HYP\.000: two of the published files would have this name/},
    {args: ['FOREIGN.HYP', 'x'], status: 2, message: /FOREIGN\.HYX: entry 0 of the index names no frame of this database/},
    {args: ['CUT.HYP', 'x'], status: 2, message: /not a whole number of 80-byte records/},
  ];
  for (const c of cases) {
    const result = spawnSync(lfweb, c.args, {cwd: dir, encoding: 'utf8'});
    assert.equal(result.status, c.status, `${c.args.join(' ')}: ${result.stderr}`);
    assert.match(result.stderr, c.message, c.args.join(' '));
    assert.ok(!fs.existsSync(path.join(dir, 'x')), `${c.args.join(' ')} made the directory`);
  }
  // "--" ends the options: a database whose name begins with "-".
  fs.copyFileSync(path.join(dir, 'PUB.HYP'), path.join(dir, '-DASH.HYP'));
  fs.copyFileSync(path.join(dir, 'PUB.HYX'), path.join(dir, '-DASH.HYX'));
  const dashed = spawnSync(lfweb, ['--lang', 'de-CH', '--', '-DASH.HYP', 'x'], {cwd: dir, encoding: 'utf8'});
  assert.equal(dashed.status, 0, dashed.stderr);
  assert.match(fs.readFileSync(path.join(dir, 'x', 'index.html'), 'utf8'), /<html lang="de-CH">/);
});

test('-h, --help and --version', () => {
  for (const option of ['-h', '--help']) {
    const help = run(option);
    assert.equal(help.status, 0, option);
    assert.match(help.stdout, /^Usage: lfweb \[OPTIONS\] DATABASE \[INDEX\] DIRECTORY\n/, option);
    assert.match(help.stdout, /--force/);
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

test('never writes through a link planted where it writes: kept, or with --force replaced', () => {
  const dir = compiled();
  for (const name of published) {
    const site = path.join(scratch('link'), 'site');
    fs.mkdirSync(site);
    const victim = path.join(path.dirname(site), 'victim');
    fs.writeFileSync(victim, 'precious');
    fs.symlinkSync(victim, path.join(site, name));
    const result = run(path.join(dir, 'PUB.HYP'), site);
    if (ownFiles.includes(name)) {
      // lfweb's own lock and manifest: the link is replaced, never followed.
      assert.equal(result.status, 0, `${name}: ${result.stderr}`);
      assert.ok(!fs.lstatSync(path.join(site, name)).isSymbolicLink(), name);
    } else {
      assert.equal(result.status, 3, `${name}: ${result.stderr}`);
      assert.match(result.stderr, new RegExp(`${name.replace(/\./g, '\\.')} is a symbolic link: not followed`));
      assert.deepEqual(fs.readdirSync(site).sort(), ['.lfweb-lock', name].sort(), name);
      const forced = run('--force', path.join(dir, 'PUB.HYP'), site);
      assert.equal(forced.status, 0, `${name}: ${forced.stderr}`);
      assert.ok(fs.lstatSync(path.join(site, name)).isFile(), name);
    }
    assert.equal(fs.readFileSync(victim, 'utf8'), 'precious', `the link ${name} was written through`);
  }
});

test('keeps an author\'s own index.html, and replaces it with --force', () => {
  const dir = compiled();
  const site = path.join(dir, 'own');
  fs.mkdirSync(site);
  fs.writeFileSync(path.join(site, 'index.html'), 'my own page');
  const kept = run(path.join(dir, 'PUB.HYP'), site);
  assert.equal(kept.status, 3, kept.stderr);
  assert.match(kept.stderr, /own\/index\.html was not written by lfweb: kept as it is/);
  assert.match(kept.stderr, /nothing published: --force replaces what is in the way/);
  assert.equal(fs.readFileSync(path.join(site, 'index.html'), 'utf8'), 'my own page');
  assert.ok(!fs.existsSync(path.join(site, 'PUB.HYP')));

  const forced = run('--force', path.join(dir, 'PUB.HYP'), site);
  assert.equal(forced.status, 0, forced.stderr);
  assert.match(fs.readFileSync(path.join(site, 'index.html'), 'utf8'), /data-lf-frame="Start"/);
  // Now lfweb's own, a republish needs no --force.
  const again = run(path.join(dir, 'PUB.HYP'), site);
  assert.equal(again.status, 0, again.stderr);
});

test('a name taken by a directory is an error of its own, and nothing is written', () => {
  const dir = compiled();
  for (const name of ['index.html', 'lfview.js', 'PUB.HYP.000', '.lfweb-manifest', '.lfweb-lock']) {
    const site = path.join(scratch('dir'), 'site');
    fs.mkdirSync(path.join(site, name), {recursive: true});
    const result = run(path.join(dir, 'PUB.HYP'), site);
    assert.equal(result.status, 4, `${name}: ${result.stderr}`);
    assert.match(result.stderr, new RegExp(`${name.replace(/\./g, '\\.')} is a directory`));
    assert.deepEqual(
        fs.readdirSync(site).filter((entry) => entry !== '.lfweb-lock' && entry !== name), [], name);
    assert.deepEqual(fs.readdirSync(path.join(site, name)), [], name);
  }
});

test('a publish killed on its way leaves temporaries that the next one removes', () => {
  const dir = compiled();
  const site = path.join(dir, 'site');
  // What a publisher killed with SIGKILL leaves: its directory of temporaries.
  const stale = path.join(site, '.lfweb-new.Xy12Ab');
  fs.mkdirSync(stale);
  fs.writeFileSync(path.join(stale, 'index.html'), 'half a page');
  const result = run(path.join(dir, 'PUB.HYP'), site);
  assert.equal(result.status, 0, result.stderr);
  assert.ok(!fs.existsSync(stale));
  assert.deepEqual(fs.readdirSync(site).sort(), [...published].sort());
});

test('a full disk during a republish leaves the previous site byte for byte', () => {
  const dir = compiled();
  const site = path.join(dir, 'site');
  const before = snapshot(site);
  const lines = [];
  for (let n = 0; n < 400; ++n) lines.push(`:F${n}`, `Frame ${n} of a larger hypertext.`);
  const bigger = compile(dir, 'PUB', lines);
  // A file may grow to 64 KB: the viewer's lfview.wasm cannot be written.
  const result = spawnSync(
      'bash', ['-c', 'ulimit -f 64 && exec "$0" "$@"', lfweb, bigger, site], {encoding: 'utf8'});
  assert.equal(result.status, 5, result.stderr);
  assert.match(result.stderr, /cannot write .*: File too large; the site is as it was/);
  assert.deepEqual(snapshot(site), before);
});

test('two publishes at once each put in a whole site: files whole, the pair matching', async () => {
  const dir = scratch('race');
  fs.writeFileSync(path.join(dir, 'LFX.CFG'), config.join('\n') + '\n');
  const versions = {};
  for (const [name, frames] of [['a', 3], ['b', 300]]) {
    fs.mkdirSync(path.join(dir, name));
    const lines = [];
    for (let n = 0; n < frames; ++n) lines.push(`:F${n}`, `Version ${name}, frame ${n}.`);
    fs.copyFileSync(path.join(dir, 'LFX.CFG'), path.join(dir, name, 'LFX.CFG'));
    const database = compile(path.join(dir, name), 'PUB', lines);
    versions[name] = {
      database,
      hyp: fs.readFileSync(database),
      hyx: fs.readFileSync(path.join(dir, name, 'PUB.HYX')),
    };
  }
  const site = path.join(dir, 'site');
  const runOne = (version) => new Promise((resolve) => {
    const child = spawn(lfweb, [version.database, site], {stdio: 'ignore'});
    child.on('exit', resolve);
  });
  for (let round = 0; round < 6; ++round) {
    const codes = await Promise.all(
        ['a', 'b', 'a', 'b', 'a', 'b'].map((name) => runOne(versions[name])));
    assert.deepEqual(codes, [0, 0, 0, 0, 0, 0]);
    const hyp = fs.readFileSync(path.join(site, 'PUB.HYP'));
    const hyx = fs.readFileSync(path.join(site, 'PUB.HYX'));
    const which = hyp.equals(versions.a.hyp) ? 'a' : hyp.equals(versions.b.hyp) ? 'b' : null;
    assert.ok(which, `round ${round}: a torn database`);
    assert.ok(hyx.equals(versions[which].hyx), `round ${round}: the index of the other publish`);
    assert.deepEqual(fs.readFileSync(path.join(site, 'PUB.HYP.000')), hyp.subarray(0, 65536));
    const page = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
    assert.match(page, new RegExp(`data-lf-size="${hyp.length}"`), `round ${round}`);
    assert.match(page, new RegExp(`Version ${which}, frame 0`), `round ${round}`);
    assert.equal(fs.existsSync(path.join(site, 'F299.html')), which === 'b', `round ${round}`);
    assert.deepEqual(fs.readdirSync(site).filter((name) => name.startsWith('.lfweb-new')), []);
  }
});

// ------------------------------------------------------------ static pages

// The tour, published: its site's directory.
function tour() {
  const dir = scratch('tour');
  fs.copyFileSync(path.join(repo, 'examples', 'TOUR.TXT'), path.join(dir, 'TOUR.TXT'));
  fs.copyFileSync(path.join(repo, 'examples', 'LFX.CFG'), path.join(dir, 'LFX.CFG'));
  execFileSync(lfx, ['TOUR.TXT'], {cwd: dir, stdio: 'pipe'});
  execFileSync(lfweb, ['TOUR.HYP', 'site'], {cwd: dir, stdio: 'pipe'});
  return path.join(dir, 'site');
}

const pagesOf = (site) => fs.readdirSync(site).filter((name) => name.endsWith('.html'));

test('the static pages of the tour pass Debian\'s tidy without an error', (t) => {
  if (spawnSync('tidy', ['-v']).status !== 0) {
    t.skip('tidy is not installed');
    return;
  }
  const site = tour();
  for (const name of pagesOf(site)) {
    const result = spawnSync('tidy', ['-q', '-e', path.join(site, name)], {encoding: 'utf8'});
    // tidy ends with 2 when it finds an error, 1 for warnings alone.
    assert.ok(result.status < 2, `${name}: ${result.stderr}`);
  }
});

test('every link of the static pages names a page and an anchor that exist', () => {
  const site = tour();
  const pages = pagesOf(site);
  assert.ok(pages.length > 30, `${pages.length} pages`);
  let links = 0;
  for (const name of pages) {
    const html = fs.readFileSync(path.join(site, name), 'utf8');
    const ids = new Set([...html.matchAll(/\bid="([^"]*)"/g)].map((m) => m[1]));
    for (const [, link] of html.matchAll(/\b(?:href|src)="([^"]*)"/g)) {
      if (link.startsWith('data:')) continue;
      const [file, anchor] = link.split('#');
      const target = file === '' ? name : file;
      assert.ok(fs.existsSync(path.join(site, target)), `${name} links to ${link}`);
      if (anchor !== undefined) {
        const targetHtml = fs.readFileSync(path.join(site, target), 'utf8');
        assert.ok(targetHtml.includes(`id="${anchor}"`) || (target === name && ids.has(anchor)),
                  `${name} links to the missing anchor ${link}`);
      }
      ++links;
    }
    if (name !== 'index.html') assert.match(html, /<a href="index\.html"> First frame <\/a>/, name);
  }
  assert.ok(links > 100, `${links} links`);
});

test('a page for every frame, named by the rule the viewer reads back', () => {
  const dir = scratch('names');
  fs.writeFileSync(path.join(dir, 'LFX.CFG'), config.join('\n') + '\n');
  const database = compile(dir, 'names', [
    ':Start', '\\a/b\\ \\index\\ \\Two words\\ \\Entrée\\', ':a/b', 'Slash.', ':index',
    'Not the first.', ':Two words', 'Blank.', ':Entrée', 'Accented.'
  ]);
  const site = path.join(dir, 'site');
  const result = run(database, site);
  assert.equal(result.status, 0, result.stderr);
  const html = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
  for (const [tag, page] of [
         ['a/b', 'a_2Fb.html'], ['index', '_69ndex.html'], ['Two words', 'Two_20words.html'],
         ['Entrée', 'Entr_82e.html']
       ]) {
    assert.ok(html.includes(`href="${page}">${tag}</a>`), `${tag}: ${page}`);
    const target = fs.readFileSync(path.join(site, page), 'utf8');
    assert.ok(target.includes(`<title>${tag}</title>`), page);
    assert.ok(target.includes(`data-lf-frame="${tag}"`), page);
  }
});
