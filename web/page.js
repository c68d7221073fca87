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
  const laCheckMatch = control('laCheckMatch');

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

  function byteOf(code) {
    if (code < 0x80 || (code >= 0xa0 && code <= 0xff)) return code;
    const index = HIGH_CHARACTERS.indexOf(code);
    return index < 0 ? UNMAPPABLE : 0x80 + index;
  }

  // Each character (a whole code point: one beyond the BMP reads as one '?').
  function toCodePage(text) {
    const bytes = [];
    for (const character of text) bytes.push(byteOf(character.codePointAt(0)));
    return Uint8Array.from(bytes);
  }

  function fromCodePage(bytes) {
    let text = '';
    for (const byte of bytes) {
      text += String.fromCharCode(byte >= 0x80 && byte <= 0x9f ? HIGH_CHARACTERS[byte - 0x80] : byte);
    }
    return text;
  }

  function sameBytes(a, b) {
    return a.length === b.length && a.every((byte, i) => byte === b[i]);
  }

  // The check label's three states. The neutral one is hidden from screen
  // readers, so that only a verdict is announced in the live region; a new
  // node each time announces a repeated verdict again.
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
  }

  function buToOriginalClick() {
    const lessAmbiguous = toCodePage(eLessAmbig.value);
    setText(eOrigFrmLessAmbig, fromCodePage(engine.decodeBytes(lessAmbiguous)));
    const regenerated = toCodePage(eOrigFrmLessAmbig.value);
    const original = toCodePage(eAmbigOrig.value);
    showCheck(sameBytes(regenerated, original) ? 'match' : 'mismatch');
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

  // The memo wraps its lines and has no scroll bar: it is as tall as its text.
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
  control('buToOriginal').addEventListener('click', buToOriginalClick);
  control('buQuit').addEventListener('click', buQuitClick);
  window.addEventListener('resize', fitMemo);
  fitMemo();
  Memo1.focus();
  document.documentElement.dataset.engine = 'ready';
})();
