// A label bound to a contact field with its edit control, and a control
// standing for one contact.
#pragma once
#include "calendar/views/CvdContactList.h"

#include <QLabel>
#include <QPointer>

class TvdContactLabel : public QLabel, public IvdLabelView {
public:
    explicit TvdContactLabel(QWidget* parent = nullptr) : QLabel(parent), FBinding(*this) {}
    TvdContactLabelBinding& Binding() { return FBinding; }
    const QString& FieldName() const { return FBinding.FieldName(); }
    void SetFieldName(const QString& name) { FBinding.SetFieldName(name); }
    // A QLineEdit or QPlainTextEdit; shows the bound field's value.
    void SetControl(QWidget* control);
    QWidget* Control() const { return FControl; }
    void SetContactList(TvdContactList* list) { FBinding.SetContactList(list); }

    void SetLabelText(const QString& text) override { setText(text); }
    QString ControlText() const override;
    void SetControlText(const QString& text) override;

private:
    TvdContactLabelBinding FBinding;
    QPointer<QWidget> FControl;
};

class TvdContactCard : public QWidget {
public:
    explicit TvdContactCard(TvdContact* contact, QWidget* parent = nullptr) : QWidget(parent), Contact(contact) {}
    TvdContact* Contact;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
