// The window's handlers on the page, over the WebAssembly engine. As in the
// window, one character of a field is one byte of the texts the conversions
// see, in the Western Windows code page (1252), and the fields are single-line.
(function () {
  'use strict';

  const engine = qzt38EngineApi.bindEngine(createQzt38Engine);
  const control = (id) => document.getElementById(id);
  const Memo1 = control('Memo1');
  const eAmbigOrig = control('eAmbigOrig');
  const eLessAmbig = control('eLessAmbig');
  const eOrigFrmLessAmbig = control('eOrigFrmLessAmbig');
  const buToOriginal = control('buToOriginal');
  const laCheckMatch = control('laCheckMatch');
  const announcer = control('announcer');

  // The characters of the bytes 0x80 to 0x9F; the rest of the code page is
  // Latin-1. The five bytes it leaves unassigned are the control characters
  // of the same number, so that every byte string survives a round trip.
  const HIGH_CHARACTERS = [
    0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,
    0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008d, 0x017d, 0x008f,
    0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
    0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178,
  ];
  const UNMAPPABLE = 0x3f; // '?'

  // The byte of each UTF-16 unit, '?' for one the code page does not hold.
  const BYTE_OF = new Uint8Array(0x10000).fill(UNMAPPABLE);
  for (let code = 0; code < 0x100; code += 1) {
    if (code < 0x80 || code >= 0xa0) BYTE_OF[code] = code;
  }
  HIGH_CHARACTERS.forEach((code, index) => {
    BYTE_OF[code] = 0x80 + index;
  });
  const isHighSurrogate = (unit) => unit >= 0xd800 && unit <= 0xdbff;
  const isLowSurrogate = (unit) => unit >= 0xdc00 && unit <= 0xdfff;

  // Each character (a whole code point: one beyond the BMP reads as one '?').
  function toCodePage(text) {
    const bytes = new Uint8Array(text.length);
    let size = 0;
    for (let i = 0; i < text.length; i += 1) {
      const unit = text.charCodeAt(i);
      if (isHighSurrogate(unit) && i + 1 < text.length && isLowSurrogate(text.charCodeAt(i + 1))) i += 1;
      bytes[size] = BYTE_OF[unit];
      size += 1;
    }
    return bytes.subarray(0, size);
  }

  // The browser's decoder of the code page gives the same characters as
  // HIGH_CHARACTERS, its five unassigned bytes included, in one pass.
  const codePageDecoder = new TextDecoder('windows-1252');
  const fromCodePage = (bytes) => codePageDecoder.decode(bytes);

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; i += 1) {
      if (a[i] !== b[i]) return false;
    }
    return true;
  }

  // The check label's three states. The neutral one is hidden from screen
  // readers: it is no verdict, and button 3, which the label describes,
  // tells none then.
  const CHECK_CAPTIONS = {
    neutral: '- - -',
    match: 'Both encode and decode seem to be working',
    mismatch: 'There is a problem with encode and/or decode',
  };

  function showCheck(state) {
    if (state === 'neutral' && laCheckMatch.dataset.state === 'neutral') return;
    const caption = document.createElement('span');
    caption.textContent = CHECK_CAPTIONS[state];
    if (state === 'neutral') caption.setAttribute('aria-hidden', 'true');
    laCheckMatch.dataset.state = state;
    laCheckMatch.replaceChildren(caption);
  }

  // What a screen reader is told of a conversion or a check the user starts,
  // as the window tells it: through a live region that shows nothing, each
  // announcement in a node of its own. Orca drops an insertion identical to
  // the one before it, so every other announcement ends in a no-break space,
  // which speech passes over: a repeated press is heard again.
  let announcements = 0;
  function announce(text) {
    const message = document.createElement('p');
    message.textContent = announcements % 2 === 0 ? text : `${text}\u00a0`;
    announcements += 1;
    announcer.replaceChildren(message);
  }

  // The longest result announced whole, in characters; a longer one is cut
  // there, and the announcement says so and how long the result is. (A
  // conversion's result is ASCII: one character is one UTF-16 unit.)
  const ANNOUNCED_LENGTH = 200;
  function announcedText(text) {
    if (text.length <= ANNOUNCED_LENGTH) return text;
    return `${text.slice(0, ANNOUNCED_LENGTH)}\u2026 (cut short: ${text.length} characters in all)`;
  }

  // Button 3 describes the verdict the label shows. A screen reader speaks a
  // change of the focused button's description: while the button keeps the
  // focus after a press, whose verdict is announced, it describes nothing, and
  // it describes the label again once the focus leaves it.
  function describeVerdictLater() {
    if (document.activeElement === buToOriginal) buToOriginal.removeAttribute('aria-describedby');
  }

  // Setting a field's text raises the original's change only when it differs.
  function setText(field, text) {
    if (field.value === text) return;
    field.value = text;
    if (field === eAmbigOrig) eAmbigOrigChange();
  }

  function eAmbigOrigChange() {
    showCheck('neutral');
  }

  function buToLessAmbigClick() {
    const original = toCodePage(eAmbigOrig.value);
    setText(eLessAmbig, fromCodePage(engine.encodeBytes(original)));
    announce(announcedText(eLessAmbig.value));
  }

  function buToOriginalClick() {
    const lessAmbiguous = toCodePage(eLessAmbig.value);
    setText(eOrigFrmLessAmbig, fromCodePage(engine.decodeBytes(lessAmbiguous)));
    const regenerated = toCodePage(eOrigFrmLessAmbig.value);
    const original = toCodePage(eAmbigOrig.value);
    const state = sameBytes(regenerated, original) ? 'match' : 'mismatch';
    describeVerdictLater();
    showCheck(state);
    announce(CHECK_CAPTIONS[state]);
  }

  // A page cannot end itself: Quit brings back the state the page opens in.
  function buQuitClick() {
    setText(eAmbigOrig, '');
    setText(eLessAmbig, 'eLessAmbig');
    setText(eOrigFrmLessAmbig, 'eOrigFrmLessAmbig');
    showCheck('neutral');
    Memo1.setSelectionRange(0, 0);
    Memo1.scrollTop = 0;
    Memo1.focus();
  }

  function eAmbigOrigKeyDown(event) {
    // Enter (alone or with Shift) converts; the key itself goes on.
    const held = event.altKey || event.ctrlKey || event.metaKey;
    if (event.key === 'Enter' && !held && !event.isComposing) buToLessAmbigClick();
  }

  // A paste or a drop keeps what comes before its first line break; the
  // browser would otherwise join the lines. The text goes in as typed text,
  // so that the field's undo and change notice work as for typing.
  function firstLine(text) {
    const end = text.search(/[\r\n]/);
    return end < 0 ? text : text.slice(0, end);
  }

  function insertText(field, text) {
    field.focus();
    // Setting the selection ends the typing before it, which the inserted
    // text would otherwise join: a paste is an undo step of its own, as in
    // the browser's own editing.
    field.setSelectionRange(field.selectionStart, field.selectionEnd, field.selectionDirection);
    if (document.execCommand('insertText', false, text)) return;
    field.setRangeText(text, field.selectionStart, field.selectionEnd, 'end');
    field.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText', data: text }));
  }

  function keepFirstLineOfPaste(event) {
    const text = event.clipboardData.getData('text/plain');
    const kept = firstLine(text);
    if (kept === text) return;
    event.preventDefault();
    insertText(event.currentTarget, kept);
  }

  function keepFirstLineOfDrop(event) {
    const text = event.dataTransfer.getData('text/plain');
    const kept = firstLine(text);
    if (kept === text) return;
    event.preventDefault();
    const field = event.currentTarget;
    const at = document.caretPositionFromPoint && document.caretPositionFromPoint(event.clientX, event.clientY);
    const offset = at && at.offsetNode === field ? at.offset : field.value.length;
    field.focus();
    field.setSelectionRange(offset, offset);
    insertText(field, kept);
  }

  // The memo wraps its lines and is as tall as its text: page.css sizes it
  // by its content where the browser can; elsewhere it is fitted here, again
  // whenever the form's size changes (the window's, the reader's font or text
  // spacing), and it scrolls in between.
  function fitMemo() {
    Memo1.style.height = 'auto';
    Memo1.style.height = `${Memo1.scrollHeight + Memo1.offsetHeight - Memo1.clientHeight}px`;
  }

  for (const field of [eAmbigOrig, eLessAmbig, eOrigFrmLessAmbig]) {
    field.addEventListener('paste', keepFirstLineOfPaste);
    field.addEventListener('drop', keepFirstLineOfDrop);
  }
  eAmbigOrig.addEventListener('input', eAmbigOrigChange);
  eAmbigOrig.addEventListener('keydown', eAmbigOrigKeyDown);
  control('buToLessAmbig').addEventListener('click', buToLessAmbigClick);
  buToOriginal.addEventListener('click', buToOriginalClick);
  buToOriginal.addEventListener('blur', () => buToOriginal.setAttribute('aria-describedby', 'laCheckMatch'));
  control('buQuit').addEventListener('click', buQuitClick);
  if (!CSS.supports('field-sizing', 'content')) {
    new ResizeObserver(() => requestAnimationFrame(fitMemo)).observe(document.querySelector('main'));
    fitMemo();
  }
  Memo1.focus();
  document.documentElement.dataset.engine = 'ready';
})();
