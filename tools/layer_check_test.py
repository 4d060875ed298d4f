#!/usr/bin/python3
"""The layer check refuses includes planted in a small tree, with file and line."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "layer_check.py")
LAYERS = ["platform", "foundation", "mail/model", "shell",
          "mail/transport automation", "mail/ui compose", "app ingestor"]


class LayerCheckTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.folder.name, "tree")
        qt = os.path.join(self.folder.name, "qt")
        self.qt = qt
        for module, names in {"QtCore": ["QObject", "QString"], "QtGui": ["QImage"],
                              "QtWidgets": ["QWidget", "QAbstractItemView"],
                              "QtWebEngineWidgets": ["QWebEngineView"]}.items():
            for name in names:
                self.write(os.path.join(qt, module, name), "")
        # A build folder inside the tree is skipped whatever it holds.
        self.plant("build/CMakeCache.txt", "")
        self.plant("build/moc/CBad.cpp", '#include "app/CBindings.h"\n')
        self.plant("shell/FMain.h", "#pragma once\n")
        self.plant("automation/CScript.h", "#pragma once\n")
        self.plant("mail/model/CMailbox.h", '#pragma once\n#include "foundation/CDateTime.h"\n')

    def tearDown(self):
        self.folder.cleanup()

    def write(self, path, text):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)

    def plant(self, path, text):
        self.write(os.path.join(self.root, path), text)

    def run_check(self):
        result = subprocess.run([sys.executable, CHECK, "--root", self.root, "--qt-headers", self.qt,
                                 "--layers", *LAYERS], capture_output=True, text=True)
        return result.returncode, result.stdout.splitlines()

    def test_clean_tree_passes(self):
        self.plant("shell/forms/FFrame.cpp", "#include <QWidget>\n#include <QtGui/QImage>\n")
        self.plant("mail/ui/tests/forms/FolderTreeTest.cpp", "#include <QAbstractItemView>\n")
        self.plant("app/main.cpp", '#include <QWebEngineView>\n#include "mail/ui/CRows.h"\n')
        self.plant("mail/transport/CNet.cpp", '#include "shell/FMain.h"\n#include <QString>\n')
        self.assertEqual(self.run_check(), (0, []))

    def test_planted_includes_are_refused(self):
        cases = [
            ("mail/model/CBad.cpp", '#include <QObject>\n#include "shell/FMain.h"\n',
             "mail/model/CBad.cpp:2: mail/model/ includes shell/FMain.h from the higher layer shell/",
             "a lower layer reaching up"),
            ("mail/model/CRelative.cpp", '\n#include "../../shell/FMain.h"\n',
             "mail/model/CRelative.cpp:2: mail/model/ includes ../../shell/FMain.h from the higher layer shell/",
             "a relative path reaching up"),
            ("mail/transport/CSend.cpp", '#include "automation/CScript.h"\n',
             "mail/transport/CSend.cpp:1: mail/transport/ includes automation/CScript.h"
             " from automation/ of the same layer", "two folders of one layer"),
            ("shell/CFrameLayout.cpp", "// layout\n\n#include <QWidget>\n",
             "shell/CFrameLayout.cpp:3: window header <QWidget> outside a forms/ folder",
             "a widget header in logic"),
            ("mail/ui/tests/ViewTest.cpp", "#include <QtWidgets/QAbstractItemView>\n",
             "mail/ui/tests/ViewTest.cpp:1: window header <QtWidgets/QAbstractItemView> outside a forms/ folder",
             "a module path in a logic test"),
            ("foundation/CPicture.h", "#  include <QImage>\n",
             "foundation/CPicture.h:1: window header <QImage> outside a forms/ folder", "a Gui header"),
        ]
        for path, text, _, _ in cases:
            self.plant(path, text)
        code, lines = self.run_check()
        self.assertEqual(code, 1)
        for _, _, expected, why in cases:
            self.assertIn(expected, lines, why)
        self.assertEqual(len(lines), len(cases), lines)


if __name__ == "__main__":
    unittest.main()
