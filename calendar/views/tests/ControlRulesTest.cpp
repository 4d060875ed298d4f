// The small controls' and the date edit's rules without a window.
#include "calendar/model/tests/TestSupport.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/views/CvdControlRules.h"
#include "calendar/views/CvdDateEdit.h"
#include "foundation/CScopedBinding.h"
#include "foundation/tests/support/CRecordingPrompts.h"

#include <gtest/gtest.h>

using DateTimeUtil::EncodeDate;

namespace {

TEST(ControlRules, SpinValues)
{
    struct Case {
        int v, min, max, clamped;
    };
    // Equal limits mean no limit, whether both are 0 or both are 5: 150 and -9999 come back
    // unchanged. Otherwise the value is pulled to the nearer limit.
    for (const Case& c : {Case{150, 0, 100, 100}, Case{-3, 0, 100, 0}, Case{150, 0, 0, 150}, Case{-9999, 5, 5, -9999},
                          Case{42, 1, 9999, 42}})
        EXPECT_EQ(SpinClampValue(c.v, c.min, c.max), c.clamped) << c.v << " in " << c.min << ".." << c.max;
    // The second argument is the value to fall back on when the text is empty or not a number.
    // Blanks around a number are ignored.
    EXPECT_EQ(SpinReadValue(QString(), 7), 7);
    EXPECT_EQ(SpinReadValue(QStringLiteral("x1"), 7), 7);
    EXPECT_EQ(SpinReadValue(QStringLiteral(" 12 "), 7), 12);
    EXPECT_TRUE(SpinIsValidChar(u'-', true, u'.'));
    EXPECT_TRUE(SpinIsValidChar(u'\b', true, u'.'));
    EXPECT_FALSE(SpinIsValidChar(u'a', true, u'.'));
    // Return is refused although Backspace, also a control character, is let through.
    EXPECT_FALSE(SpinIsValidChar(u'\r', true, u'.'));
    EXPECT_FALSE(SpinIsValidChar(u'5', false, u'.')) << "the editor off refuses typing";
    EXPECT_FALSE(SpinIsValidChar(u'\b', false, u'.'));
}

TEST(ControlRules, LinkTextsOpenOnlyAsWebAddresses)
{
    struct Case {
        const char* text;
        const char* opened; // null: nothing opens
    };
    const Case cases[] = {
        {"WWW.X", "http://WWW.X"},
        {"www.example.org/a?b", "http://www.example.org/a?b"},
        {"https://www.example.org", "https://www.example.org"},
        {"www.example.org:8080", "http://www.example.org:8080"},
        {"/usr/bin/www.sh", nullptr},
        {"~/www.notes", nullptr},
        {"./www.run", nullptr},
        {"file:///home/www.x", nullptr},
        {"javascript:www.x", nullptr},
        {"meeting room 4", nullptr},
    };
    for (const Case& c : cases) {
        const auto address = LinkAddress(QString::fromUtf8(c.text));
        if (c.opened)
            EXPECT_EQ(address.value_or(QString()), QString::fromUtf8(c.opened)) << c.text;
        else
            EXPECT_FALSE(address) << c.text;
    }
    EXPECT_TRUE(IsLinkText(QStringLiteral("see WwW.x")));
    EXPECT_FALSE(IsLinkText(QStringLiteral("ww.x")));
}

TEST(ControlRules, GlyphCaptionKeepsOneRunOfBlanks)
{
    // Six pixels per character make the result independent of fonts. The 16-pixel glyph gets two
    // blanks, 12 pixels.
    const auto width = [](const QString& t) { return 6 * int(t.size()); };
    const QString once = GlyphPaddedCaption(QStringLiteral("Today"), 16, width);
    EXPECT_EQ(once, QStringLiteral("  Today"));
    // Applying it again must not add blanks, so a caption can be padded repeatedly without
    // growing. A caption of blanks alone is left as it is.
    EXPECT_EQ(GlyphPaddedCaption(once, 16, width), once);
    EXPECT_EQ(GlyphPaddedCaption(QStringLiteral("   "), 16, width), QStringLiteral("   "));
}

// A date edit model with the clock fixed at 18 March 2026, 09:36, and US formats. Members are
// built in order of declaration, so the clock and the profile are bound before the model is
// created and stay bound until it is gone.
struct DateEditModel : ::testing::Test {
    TFixedClock Clock{EncodeDate(2026, 3, 18) + 0.4};
    TCalendarClockBinding ClockBinding{Clock};
    TFormatProfileBinding Profile{UsProfile()};
    TvdDateEditModel edit;
    QList<QPair<TDateTime, TDateTime>> changes;
    DateEditModel()
    {
        edit.SetUseRegistryFormat(true);
        // Records each change as a pair, old date first and new date second.
        edit.OnDateChanged = [this](TDateTime a, TDateTime b) { changes.append({a, b}); };
    }
};

TEST_F(DateEditModel, CenturyShiftOnlyForTypedTwoDigitYears)
{
    // The century shift belongs to typing. A date set by code keeps 1930, while the typed "1/1/30"
    // becomes 2030.
    edit.SetCurDate(EncodeDate(1930, 1, 1));
    EXPECT_EQ(edit.CurDate(), EncodeDate(1930, 1, 1)) << "a date set by code stays";
    edit.CommitText(QStringLiteral("1/1/1945"), false);
    EXPECT_EQ(edit.CurDate(), EncodeDate(1945, 1, 1)) << "four typed digits stay";
    edit.CommitText(QStringLiteral("1/1/30"), false);
    EXPECT_EQ(edit.CurDate(), EncodeDate(2030, 1, 1));
    // True as the second argument asks for the same shift as for typed text, so 1948 becomes 2048.
    edit.SetCurDate(EncodeDate(1948, 5, 2), true);
    EXPECT_EQ(edit.CurDate(), EncodeDate(2048, 5, 2));
    EXPECT_TRUE(TvdDateEditModel::TypedTwoDigitYear(QStringLiteral("1/1/30")));
    EXPECT_FALSE(TvdDateEditModel::TypedTwoDigitYear(QStringLiteral("1/1/2030")));
    // With two parts there is no year: the 30 in "1/30" is a day, not a short year.
    EXPECT_FALSE(TvdDateEditModel::TypedTwoDigitYear(QStringLiteral("1/30")));
}

TEST_F(DateEditModel, TextsAndCommits)
{
    EXPECT_EQ(edit.DisplayFormat, QStringLiteral("ddd, m/d/yyyy"));
    EXPECT_EQ(edit.DisplayText(), QStringLiteral("None"));
    edit.SetCurDate(EncodeDate(2026, 3, 18));
    EXPECT_EQ(edit.DisplayText(), QStringLiteral("Wed, 3/18/2026"));
    EXPECT_EQ(edit.EditText(), QStringLiteral("3/18/2026"));
    edit.SetCurDate(EncodeDate(2026, 3, 18));
    EXPECT_EQ(changes.size(), 1) << "the same date raises nothing";
    // Empty text clears the date to 0, the value for no date, and CommitText returns the text the
    // box should show then.
    EXPECT_EQ(edit.CommitText(QString(), false), QStringLiteral("None"));
    EXPECT_EQ(edit.CurDate(), 0);
    EXPECT_EQ(changes.last(), qMakePair(EncodeDate(2026, 3, 18), TDateTime(0)));

    edit.SetCurDate(EncodeDate(2026, 3, 20));
    // After a pick the text in the box may be out of date, so a commit with false ignores it. A
    // commit with true takes the text even then.
    edit.Picked = true;
    edit.CommitText(QStringLiteral("4/1/2026"), false);
    EXPECT_EQ(edit.CurDate(), EncodeDate(2026, 3, 20)) << "a picked date is kept on leaving";
    edit.CommitText(QStringLiteral("4/1/2026"), true);
    EXPECT_EQ(edit.CurDate(), EncodeDate(2026, 4, 1));
    edit.ReadOnly = true;
    // Read-only wins over a commit with true: the empty text doesn't clear the date.
    edit.CommitText(QString(), true);
    EXPECT_EQ(edit.CurDate(), EncodeDate(2026, 4, 1));
}

// Every text a date box shows reads back as its date, under the C locale the
// program meets as C.UTF-8 and under others: the box's display ("ddd, " and
// the short date), its edit text (the short date) and the date range
// dialog's long form.
TEST(DateEditTexts, EveryShownFormatReadsBackAsTheSameDate)
{
    TFixedClock clock(EncodeDate(2026, 12, 17) + 0.4);
    TCalendarClockBinding bindClock(clock);
    const struct {
        const char* Name;
        QLocale Locale;
    } locales[] = {
        {"C", QLocale::c()},
        {"de_DE", QLocale(QLocale::German, QLocale::Germany)},
        {"en_US", QLocale(QLocale::English, QLocale::UnitedStates)},
        {"fr_FR", QLocale(QLocale::French, QLocale::France)},
        {"ja_JP", QLocale(QLocale::Japanese, QLocale::Japan)},
    };
    // 5 January 2027 is the date that reveals swapped fields, since 1/5 also reads as 1 May. The
    // others have days above 12 and can't be swapped unnoticed; 29 February needs the leap year.
    const QDate dates[] = {{2026, 12, 16}, {2026, 12, 19}, {2027, 1, 5}, {2024, 2, 29}, {2026, 9, 30}};
    for (const auto& l : locales) {
        // The profile is bound before the box is created, so the formats read from the box below
        // are those of this locale. The binding ends with each round of the loop.
        TFormatProfileBinding profile(TFormatProfile::FromLocale(l.Locale));
        TvdDateEditModel box;
        const QString formats[] = {box.DisplayFormat, box.EditFormat, QStringLiteral("ddd, mmm d,  yyyy")};
        for (const QString& format : formats)
            for (const QDate& date : dates) {
                const TDateTime value = DateTimeOfDate(date);
                const QString shown = TvdDateEditModel::FormatDate(format, value);
                SCOPED_TRACE(QStringLiteral("%1 %2: \"%3\"").arg(QLatin1String(l.Name), format, shown).toStdString());
                // Text that can't be read counts as date 0, which matches none of the dates, so it
                // fails the comparison. ISO strings make the failure readable.
                EXPECT_EQ(DateOfDateTime(ParseDateText(shown).value_or(0)).toString(Qt::ISODate),
                          date.toString(Qt::ISODate));
                // Typed into a box that held another date, and left.
                TvdDateEditModel typed;
                // 1 January 2026 is not among the tested dates, so a commit that quietly kept the
                // old date would be noticed.
                typed.SetCurDate(DateTimeOfDate(QDate(2026, 1, 1)));
                typed.CommitText(shown, false);
                EXPECT_EQ(DateOfDateTime(typed.CurDate()).toString(Qt::ISODate), date.toString(Qt::ISODate));
            }
    }
}

TEST(DateEditTexts, TextThatDoesNotReadKeepsTheDateAndSaysSo)
{
    TFixedClock clock(EncodeDate(2026, 12, 17) + 0.4);
    TCalendarClockBinding bindClock(clock);
    TRecordingPrompts prompts;
    // Messages go to the recorder instead of the screen, so the test can count them and read their
    // text.
    TScopedBinding<SetUiPrompts> bindPrompts(&prompts);
    // Each text fails in its own way: no date at all, an unknown month name, a day past the
    // month's end, no valid month in either order, too many numbers, too few, and a weekday with
    // just a year.
    const char* const unreadable[] = {"not a date", "16 Foo 2026", "32 Dec 2026", "31/31/2026", "1 2 3 4", "12", "Sat, 2026"};
    for (const auto& l : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        TFormatProfileBinding profile(TFormatProfile::FromLocale(l));
        for (const char* text : unreadable) {
            SCOPED_TRACE(text);
            TvdDateEditModel box;
            box.SetCurDate(EncodeDate(2026, 12, 16));
            // The log is emptied for each text, so the single message expected below belongs to
            // this commit.
            prompts.Log.clear();
            const QString shown = box.CommitText(QString::fromUtf8(text), false);
            EXPECT_EQ(box.CurDate(), EncodeDate(2026, 12, 16));
            EXPECT_EQ(shown, box.DisplayText());
            ASSERT_EQ(prompts.Log.size(), 1);
            EXPECT_TRUE(prompts.Log[0].Text.contains(QString::fromUtf8(text))) << prompts.Log[0].Text.toStdString();
        }
    }
}

TEST_F(DateEditModel, UpAndDownMoveTheDateByADay)
{
    // Steps cross month and year ends: 31 December plus 1 is 1 January 2027, and two days back
    // from there is 30 December.
    edit.SetCurDate(EncodeDate(2026, 12, 31));
    edit.StepDays(1);
    EXPECT_EQ(edit.CurDate(), EncodeDate(2027, 1, 1));
    edit.StepDays(-2);
    EXPECT_EQ(edit.CurDate(), EncodeDate(2026, 12, 30));
    // Without a date the step counts from today, 18 March, and the result is a whole day: the
    // clock's 0.4 is dropped.
    edit.SetCurDate(0);
    edit.StepDays(1);
    EXPECT_EQ(edit.CurDate(), EncodeDate(2026, 3, 19)) << "no date: from today";
    edit.ReadOnly = true;
    edit.StepDays(1);
    EXPECT_EQ(edit.CurDate(), EncodeDate(2026, 3, 19));
}

// A database field held in memory. Editing() turns true with the first Edit() and stays so, and
// the count lets a test see that the model asked to edit. Writing 0 makes the field null, matching
// the model's value for no date.
class TFakeField : public IvdDateFieldLink {
public:
    bool Null = true;
    TDateTime Value = 0;
    int Edits = 0;
    bool IsNull() const override { return Null; }
    TDateTime Read() const override { return Value; }
    bool Editing() const override { return Edits > 0; }
    void Edit() override { ++Edits; }
    void Write(TDateTime value) override
    {
        Value = value;
        Null = value == 0;
    }
    // A fixed word rather than a formatted date, so a test can tell whether the model shows the
    // field's text or its own.
    QString DisplayText() const override { return Null ? QString() : QStringLiteral("field"); }
};

TEST_F(DateEditModel, DataAwareModeReadsAndWritesItsField)
{
    TFakeField field;
    edit.FieldLink = &field;
    // DataChanged makes the model read the field. It is called by hand here, as the fake field
    // sends no notice.
    edit.DataChanged();
    EXPECT_EQ(edit.CurDate(), EncodeDate(2026, 3, 18)) << "a null field shows today";
    // From here the data flows the other way: setting a date, like committing text, puts the field
    // into edit mode and writes to it.
    edit.SetCurDate(EncodeDate(2026, 5, 1));
    EXPECT_EQ(field.Value, EncodeDate(2026, 5, 1));
    EXPECT_GE(field.Edits, 1);
    edit.CommitText(QStringLiteral("6/2/2026"), false);
    EXPECT_EQ(field.Value, EncodeDate(2026, 6, 2));
    EXPECT_EQ(edit.DisplayText(), QStringLiteral("field"));
}

TEST(DateEditPlacement, KeepsThePopupOnTheScreen)
{
    const QRect screen(0, 0, 800, 600);
    const QSize popup(185, 185);
    struct Case {
        QRect field;
        bool right;
        QPoint at;
    };
    // The popup is 185 pixels square. Normally it starts 3 left of the field and 1 below it: 100 +
    // 21 + 1 = 122. The third would end at 697 + 185 = 882 and is moved to 5 short of the right
    // edge. The fourth would start at 92 - 185 = -93 and is moved to 5. The last would end at 777,
    // below the screen, so it opens above the field at 384.
    const Case cases[] = {
        {{100, 100, 120, 21}, false, {97, 122}},
        {{100, 100, 120, 21}, true, {100 + 120 + 2 - 185, 122}},
        {{700, 100, 90, 21}, false, {800 - 5 - 185, 122}},
        {{0, 100, 90, 21}, true, {5, 122}},
        {{100, 570, 120, 21}, false, {97, 570 - 1 - 185}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TvdDateEditModel::PopupPlacement(c.field, popup, c.right, 1, screen), c.at) << c.field.x() << ","
                                                                                               << c.field.y();
}

} // namespace
