// Ingestor: copies Outlook data files into Sorla's store, by hand through its
// wizard or unattended when Sorla starts it with its targets.
#include "foundation/CRandom.h"
#include "ingestor/CMainFormModel.h"
#include "ingestor/forms/FMain.h"
#include "platform/CVersion.h"

#include <QApplication>

namespace {

// $XDG_CONFIG_HOME/sorla and $XDG_STATE_HOME/sorla, private to the user.
QString UserFolder(const char* variable, const QString& fallback)
{
    QString base = qEnvironmentVariable(variable);
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + fallback;
    const QString folder = base + QStringLiteral("/sorla");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The ids it gives the messages it files differ from one run to the next.
    SorlaRandom::Randomize();
    QApplication::setApplicationName(QStringLiteral("Ingestor Utility"));
    QApplication::setApplicationVersion(QString::fromLatin1(SorlaVersion::kVersion));
    TMainFormModel model(UserFolder("XDG_CONFIG_HOME", QStringLiteral("/.config")),
                         UserFolder("XDG_STATE_HOME", QStringLiteral("/.local/state")));
    model.SorlaExecutable = QApplication::applicationDirPath() + QStringLiteral("/sorla");
    model.Create(QApplication::arguments());
    int status = 0;
    {
        TMainForm form(model);
        form.show();
        app.exec();
        status = model.ExitStatus();
    }
    model.Destroy();
    return status;
}
