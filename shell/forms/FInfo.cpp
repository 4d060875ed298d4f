/*
 * Shows HTML in a tool window that lives until it is closed and then deletes itself. The
 * constructor restores the saved place and the destructor writes it back, so the positions object
 * must outlive the window. A link click, a lost activation and Escape all end in close().
 */
#include "shell/forms/FInfo.h"

#include "foundation/CPositionSettings.h"
#include "shell/forms/FPopupView.h"
#include "shell/forms/FtwDrawing.h"
#include "shell/forms/FSkinColours.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace {
const char* const kPositionName = "InfoWindow";
} // namespace

TFrmInfo::TFrmInfo(TIniFile32* positions, QWidget* parent) : QWidget(parent, Qt::Tool), FPositions(positions)
{
    setObjectName(QStringLiteral("FrmInfo"));
    setWindowTitle(QStringLiteral("Info"));
    setAttribute(Qt::WA_DeleteOnClose);
    HTML = new THtmlPopupView(this);
    HTML->OnHotSpotClick = [this](const QString& link) {
        // The handler runs before close(), because closing schedules the deletion of this window
        // and its callback.
        if (OnHotSpotClick)
            OnHotSpotClick(link);
        close();
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(HTML);
    // The place used when none is stored or positions is null: 250 by 400 pixels at (0, 40).
    QRect place(0, 40, 250, 400);
    if (FPositions)
        place = LoadFormPosition(*FPositions, QLatin1String(kPositionName), place, true, false, AllowedWindowArea());
    setGeometry(place);
}

TFrmInfo::~TFrmInfo()
{
    if (FPositions)
        SaveFormPosition(*FPositions, QLatin1String(kPositionName), geometry(), false, AllowedWindowArea());
}

void TFrmInfo::LoadSkin(const QString& fontName, int fontSize, int textColour, int backColour, int linkColour)
{
    HTML->setFont(QFont(fontName, fontSize));
    HTML->setStyleSheet(QStringLiteral("background: %1; color: %2;").arg(CssColour(backColour), CssColour(textColour)));
    // A document's default style sheet affects only HTML inserted later, so LoadSkin must run
    // before the text is loaded for the link colour to show.
    HTML->document()->setDefaultStyleSheet(QStringLiteral("a { color: %1; }").arg(CssColour(linkColour)));
}

bool TFrmInfo::event(QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate)
        close();
    return QWidget::event(event);
}

void TFrmInfo::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyReleaseEvent(event);
}
