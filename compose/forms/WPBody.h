// The rich-text body of a composer: a QTextEdit that answers the compose
// model's body operations and converts between the document and the lines
// mail brings (HTML or plain).
#pragma once
#include "compose/IBodyEditor.h"

#include <QTextEdit>

class TWPBody : public QTextEdit, public IBodyEditor {
    Q_OBJECT
public:
    explicit TWPBody(QWidget* parent = nullptr);

    void BodyAddPlainText(const QString& text) override;
    void BodyAddCRLF() override;
    void BodyClear() override;
    int BodyGetCursorPos() override;
    void BodySetCursorPos(int position) override;
    void BodySetCursorToStart() override;
    void BodySetCursorToEnd() override;
    int BodyGetVerticalScrollPosition() override;
    void BodySetVerticalScrollPosition(int position) override;
    void BodyBeginUpdate() override;
    void BodyEndUpdate() override;
    void BodySetTextColor(TColor color) override;
    void BodyLoadBackground(const QString& fileName) override;
    void BodyPasteStyled() override;
    QString BodyInsertImage() override;
    bool BodySpellCheckAllBeforeSending() override;
    bool BodyLoadFromFile(const QString& fileName, bool html) override;
    bool BodySaveToFile(const QString& fileName, bool html) override;

    bool HTMLToBody(const QStringList& lines, bool insert) override;
    bool BodyToHTML(QStringList& lines) override;
    void ANSIToBody(const QStringList& lines) override;
    void BodyToANSI(QStringList& lines) override;
    void BodyToANSIRaw(QStringList& lines) override;

    // Puts the picture at the caret; false when the file is no picture.
    bool InsertImageFile(const QString& fileName);

    // Update brackets nest; only the outermost one repaints.
    int UpdateDepth() const { return FUpdateDepth; }

private:
    void MoveCursorTo(int position);

    int FUpdateDepth = 0;
};
