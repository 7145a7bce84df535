"""A desktop portal of the tests' own: org.freedesktop.portal.Screenshot on the session bus,
answering each request as its command line says, and writing what it was asked, one line each,
to standard output ("screenshot <request path>", "close <request path>").

    standinportal.py --answer picture|denied|never [--delay SECONDS] [--uri URI]

"picture" answers with the picture `--uri` names, "denied" with the answer of a user who
refused (2), "never" not at all. The answer comes `--delay` seconds after the call, as it does
after the user has read the desktop's question and answered it."""

import argparse
import sys

from gi.repository import Gio, GLib

NAME = "org.freedesktop.portal.Desktop"
OBJECT = "/org/freedesktop/portal/desktop"
INTERFACES = Gio.DBusNodeInfo.new_for_xml("""
<node>
  <interface name="org.freedesktop.portal.Screenshot">
    <method name="Screenshot">
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.portal.Request">
    <method name="Close"/>
  </interface>
</node>""")


def say(line):
    print(line, flush=True)


class Portal:
    def __init__(self, connection, arguments):
        self.connection = connection
        self.arguments = arguments
        connection.register_object(OBJECT, INTERFACES.interfaces[0], self.on_call,
                                   self.on_property, None)

    def on_property(self, *_):
        return GLib.Variant("u", 1)

    def on_call(self, _connection, sender, _path, _interface, method, parameters, invocation):
        _parent, options = parameters.unpack()
        token = options.get("handle_token", "t")
        path = f"{OBJECT}/request/{sender[1:].replace('.', '_')}/{token}"
        request = self.connection.register_object(
            path, INTERFACES.interfaces[1],
            lambda *call: self.on_close(path, call[-1]), None, None)
        invocation.return_value(GLib.Variant("(o)", (path,)))
        say(f"screenshot {path}")
        if self.arguments.answer != "never":
            GLib.timeout_add(int(self.arguments.delay * 1000), self.respond, path, request)

    def on_close(self, path, invocation):
        say(f"close {path}")
        invocation.return_value(None)

    def respond(self, path, request):
        code = 0 if self.arguments.answer == "picture" else 2
        results = {"uri": GLib.Variant("s", self.arguments.uri)} if code == 0 else {}
        self.connection.emit_signal(None, path, "org.freedesktop.portal.Request", "Response",
                                    GLib.Variant("(ua{sv})", (code, results)))
        self.connection.unregister_object(request)
        return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--answer", choices=("picture", "denied", "never"), required=True)
    parser.add_argument("--delay", type=float, default=0.02)
    parser.add_argument("--uri", default="")
    arguments = parser.parse_args()
    connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    portal = Portal(connection, arguments)
    reply = connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus", "RequestName",
                                 GLib.Variant("(su)", (NAME, 4)), None, 0, -1, None)
    if reply.unpack()[0] != 1:
        sys.exit(f"cannot own {NAME}")
    say("ready")
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
