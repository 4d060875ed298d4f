// Address completion through real keys on a combo box and a memo with a
// small address book: the entry after the last separator, the user's letter
// case, the keys that never complete, Enter accepting.
#include "automation/forms/FAddressCompletion.h"
#include "foundation/tests/TestPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Stands in for the address book. The contact is lowered but the entry is not, so a match needs an
// entry already in lower case: "jo" finds John Smith, "jO" finds nothing. An empty entry is
// refused first, because every string starts with the empty one and the first contact would come
// back.
QString FakeBook(const QString& entry)
{
    for (const char* contact : {"John Smith <john@x.org>", "Mary Jones <mary@y.org>"})
        if (!entry.isEmpty() && QString::fromLatin1(contact).toLower().startsWith(entry))
            return QString::fromLatin1(contact);
    return {};
}

// Calls the completion on every key the box releases, as its owner's key-up handler does.
class TKeyUp : public QObject {
public:
    explicit TKeyUp(std::function<void(int)> onKey) : FOnKey(std::move(onKey)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease)
            FOnKey(static_cast<QKeyEvent*>(event)->key());
        // Returning false lets the release go on to the widget; the filter only listens.
        return false;
    }

private:
    std::function<void(int)> FOnKey;
};

class AddressCompletion : public ::testing::Test {
protected:
    void SetUp() override
    {
        Combo.setEditable(true);
        // The filter sits on the line edit, not the combo box, because that is where the tests
        // send their keys.
        Combo.lineEdit()->installEventFilter(&ComboKeys);
        Memo.installEventFilter(&MemoKeys);
    }
    QString Selected() const { return Combo.lineEdit()->selectedText(); }

    QComboBox Combo;
    QPlainTextEdit Memo;
    TKeyUp ComboKeys{[this](int key) { CompleteAddressInCombo(&Combo, key, FakeBook); }};
    TKeyUp MemoKeys{[this](int key) { CompleteAddressInMemo(&Memo, key, FakeBook); }};
};

TEST_F(AddressCompletion, ComboCompletesTheLastEntryInTheUsersCase)
{
    // Each letter is a press and a release, so completion runs after every one. At "j" the rest of
    // John's entry is added and selected, "O" overwrites that selection, and the completion runs
    // again on "jO".
    QTest::keyClicks(Combo.lineEdit(), QStringLiteral("a@b.org, jO"));
    EXPECT_EQ(Combo.currentText(), QStringLiteral("a@b.org, jOhn Smith <john@x.org>"));
    EXPECT_EQ(Selected(), QStringLiteral("hn Smith <john@x.org>"));
    EXPECT_EQ(Combo.lineEdit()->cursorPosition(), 11);
    QTest::keyClick(Combo.lineEdit(), Qt::Key_H);
    EXPECT_EQ(Combo.currentText(), QStringLiteral("a@b.org, jOhn Smith <john@x.org>")) << "typing on keeps it";
    QTest::keyClick(Combo.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(Selected(), QString()) << "Enter accepts";
    EXPECT_EQ(Combo.lineEdit()->cursorPosition(), Combo.currentText().size());
}

TEST_F(AddressCompletion, EditingKeysNeverComplete)
{
    QTest::keyClicks(Combo.lineEdit(), QStringLiteral("mar"));
    ASSERT_EQ(Combo.currentText(), QStringLiteral("mary Jones <mary@y.org>"));
    // The order matters. Backspace comes first, while the completed rest is still selected, and
    // leaves "mar". Delete follows End, so it has nothing to its right to remove; after Home it
    // would take the "m" and fail the comparison.
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End, Qt::Key_Delete}) {
        const QString before = Combo.currentText();
        QTest::keyClick(Combo.lineEdit(), key);
        if (key == Qt::Key_Backspace)
            EXPECT_EQ(Combo.currentText(), QStringLiteral("mar")) << "the completed rest goes";
        else
            EXPECT_EQ(Combo.currentText(), before) << key;
    }
    QTest::keyClicks(Combo.lineEdit(), QStringLiteral("zz"));
    EXPECT_EQ(Selected(), QString()) << "no match, nothing changes";
}

TEST_F(AddressCompletion, MemoCompletesTheEntryOnItsOwnLine)
{
    Memo.setFocus();
    QTest::keyClicks(&Memo, QStringLiteral("a@b.org"));
    QTest::keyClick(&Memo, Qt::Key_Return);
    // The first line has no separator after its address, so this matches only if a line break also
    // starts a new entry.
    QTest::keyClicks(&Memo, QStringLiteral("Jo"));
    EXPECT_EQ(Memo.toPlainText(), QStringLiteral("a@b.org\nJohn Smith <john@x.org>"));
    EXPECT_EQ(Memo.textCursor().selectedText(), QStringLiteral("hn Smith <john@x.org>"));
}

} // namespace
