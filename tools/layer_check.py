#!/usr/bin/python3
"""Checks every #include of the source tree against the layer order.

Usage: layer_check.py --root DIR --qt-headers DIR --layers LAYER...
Each LAYER is one argument naming its folders, blank-separated, lowest layer
first (CMake hands over its SORLA_LAYERS list). A folder includes only from its
own layer's folder or from lower layers; folders of one layer never include
each other. Window headers (Qt Gui, Widgets, WebEngine ...) are included only
in forms/ folders, app/ and ingestor/. Each fault is printed as
"path:line: text" and the exit code is 1 when there is any.
"""
import argparse
import os
import re
import sys

from source_tree import source_files

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".c", ".h.in")
WINDOW_MODULES = ("QtGui", "QtWidgets", "QtPrintSupport", "QtWebEngineWidgets",
                  "QtWebEngineCore", "QtWebEngineQuick", "QtOpenGL", "QtOpenGLWidgets",
                  "QtSvg", "QtSvgWidgets", "QtQuick", "QtQuickWidgets")
WINDOW_FOLDERS = ("app", "ingestor")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def window_header_names(qt_headers):
    """Class headers (<QWidget>) of the window modules, minus any name Qt Core also has."""
    if not os.path.isdir(os.path.join(qt_headers, "QtCore")):
        sys.exit(f"layer_check: no Qt headers under {qt_headers}")
    core = set(os.listdir(os.path.join(qt_headers, "QtCore")))
    names = set()
    for module in WINDOW_MODULES:
        folder = os.path.join(qt_headers, module)
        if os.path.isdir(folder):
            names.update(n for n in os.listdir(folder) if n.startswith("Q") and "." not in n)
    return names - core


def layer_map(layers):
    """Folder -> layer index, from the blank-separated layer arguments."""
    folders = {}
    for index, layer in enumerate(layers):
        for folder in layer.split():
            folders[folder.strip("/")] = index
    return folders


def owner(path, folders):
    """The layer folder a root-relative path lies in (the longest match), or None."""
    best = None
    for folder in folders:
        if (path == folder or path.startswith(folder + "/")) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def resolve(root, source, quote, target):
    """Root-relative path of an include: beside the file first, else from the root."""
    if quote == '"':
        beside = os.path.normpath(os.path.join(os.path.dirname(source), target))
        if os.path.exists(os.path.join(root, beside)):
            return beside.replace(os.sep, "/")
    return os.path.normpath(target).replace(os.sep, "/")


def is_window_header(target, window_names):
    first = target.split("/")[0]
    return first in WINDOW_MODULES or target in window_names


def may_include_windows(source):
    parts = source.split("/")
    return parts[0] in WINDOW_FOLDERS or "forms" in parts[:-1]


def check_file(root, source, folders, window_names):
    faults = []
    mine = owner(source, folders)
    with open(os.path.join(root, source), encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quote, target = match.groups()
            where = f"{source}:{number}"
            if is_window_header(target, window_names) and not may_include_windows(source):
                faults.append(f"{where}: window header <{target}> outside a forms/ folder")
                continue
            theirs = owner(resolve(root, source, quote, target), folders)
            if mine is None or theirs is None or theirs == mine:
                continue
            if folders[theirs] > folders[mine]:
                faults.append(f"{where}: {mine}/ includes {target} from the higher layer {theirs}/")
            elif folders[theirs] == folders[mine]:
                faults.append(f"{where}: {mine}/ includes {target} from {theirs}/ of the same layer")
    return faults


def check_tree(root, layers, qt_headers):
    folders = layer_map(layers)
    window_names = window_header_names(qt_headers)
    faults = []
    for source in source_files(root, SOURCE_SUFFIXES):
        faults.extend(check_file(root, source, folders, window_names))
    return faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--qt-headers", required=True)
    parser.add_argument("--layers", nargs="+", required=True)
    args = parser.parse_args()
    faults = check_tree(args.root, args.layers, args.qt_headers)
    for fault in faults:
        print(fault)
    if faults:
        print(f"layer_check: {len(faults)} include(s) break the layer order", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
