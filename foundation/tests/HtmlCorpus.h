// A small corpus of mail-like HTML and the word sets that compare a
// conversion of it with Debian's html2text.
#pragma once
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace HtmlCorpus {

// One sample. The name becomes a file name in the test's folder, so it must be unique and valid as
// one. The markup is written out as a C string, so it must hold no NUL.
struct CorpusFile {
    const char* name;
    const char* html;
};

// The samples are plain ASCII and spell accented letters as entities, so the encoding in which a
// converter reads the file does not matter. Text that must vanish, such as comments, styles and
// titles, uses words found nowhere else in its sample; a leak then shows up as an extra word.
inline const CorpusFile kCorpus[] = {
    {"paragraphs", "<html><body><p>First paragraph here.</p><p>Second one follows.</p></body></html>"},
    {"paragraph-attrs", "<body><p class=\"x\">Alpha beta</p><P ALIGN=center>Gamma delta</P></body>"},
    {"list", "<body><ul><li>apples</li><li>pears</li><li class=\"z\">plums</li></ul></body>"},
    {"definitions", "<body><dl><dt>first term</dt><dd>its meaning</dd></dl>done</body>"},
    {"blockquote", "<body>Reply text<blockquote>quoted words here</blockquote>after quote</body>"},
    {"nested-quotes", "<body><blockquote type=\"cite\">outer level<blockquote>inner level words</blockquote>"
                      "outer again</blockquote>tail</body>"},
    {"table", "<body><table border=1><tr><td>north</td><td>south</td></tr><tr><td>east</td><td>west</td>"
              "</tr></table></body>"},
    {"breaks", "<body>one<br>two<BR>three<br/>four<br />five<br class=\"a\">six</body>"},
    {"entities", "<body>Fish &amp; chips, caf&eacute; cr&egrave;me, &quot;quoted&quot; "
                 "&#233;t&#233; na&iuml;ve &copy;2024 &frac12;</body>"},
    {"comments", "<body>visible<!-- hidden comment words -->text<!-- another\nmultiline\ncomment -->end</body>"},
    {"style-head", "<html><head><style type=\"text/css\">body { color: red; } .secret { x: y }</style></head>"
                   "<body>styled body words</body></html>"},
    {"style-body", "<body>before style<style>p.hidden { display: none }</style>after style</body>"},
    {"title", "<html><head><title>Title Words Hidden</title></head><body>Body words only</body></html>"},
    {"divs", "<body><div>block one</div><div>block two</div><div><div>nested block</div></div></body>"},
    {"inline", "<body>Some <b>bold</b>, <i>italic</i> and <font color=red>coloured</font> words</body>"},
    {"multiline-tags", "<body><p\nclass=\"x\">spread over</p><td\nwidth=5>lines</td></body>"},
    {"headings", "<body><h1>Main heading</h1><h2>Sub heading</h2>plain text</body>"},
    {"spans", "<body><span style=\"color:blue\">blue words</span> <em>emphasis</em></body>"},
    {"mixed-case", "<BODY><P>Upper case tags</P><BR>still words<BLOCKQUOTE>quoted upper</BLOCKQUOTE></BODY>"},
    {"newsletter", "<html><head><meta charset=utf-8><title>News</title><style>td{padding:0}</style></head>"
                   "<body bgcolor=\"#ffffff\"><table><tr><td><h2>Weekly update</h2><p>Item number 42 "
                   "released</p><ul><li>fixes</li><li>features</li></ul></td></tr></table>"
                   "<p>Unsubscribe below</p></body></html>"},
};

// Cuts the text into runs of letters and digits and keeps each run once. Order, repeats,
// punctuation and layout are lost on purpose, since two converters may wrap lines and mark lists
// differently. Case is kept: "Fish & chips, Fish" gives Fish and chips.
inline QSet<QString> Words(const QString& text) {
    QSet<QString> words;
    QString word;
    for (const QChar c : text) {
        // Accented letters count, and so does a fraction sign such as one half, because Qt treats
        // it as a number.
        if (c.isLetterOrNumber()) {
            word += c;
        } else if (!word.isEmpty()) {
            // Reached only after a non-empty run, so several separators in a row add no empty
            // word.
            words.insert(word);
            word.clear();
        }
    }
    // Text that ends inside a word has no separator to store the last run, so it is stored here.
    if (!word.isEmpty())
        words.insert(word);
    return words;
}

inline QString Listed(const QSet<QString>& words) {
    QStringList list(words.begin(), words.end());
    // A QSet has no fixed order. Without sorting, two equal sets could give different strings and
    // fail the comparison.
    list.sort();
    return list.join(u' ');
}


// html2text's text of an HTML file; empty when html2text is not installed.
inline QString Html2Text(const QString& path)
{
    // Searches the PATH and returns an empty string if there is no such program.
    const QString html2text = QStandardPaths::findExecutable(QStringLiteral("html2text"));
    if (html2text.isEmpty())
        return {};
    QProcess peer;
    // The first option turns off overstriking with backspaces, which would break words apart for
    // Words. The second asks for UTF-8, which the decoding below relies on.
    peer.start(html2text, {QStringLiteral("-nobs"), QStringLiteral("-utf8"), path});
    // Waits ten seconds at most. What has arrived by then is returned, so a program that fails to
    // start gives empty text as well.
    peer.waitForFinished(10000);
    return QString::fromUtf8(peer.readAllStandardOutput());
}

} // namespace HtmlCorpus
