"""Drives the installed Nautilus extension with stand-ins for the Nautilus and
Gio it imports: which selections it offers "Make web copies" for, and that
the item starts the installed desktop entry with the selected files, in
their order.

    nautilus_extension.py EXTENSION.py APP_ID MIME_TYPE...

MIME_TYPE...: the types of the kinds the window reads, each to be offered.
"""

import runpy
import sys
import types

extension_path, app_id, *types_read = sys.argv[1:]
assert types_read, "no MIME types given"

launched = []
installed = {app_id + ".desktop"}


class AppInfo:
    def __init__(self, name):
        self.name = name

    def launch(self, files, context):
        launched.append((self.name, files))
        return True


class DesktopAppInfo:
    @staticmethod
    def new(name):
        return AppInfo(name) if name in installed else None


class MenuItem:
    def __init__(self, name, label, icon):
        self.name, self.label, self.icon = name, label, icon
        self.handlers = []

    def connect(self, signal, handler):
        self.handlers.append((signal, handler))

    def activate(self):
        for signal, handler in self.handlers:
            if signal == "activate":
                handler(self)


class File:
    def __init__(self, path, mime, folder=False, scheme="file"):
        self.path, self.mime, self.folder, self.scheme = path, mime, folder, scheme

    def get_uri_scheme(self):
        return self.scheme

    def is_directory(self):
        return self.folder

    def get_mime_type(self):
        return self.mime

    def get_location(self):
        return "location:" + self.path


repository = types.ModuleType("gi.repository")
repository.GObject = types.SimpleNamespace(GObject=type("GObject", (), {}))
repository.Gio = types.SimpleNamespace(DesktopAppInfo=DesktopAppInfo)
repository.Nautilus = types.SimpleNamespace(MenuItem=MenuItem, MenuProvider=type("MenuProvider", (), {}))
gi = types.ModuleType("gi")
gi.repository = repository
sys.modules.update({"gi": gi, "gi.repository": repository})

module = types.SimpleNamespace(**runpy.run_path(extension_path, run_name="zorvik_web_copies"))
provider = module.ZorvikWebCopies()

folder = File("/p/Photos", "inode/directory", folder=True)
picture = File("/p/a.jpg", "image/jpeg")
offered = [[File("/p/x", mime)] for mime in types_read] + [
    [folder],
    [File("/p/b.png", "image/png"), folder, picture],
]
refused = [
    [],
    [File("/p/notes.txt", "text/plain")],
    [picture, File("/p/notes.txt", "text/plain")],
    [File("/p/drawing.svg", "image/svg+xml")],
    [File("/p/a.jpg", "image/jpeg", scheme="sftp")],
]

failures = []
for selection in offered:
    # Nautilus 43 passes the files alone, older ones the window first.
    for items in (provider.get_file_items(selection), provider.get_file_items(object(), selection)):
        launched.clear()
        if len(items) != 1 or items[0].label != "Make web copies with Zorvik" or items[0].icon != app_id:
            failures.append(f"not offered as it should be for {[f.path + ' ' + f.mime for f in selection]}: {items}")
            continue
        items[0].activate()
        wanted = [(app_id + ".desktop", [f.get_location() for f in selection])]
        if launched != wanted:
            failures.append(f"started {launched}, not {wanted}")
for selection in refused:
    if provider.get_file_items(selection):
        failures.append(f"offered for {[f.path + ' ' + f.mime + ' ' + f.scheme for f in selection]}")
installed.clear()
if provider.get_file_items([picture]):
    failures.append("offered with no desktop entry installed to start")
if provider.get_background_items(folder):
    failures.append("offered on a folder's background")

for failure in failures:
    print("FAIL:", failure, file=sys.stderr)
sys.exit(1 if failures else 0)
