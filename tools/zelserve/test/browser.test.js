'use strict';
// Drives Debian's chromium against zel_serve_demo (its path is the first argument): the page shows
// the fake screen, clicks and typing reach it, and the server refuses what it must. Then against
// `zel serve` (zel, the road-of-one-event form and that form's own render after the same input are
// the next arguments): typing into the edit and clicking the button show the edit's text in the
// label, and the page shows exactly what the form renders.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const http = require('node:http');
const { chromium } = require('playwright-core');

const fs = require('node:fs');

const [demoPath, zelPath, roadForm, roadRender] = process.argv.slice(2);
const executablePath = process.env.ZEL_CHROMIUM || '/usr/bin/chromium';
const Timeout = 15000;
const Grey = [0xc0, 0xc0, 0xc0], Blue = [0, 0, 0xff], Red = [0xff, 0, 0], Black = [0, 0, 0];

// A server (the demo's by default) on a port the system picks, with its output as lines.
class Demo {
  constructor(command = demoPath, args = ['--port', '0']) {
    this.lines = { stdout: [], stderr: [] };
    this.waiters = [];
    this.process = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    this.exited = new Promise(resolve => this.process.on('exit', (code, signal) => resolve({ code, signal })));
    for (const name of ['stdout', 'stderr']) {
      let pending = '';
      this.process[name].setEncoding('utf8').on('data', chunk => {
        const parts = (pending + chunk).split('\n');
        pending = parts.pop();
        for (const line of parts) {
          if (name === 'stderr') process.stderr.write(`  [demo] ${line}\n`);
          this.lines[name].push(line);
        }
        this.waiters = this.waiters.filter(w => !w.check());
      });
    }
  }
  // Where the next lines of a stream start, for waiting on lines printed after it.
  mark(name = 'stdout') { return this.lines[name].length; }
  // The first line of a stream from `from` on that matches, once it is printed.
  waitFor(pattern, name = 'stdout', from = 0) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(
        `no ${name} line matched ${pattern}; it has:\n${this.lines[name].slice(from).join('\n')}`)), Timeout);
      const waiter = {
        check: () => {
          const line = this.lines[name].slice(from).find(l => pattern.test(l));
          if (line === undefined) return false;
          clearTimeout(timer);
          resolve(line);
          return true;
        },
      };
      if (!waiter.check()) this.waiters.push(waiter);
    });
  }
  async url() { return (await this.waitFor(/^zel serve: open (http:\S+)$/)).split(' ').pop(); }
  async stop() {
    if (this.process.exitCode === null && this.process.signalCode === null) this.process.kill('SIGKILL');
    await this.exited;
  }
}

function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    const request = http.get(url, { headers }, response => {
      response.resume();
      response.on('end', () => resolve(response.statusCode));
    });
    request.on('upgrade', (response, socket) => { socket.destroy(); resolve(response.statusCode); });
    request.on('error', reject);
  });
}

const upgradeHeaders = {
  Connection: 'Upgrade', Upgrade: 'websocket', 'Sec-WebSocket-Version': '13',
  'Sec-WebSocket-Key': 'dGhlIHNhbXBsZSBub25jZQ==',
};

async function openPage(url) {
  const page = await browser.newPage({ permissions: ['clipboard-read', 'clipboard-write'] });
  page.setDefaultTimeout(Timeout);
  await page.goto(url);
  return page;
}

function pixel(page, x, y) {
  return page.evaluate(([px, py]) => Array.from(
    document.getElementById('screen').getContext('2d').getImageData(px, py, 1, 1).data.slice(0, 3)), [x, y]);
}

function waitForPixel(page, x, y, rgb) {
  return page.waitForFunction(([px, py, want]) => {
    const got = document.getElementById('screen').getContext('2d').getImageData(px, py, 1, 1).data;
    return want.every((v, i) => got[i] === v);
  }, [x, y, rgb]);
}

function waitForFrame(page) { return page.waitForFunction(() => Number(document.body.dataset.frames) >= 1); }
function waitForClosed(page) { return page.waitForFunction(() => document.body.dataset.closed !== undefined); }
function statusOf(page) { return page.textContent('#status'); }

// Clicks at a point of the screen, in its own pixels.
async function at(page, x, y) {
  const box = await page.locator('#screen').boundingBox();
  return { x: box.x + x, y: box.y + y };
}

let browser, demo, url, page;

before(async () => {
  browser = await chromium.launch({ executablePath, headless: true });
  demo = new Demo();
  url = await demo.url();
});

after(async () => {
  await browser?.close();
  await demo?.stop();
});

test('refuses every request without the right token', async () => {
  const base = url.replace(/\/\?token=.*/, '');
  const token = url.replace(/.*token=/, '');
  assert.equal(await get(`${base}/`), 403);
  assert.equal(await get(`${base}/?token=${token.slice(0, -1)}`), 403);
  assert.equal(await get(`${base}/?token=${token}0`), 403);
  assert.equal(await get(`${base}/ws?token=wrong`, upgradeHeaders), 403);
  assert.equal(await get(`${base}/ws`, upgradeHeaders), 403);
  assert.equal(await get(`${base}/elsewhere?token=${token}`), 404);
  assert.equal(await get(url), 200);
});

test('shows the screen and hands it clicks, double clicks, the wheel and typing', async () => {
  page = await openPage(url);
  await waitForFrame(page);
  assert.deepEqual(await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    return [canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight];
  }), [320, 240, 320, 240]);
  assert.deepEqual(await pixel(page, 100, 60), Grey);

  let from = demo.mark();
  const p = await at(page, 100, 60);
  await page.mouse.click(p.x, p.y);
  await demo.waitFor(/^input down left 100,60 shift 8$/, 'stdout', from);
  await demo.waitFor(/^input up left 100,60 shift 0$/, 'stdout', from);
  await waitForPixel(page, 100, 60, Blue);

  const q = await at(page, 40, 50);
  await page.mouse.dblclick(q.x, q.y);
  await demo.waitFor(/^input dblclick left 40,50/, 'stdout', from);
  await waitForPixel(page, 40, 50, Black);

  const r = await at(page, 150, 200);
  await page.mouse.click(r.x, r.y, { button: 'right' });
  await demo.waitFor(/^input down right 150,200 shift 16$/, 'stdout', from);
  await waitForPixel(page, 150, 200, Red);

  from = demo.mark();
  await page.mouse.wheel(0, -100);
  await demo.waitFor(/^input wheel 150,200 delta 120 shift 0$/, 'stdout', from);

  from = demo.mark();
  await page.keyboard.type('Hi!');
  await page.keyboard.press('Enter');
  for (const line of [/^input keydown 72 shift 0$/, /^input text H$/, /^input text i$/, /^input text !$/,
                      /^input keydown 13 shift 0$/, /^input keyup 13 shift 0$/])
    await demo.waitFor(line, 'stdout', from);
  assert.ok(!demo.lines.stdout.slice(from).some(l => /^input text \s*$/.test(l)), 'Enter types no text');

  // What an input method or the clipboard gives arrives as text; control characters stay out.
  from = demo.mark();
  await page.keyboard.insertText('é€😀');
  await demo.waitFor(/^input text é€😀$/, 'stdout', from);
  await page.evaluate(() => navigator.clipboard.writeText('pasted\nline'));
  await page.keyboard.press('Control+V');
  await demo.waitFor(/^input text pastedline$/, 'stdout', from);
  assert.ok(!demo.lines.stdout.slice(from).some(l => /^input keydown 86 /.test(l)), 'the paste key stays in the page');

  // The pointer over the right half is over text, as the fake screen says.
  const s = await at(page, 250, 100);
  await page.mouse.move(s.x, s.y);
  await page.waitForFunction(() => document.getElementById('screen').style.cursor === 'text');
  const t = await at(page, 20, 100);
  await page.mouse.move(t.x, t.y);
  await page.waitForFunction(() => document.getElementById('screen').style.cursor === 'default');
});

test('refuses a second browser session clearly and keeps the first', async () => {
  const from = demo.mark('stderr');
  const second = await openPage(url);
  await waitForClosed(second);
  assert.match(await statusOf(second), /Another browser session is already open/);
  await demo.waitFor(/refused a second browser session/, 'stderr', from);
  await second.close();

  const p = await at(page, 200, 30);
  await page.mouse.click(p.x, p.y);
  await waitForPixel(page, 200, 30, Blue);
});

test('closes the session on a malformed message, logs it and serves the next page', async () => {
  const cases = [
    { name: 'unknown kind', send: () => socket.send(new Uint8Array([9, 0, 0, 0])),
      log: /closing the browser session: Malformed input message: unknown kind 9/, code: 1007 },
    { name: 'oversized', send: () => socket.send(new Uint8Array(1000).fill(8)),
      log: /closing the browser session: an input message is larger than 67 bytes/, code: 1009 },
    { name: 'text message', send: () => socket.send('{"kind":"click"}'),
      log: /closing the browser session: a text message came/, code: 1007 },
  ];
  for (const c of cases) {
    const from = demo.mark('stderr');
    /* global socket */
    await page.evaluate(c.send);
    await waitForClosed(page);
    assert.equal(await page.evaluate(() => document.body.dataset.closed), String(c.code), c.name);
    await demo.waitFor(c.log, 'stderr', from);
    await demo.waitFor(/the browser session ended/, 'stderr', from);

    await page.reload();
    await waitForFrame(page);
    assert.deepEqual(await pixel(page, 100, 60), Blue, `${c.name}: the new page gets the whole screen`);
  }
  const p = await at(page, 300, 220);
  await page.mouse.click(p.x, p.y);
  await waitForPixel(page, 300, 220, Blue);
});

test('ends cleanly when the application finishes', async () => {
  await page.keyboard.press('Escape');
  await waitForClosed(page);
  assert.equal(await statusOf(page), 'The application has ended.');
  assert.deepEqual(await demo.exited, { code: 0, signal: null });
  assert.ok(demo.lines.stdout.includes('typed Hi!é€😀pastedline'), demo.lines.stdout.slice(-3).join('\n'));
});

for (const signal of ['SIGINT', 'SIGTERM']) {
  test(`ends cleanly on ${signal}, closing the open session`, async () => {
    const other = new Demo();
    try {
      const signalled = await openPage(await other.url());
      await waitForFrame(signalled);
      other.process.kill(signal);
      assert.deepEqual(await other.exited, { code: 0, signal: null });
      await waitForClosed(signalled);
      assert.equal(await statusOf(signalled), 'The server was stopped.');
    } finally {
      await other.stop();
    }
  });
}

test('zel serve: a form typed into and clicked in the page shows what the form renders', async () => {
  const served = new Demo(zelPath, ['serve', roadForm]);
  let road;
  try {
    road = await openPage(await served.url());
    await waitForFrame(road);
    // The form lies centred on the 1024x768 screen: the edit's middle at (461, 360), the
    // button's at (607, 360), as its render shows.
    const edit = await at(road, 461, 360), button = await at(road, 607, 360);
    await road.mouse.click(edit.x, edit.y);
    await road.keyboard.type('Hello');
    await road.mouse.move(button.x, button.y);
    await road.waitForFunction(() => document.getElementById('screen').style.cursor === 'default');
    await road.mouse.click(button.x, button.y);
    // The label's new caption comes in the next frame: the canvas becomes the form's own render.
    const png = fs.readFileSync(roadRender).toString('base64');
    await road.evaluate(async data => {
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const canvas = document.createElement('canvas');
      [canvas.width, canvas.height] = [image.width, image.height];
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      window.expected = context.getImageData(0, 0, image.width, image.height).data;
    }, png);
    const differing = () => road.evaluate(() => {
      const canvas = document.getElementById('screen');
      const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      if (shown.length !== window.expected.length) return -1;
      let count = 0;
      for (let i = 0; i < shown.length; i += 4)
        if (shown[i] !== window.expected[i] || shown[i + 1] !== window.expected[i + 1] ||
            shown[i + 2] !== window.expected[i + 2]) ++count;
      return count;
    });
    try {
      await road.waitForFunction(() => {
        const canvas = document.getElementById('screen');
        const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        return shown.length === window.expected.length && shown.every((v, i) => i % 4 === 3 || v === window.expected[i]);
      }, null, { polling: 100 });
    } catch (error) {
      assert.fail(`the page differs from the form's render in ${await differing()} pixels`);
    }
    // The main form closing ends the server: its close box is at the caption's right end.
    const close = await at(road, 655, 319);
    await road.mouse.click(close.x, close.y);
    await waitForClosed(road);
    assert.equal(await statusOf(road), 'The application has ended.');
    assert.deepEqual(await served.exited, { code: 0, signal: null });
  } finally {
    await road?.close();
    await served.stop();
  }
});
