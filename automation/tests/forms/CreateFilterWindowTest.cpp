// The Create Filter dialog driven by keys and clicks: a two-row rule typed in
// and taken with Enter, the blank-field warning, Escape, the presets of a new
// rule and search mode.
#include "automation/tests/forms/AutomationFormsSupport.h"

#include "automation/forms/FCreateFilter.h"
#include "shell/forms/FHint.h"
#include "shell/forms/FSelectBox.h"
#include "shell/tests/forms/PopupTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Every test queues its script with WhenModal before opening the dialog, since the call that opens
// it returns only once the dialog has closed. The script therefore has to end by closing it, and
// the resulting rules are checked after that.
class CreateFilterWindow : public ::testing::Test, public FilterWindowFixture {};

// The box must be editable, as a fixed one has no line edit. Selecting everything lets the first
// key replace the old text, but an empty text sends no key and so leaves the old one in place.
void TypeInto(QComboBox* box, const QString& text)
{
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
}

// Moves a fixed box down by steps with the arrow key.
void StepDown(QComboBox* box, int steps)
{
    box->setFocus();
    for (int i = 0; i < steps; ++i)
        QTest::keyClick(box, Qt::Key_Down);
}

TEST_F(CreateFilterWindow, TypedTwoRowRuleTakenWithEnter)
{
    bool accepted = false;
    FormsTest::WhenModal([](QWidget* modal) {
        auto* d = qobject_cast<TFrmCreateFilter*>(modal);
        ASSERT_NE(d, nullptr);
        TypeInto(d->cbHeader[0], QStringLiteral("Subject"));
        TypeInto(d->cbData[0], QStringLiteral("invoice"));
        // Joining the first condition to another is what brings up the second condition row.
        StepDown(d->cbBoolFil[0], 2); // "or"
        EXPECT_TRUE(d->PnlFilter[1]->isVisible());
        // Two condition rows and one action row; a new rule with one of each is 124 high, so the
        // second row adds 70.
        EXPECT_EQ(d->height(), 194);
        TypeInto(d->cbHeader[1], QStringLiteral("X-Spam-Flag"));
        TypeInto(d->cbData[1], QStringLiteral("YES"));
        // Clicks 4 pixels from the left edge, on the check mark itself, because the middle of a
        // wide check box can lie beyond its label, where a click does nothing.
        QTest::mouseClick(d->cbReverse[1], Qt::LeftButton, {}, QPoint(4, d->cbReverse[1]->height() / 2));
        StepDown(d->cbAction[0], 1); // "mark message as"
        StepDown(d->cbDest[0], 2);   // the third mark
        QTest::mouseClick(d->cbBoolAct[0], Qt::LeftButton, {}, QPoint(4, d->cbBoolAct[0]->height() / 2));
        EXPECT_TRUE(d->PnlAction[1]->isVisible());
        StepDown(d->cbAction[1], 4); // "delete"
        FormsTest::Screenshot(d, QStringLiteral("create-filter-two-rows"));
        // Enter in the last field ends the modal run, so it must be the script's final step.
        QTest::keyClick(d->cbData[1]->lineEdit(), Qt::Key_Return);
    });
    TFrmCreateFilter dialog(Automation);
    accepted = dialog.NewFilter(QString(), QString(), nullptr, flkIncoming);
    ASSERT_TRUE(accepted);
    const TFilterRuleList& in = Engine.Lists.List(flkIncoming);
    ASSERT_EQ(in.Count(), 1);
    // The whole line is compared, so the unused places count too: after the two actions, four
    // empty ones are still written as "move". The mark is saved counting from one, so two steps
    // down from the first gives "mark,3".
    EXPECT_EQ(in.Rule(0)->SaveToLine().toStdString(),
              QStringLiteral("invoice,Subject,mark,3,0,0,,or,1,YES,X-Spam-Flag,delete,\"this message\",1,0,,0,,,"
                             "move,,0,0,,0,,,move,,0,0,,0,,,move,,0,0,,0,,,move,,0,0,1,0")
                  .toStdString());
}

// "move message to": a click on a folder of the list that drops down makes it
// the rule's target, as in any drop-down list.
TEST_F(CreateFilterWindow, AFolderClickedInTheDropDownBecomesTheTarget)
{
    Automation.MailboxRows = [](bool, bool) {
        return QList<TMailboxPickRow>{{QStringLiteral("In"), QStringLiteral("In"), 0, 0},
                                      {QStringLiteral("Projects"), QStringLiteral("Projects"), 0, 0}};
    };
    FormsTest::WhenModal([](QWidget* modal) {
        auto* d = qobject_cast<TFrmCreateFilter*>(modal);
        ASSERT_NE(d, nullptr);
        TypeInto(d->cbData[0], QStringLiteral("invoice"));
        // Queued before the click below, which is what opens the list.
        FormsTest::WhenPopup([](QWidget* picker) {
            auto* tree = picker->findChild<QTreeWidget*>(QStringLiteral("MailTree"));
            ASSERT_NE(tree, nullptr);
            const QList<QTreeWidgetItem*> found = tree->findItems(QStringLiteral("Projects"), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            const QRect at = tree->visualItemRect(found.first());
            // visualItemRect gives viewport coordinates, and the viewport is also the widget that
            // takes the tree's mouse clicks.
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at.center());
        });
        QComboBox* dest = d->cbDest[0];
        // Aims 6 pixels from the right edge, at the arrow; in an editable box a click on the text
        // would only place the cursor.
        QTest::mouseClick(dest, Qt::LeftButton, {}, QPoint(dest->width() - 6, dest->height() / 2));
        EXPECT_EQ(dest->currentText(), QStringLiteral("Projects"));
        QTest::keyClick(d->cbData[0]->lineEdit(), Qt::Key_Return);
    });
    TFrmCreateFilter dialog(Automation);
    ASSERT_TRUE(dialog.NewFilter(QStringLiteral("Subject"), QString(), nullptr, flkIncoming));
    const TFilterRuleList& in = Engine.Lists.List(flkIncoming);
    ASSERT_EQ(in.Count(), 1);
    EXPECT_EQ(in.Rule(0)->ActionArguments[0], QStringLiteral("Projects"));
}

TEST_F(CreateFilterWindow, BlankDestinationWarnsAndEscapeDiscards)
{
    FormsTest::WhenModal([](QWidget* modal) {
        auto* d = qobject_cast<TFrmCreateFilter*>(modal);
        ASSERT_NE(d, nullptr);
        TypeInto(d->cbDest[0], QString());
        // TypeInto with an empty text leaves the preset folder standing, so the field has to be
        // cleared directly.
        d->cbDest[0]->lineEdit()->clear();
        QTest::keyClick(d->cbHeader[0]->lineEdit(), Qt::Key_Return);
        EXPECT_TRUE(d->isVisible()) << "the dialog stays open";
        ASSERT_NE(FrmHint(), nullptr);
        // The warning may be in either label of the hint window.
        EXPECT_TRUE(FrmHint()->Lbl->text().contains(QStringLiteral("A required field was left blank"))
                    || FrmHint()->LblInfo->text().contains(QStringLiteral("A required field was left blank")));
        // The refused Enter left the dialog open, so Escape has to end the modal run.
        QTest::keyClick(d->cbHeader[0]->lineEdit(), Qt::Key_Escape);
    });
    TFrmCreateFilter dialog(Automation);
    EXPECT_FALSE(dialog.NewFilter(QStringLiteral("Subject"), QString(), nullptr, flkIncoming));
    EXPECT_EQ(Engine.Lists.List(flkIncoming).Count(), 0) << "Escape discards the new rule";
}

TEST_F(CreateFilterWindow, NewRulePresetsAndSearchText)
{
    FormsTest::WhenModal([](QWidget* modal) {
        auto* d = qobject_cast<TFrmCreateFilter*>(modal);
        ASSERT_NE(d, nullptr);
        // No header was passed to NewFilter, so "From" is the dialog's own default.
        EXPECT_EQ(d->cbHeader[0]->currentText(), QStringLiteral("From"));
        EXPECT_EQ(d->cbData[0]->currentText(), QStringLiteral("lottery"));
        // The text is offered in the list of every condition row, not just filled into the first.
        for (QComboBox* value : d->cbData)
            EXPECT_GE(value->findText(QStringLiteral("lottery")), 0);
        EXPECT_EQ(d->cbAction[0]->currentText(), QStringLiteral("move message to"));
        // "In" is what the fixture's CurrentMailboxPath returns.
        EXPECT_EQ(d->cbDest[0]->currentText(), QStringLiteral("In")) << "moves to the folder shown";
        EXPECT_EQ(d->height(), 124);
        d->BtnCloseClick();
    });
    TFrmCreateFilter dialog(Automation);
    dialog.NewFilter(QString(), QStringLiteral("lottery"), nullptr, flkIncoming);
}

TEST_F(CreateFilterWindow, SearchDefinitionShowsOnlyConditionsAndStaysASearch)
{
    TtwFilter search;
    search.IsSearch = true;
    search.ConditionFields[0] = QStringLiteral("%body%");
    search.ConditionValues[0] = QStringLiteral("invoice");
    FormsTest::WhenModal([](QWidget* modal) {
        auto* d = qobject_cast<TFrmCreateFilter*>(modal);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Label3->text(), QStringLiteral("Search messages"));
        EXPECT_FALSE(d->PnlAction[0]->isVisible());
        EXPECT_LT(d->width(), 400);
        FormsTest::Screenshot(d, QStringLiteral("create-filter-search-mode"));
        // Key_Enter is the keypad key; the other tests confirm with Key_Return.
        QTest::keyClick(d->cbData[0]->lineEdit(), Qt::Key_Enter);
    });
    TFrmCreateFilter dialog(Automation);
    dialog.EditFilter(search, nullptr);
    // The dialog works on the caller's own object, so the search flag and the untouched value must
    // both come through an accepted edit.
    EXPECT_TRUE(search.IsSearch);
    EXPECT_EQ(search.ConditionValues[0], QStringLiteral("invoice"));
}

} // namespace
