// The body of a composer as the compose model reaches it: the editor's
// operations by their names. The rich-text editor implements it; the tests
// use a body of plain lines.
#pragma once
#include "foundation/FtwColors.h"

#include <QString>
#include <QStringList>

class IBodyEditor {
public:
    virtual ~IBodyEditor() = default;

    virtual void BodyAddPlainText(const QString& text) = 0;
    virtual void BodyAddCRLF() = 0;
    virtual void BodyClear() = 0;
    virtual int BodyGetCursorPos() = 0;
    virtual void BodySetCursorPos(int position) = 0;
    virtual void BodySetCursorToStart() = 0;
    virtual void BodySetCursorToEnd() = 0;
    virtual int BodyGetVerticalScrollPosition() = 0;
    virtual void BodySetVerticalScrollPosition(int position) = 0;
    virtual void BodyBeginUpdate() = 0;
    virtual void BodyEndUpdate() = 0;
    virtual void BodySetTextColor(TColor color) = 0;
    virtual void BodyLoadBackground(const QString& fileName) = 0;
    virtual void BodyPasteStyled() = 0;
    // The picture file the user chose and inserted; empty when none.
    virtual QString BodyInsertImage() = 0;
    virtual bool BodySpellCheckAllBeforeSending() = 0;
    virtual bool BodyLoadFromFile(const QString& fileName, bool html) = 0;
    virtual bool BodySaveToFile(const QString& fileName, bool html) = 0;

    // Loads HTML lines, replacing the body or inserted at the caret.
    virtual bool HTMLToBody(const QStringList& lines, bool insert) = 0;
    // False when the body could not be written as HTML.
    virtual bool BodyToHTML(QStringList& lines) = 0;
    // Inserts plain lines at the caret.
    virtual void ANSIToBody(const QStringList& lines) = 0;
    virtual void BodyToANSI(QStringList& lines) = 0;
    // One line per paragraph.
    virtual void BodyToANSIRaw(QStringList& lines) = 0;
};

// Keeps the body's screen still while a save runs: updates stop, the scroll
// position comes back.
class TBodyUpdateLock {
public:
    explicit TBodyUpdateLock(IBodyEditor& body) : FBody(body), FScroll(body.BodyGetVerticalScrollPosition())
    {
        FBody.BodyBeginUpdate();
    }
    ~TBodyUpdateLock() { FBody.BodyEndUpdate(); }
    void RestoreScroll() { FBody.BodySetVerticalScrollPosition(FScroll); }

private:
    IBodyEditor& FBody;
    int FScroll;
};
