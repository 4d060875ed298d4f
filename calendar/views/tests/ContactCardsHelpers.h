// A card model over a grid with fixed text metrics, for the headless card tests.
#pragma once
#include "calendar/views/CvdContactList.h"

#include <QPair>

// Every text line is 13 pixels high; cards are recorded as they are drawn.
class TFixedGrid : public IvdContactGrid {
public:
    QRect Client{0, 0, 400, 300};
    QList<QPair<TvdContact*, QRect>> Drawn;
    int Repaints = 0;
    QRect CardClientRect() const override { return Client; }
    int TextHeight(const QString&, const TvdFont&) const override { return 13; }
    void InvalidateCardRect(const QRect&) override {}
    void RepaintCards() override { ++Repaints; }
    void DrawContactCard(TvdContact& contact, const QList<TvdCardLine>&) override
    {
        Drawn.append({&contact, contact.CardRect});
    }
};

// The pane's field set in small: a heading, a company and two phones.
inline void AddPaneFields(TvdContactFields& fields)
{
    struct Def {
        const char* name;
        bool card;
        bool caption;
        int group;
    };
    const Def kDefs[] = {{"FileAs", true, false, 1}, {"Company", true, false, 2}, {"Tel", true, true, 3},
                         {"Home", true, true, 3},    {"Notes", false, false, -1}, {"Address", true, false, 4}};
    for (const Def& d : kDefs) {
        TvdContactField* f = fields.AddField();
        f->SetFieldName(QString::fromLatin1(d.name));
        f->SetShowInCardView(d.card);
        f->ShowCaption = d.caption;
        f->GroupIndex = d.group;
    }
}

inline void SetField(TvdContact* c, const char* name, const QString& value)
{
    c->Fields().FieldByName(QString::fromLatin1(name))->SetFieldValue(value);
}

inline TvdContact* AddCard(TvdContacts& contacts, const QString& fileAs, const QString& company = {})
{
    TvdContact* c = contacts.AddContact();
    SetField(c, "FileAs", fileAs);
    SetField(c, "Company", company);
    c->UpdateIndexEntry();
    return c;
}
