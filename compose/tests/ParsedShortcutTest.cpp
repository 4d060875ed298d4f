// A shortcut's text as the composer's body receives it: variables expanded
// with the composer's account (or the default one), LF gone, the last CR
// dropped.
#include "compose/tests/support/ComposeWorld.h"

#include "compose/CComposerDialogs.h"
#include "foundation/CScopedBinding.h"
#include "foundation/tests/support/FakeVariableSources.h"

#include <gtest/gtest.h>

namespace {

// The account's full name follows its name, so the test sees which was used.
class TAccountNamedSources : public TFakeVariableSources {
public:
    std::optional<TVariableAccount> AccountFor(const QString& name) const override
    {
        TVariableAccount a = account;
        a.name = name;
        a.fullName = QStringLiteral("Full ") + name;
        return a;
    }
};

class ParsedShortcut : public ::testing::Test {
protected:
    void SetUp() override
    {
        File = W.Root + QStringLiteral("shortcuts.ini");
        QString error;
        ASSERT_TRUE(SaveAutoText(File, QStringLiteral("sig"), {QStringLiteral("Regards,"), QStringLiteral("%fullname%")},
                                 &error));
        ASSERT_TRUE(SaveAutoText(File, QStringLiteral("two"), {QStringLiteral("one"), QStringLiteral("two"), QString()},
                                 &error));
        auto home = std::make_unique<TtwAccount>();
        home->Name = QStringLiteral("Home");
        home->Email = QStringLiteral("home@sorla.test");
        W.Accounts->Add(std::move(home));
    }

    TComposeWorld W;
    QString File;
    TAccountNamedSources Sources;
    TScopedBinding<SetVariableSources> Bound{&Sources};
};

} // namespace

TEST_F(ParsedShortcut, VariablesTakeTheComposersAccountOrTheDefault)
{
    TComposeModel& m = W.NewModel();
    m.AccountNames = {QStringLiteral("Work"), QStringLiteral("Home")};
    m.AccountsList = QStringLiteral("Home");
    m.AccountsListChange();
    EXPECT_EQ(m.GetParsedShortcut(File, QStringLiteral("sig")), QStringLiteral("Regards,\rFull Home"));
    m.AccountsList.clear();
    m.AccountsListChange();
    EXPECT_EQ(m.GetParsedShortcut(File, QStringLiteral("sig")), QStringLiteral("Regards,\rFull Work"))
        << "no account chosen: the default account";
}

TEST_F(ParsedShortcut, LinesAreSeparatedByCrAndTheLastIsDropped)
{
    TComposeModel& m = W.NewModel();
    EXPECT_EQ(m.GetParsedShortcut(File, QStringLiteral("two")), QStringLiteral("one\rtwo"));
    EXPECT_EQ(m.GetParsedShortcut(File, QStringLiteral("none")), QString());
}
