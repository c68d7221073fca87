"""What a screen reader finds in the real program over AT-SPI: the frame, the
names and labels of the fields, their exact texts by every unit (each query
under a deadline, so a hang fails at once) with offsets counted in
characters, the result of a conversion and the check's verdict announced by
a notification that shows to screen readers only, the verdict described
by the pressed button, and a field's focus told before its selection.

Run inside a D-Bus session on an X display, with the program's path:
    accessibility_check.py PATH_TO_QZT38
"""

import os
import subprocess
import sys
import threading
import time

import pyatspi
from gi.repository import GLib

CAPTION = "QZT38- Convert strings, to remove visually ambiguous characters. Version: 14Apr12b"
LABELS = {
    "eAmbigOrig": '1) Enter an Ambiguous Original. Then click "Convert Original..." button, '
    'or press the "enter" key.',
    "eLessAmbig": "Less ambiguous alternative",
    "eOrigFrmLessAmbig": "Ambiguous regenerated from less ambiguous",
}
MEMO_NAME = "About this program"
TO_ORIGINAL = ("3) Convert from Less Ambiguous back to Ambiguous version. "
               "Check will be made for match with original.")
MATCH = "Both encode and decode seem to be working"
MISMATCH = "There is a problem with encode and/or decode"
INVALID = "pTHERE WERE INVALID CHARACTERS IN THE INPUT STRING. SORRY!p"
# Ten characters, two beyond the BMP: twelve UTF-16 units.
MIXED = "A\U0001F600b \U0001D11Ex. Z\u00e9"
ANNOUNCED_LENGTH = 200
BOUNDARIES = {
    "char": pyatspi.TEXT_BOUNDARY_CHAR,
    "word start": pyatspi.TEXT_BOUNDARY_WORD_START,
    "word end": pyatspi.TEXT_BOUNDARY_WORD_END,
    "sentence start": pyatspi.TEXT_BOUNDARY_SENTENCE_START,
    "sentence end": pyatspi.TEXT_BOUNDARY_SENTENCE_END,
    "line start": pyatspi.TEXT_BOUNDARY_LINE_START,
    "line end": pyatspi.TEXT_BOUNDARY_LINE_END,
}


class Deadline:
    """Ends the whole check when one step takes longer than `seconds`: a
    program that hangs must fail it within seconds."""

    def __init__(self, what, seconds=8):
        self.what = what
        self.timer = threading.Timer(seconds, self.expire)

    def expire(self):
        print(f"FAIL: no answer within the deadline: {self.what}", flush=True)
        os._exit(1)

    def __enter__(self):
        self.timer.start()

    def __exit__(self, *exc):
        self.timer.cancel()


failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print(f"FAIL: {message}", flush=True)


def pump(seconds, until=lambda: False):
    """Lets the events of the next `seconds` arrive, or until `until()`."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end and not until():
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def wait_for_absence(seconds, arrived):
    """A bounded wait for news that must not come: returns early once
    `arrived()`. A program in the right spends the whole of it, so it stays
    short."""
    pump(seconds, arrived)


def set_text(field, name, text):
    """Sets the field's text over AT-SPI, as a screen reader's user may, and
    waits until the field reads it."""
    with Deadline(f"{name}: setting {text[:20]!r}"):
        field.queryEditableText().setTextContents(text)
        pump(3, lambda: field.queryText().getText(0, -1) == text)


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "60", *keys], check=True)


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def related(node, relation):
    return [r.getTarget(i) for r in node.getRelationSet() if r.getRelationType() == relation
            for i in range(r.getNTargets())]


def find_application(pid):
    with Deadline("the program's entry in the accessibility registry", 20):
        for _ in range(200):
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.get_process_id() == pid:
                    return app
            time.sleep(0.1)
    return None


def check_tree(app):
    frames = [n for n in app if n is not None and n.getRole() == pyatspi.ROLE_FRAME]
    check(len(frames) == 1, f"one frame under the application, found {len(frames)}")
    check(frames and frames[0].name == CAPTION, f"frame named by the caption: {frames and frames[0].name!r}")
    nodes = list(walk(app))
    texts = [n for n in nodes if n.getRole() == pyatspi.ROLE_TEXT]
    check([t.name for t in texts] == [MEMO_NAME, *LABELS.values()],
          f"names of the memo and the fields: {[t.name for t in texts]}")
    for text, label in zip(texts[1:], LABELS.values()):
        by = related(text, pyatspi.RELATION_LABELLED_BY)
        check([b.name for b in by] == [label], f"{label!r} labels its field: {[b.name for b in by]}")
        check(by and by[0].getRole() == pyatspi.ROLE_LABEL, f"the label of {label!r} is a label")
        if by:
            named = related(by[0], pyatspi.RELATION_LABEL_FOR)
            check(len(named) == 1 and named[0].name == label, f"{label!r} is the label for one field")
    buttons = [n.name for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    check(buttons == ["2) Convert Original to Less Ambiguous", TO_ORIGINAL, "Quit"], f"buttons: {buttons}")
    return {name: text for name, text in zip(["Memo1", *LABELS], texts)}, \
        {n.name: n for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON}


def check_text(field, name, expected, one_word=True):
    """The whole text, one attribute run over it, and every unit at the
    offsets where the toolkit's own boundary finder spins. In a field of
    `one_word` the word and the line are the whole text."""
    text = field.queryText()
    with Deadline(f"{name}: the text"):
        n = text.characterCount
        whole = text.getText(0, -1)
    check(whole == expected, f"{name} reads {whole!r}, shows {expected!r}")
    check(n == len(expected), f"{name} has {n} characters, shows {len(expected)}")
    for offset in sorted({0, max(0, n - 1), n}):
        with Deadline(f"{name}: attributes at {offset}"):
            _, start, end = text.getAttributes(offset)
        check((start, end) == (0, n), f"{name}: attribute run at {offset} is [{start}, {end}), not the whole text")
        for boundary_name, boundary in BOUNDARIES.items():
            for query in ("getTextAtOffset", "getTextBeforeOffset", "getTextAfterOffset"):
                with Deadline(f"{name}: {query}({offset}, {boundary_name})"):
                    found, start, end = getattr(text, query)(offset, boundary)
                check(found == expected[start:end] and 0 <= start <= end <= n,
                      f"{name}: {query}({offset}, {boundary_name}) gave {found!r} [{start}, {end})")
            if one_word and boundary_name in ("word start", "line start") and n > 0:
                found = text.getTextAtOffset(offset, boundary)[0]
                check(found == expected, f"{name}: the word and line at {offset} are {found!r}")


def check_offsets(field, name):
    """A text with characters beyond the BMP, set over AT-SPI as a screen
    reader's user may: every offset, range and count in characters."""
    set_text(field, name, MIXED)
    check_text(field, name, MIXED, one_word=False)
    text = field.queryText()
    with Deadline(f"{name}: offsets"):
        for offset, expected in [(1, "\U0001F600"), (2, "b"), (3, " "), (4, "\U0001D11E"), (9, "\u00e9")]:
            found, start, end = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_CHAR)
            check((found, start, end) == (expected, offset, offset + 1),
                  f"{name}: character at {offset} is {found!r} [{start}, {end})")
        check(text.getText(4, 6) == "\U0001D11Ex", f"{name}: text 4 to 6 is {text.getText(4, 6)!r}")
        text.setCaretOffset(6)
        check(text.caretOffset == 6, f"{name}: the caret set to 6 is at {text.caretOffset}")
        text.setSelection(0, 1, 5)
        check(tuple(text.getSelection(0)) == (1, 5), f"{name}: the selection 1 to 5 is {text.getSelection(0)}")
        previous = None
        for offset in range(10):
            x, y, width, height = text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
            check(width > 0 and height > 0, f"{name}: extents of {offset}: {(x, y, width, height)}")
            check(previous is None or x >= previous, f"{name}: character {offset} begins at {x}, before {previous}")
            previous = x + width - 1
            hit = text.getOffsetAtPoint(x + width // 2 - width // 4, y + height // 2, pyatspi.DESKTOP_COORDS)
            # Extents are whole pixels: the left middle of a character a few
            # pixels wide may fall a pixel beside it.
            near = {offset} if width >= 5 else {offset - 1, offset, offset + 1}
            check(hit in near, f"{name}: the middle of character {offset} ({width} px) gives {hit}")


    # Typing and deleting at the end: the news of each change, and of the
    # caret, gives its place in characters.
    changes = []

    def on_change(event):
        if event.source is not None and event.source.name == field.name:
            changes.append((event.type, event.detail1, event.any_data))

    pyatspi.Registry.registerEventListener(on_change, "object:text-changed", "object:text-caret-moved")
    with Deadline(f"{name}: typing at the end"):
        key("Tab", "Tab", "Tab", "End")
        text = field.queryText()
        pump(3, lambda: focused(field) and text.caretOffset == text.characterCount)
        check(focused(field), f"{name}: Tab did not bring the focus to the field")
        changes.clear()
        subprocess.run(["xdotool", "type", "--delay", "40", "q"], check=True)
        pump(2, lambda: any(c[0].startswith("object:text-changed:insert") for c in changes))
        key("BackSpace")
        pump(2, lambda: any(c[0].startswith("object:text-changed:delete") for c in changes))
    pyatspi.Registry.deregisterEventListener(on_change, "object:text-changed", "object:text-caret-moved")
    inserts = [(at, data) for kind, at, data in changes if kind.startswith("object:text-changed:insert")]
    deletes = [(at, data) for kind, at, data in changes if kind.startswith("object:text-changed:delete")]
    carets = [at for kind, at, _ in changes if kind == "object:text-caret-moved"]
    check(inserts == [(10, "q")], f"{name}: the typed q is news at {inserts}, not at 10")
    check(deletes == [(10, "q")], f"{name}: the deleted q is news at {deletes}, not at 10")
    check(carets[-2:] == [11, 10], f"{name}: the caret moved to {carets}, not to 11 and back to 10")


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


def hears_state_changes(home, other):
    """The program learns of new listeners from the registry in its own
    time, and sends only the news someone listens for. Moves the focus from
    `home` to `other` and back until the program's news of a focus change
    arrives: its state changes (a notification showing among them) are sent
    from then on, and so is what was registered before. Ends with the focus
    on `home`."""
    heard = []

    def on_focus(event):
        heard.append(event.source)

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    with Deadline("hearing the program's news", 20):
        for _ in range(25):
            for node in (other, home):
                node.queryComponent().grabFocus()
                pump(0.2, lambda: heard)
            if heard:
                break
        pump(3, lambda: focused(home))
    pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")
    return bool(heard) and focused(home)


def main():
    program = sys.argv[1]
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    process = subprocess.Popen([program], env=env)
    try:
        app = find_application(process.pid)
        if app is None:
            print("FAIL: the program never appeared in the accessibility registry", flush=True)
            return 1
        with Deadline("the accessible tree"):
            fields, buttons = check_tree(app)
        if failures:
            return 1

        descriptions = []
        announced = []

        def on_description(event):
            # The event names its source; the new text is the source's.
            if event.source is not None and event.source.name == TO_ORIGINAL:
                descriptions.append((event.source.description, focused(event.source)))

        def on_showing(event):
            # What Orca speaks wherever the focus is: a notification showing.
            if event.detail1 and event.source is not None and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
                announced.append(event.source.name)

        # The focus and the selections of the fields, in the order sent.
        focus_news = []

        def on_focus_news(event):
            if event.source is not None and event.source.getRole() == pyatspi.ROLE_TEXT:
                kind = "focused" if event.type.startswith("object:state-changed") else "selection"
                if kind == "selection" or event.detail1:
                    focus_news.append((kind, event.source.name))

        pyatspi.Registry.registerEventListener(on_description, "object:property-change:accessible-description")
        pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
        pyatspi.Registry.registerEventListener(on_focus_news, "object:state-changed:focused",
                                               "object:text-selection-changed")
        check(hears_state_changes(fields["Memo1"], fields["eAmbigOrig"]),
              "the program never sent the news the check listens for")

        # A round trip by keyboard, as a screen-reader user makes it.
        with Deadline("typing and converting"):
            key("Tab")
            subprocess.run(["xdotool", "type", "--delay", "40", "Hello"], check=True)
            key("Return")
            pump(3, lambda: announced)
        check(announced == ["pHex9x9x6p"], f"Enter announced the result: {announced}")
        check_text(fields["eLessAmbig"], "eLessAmbig", "pHex9x9x6p")
        announced.clear()

        with Deadline("checking the round trip"):
            key("Tab", "Tab", "space")
            pump(3, lambda: announced and descriptions)
        check_text(fields["eOrigFrmLessAmbig"], "eOrigFrmLessAmbig", "Hello")
        pump(1, lambda: announced)
        check(announced == [MATCH], f"the match announced: {announced}")
        check(descriptions == [(MATCH, True)], f"the focused button describes the match: {descriptions}")
        check(buttons[TO_ORIGINAL].description == MATCH, "the button describes the match")

        descriptions.clear()
        announced.clear()
        key("space")
        pump(3, lambda: announced)
        check(announced == [MATCH], f"a second press announced again: {announced}")
        check(buttons[TO_ORIGINAL].description == MATCH, "the button still describes the match")

        # Tab into a field that holds a text selects it: the field tells its
        # focus first, its selection after it, and nothing as the focus leaves.
        focus_news.clear()
        key("Tab")
        pump(3, lambda: focused(fields["eLessAmbig"]) and ("selection", LABELS["eLessAmbig"]) in focus_news)
        key("Tab")
        pump(3, lambda: focused(buttons["Quit"]))
        wait_for_absence(0.5, lambda: focus_news.count(("selection", LABELS["eLessAmbig"])) > 1)
        check(focus_news[:1] == [("focused", LABELS["eLessAmbig"])] and
              focus_news.count(("selection", LABELS["eLessAmbig"])) == 1,
              f"the field's focus, then its selection once, nothing as the focus left: {focus_news}")
        key("shift+Tab", "shift+Tab")
        pump(3, lambda: focused(buttons[TO_ORIGINAL]))

        # A change of the original puts the label back to neutral: not news.
        descriptions.clear()
        announced.clear()
        key("shift+Tab", "shift+Tab", "End", "x")
        with Deadline("typing into the original"):
            source = fields["eAmbigOrig"].queryText()
            pump(3, lambda: source.getText(0, -1) == "Hellox" and buttons[TO_ORIGINAL].description == "")
        wait_for_absence(0.5, lambda: announced or any(text for text, _ in descriptions))
        check(announced == [], f"nothing announced for the neutral state: {announced}")
        check(all(text == "" for text, _ in descriptions), f"no neutral description: {descriptions}")
        check(buttons[TO_ORIGINAL].description == "", "the button no longer describes an earlier verdict")
        check_text(fields["eAmbigOrig"], "eAmbigOrig", "Hellox")

        descriptions.clear()
        key("Tab", "Tab", "space")
        pump(3, lambda: announced and descriptions)
        check(announced == [MISMATCH], f"the mismatch announced: {announced}")
        check(descriptions == [(MISMATCH, True)], f"the focused button describes the mismatch: {descriptions}")

        # Button 2, a refused key and a long result, each heard once.
        original = fields["eAmbigOrig"]
        long_original = "0" * 120 + "a" * 180
        for what, typed, keys, expected in [
            ("button 2", "Hello", ["shift+Tab", "space"], "pHex9x9x6p"),
            ("a refused key", "a b", ["shift+Tab", "Return"], INVALID),
            ("a long result", long_original, ["Return"], None),
        ]:
            announced.clear()
            set_text(original, "eAmbigOrig", typed)
            key(*keys)
            pump(3, lambda: announced)
            wait_for_absence(0.3, lambda: len(announced) > 1)
            if expected is None:
                result = fields["eLessAmbig"].queryText().getText(0, -1)
                check(len(result) > ANNOUNCED_LENGTH, f"{what}: the result is short: {len(result)}")
                expected = f"{result[:ANNOUNCED_LENGTH]}\u2026 (cut short: {len(result)} characters in all)"
            check(announced == [expected], f"{what}: announced {announced}, not [{expected!r}]")
        # Enter again: the same result, heard again.
        announced.clear()
        key("Return")
        pump(3, lambda: announced)
        wait_for_absence(0.3, lambda: len(announced) > 1)
        check(len(announced) == 1 and announced[0].endswith("characters in all)"),
              f"Enter again heard the result again: {announced}")

        check_offsets(fields["eLessAmbig"], "eLessAmbig")

        memo = fields["Memo1"].queryText()
        check_text(fields["Memo1"], "Memo1", memo.getText(0, -1), one_word=False)
        first_line = memo.getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_LINE_START)[0]
        check(first_line.startswith("Ever had to enter") and first_line.endswith("\n"),
              f"the memo's first line: {first_line!r}")
        with Deadline("the program still answers"):
            check(app.childCount == 1, "the program still answers")
    finally:
        process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
    if failures:
        return 1
    print("accessibility: frame, names, labels, exact texts in characters, the spoken results and verdict"
          " as expected", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
