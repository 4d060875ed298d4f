// A temporary home for whole runs of the program block: XDG data and
// configuration folders, the key store and the working folder, all put back
// afterwards; and one call that runs the program with the recording fakes.
#pragma once
#include "mail/model/IMailStoreHost.h"
#include "mail/model/IMailTreeHost.h"
#include "platform/CRegistry.h"
#include "shell/CCommandRouter.h"
#include "shell/CMainStoreHost.h"
#include "shell/tests/support/CRecordingShellServices.h"
#include "shell/tests/support/CRecordingUiServices.h"
#include "shell/CSorlaMain.h"
#include "shell/FMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

// The controller as the mail store's hosts and its command router as the
// program's, bound as the program's shell unit binds them and put back when
// the controller goes. A router the test bound itself (a recording one) stands.
class TStoreHostBindings {
public:
    void Bind(TFrmMain* main)
    {
        FRouter.reset();
        FTree.reset();
        FStore.reset();
        if (!main)
            return;
        FStore.emplace(&main->StoreHost());
        FTree.emplace(&main->StoreHost());
        if (!CommandRouter())
            FRouter.emplace(&main->Commands());
    }

private:
    std::optional<TScopedBinding<SetCommandRouter>> FRouter;
    std::optional<TScopedBinding<SetMailStoreHost>> FStore;
    std::optional<TScopedBinding<SetMailTreeHost>> FTree;
};

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Temp.isValid());
        FSavedFolder = QDir::currentPath();
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"})
            FSavedEnv.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv("XDG_DATA_HOME", QFile::encodeName(Root() + QStringLiteral("/data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Root() + QStringLiteral("/config")));
        KeepDocumentsInside();
        QDir().mkpath(Root() + QStringLiteral("/bin"));
        QDir().mkpath(Root() + QStringLiteral("/start"));
        QDir::setCurrent(Root() + QStringLiteral("/start"));
        TRegistry::SetStoreFile(Root() + QStringLiteral("/config/sorla/registry.ini"));
    }

    // Prints without a printer land in the documents folder: the run's own, not
    // the user's, which test runs side by side would share and clear.
    void KeepDocumentsInside()
    {
        QDir().mkpath(Root() + QStringLiteral("/config"));
        QFile dirs(Root() + QStringLiteral("/config/user-dirs.dirs"));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(DocumentsFolder()) + "\"\n");
    }

    void TearDown() override
    {
        QDir::setCurrent(FSavedFolder);
        for (const auto& e : FSavedEnv) {
            if (e.WasSet)
                qputenv(e.Name, e.Value);
            else
                qunsetenv(e.Name);
        }
        TRegistry::SetStoreFile(QString());
    }

    QString Root() const { return Temp.path(); }
    QString DocumentsFolder() const { return Root() + QStringLiteral("/documents"); }
    // The default data folder of this home.
    QString DataFolder() const { return Root() + QStringLiteral("/data/Sorla/"); }
    QString Executable() const { return Root() + QStringLiteral("/bin/sorla"); }
    QString StartFolder() const { return Root() + QStringLiteral("/start/"); }

    // Runs the program block. While the event loop runs, during() gets the
    // controller and then the program is closed as the user would close it.
    int Run(const QStringList& arguments, const std::function<void(TFrmMain&)>& during = {})
    {
        QTimer closer;
        closer.setSingleShot(true);
        closer.setInterval(200);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            TFrmMain* main = FrmMain();
            // The keyring may turn the event loop while the program loads.
            if (main && (main->Loading || main->Starting)) {
                closer.start();
                return;
            }
            if (main) {
                if (during)
                    during(*main);
                main->Close();
            }
        });
        closer.start();
        // As the program binds it.
        TStoreHostBindings hosts;
        const auto bind = [&](TFrmMain* main) {
            if (main)
                Main = main;
            hosts.Bind(main);
            if (BindController)
                BindController(main);
        };
        TShellServices services = Services.Bind();
        if (BindServices)
            BindServices(services);
        // One process is one run: each starts from the folder the test is in.
        const QString folder = QDir::currentPath();
        const int status = SorlaMain(Ui, services, arguments, Executable(), bind);
        QDir::setCurrent(folder);
        return status;
    }

    static bool Exists(const QString& path) { return QFileInfo::exists(path); }
    static QByteArray ReadAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void Write(const QString& path, const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(content);
    }
    // What `stat -c %a` says of the path.
    static QString Mode(const QString& path)
    {
        QProcess stat;
        stat.start(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%a"), path});
        stat.waitForFinished();
        return QString::fromLatin1(stat.readAllStandardOutput()).trimmed();
    }

    QTemporaryDir Temp;
    TRecordingUiServices Ui;
    TRecordingShellServices Services;
    TFrmMain* Main = nullptr; // valid only during Run
    // Tests of the program's own binding units put their services and their
    // binding to the controller in here.
    std::function<void(TShellServices&)> BindServices;
    std::function<void(TFrmMain*)> BindController;

private:
    struct SavedEnv {
        const char* Name;
        QByteArray Value;
        bool WasSet;
    };
    QString FSavedFolder;
    QList<SavedEnv> FSavedEnv;
};
