#!/usr/bin/python3
# Stands for a screen reader on the desktop's accessibility bus: registers for every object,
# window and focus event, so that the programs' bridges send them all, and stays on the bus
# until it is stopped. Run by bench/run.sh --a11y inside dbus-run-session.
import dbus
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

DBusGMainLoop(set_as_default=True)
address = dbus.SessionBus().get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(
    dbus_interface="org.a11y.Bus")
bus = dbus.bus.BusConnection(address)
registry = bus.get_object("org.a11y.atspi.Registry", "/org/a11y/atspi/registry")
for event in ("object:", "window:", "focus:"):
    registry.RegisterEvent(event, dbus.Array([], signature="s"), "",
                           dbus_interface="org.a11y.atspi.Registry")
bus.add_signal_receiver(lambda *args: None)
print("listening", flush=True)
GLib.MainLoop().run()
