// The small controls and the date edit offscreen, driven with real keys and mouse.
#include "calendar/model/tests/TestSupport.h"
#include "calendar/views/forms/FvdColorPicker.h"
#include "calendar/views/forms/FvdComboBoxes.h"
#include "calendar/views/forms/FvdDateEdit.h"
#include "calendar/views/forms/FvdEdit.h"
#include "calendar/views/forms/FvdMonthGrid.h"
#include "calendar/views/forms/FvdSpinEdit.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "tests/support/TestProcesses.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using DateTimeUtil::EncodeDate;

namespace {

// A window with the control under test and a second field to move the focus to.
struct ControlWindows : ::testing::Test {
    // Holds "now" at Wednesday, 18 March 2026, 09:36 (0.4 of a day), so controls that start from
    // today give the same result on any day; the combo box test relies on the weekday and the
    // month.
    TFixedClock Clock{EncodeDate(2026, 3, 18) + 0.4};
    // Declared after the clock it refers to, so the binding ends first.
    TCalendarClockBinding ClockBinding{Clock};
    // Fixes the date formats the tests spell out, such as "Tue, 1/1/2030", whatever the machine's
    // own settings are.
    TFormatProfileBinding Profile{UsProfile()};
    QWidget Window;
    // Takes the window as parent, as the layout does, so the window has to be declared above both.
    QLineEdit* Other = new QLineEdit(&Window);
    QVBoxLayout* Layout = new QVBoxLayout(&Window);
    ControlWindows() { Layout->addWidget(Other); }

    // Puts the control above the spare field. The layout hands it to the window, which deletes it,
    // so tests keep a plain pointer. The window is shown and activated here because the tests
    // depend on focus moving in and out of the control.
    template <class T>
    T* Add(T* control)
    {
        Layout->insertWidget(0, control);
        Window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
        Window.activateWindow();
        return control;
    }
    // The text goes in at the cursor and replaces nothing unless it is selected; an empty text
    // just gives the control the focus.
    static void Type(QWidget* w, const QString& text)
    {
        w->setFocus();
        QTest::keyClicks(w, text);
    }
    // Moving the focus away is what makes the control under test finish its edit: the spin edit
    // clamps and the date edit reads the typed date.
    void Leave() { Other->setFocus(); }
};

// Letters are refused while typing, but the range is applied on leaving: "1x50" becomes 150 and
// stays so until the focus goes, then turns into the maximum, 100.
TEST_F(ControlWindows, SpinEditClampsOnLeaving)
{
    auto* spin = Add(new TvdSpinEdit);
    spin->MaxValue = 100;
    Type(spin, QString());
    spin->selectAll();
    QTest::keyClicks(spin, QStringLiteral("1x50"));
    EXPECT_EQ(spin->text(), QStringLiteral("150")) << "a letter is refused";
    Leave();
    EXPECT_EQ(spin->text(), QStringLiteral("100"));
    spin->clear();
    EXPECT_EQ(spin->Value(), 0) << "empty reads as the minimum";
    // Equal limits switch the range off, so -7000 survives the loss of focus. The up button then
    // adds one and the Down key takes it off again.
    spin->MinValue = spin->MaxValue = 0;
    spin->setFocus();
    QTest::keyClicks(spin, QStringLiteral("-7000"));
    Leave();
    EXPECT_EQ(spin->Value(), -7000) << "equal limits take any number";
    QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
    EXPECT_EQ(spin->Value(), -6999);
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(spin->Value(), -7000);
}

TEST_F(ControlWindows, LinkEditShowsAndOpensWebAddressesOnly)
{
    QTemporaryDir temp;
    const QString record = temp.filePath(QStringLiteral("opened.txt"));
    const QString bin = temp.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    QFile opener(bin + QStringLiteral("/xdg-open"));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    // The script appends its arguments one to a line, so a second opening would show up as an
    // extra line in the record.
    opener.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + record.toUtf8() + "'\n");
    opener.close();
    // It must be executable, or the search along the PATH would pass it over.
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ':' + savedPath);

    auto* edit = Add(new TvdEdit);
    const QFont normal = edit->font();
    Type(edit, QStringLiteral("WWW.X"));
    EXPECT_TRUE(edit->font().underline());
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(0, 0, 255));
    QTest::mouseDClick(edit, Qt::LeftButton);
    edit->setText(QStringLiteral("/usr/bin/www.sh"));
    QTest::mouseDClick(edit, Qt::LeftButton);
    edit->setText(QStringLiteral("WWW.X"));
    edit->setCursorPosition(4);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("X"));
    EXPECT_FALSE(edit->font().underline());
    EXPECT_EQ(edit->font(), normal);

    // The opener's shell makes the file before the address is in it.
    const auto written = [&] {
        QFile file(record);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QTRY_VERIFY_WITH_TIMEOUT(written().endsWith('\n'), 30000);
    // An opener of the local path, if started, ran before the double-click
    // returned: once none runs, all that opened is written.
    QTRY_VERIFY_WITH_TIMEOUT(!TestProcesses::Runs(opener.fileName()), 30000);
    EXPECT_EQ(written(), QByteArray("http://WWW.X\n")) << "the local path opened nothing";
    qputenv("PATH", savedPath);
}

// The day box holds three general entries, whose day number is 0, and then the seven weekdays,
// numbered from Sunday as 1. That gives ten entries, with Wednesday as 4.
TEST_F(ControlWindows, ComboBoxesCarryTheirNumbers)
{
    auto* days = Add(new TvdDayComboBoxEx);
    ASSERT_EQ(days->count(), 10);
    EXPECT_EQ(days->currentText(), QStringLiteral("Wednesday")) << "today's weekday";
    EXPECT_EQ(days->SelectedDay(), 4);
    for (int i = 0; i < 3; ++i) {
        days->setCurrentIndex(i);
        EXPECT_EQ(days->SelectedDay(), 0) << days->currentText().toStdString();
    }
    EXPECT_EQ(days->itemText(2), QStringLiteral("weekend day"));
    auto* months = Add(new TvdMonthComboBox);
    EXPECT_EQ(months->SelectedMonth(), 3);
    // The short format renames the entries, so month 11 reads "Nov"; the number stays the way to
    // select it.
    months->SetMonthFormat(vmfShort);
    months->SetSelectedMonth(11);
    EXPECT_EQ(months->currentText(), QStringLiteral("Nov"));
    auto* brushes = Add(new TvdComboBrushStyle);
    EXPECT_EQ(brushes->count(), 8);
    brushes->SetBrushStyle(bsCross);
    EXPECT_EQ(brushes->GetBrushStyle(), bsCross);
}

TEST_F(ControlWindows, GlyphButtonAndColourPicker)
{
    auto* button = Add(new TvdButton);
    button->SetGlyph(QPixmap(16, 16));
    button->SetCaption(QStringLiteral("Open"));
    // The caption read back already carries the blanks that make room for the glyph, so this sets
    // a text that is padded from the start.
    button->SetCaption(button->Caption() + QStringLiteral(" all"));
    const QString caption = button->Caption();
    // Counts the blanks at both ends. The check below then asks for that many in front, which
    // fails if some of them stand at the end.
    const qsizetype blanks = caption.size() - caption.trimmed().size();
    EXPECT_GT(blanks, 0);
    EXPECT_TRUE(caption.startsWith(QString(blanks, u' ') + QStringLiteral("Open all")));

    auto* picker = new TvdColorPicker(&Window);
    picker->show();
    // The button is 23 pixels square and keeps 2 pixels from the top and right edges: in a picker
    // 100 wide its left edge is at 75.
    EXPECT_EQ(picker->Button()->geometry(), QRect(100 - 23 - 2, 2, 23, 23));
    TColor chosen = clNone;
    // Answers at once in place of a colour dialog, so the click below returns with red chosen.
    picker->AskColor = [](TColor) { return std::optional<TColor>(clRed); };
    picker->OnSelectColor = [&](TColor c) { chosen = c; };
    QTest::mouseClick(picker->Button(), Qt::LeftButton);
    EXPECT_EQ(chosen, clRed);
    EXPECT_EQ(picker->SelectedColor(), clRed);
    picker->setEnabled(false);
    EXPECT_FALSE(picker->Button()->isEnabled());
}

// Adds a date edit whose sounds and date changes are recorded, a change being the old date
// followed by the new one. Edit is null until Make has run, so each test calls Make first.
struct DateEditWindows : ControlWindows {
    TvdDateEdit* Edit = nullptr;
    QStringList Sounds;
    QList<QPair<TDateTime, TDateTime>> Changes;
    void Make()
    {
        Edit = Add(new TvdDateEdit);
        Edit->PlaySound = [this](const QString& name) { Sounds << name; };
        Edit->OnDateChanged = [this](TDateTime a, TDateTime b) { Changes.append({a, b}); };
    }
};

// A typed date is read when the focus leaves. The edit starts at 1930, so "1/1/30" shows that a
// two-digit year 30 means 2030 and does not keep the old century. Clearing the text gives date 0,
// shown as "None".
TEST_F(DateEditWindows, TypedDatesAndNone)
{
    Make();
    Edit->SetCurDate(EncodeDate(1930, 1, 1));
    EXPECT_EQ(Edit->CurDate(), EncodeDate(1930, 1, 1));
    Edit->setFocus();
    EXPECT_EQ(Edit->text(), QStringLiteral("1/1/1930")) << "the edit format while focused";
    Edit->selectAll();
    QTest::keyClicks(Edit, QStringLiteral("1/1/30"));
    Leave();
    EXPECT_EQ(Edit->CurDate(), EncodeDate(2030, 1, 1));
    EXPECT_EQ(Edit->text(), QStringLiteral("Tue, 1/1/2030"));
    Edit->setFocus();
    Edit->selectAll();
    QTest::keyClick(Edit, Qt::Key_Delete);
    Leave();
    EXPECT_EQ(Edit->CurDate(), 0);
    EXPECT_EQ(Edit->text(), QStringLiteral("None"));
    EXPECT_EQ(Changes.last(), qMakePair(EncodeDate(2030, 1, 1), TDateTime(0)));
}

// Alt+Down has to take over the typed date before the popup opens, or the calendar would start
// from the old one. A click on a day sets the date and closes the popup; Escape closes it and
// leaves the date alone.
TEST_F(DateEditWindows, AltDownCommitsAndOpensThePopup)
{
    Make();
    Edit->setFocus();
    Edit->selectAll();
    QTest::keyClicks(Edit, QStringLiteral("4/9/2026"));
    QTest::keyClick(Edit, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Edit->PopupVisible());
    EXPECT_EQ(Edit->CurDate(), EncodeDate(2026, 4, 9));
    EXPECT_EQ(Edit->Popup()->Model().CalendarDate(), EncodeDate(2026, 4, 9));
    EXPECT_EQ(Edit->Popup()->size(), TvdDateEdit::kPopupSize);
    EXPECT_EQ(Sounds, QStringList{"OPEN"});
    EXPECT_EQ(Edit->Popup()->y(), Edit->mapToGlobal(QPoint(0, Edit->height())).y() + 1);
    Edit->Popup()->repaint();

    // The popup is a window of its own and is missing from a picture of the main window, so the
    // two are drawn into one image.
    QImage shot(Window.width() + 10, Edit->Popup()->y() + 190, QImage::Format_RGB32);
    shot.fill(Qt::white);
    QPainter painter(&shot);
    painter.drawImage(QPoint(0, 0), Window.grab().toImage());
    // Both positions are on the screen, and their difference is the popup's place in the picture.
    painter.drawImage(Edit->Popup()->pos() - Window.mapToGlobal(QPoint(0, 0)), Edit->Popup()->grab().toImage());
    painter.end();
    shot.save(FormsTest::ArtifactPath(QStringLiteral("dateedit-popup.png")));

    // The click point comes from the cell the calendar model holds for that date, and the pointer
    // is checked before it is used.
    const TDay* day = Edit->Popup()->Model().FindEnabledDayByDate(EncodeDate(2026, 4, 14));
    ASSERT_TRUE(day);
    QTest::mouseClick(Edit->Popup(), Qt::LeftButton, {}, day->Rect.center());
    EXPECT_FALSE(Edit->PopupVisible());
    EXPECT_EQ(Edit->CurDate(), EncodeDate(2026, 4, 14));
    EXPECT_EQ(Sounds.last(), QStringLiteral("CLICK"));

    QTest::keyClick(Edit, Qt::Key_Up, Qt::AltModifier);
    ASSERT_TRUE(Edit->PopupVisible());
    QTest::keyClick(Edit, Qt::Key_Escape);
    EXPECT_FALSE(Edit->PopupVisible());
    EXPECT_EQ(Edit->CurDate(), EncodeDate(2026, 4, 14));
}

// A record's date field as a dataset would hand it over.
class TFakeField : public IvdDateFieldLink {
public:
    TDateTime Value = EncodeDate(2026, 2, 3);
    // Counts the calls to Edit; from the first one on, the record is reported as being edited.
    int Edits = 0;
    bool IsNull() const override { return Value == 0; }
    TDateTime Read() const override { return Value; }
    bool Editing() const override { return Edits > 0; }
    void Edit() override { ++Edits; }
    void Write(TDateTime value) override { Value = value; }
    // The word "stored" is no part of a date format, so a test can tell text taken from the field
    // from text the control formatted itself.
    QString DisplayText() const override { return Value ? QStringLiteral("2/3/2026 stored") : QString(); }
};

// Typing puts the record into edit mode, Escape brings back the field's own text, and leaving the
// control writes the typed date to the field.
TEST_F(DateEditWindows, DataAwareFieldEditsAndResets)
{
    Make();
    TFakeField field;
    Edit->Model().FieldLink = &field;
    Edit->Model().DataChanged();
    EXPECT_EQ(Edit->text(), QStringLiteral("2/3/2026 stored"));
    Edit->setFocus();
    // Moves the cursor to the end, so that the next key adds to the text and does not replace a
    // selection.
    QTest::keyClick(Edit, Qt::Key_End);
    QTest::keyClicks(Edit, QStringLiteral("x"));
    EXPECT_EQ(field.Edits, 1) << "typing starts editing the record";
    QTest::keyClick(Edit, Qt::Key_Escape);
    EXPECT_EQ(Edit->text(), QStringLiteral("2/3/2026 stored"));
    Edit->selectAll();
    QTest::keyClicks(Edit, QStringLiteral("5/6/2026"));
    Leave();
    EXPECT_EQ(field.Value, EncodeDate(2026, 5, 6));
    // The field is a local while the edit belongs to the fixture's window and outlives it, so the
    // link has to be cleared before the field goes.
    Edit->Model().FieldLink = nullptr;
}

TEST_F(DateEditWindows, NearTheBottomThePopupOpensAbove)
{
    Make();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Leaves about 5 pixels below the window, too little for the popup to fit under the edit.
    const QPoint target(20, screen.bottom() - Window.height() - 5);
    Window.move(target);
    // The popup is placed by where the platform has the window, which follows the move.
    const QPoint frame = Window.geometry().topLeft() - Window.frameGeometry().topLeft();
    ASSERT_TRUE(FormsTest::WaitFor([&] { return Window.mapToGlobal(QPoint(0, 0)) == target + frame; }));
    Edit->SetCurDate(EncodeDate(2026, 3, 2));
    Edit->DropDown();
    ASSERT_TRUE(Edit->PopupVisible());
    // Above the edit the popup keeps the same one-pixel gap: its top is the edit's top less 1 and
    // less the popup's height.
    EXPECT_EQ(Edit->Popup()->y(), Edit->mapToGlobal(QPoint(0, 0)).y() - 1 - TvdDateEdit::kPopupSize.height());
    // Return takes the day the calendar stands on, which is still the date set above, so the date
    // does not change.
    QTest::keyClick(Edit, Qt::Key_Return);
    EXPECT_FALSE(Edit->PopupVisible());
    EXPECT_EQ(Edit->CurDate(), EncodeDate(2026, 3, 2));
}

} // namespace
