/*
 * Lets the user pick a font from a combo box while a sample panel shows the highlighted one.
 * Opening the list fills it if empty and places the panel; moving through it changes only the
 * panel's font. Closing it schedules ClosedList, which may move the chosen font up, then stores
 * the name and calls OnClick. FDropping and FClosing cover the time from opening until then and
 * keep SelectionChanged quiet, so one choice is not reported twice. Changes made by the code
 * itself run with signals blocked, so they do not count as choices.
 */
#include "compose/forms/WPPopOutFntCBox.h"

#include "compose/CFontCombo.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kSample = QStringLiteral("AaBbYyZz");

// An entry: its name in the combo's font, 4 pixels in; the most recent font
// gets a double line along its bottom edge.
class TFontEntryDelegate : public QStyledItemDelegate {
public:
    explicit TFontEntryDelegate(TWPopOutFntCBox* combo) : QStyledItemDelegate(combo), FCombo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool highlighted = option.state & QStyle::State_Selected;
        const QPalette& colours = option.palette;
        painter->fillRect(option.rect, highlighted ? colours.highlight() : colours.base());
        painter->setFont(FCombo->font());
        painter->setPen(highlighted ? colours.highlightedText().color() : colours.text().color());
        painter->drawText(option.rect.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data().toString());
        // The lines are drawn only while MoveUsedToTop is on. For an entry whose bottom is 19 they
        // lie at 16 and 18.
        if (FCombo->MoveUsedToTop && index.row() == FCombo->MostRecentIndex()) {
            const int bottom = option.rect.bottom();
            painter->drawLine(option.rect.left(), bottom - 3, option.rect.right(), bottom - 3);
            painter->drawLine(option.rect.left(), bottom - 1, option.rect.right(), bottom - 1);
        }
    }

private:
    TWPopOutFntCBox* FCombo;
};

// Handles rich and single-line editors; another kind of widget, or null, gives an empty string,
// for which showPopup uses the sample.
QString SelectedTextOf(QWidget* edit)
{
    if (auto* rich = qobject_cast<QTextEdit*>(edit))
        return rich->textCursor().selectedText();
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        return line->selectedText();
    return QString();
}

} // namespace

TPForm::TPForm(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("PForm"));
    // The panel must not take the focus, or the open list would lose it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QLabel(kSample, this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    // Without this the label would not paint its Window colour, which showPopup sets to
    // PanelColor.
    Panel1->setAutoFillBackground(true);
    layout->addWidget(Panel1);
}

TWPopOutFntCBox::TWPopOutFntCBox(QWidget* parent) : QComboBox(parent)
{
    // A child of the combo, so Qt deletes it together with the combo.
    FPreview = new TPForm(this);
    FPreview->hide();
    setItemDelegate(new TFontEntryDelegate(this));
    connect(this, &QComboBox::highlighted, this, &TWPopOutFntCBox::ShowPreviewFont);
    connect(this, &QComboBox::currentIndexChanged, this, &TWPopOutFntCBox::SelectionChanged);
}

TWPopOutFntCBox::~TWPopOutFntCBox() = default;

// Sets the name without calling OnClick; callers that act on a user's choice call Click
// themselves.
void TWPopOutFntCBox::SetFontName(const QString& name)
{
    FFontName = name;
    // A font the list lacks is still named.
    setPlaceholderText(name);
    {
        // Blocks currentIndexChanged, which would otherwise run SelectionChanged and report a
        // choice. MatchFixedString ignores case, and a name not found gives -1, where the
        // placeholder shows.
        const QSignalBlocker quiet(this);
        setCurrentIndex(findText(name, Qt::MatchFixedString));
    }
    FPreview->Panel1->setFont(QFont(name));
}

void TWPopOutFntCBox::FillFonts()
{
    // Clearing and refilling move the current index, and those changes must not pass for choices.
    const QSignalBlocker quiet(this);
    clear();
    addItems(QFontDatabase::families());
    setCurrentIndex(findText(FFontName, Qt::MatchFixedString));
}

void TWPopOutFntCBox::UseEditorLook()
{
    PopUpWidth = 200;
    PopUpHeight = 45;
    PanelColor = QColor(0xc0, 0xc0, 0xc0);
    // Switches off both the reordering in ClosedList and the double line in the list.
    MoveUsedToTop = false;
    setMaxVisibleItems(16);
}

void TWPopOutFntCBox::showPopup()
{
    FDropping = true;
    // With an attached editor its selection replaces PreviewText at each opening; without one, the
    // PreviewText already set stays.
    if (AttachedEdit) {
        PreviewText = SelectedTextOf(AttachedEdit);
        if (PreviewText.isEmpty())
            PreviewText = kSample;
    }
    // The system's fonts are listed only at the first opening that finds the list empty.
    if (count() == 0)
        FillFonts();
    QPalette colours = FPreview->Panel1->palette();
    colours.setColor(QPalette::Window, PanelColor);
    colours.setColor(QPalette::WindowText, FontColor);
    FPreview->Panel1->setPalette(colours);
    FPreview->Panel1->setText(PreviewText.isEmpty() ? kSample : PreviewText);
    FPreview->resize(PopUpWidth, PopUpHeight);
    const QRect combo(mapToGlobal(QPoint(0, 0)), size());
    const QScreen* shownOn = screen();
    // With no screen known, a square of 1048576 pixels stands in, large enough not to restrict the
    // panel's place.
    const QRect area = shownOn ? shownOn->geometry() : QRect(0, 0, 1 << 20, 1 << 20);
    FPreview->move(FontPreviewPosition(combo, FPreview->size(), area));
    FPreview->show();
    QComboBox::showPopup();
}

// The list reports the chosen entry only after it closed: finish once that
// report has arrived.
void TWPopOutFntCBox::hidePopup()
{
    QComboBox::hidePopup();
    // Qt can call this with no list open; FDropping then is false, so ClosedList is scheduled once
    // for each opening.
    if (!FDropping)
        return;
    FDropping = false;
    // Takes over from FDropping until the timer fires, so an index change arriving in between is
    // still ignored by SelectionChanged.
    FClosing = true;
    QTimer::singleShot(0, this, &TWPopOutFntCBox::ClosedList);
}

void TWPopOutFntCBox::ClosedList()
{
    FClosing = false;
    int chosen = currentIndex();
    // Index 0 is at the top already and -1 is no entry, so only later ones are moved.
    if (MoveUsedToTop && chosen > 0) {
        QStringList entries;
        for (int i = 0; i < count(); ++i)
            entries << itemText(i);
        chosen = MoveUsedFontToTop(entries, chosen, FMostRecentIndex);
        // Rebuilding the list changes the index several times; the block keeps these changes from
        // SelectionChanged.
        const QSignalBlocker quiet(this);
        clear();
        addItems(entries);
        setCurrentIndex(chosen);
    }
    FPreview->hide();
    SetFontName(currentText());
    // Called after every closing, even if the same entry is still chosen.
    Click();
}

void TWPopOutFntCBox::ShowPreviewFont(int index)
{
    // Only the panel changes; FFontName keeps its value until SetFontName runs.
    FPreview->Panel1->setFont(QFont(itemText(index)));
}

// Moving through the open list chooses nothing; with the list closed (the
// arrow keys) every change is a choice.
void TWPopOutFntCBox::SelectionChanged(int index)
{
    if (FDropping || FClosing || index < 0)
        return;
    SetFontName(itemText(index));
    Click();
}

void TWPopOutFntCBox::Click()
{
    if (OnClick)
        OnClick();
}
