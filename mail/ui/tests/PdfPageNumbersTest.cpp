// A PDF cut to a range of pages with their numbers in the footers, read back
// by poppler's pdfinfo and pdftotext.
#include "mail/ui/CPdfPageNumbers.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file of the given objects (numbered from 1) with its cross-reference
// table and a trailer whose root is object 1.
QByteArray PdfOf(const QList<QByteArray>& objects)
{
    QByteArray out = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype table = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<</Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R>>\nstartxref\n"
           + QByteArray::number(table) + "\n%%EOF\n";
    return out;
}

QByteArray Stream(const QByteArray& content)
{
    return "<</Length " + QByteArray::number(content.size()) + ">>\nstream\n" + content + "\nendstream";
}

// Four pages under two nodes of the page tree: the resources and the paper
// are inherited from the nodes, a page's contents are one stream or an
// array, its fonts a dictionary or a reference, one of them under the name
// the footer's font would take first.
QByteArray FourPages()
{
    return PdfOf({
        "<</Type /Catalog /Pages 2 0 R>>",
        "<</Type /Pages /Kids [3 0 R 4 0 R] /Count 4 /MediaBox [0 0 595 842]>>",
        "<</Type /Pages /Parent 2 0 R /Kids [5 0 R 6 0 R] /Count 2 /Resources <</Font <</F1 9 0 R>>>>>>",
        "<</Type /Pages /Parent 2 0 R /Kids [7 0 R 8 0 R] /Count 2>>",
        "<</Type /Page /Parent 3 0 R /Contents 10 0 R>>",
        "<</Type /Page /Parent 3 0 R /Contents [11 0 R 12 0 R]>>",
        "<</Type /Page /Parent 4 0 R /Resources <</Font 14 0 R>> /Contents 13 0 R>>",
        "<</Type /Page /Parent 4 0 R /Resources <</Font <</PageNumberFont 9 0 R>>>> /Contents 15 0 R"
        " /Annots [<</Type /Annot /Subtype /Link /Rect [72 700 200 720] /A <</S /URI /URI (http://example.org/(a)b\\))>>>>]>>",
        "<</Type /Font /Subtype /Type1 /BaseFont /Times-Roman>>",
        Stream("BT /F1 12 Tf 72 720 Td (First page text) Tj ET"),
        Stream("BT /F1 12 Tf 72 720 Td (Second page ) Tj"),
        Stream("(text) Tj ET"),
        Stream("BT /F1 12 Tf 72 720 Td (Third page text) Tj ET"),
        "<</F1 9 0 R>>",
        Stream("BT /PageNumberFont 12 Tf 72 720 Td (Fourth page text) Tj ET"),
    });
}

class PdfPageNumbers : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "poppler's pdftotext reads the files";
        ASSERT_TRUE(Dir.isValid());
    }

    QString Write(const QByteArray& pdf)
    {
        const QString path = Dir.filePath(QStringLiteral("pages.pdf"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(pdf);
        return path;
    }

    // What the tool writes; its complaints go to errors.
    static QString Run(const QString& program, const QStringList& arguments, QString* errors = nullptr)
    {
        QProcess p;
        p.start(program, arguments);
        p.waitForFinished(30000);
        if (errors)
            *errors = QString::fromUtf8(p.readAllStandardError());
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Each page's text as pdftotext reads it, in layout order.
    QStringList Pages(const QByteArray& pdf)
    {
        const QString path = Write(pdf);
        QStringList pages =
            Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}).split(u'\f');
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        for (QString& page : pages)
            page = page.simplified();
        return pages;
    }

    QTemporaryDir Dir;
};

} // namespace

TEST_F(PdfPageNumbers, ChosenPagesKeepTheirTextAndGetTheirNumbers)
{
    const QByteArray source = FourPages();
    ASSERT_EQ(Pages(source),
              QStringList({"First page text", "Second page text", "Third page text", "Fourth page text"}))
        << "the fixture as poppler reads it";
    struct Case {
        int First;
        int Last;
        QStringList Pages;
        const char* Why;
    };
    const Case cases[] = {
        {1, 4, {"First page text 1", "Second page text 2", "Third page text 3", "Fourth page text 4"},
         "every page, inherited resources and paper, contents in an array, fonts by reference"},
        {2, 3, {"Second page text 2", "Third page text 3"}, "a range keeps the pages' own numbers"},
        {4, 9, {"Fourth page text 4"}, "a range past the end stops at the last page; the taken font name is left"},
        {0, 1, {"First page text 1"}, "a range from before the first page"},
    };
    for (const Case& c : cases) {
        const QByteArray numbered = NumberedPdfPages(source, c.First, c.Last, {});
        ASSERT_FALSE(numbered.isEmpty()) << c.Why;
        EXPECT_TRUE(numbered.startsWith(source)) << c.Why << ": the file is only added to";
        EXPECT_EQ(Pages(numbered), c.Pages) << c.Why;
        QString errors;
        Run(QStringLiteral("pdfinfo"), {Dir.filePath(QStringLiteral("pages.pdf"))}, &errors);
        EXPECT_TRUE(errors.isEmpty()) << c.Why << "\n" << errors.toStdString();
    }
}

// The number stands right-aligned in the footer: its right edge the inset
// from the paper's right, its baseline the given height above the bottom.
TEST_F(PdfPageNumbers, TheNumberStandsWhereTheFooterSays)
{
    TPdfFooterNumber footer;
    footer.RightInset = 12;
    footer.BaselineUp = 40;
    const QString path = Write(NumberedPdfPages(FourPages(), 3, 3, footer));
    const QString box = Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    const QRegularExpression word(
        QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">3</word>"));
    const auto match = word.match(box);
    ASSERT_TRUE(match.hasMatch()) << box.toStdString();
    EXPECT_NEAR(match.captured(3).toDouble(), 595 - 12, 1) << "right edge";
    // The box's bottom is the font's descent below the baseline.
    EXPECT_NEAR(match.captured(4).toDouble(), 842 - 40, 3) << "near the baseline";
}

TEST_F(PdfPageNumbers, FilesItDoesNotReadGiveNothing)
{
    const QByteArray good = FourPages();
    QByteArray streamed = good;
    streamed.replace("\nxref\n", "\n9 0 obj\n<</Type /XRef>>\nstream\nendstream\nendobj\n");
    QByteArray encrypted = good;
    encrypted.replace("/Root 1 0 R>>", "/Root 1 0 R /Encrypt 9 0 R>>");
    QByteArray noRoot = good;
    noRoot.replace("/Root 1 0 R>>", ">>");
    const std::pair<QByteArray, const char*> cases[] = {
        {QByteArray(), "empty"},
        {"%PDF-1.4\nnot a pdf at all\n", "no cross-reference"},
        {streamed, "a cross-reference stream"},
        {encrypted, "encrypted"},
        {noRoot, "no root"},
        {good.left(good.size() / 2), "cut in half"},
        {PdfOf({"<</Type /Catalog /Pages 2 0 R>>", "<</Type /Pages /Kids [2 0 R] /Count 1>>"}), "a tree that loops"},
        {PdfOf({"<</Type /Catalog /Pages 2 0 R>>", "<</Type /Pages /Kids [] /Count 0>>"}), "no pages"},
        {PdfOf({"<</Type /Catalog /Pages 2 0 R>>", "<</Type /Pages /Kids [3 0 R] /Count 1>>",
                "<</Type /Page /Parent 2 0 R /Contents 4 0 R /MediaBox [0 0 595]>>", Stream("")}),
         "a page without its size"},
        {PdfOf({"<</Type /Catalog /Pages 2 0 R>>", "<</Type /Pages /Kids [3 0 R] /Count 1>>",
                "<</Type /Page /Parent 2 0 R /Contents 4 0 R /MediaBox [0 0 595 842] /Resources <</Font (x"}),
         "an unended dictionary"},
    };
    for (const auto& [pdf, why] : cases)
        EXPECT_TRUE(NumberedPdfPages(pdf, 1, 9, {}).isEmpty()) << why;
}
