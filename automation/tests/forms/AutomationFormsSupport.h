// The filter windows' tests: an engine over a data folder with the eight
// lists of a fixture, and a host whose choices are fixed.
#pragma once
#include "automation/forms/FAutomationHost.h"
#include "automation/tests/FilterTestSupport.h"
#include "foundation/tests/TestPrinters.h"
#include "shell/CSkin.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "SorlaTestPaths.h"

#include <QTest>

// Not a test class itself, so a test combines it with ::testing::Test. The host gets the addresses
// of Engine, Program and Skin and a callback that captures this, so the fixture has to stay where
// it was built while the host is in use.
class FilterWindowFixture : public FilterStoreFixture {
public:
    FilterWindowFixture()
    {
        Engine.Lists.MailerText = QStringLiteral("Sorla 1.0 (7)");
        Engine.Lists.MarkNames = Marks();
        Automation.Engine = &Engine;
        Automation.Program = &Program;
        Automation.Skin = &Skin;
        Automation.Choices = [] {
            TFilterChoices c;
            c.Accounts = {QStringLiteral("Home"), QStringLiteral("Work")};
            c.MarkNames = Marks();
            c.Scripts = {QStringLiteral("Tidy"), QStringLiteral("Sort")};
            return c;
        };
        Automation.CurrentMailboxPath = [] { return QStringLiteral("In"); };
        // The program's flag is set in either case, while the rule's own switch follows only if
        // the lists hold a junk rule.
        Automation.SetJunkFilterEnabled = [this](bool on) {
            Program.JunkFilterEnabled = on;
            if (Engine.Lists.JunkRule())
                Engine.Lists.JunkRule()->Enabled = on;
        };
    }

    // The engine and the dialog's choices both take this list, so a mark's position means the same
    // to both. It is static so that the captureless Choices callback can call it.
    static QStringList Marks()
    {
        return {QStringLiteral("Important"), QStringLiteral("Work"), QStringLiteral("Personal"),
                QStringLiteral("To do"), QStringLiteral("Later"), QStringLiteral("Six"), QStringLiteral("Seven"),
                QStringLiteral("Eight")};
    }

    // The lists of the eight-section fixture, read as the program reads them.
    void LoadFixtureLists()
    {
        // QFile::copy does not overwrite, so the fixture only arrives if no filters file exists
        // there yet.
        QFile::copy(QString(SORLA_TEST_DATA) + QStringLiteral("/filters-eight-sections.ini"), Engine.Lists.FiltersFile);
        // The copy takes over the source's permissions; without this a read-only data folder would
        // leave a list that cannot be saved.
        QFile::setPermissions(Engine.Lists.FiltersFile, QFile::ReadOwner | QFile::WriteOwner);
        Program.JunkFilterEnabled = true;
        Engine.LoadFilters(nullptr);
    }

    TSkin Skin;
    TAutomationHost Automation;
};
