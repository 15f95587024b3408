// The page's side of the web backend (platform/screen/web/web_backend.h): it loads the
// hypertext into the viewer's file system, starts the viewer as lfview would
// start on it, draws the rows the viewer presents, hands the browser's keys
// and mouse over, and keeps the address on the top frame.
'use strict';
(() => {
  const COLS = 80;
  const ROWS = 25;
  const main = document.getElementById('lanternfolio');
  const screen = document.getElementById('screen');
  const message = document.getElementById('message');
  const again = document.getElementById('again');
  const databaseName = main.dataset.database;
  const indexName = main.dataset.index;

  const rows = [];
  for (let r = 0; r < ROWS; ++r) {
    const row = document.createElement('div');
    row.className = 'row';
    row.textContent = ' '.repeat(COLS);
    rows.push(row);
    screen.append(row);
  }
  const cursor = document.createElement('div');
  cursor.className = 'cursor';
  cursor.hidden = true;
  screen.append(cursor);
  const attributes = new Uint8Array(COLS * ROWS).fill(0x07);

  let glyphs = null;  // the 256 CP437 glyphs, from the viewer
  let viewer = null;
  let running = false;
  let firstFrameShown = false;

  // ------------------------------------------------------------ waiting
  // The viewer's wait for input: settled by the next input, or after its
  // timeout (none when negative).
  let wake = null;
  function wait(timeoutMs) {
    return new Promise((resolve) => {
      let timer = 0;
      wake = () => {
        wake = null;
        main.dataset.waiting = 'no';
        clearTimeout(timer);
        resolve();
      };
      if (timeoutMs >= 0) timer = setTimeout(wake, timeoutMs);
      // The screen is as it will stay until the reader does something.
      if (!firstFrameShown && screenShowsSomething()) {
        firstFrameShown = true;
        performance.mark('lanternfolio-first-frame');
      }
      // When the screen was last brought up to date, for the benchmarks.
      main.dataset.presentedAt = performance.now().toFixed(2);
      main.dataset.waiting = 'yes';
    });
  }
  function wakeViewer() {
    if (wake) wake();
  }

  // ------------------------------------------------------------ drawing
  // A row is a span for each run of one attribute.  A glyph beyond ASCII
  // stands in a cell of its own, one column wide: where the font lacks it and
  // another font's is wider, the rest of the row keeps its columns.
  function drawRow(row, cells) {
    const spans = [];
    let col = 0;
    while (col < COLS) {
      const attr = cells[col * 2 + 1];
      const span = document.createElement('span');
      span.className = `f${attr & 15} b${attr >> 4}`;
      let text = '';
      for (; col < COLS && cells[col * 2 + 1] === attr; ++col) {
        attributes[row * COLS + col] = attr;
        const code = cells[col * 2];
        if (code >= 32 && code < 127) {
          text += glyphs[code];
          continue;
        }
        if (text !== '') span.append(text);
        text = '';
        const glyph = document.createElement('span');
        glyph.className = 'g';
        glyph.textContent = glyphs[code];
        span.append(glyph);
      }
      if (text !== '') span.append(text);
      spans.push(span);
    }
    rows[row].replaceChildren(...spans);
  }

  function screenShowsSomething() { return rows.some((row) => row.textContent.trim() !== ''); }

  // The cursor covers its scan lines of the cell: 8 lines a cell on a colour
  // display; start line bit 5 (or a start below the end) hides it.
  function placeCursor(col, row, start, end) {
    if ((start & 0x20) || start > end || col < 1 || row < 1 || col > COLS || row > ROWS) {
      cursor.hidden = true;
      return;
    }
    const first = Math.min(start, 7);
    const last = Math.min(end, 7);
    cursor.hidden = false;
    cursor.style.left = `${col - 1}ch`;
    cursor.style.top = `calc(var(--row) * ${row - 1 + first / 8})`;
    cursor.style.height = `calc(var(--row) * ${(last - first + 1) / 8})`;
    const attr = attributes[(row - 1) * COLS + (col - 1)];
    cursor.className = `cursor b${attr & 15}`;
  }

  function bell() {
    screen.classList.add('bell');
    setTimeout(() => screen.classList.remove('bell'), 120);
  }

  // The screen fills the window, keeping its cells' proportions; a row is
  // whole pixels high.
  const probe = document.createElement('span');
  probe.textContent = '\u2550'.repeat(COLS);
  probe.style.cssText = 'position:absolute;visibility:hidden;font-size:100px';
  screen.append(probe);
  function fit() {
    const cellWidth = probe.getBoundingClientRect().width / COLS / 100;  // per px of font size
    const rowFactor = 1.125;
    const room = main.querySelector('#status').getBoundingClientRect().height + 8;
    const size = Math.max(
        6,
        Math.min(
            (window.innerWidth - 8) / (COLS * cellWidth),
            (window.innerHeight - room) / (ROWS * rowFactor)));
    const row = Math.max(7, Math.floor(size * rowFactor));
    // The glyphs fill the row: box drawing then meets across rows.
    screen.style.fontSize = `${(row / rowFactor).toFixed(2)}px`;
    screen.style.setProperty('--row', `${row}px`);
    main.dataset.fittedTo = `${window.innerWidth}x${window.innerHeight}`;
  }
  window.addEventListener('resize', fit);
  fit();

  // ------------------------------------------------------------ the address
  // The address follows the reader's path: one history entry a frame, its
  // fragment the frame's tag (none for an unnamed first frame).  The browser's
  // Back is Backspace; when the viewer backs up by itself, the history goes
  // back with it.
  const path = [];         // the tags of the viewer's path, first frame first
  const shown = [];        // the tags the history entries hold, first entry first
  let traversing = false;  // a history.go of ours is under way
  let backsOwed = 0;       // Backspaces handed to the viewer for the browser's Back

  function addressOf(tag) {
    const base = location.pathname + location.search;
    return tag === '' ? base : `${base}#${encodeURIComponent(tag)}`;
  }

  function topFrame(tag, level) {
    const before = path.length;
    path.length = Math.min(path.length, level - 1);
    while (path.length < level) path.push(tag);
    path[level - 1] = tag;
    if (backsOwed > 0 && level < before) {
      backsOwed = Math.max(0, backsOwed - (before - level));
      if (backsOwed > 0) return;
    }
    followPath();
  }

  function followPath() {
    if (traversing || backsOwed > 0 || path.length === 0) return;
    let common = 0;
    while (common < shown.length && common < path.length && shown[common] === path[common])
      ++common;
    if (common === 0) {
      history.replaceState({lanternfolio: 1}, '', addressOf(path[0]));
      shown.length = 0;
      shown.push(path[0]);
      common = 1;
    }
    if (shown.length > common) {
      traversing = true;
      history.go(common - shown.length);
      return;
    }
    while (shown.length < path.length) {
      shown.push(path[shown.length]);
      history.pushState({lanternfolio: shown.length}, '', addressOf(shown[shown.length - 1]));
    }
  }

  window.addEventListener('popstate', (event) => {
    const level = event.state && event.state.lanternfolio;
    if (!level) {
      // An address typed or followed to another frame: read from there.
      location.reload();
      return;
    }
    shown.length = Math.min(shown.length, level);
    if (traversing) {
      traversing = false;
      followPath();
      return;
    }
    if (!running) return;
    if (level < path.length) {
      // The browser's Back: Backspace for each frame it went back over.
      for (let n = path.length - level; n > 0; --n) {
        giveKey('Backspace', false);
        ++backsOwed;
      }
      wakeViewer();
    } else if (level > path.length) {
      // Forward has nothing to go to: the path beyond was closed.
      traversing = true;
      history.go(path.length - level);
    }
  });

  // ------------------------------------------------------------ input
  // The viewer's input functions are called directly: a ccall made while
  // the viewer waits would take over the promise that ends its run.
  function giveKey(name, shift) {
    viewer.stringToUTF8(name, viewer._LfwebKeyBuffer(), 64);
    return viewer._LfwebKey(shift ? 1 : 0) !== 0;
  }

  document.addEventListener('keydown', (event) => {
    if (!running || event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return;
    if (giveKey(event.key, event.shiftKey)) {
      event.preventDefault();
      wakeViewer();
    }
  });

  let lastPointer = {col: 0, row: 0, buttons: 0};
  function reportPointer(col, row, buttons) {
    if (!running) return;
    const last = lastPointer;
    if (col === last.col && row === last.row && buttons === last.buttons) return;
    lastPointer = {col, row, buttons};
    viewer._LfwebPointer(col, row, buttons);
    wakeViewer();
  }
  function pointer(event) {
    const box = screen.getBoundingClientRect();
    const col = Math.floor((event.clientX - box.left) / (box.width / COLS));
    const row = Math.floor((event.clientY - box.top) / (rows[0].getBoundingClientRect().height));
    reportPointer(col, row, event.buttons & 7);
  }
  document.addEventListener('pointermove', pointer);
  document.addEventListener('pointerdown', pointer);
  document.addEventListener('pointerup', pointer);
  // A button let go where the page cannot see it is let go all the same: a
  // held button would go on repeating its command.
  const letGo = () => reportPointer(lastPointer.col, lastPointer.row, 0);
  document.addEventListener('pointercancel', letGo);
  window.addEventListener('blur', letGo);
  // The right button backs up; the middle button does not scroll.
  screen.addEventListener('contextmenu', (event) => event.preventDefault());
  screen.addEventListener('mousedown', (event) => {
    if (event.button === 1) event.preventDefault();
  });

  let wheelRest = 0;
  screen.addEventListener('wheel', (event) => {
    event.preventDefault();
    if (!running) return;
    // One step a notch: 100 pixels, 3 lines or a page.
    const unit = [100, 3, 1][event.deltaMode] || 100;
    wheelRest += event.deltaY / unit;
    const steps = Math.trunc(wheelRest);
    if (steps === 0) return;
    wheelRest -= steps;
    viewer._LfwebWheel(steps);
    wakeViewer();
  }, {passive: false});

  // ------------------------------------------------------------ running
  const report = [];
  function say(text) { message.textContent = text; }

  // The file's bytes, or null (with why in `problems`) when it cannot be had.
  async function fetchFile(name, problems) {
    try {
      const response = await fetch(name, {cache: 'no-cache'});
      if (response.ok) return new Uint8Array(await response.arrayBuffer());
      problems.push(`${name}: the server answered ${response.status} ${response.statusText}`);
    } catch (error) {
      problems.push(`${name}: ${error.message}`);
    }
    return null;
  }

  function putFile(name, bytes) {
    try {
      viewer.FS.unlink(name);
    } catch (error) {
      // not there yet
    }
    if (bytes) viewer.FS.writeFile(name, bytes);
  }

  // The frame to start at: the address's fragment, as /F names it (a value
  // runs to the next "/", so nothing after one can reach the command line).
  function startFrame() {
    let frame = location.hash.slice(1);
    try {
      frame = decodeURIComponent(frame);
    } catch (error) {
      // kept as written
    }
    return frame.split('/')[0];
  }

  // CP437 bytes for the command tail; a character CP437 lacks becomes "?".
  function cp437Bytes(text) {
    const codes = new Map(glyphs.map((glyph, code) => [glyph, code]));
    codes.set(' ', 32);
    return Array.from(text, (ch) => codes.has(ch) ? codes.get(ch) : 63);
  }

  function fetchHypertext() {
    const problems = [];
    return Promise.all([fetchFile(databaseName, problems), fetchFile(indexName, problems)])
        .then(([database, index]) => ({database, index, problems}));
  }

  // The hypertext's files are on their way while the viewer compiles; a new
  // start fetches them again.
  let firstFiles = fetchHypertext();

  async function run() {
    const files = firstFiles || fetchHypertext();
    firstFiles = null;
    const {database, index, problems} = await files;
    putFile(databaseName, database);
    putFile(indexName, index);
    const frame = startFrame();
    const tail = `/D${databaseName} /I${indexName} ${frame === '' ? '/1' : '/F' + frame}`;
    const bytes = cp437Bytes(tail);
    report.length = 0;
    path.length = 0;
    firstFrameShown = false;
    running = true;
    main.dataset.state = 'running';
    say('');
    again.hidden = true;
    const code = await viewer.ccall(
        'LfwebRun', 'number', ['array', 'number'], [bytes, bytes.length], {async: true});
    running = false;
    // The last screen and the final line stay; beneath them, how it ended.
    const lines = [...problems, ...report, `LFVIEW ended with exit code ${code}.`];
    say(lines.join(' '));
    main.dataset.exitCode = String(code);
    main.dataset.state = 'ended';
    again.hidden = false;
    again.focus();
  }

  again.addEventListener('click', () => {
    again.blur();
    // A run that never showed a frame (the address names none the index
    // holds, say) starts again at the first frame.
    if (path.length === 0 && location.hash !== '') {
      history.replaceState(null, '', location.pathname + location.search);
    }
    run();
  });

  const api = {drawRow, cursor: placeCursor, bell, topFrame, wait};
  LanternfolioViewer({
    lanternfolio: api,
    print: (line) => report.push(line),
    printErr: (line) => report.push(line),
  })
      .then(
          (module) => {
            viewer = module;
            glyphs = [];
            for (let code = 0; code < 256; ++code) {
              glyphs.push(String.fromCodePoint(viewer._LfwebGlyph(code)));
            }
            run();
          },
          (error) => {
            main.dataset.state = 'failed';
            say(`The viewer could not be loaded: ${error.message || error}`);
          });
})();
