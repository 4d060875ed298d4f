#!/usr/bin/python3
"""The hollow-slot check finds the empty and constant slots planted in a small tree."""
import os
import tempfile
import unittest

from planted_tree import PlantedTree

SEAM = """#pragma once
// The seam: one pure method, one answer, one hook that does nothing by default.
class IThing {
public:
    virtual ~IThing() = default;
    virtual void Do(int times) = 0;
    virtual bool Ask() const = 0;
    virtual QString Name() const = 0;
    virtual std::optional<int> Count(const QString& what) const = 0;
    virtual void Hook() {}
    virtual bool Usual() const { return false; }
};
"""

IMPLEMENTER = """#pragma once
#include "shell/IThing.h"

class TThing final : public IThing {
public:
    void Do(int times) override;
    bool Ask() const override { return true; }
    QString Name() const override;
    std::optional<int> Count(const QString&) const override { return std::nullopt; }
    void Local() {}
};
"""

IMPLEMENTER_CPP = """#include "app/CThing.h"

void TThing::Do(int)
{
    // Nothing to do yet.
}

QString TThing::Name() const { return QString(); }
"""

WORKER = """#pragma once
#include "shell/IThing.h"

// Every slot does something: a call, a member, a computed answer.
class TWorker : public IThing {
public:
    void Do(int times) override { FDone += times; }
    bool Ask() const override { return FDone > 0; }
    QString Name() const override { return MakeName(); }
    std::optional<int> Count(const QString& what) const override;
    void Hook() override { Notify("{}"); }
    struct TInner : public IOther {
        void Skip() override {}
    };
private:
    int FDone = 0;
};
"""

WORKER_CPP = """#include "mail/ui/CWorker.h"

std::optional<int> TWorker::Count(const QString& what) const
{
    if (what.isEmpty())
        return std::nullopt;
    return FDone;
}
"""

STAND_IN = """#pragma once
#include "shell/IThing.h"
#include "foundation/CScopedBinding.h"

class TNullThing final : public IThing, public TStandIn {
public:
    void Do(int) override {}
    bool Ask() const override { return false; }
    QString Name() const override { return {}; }
    std::optional<int> Count(const QString&) const override { return {}; }
};
"""

TEST_FAKE = """#pragma once
#include "shell/IThing.h"

class TFakeThing : public IThing {
public:
    void Do(int) override {}
};
"""


class HollowSlotCheckTest(PlantedTree, unittest.TestCase):
    CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "hollow_slot_check.py")
    ALLOW_HEADER = "# slot  reason"

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.folder.name, "tree")
        self.plant("shell/IThing.h", SEAM)
        self.plant("app/CThing.h", IMPLEMENTER)
        self.plant("app/CThing.cpp", IMPLEMENTER_CPP)
        self.plant("mail/ui/CWorker.h", WORKER)
        self.plant("mail/ui/CWorker.cpp", WORKER_CPP)
        self.plant("shell/CNullThing.h", STAND_IN)
        self.plant("shell/tests/FakeThing.h", TEST_FAKE)
        self.allow = os.path.join(self.folder.name, "allow.txt")

    def tearDown(self):
        self.folder.cleanup()


    def test_lists_each_empty_or_constant_slot_of_a_production_class(self):
        code, out = self.run_check([], "--list")
        self.assertEqual(code, 0)
        self.assertEqual(out.splitlines(), [
            "app/CThing.h:7: TThing::Ask",
            "app/CThing.h:9: TThing::Count",
            "app/CThing.cpp:3: TThing::Do",
            "shell/IThing.h:10: TThing::Hook",
            "app/CThing.cpp:8: TThing::Name",
        ])

    def test_an_unexplained_slot_fails_with_its_place(self):
        code, out = self.run_check(["TThing::Ask  the thing always agrees", "TThing::Count  nothing is counted here",
                                    "TThing::Hook  the default hook is enough"])
        self.assertEqual(code, 1)
        self.assertEqual(out.splitlines(), [
            "app/CThing.cpp:3: TThing::Do is empty or answers a constant, and the allow list gives no reason",
            "app/CThing.cpp:8: TThing::Name is empty or answers a constant, and the allow list gives no reason",
        ])

    def test_every_slot_explained_passes(self):
        code, out = self.run_check(["TThing::Ask  the thing always agrees", "TThing::Count  nothing is counted here",
                                    "TThing::Do  doing is not built on this system", "TThing::Hook  no hook here",
                                    "TThing::Name  the thing has no name"])
        self.assertEqual((code, out), (0, ""))

    def test_a_row_without_reason_or_without_its_slot_fails(self):
        code, out = self.run_check(["TThing::Ask", "TThing::Count  n", "TThing::Do  d", "TThing::Hook  h",
                                    "TThing::Name  n", "TWorker::Do  it was hollow once"])
        self.assertEqual(code, 1)
        self.assertIn("allow.txt:2: TThing::Ask is listed without a reason", out)
        self.assertIn("allow.txt:7: TWorker::Do is listed but no longer hollow: remove its row", out)
        self.assertEqual(len(out.splitlines()), 2)

    def test_emptying_a_working_slot_is_found(self):
        self.plant("mail/ui/CWorker.h", WORKER.replace("{ FDone += times; }", "{}"))
        code, out = self.run_check([], "--list")
        self.assertIn("mail/ui/CWorker.h:7: TWorker::Do", out.splitlines())

    def test_a_seam_in_any_folder_is_read(self):
        self.plant("calendar/views/IGrid.h", "#pragma once\nclass IGrid {\npublic:\n    virtual void Print() = 0;\n};\n")
        self.plant("calendar/views/CGrid.h", '#pragma once\n#include "calendar/views/IGrid.h"\n'
                   "class TGrid : public IGrid {\npublic:\n    void Print() override {}\n};\n")
        code, out = self.run_check([], "--list")
        self.assertIn("calendar/views/CGrid.h:5: TGrid::Print", out.splitlines())

    def plant_store(self, listener_body):
        self.plant("mail/model/IStoreObserver.h", "#pragma once\nclass IStoreObserver {\npublic:\n"
                   "    virtual void Changed() {}\n    virtual void Unsent() {}\n};\n")
        self.plant("mail/model/CStore.cpp", "void TStore::Tell() { NotifyObservers([](IStoreObserver& o) { o.Changed(); }); }\n")
        self.plant("mail/ui/CList.h", '#pragma once\n#include "mail/model/IStoreObserver.h"\n'
                   "class TList : public IStoreObserver {\npublic:\n" + listener_body + "};\n")

    def test_a_notice_sent_that_nothing_hears_fails_unless_listed(self):
        self.plant_store("    void Changed() override { Redraw(); }\n")
        rows = ["TThing::Ask  a", "TThing::Count  c", "TThing::Do  d", "TThing::Hook  h", "TThing::Name  n"]
        self.assertEqual(self.run_check(rows), (0, ""))
        # The only listener goes: the sent notice is heard by nobody.
        self.plant_store("")
        code, out = self.run_check(rows)
        self.assertEqual(code, 1)
        self.assertEqual(out.splitlines(), [
            "mail/model/IStoreObserver.h:4: notice IStoreObserver::Changed is sent but nothing hears it, "
            "and the allow list gives no reason"])
        self.assertEqual(self.run_check(rows + ["notice IStoreObserver::Changed  nobody needs it"]), (0, ""))
        code, out = self.run_check(rows + ["notice IStoreObserver::Unsent  never sent"])
        self.assertIn("notice IStoreObserver::Unsent is listed but is no longer one: remove its row", out)

    def plant_hooks(self, assignment):
        self.plant("mail/ui/CPane.h", "#pragma once\n#include <functional>\nclass TPane {\npublic:\n"
                   "    std::function<void(int)> AddTab;\n    std::function<void()> Unused;\n    void Open();\n};\n")
        self.plant("mail/ui/CPane.cpp", "void TPane::Open()\n{\n    if (AddTab)\n        AddTab(1);\n}\n")
        self.plant("app/CBind.cpp", "void Bind(TPane& pane)\n{\n" + assignment + "}\n")

    ROWS = ["TThing::Ask  a", "TThing::Count  c", "TThing::Do  d", "TThing::Hook  h", "TThing::Name  n"]

    def test_a_hook_called_and_assigned_nowhere_fails(self):
        self.plant_hooks("    pane.AddTab = [](int) {};\n")
        self.assertEqual(self.run_check(self.ROWS), (0, ""))
        # The assignment removed: the call reaches nobody.
        self.plant_hooks("")
        code, out = self.run_check(self.ROWS)
        self.assertEqual(code, 1)
        self.assertEqual(out.splitlines(), [
            "mail/ui/CPane.h:5: hook TPane::AddTab is called but assigned nowhere, and the allow list gives no reason"])
        self.assertEqual(self.run_check(self.ROWS + ["hook TPane::AddTab  a listener is optional"]), (0, ""))
        self.plant_hooks("    pane.AddTab = [](int) {};\n")
        code, out = self.run_check(self.ROWS + ["hook TPane::AddTab  a listener is optional"])
        self.assertIn("hook TPane::AddTab is listed but is no longer one: remove its row", out)

    def plant_panes(self, hooks):
        self.plant("mail/ui/CPanes.h", "#pragma once\n#include <functional>\nclass TPanes {\npublic:\n"
                   "    struct THooks {\n        std::function<void()> Made;\n        int Count = 0;\n"
                   "        std::function<void()> Gone;\n    };\n    explicit TPanes(THooks hooks);\n"
                   "    void Run(int times);\n    void Close();\n    THooks FHooks;\n};\n")
        self.plant("mail/ui/CPanes.cpp", "TPanes::TPanes(THooks hooks) : FHooks(hooks) {}\n"
                   "void TPanes::Run(int times)\n{\n    FHooks.Made();\n}\n"
                   "void TPanes::Close()\n{\n    if (FHooks.Gone)\n        FHooks.Gone();\n}\n")
        self.plant("app/CPanesBind.cpp", "void Bind()\n{\n    TPanes panes(TPanes::THooks{" + hooks + "});\n}\n")

    def test_an_aggregate_initialisation_assigns_its_hooks_by_place(self):
        self.plant_panes("[] { made(); }, 2, [] { gone(); }")
        self.assertEqual(self.run_check(self.ROWS), (0, ""))
        # The last hook left out of the braces is assigned nowhere.
        self.plant_panes("[] { made(); }, 2")
        code, out = self.run_check(self.ROWS)
        self.assertEqual(code, 1)
        self.assertEqual(out.splitlines(), [
            "mail/ui/CPanes.h:8: hook THooks::Gone is called but assigned nowhere, and the allow list gives no reason"])

    def test_a_function_of_the_hooks_name_is_no_call(self):
        self.plant("shell/CMenus.h", "#pragma once\n#include <functional>\nclass TMenus {\npublic:\n"
                   "    struct TEntries {\n        std::function<void(int)> Run;\n    };\n"
                   "    void Run(int index);\n};\n")
        self.plant("shell/CMenus.cpp", "void TMenus::Run(int index)\n{\n    Fill(index);\n}\n")
        self.assertEqual(self.run_check(self.ROWS), (0, ""))
        self.plant("shell/CMenus.cpp", "void TMenus::Run(int index)\n{\n    TEntries e = Entries();\n    e.Run(index);\n}\n")
        code, out = self.run_check(self.ROWS)
        self.assertEqual(code, 1)
        self.assertIn("hook TEntries::Run is called but assigned nowhere", out)

    def test_a_hook_called_through_its_holder_or_another_object_counts(self):
        # A bag of hooks the grid holds and calls; a component whose events a
        # thread of another class calls on it; one line declares several.
        self.plant("calendar/CGrid.h", "#pragma once\n#include <functional>\nstruct TGridLinks {\n"
                   "    std::function<void()> Picked;\n};\nclass TGrid {\npublic:\n    void Pick();\n"
                   "    TGridLinks Links;\n};\n")
        self.plant("calendar/CGrid.cpp", "void TGrid::Pick()\n{\n    if (Links.Picked)\n        Links.Picked();\n}\n")
        self.plant("mail/transport/CImap.h", "#pragma once\n#include <functional>\nclass TImap {\npublic:\n"
                   "    std::function<void()> OnConnect, OnAlert;\n};\n")
        self.plant("mail/transport/CImapThread.cpp", "void Alert(TImap& o)\n{\n    if (o.OnAlert)\n        o.OnAlert();\n}\n")
        code, out = self.run_check(self.ROWS)
        self.assertEqual(code, 1)
        self.assertEqual(sorted(line.split(": ", 1)[1] for line in out.splitlines()), [
            "hook TGridLinks::Picked is called but assigned nowhere, and the allow list gives no reason",
            "hook TImap::OnAlert is called but assigned nowhere, and the allow list gives no reason"])
        self.plant("app/CBindGrid.cpp", "void Bind(TGrid& grid, TImap& imap)\n{\n"
                   "    grid.Links.Picked = [] {};\n    imap.OnAlert = [](){};\n}\n")
        self.assertEqual(self.run_check(self.ROWS), (0, ""))

    def test_a_returned_brace_list_assigns_the_hooks_of_the_functions_type(self):
        self.plant("automation/CLinks.h", "#pragma once\n#include <functional>\nstruct TLinks {\n"
                   "    std::function<void()> Shown;\n    std::function<void()> Gone;\n};\n"
                   "class TWindows {\npublic:\n    void Close();\n    TLinks FLinks;\n};\n")
        self.plant("automation/CLinks.cpp", "void TWindows::Close()\n{\n    FLinks.Shown();\n    FLinks.Gone();\n}\n")
        self.plant("app/CLinksBind.cpp", "namespace {\n\nTLinks ProgramLinks()\n{\n    return {Show, Hide};\n}\n\n}\n")
        self.assertEqual(self.run_check(self.ROWS), (0, ""))
        # One left out of the braces is assigned nowhere.
        self.plant("app/CLinksBind.cpp", "namespace {\n\nTLinks ProgramLinks()\n{\n    return {Show};\n}\n\n}\n")
        code, out = self.run_check(self.ROWS)
        self.assertEqual(code, 1)
        self.assertIn("hook TLinks::Gone is called but assigned nowhere", out)

    def test_a_call_on_another_object_of_a_methods_name_is_not_the_hooks(self):
        # "view->Close()" is the view's method, not the unassigned hook Close.
        self.plant("shell/CBar.h", "#pragma once\n#include <functional>\nstruct TBarHooks {\n"
                   "    std::function<void()> Close;\n};\nclass TView {\npublic:\n    void Close();\n};\n")
        self.plant("shell/CBarUse.cpp", "void Use(TView* view)\n{\n    view->Close();\n}\n")
        self.assertEqual(self.run_check(self.ROWS), (0, ""))

if __name__ == "__main__":
    unittest.main()
