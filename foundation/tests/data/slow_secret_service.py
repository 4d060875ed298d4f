#!/usr/bin/python3
"""A secret service (org.freedesktop.secrets) on the session bus whose
prompts answer as a user does who takes time with an unlock or a "choose a
password for the new keyring" window, or cancels it:

    slow_secret_service.py LOG ANSWER...

Each ANSWER ("accept@SECONDS" or "dismiss@SECONDS") is taken by the next
prompt shown, which answers that long after it was shown; "accept@release"
answers once the file LOG.release exists. LOG gets "ready",
then "shown" per prompt and "answered" after its answer. The store starts
without a default collection, so the first write must make one through a
prompt; Lock locks it. Secrets travel in the plain form.
"""
import os
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

BUS_NAME = "org.freedesktop.secrets"
ROOT = "/org/freedesktop/secrets"
SERVICE = "org.freedesktop.Secret.Service"
COLLECTION = "org.freedesktop.Secret.Collection"
ITEM = "org.freedesktop.Secret.Item"
PROMPT = "org.freedesktop.Secret.Prompt"
SESSION = "org.freedesktop.Secret.Session"
PROPERTIES = "org.freedesktop.DBus.Properties"
DEFAULT_ALIAS = ROOT + "/aliases/default"


class NoSuchObject(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.Secret.Error.NoSuchObject"


class NotSupported(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.DBus.Error.NotSupported"


class Prompt(dbus.service.Object):
    """One prompt: shown by Prompt(), it answers after its delay."""

    def __init__(self, store, path, on_accept, dismissed_value):
        super().__init__(store.connection, path)
        self.store, self.on_accept, self.dismissed_value = store, on_accept, dismissed_value

    @dbus.service.method(PROMPT, in_signature="s", out_signature="")
    def Prompt(self, _window):
        kind, delay = self.store.answers.pop(0).split("@")
        self.store.note("shown")

        def answer():
            if kind == "accept":
                self.Completed(False, self.on_accept())
            else:
                self.Completed(True, self.dismissed_value)
            self.store.note("answered")
            self.remove_from_connection()
            return False
        if delay == "release":
            released = self.store.log + ".release"
            GLib.timeout_add(50, lambda: answer() if os.path.exists(released) else True)
        else:
            GLib.timeout_add(int(float(delay) * 1000), answer)

    @dbus.service.method(PROMPT, in_signature="", out_signature="")
    def Dismiss(self):
        pass

    @dbus.service.signal(PROMPT, signature="bv")
    def Completed(self, dismissed, result):
        pass


class Store(dbus.service.FallbackObject):
    """The service, its collection and items: every path below ROOT."""

    def __init__(self, bus, answers, log):
        super().__init__(bus, ROOT)
        self.answers, self.log = answers, log
        self.collection = None  # path of the default collection once made
        self.locked = False
        self.items = {}  # path -> {"attributes", "label", "secret", "type"}
        self.count = 0

    def new_path(self, kind):
        self.count += 1
        return "%s/%s/%d" % (ROOT, kind, self.count)

    def note(self, line):
        with open(self.log, "a") as f:
            f.write(line + "\n")

    def _collection_of(self, path):
        if path == DEFAULT_ALIAS:
            path = self.collection
        if path is None or path != self.collection:
            raise NoSuchObject(str(path))
        return path

    def _prompt(self, on_accept, dismissed_value):
        path = self.new_path("prompt")
        Prompt(self, path, on_accept, dismissed_value)
        return dbus.ObjectPath(path)

    # --- Service ---

    @dbus.service.method(SERVICE, in_signature="sv", out_signature="vo")
    def OpenSession(self, algorithm, _input):
        if algorithm != "plain":
            raise NotSupported(algorithm)
        return dbus.String("", variant_level=1), dbus.ObjectPath(self.new_path("session"))

    @dbus.service.method(SERVICE, in_signature="a{sv}s", out_signature="oo")
    def CreateCollection(self, _properties, _alias):
        def made():
            self.collection = ROOT + "/collection/login"
            self.locked = False
            return dbus.ObjectPath(self.collection, variant_level=1)
        return dbus.ObjectPath("/"), self._prompt(made, dbus.ObjectPath("/", variant_level=1))

    @dbus.service.method(SERVICE, in_signature="s", out_signature="o")
    def ReadAlias(self, name):
        return dbus.ObjectPath(self.collection if name == "default" and self.collection else "/")

    @dbus.service.method(SERVICE, in_signature="a{ss}", out_signature="aoao")
    def SearchItems(self, attributes):
        found = [dbus.ObjectPath(p) for p, item in self.items.items()
                 if all(item["attributes"].get(k) == v for k, v in attributes.items())]
        return ([], found) if self.locked else (found, [])

    @dbus.service.method(SERVICE, in_signature="ao", out_signature="aoo")
    def Unlock(self, objects):
        if not self.locked:
            return objects, dbus.ObjectPath("/")
        def unlocked():
            self.locked = False
            return dbus.Array(objects, signature="o", variant_level=1)
        return [], self._prompt(unlocked, dbus.Array([], signature="o", variant_level=1))

    @dbus.service.method(SERVICE, in_signature="ao", out_signature="aoo")
    def Lock(self, objects):
        self.locked = True
        return objects, dbus.ObjectPath("/")

    @dbus.service.method(SERVICE, in_signature="aoo", out_signature="a{o(oayays)}")
    def GetSecrets(self, items, session):
        if self.locked:
            return dbus.Dictionary({}, signature="o(oayays)")
        return dbus.Dictionary({p: self._secret(p, session) for p in items if p in self.items},
                               signature="o(oayays)")

    # --- Collection ---

    @dbus.service.method(COLLECTION, in_signature="a{sv}(oayays)b", out_signature="oo",
                         path_keyword="path")
    def CreateItem(self, properties, secret, replace, path):
        self._collection_of(path)
        attributes = dict(properties.get(ITEM + ".Attributes", {}))
        label = str(properties.get(ITEM + ".Label", ""))

        def store():
            target = None
            if replace:
                target = next((p for p, item in self.items.items() if item["attributes"] == attributes), None)
            target = target or self.new_path("collection/login")
            self.items[target] = {"attributes": attributes, "label": label,
                                  "secret": bytes(secret[2]), "type": str(secret[3])}
            return dbus.ObjectPath(target, variant_level=1)
        if self.locked:
            return dbus.ObjectPath("/"), self._prompt(lambda: (self.Unlock([]), store())[1],
                                                      dbus.ObjectPath("/", variant_level=1))
        return store(), dbus.ObjectPath("/")

    # --- Item ---

    def _secret(self, path, session):
        item = self.items[path]
        return dbus.Struct((dbus.ObjectPath(session), dbus.ByteArray(b""), dbus.ByteArray(item["secret"]),
                            item["type"]), signature="oayays")

    @dbus.service.method(ITEM, in_signature="o", out_signature="(oayays)", path_keyword="path")
    def GetSecret(self, session, path):
        if path not in self.items or self.locked:
            raise NoSuchObject(str(path))
        return self._secret(path, session)

    @dbus.service.method(ITEM, in_signature="", out_signature="o", path_keyword="path")
    def Delete(self, path):
        self.items.pop(path, None)
        return dbus.ObjectPath("/")

    # --- Session ---

    @dbus.service.method(SESSION, in_signature="", out_signature="")
    def Close(self):
        pass

    # --- Properties ---

    def _properties(self, path, interface):
        if interface == SERVICE:
            return {"Collections": dbus.Array([self.collection] if self.collection else [], signature="o")}
        if interface == COLLECTION and path in (self.collection, DEFAULT_ALIAS) and self.collection:
            return {"Items": dbus.Array(list(self.items), signature="o"), "Label": "Login",
                    "Locked": self.locked, "Created": dbus.UInt64(0), "Modified": dbus.UInt64(0)}
        if interface == ITEM and path in self.items:
            item = self.items[path]
            return {"Attributes": dbus.Dictionary(item["attributes"], signature="ss"), "Label": item["label"],
                    "Locked": self.locked, "Created": dbus.UInt64(0), "Modified": dbus.UInt64(0)}
        return {}

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}", path_keyword="path")
    def GetAll(self, interface, path):
        return dbus.Dictionary(self._properties(path, interface), signature="sv")

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v", path_keyword="path")
    def Get(self, interface, name, path):
        return self._properties(path, interface)[name]

    @dbus.service.method(PROPERTIES, in_signature="ssv", out_signature="", path_keyword="path")
    def Set(self, interface, name, value, path):
        pass


def main():
    log, answers = sys.argv[1], sys.argv[2:]
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    Store(bus, answers, log)
    name = dbus.service.BusName(BUS_NAME, bus)
    with open(log, "a") as f:
        f.write("ready\n")
    GLib.MainLoop().run()
    del name


if __name__ == "__main__":
    main()
