// The sorla program. Until the controller and windows are bound here it only
// reports its version.
#include "platform/CVersion.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QLatin1String(SorlaVersion::kProductName));
    QCoreApplication::setApplicationVersion(QLatin1String(SorlaVersion::kVersion));
    QTextStream(stdout) << SorlaVersion::kProductName << ' ' << SorlaVersion::kVersion << Qt::endl;
    return 0;
}
