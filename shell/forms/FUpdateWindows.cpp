/*
 * Runs the update check's windows by setting three hooks on the TWebFileInfo it is given. The
 * first OnWaitBegin makes the wait window; OnWaitEnd only hides it, so later waits show it again
 * with a new text. OnShowReadMe runs a modal dialog and returns once that is closed. The hooks
 * capture this, so the info object must outlive TUpdateWindows, whose destructor clears them.
 */
#include "shell/forms/FUpdateWindows.h"

#include "shell/CWebFileInfo.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

TFrmReadMe::TFrmReadMe(const QStringList& lines, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReadMe"));
    setWindowTitle(QStringLiteral("Read Me"));
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QStringList text = lines;
    // One trailing carriage return goes, so "abc\r" becomes "abc" and the join leaves plain line
    // feeds.
    for (QString& line : text)
        if (line.endsWith(u'\r'))
            line.chop(1);
    Memo->setPlainText(text.join(u'\n'));
    BtnOk = new QPushButton(QStringLiteral("&Ok"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->availableGeometry().size() : QSize(1000, 750);
    resize(area.width() * 4 / 5, area.height() * 4 / 5);
}

void TFrmReadMe::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // No layout is used: at 800 by 600 the memo is 775 by 520 and the button sits at 366, 544. The
    // max keeps the memo's size from going negative in a tiny window.
    Memo->setGeometry(10, 10, std::max(0, width() - 25), std::max(0, height() - 80));
    BtnOk->setGeometry((width() - 68) / 2, height() - 56, 68, 22);
}

TFrmUpdateWait::TFrmUpdateWait(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UpdateWait"));
    setWindowTitle(QStringLiteral("Please Wait"));
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    Lbl = new QLabel(this);
    Lbl->setObjectName(QStringLiteral("Lbl"));
    Lbl->setAlignment(Qt::AlignCenter);
    Lbl->setMinimumWidth(260);
    layout->addWidget(Lbl);
}

TUpdateWindows::TUpdateWindows(TWebFileInfo& info, std::function<QWidget*()> parent)
    : FInfo(info), FParent(std::move(parent))
{
    FInfo.OnWaitBegin = [this](const QString& text) {
        // The QPointer also turns null when the window's parent deletes it, so the next wait makes
        // a new one.
        if (!FWait)
            FWait = new TFrmUpdateWait(Owner());
        FWait->Lbl->setText(text);
        FWait->show();
    };
    FInfo.OnWaitEnd = [this] {
        if (FWait)
            FWait->hide();
    };
    FInfo.OnShowReadMe = [this](const QStringList& lines) {
        TFrmReadMe window(lines, Owner());
        window.exec();
    };
}

TUpdateWindows::~TUpdateWindows()
{
    FInfo.OnWaitBegin = nullptr;
    FInfo.OnWaitEnd = nullptr;
    FInfo.OnShowReadMe = nullptr;
    delete FWait.data();
}

QWidget* TUpdateWindows::Owner() const
{
    // The active window stands in only when no function was given; a null answer from FParent is
    // passed on as no parent.
    return FParent ? FParent() : QApplication::activeWindow();
}
