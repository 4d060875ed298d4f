// The address lookup under the recipient fields: a list of matching book
// entries and history addresses that follows the typing, never takes the
// focus, and puts the chosen entry into the field.
#include "compose/forms/FCompose.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

// The style sheet and the panel height both use this value, so the rows drawn and the room for
// them stay in step.
constexpr int kLookupItemHeight = 16;
constexpr int kLookupRows = 8;

} // namespace

void TFrmCompose::CreateLookup()
{
    PnlLookup = new QFrame(this);
    PnlLookup->setObjectName(QStringLiteral("PnlLookup"));
    PnlLookup->setFrameShape(QFrame::Box);
    PnlLookup->hide();
    cbLookup = new QListWidget(PnlLookup);
    cbLookup->setObjectName(QStringLiteral("cbLookup"));
    // The field keeps the focus while the list is used.
    cbLookup->setFocusPolicy(Qt::NoFocus);
    cbLookup->setUniformItemSizes(true);
    cbLookup->setStyleSheet(QStringLiteral("QListWidget::item { height: %1px; }").arg(kLookupItemHeight));
    // Mouse events on the entries arrive at the list's viewport and not at the list itself, so the
    // filter has to sit there.
    cbLookup->viewport()->installEventFilter(this);
    TimerLookup = new QTimer(this);
    TimerLookup->setObjectName(QStringLiteral("TimerLookup"));
    TimerLookup->setSingleShot(true);
    TimerLookup->setInterval(100);
    connect(TimerLookup, &QTimer::timeout, this, [this] { TimerLookupTimer(); });
}

// Takes a snapshot of text, caret and list state. The lookup functions change this copy, and
// ApplyLookupField writes it back to the field and the window.
TLookupField TFrmCompose::LookupFieldOf(QPlainTextEdit* memo) const
{
    return {memo->toPlainText(), memo->textCursor().position(), FLookupList};
}

void TFrmCompose::ApplyLookupField(QPlainTextEdit* memo, const TLookupField& field)
{
    FLookupList = field.List;
    // Setting the text puts the caret at the start, so it is moved to the place the lookup chose,
    // kept within the new text. With unchanged text the caret is left alone.
    if (memo->toPlainText() != field.Text) {
        memo->setPlainText(field.Text);
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(std::clamp(field.Caret, 0, int(field.Text.size())));
        memo->setTextCursor(cursor);
    }
    ShowLookupList(memo);
}

void TFrmCompose::ShowLookupList(QPlainTextEdit* memo)
{
    if (!FLookupList.Visible || FLookupList.Items.isEmpty()) {
        PnlLookup->hide();
        return;
    }
    // The entries last shown are remembered, so the list is not refilled on each key that leaves
    // the matches unchanged.
    if (cbLookup->count() != FLookupList.Items.size() || FShownLookupItems != FLookupList.Items) {
        cbLookup->clear();
        cbLookup->addItems(FLookupList.Items);
        FShownLookupItems = FLookupList.Items;
    }
    cbLookup->setCurrentRow(FLookupList.Selected);
    // The list starts 20 pixels in and is 20 narrower, so its right edge meets the field's. Three
    // entries give a height of 3 * 16 + 4 = 52; from eight on it stays at 132 and the list
    // scrolls.
    const QPoint at = memo->mapTo(this, QPoint(20, memo->height()));
    const int rows = std::min<int>(int(FLookupList.Items.size()), kLookupRows);
    PnlLookup->setGeometry(at.x(), at.y(), memo->width() - 20, rows * kLookupItemHeight + 4);
    cbLookup->setGeometry(PnlLookup->contentsRect());
    PnlLookup->show();
    PnlLookup->raise();
}

void TFrmCompose::HideLookupList()
{
    // The state is cleared along with the panel; otherwise LookupKey would still see an open list
    // and let Enter take an entry.
    FLookupList.Visible = false;
    PnlLookup->hide();
}

// Keys of a recipient field; true when the key is consumed.
bool TFrmCompose::LookupKey(QPlainTextEdit* memo, QKeyEvent* key, bool press)
{
    const TLookupSettings& settings = FWindow.Lookup;
    TLookupField field = LookupFieldOf(memo);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (press) {
        // Enter taking an entry must not break the line first.
        if (enter && FLookupList.Visible && FLookupList.Selected >= 0 && settings.AutoCompletePopup) {
            // The entry is taken on the press by running the release step early. FEnterTaken then
            // makes the matching release count as consumed, so the step does not run twice.
            LookupKeyUp(field, key->key(), settings, FLookupSources);
            ApplyLookupField(memo, field);
            FModel->Saved = false;
            FEnterTaken = true;
            return true;
        }
        const TLookupKeyResult result = LookupKeyDown(field, key->key(), settings);
        if (result.Consumed)
            ApplyLookupField(memo, field);
        return result.Consumed;
    }
    // A held key also sends releases while it repeats; only the real one updates the list.
    if (key->isAutoRepeat())
        return false;
    if (enter && FEnterTaken) {
        FEnterTaken = false;
        return true;
    }
    const TLookupKeyResult result = LookupKeyUp(field, key->key(), settings, FLookupSources);
    // The result is applied even when the key is not consumed, since ordinary typing changes the
    // matches too.
    ApplyLookupField(memo, field);
    NudgeHeaders(memo, false);
    if (result.Unsaved)
        FModel->Saved = false;
    return result.Consumed;
}

// A click on an entry: it replaces the text after the field's last comma.
void TFrmCompose::LookupClicked(const QPoint& at)
{
    // A click below the last entry finds no item and changes nothing.
    QListWidgetItem* item = cbLookup->itemAt(at);
    if (!item || !FLookupMemo)
        return;
    // Forgets a field noted as left, so a timer still pending does not run ContactExit on it after
    // the click.
    FLeftMemo = nullptr;
    TLookupField field = LookupFieldOf(FLookupMemo);
    // The clicked row must be the selected one before LookupClick runs on the snapshot.
    field.List.Selected = cbLookup->row(item);
    LookupClick(field);
    ApplyLookupField(FLookupMemo, field);
    FLookupMemo->setFocus();
    FLookupMemo->moveCursor(QTextCursor::End);
    HideLookupList();
    FModel->Saved = false;
}

void TFrmCompose::TimerLookupTimer()
{
    TimerLookup->stop();
    // The timer serves two cases: a field that was left gets its exit handling, and otherwise an
    // open list is just hidden. The pointer is cleared first so the exit runs once.
    if (QPlainTextEdit* memo = FLeftMemo) {
        FLeftMemo = nullptr;
        ControlsToModel();
        // Taken by reference, so what ContactExit changes lands in the model. ControlsToModel has
        // to come before it and ModelToControls after it, or typing would be lost or the change
        // not shown.
        QString& value = memo == MemoTo ? FModel->MemoTo : memo == MemoCc ? FModel->MemoCc : FModel->MemoBcc;
        FModel->ContactExit(value);
        HideLookupList();
        ModelToControls();
        return;
    }
    if (PnlLookup->isVisible())
        HideLookupList();
}
