/*
 * Headless set-up names the Qt application and touches no window.
 */
#include "shell/IStartupKit.h"

#include <QCoreApplication>

void THeadlessStartupKit::InitApplication(const QString& title)
{
    QCoreApplication::setApplicationName(title);
}
