'use strict';
// The page from file:// in Debian's headless Chromium, driven with the
// keyboard as a user would, and checked with axe-core in both colour schemes.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launchChromium } = require('../../web/tools/chromium.cjs');
const { INVALID_INPUT: INVALID, UNACCEPTABLE_PREFIX: UNACCEPTABLE } = require('./scheme_texts.cjs');

const PAGE_DIR = process.env.QZT38_PAGE_DIR;
const PAGE_URL = pathToFileURL(path.join(PAGE_DIR, 'index.html')).href;
const AXE = require.resolve('axe-core/axe.min.js');

const MEMO_LINES = [
  'Ever had to enter a string of characters by hand, say a registration key, and found some ambiguous? ' +
    'For instance, in many ',
  "typefaces, 0s and O's are hard to distinguish.",
  '',
  'The code presented here converts ANY string to one with less ambiguity.',
  '',
  'And the complementary function is also provided.',
  '',
  'https://qzt38.example.org/',
];
const CAPTION = 'QZT38- Convert strings, to remove visually ambiguous characters. Version: 14Apr12b';
const MATCH = 'Both encode and decode seem to be working';
const MISMATCH = 'There is a problem with encode and/or decode';
// Windows-1252, byte by byte: Latin-1 but for 0x80 to 0x9F, where the five
// bytes it leaves unassigned stand for the control characters of their number.
const CODE_PAGE = String.fromCharCode(...Array.from({ length: 0x80 }, (_, byte) => byte),
  0x20ac, 0x81, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8d, 0x017d, 0x8f,
  0x90, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x9d, 0x017e, 0x0178,
  ...Array.from({ length: 0x60 }, (_, byte) => 0xa0 + byte));
const TAB_ORDER = ['Memo1', 'eAmbigOrig', 'buToLessAmbig', 'buToOriginal', 'eLessAmbig', 'buQuit', 'eOrigFrmLessAmbig'];

let chromium;
test.before(async () => {
  chromium = await launchChromium();
});
test.after(async () => {
  if (chromium) await chromium.close();
});

// A fresh page in the given colour scheme, with the browser's default font
// size (px) where given, with or without JavaScript, and with `beforeLoad`
// run in it before its own scripts; every request and error kept.
async function openPage({ scheme = 'light', viewport = { width: 720, height: 900 }, fontSize, javaScript = true,
  beforeLoad } = {}) {
  const page = await chromium.browser.newPage();
  const requests = [];
  const errors = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
  await page.setViewport(viewport);
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
  if (fontSize) {
    const session = await page.createCDPSession();
    await session.send('Page.setFontSizes', { fontSizes: { standard: fontSize, fixed: fontSize } });
  }
  if (!javaScript) await page.setJavaScriptEnabled(false);
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  await page.goto(PAGE_URL);
  if (javaScript) await page.waitForSelector('html[data-engine="ready"]', { timeout: 10000 });
  return { page, requests, errors };
}

const value = (page, id) => page.$eval(`#${id}`, (field) => field.value);
const focused = (page) => page.evaluate(() => document.activeElement.id);
const check = (page) =>
  page.$eval('#laCheckMatch', (label) => ({ caption: label.textContent, state: label.dataset.state }));
// What the live region holds for a screen reader to speak: its text, and
// whether it ends in the no-break space that sets it apart from the one
// before (speech passes over it).
const announced = (page) => page.$eval('#announcer', (region) => ({
  text: region.textContent.replace(/\u00a0$/, ''), marked: region.textContent.endsWith('\u00a0'),
  nodes: region.childNodes.length,
}));

async function press(page, key, times = 1) {
  for (let i = 0; i < times; i += 1) await page.keyboard.press(key);
}

async function withPage(options, body) {
  const opened = await openPage(options);
  try {
    await body(opened.page, opened);
    assert.deepEqual(opened.errors, []);
  } finally {
    await opened.page.close();
  }
}

test('opens with the window\'s texts, focus on the memo, loading nothing from outside', () =>
  withPage({}, async (page, { requests }) => {
    assert.equal(await page.title(), CAPTION);
    assert.equal(await value(page, 'Memo1'), MEMO_LINES.join('\n'));
    const texts = await page.evaluate(() =>
      Object.fromEntries([...document.querySelectorAll('label, button, h1')].map((e) => [e.id || e.tagName, e.textContent])));
    assert.deepEqual(texts, {
      H1: 'QZT38- Convert strings, to remove visually ambiguous characters. Version: 14Apr12b',
      laAmbidOrig: '1) Enter an Ambiguous Original. Then click "Convert Original..." button, or press the "enter" key.',
      buToLessAmbig: '2) Convert Original to Less Ambiguous',
      buToOriginal: '3) Convert from Less Ambiguous back to Ambiguous version. Check will be made for match with original.',
      laLessAmib: 'Less ambiguous alternative',
      buQuit: 'Quit',
      laAmbigFrmLessAmbig: 'Ambiguous regenerated from less ambiguous',
    });
    assert.equal(await value(page, 'eAmbigOrig'), '');
    assert.equal(await value(page, 'eLessAmbig'), 'eLessAmbig');
    assert.equal(await value(page, 'eOrigFrmLessAmbig'), 'eOrigFrmLessAmbig');
    assert.deepEqual(await check(page), { caption: '- - -', state: 'neutral' });
    assert.equal(await focused(page), 'Memo1');
    const pageDir = pathToFileURL(PAGE_DIR).href;
    for (const url of requests) assert.ok(url.startsWith(`${pageDir}/`), url);
    assert.deepEqual(requests.map((url) => path.basename(url)).sort(),
      ['engine_api.js', 'index.html', 'page.css', 'page.js', 'qzt38-engine-web.js']);
  }));

test('runs under a strict policy of its own: its own files and WebAssembly, nothing inline', () =>
  withPage({}, async (page, { errors }) => {
    const policy = await page.$eval('meta[http-equiv="Content-Security-Policy"]', (meta) => meta.content);
    assert.equal(policy, "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; base-uri 'none'; " +
      "form-action 'none'");
    // What the policy refuses, each reported as the directive that refused it.
    const refused = await page.evaluate(() => Promise.all([['script', 'document.title = "inline"'],
      ['style', 'body { display: none }']].map(([tag, text]) => new Promise((resolve) => {
      const element = document.createElement(tag);
      const listener = (event) => {
        if (event.target !== element && event.sample !== text.slice(0, 40)) return;
        document.removeEventListener('securitypolicyviolation', listener);
        resolve(event.effectiveDirective);
      };
      document.addEventListener('securitypolicyviolation', listener);
      element.textContent = text;
      document.head.append(element);
    }))));
    assert.deepEqual(refused, ['script-src-elem', 'style-src-elem']);
    // Chromium reports each refusal on the console too: these two, and no more.
    const reported = errors.splice(0);
    assert.equal(reported.length, 2, reported.join('\n'));
    for (const error of reported) assert.match(error, /^(Executing inline script|Applying inline style) violates/);
    // The engine runs under it.
    await page.type('#eAmbigOrig', 'A1b2');
    await page.click('#buToLessAmbig');
    assert.equal(await value(page, 'eLessAmbig'), 'pAx8bxGp');
  }));

// Runs in the page: random blocks of lines (texts with escapable characters,
// bad bytes and CR; less-ambiguous bodies with pairs and faults) through the
// batch calls of the engine's SIMD build and of its scalar one.
function compareBuilds() {
  const simd = qzt38EngineApi.bindEngine(createQzt38Engine);
  const scalar = qzt38EngineApi.bindEngine(createQzt38Engine, { forceScalar: true });
  let seed = 38;
  const random = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  };
  const pick = (characters) => characters[Math.floor(random() * characters.length)];
  const line = (most) => {
    let text = random() < 0.5 ? '' : 'p';
    const length = Math.floor(random() * (most + 1));
    while (text.length < length) text += pick(['x', 'x4', '0', 'A', 'b', 'Hx9', 'z', '-', '\r', 'q']);
    return text;
  };
  const differences = [];
  for (const most of [8, 16, 17, 32, 33, 64, 140, 400]) {
    const lines = Array.from({ length: 300 }, () => line(most));
    const block = Uint8Array.from(`${lines.join('\n')}\n`, (c) => c.charCodeAt(0));
    for (const name of ['encodeLines', 'decodeLines', 'checkLines']) {
      const [a, b] = [simd, scalar].map((engine) => {
        const { text, count, refused } = engine[name](block);
        return JSON.stringify([Array.from(text), count, refused]);
      });
      if (a !== b) differences.push(`${name}, lines up to ${most}`);
    }
  }
  return { simd: simd.simd, scalar: scalar.simd, differences };
}

test('Chromium runs the engine\'s SIMD build, which gives the scalar build\'s bytes', () =>
  withPage({}, async (page) => {
    assert.deepEqual(await page.evaluate(compareBuilds), { simd: true, scalar: false, differences: [] });
  }));

test('where the browser validates no SIMD, the page runs the scalar build', () =>
  withPage({
    beforeLoad: () => {
      WebAssembly.validate = () => false;
    },
  }, async (page) => {
    assert.equal(await page.evaluate(() => qzt38EngineApi.bindEngine(createQzt38Engine).simd), false);
    await page.focus('#eAmbigOrig');
    await page.keyboard.type('Hello');
    await press(page, 'Enter');
    assert.equal(await value(page, 'eLessAmbig'), 'pHex9x9x6p');
  }));

test('a keyboard round trip: Tab, a key, Enter, button 3, the verdict, then a change', () =>
  withPage({}, async (page) => {
    await press(page, 'Tab');
    assert.equal(await focused(page), 'eAmbigOrig');
    await page.keyboard.type('Hello');
    await press(page, 'Enter');
    assert.equal(await value(page, 'eLessAmbig'), 'pHex9x9x6p');
    assert.equal(await value(page, 'eAmbigOrig'), 'Hello');
    assert.deepEqual(await check(page), { caption: '- - -', state: 'neutral' });
    await press(page, 'Tab', 2);
    assert.equal(await focused(page), 'buToOriginal');
    await press(page, 'Space');
    assert.equal(await value(page, 'eOrigFrmLessAmbig'), 'Hello');
    assert.deepEqual(await check(page), { caption: MATCH, state: 'match' });
    await press(page, 'Enter'); // the same press again: the same verdict
    assert.deepEqual(await check(page), { caption: MATCH, state: 'match' });
    // One more character in the original: neutral at once, the fields kept.
    await page.keyboard.down('Shift');
    await press(page, 'Tab', 2);
    await page.keyboard.up('Shift');
    assert.equal(await focused(page), 'eAmbigOrig');
    await press(page, 'End');
    await page.keyboard.type('0');
    assert.deepEqual(await check(page), { caption: '- - -', state: 'neutral' });
    assert.equal(await value(page, 'eLessAmbig'), 'pHex9x9x6p');
    await press(page, 'Enter');
    assert.equal(await value(page, 'eLessAmbig'), 'pHex9x9x6x4p');
    // Enter elsewhere converts nothing.
    await page.focus('#eLessAmbig');
    await page.keyboard.type('Q');
    await press(page, 'Enter');
    assert.equal(await value(page, 'eLessAmbig'), 'pHex9x9x6x4pQ');
    assert.deepEqual(await check(page), { caption: '- - -', state: 'neutral' });
  }));

test('the verdict: red for a changed text, for bad input, and straight after start', () =>
  withPage({}, async (page) => {
    await page.click('#buToOriginal');
    assert.equal(await value(page, 'eOrigFrmLessAmbig'), `${UNACCEPTABLE}e`);
    assert.deepEqual(await check(page), { caption: MISMATCH, state: 'mismatch' });
    await page.click('#buToLessAmbig');
    assert.equal(await value(page, 'eLessAmbig'), 'pp');
    await page.click('#buToOriginal');
    assert.deepEqual(await check(page), { caption: MATCH, state: 'match' });
    await page.type('#eAmbigOrig', 'a');
    await page.click('#buToLessAmbig');
    await page.$eval('#eLessAmbig', (field) => field.select());
    await page.type('#eLessAmbig', 'pAp');
    await page.click('#buToOriginal');
    assert.equal(await value(page, 'eOrigFrmLessAmbig'), 'A');
    assert.deepEqual(await check(page), { caption: MISMATCH, state: 'mismatch' });
    await page.type('#eAmbigOrig', ' b');
    await page.focus('#eAmbigOrig');
    await press(page, 'Enter');
    assert.equal(await value(page, 'eLessAmbig'), INVALID);
    await page.click('#buToOriginal');
    assert.equal(await value(page, 'eOrigFrmLessAmbig'), `${UNACCEPTABLE}p`);
    assert.deepEqual(await check(page), { caption: MISMATCH, state: 'mismatch' });
  }));

test('one character is one Windows-1252 byte: é0b, €0b and a character outside it', () =>
  withPage({}, async (page) => {
    const decodeTyped = async (text) => {
      await page.$eval('#eLessAmbig', (field) => field.select());
      await page.type('#eLessAmbig', text);
      await page.click('#buToOriginal');
      return value(page, 'eOrigFrmLessAmbig');
    };
    assert.equal(await decodeTyped('é0b'), `${UNACCEPTABLE}é`);
    assert.equal(await decodeTyped('€0b'), `${UNACCEPTABLE}€`);
    assert.equal(await decodeTyped('Ω0b'), `${UNACCEPTABLE}?`);
    assert.equal(await decodeTyped('😀0b'), `${UNACCEPTABLE}?`);
    assert.equal(await decodeTyped('éabcé'), 'abc');
    await page.type('#eAmbigOrig', 'é');
    await page.focus('#eAmbigOrig');
    await press(page, 'Enter');
    assert.equal(await value(page, 'eLessAmbig'), INVALID);
    // Every character of the code page that a single-line field holds,
    // first in a refused text: its byte goes in and comes back as it.
    const characters = [...CODE_PAGE].filter((character) => character !== '\r' && character !== '\n');
    const named = await page.evaluate((all) => all.map((character) => {
      document.getElementById('eLessAmbig').value = `${character}0b`;
      document.getElementById('buToOriginal').click();
      return document.getElementById('eOrigFrmLessAmbig').value;
    }), characters);
    assert.deepEqual(named, characters.map((character) => `${UNACCEPTABLE}${character}`));
  }));

test('a long text: pasted whole, encoded on Enter, decoded and checked on button 3', () =>
  withPage({}, async (page) => {
    await chromium.browser.defaultBrowserContext().overridePermissions('file://', ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    // Larger than the engine's memory at its start, so that the engine grows and starts afresh.
    const repeats = 1 << 20;
    await page.evaluate((n) => navigator.clipboard.writeText('A1b2'.repeat(n)), repeats);
    await page.focus('#eAmbigOrig');
    await page.keyboard.down('Control');
    await press(page, 'KeyV');
    await page.keyboard.up('Control');
    assert.equal(await page.$eval('#eAmbigOrig', (field, n) => field.value === 'A1b2'.repeat(n), repeats), true);
    await press(page, 'Enter');
    assert.equal(await page.$eval('#eLessAmbig', (field, n) => field.value === `p${'Ax8bxG'.repeat(n)}p`, repeats), true);
    await page.focus('#buToOriginal');
    await press(page, 'Enter');
    assert.equal(await page.$eval('#eOrigFrmLessAmbig', (field, n) => field.value === 'A1b2'.repeat(n), repeats), true);
    assert.deepEqual(await check(page), { caption: MATCH, state: 'match' });
    // One character less in the decoded text: the verdict sees it.
    await page.$eval('#eLessAmbig', (field) => {
      field.value = field.value.slice(0, -3) + 'p';
    });
    await press(page, 'Enter');
    assert.deepEqual(await check(page), { caption: MISMATCH, state: 'mismatch' });
  }));

test('every press of button 3 and every conversion is announced again, apart from the one before', () =>
  withPage({}, async (page) => {
    await page.type('#eAmbigOrig', 'A1b2');
    await page.focus('#buToLessAmbig');
    await press(page, 'Enter');
    const steps = [
      ['Enter', MATCH], ['Space', MATCH], ['Enter', MATCH],
    ];
    const results = [await announced(page)];
    assert.equal(results[0].text, 'pAx8bxGp');
    await page.focus('#buToOriginal');
    for (const [key, verdict] of steps) {
      const former = await page.$('#announcer > *');
      await press(page, key);
      const now = await announced(page);
      const replaced = await page.evaluate((node) => !node.isConnected, former);
      assert.deepEqual({ text: now.text, nodes: now.nodes, replaced }, { text: verdict, nodes: 1, replaced: true }, key);
      results.push(now);
    }
    // Each differs from the one before: Orca speaks none that repeats it.
    for (let i = 1; i < results.length; i += 1) assert.notEqual(results[i].marked, results[i - 1].marked, `${i}`);
    // The label shows the verdict; the press does not move the focus.
    assert.deepEqual(await check(page), { caption: MATCH, state: 'match' });
    assert.equal(await focused(page), 'buToOriginal');
  }));

test('fields are single-line: a paste or a drop keeps what comes before its first line break', () =>
  withPage({}, async (page) => {
    await chromium.browser.defaultBrowserContext().overridePermissions('file://', ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const paste = async (text) => {
      await page.evaluate((t) => navigator.clipboard.writeText(t), text);
      await page.keyboard.down('Control');
      await press(page, 'KeyV');
      await page.keyboard.up('Control');
    };
    await page.focus('#eAmbigOrig');
    await paste('Key1\r\nsecond line');
    assert.equal(await value(page, 'eAmbigOrig'), 'Key1');
    await paste('A\tB\nC');
    assert.equal(await value(page, 'eAmbigOrig'), 'Key1A\tB');
    await paste('\nnothing');
    assert.equal(await value(page, 'eAmbigOrig'), 'Key1A\tB');
    await paste('2');
    assert.equal(await value(page, 'eAmbigOrig'), 'Key1A\tB2');
    await page.$eval('#eAmbigOrig', (field) => field.select());
    await paste('Hello\rWorld');
    await press(page, 'Enter');
    assert.equal(await value(page, 'eLessAmbig'), 'pHex9x9x6p');
    // Undo takes back the paste like typing, and the original's change shows.
    await page.click('#buToOriginal');
    assert.equal((await check(page)).state, 'match');
    await page.keyboard.down('Control');
    await press(page, 'KeyZ');
    await page.keyboard.up('Control');
    assert.notEqual(await value(page, 'eAmbigOrig'), 'Hello');
    assert.equal((await check(page)).state, 'neutral');
    // A drop at the start of a field's text goes in there, cut the same way.
    const dropped = await page.$eval('#eOrigFrmLessAmbig', (field) => {
      field.value = '1234';
      const box = field.getBoundingClientRect();
      const data = new DataTransfer();
      data.setData('text/plain', 'ab\r\ncd');
      field.dispatchEvent(new DragEvent('drop', {
        dataTransfer: data, clientX: box.left + 3, clientY: box.top + box.height / 2, bubbles: true, cancelable: true,
      }));
      return field.value;
    });
    assert.equal(dropped, 'ab1234');
  }));

test('undo takes back a paste with a line end alone, as the browser\'s own paste', () =>
  withPage({}, async (page) => {
    await chromium.browser.defaultBrowserContext().overridePermissions('file://', ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const keys = async (...chord) => {
      for (const key of chord.slice(0, -1)) await page.keyboard.down(key);
      await press(page, chord[chord.length - 1]);
      for (const key of chord.slice(0, -1).reverse()) await page.keyboard.up(key);
    };
    // Typed, then pasted at the end; and pasted over the whole text, which
    // Tab selects.
    for (const [what, select, pasted] of [['at the end', false, 'abKey1'], ['over the text', true, 'Key1']]) {
      await page.$eval('#eAmbigOrig', (field) => { field.value = ''; });
      await page.focus('#eAmbigOrig');
      await page.keyboard.type('ab');
      if (select) {
        await keys('Shift', 'Tab');
        await press(page, 'Tab');
      }
      await page.evaluate(() => navigator.clipboard.writeText('Key1\r\nKey2'));
      await keys('Control', 'KeyV');
      assert.equal(await value(page, 'eAmbigOrig'), pasted, what);
      await keys('Control', 'KeyZ');
      assert.equal(await value(page, 'eAmbigOrig'), 'ab', what);
      await keys('Control', 'Shift', 'KeyZ');
      assert.equal(await value(page, 'eAmbigOrig'), pasted, `${what}, redone`);
    }
  }));

test('the tab order is the window\'s, and focus always shows', () =>
  withPage({}, async (page) => {
    const order = [await focused(page)];
    for (let i = 1; i < TAB_ORDER.length; i += 1) {
      await press(page, 'Tab');
      order.push(await focused(page));
    }
    assert.deepEqual(order, TAB_ORDER);
    await page.keyboard.down('Shift');
    await press(page, 'Tab', TAB_ORDER.length - 1);
    await page.keyboard.up('Shift');
    assert.equal(await focused(page), 'Memo1');
    const outline = (id) => page.$eval(`#${id}`, (e) => {
      e.focus();
      const style = getComputedStyle(e);
      return { style: style.outlineStyle, width: parseFloat(style.outlineWidth) };
    });
    for (const id of TAB_ORDER) {
      const { style, width } = await outline(id);
      assert.notEqual(style, 'none', id);
      assert.ok(width >= 2, `${id}: ${width}`);
    }
    await page.click('#buToLessAmbig');
    assert.equal(await focused(page), 'buToLessAmbig');
    assert.notEqual(await page.$eval('#buToLessAmbig', (e) => getComputedStyle(e).outlineStyle), 'none');
  }));

test('Quit brings back the start state', () =>
  withPage({}, async (page) => {
    await page.type('#eAmbigOrig', 'A1b2');
    await page.click('#buToLessAmbig');
    await page.click('#buToOriginal');
    assert.equal((await check(page)).state, 'match');
    await page.focus('#buQuit');
    await press(page, 'Enter');
    assert.equal(await value(page, 'eAmbigOrig'), '');
    assert.equal(await value(page, 'eLessAmbig'), 'eLessAmbig');
    assert.equal(await value(page, 'eOrigFrmLessAmbig'), 'eOrigFrmLessAmbig');
    assert.deepEqual(await check(page), { caption: '- - -', state: 'neutral' });
    assert.equal(await focused(page), 'Memo1');
    await press(page, 'Tab');
    await press(page, 'Enter');
    assert.equal(await value(page, 'eLessAmbig'), 'pp');
  }));

test('screen readers get each field by its label, and what a press does from a live region', () =>
  withPage({}, async (page) => {
    const tree = await page.accessibility.snapshot({ interestingOnly: false });
    const nodes = [];
    const walk = (node) => {
      nodes.push(node);
      for (const child of node.children || []) walk(child);
    };
    walk(tree);
    const fields = nodes.filter((node) => node.role === 'textbox').map((node) => node.name);
    assert.deepEqual(fields, [
      'About this program',
      '1) Enter an Ambiguous Original. Then click "Convert Original..." button, or press the "enter" key.',
      'Less ambiguous alternative',
      'Ambiguous regenerated from less ambiguous',
    ]);
    // The live region shows nothing and holds nothing at start; the label
    // is no live region, and its neutral state is hidden from screen readers.
    const region = await page.$eval('#announcer', (e) => {
      const box = e.getBoundingClientRect();
      return { role: e.getAttribute('role'), text: e.textContent, width: box.width, height: box.height,
        clip: getComputedStyle(e).clipPath };
    });
    assert.deepEqual(region, { role: 'status', text: '', width: 1, height: 1, clip: 'inset(50%)' });
    const label = await page.$eval('#laCheckMatch', (e) => ({ live: e.getAttribute('role') || e.getAttribute('aria-live'),
      hidden: e.firstChild.getAttribute('aria-hidden') }));
    assert.deepEqual(label, { live: null, hidden: 'true' });
    const description = () => page.$eval('#buToOriginal', (e) => {
      const by = e.getAttribute('aria-describedby');
      return by === null ? null : document.getElementById(by).textContent;
    });
    assert.equal(await description(), '- - -');
    // Button 3: the verdict announced; the pressed button describes nothing
    // while it keeps the focus (a screen reader would speak the change), and
    // the label's verdict again once the focus has left.
    await page.focus('#buToOriginal');
    await press(page, 'Enter');
    assert.equal((await announced(page)).text, MISMATCH);
    assert.equal(await description(), null);
    await press(page, 'Tab');
    assert.equal(await description(), MISMATCH);
    // A conversion the user starts: its result, a refusal included, cut
    // after 200 characters as the window cuts it.
    const longOriginal = '0'.repeat(120) + 'a'.repeat(180);
    for (const [what, typed, start] of [['Enter', 'Hello', 'eAmbigOrig'], ['button 2', 'a b', 'buToLessAmbig'],
      ['a long result', longOriginal, 'eAmbigOrig']]) {
      await page.$eval('#eAmbigOrig', (field, text) => { field.value = text; }, typed);
      await page.focus(`#${start}`);
      await press(page, 'Enter');
      const result = await value(page, 'eLessAmbig');
      const expected = result.length > 200 ? `${result.slice(0, 200)}\u2026 (cut short: ${result.length} characters in all)`
        : result;
      assert.equal((await announced(page)).text, expected, what);
    }
    assert.ok((await value(page, 'eLessAmbig')).length > 200);
  }));

// WCAG's relative luminance and contrast, and the hue of an rgb() colour.
function parseRgb(text) {
  return text.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number);
}
function luminance(rgb) {
  const [r, g, b] = rgb.map((c) => {
    const v = c / 255;
    return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}
function contrast(a, b) {
  const [high, low] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (high + 0.05) / (low + 0.05);
}
function hue([r, g, b]) {
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  if (max === min) return null;
  if (max === r) return (((g - b) / (max - min)) * 60 + 360) % 360;
  if (max === g) return ((b - r) / (max - min)) * 60 + 120;
  return ((r - g) / (max - min)) * 60 + 240;
}

for (const scheme of ['light', 'dark']) {
  test(`${scheme} scheme: the verdict keeps its hue at 4.5:1, and axe finds no violation`, () =>
    withPage({ scheme }, async (page) => {
      const colours = async () => page.evaluate(() => ({
        text: getComputedStyle(document.getElementById('laCheckMatch')).color,
        background: getComputedStyle(document.body).backgroundColor,
      }));
      const axe = async (state) => {
        // A file of its own, which the page's policy lets in from file://.
        await page.addScriptTag({ url: pathToFileURL(AXE).href });
        const result = await page.evaluate(() => window.axe.run(document, { preload: false }));
        const found = result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`);
        assert.deepEqual(found, [], `${scheme}, ${state}`);
        assert.ok(result.passes.some((rule) => rule.id === 'color-contrast'), 'contrast was checked');
      };
      const start = await colours();
      const background = parseRgb(start.background);
      assert.equal(luminance(background) < 0.1, scheme === 'dark', start.background);
      await axe('start');
      await page.click('#buToLessAmbig');
      await page.click('#buToOriginal');
      const green = parseRgb((await colours()).text);
      assert.equal(hue(green), 120, `green ${green}`);
      assert.ok(contrast(green, background) >= 4.5, `green ${green}`);
      await axe('match');
      await page.type('#eAmbigOrig', 'x');
      await page.click('#buToOriginal');
      const red = parseRgb((await colours()).text);
      assert.equal(hue(red), 0, `red ${red}`);
      assert.ok(contrast(red, background) >= 4.5, `red ${red}`);
      await axe('mismatch');
    }));
}

// What is amiss in the form as laid out: anything beyond the page's width,
// controls that overlap, a caption cut by its box, a field lower than its
// text, a memo that hides a line.
const CONTROLS = ['Memo1', 'laAmbidOrig', 'eAmbigOrig', 'buToLessAmbig', 'laLessAmib', 'eLessAmbig', 'buToOriginal',
  'laAmbigFrmLessAmbig', 'eOrigFrmLessAmbig', 'laCheckMatch', 'buQuit'];
const layoutFaults = (page) => page.evaluate((ids) => {
  const faults = [];
  const width = document.documentElement.clientWidth;
  if (document.documentElement.scrollWidth > width) faults.push(`the page is ${document.documentElement.scrollWidth} px wide in ${width}`);
  const boxes = ids.map((id) => ({ id, element: document.getElementById(id), box: document.getElementById(id).getBoundingClientRect() }));
  for (const { id, element, box } of boxes) {
    if (box.left < 0 || box.right > width) faults.push(`${id} lies at ${box.left} to ${box.right}, beyond ${width}`);
    if (element.tagName === 'INPUT') {
      if (element.clientHeight < parseFloat(getComputedStyle(element).fontSize)) faults.push(`${id} is lower than its text`);
    } else if (element.scrollWidth > element.clientWidth + 1 || element.scrollHeight > element.clientHeight + 1) {
      faults.push(`${id} shows ${element.clientWidth}x${element.clientHeight} of ${element.scrollWidth}x${element.scrollHeight}`);
    }
  }
  for (let i = 0; i < boxes.length; i += 1) {
    for (let j = i + 1; j < boxes.length; j += 1) {
      const [a, b] = [boxes[i].box, boxes[j].box];
      const across = Math.min(a.right, b.right) - Math.max(a.left, b.left);
      const down = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
      if (across > 0.5 && down > 0.5) faults.push(`${boxes[i].id} and ${boxes[j].id} overlap`);
    }
  }
  return faults;
}, CONTROLS);

// The lines a control's caption takes.
const captionLines = (page, id) => page.$eval(`#${id}`, (element) => {
  const range = document.createRange();
  range.selectNodeContents(element);
  return new Set([...range.getClientRects()].map((rect) => Math.round(rect.top))).size;
});

test('every caption takes one line at a desktop\'s width, as in the window', () =>
  withPage({}, async (page) => {
    for (const id of ['laAmbidOrig', 'buToLessAmbig', 'laLessAmib', 'buToOriginal', 'laAmbigFrmLessAmbig', 'buQuit']) {
      assert.equal(await captionLines(page, id), 1, id);
    }
    assert.deepEqual(await layoutFaults(page), []);
  }));

test('the form follows the reader\'s font size: a default of 24 px, its layout intact', async () => {
  let usual;
  await withPage({}, async (page) => {
    usual = await page.$eval('#buToOriginal', (e) => e.getBoundingClientRect().height);
  });
  // On a desktop's width the window's layout, with the window's one-line
  // captions; on a narrower one, which the larger text makes a phone's, one
  // column of controls as wide as the form, with the phone's larger fields.
  const cases = [
    { width: 1280, columns: 'two', sizes: ['19.5px', '19.5px', '19.5px', '19.5px'] },
    { width: 720, columns: 'one', sizes: ['19.5px', '24px', '24px', '19.5px'] },
  ];
  for (const { width, columns, sizes } of cases) {
    await withPage({ fontSize: 24, viewport: { width, height: 900 } }, async (page) => {
      const shown = await page.evaluate(() => ({
        sizes: ['Memo1', 'eAmbigOrig', 'buToOriginal', 'laCheckMatch'].map((id) => getComputedStyle(document.getElementById(id)).fontSize),
        columns: document.getElementById('buToLessAmbig').getBoundingClientRect().width ===
          document.getElementById('eAmbigOrig').getBoundingClientRect().width ? 'one' : 'two',
      }));
      assert.deepEqual(shown, { sizes, columns }, `${width}`);
      const height = await page.$eval('#buToOriginal', (e) => e.getBoundingClientRect().height);
      assert.ok(height >= usual * 1.4, `button 3 is ${height} px high, ${usual} at the usual size`);
      assert.deepEqual(await layoutFaults(page), [], `${width}`);
      if (columns === 'two') assert.equal(await captionLines(page, 'buToOriginal'), 1);
    });
  }
});

// WCAG 1.4.12's text spacing, applied after the page has loaded, as a
// reader's style sheet or bookmarklet applies it.
async function applyTextSpacing(page) {
  await page.evaluate(() => {
    const sheet = new CSSStyleSheet();
    sheet.replaceSync(`* { line-height: 1.5 !important; letter-spacing: 0.12em !important;
      word-spacing: 0.16em !important; } p, label { margin-bottom: 2em !important; }`);
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
  });
}

test('with text spacing applied after load the memo still shows every line, and nothing is cut', async () => {
  // As the browser sizes the memo by its content, and as the page fits it
  // where a browser cannot.
  const fittedByThePage = () => {
    const supports = CSS.supports.bind(CSS);
    CSS.supports = (...args) => !String(args[0]).startsWith('field-sizing') && supports(...args);
    const fixed = new CSSStyleSheet();
    fixed.replaceSync('textarea { field-sizing: fixed !important; }');
    document.adoptedStyleSheets = [fixed];
  };
  for (const [how, beforeLoad] of [['sized by its content', undefined], ['fitted by the page', fittedByThePage]]) {
    await withPage({ beforeLoad }, async (page) => {
      const before = await page.$eval('#Memo1', (memo) => memo.clientHeight);
      assert.deepEqual(await layoutFaults(page), [], `${how}, before`);
      await applyTextSpacing(page);
      await page.waitForFunction(() => Memo1.scrollHeight <= Memo1.clientHeight + 1, { timeout: 3000 }).catch(() => {});
      assert.deepEqual(await layoutFaults(page), [], how);
      const after = await page.$eval('#Memo1', (memo) => ({ height: memo.clientHeight,
        spacing: getComputedStyle(memo).letterSpacing }));
      assert.notEqual(after.spacing, 'normal', how);
      assert.ok(after.height > before, `${how}: the memo stays ${after.height} px high`);
    });
  }
});

test('with JavaScript off, a message says that the page does nothing', async () => {
  const message = (page) => page.evaluate(() => {
    const note = document.getElementById('noScript');
    if (note === null) return null;
    const box = note.getBoundingClientRect();
    return { text: note.textContent, shown: box.height > 0 && box.width > 0,
      aboveTheMemo: box.bottom <= document.getElementById('Memo1').getBoundingClientRect().top };
  });
  await withPage({ javaScript: false }, async (page) => {
    assert.deepEqual(await message(page), {
      text: 'This page converts with JavaScript, which is turned off here: until it is on, its fields and buttons do nothing.',
      shown: true, aboveTheMemo: true,
    });
    assert.deepEqual(await layoutFaults(page), []);
  });
  await withPage({}, async (page) => assert.equal(await message(page), null));
});

test('on a phone\'s width the form is one column with nothing cut off', () =>
  withPage({ viewport: { width: 360, height: 800, isMobile: true, hasTouch: true, deviceScaleFactor: 2 } },
    async (page) => {
      const layout = await page.evaluate(() => {
        const box = (id) => document.getElementById(id).getBoundingClientRect();
        return {
          scrollWidth: document.documentElement.scrollWidth,
          width: window.innerWidth,
          boxes: ['Memo1', 'eAmbigOrig', 'buToLessAmbig', 'eLessAmbig', 'buToOriginal', 'eOrigFrmLessAmbig',
            'laCheckMatch', 'buQuit'].map((id) => ({ id, left: box(id).left, right: box(id).right, top: box(id).top })),
        };
      });
      assert.ok(layout.scrollWidth <= layout.width, `${layout.scrollWidth} > ${layout.width}`);
      for (let i = 0; i < layout.boxes.length; i += 1) {
        const { id, left, right, top } = layout.boxes[i];
        assert.ok(left >= 0 && right <= layout.width, id);
        if (i > 0) assert.ok(top > layout.boxes[i - 1].top, `${id} below ${layout.boxes[i - 1].id}`);
      }
      await page.tap('#eAmbigOrig');
      await page.keyboard.type('zZ9');
      await page.tap('#buToLessAmbig');
      assert.equal(await value(page, 'eLessAmbig'), 'pxHxJ9p');
    }));
