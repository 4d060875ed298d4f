// The Tags menu of a template being edited, as data: groups of items, each
// leaf writing its tag into the body (a tag with an empty pair of double
// quotes asks for what goes between them).
#pragma once
#include <QList>
#include <QString>

struct TTemplateTag {
    QString Caption;
    QString Tag;                // empty for a group
    QList<TTemplateTag> Items;  // a group's items
};

QList<TTemplateTag> TemplateTagTree();
