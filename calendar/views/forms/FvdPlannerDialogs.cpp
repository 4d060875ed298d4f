/*
 * Builds and runs the year planner's two modal dialogs. TvdPlannerDialogs is the way in: it makes
 * a dialog on the stack, loads it from the grid model and runs it; the OK handler writes the
 * fields back before accepting, so Cancel writes nothing. In the event editor the two dates and
 * the day count depend on each other, and FSyncing marks changes made by code so that the handlers
 * don't answer one another. In the key dialog each edit carries its colours as properties until OK
 * and is matched to its event type by position.
 */
#include "calendar/views/forms/FvdPlannerDialogs.h"

#include "calendar/views/forms/FvdComboBoxes.h"
#include "calendar/views/forms/FvdDateEdit.h"
#include "calendar/views/forms/FvdSpinEdit.h"
#include "foundation/IUiPrompts.h"
#include "shell/forms/FSkinColours.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

namespace {

// The parent owns the new control. Positions are fixed pixels without a layout, so a control that
// must make room for another has to be moved by hand, as PlaceDates does.
template <class T>
T* Place(QWidget* parent, int x, int y, int w, int h)
{
    auto* control = new T(parent);
    control->setGeometry(x, y, w, h);
    return control;
}

QLabel* Caption(QWidget* parent, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

// With no layout a label keeps its old size when its text changes; without adjustSize a longer
// caption would be cut off.
void SetCaption(QLabel* label, const QString& text)
{
    label->setText(text);
    label->adjustSize();
}

// Shows the two colours through the palette and also keeps the raw TColor values as properties.
// ChangeColor and StoreKeyEdits read those back, so nothing has to be converted from the palette's
// QColor.
void Colour(QLineEdit* edit, TColor color, TColor fontColor)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, ToQColor(color));
    palette.setColor(QPalette::Text, ToQColor(fontColor));
    edit->setPalette(palette);
    edit->setProperty("keyColor", color);
    edit->setProperty("keyFontColor", fontColor);
}

} // namespace

// --- the event editor

TfrmEventEditor::TfrmEventEditor(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Event Editor"));
    setFixedSize(392, 300);
    lblEventType = Caption(this, QStringLiteral("Event type:"), 8, 10);
    cbEventTypes = Place<TvdComboBox>(this, 96, 6, 288, 22);
    cbEventTypes->setMaxVisibleItems(15);
    lblDescription = Caption(this, QStringLiteral("Description:"), 8, 40);
    edtDescription = Place<QLineEdit>(this, 96, 36, 288, 22);
    lblFrom = Caption(this, QStringLiteral("From"), 8, 70);
    deFrom = Place<TvdDateEdit>(this, 96, 66, 110, 22);
    lblUntil = Caption(this, QStringLiteral("Until"), 214, 70);
    deUntil = Place<TvdDateEdit>(this, 250, 66, 110, 22);
    lblDays = Caption(this, QStringLiteral("Days"), 8, 100);
    edtDays = Place<TvdSpinEdit>(this, 96, 96, 60, 22);
    edtDays->MinValue = 1;
    edtDays->MaxValue = 9999;
    edtDays->setMaxLength(5);
    // Set before textChanged is connected below, so edtDaysChange doesn't run while the dialog is
    // still being built.
    edtDays->SetValue(1);
    lblNotes = Caption(this, QStringLiteral("Notes"), 8, 128);
    memNotes = Place<QPlainTextEdit>(this, 8, 146, 376, 108);
    memNotes->setLineWrapMode(QPlainTextEdit::NoWrap);
    memNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lblCategory = Caption(this, QStringLiteral("Category"), 170, 100);
    cbCategories = Place<TvdComboBox>(this, 230, 96, 154, 22);
    ckbConfidential = Place<QCheckBox>(this, 230, 122, 154, 20);
    ckbConfidential->setText(QStringLiteral("Confidential"));
    // These three start hidden, yet LoadEventIntoEditor fills them and StoreEventFromEditor reads
    // them all the same.
    for (QWidget* hidden : std::initializer_list<QWidget*>{lblCategory, cbCategories, ckbConfidential})
        hidden->hide();
    btnOK = Place<QPushButton>(this, 224, 266, 75, 25);
    btnOK->setText(QStringLiteral("&OK"));
    btnOK->setDefault(true);
    btnCancel = Place<QPushButton>(this, 309, 266, 75, 25);
    btnCancel->setText(QStringLiteral("&Cancel"));
    connect(btnOK, &QPushButton::clicked, this, [this] { StoreEventFromEditor(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(edtDays, &QLineEdit::textChanged, this, [this] { edtDaysChange(); });
    // Both boxes share one handler; it gets the box that changed and that box's previous date,
    // which it needs to undo a wrong choice.
    deFrom->OnDateChanged = [this](TDateTime oldDate, TDateTime) { deFromDateChanged(deFrom, oldDate); };
    deUntil->OnDateChanged = [this](TDateTime oldDate, TDateTime) { deFromDateChanged(deUntil, oldDate); };
    PlaceDates();
    edtDescription->setFocus();
}

// The date boxes as wide as their longest date ("Wed, 30 Sep 2026" and the
// like); the dialog grows to the right to hold them.
void TfrmEventEditor::PlaceDates()
{
    // Both boxes get the same width, at least 110. With a box of 140 and a short label, From ends
    // at 235, the label starts at 244, and Until runs from 280 to 419.
    const int box = std::max({110, deFrom->TextFitWidth(), deUntil->TextFitWidth()});
    deFrom->setGeometry(96, 66, box, 22);
    lblUntil->move(deFrom->geometry().right() + 9, 70);
    deUntil->setGeometry(std::max(lblUntil->x() + 36, lblUntil->geometry().right() + 9), 66, box, 22);
    // The growth is measured from the present width, so a repeated call adds only the difference
    // and may also shrink the dialog again, down to 392. In the example above 419 + 9 = 428, which
    // is 36 more than 392.
    const int grow = std::max(392, deUntil->geometry().right() + 9) - width();
    if (grow == 0)
        return;
    for (QWidget* wide : std::initializer_list<QWidget*>{cbEventTypes, edtDescription, memNotes})
        wide->resize(wide->width() + grow, wide->height());
    for (QWidget* right : std::initializer_list<QWidget*>{lblCategory, cbCategories, ckbConfidential, btnOK, btnCancel})
        right->move(right->x() + grow, right->y());
    setFixedSize(width() + grow, height());
}

// The grid supplies captions and lists, the event supplies values; either may be null. Without a
// grid the constructor's English captions stay, without an event the fields keep what they show.
void TfrmEventEditor::LoadEventIntoEditor(TvdPlannerGridModel* grid, TPlannerEvent* event)
{
    FGrid = grid;
    FEvent = event;
    if (grid) {
        const TEventCaptions& c = grid->EventCaptions;
        setWindowTitle(c.EditorCaption);
        SetCaption(lblEventType, c.EventType);
        SetCaption(lblDescription, c.Description);
        SetCaption(lblNotes, c.Notes);
        SetCaption(lblFrom, c.StartDate);
        SetCaption(lblUntil, c.EndDate);
        // Has to follow the From and Until captions, because the second box starts after the width
        // of the Until label.
        PlaceDates();
        SetCaption(lblDays, c.DayCount);
        SetCaption(lblCategory, c.Category);
        ckbConfidential->setText(c.Confidential);
        btnOK->setText(c.ButtonOK);
        btnCancel->setText(c.ButtonCancel);
        cbEventTypes->clear();
        const TEventTypes& types = grid->EventTypes();
        for (int i = 0; i < types.Count(); ++i)
            cbEventTypes->AddItem(types.Items(i).Caption(), types.Items(i).Color(), types.Items(i).FontColor(), -1);
        cbCategories->clear();
        for (const TEventCategory& category : grid->EventCategories)
            cbCategories->AddItem(category.Caption, clWindow, clWindowText, category.ImageIndex);
    }
    if (!event)
        return;
    // The dates are set one after the other, so for a moment a new From can stand beside an old
    // Until. The flag keeps deFromDateChanged from reporting that as a wrong order.
    FSyncing = true;
    edtDescription->setText(event->Description);
    deFrom->SetCurDate(event->StartDate);
    deUntil->SetCurDate(event->EndDate);
    memNotes->setPlainText(event->Notes);
    // A type index past the end of the list selects nothing, and StoreEventFromEditor then leaves
    // the event's type alone.
    cbEventTypes->setCurrentIndex(event->EventTypeIndex < cbEventTypes->count() ? event->EventTypeIndex : -1);
    cbCategories->setCurrentIndex(cbCategories->findText(event->EventCategory));
    ckbConfidential->setChecked(event->Confidential);
    FSyncing = false;
    // The day count isn't loaded from the event but worked out from the two dates just set.
    SetDayCount();
}

// Writes straight into the event given to LoadEventIntoEditor, which must therefore outlive the
// dialog. With no event it only accepts.
void TfrmEventEditor::StoreEventFromEditor()
{
    if (FEvent) {
        FEvent->Description = edtDescription->text();
        FEvent->StartDate = int(deFrom->CurDate());
        FEvent->EndDate = int(deUntil->CurDate());
        FEvent->Notes = memNotes->toPlainText();
        // A type the list does not have stays as it was read.
        if (cbEventTypes->currentIndex() >= 0 && FGrid)
            FGrid->PlannerEvents().SetEventTypeIndex(*FEvent, cbEventTypes->currentIndex());
        FEvent->EventCategory = cbCategories->currentText();
        FEvent->Confidential = ckbConfidential->isChecked();
    }
    accept();
}

// The count includes both end days: From 45000 with 3 days gives Until 45002. An empty From, which
// reads as 0, leaves Until alone.
void TfrmEventEditor::edtDaysChange()
{
    if (FSyncing || deFrom->CurDate() == 0)
        return;
    FSyncing = true;
    deUntil->SetCurDate(deFrom->CurDate() + edtDays->Value() - 1);
    FSyncing = false;
}

// Runs after either box changes and waits until both hold a date. If From is later than Until, the
// box that was changed goes back to its old date and the other stays untouched.
void TfrmEventEditor::deFromDateChanged(TvdDateEdit* edit, TDateTime oldDate)
{
    if (FSyncing || deFrom->CurDate() == 0 || deUntil->CurDate() == 0)
        return;
    if (deFrom->CurDate() > deUntil->CurDate()) {
        QApplication::beep();
        UiPrompts().ShowMessage(QString::fromLatin1(kStartAfterEndText), TMessageKind::Error);
        // Putting the old date back is itself a date change; the flag keeps it from entering this
        // handler again.
        FSyncing = true;
        edit->SetCurDate(oldDate);
        FSyncing = false;
    }
    SetDayCount();
}

// The reverse of edtDaysChange: 45002 - 45000 + 1 = 3 days. The flag stops the new text from
// setting Until once more.
void TfrmEventEditor::SetDayCount()
{
    if (deFrom->CurDate() == 0 || deUntil->CurDate() == 0)
        return;
    FSyncing = true;
    edtDays->SetValue(int(deUntil->CurDate()) - int(deFrom->CurDate()) + 1);
    FSyncing = false;
}

// --- the key dialog

TfrmPlannerKey::TfrmPlannerKey(TvdPlannerGridModel* grid, QWidget* parent) : QDialog(parent), FGrid(grid)
{
    setWindowTitle(QStringLiteral("Planner Key"));
    gbEdits = Place<QGroupBox>(this, 8, 8, 584, 110);
    gbEdits->setTitle(QStringLiteral(" Key names "));
    // The buttons get their places in BuildKeyEdits, since they sit below a group box whose height
    // depends on the legend's rows.
    BitBtn1 = new QPushButton(QStringLiteral("&OK"), this);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("&Cancel"), this);
    PopupMenu1 = new QMenu(this);
    Color1 = PopupMenu1->addAction(QStringLiteral("Background Color..."), [this] { ChangeColor(false); });
    FontColor1 = PopupMenu1->addAction(QStringLiteral("Font Color..."), [this] { ChangeColor(true); });
    PickColor = [this](TColor color) -> std::optional<TColor> {
        const QColor chosen = QColorDialog::getColor(ToQColor(color), this);
        if (!chosen.isValid())
            return std::nullopt;
        // A TColor holds red in its lowest byte, the reverse of Qt's RGB order: red 255, green
        // 128, blue 0 becomes 0x0080FF.
        return TColor(chosen.red() | chosen.green() << 8 | chosen.blue() << 16);
    };
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        StoreKeyEdits();
        accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Children come back in the order they were created, so position i is event type i. Only edits of
// the group box itself count.
QList<QLineEdit*> TfrmPlannerKey::Edits() const
{
    return gbEdits->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

// Call it once per dialog, before exec. It adds edits without removing earlier ones, and a second
// set would upset the match by position in StoreKeyEdits.
void TfrmPlannerKey::BuildKeyEdits()
{
    if (!FGrid)
        return;
    TEventTypes& types = FGrid->EventTypes();
    // Rows and Cols are read just below, so the legend is laid out first.
    FGrid->LayoutLegend();
    // At least 1 each, because both serve as divisors below.
    const int rows = std::max(1, types.Rows);
    const int cols = std::max(1, types.Cols);
    // Leaves 4 pixels before, between and after the columns: with a box of 584 and 3 columns, (584
    // - 12 - 4) / 3 = 189.
    const int width = (gbEdits->width() - cols * 4 - 4) / cols;
    const int top = gbEdits->contentsRect().top() + 9;
    int x = 4;
    int y = top;
    int height = 0;
    for (int i = 0; i < types.Count(); ++i) {
        auto* edit = new QLineEdit(types.Items(i).Caption(), gbEdits);
        height = edit->sizeHint().height();
        edit->setGeometry(x, y, width, height);
        Colour(edit, types.Items(i).Color(), types.Items(i).FontColor());
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(edit, &QWidget::customContextMenuRequested, this, [this, edit](const QPoint& at) {
            // popup() returns at once and the colour actions run later, so the edit that was
            // clicked is remembered for ChangeColor.
            FMenuEdit = edit;
            PopupMenu1->popup(edit->mapToGlobal(at));
        });
        y += height + 6;
        // Fills downwards first: with 3 rows, types 0 to 2 form the first column and type 3 starts
        // the second.
        if ((i + 1) % rows == 0) {
            x += width + 4;
            y = top;
        }
    }
    gbEdits->resize(gbEdits->width(), top + rows * (height + 6) + 4);
    const int buttonsTop = gbEdits->geometry().bottom() + 10;
    BitBtn1->setGeometry(gbEdits->geometry().right() - 160, buttonsTop, 75, 25);
    BitBtn2->setGeometry(gbEdits->geometry().right() - 75, buttonsTop, 75, 25);
    setFixedSize(gbEdits->width() + 16, buttonsTop + 35);
}

// Offers the present colour as the start and replaces only that one of the pair. The change stays
// in the edit until OK.
void TfrmPlannerKey::ChangeColor(bool font)
{
    if (!FMenuEdit || !PickColor)
        return;
    const TColor color = FMenuEdit->property("keyColor").toInt();
    const TColor fontColor = FMenuEdit->property("keyFontColor").toInt();
    const std::optional<TColor> chosen = PickColor(font ? fontColor : color);
    if (chosen)
        Colour(FMenuEdit, font ? color : *chosen, font ? *chosen : fontColor);
}

void TfrmPlannerKey::StoreKeyEdits()
{
    if (!FGrid)
        return;
    TEventTypes& types = FGrid->EventTypes();
    const QList<QLineEdit*> edits = Edits();
    // Bounded by both lists, so types without an edit keep their settings.
    for (int i = 0; i < types.Count() && i < edits.size(); ++i) {
        types.Items(i).SetColor(edits[i]->property("keyColor").toInt());
        types.Items(i).SetFontColor(edits[i]->property("keyFontColor").toInt());
        types.Items(i).SetCaption(edits[i]->text());
    }
    FGrid->Repaint();
}

// --- binding

bool TvdPlannerDialogs::RunEventEditor(TvdPlannerGridModel& grid, TPlannerEvent& event)
{
    // True only after OK, and by then the event already holds the new values.
    TfrmEventEditor editor(FParent);
    editor.LoadEventIntoEditor(&grid, &event);
    return editor.exec() == QDialog::Accepted;
}

void TvdPlannerDialogs::RunKeyDialog(TvdPlannerGridModel& grid)
{
    TfrmPlannerKey key(&grid, FParent);
    // Must come before exec, as it makes the edits and sizes the dialog.
    key.BuildKeyEdits();
    key.exec();
}
