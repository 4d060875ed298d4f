/*
 * Shows a piece of HTML in a dialog with a close button and an optional website button. ShowText
 * fills the dialog through LoadText and then blocks in exec; LoadText alone prepares the content
 * without showing it.
 */
#include "shell/forms/FHTMLDialog.h"

#include "shell/forms/FPopupView.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFrmHTMLDialog::TFrmHTMLDialog(const QString& productName, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmHTMLDialog"));
    setWindowTitle(productName);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 10));
    HTML = new THtmlPopupView(this);
    HTML->setFont(QFont(QStringLiteral("Tahoma"), 10));
    // Fixed colours keep the page black on white whatever palette the desktop theme sets.
    HTML->setStyleSheet(QStringLiteral("background: white; color: black;"));
    HTML->OnHotSpotClick = [](const QString& link) { PopupLinkClick(link, {}); };
    PnlBottom = new QWidget(this);
    PnlBottom->setObjectName(QStringLiteral("PnlBottom"));
    BtnURL = new QPushButton(QStringLiteral("Visit Website"), PnlBottom);
    BtnURL->setObjectName(QStringLiteral("BtnURL"));
    BtnClose = new QPushButton(QStringLiteral("Close"), PnlBottom);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setDefault(true);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnURL, &QPushButton::clicked, this, [this] {
        // Until a function is assigned to LaunchProductHome, a click on the button does nothing.
        if (LaunchProductHome)
            LaunchProductHome();
    });
    auto* bottom = new QHBoxLayout(PnlBottom);
    bottom->addWidget(BtnURL);
    bottom->addStretch();
    bottom->addWidget(BtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(HTML, 1);
    layout->addWidget(PnlBottom);
    resize(369, 345);
}

int TFrmHTMLDialog::ShowText(const QString& html, const QString& webAddress)
{
    LoadText(html, webAddress);
    // The Close button gives QDialog::Accepted, Escape or the title bar QDialog::Rejected.
    return exec();
}

void TFrmHTMLDialog::LoadText(const QString& html, const QString& webAddress)
{
    // The address only decides whether the button is visible; it is not stored, and the click goes
    // through LaunchProductHome.
    BtnURL->setVisible(!webAddress.isEmpty());
    HTML->setHtml(html);
}
