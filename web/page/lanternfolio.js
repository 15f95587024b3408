// The page's side of the web backend (platform/screen/web/web_backend.h).  A published
// page holds its frame as static text (<main id="lf-static">); where scripts
// run, this starts the viewer over it: it fetches the database in pieces as
// the viewer reads them, starts the viewer at the page's frame, draws the
// rows the viewer presents, hands the browser's keys, text input and mouse
// over, and keeps the address on the top frame's page.  Beside the 80 x 25
// screen it keeps the window on top as text and buttons: shown by itself
// where the screen would be too small to read (a phone), and for screen
// readers everywhere.
'use strict';
(() => {
  const COLS = 80;
  const ROWS = 25;
  // Under this many CSS pixels a character the screen is not readable: the
  // top window is shown by itself instead.
  const MIN_CELL_PX = 7;
  const published = document.body.dataset;
  const databaseName = published.lfDatabase;
  const indexName = published.lfIndex;
  const databaseSize = Number(published.lfSize);
  const pieceSize = Number(published.lfPiece) || 65536;
  const staticPart = document.getElementById('lf-static');
  const loadedPath = location.pathname;

  // ------------------------------------------------------------ the viewer's files
  // The viewer comes compressed (NAME.gz, which lfweb publishes beside the
  // plain file) and is inflated here, as a plain static server sends files
  // as they are; where the browser cannot inflate, or the compressed file
  // does not come whole, the plain one comes instead.  A server that sends
  // a .gz file as gzip-encoded has had the browser inflate it already.
  const inflates = typeof DecompressionStream === 'function';
  function compressed(name) {
    if (!inflates) return Promise.reject(new Error('no DecompressionStream'));
    return fetch(`${name}.gz`).then((response) => {
      if (!response.ok) throw new Error(`${name}.gz: the server answered ${response.status}`);
      if (/gzip/i.test(response.headers.get('Content-Encoding') || '')) return response.body;
      return response.body.pipeThrough(new DecompressionStream('gzip'));
    });
  }
  async function plain(name) {
    const response = await fetch(name);
    if (!response.ok) throw new Error(`${name}: the server answered ${response.status} ${response.statusText}`);
    return new Uint8Array(await response.arrayBuffer());
  }
  // The wasm, compiled as it streams in; and its loader, whole (unless the
  // page loaded that itself).  Both are on their way at once.
  const wasmStream = compressed('lfview.wasm');
  wasmStream.catch(() => {});  // the plain file then, when the viewer asks
  async function instantiate(imports) {
    try {
      const wasm = new Response(await wasmStream, {headers: {'Content-Type': 'application/wasm'}});
      return await WebAssembly.instantiateStreaming(wasm, imports);
    } catch (error) {
      return WebAssembly.instantiate(await plain('lfview.wasm'), imports);
    }
  }
  const loaderBytes = typeof LanternfolioViewer === 'function' ? null :
      compressed('lfview.js')
          .then((stream) => new Response(stream).arrayBuffer())
          .catch(() => plain('lfview.js'));
  loaderBytes?.catch(() => {});  // reported when the loader is wanted

  // ------------------------------------------------------------ the page
  // The page may hold a place for the viewer already: this one takes it.
  document.getElementById('lanternfolio')?.remove();
  const main = document.createElement('div');
  main.id = 'lanternfolio';
  main.className = 'lf-loading';
  main.dataset.state = 'loading';
  main.innerHTML = `
<nav id="lf-tools" aria-label="The reader's tools">
<button type="button" data-key="Backspace">Back</button>
<button type="button" data-key="Escape">First frame</button>
<button type="button" data-key="/" data-text>Find</button>
<button type="button" data-key="n">Find again</button>
<button type="button" data-key="g" data-text>Go to</button>
<button type="button" data-key="r">What links here</button>
<input id="lf-text" type="text" aria-label="Text for the viewer's prompts" autocomplete="off"
 autocapitalize="off" spellcheck="false" enterkeyhint="go">
</nav>
<div id="screen" aria-hidden="true"></div>
<section id="lf-frame" tabindex="-1" aria-labelledby="lf-frame-title"></section>
<div id="status" role="status"><span id="message"></span><button id="again" type="button" hidden>Start again</button></div>
<div id="lf-announce" aria-live="polite"></div>`;
  document.body.append(main);
  const tools = document.getElementById('lf-tools');
  const textField = document.getElementById('lf-text');
  const screen = document.getElementById('screen');
  const frameView = document.getElementById('lf-frame');
  const message = document.getElementById('message');
  const again = document.getElementById('again');
  const announcer = document.getElementById('lf-announce');
  const coarsePointer = matchMedia('(any-pointer: coarse)').matches;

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
  const codes = new Uint8Array(COLS * ROWS).fill(32);

  let glyphs = null;  // the 256 CP437 glyphs, from the viewer
  let codeOf = null;  // and back: a character to its CP437 code
  let viewer = null;
  let running = false;
  let firstFrameShown = false;

  // The static text stays until the viewer has a screen to show over it.
  function reveal() {
    if (!main.classList.contains('lf-loading')) return;
    main.classList.remove('lf-loading');
    document.documentElement.classList.add('lf-live');
    if (staticPart) staticPart.hidden = true;
    fit();
    if (!coarsePointer) textField.focus({preventScroll: true});
  }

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
        reveal();
      }
      // The top window is asked for once the viewer has handed over its
      // loop: it is not to be called into while it is on its way out.
      if (screenChanged) Promise.resolve().then(showTopWindow);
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
  let screenChanged = true;
  function drawRow(row, cells) {
    for (let col = 0; col < COLS; ++col) {
      codes[row * COLS + col] = cells[col * 2];
      attributes[row * COLS + col] = cells[col * 2 + 1];
    }
    rows[row].replaceChildren(...runsOf(row, 0, COLS));
    screenChanged = true;
  }

  // Spans for the cells of a row from `from` up to `to`, 0-based.  On the
  // screen a span is as wide as its cells, whatever the glyphs' advance
  // comes to: each run starts where its first cell does.
  function runsOf(row, from, to) {
    const spans = [];
    let col = from;
    while (col < to) {
      const start = col;
      const attr = attributes[row * COLS + col];
      const span = document.createElement('span');
      span.className = `f${attr & 15} b${attr >> 4}`;
      let text = '';
      for (; col < to && attributes[row * COLS + col] === attr; ++col) {
        const code = codes[row * COLS + col];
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
      span.style.setProperty('--cells', col - start);
      spans.push(span);
    }
    return spans;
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
    cursor.style.left = `calc(var(--cell) * ${col - 1})`;
    cursor.style.top = `calc(var(--row) * ${row - 1 + first / 8})`;
    cursor.style.height = `calc(var(--row) * ${(last - first + 1) / 8})`;
    const attr = attributes[(row - 1) * COLS + (col - 1)];
    cursor.className = `cursor b${attr & 15}`;
  }

  function bell() {
    screen.classList.add('bell');
    setTimeout(() => screen.classList.remove('bell'), 120);
  }

  // The screen fills the window, keeping its cells' proportions.  Where a character would be too narrow to read, the
  // top window is shown by itself, its lines wrapped to the width.
  const probe = document.createElement('span');
  probe.textContent = '\u2550'.repeat(COLS);
  probe.style.cssText = 'position:absolute;visibility:hidden;font-size:100px;display:inline-block';
  screen.append(probe);
  let cellWidth = 0.6;  // per px of font size
  let topWidth = COLS;  // the columns of the top window's text
  function fit() {
    cellWidth = probe.getBoundingClientRect().width / COLS / 100 || cellWidth;
    const rowFactor = 1.125;
    const toolsShown = coarsePointer;
    const room = main.querySelector('#status').getBoundingClientRect().height + 8 +
        (toolsShown ? tools.getBoundingClientRect().height : 0);
    const size = Math.min(
        (window.innerWidth - 8) / (COLS * cellWidth), (window.innerHeight - room) / (ROWS * rowFactor));
    const alone = size * cellWidth < MIN_CELL_PX;
    main.dataset.layout = alone ? 'frame' : 'screen';
    main.classList.toggle('lf-touch', toolsShown || alone);
    // A cell is whole device pixels wide and high, and the screen starts on
    // a device pixel: every cell's glyph then falls on the pixels alike, so
    // that a double line stands as solid in the left border as in the right,
    // and no seam shows between cells or rows.  The glyphs overfill the
    // row a little: box drawing meets across rows.
    // A length is kept to what the layout counts in, so that 80 cells add
    // up to 80 times one: a 64th of a device pixel where the browser lays
    // out in device pixels, else (a scale emulated) a 64th of a CSS pixel.
    // The layout cuts a length down to its unit: a length is given a
    // hair over, too little to add up to a unit over 80 cells.
    const ratio = window.devicePixelRatio || 1;
    const hair = 1e-5;
    probe.style.height = `${1 / ratio + hair}px`;
    const unit = Math.abs(probe.getBoundingClientRect().height * ratio - 1) < 1e-3 ? 1 / 64 / ratio : 1 / 64;
    const css = (devicePixels) => `${Math.round(devicePixels / ratio / unit) * unit + hair}px`;
    const cell = Math.max(1, Math.floor(Math.max(6, size) * cellWidth * ratio));
    const font = cell / cellWidth / ratio;
    const row = Math.max(Math.ceil(7 * ratio), Math.floor(font * rowFactor * ratio));
    screen.style.fontSize = `${font.toFixed(4)}px`;
    screen.style.setProperty('--cell', css(cell));
    screen.style.setProperty('--row', css(row));
    screen.style.left = screen.style.top = '0px';
    const box = screen.getBoundingClientRect();
    const onPixel = (at) => `${((Math.round(at * ratio) - at * ratio) / ratio).toFixed(4)}px`;
    screen.style.left = onPixel(box.left);
    screen.style.top = onPixel(box.top);
    sizeFrameView();
    main.dataset.fittedTo = `${window.innerWidth}x${window.innerHeight}`;
  }
  window.addEventListener('resize', fit);
  fit();

  // ------------------------------------------------------------ the top window
  // The window on top as text: its title as a heading, its lines as text,
  // its buttons (a list's rows) as buttons that click the screen where they
  // stand.
  let announced = '';
  function showTopWindow() {
    if (!viewer || !wake || !screenChanged) return;
    screenChanged = false;
    const at = viewer._LfwebTopWindow() >> 2;
    const word = (n) => viewer.HEAP32[at + n];
    const number = word(0);
    const focused = frameView.contains(document.activeElement);
    if (number === 0) {
      frameView.replaceChildren();
      return;
    }
    const [x1, y1, x2, y2] = [word(1), word(2), word(3), word(4)];
    const targets = [];
    for (let n = 0; n < word(5); ++n) {
      targets.push({row: word(6 + 3 * n), col: word(7 + 3 * n), width: word(8 + 3 * n)});
    }
    const title = viewer.UTF8ToString(viewer._LfwebTopTitle()).trim();
    const heading = document.createElement('h2');
    heading.id = 'lf-frame-title';
    heading.textContent = title;
    const lines = document.createElement('div');
    lines.className = 'lf-lines';
    // The text region: inside the border.
    for (let y = y1 + 1; y < y2; ++y) {
      const line = document.createElement('div');
      line.className = 'lf-line';
      const row = y - 1;
      let end = x2 - 1;  // 1-based, the last cell shown
      while (end > x1 && codes[row * COLS + end - 1] === 32 &&
             !targets.some((t) => t.row === y && end >= t.col && end < t.col + t.width)) {
        --end;
      }
      let col = x1 + 1;
      for (const target of targets.filter((t) => t.row === y).sort((a, b) => a.col - b.col)) {
        if (target.col < col) continue;
        line.append(...runsOf(row, col - 1, target.col - 1));
        const button = document.createElement('button');
        button.type = 'button';
        button.className = 'lf-button';
        button.dataset.col = target.col;
        button.dataset.row = y;
        const last = Math.min(target.col + target.width, x2);
        button.append(...runsOf(row, target.col - 1, last - 1));
        // A button's name is its shown text, without the blanks it is padded with.
        button.setAttribute('aria-label', button.textContent.trim());
        line.append(button);
        col = last;
      }
      if (col <= end) line.append(...runsOf(row, col - 1, end));
      if (line.childNodes.length === 0) line.append(' ');
      lines.append(line);
    }
    const attr = attributes[y1 * COLS + x1];
    frameView.className = `f${attr & 15} b${attr >> 4}`;
    frameView.replaceChildren(heading, lines);
    topWidth = Math.max(1, x2 - x1 - 1);
    sizeFrameView();
    if (title !== announced) {
      announced = title;
      announcer.textContent = title;
    }
    // A reader who chose a button here goes on from the window it opened.
    if (focused) frameView.focus({preventScroll: true});
  }

  // On its own, the window's lines are as large as the width lets its
  // widest line be, and never smaller than is readable: then they wrap.
  function sizeFrameView() {
    const room = Math.min(window.innerWidth, 1000) - 24;
    const size = Math.min(20, Math.max(14, room / (topWidth * cellWidth)));
    frameView.style.setProperty('--lf-size', `${size.toFixed(2)}px`);
  }

  frameView.addEventListener('click', (event) => {
    const button = event.target.closest('.lf-button');
    if (!button || !running) return;
    clickCell(Number(button.dataset.col), Number(button.dataset.row));
  });

  // ------------------------------------------------------------ the address
  // A frame's address is its page: index.html for the first frame, and for
  // every other one its tag's CP437 bytes with letters, digits and "-" kept
  // and every other byte "_" and two hex digits.  The address follows the
  // reader's path: one history entry a frame.  The browser's Back is
  // Backspace; when the viewer backs up by itself, the history goes back
  // with it.
  const path = [];         // the tags of the viewer's path, first frame first
  const shown = [];        // the tags the history entries hold, first entry first
  let traversing = false;  // a history.go of ours is under way
  let backsOwed = 0;       // Backspaces handed to the viewer for the browser's Back
  let firstTag = null;     // the database's first frame's tag, once known

  const hex = (byte) => byte.toString(16).toUpperCase().padStart(2, '0');
  const keptByte = (byte) => (byte >= 0x30 && byte <= 0x39) || (byte >= 0x41 && byte <= 0x5A) ||
      (byte >= 0x61 && byte <= 0x7A) || byte === 0x2D;

  function pageName(tag) {
    const bytes = cp437Bytes(tag);
    let name = bytes.map((b) => keptByte(b) ? String.fromCharCode(b) : `_${hex(b)}`).join('');
    if (name.toLowerCase() === 'index') name = `_${hex(bytes[0])}${name.slice(1)}`;
    return `${name}.html`;
  }

  // The tag a page's name stands for.
  function tagOfPage(name) {
    const stem = name.replace(/\.html$/i, '');
    let tag = '';
    for (let i = 0; i < stem.length; ++i) {
      if (stem[i] === '_' && /^[0-9A-Fa-f]{2}$/.test(stem.slice(i + 1, i + 3))) {
        tag += glyphs[parseInt(stem.slice(i + 1, i + 3), 16)];
        i += 2;
      } else {
        tag += stem[i];
      }
    }
    return tag;
  }

  // Tags compare as the viewer compares them: a to z without regard to case.
  const folded = (tag) => tag.replace(/[a-z]/g, (ch) => ch.toUpperCase());
  const isFirstFrame = (tag) => tag === '' || (firstTag !== null && folded(tag) === folded(firstTag));

  function addressOf(tag) {
    if (isFirstFrame(tag)) {
      // The directory itself, when that is how the first frame was reached.
      return /\/$/.test(location.pathname) ? location.pathname : new URL('index.html', location.href).pathname;
    }
    return new URL(pageName(tag), location.href).pathname;
  }

  function topFrame(tag, level) {
    if (level === 1 && firstTag === null && startedAtFirst) firstTag = tag;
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

  // The frame the address names: after "#" (the addresses of old, and
  // links written by hand), else the page's own frame; none for the first
  // frame's page.
  let startedAtFirst = false;
  function addressedFrame() {
    if (location.hash.length > 1) {
      try {
        return decodeURIComponent(location.hash.slice(1));
      } catch (error) {
        return location.hash.slice(1);
      }
    }
    let file = location.pathname.slice(location.pathname.lastIndexOf('/') + 1);
    try {
      file = decodeURIComponent(file);
    } catch (error) {
      // kept as written
    }
    if (file === '' || file.toLowerCase() === 'index.html') return '';
    if (location.pathname === loadedPath) return published.lfFrame || '';
    return tagOfPage(file);
  }

  // ------------------------------------------------------------ input
  // The viewer's input functions are called directly: a ccall made while
  // the viewer waits would take over the promise that ends its run.
  function giveKey(name, shift) {
    viewer.stringToUTF8(name, viewer._LfwebKeyBuffer(), 64);
    return viewer._LfwebKey(shift ? 1 : 0) !== 0;
  }

  document.addEventListener('keydown', (event) => {
    if (!running || event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return;
    // Enter and Space on one of the page's buttons press that button.
    if ((event.key === 'Enter' || event.key === ' ') && event.target.closest?.('button')) return;
    if (giveKey(event.key, event.shiftKey)) {
      event.preventDefault();
      wakeViewer();
    }
  });

  // Text that comes as input rather than as keys (a soft keyboard, an input
  // method, a character composed from several keys): each character as the
  // key that types it.
  function giveText(text) {
    for (const ch of text) giveKey(ch, false);
    wakeViewer();
  }
  textField.addEventListener('input', (event) => {
    if (event.isComposing || !running) return;
    if (event.inputType === 'deleteContentBackward') {
      giveKey('Backspace', false);
      wakeViewer();
    } else {
      giveText(textField.value);
    }
    textField.value = '';
  });
  textField.addEventListener('compositionend', () => {
    if (running) giveText(textField.value);
    textField.value = '';
  });

  tools.addEventListener('click', (event) => {
    const button = event.target.closest('button');
    if (!button || !running) return;
    giveKey(button.dataset.key, false);
    wakeViewer();
    // A prompt follows: the text field takes what is typed for it (on a
    // phone this brings up the keyboard).
    if ('text' in button.dataset) textField.focus({preventScroll: true});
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
  // A click on a screen cell (1-based), as the left mouse button makes it.
  function clickCell(col, row) {
    reportPointer(col - 1, row - 1, 1);
    reportPointer(col - 1, row - 1, 0);
  }
  function pointer(event) {
    if (main.dataset.layout !== 'screen') return;
    // The page's own controls are not the screen.
    if (lastPointer.buttons === 0 && !screen.contains(event.target)) return;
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
  // Typing goes on into the text field after a click on the screen, unless
  // the click chose text to copy.
  screen.addEventListener('click', () => {
    if (!coarsePointer && document.getSelection().isCollapsed) textField.focus({preventScroll: true});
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

  // ------------------------------------------------------------ the files
  // The database comes in pieces (NAME.000, NAME.001, ...), each fetched the
  // first time the viewer reads in it and kept; the index comes whole, the
  // first time the viewer needs it.  A file the published page gives no size
  // for comes whole, before the viewer starts.
  let problems = [];

  async function fetchBytes(name, problemsSeen) {
    try {
      const response = await fetch(name, {cache: 'no-cache'});
      if (response.ok) return new Uint8Array(await response.arrayBuffer());
      problemsSeen.push(`${name}: the server answered ${response.status} ${response.statusText}`);
    } catch (error) {
      problemsSeen.push(`${name}: ${error.message}`);
    }
    return null;
  }

  // A published file as the viewer's file system holds it.
  class PublishedFile {
    constructor(name, size, pieced) {
      this.name = name;
      this.size = size;        // bytes, when known
      this.pieced = pieced;    // fetched in pieces, else whole
      this.pieces = new Map(); // piece number: a promise of true once written, false when lost
      this.whole = null;       // a promise of true once written whole
      this.exists = true;
    }

    piecesFor(offset, length) {
      if (length <= 0) return [];
      const first = Math.floor(offset / pieceSize);
      const last = Math.floor((Math.min(offset + length, this.size) - 1) / pieceSize);
      const numbers = [];
      for (let n = first; n <= last; ++n) numbers.push(n);
      return numbers;
    }

    has(offset, length) {
      if (!this.pieced) return this.whole !== null && this.settled;
      return this.piecesFor(offset, length).every((n) => this.pieces.has(n) && this.pieces.get(n).done);
    }

    // Resolves to true when the bytes are in the file, false when they
    // could not be had.
    async fetch(offset, length) {
      if (!this.pieced) {
        if (this.whole === null) {
          this.whole = fetchBytes(this.name, problems).then((bytes) => {
            this.settled = true;
            if (bytes === null) return false;
            viewer.FS.writeFile(this.name, bytes);
            this.size = bytes.length;
            return true;
          });
        }
        return this.whole;
      }
      const wanted = this.piecesFor(offset, length).map((n) => this.piece(n));
      return (await Promise.all(wanted)).every(Boolean);
    }

    // The piece's bytes may be on their way already (`fetched`).
    piece(n, fetched = null) {
      if (!this.pieces.has(n)) {
        const name = `${this.name}.${String(n).padStart(3, '0')}`;
        const written = (fetched ?? fetchBytes(name, problems)).then((bytes) => {
          written.done = bytes !== null;
          if (bytes === null) {
            this.pieces.delete(n);  // tried again at the next read
            return false;
          }
          this.write(n * pieceSize, bytes);
          // A piece shorter than it should be ends the file there: a read
          // beyond finds the end, as it would in a short file.
          const expected = Math.min(pieceSize, this.size - n * pieceSize);
          if (bytes.length < expected) viewer.FS.truncate(this.name, n * pieceSize + bytes.length);
          return true;
        });
        this.pieces.set(n, written);
      }
      return this.pieces.get(n);
    }

    write(offset, bytes) {
      const stream = viewer.FS.open(this.name, 'r+');
      viewer.FS.write(stream, bytes, 0, bytes.length, offset);
      viewer.FS.close(stream);
    }
  }

  const files = new Map();  // by upper-case name

  function fileNamed(name) { return files.get(name.toUpperCase()); }

  // The viewer's reads (platform/record_file.cpp, by way of the backend).
  function hasBytes(name, offset, length) {
    const file = fileNamed(name);
    return !file || file.has(offset, length);
  }
  async function fetchFileBytes(name, offset, length) {
    const file = fileNamed(name);
    if (!file) return 0;
    return (await file.fetch(offset, length)) ? 1 : -1;
  }

  async function indexPresent(problemsSeen) {
    try {
      const response = await fetch(indexName, {method: 'HEAD', cache: 'no-cache'});
      if (response.ok) return true;
      problemsSeen.push(`${indexName}: the server answered ${response.status} ${response.statusText}`);
    } catch (error) {
      problemsSeen.push(`${indexName}: ${error.message}`);
    }
    return false;
  }

  // What the viewer reads first (the database's first piece, and whether
  // the index is there) is asked for at once, while the viewer loads.
  const earlyProblems = [];
  const early = {
    piece: databaseSize > 0 ? fetchBytes(`${databaseName}.000`, earlyProblems) : null,
    index: indexPresent(earlyProblems),
  };

  // The files are made before the viewer first starts: the database at its
  // size with its first piece (the header and the first frame), the index
  // empty until it is needed.  A file the server does not have is left out,
  // so that the viewer says which one is missing.
  async function prepareFiles() {
    if (files.size > 0) return;
    const database = new PublishedFile(databaseName, databaseSize, databaseSize > 0);
    const index = new PublishedFile(indexName, NaN, false);
    files.set(databaseName.toUpperCase(), database);
    files.set(indexName.toUpperCase(), index);
    if (database.pieced) {
      viewer.FS.writeFile(databaseName, new Uint8Array(databaseSize));
      if (!(await database.piece(0, early.piece))) {
        viewer.FS.unlink(databaseName);
        database.exists = false;
      }
    } else if (!(await database.fetch(0, 1))) {
      database.exists = false;
    }
    if (await early.index) {
      viewer.FS.writeFile(indexName, new Uint8Array(0));
    } else {
      index.exists = false;
    }
    problems.push(...earlyProblems);
  }

  // The index's entries: tag (CP437) and frame record.
  async function indexEntries() {
    const index = fileNamed(indexName);
    if (!index.exists || !(await index.fetch(0, 0))) return [];
    const bytes = viewer.FS.readFile(indexName);
    const entries = [];
    for (let at = 0; at + 38 <= bytes.length; at += 38) {
      const length = Math.min(bytes[at], 35);
      const tag = Array.from(bytes.subarray(at + 1, at + 1 + length), (b) => glyphs[b]).join('');
      entries.push({tag, record: bytes[at + 36] | (bytes[at + 37] << 8)});
    }
    return entries;
  }

  // ------------------------------------------------------------ running
  const report = [];
  function say(text) { message.textContent = text; }

  // CP437 bytes for a tag; a character CP437 lacks becomes "?".
  function cp437Bytes(text) { return Array.from(text, (ch) => codeOf.has(ch) ? codeOf.get(ch) : 63); }

  async function run() {
    problems = [];
    await prepareFiles();
    // A frame the index does not name opens the first frame instead.
    let frame = addressedFrame();
    let note = '';
    startedAtFirst = frame === '';
    if (frame !== '') {
      const entries = await indexEntries();
      const first = entries.find((entry) => entry.record === 1);
      if (first) firstTag = first.tag;
      if (!entries.some((entry) => folded(entry.tag) === folded(frame))) {
        if (entries.length > 0) note = `No frame is named "${frame}": this is the first frame.`;
        frame = entries.length > 0 ? '' : frame;
        startedAtFirst = frame === '';
      }
    }
    // Given in upper case, as lfview's /F gives it.
    const tag = cp437Bytes(folded(frame));
    report.length = 0;
    path.length = 0;
    firstFrameShown = false;
    screenChanged = true;
    running = true;
    main.dataset.state = 'running';
    say(note);
    again.hidden = true;
    const code = await viewer.ccall(
        'LfwebRun', 'number', ['string', 'string', 'array', 'number'],
        [databaseName, indexName, tag, tag.length], {async: true});
    running = false;
    reveal();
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
    run();
  });

  const api = {drawRow, cursor: placeCursor, bell, topFrame, wait, hasBytes, fetchBytes: fetchFileBytes};
  // The viewer's loader: loaded by the page before this, or else now.
  function startViewer() {
    LanternfolioViewer({
      lanternfolio: api,
      print: (line) => report.push(line),
      printErr: (line) => report.push(line),
      // The wasm fetched at the start.
      instantiateWasm: (imports, done) => {
        instantiate(imports)
            .then((result) => done(result.instance, result.module), (error) => failed(error.message || error));
        return {};
      },
    })
        .then(
            (module) => {
              viewer = module;
              glyphs = [];
              for (let code = 0; code < 256; ++code) {
                glyphs.push(String.fromCodePoint(viewer._LfwebGlyph(code)));
              }
              codeOf = new Map();
              glyphs.forEach((glyph, code) => codeOf.has(glyph) || codeOf.set(glyph, code));
              codeOf.set(' ', 32);
              run();
            },
            (error) => failed(error.message || error));
  }
  // The loader runs from its bytes as fetched; where the page may not run a
  // script made that way, from its plain file.
  function runLoader(source, otherwise) {
    const loader = document.createElement('script');
    loader.src = source;
    loader.addEventListener('error', otherwise);
    loader.addEventListener('load', startViewer);
    document.head.append(loader);
    return loader;
  }
  if (loaderBytes === null) {
    startViewer();
  } else {
    loaderBytes.then(
        (bytes) => {
          const url = URL.createObjectURL(new Blob([bytes], {type: 'text/javascript'}));
          runLoader(url, () => runLoader('lfview.js', () => failed('lfview.js could not be loaded')))
              .addEventListener('load', () => URL.revokeObjectURL(url));
        },
        (error) => failed(error.message || error));
  }

  // Without the viewer the page's own text stays, with a word on why.
  function failed(why) {
    main.dataset.state = 'failed';
    const note = document.createElement('p');
    note.id = 'lf-failed';
    note.setAttribute('role', 'status');
    note.textContent = `The viewer could not be loaded (${why}); this page shows its frame as text.`;
    document.body.prepend(note);
  }
})();
