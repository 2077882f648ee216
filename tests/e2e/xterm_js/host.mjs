// xterm.js in headless Chromium as a terminal for the end-to-end tests. The
// test runs the program on a pty of its own and speaks to this script one
// line at a time:
//   in:  "W <hex>"  bytes the program wrote, for the terminal to show
//        "Q"        a request for the screen
//   out: "O <hex>"  bytes the terminal sends to the program (its replies)
//        "S <rows> <cols> <cursor row> <cursor col> <shown>" then one
//        "C <cell>;<cell>;..." line per row, each cell "hexglyph,fg,bg,flags"
//        with fg/bg -1 for the default, flags r (reverse) and b (bold)
//        "READY" once the terminal is up
// XTERM_REPLY_DELAY_MS holds the terminal's replies back that long.
// Chromium is the system's (CHROMIUM, or chromium on PATH); nothing is
// downloaded.
import { chromium } from 'playwright-core';
import { createInterface } from 'node:readline';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const here = path.dirname(fileURLToPath(import.meta.url));
const rows = Number(process.env.XTERM_ROWS || 25);
const cols = Number(process.env.XTERM_COLS || 80);
// Replies held back this long, as over a slow link.
const replyDelayMs = Number(process.env.XTERM_REPLY_DELAY_MS || 0);

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

const hex = (bytes) => Buffer.from(bytes).toString('hex');

const browser = await chromium.launch({
  executablePath: chromiumPath(),
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
const page = await browser.newPage();
page.on('pageerror', (e) => process.stderr.write(`page error: ${e}\n`));
const reply = (bytes) => {
  const line = `O ${hex(bytes)}\n`;
  if (replyDelayMs > 0) setTimeout(() => process.stdout.write(line), replyDelayMs);
  else process.stdout.write(line);
};
await page.exposeFunction('toProgram', (text) => reply(Buffer.from(text, 'utf8')));
await page.exposeFunction('binaryToProgram', (text) => reply(Buffer.from(text, 'latin1')));
await page.setContent('<!doctype html><html><body><div id="terminal"></div></body></html>');
await page.addStyleTag({ path: path.join(here, 'node_modules/@xterm/xterm/css/xterm.css') });
await page.addScriptTag({ path: path.join(here, 'node_modules/@xterm/xterm/lib/xterm.js') });
await page.evaluate(({ rows, cols }) => {
  const term = new window.Terminal({ rows, cols, scrollback: 0, allowProposedApi: true });
  term.open(document.getElementById('terminal'));
  term.onData((d) => window.toProgram(d));
  term.onBinary((d) => window.binaryToProgram(d));
  window.term = term;
  window.feed = (hexBytes) => new Promise((done) => {
    const bytes = new Uint8Array(hexBytes.length / 2);
    for (let i = 0; i < bytes.length; ++i) bytes[i] = parseInt(hexBytes.substr(2 * i, 2), 16);
    term.write(bytes, done);
  });
  window.screen = () => {
    const buf = term.buffer.active;
    const enc = new TextEncoder();
    const colour = (cell, fg) => {
      if (fg ? cell.isFgDefault() : cell.isBgDefault()) return -1;
      return fg ? cell.getFgColor() : cell.getBgColor();
    };
    const lines = [];
    for (let y = 0; y < term.rows; ++y) {
      const line = buf.getLine(buf.viewportY + y);
      const cells = [];
      for (let x = 0; x < term.cols; ++x) {
        const cell = line.getCell(x);
        const ch = cell.getChars() || ' ';
        const glyph = Array.from(enc.encode(ch), (b) => b.toString(16).padStart(2, '0')).join('');
        const flags = (cell.isInverse() ? 'r' : '') + (cell.isBold() ? 'b' : '');
        cells.push(`${glyph},${colour(cell, true)},${colour(cell, false)},${flags}`);
      }
      lines.push('C ' + cells.join(';'));
    }
    const hidden = term._core.coreService.isCursorHidden;
    return `S ${term.rows} ${term.cols} ${buf.cursorY + 1} ${buf.cursorX + 1} ${hidden ? 0 : 1}\n${lines.join('\n')}\n`;
  };
}, { rows, cols });
process.stdout.write('READY\n');

// Commands in order: a screen comes after every byte before it was shown.
let queue = Promise.resolve();
const input = createInterface({ input: process.stdin });
input.on('line', (line) => {
  queue = queue.then(async () => {
    if (line.startsWith('W ')) {
      await page.evaluate((h) => window.feed(h), line.slice(2));
    } else if (line === 'Q') {
      process.stdout.write(await page.evaluate(() => window.screen()));
    }
  });
});
input.on('close', () => {
  queue.then(() => browser.close()).then(() => process.exit(0));
});
