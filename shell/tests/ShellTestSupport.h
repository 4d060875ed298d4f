// Small file helpers shared by the shell tests.
#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace ShellTest {

inline void WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first line where two files differ, with both lines; empty when equal.
inline QString FirstDifference(const QByteArray& actual, const QByteArray& expected)
{
    if (actual == expected)
        return {};
    const QList<QByteArray> a = actual.split('\n');
    const QList<QByteArray> e = expected.split('\n');
    for (qsizetype i = 0; i < std::max(a.size(), e.size()); ++i) {
        const QByteArray left = i < a.size() ? a[i] : QByteArray("<end>");
        const QByteArray right = i < e.size() ? e[i] : QByteArray("<end>");
        if (left != right)
            return QStringLiteral("line %1: got [%2] expected [%3]")
                .arg(i + 1)
                .arg(QString::fromUtf8(left.toPercentEncoding(" =,<>:;\"\\/")))
                .arg(QString::fromUtf8(right.toPercentEncoding(" =,<>:;\"\\/")));
    }
    return QStringLiteral("files differ");
}

// The raw value of a key line in a section, by plain text search; null when
// the key is missing.
inline QString IniValue(const QByteArray& content, const QString& section, const QString& key)
{
    const QStringList lines = QString::fromUtf8(content).split(QStringLiteral("\r\n"));
    bool inSection = false;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('['))) {
            inSection = line.compare(QLatin1Char('[') + section + QLatin1Char(']'), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (inSection && line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return QString();
}

} // namespace ShellTest
