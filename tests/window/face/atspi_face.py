#!/usr/bin/python3
"""What a screen reader sees of the calculator, through AT-SPI (the desktop's accessibility bus).

    atspi_face.py PID keys            the names of the buttons that can be pressed, one a line
    atspi_face.py PID press NAME...   presses the named buttons in turn through their actions, and
                                      prints each name pressed
    atspi_face.py PID indicator       the indicator's text
    atspi_face.py PID announce TEXT NAME...
                                      presses the named buttons and prints each text the indicator
                                      announces as changed, until it announces TEXT (20 s at most)
    atspi_face.py PID memory          the memory label's name

Exits with 1 when the program is not on the bus (yet) or a name is not found, so that a caller can
wait for it.
"""
import sys

import pyatspi
from gi.repository import GLib


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def descendants(root, wanted):
    return pyatspi.findAllDescendants(root, wanted)


def press_action(accessible):
    try:
        action = accessible.queryAction()
    except NotImplementedError:
        return None
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            return lambda: action.doAction(i)
    return None


def buttons(app):
    found = {}
    for b in descendants(app, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON):
        if b.name and press_action(b) is not None and b.getState().contains(pyatspi.STATE_VISIBLE):
            found.setdefault(b.name, b)
    return found


def named(app, test):
    matches = descendants(app, lambda a: a.name is not None and test(a.name))
    return matches[0] if matches else None


def announce(app, awaited, names):
    keys = buttons(app)
    missing = [n for n in names if n not in keys]
    if missing:
        print(f"no button named {missing!r}", file=sys.stderr)
        return 1
    heard = []

    def changed(event):
        if event.source is not None and event.source.name == "Индикатор":
            heard.append(str(event.any_data))
            print(heard[-1], flush=True)
            if heard[-1] == awaited:
                pyatspi.Registry.stop()

    def press():
        for name in names:
            press_action(keys[name])()
        return False

    pyatspi.Registry.registerEventListener(changed, "object:text-changed:insert")
    GLib.idle_add(press)
    GLib.timeout_add_seconds(20, lambda: pyatspi.Registry.stop())
    pyatspi.Registry.start()
    return 0 if awaited in heard else 1


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    app = application(int(argv[1]))
    if app is None:
        return 1
    command = argv[2]
    if command == "keys":
        print("\n".join(buttons(app)))
    elif command == "press":
        keys = buttons(app)
        for name in argv[3:]:
            if name not in keys:
                print(f"no button named {name!r}", file=sys.stderr)
                return 1
            press_action(keys[name])()
            print(name, flush=True)
    elif command == "announce":
        return announce(app, argv[3], argv[4:])
    elif command == "indicator":
        indicator = named(app, lambda n: n == "Индикатор")
        if indicator is None:
            return 1
        print(indicator.queryText().getText(0, -1))
    elif command == "memory":
        label = named(app, lambda n: n.startswith("Память"))
        if label is None:
            return 1
        print(label.name)
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
