/*
 * Shows a contact list as cards in columns, with a scroll bar below and draggable lines between
 * the columns. FModel keeps the column widths, the drag state and the scroll position, while the
 * contact list lays out the cards and calls back into DrawContactCard for each one to be drawn.
 * That works only during Paint, which lends its painter through FPainter. Mouse input on the grid
 * and on the divider lines ends in the same Divider methods, and the scroll position has to stay
 * equal in the bar, the model and the list.
 */
#include "calendar/views/forms/FvdContactGrid.h"

#include "calendar/model/forms/FvdDrawing.h"
#include "calendar/model/forms/FvdFontBinding.h"
#include "calendar/views/forms/vdfContactEditor.h"
#include "shell/forms/FSkinColours.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace {

// A vertical gradient over rect from top to bottom.
void VerticalGradient(QPainter& painter, const QRect& rect, TColor top, TColor bottom)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, ToQColor(top));
    gradient.setColorAt(1, ToQColor(bottom));
    painter.fillRect(rect, gradient);
}

} // namespace

// --- TvdDividerLine ---

TvdDividerLine::TvdDividerLine(TvdContactGrid& grid) : QWidget(&grid), FGrid(grid)
{
    resize(2, 10);
    // It fills itself: its repaint needs none of the grid below it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::SizeHorCursor);
    // Stays hidden until PlaceDividers gives it a place.
    hide();
}

void TvdDividerLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(Dragged ? FGrid.ColumnSelectColor : FGrid.ColumnUnSelectColor));
}

// The model sees the position as a move with the button up before it gets the press. Adding pos()
// turns the line's own coordinates into the grid's: a click at x 1 on a line at 150 arrives as
// 151.
void TvdDividerLine::mousePressEvent(QMouseEvent* event)
{
    FGrid.DividerMove(event->position().toPoint() + pos(), false);
    FGrid.DividerPress(event->position().toPoint() + pos());
}

void TvdDividerLine::mouseMoveEvent(QMouseEvent* event)
{
    // Qt keeps sending moves to the widget that was pressed, so a drag begun on the line arrives
    // here even when the mouse has left it.
    FGrid.DividerMove(event->position().toPoint() + pos(), event->buttons() & Qt::LeftButton);
}

void TvdDividerLine::mouseReleaseEvent(QMouseEvent*)
{
    FGrid.DividerRelease();
}

// --- TvdContactGrid ---

TvdContactGrid::TvdContactGrid(QWidget* parent)
    : TvdCustomControl(std::make_unique<TvdCustomControlModel>(), parent), FScrollBar(new TvdContactScrollBar(this))
{
    resize(400, 300);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The way from the bar to the model and the list. Code that sets the bar from their values
    // blocks this signal.
    connect(FScrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        FModel.ScrollPosition = value;
        if (FContacts)
            FContacts->SetTopIndex(value);
    });
}

// The list is told to let go of the grid, as it can live on and would call a destroyed one.
TvdContactGrid::~TvdContactGrid()
{
    FDestroying = true;
    if (FContacts)
        FContacts->SetGrid(nullptr);
}

void TvdContactGrid::SetContactList(TvdContactList* list)
{
    if (FContacts)
        FContacts->SetGrid(nullptr);
    FList = list;
    FContacts = list ? &list->Contacts() : nullptr;
    if (FContacts)
        FContacts->SetGrid(this);
    // A card that no host edits otherwise opens the card model's own editor.
    if (FContacts && !FContacts->Events.MakeEditor)
        FContacts->Events.MakeEditor = [this](TvdContact& contact) -> std::unique_ptr<IvdItemEditor> {
            return std::make_unique<TfrmContactEditor>(contact, this);
        };
    update();
}

QRect TvdContactGrid::CardClientRect() const
{
    QRect client = rect();
    if (FScrollBar->isVisible())
        client.setHeight(client.height() - FScrollBar->height());
    return client;
}

int TvdContactGrid::TextHeight(const QString&, const TvdFont& font) const
{
    // The text does not count, only the font, so an empty line is as high as a filled one.
    return QFontMetrics(ToQFont(font)).height();
}

void TvdContactGrid::InvalidateCardRect(const QRect& rect)
{
    // The selection frame lies one pixel outside the card, so the card's own rectangle would leave
    // parts of it behind.
    update(rect.adjusted(-2, -2, 2, 2));
}

void TvdContactGrid::resizeEvent(QResizeEvent* event)
{
    TvdCustomControl::resizeEvent(event);
    FModel.Resize(width());
    const int h = FScrollBar->sizeHint().height();
    FScrollBar->setGeometry(0, height() - h, width(), h);
}

void TvdContactGrid::Paint(QPainter& painter)
{
    painter.fillRect(rect(), ToQColor(Color()));
    if (!FContacts)
        return;
    // During a drag DividerMove places the lines, all of them; placing them here with false would
    // hide all but the first.
    if (!FModel.Dragging())
        PlaceDividers(false);
    FContacts->SetColumnWidths(FModel.Dividers.Widths); // lays out only: no painter yet
    painter.setPen(ToQColor(TextColor));
    // Set only around PaintCards. DrawContactCard returns at once without it, so a layout outside
    // this span draws nothing.
    FPainter = &painter;
    FContacts->PaintCards();
    FPainter = nullptr;
    UpdateScrollRange();
}

void TvdContactGrid::UpdateScrollRange()
{
    const TvdContactScrollRange range = FModel.ScrollRange();
    // Without the blocker a clamped or changed value would set the list's top index from inside a
    // paint.
    QSignalBlocker block(FScrollBar);
    FScrollBar->setVisible(range.Visible);
    FScrollBar->setRange(0, range.Max);
    FScrollBar->setSingleStep(range.SmallStep);
    FScrollBar->setPageStep(range.LargeStep);
    FScrollBar->setValue(FModel.ScrollPosition);
}

void TvdContactGrid::SyncScrollBar()
{
    if (!FContacts)
        return;
    FModel.ScrollPosition = FContacts->TopIndex();
    QSignalBlocker block(FScrollBar);
    // The maximum may still be from the last paint. With a maximum of 8 and a top index of 12 the
    // bar would stop at 8, so it is raised to 12 first; the next paint sets the proper range.
    FScrollBar->setMaximum(std::max(FScrollBar->maximum(), FModel.ScrollPosition));
    FScrollBar->setValue(FModel.ScrollPosition);
    update();
}

void TvdContactGrid::DrawContactCard(TvdContact& contact, const QList<TvdCardLine>& lines)
{
    if (!FPainter)
        return;
    QPainter& p = *FPainter;
    const QRect card = contact.CardRect;
    if (contact.GradientFill())
        VerticalGradient(p, card, cl3DLight, contact.Color);
    else
        p.fillRect(card, ToQColor(contact.Color));
    // The first line that has a field is the heading, and a collapsed card ends after it. If that
    // field is empty nothing is drawn for it, and the next field does not become the heading.
    bool heading = true;
    for (const TvdCardLine& line : lines) {
        if (!line.Field)
            continue;
        DrawField(contact, *line.Field, heading);
        if (heading && contact.Collapsed())
            break;
        heading = false;
    }
    if (contact.Selected()) {
        p.save();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 1, Qt::DotLine));
        // drawRect with a one pixel pen reaches one pixel past the width: a card over x 10 to 109
        // gets its frame at 9 and 110.
        p.drawRect(card.adjusted(-1, -1, 0, 0));
        p.restore();
    }
}

// An empty field draws nothing, not even its caption or colour. The address field is cut into one
// slice per text line, and only the first slice can be the heading; any other field is drawn in
// one piece.
void TvdContactGrid::DrawField(TvdContact& contact, TvdContactField& field, bool heading)
{
    const QString text = field.ValueText();
    if (text.isEmpty())
        return;
    if (field.FieldName().compare(contact.AddressFieldName, Qt::CaseInsensitive) != 0)
        return DrawFieldLine(contact, field, field.FieldRect, text, heading);
    const QStringList lines = CardTextLines(text);
    const QList<QRect> slices = SliceRect(field.FieldRect, int(lines.size()));
    for (int i = 0; i < lines.size(); ++i)
        DrawFieldLine(contact, field, slices.at(i), lines.at(i), heading && i == 0);
}

// Needs FPainter, so it may only be reached through DrawContactCard. The save and restore keep one
// field's font and pen from reaching the next.
void TvdContactGrid::DrawFieldLine(TvdContact& contact, TvdContactField& field, const QRect& rect,
                                   const QString& text, bool heading)
{
    QPainter& p = *FPainter;
    p.save();
    QFont font = ToQFont(field.Font);
    TColor textColor = TextColor;
    if (field.FieldColor && !heading)
        p.fillRect(rect, ToQColor(field.Color));
    if (heading) {
        const TColor brush = FContacts->HeadingBrush(contact);
        if (contact.Selected())
            textColor = clHighlightText;
        VerticalGradient(p, rect, AddColors(brush, 0x181818), brush);
        // Six pixels just below the heading fade into the card's colour. The heading is drawn
        // first, so later fields paint over the strip where they meet it.
        const QRect strip(rect.x() + 1, rect.y() + rect.height(), rect.width() - 2, 6);
        VerticalGradient(p, strip, BlendColor(contact.Color, 0xE8E8E8), contact.Color);
    }
    p.setFont(font);
    p.setPen(ToQColor(textColor));
    const QString shown = u' ' + text;
    const TvdImageList* images = GetImageList();
    if (field.ShowCaption) {
        // The caption takes the first 90 pixels, and the image goes with it: a field at x 10 and
        // 200 wide has its value at x 100, 110 wide.
        const QRect captionRect(rect.x(), rect.y(), 90, rect.height());
        DrawImageText(p, captionRect, u' ' + field.Caption() + u':', 0, false, 0, nullptr, field.ImageIndex, images);
        const QRect valueRect(rect.x() + 90, rect.y(), rect.width() - 90, rect.height());
        DrawImageText(p, valueRect, shown, 0, false, 0, nullptr, -1, nullptr);
    } else {
        DrawImageText(p, rect, shown, 0, false, 0, nullptr, field.ImageIndex, images);
    }
    p.restore();
}

// Shows one line per column width when all is true, otherwise just the first. Lines are created as
// needed and never removed: after going from three widths to two, the third is only hidden. The
// grid owns them as its child widgets.
void TvdContactGrid::PlaceDividers(bool all)
{
    const TvdIntArray& widths = FModel.Dividers.Widths;
    while (FLines.size() < widths.size())
        FLines.append(new TvdDividerLine(*this));
    const QRect client = CardClientRect();
    for (int i = 0; i < FLines.size(); ++i) {
        TvdDividerLine* line = FLines.at(i);
        const bool shown = i < widths.size() && (i == 0 || all);
        if (shown) {
            // Placed from every paint of the grid: only a change repaints the
            // line, as a repainted line repainted the grid below it, which
            // placed the line again, without end.
            line->setGeometry(client.x() + FModel.Dividers.Position(i), client.y() + 3, 2, client.height() - 6);
            const bool dragged = FModel.Dragging() || FModel.DividerCaught();
            if (line->Dragged != dragged) {
                line->Dragged = dragged;
                line->update();
            }
        }
        line->setVisible(shown);
    }
}

void TvdContactGrid::DividerPress(QPoint pos)
{
    setFocus();
    // All the lines appear once the model accepts the press.
    if (FModel.Press(pos))
        PlaceDividers(true);
}

void TvdContactGrid::DividerMove(QPoint pos, bool leftDown)
{
    const QRect client = CardClientRect();
    const bool onDivider = FModel.MouseMove(pos, leftDown, client.width(), client.height());
    setCursor(onDivider ? Qt::SizeHorCursor : Qt::ArrowCursor);
    // The repaint passes the widths being dragged to the list, so the cards follow the mouse.
    if (FModel.Dragging()) {
        PlaceDividers(true);
        update();
    }
}

void TvdContactGrid::DividerRelease()
{
    if (FModel.Release()) {
        PlaceDividers(false);
        setCursor(Qt::ArrowCursor);
        update();
    }
}

void TvdContactGrid::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    const QPoint pos = event->position().toPoint();
    // A press on a divider ends here: no card is selected and OnCardPress stays silent.
    if (event->button() == Qt::LeftButton && FModel.DividerCaught())
        return DividerPress(pos);
    // The selection is compared before and after the press, so pressing the selected card again
    // does not report a change.
    TvdContact* before = FContacts ? FContacts->SelectedContact() : nullptr;
    FModel.Press(pos);
    TvdContact* now = FContacts ? FContacts->SelectedContact() : nullptr;
    if (now != before && OnSelectionChange)
        OnSelectionChange(now);
    if (event->button() == Qt::LeftButton && OnCardPress)
        OnCardPress(event);
}

void TvdContactGrid::mouseMoveEvent(QMouseEvent* event)
{
    DividerMove(event->position().toPoint(), event->buttons() & Qt::LeftButton);
}

void TvdContactGrid::mouseReleaseEvent(QMouseEvent*)
{
    DividerRelease();
}

void TvdContactGrid::mouseDoubleClickEvent(QMouseEvent*)
{
    OpenSelectedOrNew();
}

// Opens the selected contact, or creates and edits a new one when the list is empty or nothing is
// selected. Double click and Enter both come here.
void TvdContactGrid::OpenSelectedOrNew()
{
    if (!FContacts)
        return;
    if (FContacts->Count() > 0 && FContacts->SelectedContact()) {
        if (FContacts->EditContact(FContacts->SelectedContact()))
            update();
        return;
    }
    AddNewContact(true);
}

void TvdContactGrid::keyPressEvent(QKeyEvent* event)
{
    setFocus();
    // Left and right count as 1, up and down as 2, with the sign giving the way; KeyStep turns
    // this into a scroll value. Keys not handled here go to OnKeyDown only.
    int direction = 0;
    switch (event->key()) {
    case Qt::Key_Left: direction = -1; break;
    case Qt::Key_Right: direction = 1; break;
    case Qt::Key_Up: direction = -2; break;
    case Qt::Key_Down: direction = 2; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: return OpenSelectedOrNew();
    default:
        if (OnKeyDown)
            OnKeyDown(event);
        return;
    }
    TvdContact* before = FContacts ? FContacts->SelectedContact() : nullptr;
    // A changed value reaches the model and the list through the bar's signal, which is left
    // unblocked here.
    FScrollBar->setValue(FModel.KeyStep(direction));
    TvdContact* now = FContacts ? FContacts->SelectedContact() : nullptr;
    if (now != before && OnSelectionChange)
        OnSelectionChange(now);
}

void TvdContactGrid::SelectContact(TvdContact* contact)
{
    if (!FContacts)
        return;
    FContacts->SelectContact(contact);
    // Reported even when the contact was already selected, unlike after a mouse press or a key.
    if (OnSelectionChange)
        OnSelectionChange(contact);
}

TvdContact* TvdContactGrid::AddNewContact(bool edit)
{
    if (!FContacts)
        return nullptr;
    TvdContact* contact = FContacts->CreateContact(edit);
    // CreateContact may give no contact; then the selection stays and null is returned.
    if (contact)
        SelectContact(contact);
    update();
    return contact;
}

bool TvdContactGrid::FindContact(const QString& value, bool partial)
{
    QString text = value;
    // The handler is asked first, even with no list set, and its false ends the search.
    if ((OnBeforeFindContact && !OnBeforeFindContact(text)) || !FContacts)
        return false;
    FContacts->BeginUpdate();
    const bool found = FContacts->LocateContact(text, partial);
    FContacts->EndUpdate();
    if (!found)
        return false;
    // The search works on the list alone, so the bar and the model must take over its top index
    // afterwards.
    SyncScrollBar();
    if (OnSelectionChange)
        OnSelectionChange(FContacts->SelectedContact());
    return true;
}

bool TvdContactGrid::JumpToLetters(const QString& indexField, const QString& letters, bool autoReindex)
{
    if (!FContacts)
        return false;
    FContacts->BeginUpdate();
    const QString previous = FContacts->IndexFieldName();
    FContacts->SetIndexFieldName(indexField);
    const bool found = FContacts->JumpToLetters(letters);
    // The former index field comes back whether or not a card was found, and before EndUpdate, so
    // both switches fall within one update.
    if (!autoReindex)
        FContacts->SetIndexFieldName(previous);
    FContacts->EndUpdate();
    if (found) {
        SyncScrollBar();
        if (OnSelectionChange)
            OnSelectionChange(FContacts->SelectedContact());
    }
    return found;
}

void TvdContactGrid::ClearCards()
{
    if (FContacts) {
        FContacts->ClearContacts();
        FContacts->SetTopIndex(0);
    }
    FModel.ScrollPosition = 0;
    // The list and the model are already at 0, so the bar follows without its signal. This part
    // also runs with no list set.
    QSignalBlocker block(FScrollBar);
    FScrollBar->setValue(0);
    update();
}
