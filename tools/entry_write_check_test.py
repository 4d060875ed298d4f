#!/usr/bin/python3
"""The entry-write check finds the writes to stored entry fields planted outside the store in a small tree."""
import os
import shutil
import tempfile
import unittest

from planted_tree import PlantedTree

# The store writes its own entries: never a fault.
STORE = """#include "mail/model/CIndexItem.h"
void TtwMailbox::SetEntryMark(TIndexItem* entry, int mark) { entry->Mark = qint8(mark); }
"""

WINDOW_H = """#pragma once
class TIndexItem;
struct TRow {
    TIndexItem* Entry = nullptr;
};
class TWindow {
    TIndexItem* FItem = nullptr;
    std::unique_ptr<TIndexItem> FOwn;
};
"""

# Each planted write on its own line; the lines that only read or write
# something else follow.
LIST_CPP = """#include "mail/ui/FWindow.h"
#include "mail/model/CIndexItem.h"

void TList::Mark(TIndexItem* entry)
{
    entry->Mark = 3;
}

void TList::Flag(TIndexItem& item, quint8 flag)
{
    item.Flags |= flag;
}

void TList::Bump(TIndexItem* e, TRow& r)
{
    ++e->Icon;
    --r.Entry->ServerNumber;
}

void TList::File(TIndexItem* entry, const QString& id)
{
    entry->SetFileId(id);
}

void TList::Rows(TIndexRow* r)
{
    r->Data->Unread = false;
}

void TList::Held(TtwMailbox* box)
{
    box->Items[0]->Tagged = true;
    for (auto* found : box->Items)
        found->Subject = QString();
}

void TList::Reads(const TIndexItem* entry, TmsMessage& message, TDecision& d)
{
    if (entry->Mark == 3 || entry->Flags != 0)
        d.Flags = 1;
    message.Subject = entry->Subject;
    // entry->Mark = 4 in a comment
    Log("entry->Mark = 5");
    entry->Selected = true;
}
"""

WINDOW_CPP = """#include "mail/ui/FWindow.h"

void TWindow::Answered()
{
    FItem->Flags = 1;
}

void TWindow::Own()
{
    FOwn->Subject = QString();
}
"""

PLANTED = [
    ("mail/ui/CList.cpp", 6, "TList::Mark"),
    ("mail/ui/CList.cpp", 11, "TList::Flag"),
    ("mail/ui/CList.cpp", 16, "TList::Bump"),
    ("mail/ui/CList.cpp", 17, "TList::Bump"),
    ("mail/ui/CList.cpp", 22, "TList::File"),
    ("mail/ui/CList.cpp", 27, "TList::Rows"),
    ("mail/ui/CList.cpp", 32, "TList::Held"),
    ("mail/ui/CList.cpp", 34, "TList::Held"),
    ("mail/ui/FWindow.cpp", 5, "TWindow::Answered"),
    ("mail/ui/FWindow.cpp", 10, "TWindow::Own"),
]


class EntryWriteCheckTest(PlantedTree, unittest.TestCase):
    CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "entry_write_check.py")
    ALLOW_HEADER = "# reasons"

    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.allow = os.path.join(self.root, "allow.txt")
        self.plant("mail/model/CMailbox.cpp", STORE)
        self.plant("mail/ui/FWindow.h", WINDOW_H)
        self.plant("mail/ui/CList.cpp", LIST_CPP)
        self.plant("mail/ui/FWindow.cpp", WINDOW_CPP)
        # Tests write the entries they make as they like.
        self.plant("mail/ui/tests/ListTest.cpp", "void Test(TIndexItem* entry)\n{\n    entry->Mark = 1;\n}\n")

    def tearDown(self):
        shutil.rmtree(self.root)


    def test_lists_each_planted_write_outside_the_store_and_nothing_else(self):
        code, out = self.run_check([], "--list")
        self.assertEqual(code, 0)
        found = [(line.split(":")[0], int(line.split(":")[1]), line.split("[")[1].split("]")[0])
                 for line in out.splitlines()]
        self.assertEqual(sorted(found), sorted(PLANTED))

    def test_an_unexplained_write_fails_with_its_place(self):
        code, out = self.run_check([])
        self.assertEqual(code, 1)
        self.assertIn("mail/ui/CList.cpp:6: writes a stored entry field past the store's verbs (TList::Mark)", out)
        self.assertEqual(len(out.splitlines()), len(PLANTED))

    def test_every_write_explained_passes(self):
        rows = sorted({"%s %s  fills an entry no mailbox holds" % (path, function) for path, _, function in PLANTED})
        self.assertEqual(self.run_check(rows), (0, ""))

    def test_a_row_without_reason_or_without_its_write_fails(self):
        rows = sorted({"%s %s  fills an entry no mailbox holds" % (path, function) for path, _, function in PLANTED
                       if function != "TList::Mark"})
        rows += ["mail/ui/CList.cpp TList::Mark", "mail/ui/CList.cpp TList::Reads  reads only"]
        code, out = self.run_check(rows)
        self.assertEqual(code, 1)
        self.assertIn("mail/ui/CList.cpp:6: listed without a reason (TList::Mark)", out)
        self.assertIn("mail/ui/CList.cpp: TList::Reads is listed in allow.txt but writes no entry field", out)
        self.assertEqual(len(out.splitlines()), 2)


if __name__ == "__main__":
    unittest.main()
