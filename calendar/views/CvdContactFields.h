// The fields of a contact card: one named value with its display settings,
// the field collections and the predefined Outlook field set.
#pragma once
#include "calendar/model/CvdCollection.h"
#include "calendar/model/CvdColors.h"
#include "calendar/model/CvdFont.h"

#include <QRect>
#include <QVariant>

class TvdContact;
class TvdContactFields;

enum class TvdFieldType { vftString, vftInteger, vftBoolean, vftMemo, vftFloat, vftDateTime, vftBitmap };
enum TvdFieldGroup { vfgNone, vfgAddress, vfgBAddress, vfgHAddress, vfgMAddress, vfgOAddress, vfgPhone, vfgEMail, vfgName };

class TvdContactField : public TvdCollectionItem {
public:
    explicit TvdContactField(TvdCollection& collection);
    ~TvdContactField() override;

    TvdContactFields& Fields() const;
    const QString& FieldName() const { return FFieldName; }
    // Also takes the name as caption when the caption is empty and no other field has it.
    void SetFieldName(const QString& value);
    const QString& Caption() const { return FCaption; }
    // Also the editor caption while that is empty.
    void SetCaption(const QString& value);
    bool ShowInCardView() const { return FShowInCardView; }
    // Adds the field to, or removes it from, its contact's card fields.
    void SetShowInCardView(bool value);
    const QVariant& FieldValue() const { return FFieldValue; }
    void SetFieldValue(const QVariant& value) { FFieldValue = value; }
    // The value as text; empty for an unassigned value.
    QString ValueText() const;
    QString DisplayName() const;
    // Shown contact, visible field, and a value or ShowEmpty.
    bool IsShownOnCard() const;
    void Assign(const TvdCollectionItem& source) override;

    TvdFieldType FieldType = TvdFieldType::vftString;
    int FieldLength = 0;
    QVariant DefaultValue;
    TvdFont Font;
    int ImageIndex = -1;
    TColor Color = clWindow;
    bool Visible = true;
    bool Enabled = true;
    bool ShowCaption = true;
    int GroupIndex = -1;
    TvdFieldGroup FieldGroup = vfgNone;
    bool FieldColor = false;
    QString EditorCaption;
    bool ShowEmpty = false;
    QRect FieldRect;

private:
    QString FFieldName;
    QString FCaption;
    QVariant FFieldValue;
    bool FShowInCardView = false;
};

class TvdContactFields : public TvdCollection {
public:
    explicit TvdContactFields(TvdContact* contact = nullptr);
    ~TvdContactFields() override;
    TvdContactField* Items(int index) const { return static_cast<TvdContactField*>(GetItem(index)); }
    TvdContactField* AddField() { return static_cast<TvdContactField*>(Add()); }
    TvdContactField* FieldByName(const QString& name) const;
    // No field but field has that caption.
    bool CaptionIsFree(const TvdContactField* field, const QString& text) const;
    TvdContact* Contact() const { return FContact; }

private:
    TvdContact* FContact;
};

class TvdContactFieldList {
public:
    virtual ~TvdContactFieldList() = default;
    TvdContactFields& ContactFields() { return FContactFields; }
    const TvdContactFields& ContactFields() const { return FContactFields; }
    void SetContactFields(const TvdContactFields& fields) { FContactFields.Assign(fields); }

private:
    TvdContactFields FContactFields;
};

// Fills fields with the 118 Outlook contact fields, their types, groups and card settings.
void AddOutlookFields(TvdContactFields& fields);

class TvdOutlookFieldList : public TvdContactFieldList {
public:
    TvdOutlookFieldList() { AddOutlookFields(ContactFields()); }
};
