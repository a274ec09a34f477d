# A GTK 3 window for the accessibility tests: a text view (or, with --entry, a one-line entry) holding TEXT, with
# the characters START to END selected and the keyboard focus. Prints "ready" once the selection is made, then
# "text " and the whole text (line feeds as \n) each time it changes. Runs on X11 and on Wayland,
# where the window's app id is APP_ID when given.
#
#   gtktextwindow.py TITLE TEXT START END [--entry] [--app-id APP_ID]
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402

title, text, start, end = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
if "--app-id" in sys.argv:
    GLib.set_prgname(sys.argv[sys.argv.index("--app-id") + 1])
window = Gtk.Window(title=title)
window.set_default_size(400, 160)
window.connect("destroy", Gtk.main_quit)
if "--entry" in sys.argv:
    field = Gtk.Entry()
    field.set_text(text)
else:
    field = Gtk.TextView()
    field.get_buffer().set_text(text)
window.add(field)


def report(text):
    print("text " + text.replace("\n", "\\n"), flush=True)


if isinstance(field, Gtk.Entry):
    field.connect("changed", lambda entry: report(entry.get_text()))
else:
    field.get_buffer().connect("changed", lambda buffer: report(buffer.props.text))
window.show_all()


def select():
    if isinstance(field, Gtk.Entry):
        field.grab_focus()
        field.select_region(start, end)
    else:
        buffer = field.get_buffer()
        buffer.select_range(buffer.get_iter_at_offset(start), buffer.get_iter_at_offset(end))
        field.grab_focus()
    print("ready", flush=True)
    return False


GLib.timeout_add(200, select)
Gtk.main()
