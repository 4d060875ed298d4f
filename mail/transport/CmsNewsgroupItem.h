// One line of a news server's LIST answer: group, last and first article,
// posting flag.
#pragma once
#include <QByteArray>
#include <QString>

class TmsNewsgroupItem {
public:
    QString GroupName;
    qint32 FirstArticle = 0;
    qint32 LastArticle = 0;
    char PostingFlag = 0; // 0 when absent

    // Missing numbers, or words that are not numbers, give -1.
    void Parse(const QByteArray& line);
    // "group last first flag", the order of a LIST line.
    QByteArray LineForm() const;
};
