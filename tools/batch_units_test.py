#!/usr/bin/python3
"""The batch grouping keeps sources that define the same internal name apart,
and does not part sources for names that cannot clash."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import batch_units  # noqa: E402

# (source text, names it must report, names it must not report, why)
NAME_CASES = [
    ('namespace {\nQString U(const char* text) { return {}; }\n}\n', {'U'}, set(),
     'helper function in an unnamed namespace'),
    ('namespace {\nconstexpr int kMax = 3;\nconst char* const kNames[] = {"a", "b"};\n}\n', {'kMax', 'kNames'}, set(),
     'constants and arrays'),
    ('namespace {\nclass TFake : public IThing {\npublic:\n    void Run() override {}\n};\nstruct Row { int a; };\n'
     'using Rows = QList<Row>;\n}\n', {'TFake', 'Row', 'Rows'}, {'Run', 'a'},
     'classes and aliases, not their members'),
    ('namespace {\ntemplate <typename T>\nT Twice(T v) { return v + v; }\n}\n', {'Twice'}, {'T'},
     'function template'),
    ('static int Counter = 0;\nstatic void Bump() { ++Counter; }\nconst int kLimit = 4;\n', {'Counter', 'Bump', 'kLimit'},
     set(), 'file-level statics and constants'),
    ('void TMailbox::Save() { const int local = 1; }\nconst QString& TMailbox::Name() const { return N; }\n', set(),
     {'Save', 'local', 'Name', 'TMailbox'}, 'member definitions and their locals'),
    ('#define SORLA_TRACE(x) qDebug() << x\n', {'SORLA_TRACE'}, set(), 'macro'),
    ('namespace {\nQ_LOGGING_CATEGORY(lcTree, "sorla.tree")\nTEST(Mailbox, Saves) { EXPECT_TRUE(true); }\n}\n',
     {'lcTree'}, {'TEST', 'Mailbox', 'Q_LOGGING_CATEGORY'}, 'logging category; a test macro defines nothing that clashes'),
    ('namespace {\n// QString Commented() {}\nconst char* kText = "namespace { int Fake; }";\n}\n', {'kText'},
     {'Commented', 'Fake'}, 'comments and strings are not read'),
    ('namespace sorla {\nnamespace {\nint Hidden() { return 1; }\n}\n}\n', {'Hidden'}, set(),
     'unnamed namespace inside a named one'),
]


class BatchUnitsTest(unittest.TestCase):
    def test_names(self):
        for text, present, absent, why in NAME_CASES:
            names = batch_units.internal_names(text)
            self.assertTrue(present <= names, f'{why}: {sorted(present - names)} missing from {sorted(names)}')
            self.assertFalse(absent & names, f'{why}: {sorted(absent & names)} reported')

    def group(self, files, size):
        with tempfile.TemporaryDirectory() as folder:
            paths = []
            for name, text in files.items():
                path = os.path.join(folder, name)
                with open(path, 'w', encoding='utf-8') as out:
                    out.write(text)
                paths.append(path)
            return {os.path.basename(path): index for index, path in batch_units.batches(paths, size)}

    def test_clashing_files_go_to_different_batches(self):
        helper = 'namespace {\nQString U(const char* s) { return QString::fromUtf8(s); }\n}\n'
        placed = self.group({'A.cpp': helper, 'B.cpp': 'int B() { return 2; }\n', 'C.cpp': helper,
                             'D.cpp': 'namespace {\nint Other() { return 1; }\n}\n'}, 8)
        self.assertNotEqual(placed['A.cpp'], placed['C.cpp'])
        self.assertEqual(placed['A.cpp'], placed['B.cpp'])
        self.assertEqual(placed['A.cpp'], placed['D.cpp'], 'a later file fills the first batch with room')

    def test_a_file_naming_anothers_helper_goes_apart(self):
        # B calls the header's Trim; in A's unit it would find A's helper too.
        placed = self.group({'A.cpp': 'namespace {\nQString Trim(const QString& s) { return s; }\n}\n',
                             'B.cpp': '#include "foundation/CText.h"\nQString TB::Name() { return Trim(N); }\n',
                             'C.cpp': 'void TC::Go() { Rows.Trim(); Other->Trim(); TText::Trim(X); }\n'}, 8)
        self.assertNotEqual(placed['A.cpp'], placed['B.cpp'])
        self.assertEqual(placed['A.cpp'], placed['C.cpp'], 'member and scoped calls name something else')

    def test_batches_hold_at_most_size_files_in_path_order(self):
        placed = self.group({f'F{i}.cpp': f'int F{i}() {{ return {i}; }}\n' for i in range(7)}, 3)
        self.assertEqual([placed[f'F{i}.cpp'] for i in range(7)], [0, 0, 0, 1, 1, 1, 2])


if __name__ == '__main__':
    unittest.main()
