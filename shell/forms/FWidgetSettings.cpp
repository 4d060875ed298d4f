/*
 * Carries window places, column widths, custom colours and combo histories between Qt widgets and
 * an ini file. The calls written with :: go to overloads that take plain values, so the functions
 * here only read the widget, hand its values over and apply what comes back. A null widget makes
 * each of them do nothing. Loaded window places also pass through FitIntoArea, which keeps border
 * and all on the allowed area.
 */
#include "shell/forms/FWidgetSettings.h"

#include "foundation/CIniFile32.h"
#include "foundation/CPositionSettings.h"
#include "shell/forms/FtwDrawing.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMargins>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace {

// Wayland places windows itself: a stored position means nothing there.
bool ServerPlacesWindows()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// The default that tells a missing key from a stored one; 0 or a negative number can be a real
// position, as on a screen left of the main one.
constexpr int kNoPlace = std::numeric_limits<int>::min();

// The program's frame while it shows: the form's own window, else the frame.
const QWidget* ShownFrame(const QWidget* form)
{
    if (const QWidget* parent = form->parentWidget(); parent && parent->window()->isVisible())
        return parent->window();
    for (const QWidget* top : QApplication::topLevelWidgets())
        if (top != form && top->objectName() == u"FrmApp" && top->isVisible())
            return top;
    return nullptr;
}

// The border the window manager draws round a window: the form's own once it
// has been shown, else the shown frame's (a window has none before its first
// showing, and the manager decorates the program's windows alike).
QMargins WindowBorder(const QWidget* form, const QWidget* frame)
{
    // A widget without a native window is skipped, and so is one whose outer and inner rectangles
    // match, as its border is not known. An outer left of 100 and an inner left of 108 give a left
    // margin of 8.
    for (const QWidget* sample : {form, frame}) {
        if (!sample || !sample->testAttribute(Qt::WA_WState_Created))
            continue;
        const QRect outer = sample->frameGeometry();
        const QRect inner = sample->geometry();
        if (outer != inner)
            return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                            outer.bottom() - inner.bottom());
    }
    return {};
}

// The window's inner rectangle moved (and shrunk when it must) so that the
// window with its border lies wholly in the area.
QRect FitIntoArea(const QRect& inner, const QMargins& border, const QRect& area)
{
    // An empty area would give clamp an upper bound below its lower one.
    if (area.isEmpty())
        return inner;
    QRect outer = inner.marginsAdded(border);
    // The size is cut first, so that clamp's bounds stay in order; the + 1 is there because
    // QRect's right is left + width - 1. In an area 1000 wide from 0, an outer width of 416 at
    // left 892 moves to 584.
    outer.setSize(outer.size().boundedTo(area.size()));
    outer.moveLeft(std::clamp(outer.left(), area.left(), area.right() + 1 - outer.width()));
    outer.moveTop(std::clamp(outer.top(), area.top(), area.bottom() + 1 - outer.height()));
    return outer.marginsRemoved(border);
}

// A window never placed before opens centred over the shown frame; a
// sizeable one at least two thirds of the frame's size.
QRect PlaceOverFrame(const QWidget* form, const QWidget& frame, bool sizeable)
{
    const QRect over = frame.frameGeometry();
    QSize size = form->size();
    // Over a frame of 1200 by 900 a sizeable form gets at least 800 by 600; a larger one keeps its
    // size.
    if (sizeable)
        size = size.expandedTo(QSize(over.width() * 2 / 3, over.height() * 2 / 3));
    QRect placed(QPoint(), size);
    placed.moveCenter(over.center());
    return placed;
}

} // namespace

void LoadFormPosition(const TIniFile32& positions, const QString& name, QWidget* form, bool forceSize)
{
    if (!form)
        return;
    // Equal minimum and maximum sizes mark a form of fixed size.
    const bool sizeable = form->minimumSize() != form->maximumSize();
    const QWidget* frame = ShownFrame(form);
    // Left alone decides whether a place was stored. Without a shown frame the stored-place path
    // runs even then, with the form's present geometry passed in.
    const bool neverPlaced = positions.ReadInteger(name, QStringLiteral("Left"), kNoPlace) == kNoPlace;
    const QRect area = AllowedWindowArea();
    const QRect placed = FitIntoArea(frame && neverPlaced ? PlaceOverFrame(form, *frame, sizeable)
                                                          : ::LoadFormPosition(positions, name, form->geometry(),
                                                                               sizeable, forceSize, area),
                                     WindowBorder(form, frame), area);
    if (ServerPlacesWindows())
        form->resize(placed.size());
    else
        form->setGeometry(placed);
}

void SaveFormPosition(TIniFile32& positions, const QString& name, const QWidget* form, bool cascade)
{
    // A maximised form hands over its normal geometry, so the full-screen size does not replace
    // the one it returns to.
    if (form)
        ::SaveFormPosition(positions, name, form->isMaximized() ? form->normalGeometry() : form->geometry(), cascade,
                           AllowedWindowArea());
}

void LoadColumnWidths(const TIniFile32& positions, const QString& name, QHeaderView* header)
{
    if (!header)
        return;
    QList<TColumnWidth> columns;
    for (int i = 0; i < header->count(); ++i)
        columns << TColumnWidth{header->sectionSize(i), !header->isSectionHidden(i)};
    const bool sticky = header->stretchLastSection();
    // While stretching is on, the header sizes the last section itself and would override the
    // width set below; the setting is put back at the end.
    header->setStretchLastSection(false);
    ::LoadColumnWidths(positions, name, columns, sticky, header->viewport()->width());
    // Widths of 0 or less are left alone; a hidden section reports 0. The list must still have one
    // entry per section here.
    for (int i = 0; i < header->count(); ++i)
        if (columns[i].Width > 0)
            header->resizeSection(i, columns[i].Width);
    header->setStretchLastSection(sticky);
}

void SaveColumnWidths(TIniFile32& positions, const QString& name, const QHeaderView* header)
{
    if (!header)
        return;
    QList<TColumnWidth> columns;
    // The visible flag goes along because a hidden section's size reads as 0.
    for (int i = 0; i < header->count(); ++i)
        columns << TColumnWidth{header->sectionSize(i), !header->isSectionHidden(i)};
    ::SaveColumnWidths(positions, name, columns);
}

void LoadCustomColours(const TIniFile32& positions, QColorDialog* dialog)
{
    if (!dialog)
        return;
    const QStringList colours = ::LoadCustomColours(positions);
    // Qt's custom colours are shared by all colour dialogs, so the dialog is only checked for
    // null. An entry that is no number leaves its slot as it was, and later entries keep their
    // positions.
    for (int i = 0; i < colours.size() && i < QColorDialog::customCount(); ++i) {
        bool ok = false;
        const int value = colours[i].toInt(&ok);
        if (ok)
            QColorDialog::setCustomColor(i, ToQColor(value));
    }
}

void SaveCustomColours(TIniFile32& positions, QColorDialog* dialog)
{
    if (!dialog)
        return;
    QStringList colours;
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        colours << QString::number(FromQColor(QColorDialog::customColor(i)));
    ::SaveCustomColours(positions, colours);
}

void LoadComboHistory(const TIniFile32& positions, const QString& name, QComboBox* combo)
{
    if (!combo)
        return;
    // Kept aside because clear also empties the edit field of an editable combo.
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(::LoadComboHistory(positions, name));
    combo->setCurrentText(text);
}

void SaveComboHistory(TIniFile32& positions, const QString& name, QComboBox* combo)
{
    if (!combo)
        return;
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    const QString text = combo->currentText();
    // The list that comes back replaces the combo's own, so the typed text has to be set again
    // after the refill.
    items = ::SaveComboHistory(positions, name, items, text);
    combo->clear();
    combo->addItems(items);
    combo->setCurrentText(text);
}
