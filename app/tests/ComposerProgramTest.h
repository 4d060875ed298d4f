// The composer in the running program: the network, mail windows' and
// composer's units bound as main() binds them, one account sending through
// the SMTP peer, and what the peer received read by Python's email package.
#pragma once
#include "shell/tests/forms/FrameTestSupport.h"

#include "app/compose/CComposeBindings.h"
#include "app/mail/CMailUiBindings.h"
#include "app/mail/CNetworkBindings.h"
#include "compose/forms/FCompose.h"
#include "compose/forms/WPBody.h"
#include "compose/tests/support/MessageCheck.h"
#include "compose/tests/support/SmtpDeliveries.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/transport/tests/support/TPeers.h"
#include "mail/ui/CIndexModel.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/IMailWindows.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "shell/CInternalCommand.h"
#include "shell/IPimServices.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "FindWidget.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

class ComposerRoad : public FrameTest {
protected:
    // The program with the network, mail windows' and composer's units bound as main() binds them.
    void RunProgram(const std::function<void(TFrmMain&, TFrmApp&)>& during, const QStringList& arguments = {})
    {
        EXPECT_EQ(RunFrame(during, arguments,
                           [&](TFormUiServices& ui) {
                               Network = std::make_unique<TNetworkBindings>();
                               Compose = std::make_unique<TComposeBindings>(&ui);
                               MailUi = std::make_unique<TMailUiBindings>(ui);
                               AlsoBind = [this](TFrmMain* main) {
                                   if (main) {
                                       Network->Bind(main);
                                       Compose->Bind(main);
                                       MailUi->Bind(main);
                                       return;
                                   }
                                   MailUi.reset();
                                   Compose.reset();
                                   Network.reset();
                               };
                               return std::unique_ptr<IStartupKit>();
                           }),
                  0);
    }

    // One account, "Home"; sending nowhere unless given a server.
    static void UseHomeAccount(TFrmMain& main, const QString& smtp = {})
    {
        // The first run's floating help would come up (and, offscreen, take
        // the activation) after the composer's event calls.
        main.ShowHelpFlyAtStart = false;
        main.DefaultAccount = nullptr;
        main.Accounts()->Clear();
        auto account = std::make_unique<TtwAccount>();
        account->Name = QStringLiteral("Home");
        account->FullName = QStringLiteral("Ann Writer");
        account->Email = QStringLiteral("ann@example.org");
        account->SMTP = smtp;
        ASSERT_TRUE(main.Accounts()->Add(std::move(account)));
    }

    // One account, sending through the SMTP peer.
    static void UseSmtpPeer(TFrmMain& main)
    {
        UseHomeAccount(main, QStringLiteral("127.0.0.1:%1").arg(TPeers::Instance().Smtp().Port(QStringLiteral("smtp"))));
    }

    // Answers the next modal file dialog with the file.
    static void ChooseInDialog(const QString& file)
    {
        FormsTest::WhenModal([file](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            FormsTest::ChooseFile(*dialog, file);
            QMetaObject::invokeMethod(dialog, "accept");
        });
    }

    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = Root() + u'/' + name;
        Write(path, bytes);
        return path;
    }

    // The composer Ctrl+N opens on the active frame.
    QPointer<TFrmCompose> NewComposer(TFrmApp& frame)
    {
        frame.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
        QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
        if (Compose->Composers().isEmpty())
            return nullptr;
        QPointer<TFrmCompose> w = Compose->Composers().last();
        EXPECT_TRUE(ComposerReady(w));
        return w;
    }

    // The composer active and its first field focused, as typing into it needs.
    static bool ComposerReady(TFrmCompose* w)
    {
        return w && QTest::qWaitForWindowActive(w, 15000)
               && FormsTest::WaitFor([w] { return w->isAncestorOf(QApplication::focusWidget()); });
    }

    // Opens the folder and clicks its only message's row; answers the list, none when that fails.
    QAbstractItemView* PickOnlyMessage(TFrmApp& frame, const QString& folder)
    {
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/") + folder, {});
        frame.resize(1100, 800);
        auto* pane = FindWidget<TMessageListPane>(frame);
        if (!pane)
            return nullptr;
        QAbstractItemView* list = pane->View();
        if (!FormsTest::WaitFor([&] { return list->isVisible() && list->model()->rowCount() == 1; }))
            return nullptr;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        const auto* item = static_cast<TIndexItem*>(list->model()->index(0, 0).data(TIndexModel::ItemRole).value<void*>());
        if (!FormsTest::WaitFor([&] { return MailUi->Controller()->Windows()->PreviewItem() == item; }))
            return nullptr;
        return list;
    }

    // The template "Weekly", whose subject is "Week"; the run's template
    // service must be the composer unit's (BindServices).
    static void AddWeeklyTemplate(TFrmMain& main)
    {
        QDir().mkpath(main.TemplatesFolder);
        QFile file(main.TemplatesFolder + QStringLiteral("/Weekly.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%subject%:Week\r\n%body%\r\nHi\r\n");
        file.close();
        main.Services().Templates->ScanTemplates();
    }

    // Ctrl+Enter in the body; the DATA the peer has once the composer closed,
    // with python's reading of it (no defects, no missing parts).
    static QByteArray SendByKeys(QPointer<TFrmCompose> w, QJsonObject& checked)
    {
        const int before = SmtpDelivered();
        w->Body->setFocus();
        QTest::keyClick(w->Body, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return w.isNull(); }, 30000)) << "the composer closes once sent";
        EXPECT_EQ(SmtpDelivered(), before + 1);
        const QByteArray data = SmtpDeliveredData(before + 1, nullptr);
        checked = CheckMessageBytes(data);
        EXPECT_TRUE(checked.value(QStringLiteral("defects")).toArray().isEmpty()) << data.left(3000).toStdString();
        EXPECT_TRUE(checked.value(QStringLiteral("missing_cids")).toArray().isEmpty());
        return data;
    }

    std::unique_ptr<TNetworkBindings> Network;
    std::unique_ptr<TComposeBindings> Compose;
    std::unique_ptr<TMailUiBindings> MailUi;
};
