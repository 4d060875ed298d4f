// The address-book statements' form and what they hand the program's books:
// the books themselves are tested in the program (app/tests).
#include "ScriptTestSupport.h"
#include "shell/IScriptAddressBooks.h"

namespace {

// Records each call as "Name(arg|arg)" and answers from fixed values.
class TRecordingBooks final : public IScriptAddressBooks {
public:
    void AddAddress(const QString& b, const QString& a) override { Log("AddAddress", {b, a}); }
    void AddRawAddress(const QString& b, const QString& l) override { Log("AddRawAddress", {b, l}); }
    QString GetRawAddress(const QString& e, const QString& b) const override
    {
        Log("GetRawAddress", {e, b});
        return QStringLiteral("raw");
    }
    QString GetAddressField(const QString& e, const QString& k, const QString& b, const QString& g) const override
    {
        Log("GetAddressField", {e, k, b, g});
        return QStringLiteral("field");
    }
    bool IsAddressPresent(const QString& a, const std::optional<QString>& b) const override
    {
        Log("IsAddressPresent", {a, b.value_or(QStringLiteral("<none>"))});
        // One fixed address is present, so a script can get both answers from the same object.
        return a == QLatin1String("known");
    }
    void RemoveAddress(const QString& b, const QString& a) override { Log("RemoveAddress", {b, a}); }
    void CreateGroup(const QString& g, const QString& b) override { Log("CreateGroup", {g, b}); }
    void DeleteGroup(const QString& g, const QString& b) override { Log("DeleteGroup", {g, b}); }
    void AddToGroup(const QString& g, const QString& a, const QString& b) override { Log("AddToGroup", {g, a, b}); }
    void RemoveFromGroup(const QString& g, const QString& a, const QString& b) override
    {
        Log("RemoveFromGroup", {g, a, b});
    }
    QStringList GroupList(const QString& a, const QString& b) const override
    {
        Log("GroupList", {a, b});
        // Two names, so that the test can see how a list is turned into lines of a script
        // variable.
        return {QStringLiteral("Friends"), QStringLiteral("Team")};
    }

    // Mutable because the const queries are logged too.
    mutable QStringList Calls;

private:
    void Log(const char* name, const QStringList& args) const
    {
        Calls << QLatin1String(name) + u'(' + args.join(u'|') + u')';
    }
};

// Holds the recorder but does not connect it. A test that wants books sets Host.Books itself; the
// test without books depends on that.
class ScriptAddresses : public ScriptTest {
protected:
    TRecordingBooks Books;
};

} // namespace

TEST_F(ScriptAddresses, StatementsHandTheirValuesToTheBooks)
{
    Host.Books = &Books;
    // Position 9 lies past the end, so each InsertLine appends and $lines holds "a b" and then c.
    // As comma text the entry with the space is quoted and c is not, giving "a b",c in a single
    // argument. $one has just one line and arrives as x with its CR LF. The word "ignored" is a
    // surplus parameter that GetAddressField accepts and does not pass on, and the shorter call
    // after it fills book and group with empty strings.
    ASSERT_EQ(Run("Set $who \"Ann <ann@x.org>\"\n"
                  "AddAddress Home $who\n"
                  "AddRawAddress Home \"one line, kept\"\n"
                  "InsertLine $lines 9 \"a b\"\nInsertLine $lines 9 c\nAddRawAddress \"\" $lines\n"
                  "InsertLine $one 0 x\nAddRawAddress Home $one\n"
                  "GetRawAddress $raw ann@x.org Home\n"
                  "GetAddressField $f ann@x.org email Home Friends ignored\n"
                  "GetAddressField $g ann@x.org nick\n"
                  "IsAddressPresent &k known\n"
                  "IsAddressPresent &u other Work\n"
                  "RemoveAddress Home $who\n"
                  "CreateGroup Friends Home\nDeleteGroup Friends \"\"\n"
                  "AddToGroup Friends $who Home\nRemoveFromGroup Friends $who Home\n"
                  "GroupList $groups $who Home"),
              QString());
    // The whole log is compared as one text, so the order of the calls counts as well as their
    // arguments, and a failure prints all of it.
    EXPECT_EQ(Books.Calls.join(u'\n').toStdString(),
              (QStringList{"AddAddress(Home|Ann <ann@x.org>)", "AddRawAddress(Home|one line, kept)",
                           "AddRawAddress(|\"a b\",c)", "AddRawAddress(Home|x\r\n)",
                           "GetRawAddress(ann@x.org|Home)",
                           "GetAddressField(ann@x.org|email|Home|Friends)", "GetAddressField(ann@x.org|nick||)",
                           "IsAddressPresent(known|<none>)", "IsAddressPresent(other|Work)",
                           "RemoveAddress(Home|Ann <ann@x.org>)", "CreateGroup(Friends|Home)", "DeleteGroup(Friends|)",
                           "AddToGroup(Friends|Ann <ann@x.org>|Home)", "RemoveFromGroup(Friends|Ann <ann@x.org>|Home)",
                           "GroupList(Ann <ann@x.org>|Home)"})
                  .join(u'\n')
                  .toStdString())
        << "a value of several lines becomes one comma-text line; one line ending in CR LF stays";
    EXPECT_EQ(Value("$raw"), "raw");
    EXPECT_EQ(Value("$f"), "field");
    EXPECT_EQ(Value("&k"), "1");
    EXPECT_EQ(Value("&u"), "0");
    // Each name ends in CR LF, the last one included.
    EXPECT_EQ(Value("$groups"), "Friends\r\nTeam\r\n");
}

TEST_F(ScriptAddresses, WithoutBooksResultsAreEmpty)
{
    // $raw is given a value first, so finding it empty afterwards proves that the statement wrote
    // its result and did not just skip the variable. The two statements without a result must pass
    // without an error.
    ASSERT_EQ(Run("Set $raw x\nGetRawAddress $raw a@x.org Home\nIsAddressPresent &p a@x.org\n"
                  "GroupList $g a@x.org \"\"\nAddAddress Home a@x.org\nCreateGroup G Home"),
              QString());
    EXPECT_EQ(Value("$raw"), "");
    EXPECT_EQ(Value("&p"), "0");
    EXPECT_EQ(Value("$g"), "");
}

// One statement with a wrong form and the exact message that the run has to return for it.
struct FormCase {
    const char* script;
    const char* error;
};
// The result variable counts as a parameter: "GetRawAddress $v a" has two of its three. The cases
// with a wrong kind of variable have a valid number of parameters, because otherwise the message
// about the count could hide the one about the variable. IsAddressPresent is tried on both sides
// of its range, with one and with four.
const FormCase kFormCases[] = {
    {"AddAddress Home", "AddAddress needs 2 parameters"},
    {"AddRawAddress a b c", "AddRawAddress needs 2 parameters"},
    {"GetRawAddress $v a", "GetRawAddress needs 3 parameters"},
    {"GetRawAddress #v a b", "First parameter for GetRawAddress has to be a string variable ($var)"},
    {"GetAddressField $v a", "GetAddressField needs at least 3 parameters"},
    {"GetAddressField &v a b", "First parameter for GetAddressField has to be a string variable ($var)"},
    {"IsAddressPresent &v", "IsAddressPresent needs 2 or 3 parameters"},
    {"IsAddressPresent &v a b c", "IsAddressPresent needs 2 or 3 parameters"},
    {"IsAddressPresent $v a", "First parameter for IsAddressPresent has to be a boolean variable (&var)"},
    {"RemoveAddress a", "RemoveAddress needs 2 parameters"},
    {"CreateGroup g", "CreateGroup needs 2 parameters"},
    {"DeleteGroup g b c", "DeleteGroup needs 2 parameters"},
    {"AddToGroup g a", "AddToGroup needs 3 parameters"},
    {"RemoveFromGroup g a", "RemoveFromGroup needs 3 parameters"},
    {"GroupList $v a", "GroupList needs 3 parameters"},
    {"GroupList %v a b", "First parameter for GroupList has to be a string variable ($var)"},
};

TEST_F(ScriptAddresses, FormErrorsEndTheRun)
{
    Host.Books = &Books;
    for (const FormCase& c : kFormCases)
        EXPECT_EQ(Run(c.script), QString::fromUtf8(c.error)) << c.script;
    // The scripts share one recorder, so an empty log here shows that none of them reached the
    // books: the form is checked before any call is made.
    EXPECT_TRUE(Books.Calls.isEmpty());
}
