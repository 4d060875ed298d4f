"""The tree's source files as the tree checks walk them."""
import os


def source_files(root, suffixes=(".h", ".cpp"), skipped=()):
    """Root-relative paths, in sorted order, of the files with those endings.
    Hidden folders, build trees (a CMakeCache.txt) and folders named in
    skipped hold no sources of ours, at any depth."""
    for here, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and d not in skipped
                         and not os.path.exists(os.path.join(here, d, "CMakeCache.txt")))
        for name in sorted(files):
            if name.endswith(suffixes):
                yield os.path.relpath(os.path.join(here, name), root).replace(os.sep, "/")
