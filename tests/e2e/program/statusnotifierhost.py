#!/usr/bin/env python3
"""A status-notifier host for the end-to-end tests: owns org.kde.StatusNotifierWatcher on the session bus (so Qt
shows status icons as StatusNotifierItems instead of in an XEmbed tray) and lets the test act as the desktop's
panel, one command per line on standard input:

    menu              opens the item's menu and prints each entry: "entry <id> <enabled> <label>" ("-" for a
                      separator), then "end"
    click <label>     chooses the entry with that label
    activate <x> <y>  a primary click on the icon at that point of the screen

It prints "registered <service> <path>" when an item registers."""
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"

# Qt reads the watcher's properties through its introspection data, which dbus-python does not generate for them.
INTROSPECTION = """<node>
 <interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
  <signal name="StatusNotifierHostRegistered"/>
 </interface>
 <interface name="org.freedesktop.DBus.Properties">
  <method name="Get"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
  <method name="GetAll"><arg type="s" direction="in"/><arg type="a{sv}" direction="out"/></method>
 </interface>
 <interface name="org.freedesktop.DBus.Introspectable">
  <method name="Introspect"><arg type="s" direction="out"/></method>
 </interface>
</node>"""

dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()


def say(line):
    print(line, flush=True)


class Watcher(dbus.service.Object):
    def __init__(self):
        self.items = []
        self.name = dbus.service.BusName(WATCHER, bus)
        super().__init__(self.name, "/StatusNotifierWatcher")

    @dbus.service.method(WATCHER, in_signature="s", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        path = "/StatusNotifierItem"
        if service.startswith("/"):
            path, service = service, sender
        self.items.append((service, path))
        self.StatusNotifierItemRegistered(service + path)
        say(f"registered {service} {path}")

    @dbus.service.method(WATCHER, in_signature="s")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemUnregistered(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="")
    def StatusNotifierHostRegistered(self):
        pass

    def properties(self):
        return {"RegisteredStatusNotifierItems": dbus.Array([s + p for s, p in self.items], signature="s"),
                "IsStatusNotifierHostRegistered": dbus.Boolean(True), "ProtocolVersion": dbus.Int32(0)}

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.properties()[name]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self.properties()

    @dbus.service.method(dbus.INTROSPECTABLE_IFACE, out_signature="s")
    def Introspect(self):
        return INTROSPECTION


watcher = Watcher()


def item():
    service, path = watcher.items[-1]
    return bus.get_object(service, path)


def menu():
    proxy = item()
    menu_path = proxy.Get(ITEM, "Menu", dbus_interface=dbus.PROPERTIES_IFACE)
    return bus.get_object(watcher.items[-1][0], menu_path)


def entries():
    m = menu()
    m.AboutToShow(dbus.Int32(0), dbus_interface=MENU)
    _, layout = m.GetLayout(dbus.Int32(0), dbus.Int32(-1), dbus.Array([], signature="s"), dbus_interface=MENU)
    for child in layout[2]:
        entry_id, props, _ = child
        separator = str(props.get("type", "")) == "separator"
        label = "-" if separator else str(props.get("label", "")).replace("&", "")
        yield int(entry_id), bool(props.get("enabled", True)), label


def command(line):
    words = line.split(" ", 1)
    try:
        if words[0] == "menu":
            for entry_id, enabled, label in entries():
                say(f"entry {entry_id} {str(enabled).lower()} {label}")
            say("end")
        elif words[0] == "click":
            for entry_id, _, label in entries():
                if label == words[1]:
                    menu().Event(dbus.Int32(entry_id), "clicked", dbus.String("", variant_level=1),
                                 dbus.UInt32(0), dbus_interface=MENU)
            say("done")
        elif words[0] == "activate":
            x, y = words[1].split()
            item().Activate(dbus.Int32(int(x)), dbus.Int32(int(y)), dbus_interface=ITEM)
            say("done")
    except dbus.DBusException as error:
        say(f"failed {error.get_dbus_name()}")


def read_command(source, condition):
    line = source.readline()
    if not line:
        loop.quit()
        return False
    command(line.strip())
    return True


say("watching")
loop = GLib.MainLoop()
GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, read_command)
loop.run()
